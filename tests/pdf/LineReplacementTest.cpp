/*
 * Edits single lines of PDFs through the text-line editor's replacement and reads the saved bytes
 * back, to see what was drawn, in which font, size and colour, and what else on the page or in the
 * document changed. A test gets its source from PdfFixture, pageInFont or a data file, and replace
 * or a mutation of its own queues the edit on a CorePDFDocument. Nothing is drawn until save, so
 * results are read from the bytes it returns. The fixtures share no state; edits build on each
 * other where a test feeds one result into the next.
 */
#include "EngineTestSupport.h"
#include "pdf/CorePDFEngine.h"
#include "platform/pdf/PdfDocument.h"
#include "platform/pdf/PdfPage.h"
#include "platform/pdf/drawing/DrawContext.h"
#include "support/PdfFixture.h"
#include "support/TestFonts.h"

#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>

using platform::PdfBox;
using platform::PdfDocument;
using testsupport::PdfFixture;

namespace {

// What the text-line editor does: one replacement of one line, saved.
QByteArray replace(const QByteArray &pdf, int page, const QString &oldText, const QString &newText)
{
    // The mutation is queued for the page and runs inside save. oldText has to equal the text of a
    // line exactly, or lineWith throws; among equal lines the first is taken.
    CorePDFDocument document(pdf, "PDF");
    document.pageMutations[page].push_back(
        CorePDFDocument::lineReplacement(lineWith(linesOf(pdf, page), oldText), newText));
    return document.save();
}

QString poppler(const QByteArray &pdf, int page = 0)
{
    return testsupport::popplerText(pdf, page).simplified();
}

void expectSameBox(const PDFTextLine &a, const PDFTextLine &b)
{
    EXPECT_NEAR(a.x, b.x, 0.01);
    EXPECT_NEAR(a.y, b.y, 0.01);
    EXPECT_NEAR(a.width, b.width, 0.01);
    EXPECT_NEAR(a.height, b.height, 0.01);
}

// content has to show the three lines the test asserts, with whatever operators. pageExtra holds
// further entries of the page dictionary, and inForm moves content into a form XObject that the
// page then draws.
struct ReplacementCase {
    const char *name;
    QByteArray content;
    QByteArray pageExtra;
    QByteArray mediaBox;
    bool inForm;
};

class LineReplacement : public ::testing::TestWithParam<ReplacementCase> {};

// A page showing "Gammal text" at 14 points in a Type 1 font of that name and descriptor, not
// embedded, from a form XObject of its own (beside the fixture's shared fonts).
QByteArray pageInFont(const QByteArray &baseFont, const QByteArray &descriptor)
{
    PdfFixture pdf;
    // Each object is added before the one that refers to it, since its number is known only then.
    // The font is named in the form's own /Resources, which is where the /T1 of its content is
    // looked up.
    const int descriptorObject =
        pdf.addObject("<< /Type /FontDescriptor /FontName /" + baseFont + " " + descriptor +
                      " /Ascent 700 /Descent -200 /CapHeight 680 /StemV 80 /FontBBox [0 -200 1000 800] >>");
    const int font = pdf.addObject("<< /Type /Font /Subtype /Type1 /BaseFont /" + baseFont +
                                   " /FontDescriptor " + QByteArray::number(descriptorObject) + " 0 R >>");
    const int form =
        pdf.addStream("/Type /XObject /Subtype /Form /BBox [0 0 612 792] /Resources << /Font << /T1 " +
                          QByteArray::number(font) + " 0 R >> >>",
                      "BT /T1 14 Tf 72 700 Td (Gammal text) Tj ET");
    pdf.addPage("/Fm1 Do", {}, "[0 0 612 792]", "/XObject << /Fm1 " + QByteArray::number(form) + " 0 R >>");
    return pdf.build();
}

} // namespace

// Three lines set at a leading equal to the font size, so the line boxes overlap: replacing the
// middle one twice must leave only the newest text and the neighbours exactly as they were.
TEST_P(LineReplacement, OldTextIsGoneAndNeighboursStayWhole)
{
    const ReplacementCase &c = GetParam();
    PdfFixture pdf;
    QByteArray resources;
    QByteArray content = c.content;
    if (c.inForm) {
        // The form's matrix shifts by 10, 20 and the cm before Do shifts back, so the text still
        // lands at 72, 700, but only once both transformations are applied.
        const int form = pdf.addForm(content, "[1 0 0 1 10 20]");
        resources = "/XObject << /Fm0 " + QByteArray::number(form) + " 0 R >>";
        content = "q 1 0 0 1 -10 -20 cm /Fm0 Do Q";
    }
    pdf.addPage(content, c.pageExtra, c.mediaBox, resources);
    const QByteArray source = pdf.build();
    const auto before = linesOf(source);
    ASSERT_EQ(textsOf(before), (QStringList{"First line above", "Middle line here", "Last line below"}));
    // y is the lower edge of a box and grows upwards, so the upper line has the larger one, and
    // the boxes overlap when it lies below the top of the next.
    ASSERT_GT(before[0].y, before[1].y);
    ASSERT_LT(before[0].y, before[1].y + before[1].height); // the boxes overlap

    const QByteArray once = replace(source, 0, "Middle line here", "Ersatt rad");
    const auto afterOnce = linesOf(once);
    EXPECT_EQ(textsOf(afterOnce), (QStringList{"First line above", "Ersatt rad", "Last line below"}));
    expectSameBox(afterOnce[0], before[0]);
    expectSameBox(afterOnce[2], before[2]);
    EXPECT_NEAR(afterOnce[1].x, before[1].x, 0.01);
    EXPECT_FALSE(poppler(once).contains("Middle"));
    EXPECT_TRUE(poppler(once).contains("Ersatt rad"));
    EXPECT_TRUE(poppler(once).contains("First line above"));
    EXPECT_TRUE(poppler(once).contains("Last line below"));

    // The second edit works on the saved result of the first, so it has to find and take out text
    // the editor drew itself. The neighbours are still held against the first source, so small
    // shifts of both edits would add up and show.
    const QByteArray twice = replace(once, 0, "Ersatt rad", "Andra gången");
    const auto afterTwice = linesOf(twice);
    EXPECT_EQ(textsOf(afterTwice), (QStringList{"First line above", "Andra gången", "Last line below"}));
    expectSameBox(afterTwice[0], before[0]);
    expectSameBox(afterTwice[2], before[2]);
    const QString text = poppler(twice);
    EXPECT_FALSE(text.contains("Middle"));
    EXPECT_FALSE(text.contains("Ersatt"));
    EXPECT_TRUE(text.contains("Andra gången"));
    EXPECT_TRUE(testsupport::qpdfCheck(twice));

    const platform::PdfPage sourcePage = PdfDocument::fromData(source).page(0);
    const platform::PdfPage page = PdfDocument::fromData(twice).page(0);
    EXPECT_EQ(page.rotation(), sourcePage.rotation());
    for (PdfBox box : {PdfBox::Media, PdfBox::Crop, PdfBox::Bleed, PdfBox::Trim, PdfBox::Art})
        EXPECT_EQ(page.box(box), sourcePage.box(box));
}

// A TJ number moves against its sign by thousandths of the size: -250 at 12 points opens 3 points,
// near the 3.336 of Helvetica's own space, and is read as a blank, while 20 closes 0.24 points
// inside "Middle". That page's media box starts at 20, 100 and its crop box at 40, 300, so an edit
// that took the page's corner for 0, 0 would miss the line.
INSTANTIATE_TEST_SUITE_P(
    Pages, LineReplacement,
    ::testing::Values(
        ReplacementCase{
            "plainPage",
            "BT /F1 12 Tf 72 700 Td (First line above) Tj 0 -12 Td (Middle line here) Tj 0 -12 Td "
            "(Last line below) Tj ET",
            "", "[0 0 612 792]", false},
        ReplacementCase{
            "kernedRunsOnAShiftedRotatedPage",
            "BT /F1 12 Tf 72 700 Td [(First) -250 (line above)] TJ 0 -12 Td [(Mid) 20 (dle line here)] "
            "TJ 0 -12 Td [(Last line) -250 (below)] TJ ET",
            "/Rotate 90 /CropBox [40 300 500 760]", "[20 100 600 800]", false},
        ReplacementCase{
            "formXObject",
            "BT /F1 12 Tf 72 700 Td (First line above) Tj 0 -12 Td (Middle line here) Tj 0 -12 Td "
            "(Last line below) Tj ET",
            "", "[0 0 612 792]", true}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(LineReplacement, NewTextIsDrawnInTheLinesResolvedFont)
{
    struct Case {
        QByteArray font;
        QString expected;
    };
    // The name read back belongs to the newly drawn text, so it shows which face was chosen for
    // the font resource the old line used.
    for (const Case &c : {Case{"/F6", "DejaVuSans-Bold"}, Case{"/F7", "DejaVuSerif"}, Case{"/F3", "Courier"},
                          Case{"/F1", "Helvetica"}}) {
        PdfFixture pdf;
        pdf.addPage("BT " + c.font + " 14 Tf 72 700 Td (Gammal text) Tj ET");
        const QByteArray saved = replace(pdf.build(), 0, "Gammal text", "Ny text");
        const auto lines = linesOf(saved);
        ASSERT_EQ(textsOf(lines), QStringList{"Ny text"});
        EXPECT_EQ(lines[0].fontName, c.expected);
        EXPECT_EQ(lines[0].fontSize, 14.0);
    }
}

// A font that is not installed is redrawn in the look its descriptor gives (the serif and
// fixed-pitch bits of /Flags, the weight, the italic angle), or its name tells where neither bit
// is set, as pdfLaTeX's fonts are (/Flags 4, symbolic only).
TEST(LineReplacement, AFontNotInstalledIsStoodInForInItsOwnLook)
{
    struct Case {
        QByteArray baseFont;
        QByteArray descriptor;
        QString expected;
    };
    // /Flags is a sum of bits: 1 fixed pitch, 2 serif, 4 symbolic, 32 nonsymbolic, 64 italic. So
    // 34 is 32 + 2, a serif; 33 is 32 + 1, fixed pitch; 98 is 64 + 32 + 2, an italic serif that
    // /FontWeight 700 makes bold. Where 4 stands alone the family comes from the name, read past a
    // subset prefix such as ABCDEF+.
    const Case cases[] = {
        {"CMR10", "/Flags 4 /ItalicAngle 0", "Times-Roman"},
        {"ABCDEF+CMR10", "/Flags 4", "Times-Roman"},
        {"CMBX12", "/Flags 4", "Times-Bold"},
        {"CMTI10", "/Flags 4 /ItalicAngle -14.04", "Times-Italic"},
        {"CMSS10", "/Flags 4", "Helvetica"},
        {"CMTT10", "/Flags 4", "Courier"},
        {"Qwerty", "/Flags 34", "Times-Roman"},
        {"Qwerty", "/Flags 33", "Courier"},
        {"Qwerty", "/Flags 98 /FontWeight 700", "Times-BoldItalic"},
        {"Qwerty", "/Flags 32 /ItalicAngle -12", "Helvetica-Oblique"},
        {"Qwerty", "/Flags 32", "Helvetica"},
        // The bits outrank the name.
        {"Courier-Like", "/Flags 34", "Times-Roman"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.baseFont.toStdString() + " " + c.descriptor.toStdString());
        const auto lines =
            linesOf(replace(pageInFont(c.baseFont, c.descriptor), 0, "Gammal text", "Ny text"));
        ASSERT_EQ(textsOf(lines), QStringList{"Ny text"});
        EXPECT_EQ(lines[0].fontName, c.expected);
    }
}

// A line set in Latin Modern, as pdfLaTeX with the lmodern package sets it, is redrawn in Latin
// Modern where that face is installed, and in the serif stand-in where it is not.
TEST(LineReplacement, ALineIsRedrawnInThePagesOwnFaceWhereItIsInstalled)
{
    const QByteArray source = pageInFont("ABCDEF+LMRoman10-Regular", "/Flags 4 /ItalicAngle 0");
    // Each call replaces the line anew, so the font is looked up among the faces registered at
    // that moment. A missing line comes back as a marker text, since googletest's ASSERT macros
    // cannot be used in a function that returns a value.
    const auto replacedFont = [&source] {
        const auto lines = linesOf(replace(source, 0, "Gammal text", "Ny text"));
        return lines.size() == 1 && lines[0].text == "Ny text" ? lines[0].fontName
                                                               : QStringLiteral("(no line)");
    };

    EXPECT_EQ(replacedFont(), "Times-Roman");
    {
        // The face is registered for as long as this object lives, so the block sets the span. The
        // same question after it shows that an earlier answer is not kept.
        const testsupport::AddedTestFonts installed(
            {MIRVO_TEST_SUPPORT_DIR "/../data/fonts/lmroman10-regular.otf"});
        EXPECT_EQ(replacedFont(), "LMRoman10-Regular");
    }
    EXPECT_EQ(replacedFont(), "Times-Roman") << "the face went with its registration";
}

// A line of a pdfLaTeX page (Computer Modern, embedded but not installed) is redrawn in a serif
// face, not beside its serif neighbours in a sans one.
TEST(LineReplacement, APdfLaTeXLineIsRedrawnInASerifFace)
{
    QFile file(QStringLiteral(MIRVO_TEST_SUPPORT_DIR "/../data/corpus/pdflatex-4-pages.pdf"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray pdf = file.readAll();
    const auto lines = linesOf(pdf);
    // An embedded subset has a prefix and a plus sign before its name, hence the match on the end.
    // More than 20 characters picks running text over something short such as a page number.
    const auto roman = std::find_if(lines.begin(), lines.end(), [](const PDFTextLine &line) {
        return line.fontName.endsWith(QStringLiteral("+CMR10")) && line.text.size() > 20;
    });
    ASSERT_NE(roman, lines.end());
    const QByteArray saved = replaceLine(pdf, 0, *roman, QStringLiteral("Ersatt rad")).bytes;
    const auto after = linesOf(saved);
    const auto replaced = std::find_if(after.begin(), after.end(),
                                       [](const PDFTextLine &line) { return line.text == "Ersatt rad"; });
    ASSERT_NE(replaced, after.end());
    EXPECT_EQ(replaced->fontName, QStringLiteral("Times-Roman"));
}

TEST(LineReplacement, KeepsAnnotationsLinksAndOutlinePointingAtThePage)
{
    PdfFixture pdf;
    // Outline entries name both their parent and their children, so no order of adding them would
    // do: the numbers are reserved first and the objects filled in with set.
    const int first = pdf.reserve();
    const int linkToThird = pdf.reserve();
    const int outlines = pdf.reserve();
    const int top = pdf.reserve();
    const int child = pdf.reserve();
    const int grandchild = pdf.reserve();
    const QByteArray ref = " 0 R";
    const int page0 = pdf.addPage("BT /F1 12 Tf 72 700 Td (Rubrik) Tj ET",
                                  "/Rotate 180 /Annots [" + QByteArray::number(first) + ref + " " +
                                      QByteArray::number(linkToThird) + ref + "]");
    pdf.addPage("BT /F1 12 Tf 72 700 Td (Two) Tj ET");
    // The [0] here and the words PAGE0 to PAGE2 are swapped for page references after build. The
    // swap changes each match, and /Border [0 0 0] is spared because it does not contain the bytes
    // [0].
    const int page2 =
        pdf.addPage("BT /F1 12 Tf 72 700 Td (Three) Tj ET",
                    "/Annots [<< /Type /Annot /Subtype /Link /Rect [72 600 200 620] /Border [0 0 0] "
                    "/Dest [" +
                        QByteArray::number(0) +
                        "] >> << /Type /Annot /Subtype /Link /Rect "
                        "[72 560 200 580] /A << /S /GoTo /D [PAGE0 /XYZ 72 700 0] >> >>]");
    Q_UNUSED(page2);
    pdf.set(first, "<< /Type /Annot /Subtype /Square /Rect [100 100 200 200] /C [1 0 0] >>");
    pdf.set(linkToThird, "<< /Type /Annot /Subtype /Link /Rect [72 690 200 715] /Dest [PAGE2 /Fit] >>");
    pdf.set(outlines, "<< /Type /Outlines /First " + QByteArray::number(top) + ref + " /Last " +
                          QByteArray::number(top) + ref + " /Count 3 >>");
    pdf.set(top, "<< /Title (Top) /Parent " + QByteArray::number(outlines) + ref +
                     " /Dest [PAGE0 /XYZ 0 792 0] /First " + QByteArray::number(child) + ref + " /Last " +
                     QByteArray::number(child) + ref + " /Count 2 >>");
    pdf.set(child, "<< /Title (Child) /Parent " + QByteArray::number(top) + ref +
                       " /Dest [PAGE1 /Fit] /First " + QByteArray::number(grandchild) + ref + " /Last " +
                       QByteArray::number(grandchild) + ref + " /Count 1 >>");
    pdf.set(grandchild, "<< /Title (Deep) /Parent " + QByteArray::number(child) + ref +
                            " /A << /S /GoTo /D [PAGE0 /XYZ 0 500 0] >> >>");
    pdf.catalogExtra = "/Outlines " + QByteArray::number(outlines) + ref;
    QByteArray source = pdf.build();
    // Page numbers are known only after the pages were added.
    source.replace("[0]", "[" + QByteArray::number(page0) + " 0 R /XYZ 72 700 0]");
    // The page numbers have to be read before the words are swapped. If the first page is object
    // 7, PAGE0 becomes "7 0 R" wherever it occurs.
    const auto facts = testsupport::readFacts(source);
    source.replace("PAGE0", QByteArray::number(facts.pageObjectNumbers[0]) + ref);
    source.replace("PAGE1", QByteArray::number(facts.pageObjectNumbers[1]) + ref);
    source.replace("PAGE2", QByteArray::number(facts.pageObjectNumbers[2]) + ref);
    // Same lengths were not kept: let MuPDF write a clean file with a true xref first.
    source = PdfDocument::fromData(source).write();

    // Without these asserts, references that never resolved would compare as equal empty lists
    // below. Targets are page indexes, so they stay comparable if saving renumbers objects: the
    // square adds none, the link beside it gives 2, and Top, Child and Deep give 0, 1, 0.
    const auto before = testsupport::readFacts(source);
    ASSERT_EQ(before.annotSubtypes[0], (QStringList{"Square", "Link"}));
    ASSERT_EQ(before.linkTargets[0], std::vector<int>{2});
    ASSERT_EQ(before.linkTargets[2], (std::vector<int>{0, 0}));
    ASSERT_EQ(before.outlineTargets, (std::vector<int>{0, 1, 0}));

    const QByteArray saved = replace(source, 0, "Rubrik", "Ny rubrik");
    const auto after = testsupport::readFacts(saved);
    EXPECT_EQ(after.pageCount, 3);
    EXPECT_EQ(after.annotSubtypes, before.annotSubtypes);
    EXPECT_EQ(after.linkTargets, before.linkTargets);
    EXPECT_EQ(after.outlineTargets, before.outlineTargets);
    EXPECT_EQ(PdfDocument::fromData(saved).page(0).rotation(), 180);
    EXPECT_EQ(textsOf(linesOf(saved)), QStringList{"Ny rubrik"});
}

TEST(LineReplacement, TallBoxesWrapAndLowOnesDrawOneUnclippedLine)
{
    PdfFixture pdf;
    pdf.addPage("");
    // At 10 points in Helvetica the words are 163.4 points wide, about twice the box. "alpha beta"
    // takes 46.7 and " gamma" would make it 82.8, above 80, so the first line ends there; "gamma
    // delta" takes 57.8 and " epsilon" would make it 92.3. The box 30 high holds these two lines,
    // and the last two words are not drawn.
    const QString words = "alpha beta gamma delta epsilon zeta";
    for (double height : {12.0, 30.0}) {
        CorePDFDocument document(pdf.build(), "PDF");
        const QRectF rect(72, 500, 80, height);
        // The lambda runs in save and holds words and rect by reference, so both have to live
        // until then.
        document.pageMutations[0].push_back([&](platform::DrawContext &draw) {
            CorePDFDocument::drawReplacementText(draw, "Helvetica", words, rect, 10, 0, 0, 0);
        });
        const auto lines = linesOf(document.save());
        if (height == 12.0) {
            ASSERT_EQ(textsOf(lines), QStringList{words}); // 12 is not above 18: one line
            EXPECT_GT(lines[0].x + lines[0].width, rect.right());
        } else {
            ASSERT_EQ(lines.size(), 2u); // a third line would reach below the box
            EXPECT_TRUE(words.startsWith(lines[0].text + " " + lines[1].text));
            for (const auto &line : lines) {
                EXPECT_LE(line.x + line.width, rect.right() + 0.01);
                // QRectF names its edges for a y that grows downwards; in page coordinates top(),
                // 500, is the lower edge and bottom(), 530, the upper.
                EXPECT_GE(line.y, rect.top() - 0.01);
                EXPECT_LE(line.y + line.height, rect.bottom() + 0.01);
            }
        }
    }
}

TEST(LineReplacement, LineWithoutASizeIsDrawnAtThreeQuartersOfItsHeight)
{
    PdfFixture pdf;
    pdf.addPage("");
    PDFTextLine line;
    line.text = "x";
    line.x = 72;
    line.y = 500;
    line.width = 100;
    line.height = 20;
    line.fontName = "Helvetica";
    // With no size to go by, the new text gets 0.75 * 20 = 15 points. The page is empty, so there
    // are no old glyphs to take out.
    line.fontSize = 0;
    CorePDFDocument document(pdf.build(), "PDF");
    document.pageMutations[0].push_back(CorePDFDocument::lineReplacement(line, "Storlek"));
    const auto lines = linesOf(document.save());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].fontSize, 15.0);
}

TEST(LineReplacement, WhiteBoxCoversExactlyTheLineBoxOnAColouredBackground)
{
    PdfFixture pdf;
    pdf.addPage("0 0 1 rg 0 0 612 792 re f BT 1 1 0 rg /F1 12 Tf 72 700 Td (Gul text) Tj ET");
    const QByteArray source = pdf.build();
    const PDFTextLine line = linesOf(source).at(0);
    EXPECT_EQ(line.colorR, 1.0f);
    EXPECT_EQ(line.colorB, 0.0f);
    const QByteArray saved = replace(source, 0, "Gul text", "i");
    const QImage image = PdfDocument::fromData(saved).page(0).render(1.0);
    // At scale 1.0 a pixel is a point, and image rows count down from the top of the 792 point
    // page, so the upper edge of the box is at 792 - (y + height).
    const int top = int(792 - (line.y + line.height));
    const int bottom = int(792 - line.y);
    // The new "i" is narrow, so the right end of the old box shows bare white. Sampling two pixels
    // to either side of an edge keeps clear of the blended pixels along it.
    EXPECT_EQ(image.pixelColor(int(line.x + line.width) - 2, (top + bottom) / 2), QColor(255, 255, 255));
    EXPECT_EQ(image.pixelColor(int(line.x + line.width) + 2, (top + bottom) / 2), QColor(0, 0, 255));
    EXPECT_EQ(image.pixelColor(int(line.x + line.width) - 2, top - 2), QColor(0, 0, 255));
    const auto after = linesOf(saved);
    ASSERT_EQ(textsOf(after), QStringList{"i"});
    EXPECT_EQ(after[0].colorR, 1.0f);
    EXPECT_EQ(after[0].colorG, 1.0f);
    EXPECT_EQ(after[0].colorB, 0.0f);
}

TEST(LineReplacement, OtherPagesShowingTheSameFormKeepTheirText)
{
    PdfFixture pdf;
    const int form = pdf.addForm("BT /F1 12 Tf 72 700 Td (Delad rad) Tj ET");
    const QByteArray resources = "/XObject << /Fm0 " + QByteArray::number(form) + " 0 R >>";
    pdf.addPage("/Fm0 Do", {}, "[0 0 612 792]", resources);
    pdf.addPage("/Fm0 Do", {}, "[0 0 612 792]", resources);
    // Both pages draw the same form object, so taking the line out of it in place would empty the
    // second page as well.
    const QByteArray saved = replace(pdf.build(), 0, "Delad rad", "Egen rad");
    EXPECT_EQ(textsOf(linesOf(saved, 0)), QStringList{"Egen rad"});
    EXPECT_EQ(textsOf(linesOf(saved, 1)), QStringList{"Delad rad"});
}
