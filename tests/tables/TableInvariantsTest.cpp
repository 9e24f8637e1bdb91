// The reader's contract on every table fixture (tests/data/tables and its layouts of other
// programs) and every page of the sweep: the same cells whatever order the engine gives its lines
// and rulings in, for the page moved, scaled by a half and by two, turned with /Rotate by a
// quarter, a half and three quarters with its content turned to match, and slanted by a few
// degrees as a crooked scan is; and nothing lost on any reading of them.
#include "Statements.h"
#include "TableInvariants.h"

#include "platform/pdf/PageRulings.h"
#include "platform/pdf/PdfDocument.h"
#include "platform/pdf/PdfPage.h"
#include "support/TableSweep.h"
#include "support/TransformedPdf.h"
#include "tables/TableReader.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <numeric>
#include <random>

using tableinvariants::Cells;

namespace {

const QString kTables = QStringLiteral(MIRVO_TEST_SUPPORT_DIR "/../data/tables/");

struct Fixture {
    std::string name;
    QByteArray pdf;
};

// Every PDF of tests/data/tables, of the shared collection of layouts other programs made, of the
// pages table readers get wrong (pitfalls/) and of the turned scans, tab stops and headers under
// text, the sweep's pages as one document, and statements under account lines (left to right and
// right to left) as another.
std::vector<Fixture> fixtures()
{
    std::vector<Fixture> all;
    for (const QString &folder : {QString(), QStringLiteral("shared/"), QStringLiteral("pitfalls/"),
                                  QStringLiteral("turned-scans-tab-stops-headers/")}) {
        const QDir dir(kTables + folder);
        for (const QString &name : dir.entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name)) {
            QFile file(dir.filePath(name));
            if (file.open(QIODevice::ReadOnly))
                all.push_back({(folder + name).toStdString(), file.readAll()});
        }
    }
    all.push_back({"the sweep", tablesweep::documentOf(tablesweep::layouts())});
    all.push_back({"statements under account lines", statements::pdfOf(statements::pdfStatements())});
    return all;
}

// Each page's cells; nothing lost on any of them.
std::vector<Cells> pagesOf(const QByteArray &pdf)
{
    const platform::PdfDocument document = platform::PdfDocument::fromData(pdf);
    std::vector<Cells> pages;
    for (int i = 0; i < document.pageCount(); ++i) {
        SCOPED_TRACE(testing::Message() << "page " << i + 1);
        const tables::Reading reading = *tables::read(tables::PageText::of(document.page(i)));
        tableinvariants::expectNothingLost(reading);
        pages.push_back(tableinvariants::cellsOf(reading));
    }
    return pages;
}

// The page's characters as the engine reads them, whole lines put in another order; the rules of a
// scan under its text too.
struct Characters {
    std::vector<platform::PdfTextChar> characters;
    std::vector<platform::PdfRuling> rulings;
    int rotation = 0;
    platform::PageScan scan;
    std::function<void(std::vector<platform::PdfRuling> &)> scanOrder = [](std::vector<platform::PdfRuling> &) {};

    static Characters of(const platform::PdfPage &page)
    {
        Characters read;
        read.rulings = platform::forEachCharacterAndRuling(
            page, [&](const platform::PdfTextChar &c) { read.characters.push_back(c); }, &read.scan);
        read.rotation = page.rotation();
        return read;
    }

    // The lines in order, numbered as the engine numbers them, and the rulings in the same order.
    template <class Order> Characters reordered(Order order) const
    {
        std::vector<std::vector<platform::PdfTextChar>> lines;
        for (const platform::PdfTextChar &c : characters) {
            if (lines.empty() || lines.back().front().line != c.line)
                lines.emplace_back();
            lines.back().push_back(c);
        }
        order(lines);
        Characters moved{{}, rulings, rotation, scan, order};
        order(moved.rulings);
        for (std::size_t l = 0; l < lines.size(); ++l) {
            for (platform::PdfTextChar c : lines[l]) {
                c.line = int(l);
                moved.characters.push_back(c);
            }
        }
        return moved;
    }

    tables::PageText text() const
    {
        return {[this](const tables::PageText::Visit &visit) {
                    for (const platform::PdfTextChar &c : characters)
                        visit(c);
                    return rulings;
                },
                rotation,
                [this](double slant) {
                    std::vector<platform::PdfRuling> found = scan.rulings(slant);
                    scanOrder(found);
                    return found;
                }};
    }
};

} // namespace

TEST(TableInvariants, TheSameCellsWhateverOrderTheEngineGivesItsLinesAndRulingsIn)
{
    for (const Fixture &fixture : fixtures()) {
        SCOPED_TRACE(fixture.name);
        const platform::PdfDocument document = platform::PdfDocument::fromData(fixture.pdf);
        for (int i = 0; i < document.pageCount(); ++i) {
            SCOPED_TRACE(i + 1);
            const Characters read = Characters::of(document.page(i));
            const tables::Reading reading = *tables::read(read.text());
            const Cells cells = tableinvariants::cellsOf(reading);
            tableinvariants::expectNothingLost(reading);
            std::mt19937 random(unsigned(i) + 77);
            const auto reversed = [](auto &items) { std::reverse(items.begin(), items.end()); };
            const auto shuffled = [&](auto &items) { std::shuffle(items.begin(), items.end(), random); };
            const std::pair<const char *, Characters> orders[] = {
                {"reversed", read.reordered(reversed)},
                {"shuffled", read.reordered(shuffled)},
                {"shuffled again", read.reordered(shuffled)},
            };
            for (const auto &[name, moved] : orders) {
                SCOPED_TRACE(name);
                const tables::Reading again = *tables::read(moved.text());
                tableinvariants::expectNothingLost(again);
                const Cells cellsAgain = tableinvariants::cellsOf(again);
                EXPECT_TRUE(cellsAgain == cells)
                    << tableinvariants::shown(cellsAgain) << "\nfirst" << tableinvariants::shown(cells);
            }
        }
    }
}

TEST(TableInvariants, TheSameCellsForThePageMovedScaledOrTurned)
{
    const testsupport::PageTransform transforms[] = {
        {0, 1, QPointF(137.5, -61.25)},
        {0, 0.5, QPointF()},
        {0, 2, QPointF()},
        {90, 1, QPointF()},
        {180, 1, QPointF()},
        {270, 1, QPointF()},
        // Fed into a scanner crooked: its text and its rules turned a little, either way, whatever
        // its scale and its /Rotate.
        {0, 1, QPointF(), true, 0.5},
        {0, 1, QPointF(), true, -1.6},
        {0, 2, QPointF(), true, 3},
        {90, 1, QPointF(), true, -2.5},
        {270, 0.5, QPointF(), true, 1},
        {180, 1, QPointF(), true, -3},
    };
    for (const Fixture &fixture : fixtures()) {
        SCOPED_TRACE(fixture.name);
        const std::vector<Cells> pages = pagesOf(fixture.pdf);
        for (const testsupport::PageTransform &transform : transforms) {
            SCOPED_TRACE(testing::Message() << "turned " << transform.rotation << ", slanted "
                                            << transform.slant << ", scaled " << transform.scale << ", moved "
                                            << transform.offset.x() << ", " << transform.offset.y());
            const std::vector<Cells> again = pagesOf(testsupport::transformedPdf(fixture.pdf, transform));
            ASSERT_EQ(again.size(), pages.size());
            for (std::size_t p = 0; p < pages.size(); ++p)
                EXPECT_TRUE(again[p] == pages[p]) << "page " << p + 1 << tableinvariants::shown(again[p]) << "\nfirst"
                                                  << tableinvariants::shown(pages[p]);
        }
    }
}

// A page's content set on its side or upside down without /Rotate (as a sideways table is set)
// reads as the page did upright, turned any way: the glyphs of every font, formula fonts too, keep
// their height across their line.
TEST(TableInvariants, TheSameCellsForTheContentSetOnItsSide)
{
    for (const Fixture &fixture : fixtures()) {
        SCOPED_TRACE(fixture.name);
        const std::vector<Cells> pages = pagesOf(fixture.pdf);
        for (const int rotation : {90, 180, 270}) {
            SCOPED_TRACE(testing::Message() << "content turned " << rotation);
            testsupport::PageTransform transform;
            transform.rotation = rotation;
            transform.addedToRotate = false;
            const platform::PdfDocument turned =
                platform::PdfDocument::fromData(testsupport::transformedPdf(fixture.pdf, transform));
            ASSERT_EQ(std::size_t(turned.pageCount()), pages.size());
            for (int p = 0; p < turned.pageCount(); ++p) {
                const tables::Reading reading = *tables::read(tables::PageText::of(turned.page(p)));
                tableinvariants::expectNothingLost(reading);
                const Cells again = tableinvariants::cellsOf(reading);
                const Cells &first = pages[std::size_t(p)];
                EXPECT_TRUE(again == first) << "page " << p + 1 << tableinvariants::shown(again) << "\nfirst"
                                            << tableinvariants::shown(first);
            }
        }
    }
}

// A ruled cell holding three words set a little lower each, left to right, reads in that order
// whatever order they come in: lines first, then left to right.
TEST(TableInvariants, AStaggeredRuledCellReadsLeftToRight)
{
    const auto word = [](const char *text, double x, double y) {
        tables::Word w;
        w.text = w.baselineText = QString::fromUtf8(text);
        w.left = x;
        w.right = x + 5;
        w.bottom = y;
        w.top = y + 10;
        w.fontSize = 10;
        w.characters = 1;
        w.characterWidths = 5;
        return w;
    };
    // A grid of two rows and two columns; the cell at the top right holds the staggered words.
    std::vector<platform::PdfRuling> rulings;
    for (const double y : {700.0, 670.0, 640.0})
        rulings.push_back({QRectF(QPointF(50, y), QPointF(250, y))});
    for (const double x : {50.0, 150.0, 250.0})
        rulings.push_back({QRectF(QPointF(x, 640), QPointF(x, 700))});
    std::vector<tables::Word> words = {word("Kod", 60, 680), word("A", 160, 684),  word("B", 170, 681),
                                       word("C", 180, 678), word("K1", 60, 650), word("Text", 160, 650)};
    std::vector<int> order(words.size());
    std::iota(order.begin(), order.end(), 0);
    do {
        std::vector<tables::Word> given;
        for (std::size_t k = 0; k < order.size(); ++k) {
            given.push_back(words[std::size_t(order[k])]);
            given.back().line = int(k);
        }
        const tables::Reading reading = *tables::read(given, rulings);
        ASSERT_EQ(reading.tables.size(), 1u);
        EXPECT_EQ(tables::texts(reading.tables.front()),
                  (QList<QStringList>{{"Kod", "A B C"}, {"K1", "Text"}}));
    } while (std::next_permutation(order.begin(), order.end()));
}
