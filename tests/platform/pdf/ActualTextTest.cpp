// Marked-content spans with /ActualText: their glyphs give the span's text in the page's
// characters and in search, whatever the font maps them to.
#include "platform/pdf/PdfDocument.h"
#include "platform/pdf/PdfPage.h"
#include "platform/pdf/text/PdfPageSearch.h"
#include "support/PdfFixture.h"

#include <gtest/gtest.h>

using platform::PdfDocument;
using platform::PdfTextChar;
using testsupport::PdfFixture;

namespace {

const QString kSwedishFlag = QString::fromUtf8("\xF0\x9F\x87\xB8\xF0\x9F\x87\xAA"); // the Swedish flag

// A page whose content is drawn by a form with /H Helvetica and /U a Type 3 font of two square
// glyphs for the codes \300 and \301, which its ToUnicode maps to private-use points (as a word
// processor's emoji font does). propertiesExtra goes into the form's /Properties.
QByteArray pageWithSpans(const QByteArray &content, const QByteArray &properties = {})
{
    PdfFixture pdf;
    const int square = pdf.addStream({}, "600 0 0 0 500 700 d1 0 0 500 700 re f");
    const int toUnicode = pdf.addStream({}, "/CIDInit /ProcSet findresource begin 12 dict begin begincmap\n"
                                            "1 begincodespacerange <00> <FF> endcodespacerange\n"
                                            "2 beginbfchar <C0> <DB80DC01> <C1> <E001> endbfchar\n"
                                            "endcmap CMapName currentdict /CMap defineresource pop end end");
    const QByteArray squareRef = QByteArray::number(square) + " 0 R";
    const int type3 = pdf.addObject(
        "<< /Type /Font /Subtype /Type3 /FontBBox [0 0 1000 1000] /FontMatrix [0.001 0 0 0.001 0 0] "
        "/CharProcs << /g1 " +
        squareRef + " /g2 " + squareRef +
        " >> /Encoding << /Type /Encoding /Differences [192 /g1 /g2] >> /FirstChar 192 /LastChar 193 "
        "/Widths [600 600] /Resources << >> /ToUnicode " +
        QByteArray::number(toUnicode) + " 0 R >>");
    const int helvetica = pdf.addObject("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    const int form =
        pdf.addStream("/Type /XObject /Subtype /Form /BBox [0 0 612 792] /Resources << /Font << /H " +
                          QByteArray::number(helvetica) + " 0 R /U " + QByteArray::number(type3) +
                          " 0 R >> /Properties << " + properties + " >> >>",
                      content);
    pdf.addPage("/X1 Do", {}, "[0 0 612 792]", "/XObject << /X1 " + QByteArray::number(form) + " 0 R >>");
    return pdf.build();
}

QString charactersText(const std::vector<PdfTextChar> &chars)
{
    QString text;
    for (const PdfTextChar &c : chars)
        text += c.text();
    return text;
}

struct SpanCase {
    const char *name;
    QByteArray content;
    QByteArray properties;
    QString text;
};

void PrintTo(const SpanCase &c, std::ostream *out)
{
    *out << c.name;
}

class ActualTextSpans : public ::testing::TestWithParam<SpanCase> {};

} // namespace

TEST_P(ActualTextSpans, GiveTheSpansText)
{
    const SpanCase &c = GetParam();
    const PdfDocument doc = PdfDocument::fromData(pageWithSpans(c.content, c.properties));
    EXPECT_EQ(charactersText(doc.page(0).characters()), c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ActualTextSpans,
    ::testing::Values(
        // The span's text (UTF-16 with its mark) in the middle of a text object.
        SpanCase{
            "flagInsideATextObject",
            "BT /H 20 Tf 72 700 Td (Flag ) Tj /U 20 Tf /Span << /ActualText <FEFFD83CDDF8D83CDDEA> >> BDC "
            "(\\300) Tj EMC /H 20 Tf ( here) Tj ET",
            {},
            "Flag " + kSwedishFlag + " here"},
        SpanCase{"propertiesNamedInTheResources", "BT /U 20 Tf 72 700 Td /Span /P1 BDC (\\300) Tj EMC ET",
                 "/P1 << /ActualText <FEFFD83CDDF8D83CDDEA> >>", kSwedishFlag},
        // More glyphs than characters: those left over stand for none.
        SpanCase{"glyphsBeyondTheText",
                 "BT /U 20 Tf 72 700 Td /Span << /ActualText (x) >> BDC (\\300\\301\\300) Tj EMC ET",
                 {},
                 "x"},
        SpanCase{
            "glyphsOverSeveralTextObjects",
            "/Span << /ActualText (abc) >> BDC BT /U 20 Tf 72 700 Td (\\300) Tj ET BT /U 20 Tf 84 700 Td "
            "(\\301) Tj ET EMC",
            {},
            "abc"},
        // A hyphen that is no text.
        SpanCase{"emptyTextDropsTheGlyphs",
                 "BT /H 20 Tf 72 700 Td (Hyphen) Tj /Span << /ActualText () >> BDC (-) Tj EMC (ated) Tj ET",
                 {},
                 "Hyphenated"},
        // Only the outermost span counts; other marked content changes nothing.
        SpanCase{
            "nestedSpansTakeTheOuterText",
            "BT /U 20 Tf 72 700 Td /Span << /ActualText (outer) >> BDC /P BMC /Span << /ActualText (inner) "
            ">> BDC (\\300\\301) Tj EMC EMC EMC /H 20 Tf /P << /MCID 0 >> BDC ( after) Tj EMC ET",
            {},
            "outer after"},
        SpanCase{"spanLeftOpenEndsWithTheContent",
                 "BT /U 20 Tf 72 700 Td /Span << /ActualText (open) >> BDC (\\300) Tj ET",
                 {},
                 "open"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ActualText, CharactersShareTheGlyphsBox)
{
    const PdfDocument doc = PdfDocument::fromData(pageWithSpans(
        "BT /U 20 Tf 72 700 Td /Span << /ActualText <FEFFD83CDDF8D83CDDEA> >> BDC (\\300) Tj EMC ET"));
    const std::vector<PdfTextChar> chars = doc.page(0).characters();
    ASSERT_EQ(chars.size(), 2u);
    EXPECT_NEAR(chars[0].box.left(), 72, 0.01);
    EXPECT_NEAR(chars[0].box.right(), chars[1].box.left(), 0.01);
    EXPECT_NEAR(chars[1].box.right(), 72 + 12, 0.01);
}

TEST(ActualText, SearchFindsTheSpansText)
{
    const PdfDocument doc = PdfDocument::fromData(pageWithSpans(
        "BT /H 20 Tf 72 700 Td (Flag ) Tj /U 20 Tf /Span << /ActualText <FEFFD83CDDF8D83CDDEA> >> BDC "
        "(\\300) Tj EMC /H 20 Tf ( here) Tj ET"));
    EXPECT_EQ(platform::find(doc.page(0), kSwedishFlag).size(), 1u);
    EXPECT_EQ(
        platform::find(doc.page(0), QStringLiteral("Flag ") + kSwedishFlag + QStringLiteral(" here")).size(),
        1u);
    EXPECT_TRUE(platform::find(doc.page(0), QString(QChar(0xe001))).empty());
}
