// Each tuned value of the reader (tables/Tuning.h) swept across its quantity: what it decides flips
// where the layout says it must, and nowhere else; at two sizes of text, as every value is a share
// of the text's own units. The outcomes are stated in numbers of the layout, never from Tuning.h,
// so a wrong value there fails here.
#include "TableWords.h"

#include "tables/PageWords.h"
#include "tables/Regions.h"
#include "tables/RunningText.h"
#include "tables/TableReader.h"
#include "tables/TableRuns.h"

#include <QPolygonF>

#include <gtest/gtest.h>

#include <cmath>

#include <numeric>

namespace {

tables::TextUnits unitsOf(double size)
{
    tables::TextUnits units;
    units.em = size;
    return units;
}

// A glyph of a line of text in page space, as the PDF layer reports it.
platform::PdfTextChar glyph(char32_t code, double x, double bottom, double width, double size, int line = 0)
{
    platform::PdfTextChar c;
    c.code = code;
    c.box = QRectF(x, bottom, width, size);
    c.origin = QPointF(x, bottom + 0.2 * size);
    c.fontSize = size;
    c.line = line;
    return c;
}

tables::PageWords wordsOf(const std::vector<platform::PdfTextChar> &characters)
{
    return tables::PageWords::of({[&](const tables::PageText::Visit &visit) {
                                      for (const platform::PdfTextChar &c : characters)
                                          visit(c);
                                      return std::vector<platform::PdfRuling>();
                                  },
                                  0, {}});
}

} // namespace

// Within a word, a glyph further than a tenth of the size (kPartApart) from where the one before it
// ended, and closer than a word space (0.15 of the size), starts a part of its own (attached, no
// space between).
TEST(TableWordsSweep, PartsApart)
{
    for (const double size : {10.0, 20.0}) {
        for (const double apart : {0.05, 0.09, 0.11, 0.14}) {
            SCOPED_TRACE(testing::Message() << size << " pt, " << apart << " apart");
            const double width = 0.5 * size;
            const std::vector<platform::PdfTextChar> characters = {
                glyph(U'A', 100, 700, width, size), glyph(U'B', 100 + width + apart * size, 700, width, size)};
            const tables::PageWords read = wordsOf(characters);
            ASSERT_EQ(read.words.size(), apart > 0.1 ? 2u : 1u);
            if (apart > 0.1) {
                EXPECT_TRUE(read.words[1].attached);
            }
        }
    }
}

// A line set at an angle further than 10 degrees (the reader's kSlantDegrees) from a quarter turn reads as one word in its own
// direction ("2 sep" turned by 45°), not as a line per glyph; closer to a quarter turn it reads
// along it, at any size and whichever way it leans.
TEST(TableWordsSweep, SlantedLines)
{
    const char32_t text[] = {U'2', U' ', U's', U'e', U'p'};
    for (const double size : {10.0, 20.0}) {
        for (const double degrees : {0.0, 9.0, 11.0, 30.0, 45.0, 60.0, 79.0, 81.0, 90.0, 120.0, -45.0, 225.0}) {
            SCOPED_TRACE(testing::Message() << size << " pt, at " << degrees << " degrees");
            const double angle = degrees * M_PI / 180;
            const QPointF along(std::cos(angle), std::sin(angle)), up(-along.y(), along.x());
            const double advance = 0.5 * size;
            std::vector<platform::PdfTextChar> characters;
            for (std::size_t i = 0; i < std::size(text); ++i) {
                // The glyph's box turned with it, as the engine reports it: the box round its corners.
                const QPointF origin = QPointF(300, 400) + along * (advance * double(i));
                QPolygonF corners;
                for (const auto &[x, y] : {std::pair{0.0, -0.2}, {1.0, -0.2}, {1.0, 0.8}, {0.0, 0.8}})
                    corners << origin + along * (advance * x) + up * (size * y);
                platform::PdfTextChar c;
                c.code = text[i];
                c.box = corners.boundingRect();
                c.origin = origin;
                c.direction = along;
                c.fontSize = size;
                characters.push_back(c);
            }
            const tables::PageWords read = wordsOf(characters);
            const double off = std::abs(std::remainder(angle, M_PI / 2)) * 180 / M_PI;
            if (off > 10) {
                ASSERT_EQ(read.words.size(), 1u);
                EXPECT_EQ(read.words.front().text, QStringLiteral("2 sep"));
                EXPECT_FALSE(read.words.front().upright());
            } else {
                // Read along its quarter turn, the glyphs in their order (a tilted box may part them).
                QString glyphs;
                for (const tables::Word &word : read.words)
                    glyphs += word.text;
                EXPECT_EQ(glyphs.remove(QLatin1Char(' ')), QStringLiteral("2sep"));
            }
        }
    }
}

// A mark no larger than 0.85 of the number's height (kMarkSize), raised by 0.2 of it (kMarkRaise),
// beside it, is left out of the number.
TEST(TableThresholds, RaisedMark)
{
    for (const double size : {10.0, 20.0}) {
        for (const double share : {0.6, 0.84, 0.86, 1.0}) {
            for (const double raise : {0.15, 0.19, 0.21, 0.4}) {
                SCOPED_TRACE(testing::Message() << size << " pt, mark " << share << " high, raised " << raise);
                const double unit = size / 10;
                std::vector<tables::Word> words = {tablewords::word("Land", 50 * unit, 700 * unit, size, 0),
                                                   tablewords::word("Yta", 150 * unit, 700 * unit, size, 0),
                                                   tablewords::word("Sverige", 50 * unit, 680 * unit, size, 1),
                                                   tablewords::word("450295", 150 * unit, 680 * unit, size, 1)};
                tables::Word mark = tablewords::word("a", words.back().right + 0.5 * unit, 680 * unit + raise * size, share * size, 2);
                words.push_back(mark);
                const tables::Reading reading = *tables::read(words, {});
                ASSERT_EQ(reading.tables.size(), 1u);
                const bool left = share <= 0.85 && raise >= 0.2;
                EXPECT_EQ(reading.tables[0][1][1].number.value_or(QString()), left ? "450295" : "");
            }
        }
    }
}

// A line's words join into one run unless a gap is wider than the line's average character width
// (kCutPerAverageWidth) and 0.3 em at least (kMinimumCut).
TEST(TableThresholds, RunCut)
{
    for (const double size : {10.0, 20.0}) {
        const double average = 0.5 * size; // the words' characters
        for (const double gap : {0.9, 0.99, 1.01, 1.2}) {
            SCOPED_TRACE(testing::Message() << size << " pt, " << gap << " characters apart");
            const tables::Word first = tablewords::word("Malm\u00f6", 100, 700, size);
            const std::vector<tables::Word> words = {first, tablewords::word("Lund", first.right + gap * average, 700, size)};
            const std::vector<tables::Run> runs = tables::runsOf(words, tablewords::all(words), {}, unitsOf(size));
            // The characters are half an em wide: a character's width is the cut.
            EXPECT_EQ(runs.size(), gap > 1.0 ? 2u : 1u);
        }
        // Narrow characters (a tenth of an em): the cut is 0.3 em.
        for (const double gap : {0.25, 0.29, 0.31, 0.4}) {
            SCOPED_TRACE(testing::Message() << size << " pt, narrow, " << gap << " em apart");
            tables::Word first = tablewords::word("ii", 100, 700, size), second = tablewords::word("ll", 0, 700, size);
            first.right = first.left + 0.1 * size;
            first.characterWidths = first.width();
            second.left = first.right + gap * size;
            second.right = second.left + 0.1 * size;
            second.characterWidths = second.width();
            const std::vector<tables::Word> words = {first, second};
            EXPECT_EQ(tables::runsOf(words, tablewords::all(words), {}, unitsOf(size)).size(),
                      gap > 0.3 ? 2u : 1u);
        }
    }
}

// Digit groups up to 0.36 of the size apart (kDigitGroupSpace: a thin, no-break or plain space)
// make one value, and so does a unit up to half the size (kUnitSpace) after its number; a wider gap
// parts them as any other.
TEST(TableThresholds, OneValue)
{
    for (const double size : {10.0, 20.0}) {
        for (const double apart : {0.3, 0.35, 0.37, 0.45}) {
            SCOPED_TRACE(testing::Message() << size << " pt, groups " << apart << " apart");
            const tables::Word first = tablewords::word("12", 100, 700, size);
            const std::vector<tables::Word> words = {first, tablewords::word("500,00", first.right + apart * size, 700, size)};
            const std::vector<tables::Run> runs = tables::runsOf(words, tablewords::all(words), {}, unitsOf(size));
            ASSERT_EQ(runs.size(), 1u);
            EXPECT_EQ(runs.front().words.back().sameValue, apart <= 0.36);
        }
        for (const double apart : {0.4, 0.49, 0.51, 0.6}) {
            SCOPED_TRACE(testing::Message() << size << " pt, unit " << apart << " apart");
            const tables::Word first = tablewords::word("450", 100, 700, size);
            const std::vector<tables::Word> words = {first, tablewords::word("kr", first.right + apart * size, 700, size)};
            const std::vector<tables::Run> runs = tables::runsOf(words, tablewords::all(words), {}, unitsOf(size));
            EXPECT_EQ(runs.front().words.back().sameValue, apart <= 0.5);
        }
    }
}

// Running text: five words or more (kRunningTextWords), every space under 2.5 average character
// widths (kRunningTextSpace), the widest under twice the narrowest (kAlike); a justified line of few
// words: three words (kJustifiedWords), the widest space under three times the narrowest
// (kJustifiedAlike).
TEST(TableThresholds, RunningText)
{
    const double average = 5;
    for (int words = 3; words <= 6; ++words)
        EXPECT_EQ(tables::runningText::isLine(std::vector<double>(std::size_t(words - 1), 3.0), average),
                  words >= 5)
            << words << " words";
    for (const double space : {2.4, 2.49, 2.51, 2.6})
        EXPECT_EQ(tables::runningText::isLine(std::vector<double>(5, space * average), average), space < 2.5)
            << space << " characters wide";
    for (const double ratio : {1.5, 1.99, 2.01, 2.5})
        EXPECT_EQ(tables::runningText::isLine({3, 3, 3, 3 * ratio}, average), ratio < 2) << ratio << " times";
    for (int words = 2; words <= 4; ++words)
        EXPECT_EQ(tables::runningText::isJustified(std::vector<double>(std::size_t(words - 1), 15.0)),
                  words >= 3)
            << words << " justified words";
    for (const double ratio : {2.5, 2.99, 3.01, 3.5})
        EXPECT_EQ(tables::runningText::isJustified({10, 10 * ratio}), ratio < 3) << ratio << " times";
}

namespace {

// A scan's text as OCR boxes it: lines of five-letter words, characters half the size wide, one
// line 1.2 sizes under the other, every second line shifted by half a word so that the words over
// and under a space cross it; the space before word i of line l is spaceOf(l, i) characters wide.
// With `across`, a word as long as the lines right under them crosses all of the last one's spaces.
// Far under them (no neighbour of theirs) a number "12 400" (or lead then "400"), its groups `groups`
// characters apart.
// Answers the runs of it all.
template <class SpaceOf>
std::vector<tables::Run> scannedRuns(double size, int lines, int wordsPerLine, SpaceOf spaceOf, double groups,
                                     bool across = false, const char *lead = "12")
{
    const double character = 0.5 * size;
    std::vector<tables::Word> words;
    for (int l = 0; l < lines; ++l) {
        double x = 100 + (l % 2 == 1 ? 3.5 * character : 0);
        for (int i = 0; i < wordsPerLine; ++i) {
            if (i > 0)
                x += spaceOf(l, i) * character;
            words.push_back(tablewords::word("ordet", x, 700 - 1.2 * size * l, size, l));
            x = words.back().right;
        }
    }
    if (across) {
        const std::string text(std::size_t(std::ceil((words.back().right - 100) / character)), 'x');
        words.push_back(tablewords::word(text.c_str(), 100, 700 - 1.2 * size * lines, size, lines));
    }
    const double bottom = 700 - 1.2 * size * lines - 4 * size;
    const tables::Word first = tablewords::word(lead, 100, bottom, size, lines + 1);
    words.push_back(first);
    words.push_back(tablewords::word("400", first.right + groups * character, bottom, size, lines + 1));
    return tables::runsOf(words, tablewords::all(words), {}, unitsOf(size));
}

// Whether "400" continues "12" as its digit group.
bool groupsJoin(const std::vector<tables::Run> &runs)
{
    const tables::Run &last = runs.back();
    return last.words.size() == 2 && last.words.back().sameValue;
}

} // namespace

// A scan's text: where not even a tenth (kScanNarrow) of the spaces are 1.25 characters or narrower
// (kScanSpace; typeset spaces are narrower than a character, a monospaced one exactly one wide) and
// five or more (kScanSpaces) are crossed by the words of the lines next to them, the text's word
// space measures its spaces: a number's digit groups up to one and a half of them apart
// (kChannelPerWordSpace) stay one value and one run, as a scan's uneven spaces set them.
TEST(TableThresholds, ScanSpacing)
{
    for (const double size : {10.0, 20.0}) {
        // How wide the text's spaces are: the digit groups one of them apart.
        for (const double space : {1.0, 1.2, 1.3, 1.6, 2.2}) {
            SCOPED_TRACE(testing::Message() << size << " pt, spaces " << space << " characters wide");
            const auto runs = scannedRuns(size, 3, 6, [&](int, int) { return space; }, space);
            EXPECT_EQ(groupsJoin(runs), space > 1.25);
            // A scan's digits that lost a group's space ("1250 000") read as the number printed.
            const auto joined = scannedRuns(size, 3, 6, [&](int, int) { return space; }, space, false, "1250");
            EXPECT_EQ(groupsJoin(joined), space > 1.25);
            if (space > 1.25) {
                EXPECT_EQ(joined.back().whole.numberText.toStdString(), "1 250 400");
            }
        }
        // The digit groups' space against the scan's word space of two characters.
        for (const double groups : {1.0, 1.4, 1.6, 2.0}) {
            SCOPED_TRACE(testing::Message() << size << " pt, groups " << groups << " word spaces apart");
            const auto runs = scannedRuns(size, 3, 6, [](int, int) { return 2.0; }, 2 * groups);
            EXPECT_EQ(groupsJoin(runs), groups <= 1.5);
            EXPECT_EQ(runs.back().words.size(), groups <= 1.5 ? 2u : 1u);
        }
        // How many spaces the neighbouring lines cross: one line over a word as long as it.
        for (const int crossed : {3, 4, 5, 6}) {
            SCOPED_TRACE(testing::Message() << size << " pt, " << crossed << " spaces crossed");
            EXPECT_FALSE(groupsJoin(scannedRuns(size, 1, crossed + 1, [](int, int) { return 2.0; }, 2.0)))
                << "the line alone: none crossed";
            const auto runs = scannedRuns(size, 1, crossed + 1, [](int, int) { return 2.0; }, 2.0, true);
            EXPECT_EQ(groupsJoin(runs), crossed >= 5);
        }
        // How many of 41 spaces are as narrow as a typeset page's (0.6 characters), the others two.
        for (const int narrow : {2, 3, 6, 10}) {
            SCOPED_TRACE(testing::Message() << size << " pt, " << narrow << " of 41 spaces narrow");
            const auto runs = scannedRuns(size, 4, 11, [&](int l, int i) { return l * 10 + i - 1 < narrow ? 0.6 : 2.0; }, 2.0);
            EXPECT_EQ(groupsJoin(runs), narrow < 0.1 * 41);
        }
    }
}

// In a scan's text, words that end at one x in every row, the header's too, part no column where a
// word space of the scan (two characters here) follows them: up to one and a half of it
// (kChannelPerWordSpace), the words stay one cell, as they stay one run; wider, two columns.
TEST(TableThresholds, ScanSpaceAfterAlignedEndsPartsNoColumn)
{
    const double size = 10, character = 5;
    for (const double apart : {1.0, 1.2, 1.4, 1.6, 2.0}) {
        SCOPED_TRACE(testing::Message() << "words " << apart << " word spaces after the aligned ends");
        std::vector<tables::Word> words;
        // A scanned paragraph over the table, its spaces two characters wide, unevenly set.
        for (int l = 0; l < 4; ++l) {
            double x = 100 + (l % 2 == 1 ? 3.5 * character : 0);
            for (int i = 0; i < 8; ++i) {
                words.push_back(tablewords::word("ordet", x, 760 - 12 * l, size, l));
                x = words.back().right + (i % 2 == 0 ? 2.0 : 2.4) * character;
            }
        }
        const char *rows[][3] = {{"Namnet", "Ort", "Belopp"},
                                 {"Kontor", "Umeå", "1200"},
                                 {"Lagret", "Luleå", "950"},
                                 {"Butiks", "Piteå", "400"}};
        for (int r = 0; r < 4; ++r) {
            const double y = 690 - 14 * r;
            words.push_back(tablewords::word(rows[r][0], 100, y, size, 10 + r)); // ends at 130
            words.push_back(tablewords::word(rows[r][1], 130 + apart * 2 * character, y, size, 10 + r));
            words.push_back(tablewords::word(rows[r][2], 320, y, size, 10 + r));
        }
        const tables::Reading reading = *tables::read(words, {});
        ASSERT_EQ(reading.tables.size(), 1u);
        const QList<QStringList> read = tables::texts(reading.tables.front());
        if (apart <= 1.5) {
            EXPECT_EQ(read, (QList<QStringList>{{"Namnet Ort", "Belopp"},
                                                {"Kontor Umeå", "1200"},
                                                {"Lagret Luleå", "950"},
                                                {"Butiks Piteå", "400"}}))
                << tablewords::shown(read);
        } else {
            EXPECT_EQ(read.front(), (QStringList{"Namnet", "Ort", "Belopp"})) << tablewords::shown(read);
        }
    }
}

// A reader's line read after the one right of it, ending a word space before it, is one line with
// it when their baselines there lie within 0.05 em (kSameLine: a scan's line its reader parted,
// tilted with the scan); lower by more it is a line of its own (a label set between two rows).
TEST(TableThresholds, ScanLineParted)
{
    for (const double size : {10.0, 20.0}) {
        for (const double offset : {0.0, 0.04, 0.06, 0.3}) {
            SCOPED_TRACE(testing::Message() << size << " pt, lowered by " << offset << " em");
            std::vector<tables::Word> words;
            double x = 200;
            for (const char *text : {"kostnaderna", "f\u00f6r", "underh\u00e5ll", "\u00f6kar", "n\u00e5got."}) {
                words.push_back(tablewords::word(text, x, 700, size, 0));
                x = words.back().right + 0.3 * size;
            }
            // Its left part, read after it, ends a word space before it.
            std::vector<tables::Word> left;
            x = 0;
            for (const char *text : {"Styrelsen", "f\u00f6resl\u00e5r", "att"}) {
                left.push_back(tablewords::word(text, x, 700 - offset * size, size, 1));
                x = left.back().right + 0.3 * size;
            }
            const double shift = 200 - 0.3 * size - left.back().right;
            for (tables::Word &word : left) {
                word.left += shift;
                word.right += shift;
            }
            words.insert(words.end(), left.begin(), left.end());
            const std::vector<tables::Run> runs = tables::runsOf(words, tablewords::all(words), {}, unitsOf(size));
            ASSERT_FALSE(runs.empty());
            EXPECT_EQ(runs.size(), offset <= 0.05 ? 1u : 2u);
            if (offset <= 0.05) {
                EXPECT_EQ(runs.front().whole.text.toStdString(),
                          "Styrelsen f\u00f6resl\u00e5r att kostnaderna f\u00f6r underh\u00e5ll \u00f6kar n\u00e5got.");
            }
        }
    }
}

// A gap between two blocks of rows wider than 1.5 row pitches (kTableGap) ends a table; where a
// rule stands in it, 3 (kRuledGap).
TEST(TableThresholds, TableGap)
{
    for (const bool ruled : {false, true}) {
        const double limit = ruled ? 3.0 : 1.5;
        for (const double gap : {limit - 0.1, limit - 0.01, limit + 0.01, limit + 0.1}) {
            SCOPED_TRACE(testing::Message() << (ruled ? "ruled, " : "") << gap << " pitches apart");
            tablewords::Page page;
            const double pitch = 20;
            double y = 700;
            for (const char *name : {"Kaffe", "Te"}) {
                page.row(y, {{name, 50}, {"12", 150}, {"Norr", 250}});
                y -= pitch;
            }
            y += pitch - gap * pitch;
            for (const char *name : {"Socker", "Mj\u00f6lk"}) {
                page.row(y, {{name, 50}, {"34", 150}, {"Syd", 250}});
                y -= pitch;
            }
            std::vector<platform::PdfRuling> rulings;
            if (ruled) {
                const double between = 680 - (gap * pitch) / 2 + 5;
                rulings.push_back({QRectF(QPointF(45, between), QPointF(275, between))});
            }
            EXPECT_EQ(page.reading(rulings).tables.size(), gap > limit ? 2u : 1u) << tablewords::shown(page.texts(rulings));
        }
    }
}

// A line of one cell in the first column closer under a row than 0.8 row pitches (kContinuation)
// continues it; further down, between rows that share their columns, it is a section row of its own.
TEST(TableThresholds, Continuation)
{
    for (const double below : {0.7, 0.79, 0.81, 0.9}) {
        SCOPED_TRACE(testing::Message() << below << " pitches under the row");
        const double pitch = 20;
        tablewords::Page page;
        page.row(700, {{"Kod", 50}, {"Text", 150}, {"Antal", 250}})
            .row(680, {{"A1", 50}, {"Planering", 150}, {"12", 250}})
            .row(680 - below * pitch, {{"forts", 50}})
            .row(640, {{"B2", 50}, {"Bygge", 150}, {"64", 250}})
            .row(620, {{"C3", 50}, {"Syn", 150}, {"6", 250}});
        const QList<QStringList> read = page.texts();
        if (below < 0.8)
            EXPECT_EQ(read.value(1), (QStringList{"A1 forts", "Planering", "12"})) << tablewords::shown(read);
        else
            EXPECT_EQ(read.value(2), (QStringList{"forts", "", ""})) << tablewords::shown(read);
    }
}

// A rule under a header spread over two columns that spans at least 0.8 of it (kRuleSpan, and
// little more) keeps the header one cell, in the first column of its span.
TEST(TableThresholds, RuleSpan)
{
    for (const double span : {0.7, 0.79, 0.81, 1.0}) {
        SCOPED_TRACE(testing::Message() << "a rule under " << span << " of the header");
        tablewords::Page page;
        page.row(720, {{"Int\u00e4kter", 130}, {"(tkr)", 175}})
            .row(700, {{"Region", 50}, {"2025", 130}, {"2026", 185}})
            .row(680, {{"Norr", 50}, {"1240", 130}, {"1315", 185}})
            .row(660, {{"Syd", 50}, {"2907", 130}, {"3188", 185}});
        const double left = 130, right = 200;
        const double middle = (left + right) / 2, half = span * (right - left) / 2;
        const std::vector<platform::PdfRuling> rulings = {
            {QRectF(QPointF(middle - half, 716), QPointF(middle + half, 716))}};
        const QList<QStringList> read = page.texts(rulings);
        if (span >= 0.8)
            EXPECT_EQ(read.value(0), (QStringList{"", "Int\u00e4kter (tkr)", ""})) << tablewords::shown(read);
        else
            EXPECT_EQ(read.value(0), (QStringList{"", "Int\u00e4kter", "(tkr)"})) << tablewords::shown(read);
    }
}

// Two neighbouring columns stand at least 1.5 word spaces (kChannelPerWordSpace: the spaces inside
// the table's cells) apart in some row; closer, they are one.
TEST(TableThresholds, ColumnsApart)
{
    for (const double apart : {1.3, 1.45, 1.55, 1.7}) {
        SCOPED_TRACE(testing::Message() << apart << " word spaces apart");
        // Cells of two words 4 pt apart ending at 100; the next column apart × 4 pt after them.
        const double space = 4, start = 100 + apart * space;
        tablewords::Page page;
        page.row(700, {{"ab", 66}, {"cdef", 80}, {"gh", start}, {"9", 300}})
            .row(680, {{"abcd", 66}, {"ef", 90}, {"ij", start}, {"8", 300}});
        const QList<QStringList> read = page.texts();
        ASSERT_FALSE(read.isEmpty());
        EXPECT_EQ(read.front().size(), apart >= 1.5 ? 3 : 2) << tablewords::shown(read);
    }
}

// Two tables side by side: the strip between them wider than twice (kSideBySide) every other strip
// between their columns.
TEST(TableThresholds, SideBySide)
{
    for (const double ratio : {1.8, 1.95, 2.05, 2.5}) {
        SCOPED_TRACE(testing::Message() << "the middle strip " << ratio << " times the others");
        // Columns of labels (5 pt a character) and numbers, 20 pt strips between a table's columns.
        tablewords::Page page;
        const double strip = 20;
        const auto row = [&](double y, const char *a, const char *b, const char *c, const char *d) {
            // The widest texts: six letters, five digits, eight letters.
            const double first = 50, second = first + 30 + strip, third = second + 25 + ratio * strip,
                         fourth = third + 40 + strip;
            page.row(y, {{a, first}, {b, second}, {c, third}, {d, fourth}});
        };
        row(700, "Int\u00e4kt", "2025", "Kostnad", "2025");
        row(680, "Kaf\u00e9", "18720", "Material", "22310");
        row(660, "Butik", "40115", "Lokal", "30000");
        const QList<QStringList> read = page.texts();
        EXPECT_EQ(read.size(), ratio > 2 ? 7 : 3) << tablewords::shown(read);
    }
}

// Ruled lines whose ends lie within 0.2 em (kMeets) of each other meet, and cross into a grid.
TEST(TableThresholds, RulingGrid)
{
    for (const double size : {10.0, 20.0}) {
        for (const double shortBy : {0.1, 0.19, 0.21, 0.4}) {
            SCOPED_TRACE(testing::Message() << size << " pt, the verticals " << shortBy << " em short");
            const double unit = size / 10;
            std::vector<tables::Word> words = {tablewords::word("Kod", 60 * unit, 680 * unit, size, 0),
                                               tablewords::word("Namn", 160 * unit, 680 * unit, size, 1),
                                               tablewords::word("A1", 60 * unit, 650 * unit, size, 2),
                                               tablewords::word("Alfa", 160 * unit, 650 * unit, size, 3)};
            std::vector<platform::PdfRuling> rulings;
            for (const double y : {700.0, 670.0, 640.0})
                rulings.push_back({QRectF(QPointF(50 * unit, y * unit), QPointF(250 * unit, y * unit))});
            const double gap = shortBy * size;
            for (const double x : {50.0, 150.0, 250.0})
                rulings.push_back({QRectF(QPointF(x * unit, 640 * unit + gap), QPointF(x * unit, 700 * unit - gap))});
            // Read as a grid, the words of one line each stay apart; the cells are the grid's.
            const tables::Reading reading = *tables::read(words, rulings);
            ASSERT_EQ(reading.tables.size(), 1u);
            EXPECT_EQ(tables::texts(reading.tables.front()), (QList<QStringList>{{"Kod", "Namn"}, {"A1", "Alfa"}}));
        }
    }
}

// A page-column gutter: a white strip 0.8 em wide at least (kGutter) with running text on both
// sides in three rows (kGutterRows).
TEST(TableThresholds, Gutter)
{
    const char *prose = "Avtalet g\u00e4ller fr\u00e5n den dag b\u00e5da parter skrivit";
    for (const double size : {10.0, 20.0}) {
        for (const double gutter : {0.7, 0.79, 0.81, 1.2}) {
            for (const int rows : {2, 3}) {
                SCOPED_TRACE(testing::Message() << size << " pt, " << gutter << " em, " << rows << " rows");
                std::vector<tables::Word> words;
                int line = 0;
                for (int r = 0; r < rows; ++r) {
                    double x = 50 * size / 10;
                    const double y = (700 - 14 * r) * size / 10;
                    for (int column = 0; column < 2; ++column) {
                        for (const QString &w : QString::fromUtf8(prose).split(' ')) {
                            words.push_back(tablewords::word(w.toUtf8().constData(), x, y, size, line));
                            x = words.back().right + 0.3 * size;
                        }
                        x += gutter * size - 0.3 * size;
                        ++line;
                    }
                }
                const std::size_t regions =
                    tables::regionsOf(words, tablewords::all(words), {}, unitsOf(size)).size();
                EXPECT_EQ(regions, gutter >= 0.8 && rows >= 3 ? 2u : 1u);
            }
        }
    }
}

// Two words stand on one line when their bottoms, tops or middles lie within 0.05 em (kSameLine):
// running text beside a column of labels and numbers, row for row, its lines lowered by an offset.
// On their lines it is the table's last column (one region); lowered off them it is another page
// column at its own heights (two regions).
TEST(TableThresholds, SameLine)
{
    const char *prose = "Avtalet g\u00e4ller fr\u00e5n den dag b\u00e5da parter skrivit";
    const struct {
        double offset; // em
        std::size_t regions;
    } cases[] = {{0.0, 1}, {0.04, 1}, {0.06, 2}, {0.3, 2}};
    for (const double size : {10.0, 20.0}) {
        for (const auto &c : cases) {
            SCOPED_TRACE(testing::Message() << size << " pt, lowered by " << c.offset << " em");
            const double unit = size / 10;
            std::vector<tables::Word> words;
            int line = 0;
            for (int r = 0; r < 4; ++r) {
                const double y = (700 - 14 * r) * unit;
                words.push_back(tablewords::word("Post", 50 * unit, y, size, line));
                words.push_back(tablewords::word("1250", 100 * unit, y, size, line++));
                double x = 160 * unit;
                for (const QString &w : QString::fromUtf8(prose).split(' ')) {
                    words.push_back(
                        tablewords::word(w.toUtf8().constData(), x, y - c.offset * size, size, line));
                    x = words.back().right + 0.3 * size;
                }
                ++line;
            }
            EXPECT_EQ(tables::regionsOf(words, tablewords::all(words), {}, unitsOf(size)).size(), c.regions);
        }
    }
}
