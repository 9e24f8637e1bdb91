// Search folds away what nobody types or sees: a Persian word found with its zero-width
// non-joiner or without, a word with direction marks around it.
#include "platform/pdf/TextFolding.h"

#include <gtest/gtest.h>

using platform::detail::foldForSearch;

TEST(TextFolding, IgnoresJoinersAndDirectionMarks)
{
    EXPECT_EQ(foldForSearch(QStringLiteral("می\u200cخواهم")), foldForSearch(QStringLiteral("میخواهم")));
    EXPECT_EQ(foldForSearch(QStringLiteral("\u200fמחיר\u200e")), foldForSearch(QStringLiteral("מחיר")));
    EXPECT_EQ(foldForSearch(QStringLiteral("co\u00adoperate")), QStringLiteral("cooperate"));
    // Letters, digits and the minus sign stay.
    EXPECT_EQ(foldForSearch(QStringLiteral("\u221212 Abc")), QStringLiteral("-12 abc"));
}
