// The slant a page's upright pieces step along: found over the range a crooked sheet is turned by,
// none past it (a superscript's rise), none on a straight page, and none from too few joins.
#include "platform/pdf/text/PageTextTuning.h"
#include "platform/pdf/text/TextSlant.h"

#include <gtest/gtest.h>

#include <cmath>

using platform::TextSlant;

namespace {

// Lines of words set upright, each word's start on a line turned by degrees; wordsPerLine words of
// 5 glyphs 6 wide at size 10, a space of 3 between them, lines 14 apart.
std::vector<TextSlant::Upright> wordsAlong(double degrees, int lines, int wordsPerLine)
{
    const double t = std::tan(degrees * M_PI / 180);
    std::vector<TextSlant::Upright> glyphs;
    for (int l = 0; l < lines; ++l) {
        double x = 50;
        for (int w = 0; w < wordsPerLine; ++w) {
            const double baseline = 700 - 14 * l + t * x;
            for (int g = 0; g < 5; ++g, x += 6)
                glyphs.push_back({x, x + 6, baseline, 10});
            x += 3;
        }
    }
    return glyphs;
}

} // namespace

TEST(TextSlant, TheSlantUprightWordsStepAlongIsFoundUpToItsLimit)
{
    for (double degrees = -7; degrees <= 7.001; degrees += 0.25) {
        SCOPED_TRACE(degrees);
        const double found = TextSlant::ofBaselines(wordsAlong(degrees, 20, 8)) * 180 / M_PI;
        if (std::abs(degrees) < platform::textTuning::kLeastSlantDegrees ||
            std::abs(degrees) > platform::textTuning::kMostBaselineDegrees)
            EXPECT_EQ(found, 0);
        else
            EXPECT_NEAR(found, degrees, 1e-6);
    }
}

TEST(TextSlant, AStraightPageOrTooFewJoinsHaveNone)
{
    // Straight lines with a superscript (a rise of a third of the size) after every second word.
    std::vector<TextSlant::Upright> straight = wordsAlong(0, 20, 8);
    std::vector<TextSlant::Upright> raised;
    for (std::size_t i = 0; i < straight.size(); ++i) {
        raised.push_back(straight[i]);
        if (i % 10 == 4)
            raised.push_back({straight[i].right, straight[i].right + 4, straight[i].baseline + 3.3, 10});
    }
    EXPECT_EQ(TextSlant::ofBaselines(raised), 0);
    // Two words turned by 2°: two joins; three words: the fewest that tell a slant.
    EXPECT_EQ(TextSlant::ofBaselines(wordsAlong(2, 1, 3)), 0);
    EXPECT_NEAR(TextSlant::ofBaselines(wordsAlong(2, 1, 4)) * 180 / M_PI, 2, 1e-6);
    // A turned block beside straight text that outnumbers it is read as set.
    std::vector<TextSlant::Upright> mixed = wordsAlong(0, 20, 8);
    for (const TextSlant::Upright &g : wordsAlong(2, 3, 8))
        mixed.push_back(g);
    EXPECT_EQ(TextSlant::ofBaselines(mixed), 0);
}
