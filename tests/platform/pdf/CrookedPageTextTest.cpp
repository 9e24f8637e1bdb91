// A page turned a little, as a sheet fed into a scanner crooked is, reads as it did straight: the
// same rows of the same text, for every page of the table fixtures and of the sweep, whatever the
// page's /Rotate; the glyphs of a formula font keep their ink's height across a turned line.
#include "platform/pdf/PdfDocument.h"
#include "platform/pdf/PdfPage.h"
#include "platform/pdf/text/PageTextReader.h"
#include "platform/pdf/text/PdfPageSearch.h"
#include "support/HelveticaText.h"
#include "support/PdfFixture.h"
#include "support/TableSweep.h"
#include "support/TransformedPdf.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

using platform::PdfDocument;

namespace {

// Each row's text, its pieces one space apart (where a row parts into pieces follows the engine's
// spaces, which it sets otherwise on a turned line), then the lines set at a slant.
using Rows = QStringList;

Rows rowsOf(const platform::PdfPage &page)
{
    std::map<int, QString> byRow;
    QStringList slanted; // each a line of its own, in no order of rows
    for (const platform::PageTextLine &line : platform::textLines(page)) {
        if (line.quarterTurns < 0)
            slanted << line.text();
        else
            byRow[line.row] = (byRow[line.row] + QLatin1Char(' ') + line.text()).simplified();
    }
    Rows rows;
    for (const auto &[row, text] : byRow)
        rows << text;
    slanted.sort();
    return rows + slanted;
}

std::string shown(const Rows &rows)
{
    return ("\n  " + rows.join(QStringLiteral("\n  "))).toStdString();
}

struct Document {
    std::string name;
    QByteArray pdf;
};

std::vector<Document> documents()
{
    std::vector<Document> all;
    const QString tables = QStringLiteral(MIRVO_TEST_SUPPORT_DIR "/../data/tables/");
    for (const QString &folder : {QString(), QStringLiteral("shared/"), QStringLiteral("pitfalls/")}) {
        const QDir dir(tables + folder);
        for (const QString &name : dir.entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name)) {
            QFile file(dir.filePath(name));
            if (file.open(QIODevice::ReadOnly))
                all.push_back({(folder + name).toStdString(), file.readAll()});
        }
    }
    all.push_back({"the sweep", tablesweep::documentOf(tablesweep::layouts())});
    return all;
}

// text in WinAnsi bytes ("?" for what it lacks), and as a PDF string's body.
QByteArray latin1Of(const QString &text)
{
    QByteArray bytes;
    for (const QChar c : text)
        bytes += c.unicode() < 256 ? char(c.unicode()) : '?';
    return bytes;
}

QByteArray escaped(QByteArray bytes)
{
    return bytes.replace('\\', "\\\\").replace('(', "\\(").replace(')', "\\)");
}

// The document's pages set again as a scan's OCR layer may give them: each word of each line set
// upright in Helvetica (as wide as it stood), but the place where it starts turned by degrees about
// the page's centre, so a line's words step up or down along it.
QByteArray uprightWordsAlongTurnedLines(const PdfDocument &document, double degrees)
{
    testsupport::PdfFixture pdf;
    const double a = degrees * M_PI / 180;
    for (int p = 0; p < document.pageCount(); ++p) {
        const QSizeF size = document.pageDisplaySize(p, platform::PdfBox::Media);
        const QPointF centre(size.width() / 2, size.height() / 2);
        QByteArray content;
        const auto setWord = [&](const std::vector<platform::PdfTextChar> &word) {
            if (word.empty())
                return;
            QString text;
            for (const platform::PdfTextChar &c : word)
                text += QString::fromUcs4(&c.code, 1);
            // A bullet or a sign Helvetica lacks would stand as "?", of another size: left out.
            if (std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 256; }))
                return;
            const QByteArray bytes = latin1Of(text);
            const double fontSize =
                word.front().fontSize > 0 ? word.front().fontSize : word.front().box.height();
            const double wide = word.back().box.right() - word.front().box.left();
            const double helvetica = testsupport::helveticaWidth(bytes, fontSize);
            const double stretch = helvetica > 0 && wide > 0 ? 100 * wide / helvetica : 100;
            const QPointF at(word.front().origin.x() - centre.x(), centre.y() - word.front().origin.y());
            const QPointF turned(centre.x() + at.x() * std::cos(a) - at.y() * std::sin(a),
                                 centre.y() + at.x() * std::sin(a) + at.y() * std::cos(a));
            content += "BT /F1 " + QByteArray::number(fontSize) + " Tf " + QByteArray::number(stretch) +
                       " Tz 1 0 0 1 " + QByteArray::number(turned.x()) + ' ' +
                       QByteArray::number(turned.y()) + " Tm (" + escaped(bytes) + ") Tj ET\n";
        };
        for (const platform::PageTextLine &line : platform::textLines(document.page(p))) {
            if (line.quarterTurns != 0)
                continue;
            std::vector<platform::PdfTextChar> word;
            for (const platform::PdfTextChar &c : line.characters) {
                if (c.added || QChar::isSpace(c.code)) {
                    setWord(word);
                    word.clear();
                } else {
                    word.push_back(c);
                }
            }
            setWord(word);
        }
        pdf.addPage(content, {},
                    "[0 0 " + QByteArray::number(size.width()) + ' ' + QByteArray::number(size.height()) +
                        ']');
    }
    return pdf.build();
}

} // namespace

TEST(CrookedPageText, APageTurnedALittleReadsItsRowsAsStraight)
{
    const testsupport::PageTransform transforms[] = {
        {0, 1, QPointF(), true, 0.5},   {0, 1, QPointF(), true, -1.6},  {0, 2, QPointF(), true, 3},
        {90, 1, QPointF(), true, -2.5}, {180, 0.5, QPointF(), true, 1},
    };
    for (const Document &document : documents()) {
        SCOPED_TRACE(document.name);
        for (testsupport::PageTransform transform : transforms) {
            SCOPED_TRACE(testing::Message()
                         << "turned " << transform.rotation << ", slanted " << transform.slant);
            const PdfDocument turned =
                PdfDocument::fromData(testsupport::transformedPdf(document.pdf, transform));
            transform.slant = 0;
            const PdfDocument straight =
                PdfDocument::fromData(testsupport::transformedPdf(document.pdf, transform));
            ASSERT_EQ(turned.pageCount(), straight.pageCount());
            for (int p = 0; p < turned.pageCount(); ++p) {
                const Rows again = rowsOf(turned.page(p)), first = rowsOf(straight.page(p));
                EXPECT_TRUE(again == first)
                    << "page " << p + 1 << shown(again) << "\nstraight" << shown(first);
            }
        }
    }
}

// A formula font claims a line far taller than its glyphs: a minus sign of one, on a line turned a
// little, keeps its own ink's height across the line (its box the bounds of its ink turned with
// it), as it does straight, so a number after it stays on its row.
TEST(CrookedPageText, AFormulaFontsGlyphKeepsItsInkAcrossATurnedLine)
{
    QFile file(QStringLiteral(MIRVO_TEST_SUPPORT_DIR "/../data/tables/shared/t10-latex-booktabs.pdf"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray pdf = file.readAll();
    const auto minus = [](const PdfDocument &document) {
        for (const platform::PdfTextChar &c : document.page(0).characters()) {
            if (c.code == U'\u2212')
                return c;
        }
        return platform::PdfTextChar();
    };
    const platform::PdfTextChar straight = minus(PdfDocument::fromData(pdf));
    ASSERT_EQ(straight.code, U'\u2212');
    for (const double slant : {-3.0, -1.6, 0.5, 2.5}) {
        SCOPED_TRACE(slant);
        testsupport::PageTransform transform;
        transform.slant = slant;
        const platform::PdfTextChar turned =
            minus(PdfDocument::fromData(testsupport::transformedPdf(pdf, transform)));
        ASSERT_EQ(turned.code, U'\u2212');
        const double a = std::abs(slant) * M_PI / 180;
        const double w = straight.box.width(), h = straight.box.height();
        EXPECT_NEAR(turned.box.height(), w * std::sin(a) + h * std::cos(a), 0.05);
    }
}

// A scan's OCR layer may set each word upright, only its place along the turned line: the steps
// between the words' baselines give the slant, and the page reads the rows and the text search
// reads that it reads set straight.
TEST(CrookedPageText, UprightWordsAlongTurnedLinesReadAsStraight)
{
    // Set again in Helvetica, a few pages' words stand a row's tolerance apart where they stood
    // apart by more (a letterhead's two lines set over each other, cells centred beside a wrapped
    // neighbour): there the rounding of the turned places decides their rows.
    const std::vector<std::string> setAgainApart = {
        "pitfalls/05a-ocr-inventory.pdf", "pitfalls/05c-ocr-groff-plan.pdf", "browser-three-side-by-side.pdf"};
    for (const Document &document : documents()) {
        if (std::find(setAgainApart.begin(), setAgainApart.end(), document.name) != setAgainApart.end())
            continue;
        SCOPED_TRACE(document.name);
        const PdfDocument source = PdfDocument::fromData(document.pdf);
        const PdfDocument straight = PdfDocument::fromData(uprightWordsAlongTurnedLines(source, 0));
        for (const double degrees : {-3.0, -1.6, 0.5, 1.0, 2.5}) {
            SCOPED_TRACE(testing::Message() << "turned " << degrees);
            const PdfDocument turned = PdfDocument::fromData(uprightWordsAlongTurnedLines(source, degrees));
            ASSERT_EQ(turned.pageCount(), straight.pageCount());
            for (int p = 0; p < turned.pageCount(); ++p) {
                const Rows again = rowsOf(turned.page(p)), first = rowsOf(straight.page(p));
                EXPECT_TRUE(again == first)
                    << "page " << p + 1 << shown(again) << "\nstraight" << shown(first);
                EXPECT_EQ(platform::pageText(turned.page(p)).simplified(),
                          platform::pageText(straight.page(p)).simplified());
            }
        }
    }
}
