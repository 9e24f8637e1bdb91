// A cheap look at bytes just written, before they replace a user's file: whether they read as a
// PDF of the pages expected in any reader, not only in MuPDF, which rebuilds a broken
// cross-reference table and resolves a reference whatever generation it names. Nothing is drawn
// and no content is read: the table, and the page tree from the catalog down to each page's
// annotations.
#pragma once

#include <QByteArray>

namespace platform {

// The table reads without repair, and the catalog, every node and page of the tree and every
// annotation a page lists are named as the file defines them and exist; the tree holds pageCount
// pages.
bool isSoundlyWritten(const QByteArray &bytes, int pageCount);

} // namespace platform
