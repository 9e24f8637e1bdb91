// The application's own colours, the same in the light and the dark appearance.
#pragma once

#include <QColor>

namespace Color {

// The brand's blue, sRGB 38, 99, 235: the tint of the buttons that lead to the service.
inline QColor brandAccent()
{
    return QColor(38, 99, 235);
}

} // namespace Color
