// Reading text lines back from PDF bytes in the engine's tests.
#pragma once

#include "pdf/CorePDFEngine.h"
#include "platform/PdfDocument.h"
#include "platform/PdfPage.h"

#include <QStringList>

inline std::vector<PDFTextLine> linesOf(const QByteArray &pdf, int page = 0)
{
    return CorePDFDocument::extractTextLines(platform::PdfDocument::fromData(pdf).page(page));
}

inline QStringList textsOf(const std::vector<PDFTextLine> &lines)
{
    QStringList texts;
    for (const auto &line : lines)
        texts << line.text;
    return texts;
}
