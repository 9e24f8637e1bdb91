// The application's own colours, the same in the light and the dark appearance.
#pragma once

#include <QColor>

namespace Color {

// The brand's blue, sRGB 38, 99, 235: the tint of the buttons that lead to the service.
inline QColor brandAccent()
{
    return QColor(38, 99, 235);
}

// The named system colours of errors, successes and warnings, as fixed sRGB values. Text takes
// them through its tones (textToneColor), which keep them readable on the appearance's backgrounds.
inline QColor systemRed()
{
    return QColor(255, 59, 48);
}

inline QColor systemGreen()
{
    return QColor(52, 199, 89);
}

inline QColor systemOrange()
{
    return QColor(255, 149, 0);
}

} // namespace Color
