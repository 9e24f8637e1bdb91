// Reading text lines back from PDF bytes in the engine's tests.
#pragma once

#include "pdf/CorePDFEngine.h"
#include "platform/pdf/PdfDocument.h"
#include "platform/pdf/PdfPage.h"
#include "platform/pdf/drawing/DrawContext.h"

#include <QStringList>

#include <cmath>
#include <stdexcept>

inline std::vector<PDFTextLine> linesOf(const QByteArray &pdf, int page = 0)
{
    return CorePDFDocument::extractTextLines(platform::PdfDocument::fromData(pdf).page(page));
}

// The line whose text is text; throws when there is none.
inline const PDFTextLine &lineWith(const std::vector<PDFTextLine> &lines, const QString &text)
{
    for (const auto &line : lines)
        if (line.text == text)
            return line;
    throw std::runtime_error("no line " + text.toStdString());
}

inline QRectF boxOf(const PDFTextLine &line)
{
    return QRectF(line.x, line.y, line.width, line.height);
}

inline QStringList textsOf(const std::vector<PDFTextLine> &lines)
{
    QStringList texts;
    for (const auto &line : lines)
        texts << line.text;
    return texts;
}

// One line replaced as the text-line editor does it (along the line, in its text's direction),
// with what became of the old glyphs.
struct ReplacedLine {
    QByteArray bytes;
    platform::TextRemoval removal;
};

inline ReplacedLine replaceLine(const QByteArray &pdf, int page, const PDFTextLine &line, const QString &text)
{
    CorePDFDocument document(pdf, "PDF");
    ReplacedLine result;
    const QRectF rect(line.x, line.y, line.width, line.height);
    const double size = line.fontSize > 0 ? line.fontSize : 0.75 * line.height;
    document.pageMutations[page].push_back([&](platform::DrawContext &draw) {
        result.removal = CorePDFDocument::drawReplacementText(draw, line.fontName, text, rect, size, line.colorR,
                                                              line.colorG, line.colorB, line.direction,
                                                              line.rightToLeft);
    });
    result.bytes = document.save();
    return result;
}

inline std::vector<platform::PdfTextChar> charactersOf(const QByteArray &pdf, int page = 0)
{
    return platform::PdfDocument::fromData(pdf).page(page).characters();
}

// Empty when every character of before whose centre lies outside removed is in after at the same
// place (0.01 pt) with the same text; else the first one that is not.
inline QString missingCharacter(const std::vector<platform::PdfTextChar> &before,
                                const std::vector<platform::PdfTextChar> &after, const QRectF &removed)
{
    std::vector<bool> used(after.size(), false);
    for (const auto &c : before) {
        if (removed.contains(c.box.center()))
            continue;
        bool found = false;
        for (std::size_t i = 0; i < after.size() && !found; ++i) {
            const auto &a = after[i];
            if (!used[i] && a.code == c.code && std::abs(a.box.left() - c.box.left()) <= 0.01 &&
                std::abs(a.box.top() - c.box.top()) <= 0.01 &&
                std::abs(a.box.right() - c.box.right()) <= 0.01 &&
                std::abs(a.box.bottom() - c.box.bottom()) <= 0.01)
                used[i] = found = true;
        }
        if (!found)
            return QStringLiteral("'%1' at (%2, %3)").arg(c.text()).arg(c.box.left()).arg(c.box.top());
    }
    return {};
}
