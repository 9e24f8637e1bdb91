// The text sizes of the page sidebar, in pixels of the layout's own scale so rows and cards keep
// their proportions whatever the desktop's font size.
#pragma once

#include <QFont>

namespace sidebar {

// Snippets of search hits and the empty-state text.
QFont calloutFont();
// Page headers of the search results and the hint under the thumbnails.
QFont captionFont();

} // namespace sidebar
