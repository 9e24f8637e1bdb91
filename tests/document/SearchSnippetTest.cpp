/*
 * Checks the text shown around a search hit: buildSearchSnippet takes the page, a range in UTF-16
 * units and a fallback text, and returns the text before the hit, the hit and the text after it.
 * One test walks a table of cuts and whitespace, one sends ranges that miss the page, and one pins
 * the unit in which offsets count.
 */
#include "document/SearchSnippet.h"

#include <gtest/gtest.h>

// Found by the test framework through the snippet's namespace.
static void PrintTo(const SearchSnippet &s, std::ostream *os)
{
    *os << "[" << s.before.toStdString() << "|" << s.hit.toStdString() << "|" << s.after.toStdString() << "]";
}

TEST(SearchSnippetTest, ContextAroundTheHit)
{
    // A side is first clipped to its window, 24 units before the hit and a longer one after it. A
    // clipped side then loses its broken word up to the nearest space and gains an ellipsis. With
    // 25 units before, clipping leaves "123 5678 0123 5678 01234", and dropping through the first
    // space gives "…5678 0123 5678 01234". A clipped side with no space stays whole and gets no
    // ellipsis.
    const struct {
        const char *name;
        const char *page;
        const char *hit;
        SearchSnippet expected;
    } rows[] = {
        {"hit near the start keeps all before it",
         "Avtal om köp av fastighet mellan parterna.",
         "köp",
         {"Avtal om ", "köp", " av fastighet mellan parterna."}},
        {"both sides cut at a word",
         "aaaa bbbb cccc dddd eeee ffff HIT gggg hhhh iiii jjjj kkkk llll mmmm nnnn oooo pppp",
         "HIT",
         {"…cccc dddd eeee ffff ", "HIT", " gggg hhhh iiii jjjj kkkk llll mmmm nnnn oooo…"}},
        {"24 units before is not cut",
         "123 5678 0123 5678 01234HIT",
         "HIT",
         {"123 5678 0123 5678 01234", "HIT", ""}},
        {"25 units before is cut",
         "0123 5678 0123 5678 01234HIT",
         "HIT",
         {"…5678 0123 5678 01234", "HIT", ""}},
        {"cut side without a space stays whole",
         "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaHIT tail",
         "HIT",
         {"aaaaaaaaaaaaaaaaaaaaaaaa", "HIT", " tail"}},
        {"cut end without a space stays whole",
         "HITbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb",
         "HIT",
         {"", "HIT", "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb"}},
        {"context reaching the end is not cut",
         "x HIT ccccccccccccccccccccccccccccccccccccccccccccccc",
         "HIT",
         {"x ", "HIT", " ccccccccccccccccccccccccccccccccccccccccccccccc"}},
        {"whitespace runs become one space",
         "rad ett\n\nrad  två\tHIT\r\nslut",
         "HIT",
         {"rad ett rad två ", "HIT", " slut"}},
        {"hit across a line break",
         "Övrig\ninformation",
         "Övrig\ninformation",
         {"", "Övrig information", ""}},
        {"first space ends the cut side", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa HIT", "HIT", {"…", "HIT", ""}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const QString page = QString::fromUtf8(row.page);
        const QString hit = QString::fromUtf8(row.hit);
        const qsizetype location = page.indexOf(hit);
        // A miss would give -1 and quietly test the fallback path instead of the row.
        ASSERT_GE(location, 0);
        EXPECT_EQ(buildSearchSnippet(page, TextRange{location, hit.size()}, QStringLiteral("unused")),
                  row.expected);
    }
}

TEST(SearchSnippetTest, RangesThatDoNotFitThePageGiveTheSelectionsText)
{
    const QString page = QStringLiteral("Kort sida");
    // The page has 9 units: 5 + 5 ends at 10, the empty range at 10 starts past the end, and -1
    // lies before the start.
    const struct {
        std::optional<TextRange> range;
    } rows[] = {{std::nullopt}, {TextRange{5, 5}}, {TextRange{10, 0}}, {TextRange{-1, 2}}};
    for (const auto &row : rows) {
        // The fallback lands in the first field with its line break kept, unlike page text, whose
        // whitespace is collapsed.
        EXPECT_EQ(buildSearchSnippet(page, row.range, QStringLiteral("Ö\nvrig")),
                  (SearchSnippet{QStringLiteral("Ö\nvrig"), {}, {}}));
        EXPECT_EQ(buildSearchSnippet(page, row.range, QString()), SearchSnippet());
    }
    // A range ending exactly at the end still fits.
    EXPECT_EQ(buildSearchSnippet(page, TextRange{5, 4}, QString()),
              (SearchSnippet{QStringLiteral("Kort "), QStringLiteral("sida"), {}}));
}

TEST(SearchSnippetTest, OffsetsAreUtf16Units)
{
    // Each emoji is two units: 24 units before the hit are twelve emoji.
    const QString emoji = QString::fromUtf8("😀");
    const QString page = emoji.repeated(12) + QStringLiteral("HIT");
    EXPECT_EQ(buildSearchSnippet(page, TextRange{24, 3}, {}).before, emoji.repeated(12));
    // The window now starts at unit 2, just past the only space, so it stays whole with no
    // ellipsis.
    const QString longer = QStringLiteral("a ") + page;
    EXPECT_EQ(buildSearchSnippet(longer, TextRange{26, 3}, {}).before, emoji.repeated(12));
}
