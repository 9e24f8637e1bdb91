/*
 * Takes the application's default font and fixes its size in pixels, 12 for callouts and 10 for
 * captions.
 */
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

} // namespace sidebar
