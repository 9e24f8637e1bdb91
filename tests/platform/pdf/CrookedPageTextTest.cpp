// A page turned a little, as a sheet fed into a scanner crooked is, reads as it did straight: the
// same rows of the same text, for every page of the table fixtures and of the sweep, whatever the
// page's /Rotate; the glyphs of a formula font keep their ink's height across a turned line.
#include "platform/pdf/PageTextReader.h"
#include "platform/pdf/PdfDocument.h"
#include "platform/pdf/PdfPage.h"
#include "support/TableSweep.h"
#include "support/TransformedPdf.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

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
    for (const platform::PageTextLine &line : page.textLines()) {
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
    for (const QString &folder : {QString(), QStringLiteral("shared/"), QStringLiteral("round5/")}) {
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
