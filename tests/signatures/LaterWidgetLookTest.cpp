// A widget added after signing that only the page lists (an unsigned signature widget, or a later
// signer's that pdfsig-style signing leaves out of the form) may stay only when its look draws
// nothing. What counts is what MuPDF draws: every row's appearance is also drawn by MuPDF over a
// grey page, and the verdict must agree with that drawing, whatever way the look paints (operators
// written with #xx escapes, nested forms, inline images, shadings, patterns, text render modes).
#include "ComparisonTesting.h"

#include "platform/pdf/PdfDocument.h"
#include "platform/pdf/PdfPage.h"

#include <QImage>

using testsupport::PdfSignatureSpec;
using testsupport::streamObject;
using testsupport::TestPdfSigner;

namespace laterwidgetlook {

// An appearance: its content, its resources and the objects they name, "{1}" in either standing
// for the first object's number, "{2}" the second's.
struct Look {
    const char *name;
    QByteArray content;
    QByteArray resources;
    QList<QByteArray> objects;
    bool paints;
};

const QByteArray kHelvetica = "/Font << /Helv << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >>";
const QByteArray kForm = "/Type /XObject /Subtype /Form /BBox [0 0 200 30]";

QByteArray numbered(QByteArray text, int first, qsizetype count)
{
    for (qsizetype i = 0; i < count; ++i)
        text.replace("{" + QByteArray::number(i + 1) + "}", QByteArray::number(first + int(i)));
    return text;
}

// The appearance stream and the objects after it, numbered from first on.
QList<std::pair<int, QByteArray>> lookObjects(const Look &look, int first)
{
    const int extra = first + 1;
    QList<std::pair<int, QByteArray>> objects{
        {first, streamObject(numbered(look.content, extra, look.objects.size()),
                             kForm + " /Resources << " +
                                 numbered(look.resources, extra, look.objects.size()) + " >>")}};
    for (qsizetype i = 0; i < look.objects.size(); ++i)
        objects.append({extra + int(i), numbered(look.objects[i], extra, look.objects.size())});
    return objects;
}

// A grey page of 200 by 200 with the look drawn on it as a form, or without it.
QImage drawnByMuPdf(const Look &look, bool withLook)
{
    QList<QByteArray> objects{"<< /Type /Catalog /Pages 2 0 R >>",
                              "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                              "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R "
                              "/Resources << /XObject << /Look 5 0 R >> >> >>",
                              streamObject(QByteArray("0.5 g 0 0 200 200 re f") +
                                           (withLook ? " q 0 g 0 G 1 0 0 1 0 80 cm /Look Do Q" : ""))};
    for (const auto &[number, text] : lookObjects(look, 5))
        objects.append(text);
    return platform::PdfDocument::fromData(testsupport::buildPdf(objects)).page(0).render(2.0);
}

// A signature widget nobody signed, added over the page's text and listed by the page alone.
QByteArray withUnsignedWidget(const QByteArray &signedFile, const Look &look)
{
    constexpr int page = 3;
    const int widget = TestPdfSigner::nextObjectNumber(signedFile);
    QByteArray pageText = TestPdfSigner::objectText(signedFile, page);
    const QByteArray listed = QByteArray::number(widget) + " 0 R";
    if (pageText.contains("/Annots ["))
        pageText.replace("/Annots [", "/Annots [" + listed + ' ');
    else
        pageText.insert(pageText.lastIndexOf(">>"), " /Annots [" + listed + "] ");
    QList<std::pair<int, QByteArray>> objects{
        {page, pageText},
        {widget, "<< /Type /Annot /Subtype /Widget /FT /Sig /F 4 /Rect [0 80 200 110] /P 3 0 R /AP << /N " +
                     QByteArray::number(widget + 1) + " 0 R >> >>"}};
    objects.append(lookObjects(look, widget + 1));
    return TestPdfSigner::appendUpdate(signedFile, objects);
}

const QByteArray kTilingPattern =
    streamObject("0 0 1 rg 0 0 5 5 re f",
                 "/PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 10 10] /XStep 10 /YStep 10 "
                 "/Resources << >>");
const QByteArray kShading = "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 200 0] /Function << "
                            "/FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [0 0 1] /N 1 >> >>";
const QByteArray kImage =
    streamObject(QByteArray("\x00\xff\x00\xff", 4), "/Type /XObject /Subtype /Image /Width 2 /Height 2 "
                                                    "/ColorSpace /DeviceGray /BitsPerComponent 8");

QByteArray nestedForm(const QByteArray &content, const QByteArray &resources = {})
{
    return streamObject(content, kForm + " /Resources << " + resources + " >>");
}

const QByteArray kText = "BT /Helv 14 Tf 4 8 Td (0 SEK - BETALD) Tj ET";

QByteArray inMode(int mode)
{
    return "BT /Helv 14 Tf " + QByteArray::number(mode) + " Tr 4 8 Td (0 SEK - BETALD) Tj ET";
}

const Look kLooks[] = {
    // Paths, written plainly and with escapes MuPDF decodes.
    {"a white box and red text, their operators written with #xx escapes",
     "1 g 0 0 200 30 re #66 BT /Helv 14 Tf 1 0 0 rg 4 8 Td (0 SEK - BETALD) T#6a ET",
     kHelvetica,
     {},
     true},
    {"a box filled with f written #66", "0 0 50 20 re #66", {}, {}, true},
    {"a box filled with f* written #66#2a", "0 0 50 20 re #66#2a", {}, {}, true},
    {"a line stroked with S written #53", "0 0 m 50 20 l #53", {}, {}, true},
    {"a box filled", "0 0 50 20 re f", {}, {}, true},
    {"a box filled and stroked", "0 0 50 20 re B", {}, {}, true},
    {"a line stroked", "0 10 m 50 10 l S", {}, {}, true},
    {"a line of width 0 (the thinnest line)", "0 w 0 10 m 50 10 l S", {}, {}, true},
    {"a path ended with n written #6e", "0 0 50 20 re #6e", {}, {}, false},
    {"a path never painted", "1 0 0 rg 0.5 w [3] 0 d 0 0 m 10 10 l", {}, {}, false},
    {"a box of no width filled", "10 0 0 20 re f", {}, {}, false},
    {"nothing", "", {}, {}, false},
    {"a saved and restored state", "q Q", {}, {}, false},
    {"marked content around nothing", "/Tx BMC EMC", {}, {}, false},
    {"operators inside a comment", "% 0 0 50 20 re f\n", {}, {}, false},
    {"operators inside strings and names", "/Tj BMC (0 0 50 20 re f) EMC /f BMC <54 6A> EMC", {}, {}, false},
    // Text: painted in every render mode but 3 (invisible) and 7 (clip only).
    {"text shown", kText, kHelvetica, {}, true},
    {"text shown with TJ", "BT /Helv 14 Tf 4 8 Td [(0 SEK) -250 (BETALD)] TJ ET", kHelvetica, {}, true},
    {"text shown with '", "BT /Helv 14 Tf 14 TL 4 22 Td (BETALD) ' ET", kHelvetica, {}, true},
    {"text shown with \"", "BT /Helv 14 Tf 14 TL 4 22 Td 0 0 (BETALD) \" ET", kHelvetica, {}, true},
    {"text shown with Tj written T#6a", "BT /Helv 14 Tf 4 8 Td (BETALD) T#6a ET", kHelvetica, {}, true},
    {"text shown without blanks around its operators",
     "BT/Helv 14 Tf 4 8 Td(BETALD)Tj ET",
     kHelvetica,
     {},
     true},
    {"text in render mode 1 (stroked)", inMode(1), kHelvetica, {}, true},
    {"text in render mode 2 (filled and stroked)", inMode(2), kHelvetica, {}, true},
    {"text in render mode 3 (invisible)", inMode(3), kHelvetica, {}, false},
    {"text in render mode 4 (filled, then clipping)", inMode(4), kHelvetica, {}, true},
    {"text in render mode 5 (stroked, then clipping)", inMode(5), kHelvetica, {}, true},
    {"text in render mode 6 (filled, stroked, then clipping)", inMode(6), kHelvetica, {}, true},
    {"text in render mode 7 (clipping only)", inMode(7), kHelvetica, {}, false},
    {"text in render mode 7, then a box filled inside it",
     inMode(7) + " 0 0 200 30 re f",
     kHelvetica,
     {},
     true},
    {"an empty string shown", "BT /Helv 14 Tf 4 8 Td () Tj ET", kHelvetica, {}, false},
    {"spaces shown", "BT /Helv 14 Tf 4 8 Td (   ) Tj ET", kHelvetica, {}, false},
    {"text shown with no font chosen", "BT 4 8 Td (BETALD) Tj ET", {}, {}, false},
    // Images, shadings and patterns.
    {"an inline image", "q 50 0 0 20 0 0 cm BI /W 2 /H 1 /BPC 8 /CS /G ID \x10\xf0 EI Q", {}, {}, true},
    {"an inline image written with escaped operators",
     "q 50 0 0 20 0 0 cm #42#49 /W 2 /H 1 /BPC 8 /CS /G ID \x10\xf0 EI Q",
     {},
     {},
     true},
    {"an inline stencil mask", "q 50 0 0 20 0 0 cm BI /W 8 /H 1 /IM true ID \x55 EI Q", {}, {}, true},
    {"an image", "q 50 0 0 20 0 0 cm /Im Do Q", "/XObject << /Im {1} 0 R >>", {kImage}, true},
    {"an image drawn with Do written #44#6f",
     "q 50 0 0 20 0 0 cm /Im #44#6f Q",
     "/XObject << /Im {1} 0 R >>",
     {kImage},
     true},
    {"an image squeezed to nothing",
     "q 0 0 0 0 10 10 cm /Im Do Q",
     "/XObject << /Im {1} 0 R >>",
     {kImage},
     false},
    {"a shading", "/Sh sh", "/Shading << /Sh " + kShading + " >>", {}, true},
    {"a box filled with a shading pattern",
     "/Pattern cs /P scn 0 0 50 20 re f",
     "/Pattern << /P << /PatternType 2 /Shading " + kShading + " >> >>",
     {},
     true},
    {"a box filled with a tiling pattern",
     "/Pattern cs /P scn 0 0 50 20 re f",
     "/Pattern << /P {1} 0 R >>",
     {kTilingPattern},
     true},
    // Forms in forms.
    {"a nested form that fills",
     "/Inner Do",
     "/XObject << /Inner {1} 0 R >>",
     {nestedForm("0 0 50 20 re f")},
     true},
    {"a form two deep, its fill written #66",
     "/Inner Do",
     "/XObject << /Inner {1} 0 R >>",
     {nestedForm("/Deeper Do", "/XObject << /Deeper {2} 0 R >>"), nestedForm("0 0 50 20 re #66")},
     true},
    {"a nested form with text in render mode 3",
     "/Inner Do",
     "/XObject << /Inner {1} 0 R >>",
     {nestedForm(inMode(3), kHelvetica)},
     false},
    {"a nested form that only clips",
     "/Inner Do",
     "/XObject << /Inner {1} 0 R >>",
     {nestedForm("0 0 50 20 re W n")},
     false},
    {"a nested form that draws itself",
     "/Inner Do",
     "/XObject << /Inner {1} 0 R >>",
     {nestedForm("/Inner Do 0 0 0 0 re f", "/XObject << /Inner {1} 0 R >>")},
     false},
    // Clips: what lies outside the form's box or the clip is not drawn.
    {"a box outside the form's box", "0 40 50 20 re f", {}, {}, false},
    {"a box outside the clip", "0 0 10 10 re W n 100 0 10 10 re f", {}, {}, false},
    {"a box inside the clip", "0 0 100 30 re W n 10 0 10 10 re f", {}, {}, true},
    {"a box after the clip is restored", "q 0 0 10 10 re W n Q 100 0 10 10 re f", {}, {}, true},
    {"a clip alone", "0 0 50 20 re W n", {}, {}, false},
};

} // namespace laterwidgetlook

using laterwidgetlook::kLooks;
using laterwidgetlook::Look;

TEST(LaterWidgetLookTest, AWidgetOnlyThePageListsStaysOnlyWhenMuPdfDrawsNothingOfIt)
{
    const QByteArray signedFile = comparisontesting::signedPdf();
    for (const Look &look : kLooks) {
        SCOPED_TRACE(look.name);
        const QImage without = laterwidgetlook::drawnByMuPdf(look, false);
        const QImage with = laterwidgetlook::drawnByMuPdf(look, true);
        ASSERT_FALSE(without.isNull());
        EXPECT_EQ(with != without, look.paints) << "as MuPDF draws it";
        EXPECT_EQ(
            comparisontesting::equivalent(signedFile, laterwidgetlook::withUnsignedWidget(signedFile, look)),
            !look.paints);
    }
}

TEST(LaterWidgetLookTest, ALaterSignersWidgetOnlyThePageListsIsJudgedByWhatMuPdfDrawsOfIt)
{
    const struct {
        const char *name;
        QByteArray appearance;
        bool equivalent;
    } rows[] = {
        {"a white box and red text over the page, written with #xx escapes",
         "1 g 0 0 80 30 re #66 BT /Helv 14 Tf 1 0 0 rg 4 8 Td (BETALD) T#6a ET", false},
        {"the same written plainly", "1 g 0 0 80 30 re f BT /Helv 14 Tf 1 0 0 rg 4 8 Td (BETALD) Tj ET",
         false},
        {"text in render mode 3 with escaped operators", "BT /Helv 14 Tf 3 T#72 4 8 Td (BETALD) T#6a ET",
         true},
        {"a path ended with n written #6e", "0 0 80 30 re #6e", true},
    };
    const QByteArray signedFile = comparisontesting::signedPdf();
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        PdfSignatureSpec later = comparisontesting::signature();
        later.widget = PdfSignatureSpec::Widget::pageOnlyDrawn;
        later.appearance = row.appearance;
        const QByteArray countersigned = TestPdfSigner::signPdf(signedFile, later);
        ASSERT_FALSE(countersigned.isEmpty());
        EXPECT_EQ(comparisontesting::equivalent(signedFile, countersigned), row.equivalent);
    }
}
