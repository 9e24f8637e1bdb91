// How the canvas lays out the pages of a document: one page at a time, or all pages in one
// continuous column.
#pragma once

enum class PDFDisplayMode {
    singlePage,
    singlePageContinuous,
};
