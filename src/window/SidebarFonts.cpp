#include "window/SidebarFonts.h"

namespace sidebar {

namespace {

QFont sized(int pixels)
{
    QFont font;
    font.setPixelSize(pixels);
    return font;
}

} // namespace

QFont calloutFont()
{
    return sized(12);
}

QFont captionFont()
{
    return sized(10);
}

QFont caption2Font()
{
    // The desktop's sans faces set their digits at one width already.
    return sized(10);
}

} // namespace sidebar
