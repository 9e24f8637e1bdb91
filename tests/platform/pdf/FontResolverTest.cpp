/*
 * Covers the choice of a font for a name: an installed file where one fits, otherwise one of the
 * base-14 fonts, picked from the name or from a FontDescription. It also checks the metrics of
 * loaded fonts, the sharing of a built-in font between threads, and the reading of face, bold and
 * italic out of a name. Several cases expect particular fonts, such as DejaVu and Nimbus, to be
 * installed on the machine running the tests.
 */
#include "platform/pdf/drawing/Font.h"
#include "platform/pdf/drawing/FontResolver.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using platform::resolveFont;

TEST(FontResolver, FindsInstalledFontsByPostScriptOrFamilyNameElseTheNearestBase14)
{
    struct Case {
        QString name;
        // Only the end of the path is compared, because the font directory differs between
        // systems.
        QString fileEnding; // empty: a base-14 font
        QString base14;
    };
    // Width matters as well as family: "HelveticaNeue-CondensedBold" goes to a narrow font file,
    // while "HelveticaNeue-Bold" is served by base-14 Helvetica-Bold. An empty name falls back to
    // Helvetica.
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
        // TeX's fonts, by their names alone.
        {"CMR10", {}, "Times-Roman"},
        {"ABCDEF+CMBX12", {}, "Times-Bold"},
        {"CMTI10", {}, "Times-Italic"},
        {"CMSS10", {}, "Helvetica"},
        {"CMTT10", {}, "Courier"},
        {"SFRM1000", {}, "Times-Roman"},
        {"SFTT1000", {}, "Courier"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const platform::FontSource source = resolveFont(c.name);
        // An empty file is how a FontSource says that a base-14 font was chosen; base14 is checked
        // just in that case.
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
    // Metrics are fractions of the font size, measured from the baseline, so the descender is
    // negative.
    EXPECT_GT(dejavu.ascender(), 0.7);
    EXPECT_LT(dejavu.descender(), -0.1);
    EXPECT_GT(dejavu.advance("WW"), dejavu.advance("ii"));
    // Advances simply add up, with no kerning between the two letters.
    EXPECT_NEAR(dejavu.advance("ab"), dejavu.advance("a") + dejavu.advance("b"), 1e-6);

    const platform::Font courier = platform::Font::resolve("CourierNewPSMT");
    // Each Courier glyph is 0.6 of the font size wide, so four of them give 2.4.
    EXPECT_NEAR(courier.advance("iiii"), 4 * 0.6, 0.01); // monospaced base-14 stand-in
}

// A description read from the file decides the stand-in of a font that is not installed; an
// installed font stays itself whatever the description says.
TEST(FontResolver, TheDescriptionPicksTheStandIn)
{
    using Face = platform::FontDescription::Face;
    struct Case {
        QString name;
        platform::FontDescription description;
        QString base14;
    };
    // The flags after the face are bold, then italic. "Qwerty" says nothing about its own face, so
    // the description alone decides; an unknown face is treated as sans, hence
    // "Helvetica-BoldOblique".
    const std::vector<Case> cases = {
        {"Qwerty", {Face::serif, false, false}, "Times-Roman"},
        {"Qwerty", {Face::monospace, true, false}, "Courier-Bold"},
        {"Qwerty", {Face::sans, false, true}, "Helvetica-Oblique"},
        {"Qwerty", {Face::unknown, true, true}, "Helvetica-BoldOblique"},
        {"Qwerty", {Face::serif, true, true}, "Times-BoldItalic"},
    };
    for (const Case &c : cases) {
        const platform::FontSource source = resolveFont(c.name, c.description);
        EXPECT_TRUE(source.file.isEmpty());
        EXPECT_EQ(source.base14, c.base14);
    }
    // The serif, non-bold description contradicts the installed font on purpose, and must lose to
    // it.
    EXPECT_TRUE(
        resolveFont("DejaVuSans-Bold", {Face::serif, false, false}).file.endsWith("/DejaVuSans-Bold.ttf"));
}

// Threads that stand in for a missing font at once share the one built-in font MuPDF keeps.
TEST(FontResolver, ThreadsStandingInAtOnceShareOneBuiltInFont)
{
    using Face = platform::FontDescription::Face;
    constexpr int kThreads = 8;
    // Sized before the threads start: each one writes its own slot, so the vector never
    // reallocates under them and needs no lock.
    std::vector<platform::Font> fonts(kThreads);
    std::atomic<bool> go = false;
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back([&, i] {
            // Holds the threads back until all have been created, so that their first requests for
            // the font overlap as far as possible.
            while (!go.load())
                std::this_thread::yield();
            fonts[size_t(i)] = platform::Font::resolve("Qwerty", {Face::monospace, true, true});
        });
    go = true;
    // Joining comes before the fonts are read, which makes the threads' writes visible here.
    for (std::thread &thread : threads)
        thread.join();
    for (const platform::Font &font : fonts) {
        EXPECT_EQ(font.postScriptName(), fonts.front().postScriptName());
        // Equal names could still come from separate copies; equal handles show that it is one
        // font.
        EXPECT_EQ(font.handle(), fonts.front().handle());
    }
}

TEST(FontDescription, TheNameTellsTeXsFacesAndTheCommonWords)
{
    using platform::FontDescription;
    using Face = FontDescription::Face;
    // The flags are bold, then italic. "CMBXTI10" carries both, BX for bold and TI for italic, and
    // slanted "CMSL10" counts as italic too. Starting with CM or SF is not enough to be taken for
    // a TeX font, as "CMYK" and "SFProText-Regular" show; those stay unknown with both flags off.
    const std::pair<QString, FontDescription> cases[] = {
        {"CMR10", {Face::serif, false, false}},
        {"XYZABC+CMR10", {Face::serif, false, false}},
        {"CMBX10", {Face::serif, true, false}},
        {"CMB10", {Face::serif, true, false}},
        {"CMTI12", {Face::serif, false, true}},
        {"CMSL10", {Face::serif, false, true}},
        {"CMBXTI10", {Face::serif, true, true}},
        {"CMMI10", {Face::serif, false, true}},
        {"CMSS10", {Face::sans, false, false}},
        {"CMSSBX10", {Face::sans, true, false}},
        {"CMSSI10", {Face::sans, false, true}},
        {"CMTT10", {Face::monospace, false, false}},
        {"CMITT10", {Face::monospace, false, true}},
        {"SFRM1095", {Face::serif, false, false}},
        {"SFBX1200", {Face::serif, true, false}},
        {"SFSS1000", {Face::sans, false, false}},
        {"SFTT0900", {Face::monospace, false, false}},
        {"LMRoman10-Bold", {Face::serif, true, false}},
        {"DejaVuSansMono-Oblique", {Face::monospace, false, true}},
        {"Arial-BoldMT", {Face::sans, true, false}},
        {"TimesNewRomanPSMT", {Face::serif, false, false}},
        // Names that only look alike stay unknown.
        {"SFProText-Regular", {Face::unknown, false, false}},
        {"CMYK", {Face::unknown, false, false}},
        {"Qwerty", {Face::unknown, false, false}},
    };
    for (const auto &[name, expected] : cases)
        EXPECT_EQ(FontDescription::fromName(name), expected) << name.toStdString();
}
