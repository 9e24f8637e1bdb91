#include "platform/pdf/FontResolver.h"
#include "platform/pdf/Font.h"

#include <gtest/gtest.h>

using platform::resolveFont;

TEST(FontResolver, FindsInstalledFontsByPostScriptOrFamilyNameElseTheNearestBase14)
{
    struct Case {
        QString name;
        QString fileEnding; // empty: a base-14 font
        QString base14;
    };
    const std::vector<Case> cases = {
        {"DejaVuSans-Bold", "/DejaVuSans-Bold.ttf", {}},
        {"NimbusSans-Regular", "/NimbusSans-Regular.otf", {}}, // OpenType before Type 1
        {"DejaVu Serif", "/DejaVuSerif.ttf", {}},              // the family's regular face
        {"Helvetica", {}, "Helvetica"},
        {"Times-BoldItalic", {}, "Times-BoldItalic"},
        {"Arial-BoldMT", {}, "Helvetica-Bold"},
        {"TimesNewRomanPS-ItalicMT", {}, "Times-Italic"},
        {"CourierNewPSMT", {}, "Courier"},
        {"Georgia", {}, "Times-Roman"},
        {"HelveticaNeue-CondensedBold", "/NimbusSansNarrow-Bold.otf", {}}, // stand-in
        {"SnellRoundhand", "/DancingScript-Regular.otf", {}},
        {"Apple-Chancery", "/Z003-MediumItalic.otf", {}},
        {"BrushScriptMT", "/KaushanScript-Regular.otf", {}},
        {"Zapfino", "/Kristi.ttf", {}},
        {"HelveticaNeue-Bold", {}, "Helvetica-Bold"},
        {"", {}, "Helvetica"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const platform::FontSource source = resolveFont(c.name);
        if (c.fileEnding.isEmpty()) {
            EXPECT_TRUE(source.file.isEmpty()) << source.file.toStdString();
            EXPECT_EQ(source.base14, c.base14);
        } else {
            EXPECT_TRUE(source.file.endsWith(c.fileEnding)) << source.file.toStdString();
        }
    }
}

TEST(FontResolver, LoadedFontsReportTheirNameAndMetrics)
{
    const platform::Font dejavu = platform::Font::resolve("DejaVuSans-Bold");
    EXPECT_EQ(dejavu.postScriptName(), "DejaVuSans-Bold");
    EXPECT_GT(dejavu.ascender(), 0.7);
    EXPECT_LT(dejavu.descender(), -0.1);
    EXPECT_GT(dejavu.advance("WW"), dejavu.advance("ii"));
    EXPECT_NEAR(dejavu.advance("ab"), dejavu.advance("a") + dejavu.advance("b"), 1e-6);

    const platform::Font courier = platform::Font::resolve("CourierNewPSMT");
    EXPECT_NEAR(courier.advance("iiii"), 4 * 0.6, 0.01); // monospaced base-14 stand-in
}
