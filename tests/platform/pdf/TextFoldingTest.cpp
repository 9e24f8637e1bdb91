// Search folds away what nobody types or sees: a Persian word found with its zero-width
// non-joiner or without, a word with direction marks around it; and the marks of scripts that
// write them as optional, never those that are letters of their words.
#include "platform/pdf/text/FoldTable.h"
#include "platform/pdf/text/TextFolding.h"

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
    // An accent folds away; a Thai tone mark and a Bengali virama stay.
    EXPECT_EQ(platform::detail::foldedUnits(0x0301).size, 0);
    EXPECT_EQ(platform::detail::foldedUnits(0x0e49).size, 1);
    EXPECT_EQ(platform::detail::foldedUnits(0x09cd).size, 1);
}

TEST(TextFolding, DropsOptionalMarksAndKeepsThoseThatAreLetters)
{
    const struct {
        const char *name;
        QString text;
        QString asTyped; // the same text as folded when its marks are optional; else empty
    } cases[] = {
        {"Latin", QStringLiteral("Östergötland"), QStringLiteral("ostergotland")},
        {"Greek", QStringLiteral("Αθήνα"), QStringLiteral("αθηνα")},
        {"Cyrillic", QStringLiteral("йо́г"), QStringLiteral("иог")},
        {"Hebrew points", QStringLiteral("שָׁלוֹם"), QStringLiteral("שלום")},
        {"Arabic harakat", QStringLiteral("بَيْتٌ"), QStringLiteral("بيت")},
        {"Thai tone mark and vowels", QStringLiteral("น้ำ"), QString()},
        {"Thai vowel above", QStringLiteral("มี"), QString()},
        {"Bengali vowel sign", QStringLiteral("কুমার"), QString()},
        {"Bengali virama", QStringLiteral("সত্য"), QString()},
        {"Devanagari vowel sign and virama", QStringLiteral("हिन्दी"), QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.asTyped.isEmpty()) {
            EXPECT_EQ(foldForSearch(c.text), c.asTyped);
            continue;
        }
        // Every mark stays: the text folds to itself, and without a mark it is another word.
        EXPECT_EQ(foldForSearch(c.text), c.text.normalized(QString::NormalizationForm_KD));
        for (qsizetype i = 0; i < c.text.size(); ++i) {
            if (c.text.at(i).isMark()) {
                EXPECT_NE(foldForSearch(QString(c.text).remove(i, 1)), foldForSearch(c.text)) << i;
            }
        }
    }
    // "น้า" (an aunt) and "น้ำ" (water) differ by a mark only.
    EXPECT_NE(foldForSearch(QStringLiteral("น้า")), foldForSearch(QStringLiteral("น้ำ")));
}
