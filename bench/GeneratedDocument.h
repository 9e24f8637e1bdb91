// Generated text documents for the benchmarks (pages of 45 Helvetica lines each, "Övrig" once
// on every page, made once per page count and kept for the run) and the plain-MuPDF baseline's
// opening and rendering, which run inside mu::guard.
#pragma once

#include "platform/MuContext.h"

#include <QByteArray>

const QByteArray &generatedTextDocument(int pages);

// Opens bytes as a PDF with MuPDF alone.
pdf_document *openPlainDocument(fz_context *ctx, const QByteArray &bytes);
// Renders page index at scale into an RGB pixmap with MuPDF alone, and drops it.
void renderPlainPage(fz_context *ctx, pdf_document *doc, int index, float scale);
// Counts the hits of needle on the first pages pages with fz_search_page alone (a hit never
// spans lines, so each is one quad).
int countPlainHits(fz_context *ctx, pdf_document *doc, const char *needle, int pages);
