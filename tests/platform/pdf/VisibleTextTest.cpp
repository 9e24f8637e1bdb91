/*
 * Builds one-page PDFs from raw content streams, reads them back through PdfDocument and compares
 * the characters the page reports with the expected string. The parameterised test appends or
 * prepends one painting operation to the same two words, so each case differs only in how that box
 * is drawn. A separate test puts the box in a form XObject, which takes a second object in the
 * file.
 */
#include "platform/pdf/PdfDocument.h"
#include "platform/pdf/PdfPage.h"
#include "support/PdfFixture.h"

#include <gtest/gtest.h>

using platform::PdfDocument;
using testsupport::PdfFixture;

namespace {

struct CoverCase {
    const char *name;
    QByteArray content;   // "Hidden" at 72 700, "Shown" at 72 600
    QByteArray resources; // extra page resources
    QString expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// CoverCase; without it a failure would dump the struct's bytes.
void PrintTo(const CoverCase &c, std::ostream *os)
{
    *os << c.name;
}

class VisibleText : public ::testing::TestWithParam<CoverCase> {};

// The trailing space keeps ET apart from whatever operator a case appends.
const QByteArray kHidden = "BT /F1 12 Tf 72 700 Td (Hidden) Tj ET ";
const QByteArray kShown = "BT /F1 12 Tf 72 600 Td (Shown) Tj ET ";

} // namespace

// What a reader sees is what the page's text holds: glyphs an opaque white rectangle paints over
// later are gone, and nothing else is.
TEST_P(VisibleText, LeavesOutOnlyGlyphsAnOpaqueWhiteBoxCoversLater)
{
    const CoverCase &c = GetParam();
    PdfFixture pdf;
    pdf.addPage(c.content, {}, "[0 0 612 792]", c.resources);
    QString text;
    for (const auto &ch : PdfDocument::fromData(pdf.build()).page(0).characters())
        text += ch.text();
    // Characters are joined without separators, so their order counts too, and a stray space would
    // fail the case.
    EXPECT_EQ(text, c.expected);
}

// The usual box spans x 70 to 130 and y 695 to 710, around the first word and well above the
// second at y 600. Under the doubling matrix, 35 347 30 8 becomes 70 694 60 16. The 20 wide box
// ends at x 90, after "Hid", which leaves "den". The lambda's result becomes part of the test
// name, so names must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Covers, VisibleText,
    ::testing::Values(
        CoverCase{"whiteRgbBoxAfter", kHidden + kShown + "1 1 1 rg 70 695 60 15 re f", {}, "Shown"},
        CoverCase{"whiteGrayBoxAsFourLines",
                  kHidden + kShown + "1 g 70 695 m 130 695 l 130 710 l 70 710 l h f",
                  {},
                  "Shown"},
        CoverCase{"whiteCmykBox", kHidden + kShown + "0 0 0 0 k 70 695 60 15 re f", {}, "Shown"},
        CoverCase{"boxUnderAScaledMatrix",
                  kHidden + kShown + "q 2 0 0 2 0 0 cm 1 g 35 347 30 8 re f Q",
                  {},
                  "Shown"},
        CoverCase{"partlyCovered", kHidden + kShown + "1 g 70 695 20 15 re f", {}, "denShown"},
        CoverCase{"boxBeforeTheText", "1 g 70 695 60 15 re f 0 g " + kHidden + kShown, {}, "HiddenShown"},
        CoverCase{"lightGreyBox", kHidden + kShown + "0.9 g 70 695 60 15 re f", {}, "HiddenShown"},
        CoverCase{"translucentBox", kHidden + kShown + "/Half gs 1 g 70 695 60 15 re f",
                  "/ExtGState << /Half << /ca 0.5 >> >>", "HiddenShown"},
        CoverCase{"boxClippedAway",
                  kHidden + kShown + "q 0 0 50 50 re W n 1 g 70 695 60 15 re f Q",
                  {},
                  "HiddenShown"},
        CoverCase{"boxInsideAnIrregularClip",
                  kHidden + kShown + "q 60 690 m 140 690 l 100 720 l h W n 1 g 70 695 60 15 re f Q",
                  {},
                  "HiddenShown"},
        CoverCase{
            "whiteTriangle", kHidden + kShown + "1 g 60 690 m 200 690 l 60 760 l h f", {}, "HiddenShown"},
        CoverCase{"strokedBox", kHidden + kShown + "1 G 20 w 70 695 60 15 re S", {}, "HiddenShown"}),
    [](const auto &info) { return std::string(info.param.name); });

// A box inside a transparency group need not hide what lies below it.
TEST(VisibleText, BoxesInsideTransparencyGroupsHideNothing)
{
    PdfFixture pdf;
    // Added before the page because the page's resources refer to it by the object number returned
    // here.
    const int group =
        pdf.addStream("/Type /XObject /Subtype /Form /BBox [0 0 612 792] /Group << /S /Transparency "
                      "/K true >>",
                      "1 g 70 695 60 15 re f");
    pdf.addPage(kHidden + "/G0 Do", {}, "[0 0 612 792]",
                "/XObject << /G0 " + QByteArray::number(group) + " 0 R >>");
    QString text;
    for (const auto &ch : PdfDocument::fromData(pdf.build()).page(0).characters())
        text += ch.text();
    EXPECT_EQ(text, "Hidden");
}
