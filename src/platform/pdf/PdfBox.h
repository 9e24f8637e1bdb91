// The page boundaries a page dictionary may give.
#pragma once

namespace platform {

enum class PdfBox { Media, Crop, Bleed, Trim, Art };

} // namespace platform
