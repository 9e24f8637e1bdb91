// Generated text documents for the benchmarks (pages of 45 Helvetica lines each, "Övrig" once
// on every page, made once per page count and kept for the run) and the plain-MuPDF baseline's
// opening and rendering, which run inside mu::guard.
#pragma once

#include "platform/pdf/mu/MuContext.h"

#include <QByteArray>
#include <QSizeF>

#include <functional>

const QByteArray &generatedTextDocument(int pages);
// A document of pages pages of size points (A4 unless given) with Helvetica as /F1, each page's
// content written by writePage(ctx, content, page index), inside mu::guard.
QByteArray generatedDocument(int pages, const std::function<void(fz_context *, fz_buffer *, int)> &writePage,
                             QSizeF size = QSizeF(595, 842));

// Opens bytes as a PDF with MuPDF alone.
pdf_document *openPlainDocument(fz_context *ctx, const QByteArray &bytes);
// Renders page index at scale into an RGB pixmap with MuPDF alone, and drops it.
void renderPlainPage(fz_context *ctx, pdf_document *doc, int index, float scale);
// Counts the hits of needle on the first pages pages with fz_search_page alone (a hit never
// spans lines, so each is one quad).
// Reads the structured text of the first pages pages with MuPDF alone, and drops it.
void readPlainTexts(fz_context *ctx, pdf_document *doc, int pages);
int countPlainHits(fz_context *ctx, pdf_document *doc, const char *needle, int pages);
