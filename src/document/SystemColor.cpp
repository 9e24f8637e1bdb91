#include "document/SystemColor.h"

#include "settings/SettingsStore.h"

namespace SystemColor {

QColor yellow()
{
    return SettingsStore::systemYellow();
}

QColor blue()
{
    return SettingsStore::systemBlue();
}

QColor red()
{
    return SettingsStore::systemRed();
}

QColor orange()
{
    return QColor::fromRgbF(1.0f, 0.58f, 0.0f);
}

QColor green()
{
    return QColor::fromRgbF(0.2f, 0.78f, 0.35f);
}

QColor gray()
{
    return QColor::fromRgbF(0.56f, 0.56f, 0.58f);
}

QColor purple()
{
    return QColor(175, 82, 222);
}

QColor pink()
{
    return QColor(255, 45, 85);
}

QColor teal()
{
    return QColor(48, 176, 199);
}

QColor clear()
{
    return QColor(0, 0, 0, 0);
}

} // namespace SystemColor
