/*
 * Parses appearance strings from a table of cases and compares font name, size and colour, then
 * writes a style out and parses it again to get the same style.
 */
#include "platform/pdf/drawing/TextAppearanceString.h"

#include <gtest/gtest.h>

using platform::detail::TextAppearanceString;

TEST(TextAppearanceString, ReadsFontSizeAndColourAsOtherProgramsWriteThem)
{
    struct Case {
        QString text;
        QString font;
        double size;
        QColor color;
    };
    // The colour may come before or after the font, as grey (g), RGB (rg) or CMYK (k). A size of 0
    // is kept as read, while an empty string gives size 12 and black.
    const std::vector<Case> cases = {
        {"/Helv 12 Tf 0 g", "Helv", 12, QColor::fromRgbF(0, 0, 0)},
        {"0 0 1 rg /TiRo 9.5 Tf", "TiRo", 9.5, QColor::fromRgbF(0, 0, 1)},
        {"/Cour 0 Tf 1 g", "Cour", 0, QColor::fromRgbF(1, 1, 1)},
        {"/F1 10 Tf 0 0 0 1 k", "F1", 10, QColor::fromCmykF(0, 0, 0, 1).toRgb()},
        {"/DejaVu#20Sans 14 Tf", "DejaVu Sans", 14, Qt::black},
        {"", "", 12, Qt::black},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const TextAppearanceString parsed = TextAppearanceString::parse(c.text);
        EXPECT_EQ(parsed.fontName, c.font);
        EXPECT_DOUBLE_EQ(parsed.size, c.size);
        EXPECT_EQ(parsed.color.rgb(), c.color.rgb());
    }
}

TEST(TextAppearanceString, WritesWhatItReadsBack)
{
    // A PDF name escapes a space as #20 and # as #23, so the final "#2" is written "#232" and
    // reads back as # and then 2.
    const TextAppearanceString style{"Snell Roundhand#2", 28, QColor::fromRgbF(0.16, 0.2, 0.55)};
    EXPECT_EQ(style.toString(), "/Snell#20Roundhand#232 28 Tf 0.16 0.2 0.55 rg");
    const TextAppearanceString back = TextAppearanceString::parse(style.toString());
    EXPECT_EQ(back.fontName, style.fontName);
    EXPECT_EQ(back.size, 28);
    EXPECT_EQ(back.color.rgb(), style.color.rgb());
    EXPECT_EQ(TextAppearanceString{}.toString(), "/Helv 12 Tf 0 0 0 rg");
}
