// A pdfLaTeX document dense with formulas (superscripts, subscripts, fractions, sums and integrals
// set in the text, footnote marks), its fonts without ToUnicode: the text lines keep every word of
// the running text whole, with nothing of a formula's other lines spliced in, and read every
// glyph.
#include "pdf/CorePDFEngine.h"
#include "platform/pdf/PdfDocument.h"
#include "platform/pdf/PdfPage.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

const QString kFormulas = QStringLiteral(MIRVO_TEST_SUPPORT_DIR "/../data/formulas/");

QByteArray readData(const QString &name)
{
    QFile file(kFormulas + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A word with the punctuation around it taken off, and a footnote mark set against it (read into
// the word, as copy reads it: "limits.2"); empty unless it is made of letters only.
QString bareWord(QString word)
{
    static const QRegularExpression around(QStringLiteral("^[.,;:()0-9]+|[.,;:()0-9]+$"));
    word.remove(around);
    static const QRegularExpression letters(QStringLiteral("^[A-Za-z]+$"));
    return letters.match(word).hasMatch() ? word : QString();
}

QStringList bareWords(const QString &text)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    QStringList words;
    for (const QString &word : text.split(blanks, Qt::SkipEmptyParts)) {
        if (const QString bare = bareWord(word); !bare.isEmpty())
            words << bare;
    }
    return words;
}

// The words of the running text of the source: comments, the preamble, formulas, commands and
// braces taken out.
QStringList proseWords(QString tex)
{
    const auto dotAll = QRegularExpression::DotMatchesEverythingOption;
    tex.remove(QRegularExpression(QStringLiteral("%[^\n]*")));
    tex =
        tex.section(QStringLiteral("\\begin{document}"), 1).section(QStringLiteral("\\end{document}"), 0, 0);
    tex.remove(
        QRegularExpression(QStringLiteral("\\\\begin\\{(equation|align)\\}.*?\\\\end\\{\\1\\}"), dotAll));
    tex.remove(QRegularExpression(QStringLiteral("\\\\\\[.*?\\\\\\]"), dotAll));
    tex.remove(QRegularExpression(QStringLiteral("\\$[^$]*\\$")));
    tex.remove(QRegularExpression(QStringLiteral("\\\\[A-Za-z]+\\*?")));
    tex.replace(u'{', u' ').replace(u'}', u' ').replace(u'~', u' ');
    return bareWords(tex);
}

} // namespace

TEST(FormulaTextLines, KeepEveryWordOfTheRunningTextWhole)
{
    const QStringList prose = proseWords(QString::fromUtf8(readData(QStringLiteral("formulas.tex"))));
    ASSERT_GT(prose.size(), 250);
    const platform::PdfDocument doc =
        platform::PdfDocument::fromData(readData(QStringLiteral("formulas.pdf")));
    ASSERT_EQ(doc.pageCount(), 2);

    QHash<QString, int> ours;
    for (int page = 0; page < doc.pageCount(); ++page) {
        for (const PDFTextLine &line : CorePDFDocument::extractTextLines(doc.page(page))) {
            // The fonts' own glyph names give the text of every formula glyph.
            EXPECT_FALSE(line.text.contains(QChar::ReplacementCharacter)) << line.text.toStdString();
            for (const QString &word : bareWords(line.text))
                ++ours[word];
        }
    }
    QStringList missing;
    for (const QString &word : prose) {
        if (int &count = ours[word]; count > 0)
            --count;
        else
            missing << word;
    }
    EXPECT_TRUE(missing.isEmpty()) << missing.join(u' ').toStdString();
}
