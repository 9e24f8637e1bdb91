#include "platform/pdf/PageRotation.h"

namespace platform {

int shownRotation(int degrees)
{
    // As pdf_page_obj_transform snaps it; the remainder first keeps the sum from overflowing.
    int r = degrees % 360;
    if (r < 0)
        r += 360;
    return (90 * ((r + 45) / 90)) % 360;
}

QSizeF turnedSize(const QSizeF &size, int degrees)
{
    return shownRotation(degrees) % 180 == 0 ? size : size.transposed();
}

} // namespace platform
