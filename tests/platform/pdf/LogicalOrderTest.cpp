// A line's logical order from its visual one where the bidirectional algorithm leaves a choice:
// Latin words keep their number, a date after Arabic words reads as typed, brackets drawn as the
// mirrored shapes read as written, a line's own direction goes by its drawing or its words, and a
// producer's drawing order tells which of the readings the algorithm shows alike was typed.
#include "platform/pdf/text/LogicalOrder.h"

#include <QString>

#include <gtest/gtest.h>

#include <numeric>

using platform::LogicalOrder;

namespace {

// The logical text of visual, mirrored shapes read as what they stand for.
std::u32string logicalText(const std::u32string &visual, LogicalOrder::Base page = LogicalOrder::Base::Unknown)
{
    const LogicalOrder order = LogicalOrder::of(visual, {LogicalOrder::Base::Unknown, page, {}});
    std::u32string logical;
    for (const int i : order.order) {
        const char32_t c = visual[std::size_t(i)];
        logical += order.mirrored && order.rightToLeft[std::size_t(i)] ? LogicalOrder::mirrorOf(c) : c;
    }
    return logical;
}

QString shown(const std::u32string &text)
{
    return QString::fromStdU32String(text);
}

} // namespace

TEST(LogicalOrder, ChoosesTheReadingTheLineShows)
{
    struct Case {
        std::u32string visual; // as the algorithm shows the logical text, mirrored shapes included
        std::u32string logical;
    };
    const std::vector<Case> cases{
        // Latin words and their number read as they stand, whichever end of the line they are at.
        {U"(השדח) Mirvo Pro 500 תספדמה", U"המדפסת Mirvo Pro 500 (חדשה)"},
        {U"Mirvo Pro 500 השדחה תספדמה", U"המדפסת החדשה Mirvo Pro 500"},
        {U"שדח ןובשח Orbit Reader 2.1 םע", U"עם Orbit Reader 2.1 חשבון חדש"},
        // A date after Arabic letters shows backwards: only the typed order shows so.
        {U"01-06-2024 خيراتب", U"بتاريخ 2024-06-01"},
        // Numbers between Hebrew words stay as written.
        {U"₪ 1,250.00 ריחמ", U"מחיר 1,250.00 ₪"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(shown(logicalText(c.visual)), shown(c.logical)) << shown(c.visual).toStdString();
}

// Brackets drawn as the shapes a right-to-left run shows pair only once read as their mirror
// images; brackets given as written (an /ActualText's) pair as they are and stay.
TEST(LogicalOrder, ReadsMirroredBracketsAsWrittenAndWrittenOnesAsTheyAre)
{
    const LogicalOrder shapes = LogicalOrder::of(U"(7 דומע) ואר");
    EXPECT_TRUE(shapes.mirrored);
    EXPECT_EQ(shown(logicalText(U"(7 דומע) ואר")), QStringLiteral("ראו (עמוד 7)"));
    const LogicalOrder written = LogicalOrder::of(U")7 דומע( ואר");
    EXPECT_FALSE(written.mirrored);
    EXPECT_EQ(shown(logicalText(U")7 דומע( ואר")), QStringLiteral("ראו (עמוד 7)"));
    // A lone bracket gives no reason to mirror.
    EXPECT_FALSE(LogicalOrder::of(U"(1 הנושאר").mirrored);
}

// A line holding letters of both directions reads in the direction its drawing gives it (its
// paragraph's alignment, the lines around it), whatever most of its words are; without one, in
// that of most of its words, then the page's, then that of most of its letters.
TEST(LogicalOrder, ALineReadsInTheDirectionItsDrawingGivesIt)
{
    using Base = LogicalOrder::Base;
    struct Case {
        std::u32string text;
        Base drawn;
        Base page;
        Base expected;
    };
    const std::vector<Case> cases{
        // A Hebrew paragraph's line holding more Latin words than Hebrew ones.
        {U"Mirvo Office Suite שלום", Base::RightToLeft, Base::Unknown, Base::RightToLeft},
        {U"Mirvo Office Suite שלום", Base::Unknown, Base::RightToLeft, Base::LeftToRight},
        {U"Mirvo Office Suite שלום", Base::Unknown, Base::Unknown, Base::LeftToRight},
        {U"דוא״ל sales@mirvo.example לבירורים", Base::LeftToRight, Base::RightToLeft, Base::LeftToRight},
        // More Latin letters, more Hebrew words.
        {U"דוא״ל sales@mirvo.example לבירורים", Base::Unknown, Base::Unknown, Base::RightToLeft},
        // As many words of each: the page's direction, else the letters'.
        {U"כבל HDMI", Base::Unknown, Base::RightToLeft, Base::RightToLeft},
        {U"כבל HDMI", Base::Unknown, Base::LeftToRight, Base::LeftToRight},
        {U"כבל HDMI", Base::Unknown, Base::Unknown, Base::LeftToRight},
        {U"כבלים HDMI", Base::Unknown, Base::Unknown, Base::RightToLeft},
        // Letters of one direction only decide whatever the drawing and the page.
        {U"שלום 123", Base::LeftToRight, Base::LeftToRight, Base::RightToLeft},
        {U"Total 123", Base::RightToLeft, Base::RightToLeft, Base::LeftToRight},
        {U"123 456", Base::RightToLeft, Base::RightToLeft, Base::LeftToRight},
    };
    for (const Case &c : cases)
        EXPECT_EQ(LogicalOrder::baseOf(c.text, c.drawn, c.page), c.expected) << shown(c.text).toStdString();
}

// A producer that draws logical order (LuaLaTeX, Writer's runs) tells which of the readings the
// algorithm shows alike was typed: the left-to-right runs of a right-to-left line read in the
// order they were drawn. Drawn as they stand, they read as they stand.
TEST(LogicalOrder, LeftToRightRunsReadInTheOrderTheyWereDrawn)
{
    const std::u32string visual = U"for Model X-200 ₪ 1,250.00 :ריחמ";
    // Drawn: the Hebrew word and its colon, the number, the sign, then the Latin words.
    const std::u32string typed = U"מחיר: 1,250.00 ₪ for Model X-200";
    std::vector<int> drawn(visual.size(), -1);
    int next = 0;
    const auto draw = [&](std::size_t from, std::size_t to, bool backwards) {
        for (std::size_t k = 0; k < to - from; ++k)
            drawn[backwards ? to - 1 - k : from + k] = next++;
    };
    const std::size_t hebrew = visual.find(U':');
    draw(hebrew, visual.size(), true);
    draw(visual.find(U'1'), hebrew - 1, false);
    draw(visual.find(U'₪'), visual.find(U'₪') + 1, false);
    draw(0, visual.find(U'₪') - 1, false);
    for (std::size_t i = 0; i < visual.size(); ++i) {
        if (visual[i] == U' ')
            drawn[i] = -1;
    }
    const auto read = [&](const std::vector<int> &order) {
        const LogicalOrder logical =
            LogicalOrder::of(visual, {LogicalOrder::Base::RightToLeft, LogicalOrder::Base::Unknown, order});
        std::u32string text;
        for (const int i : logical.order)
            text += visual[std::size_t(i)];
        return shown(text);
    };
    EXPECT_EQ(read(drawn), shown(typed));
    std::vector<int> asTheyStand(visual.size());
    std::iota(asTheyStand.begin(), asTheyStand.end(), 0);
    EXPECT_EQ(read(asTheyStand), shown(U"מחיר: for Model X-200 ₪ 1,250.00"));
    EXPECT_EQ(read({}), shown(U"מחיר: for Model X-200 ₪ 1,250.00"));
}
