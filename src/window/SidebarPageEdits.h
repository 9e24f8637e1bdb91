// The page changes the page sidebar makes, as plain document operations for the tab's page-edit
// operation to wrap. Page objects stay the same when a page moves, so a moved page keeps its card.
#pragma once

#include "platform/pdf/PdfDocument.h"

#include <QList>
#include <QUrl>

// Moves the page at from so that it ends up at index to; both must lie in the document.
void movePage(platform::PdfDocument &document, int from, int to);

// Appends the pages of the dropped files whose name ends in ".pdf" (any case), file after file,
// each in its own order. A file that does not open, or a page that cannot be copied, adds nothing;
// count receives the number of pages appended. True when any page was appended.
bool insertDroppedPDFs(const QList<QUrl> &urls, platform::PdfDocument &document, int &count);
