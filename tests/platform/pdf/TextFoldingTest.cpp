// Search folds away what nobody types or sees: a Persian word found with its zero-width
// non-joiner or without, a word with direction marks around it.
#include "platform/pdf/TextFolding.h"
#include "platform/pdf/FoldTable.h"

#include <atomic>
#include <thread>
#include <vector>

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

// Search folds a page's characters by table: every character as the definition folds it, whichever
// threads fill the table first.
TEST(TextFolding, TheTableFoldsEveryCharacterAsTheDefinitionDoes)
{
    constexpr char32_t kEnd = 0x30000; // the basic, supplementary and ideographic planes
    std::vector<std::thread> threads;
    std::atomic<int> wrong{0};
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&wrong, t] {
            for (char32_t code = char32_t(t) * 0x100; code < kEnd; code += 0x400) {
                for (char32_t k = code; k < code + 0x100; ++k) {
                    const platform::detail::FoldedUnits table = platform::detail::foldedUnits(k);
                    if (QStringView(table.units, table.size) != foldForSearch(k))
                        ++wrong;
                }
            }
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(QStringView(platform::detail::foldedUnits(U'Ö').units, 1), u"o");
    EXPECT_EQ(platform::detail::foldedUnits(0x200d).size, 0);
}
