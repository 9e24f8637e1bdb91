/*
 * Checks how a font's family and style are worked out, first from PostScript names alone and then
 * as carried by the characters of a page, with fonts that are not embedded and with embedded ones.
 * The page tests collect one Style per font name and look up the expected fonts in that map.
 */
#include "platform/pdf/PdfDocument.h"
#include "platform/pdf/PdfPage.h"
#include "platform/pdf/glyphs/FontFamily.h"
#include "support/PdfFixture.h"

#include <QFile>

#include <gtest/gtest.h>

#include <map>

using namespace platform;

namespace {

// Family, bold and italic of each font the page uses, by its PostScript name.
struct Style {
    QString family;
    bool bold = false;
    bool italic = false;
    // Needed by EXPECT_EQ, which compares whole styles at once.
    bool operator==(const Style &) const = default;
};

std::map<QString, Style> stylesOf(const PdfPage &page)
{
    std::map<QString, Style> styles;
    page.forEachCharacter([&](const PdfTextChar &c) {
        // A font's later characters overwrite its entry, so the last one seen decides.
        styles[c.fontName] = {c.fontFamily, c.bold, c.italic};
    });
    return styles;
}

void PrintTo(const Style &style, std::ostream *out)
{
    *out << style.family.toStdString() << (style.bold ? " bold" : "") << (style.italic ? " italic" : "");
}

} // namespace

TEST(FontFamily, FromPostScriptNames)
{
    // Style words and foundry suffixes go and joined words are split, but runs of capitals stay
    // whole, as in "CMBX12". A subset prefix is six capitals and a plus sign. Where stripping
    // would leave nothing, as with "-Bold" or "MT", the name is kept as it is.
    const std::pair<const char *, const char *> cases[] = {
        {"Helvetica", "Helvetica"},
        {"Helvetica-Bold", "Helvetica"},
        {"Times-Roman", "Times"},
        {"ArialMT", "Arial"},
        {"Arial-BoldItalicMT", "Arial"},
        {"AAAAAA+ArialMT", "Arial"},
        {"TimesNewRomanPS-BoldMT", "Times New Roman"},
        {"TimesNewRomanPSMT", "Times New Roman"},
        {"CourierNewPSMT", "Courier New"},
        {"ABCDEF+Calibri,Bold", "Calibri"},
        {"SegoeUI", "Segoe UI"},
        {"RPFQDN+CMBX12", "CMBX12"},
        {"abcdef+Roboto", "abcdef+Roboto"}, // not a subset prefix
        {"-Bold", "-Bold"},
        {"MT", "MT"},
        {"", ""},
    };
    for (const auto &[name, family] : cases)
        EXPECT_EQ(FontFamily::fromPostScriptName(QString::fromLatin1(name)), QLatin1String(family)) << name;
}

// Fonts the page names but does not embed take their family from the name, their style from the
// stand-in MuPDF picks for them.
TEST(FontFamily, CharactersCarryFamilyAndStyleOfFontsNotEmbedded)
{
    testsupport::PdfFixture pdf;
    pdf.addPage(
        "BT /F1 12 Tf 72 700 Td (Vanlig) Tj /F4 12 Tf 0 -20 Td (Fet) Tj /F2 12 Tf 0 -20 Td (Times) Tj ET");
    const PdfDocument doc = PdfDocument::fromData(pdf.build());
    const std::map<QString, Style> styles = stylesOf(doc.page(0));
    // at() throws for a font the page did not report, failing the test, where operator[] would
    // quietly insert an empty style. Regular and bold share a family but keep separate entries, as
    // the key is the PostScript name.
    EXPECT_EQ(styles.at("Helvetica"), (Style{"Helvetica", false, false}));
    EXPECT_EQ(styles.at("Helvetica-Bold"), (Style{"Helvetica", true, false}));
    EXPECT_EQ(styles.at("Times-Roman"), (Style{"Times", false, false}));
}

// Embedded fonts name their own family.
TEST(FontFamily, EmbeddedFontsOfRealDocuments)
{
    QFile file(QStringLiteral(MIRVO_TEST_SUPPORT_DIR "/../data/corpus/google-doc-document.pdf"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const PdfDocument doc = PdfDocument::fromData(file.readAll());
    // merge() keeps the entry already present, so for a font used on several pages the first
    // page's style counts.
    std::map<QString, Style> styles;
    for (int i = 0; i < doc.pageCount(); ++i)
        styles.merge(stylesOf(doc.page(i)));
    EXPECT_EQ(styles.at("AAAAAA+ArialMT"), (Style{"Arial", false, false}));
    EXPECT_EQ(styles.at("BAAAAA+Arial-ItalicMT"), (Style{"Arial", false, true}));
    EXPECT_EQ(styles.at("CAAAAA+Arial-BoldMT"), (Style{"Arial", true, false}));
}
