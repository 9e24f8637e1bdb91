// The reader's entry point: a reading can be cancelled between its stages.
#include "TableWords.h"

#include "tables/TableReader.h"

#include <gtest/gtest.h>

// Asked between its stages, a reading stops at the first answer of true and gives nothing; asked
// seldom enough, it reads the page.
TEST(TableReader, ACancelledReadingStopsBetweenStages)
{
    tablewords::Page page;
    page.row(700, {{"Kod", 50}, {"Namn", 150}}).row(680, {{"A1", 50}, {"Alfa", 150}}).row(660, {{"B2", 50}, {"Beta", 150}});
    int stages = 0;
    ASSERT_TRUE(tables::read(page.words(), {}, [&] { return ++stages < 0; }));
    ASSERT_GE(stages, 2);
    for (int after = 0; after < stages; ++after) {
        int asked = 0;
        EXPECT_FALSE(tables::read(page.words(), {}, [&] { return asked++ >= after; })) << after;
        EXPECT_EQ(asked, after + 1) << "asked again after cancelling";
    }
}
