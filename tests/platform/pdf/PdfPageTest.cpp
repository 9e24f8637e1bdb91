/*
 * Checks what PdfPage reports about a page, namely its boxes, rotation, characters and rendered
 * pixels, and what text search finds on it. Apart from two sample files, the pages are generated
 * by PdfFixture from a raw content stream, optionally with extra page entries and a media box, and
 * then parsed by PdfDocument::fromData. Boxes and characters are expected in PDF user space, where
 * y grows upwards and the page's rotation is not applied. A rendered image has y growing downwards
 * and the rotation applied, so the two must not be compared directly.
 */
#include "platform/pdf/PdfDocument.h"
#include "platform/pdf/PdfPage.h"
#include "platform/pdf/text/PdfPageSearch.h"
#include "support/PdfFixture.h"

#include <QFile>

#include <gtest/gtest.h>

using platform::PdfBox;
using platform::PdfDocument;
using testsupport::PdfFixture;

namespace {

// mediaBox and pageExtra are PDF source text for the page dictionary; media, crop and rotation are
// the normalised values expected back, and renderedAtHalf is the image size in pixels after
// rotation.
struct PageSpaceCase {
    const char *name;
    QByteArray mediaBox;
    QByteArray pageExtra;
    QRectF media;
    QRectF crop;
    int rotation;
    QSize renderedAtHalf;
};

// Holds no state of its own; it only gives TEST_P its parameter type.
class PageSpace : public ::testing::TestWithParam<PageSpaceCase> {};

} // namespace

// The same glyph at user-space (150, 300) must come back at the same place whatever the rotation
// and wherever the boxes start.
TEST_P(PageSpace, CharactersAndBoxesAreInUnrotatedUserSpace)
{
    const PageSpaceCase &c = GetParam();
    PdfFixture pdf;
    // The point (150, 300) lies inside the crop box of each case, even the smallest, which spans
    // 100 to 300 by 200 to 400.
    pdf.addPage("BT /F1 20 Tf 150 300 Td (X) Tj ET", c.pageExtra, c.mediaBox);
    const PdfDocument doc = PdfDocument::fromData(pdf.build());
    const platform::PdfPage page = doc.page(0);

    EXPECT_EQ(page.box(PdfBox::Media), c.media);
    EXPECT_EQ(page.box(PdfBox::Crop), c.crop);
    // No case sets a trim box, so it falls back to the crop box.
    EXPECT_EQ(page.box(PdfBox::Trim), c.crop);
    EXPECT_EQ(page.rotation(), c.rotation);

    const auto chars = page.characters();
    ASSERT_EQ(chars.size(), 1u);
    const QRectF box = chars[0].box;
    EXPECT_NEAR(box.left(), 150.0, 0.01);
    EXPECT_NEAR(box.width(), 0.667 * 20, 0.2); // Helvetica's X advance
    EXPECT_LT(box.top(), 300.0);               // QRectF top = smaller y = below the baseline
    EXPECT_GT(box.bottom(), 300.0 + 0.6 * 20); // reaches above the cap height

    // The image covers the crop box, not the media box: a 300×400 crop at half scale is 150×200,
    // and turned by 270 it becomes 200×150.
    const QImage image = page.render(0.5);
    EXPECT_EQ(image.size(), c.renderedAtHalf);
}

// Besides plain turns, the cases pin down normalisation: -90 is reported as 270, and media corners
// given in reverse are sorted. A crop box is cut to the media box: [0 0 300 400] within [100 200
// 500 600] leaves 200×200 at (100, 200), hence 100×100 pixels at half scale. The names become test
// names, so they must be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    RotationsAndOrigins, PageSpace,
    ::testing::Values(
        PageSpaceCase{"plain", "[0 0 600 800]", "", QRectF(0, 0, 600, 800), QRectF(0, 0, 600, 800), 0,
                      QSize(300, 400)},
        PageSpaceCase{"rotated90", "[0 0 600 800]", "/Rotate 90", QRectF(0, 0, 600, 800),
                      QRectF(0, 0, 600, 800), 90, QSize(400, 300)},
        PageSpaceCase{"rotated180", "[0 0 600 800]", "/Rotate 180", QRectF(0, 0, 600, 800),
                      QRectF(0, 0, 600, 800), 180, QSize(300, 400)},
        PageSpaceCase{"rotatedMinus90", "[0 0 600 800]", "/Rotate -90", QRectF(0, 0, 600, 800),
                      QRectF(0, 0, 600, 800), 270, QSize(400, 300)},
        PageSpaceCase{"shiftedMedia", "[100 200 500 600]", "", QRectF(100, 200, 400, 400),
                      QRectF(100, 200, 400, 400), 0, QSize(200, 200)},
        PageSpaceCase{"invertedMediaCorners", "[500 600 100 200]", "", QRectF(100, 200, 400, 400),
                      QRectF(100, 200, 400, 400), 0, QSize(200, 200)},
        PageSpaceCase{"shiftedCropRotated270", "[0 0 600 800]", "/CropBox [100 200 400 600] /Rotate 270",
                      QRectF(0, 0, 600, 800), QRectF(100, 200, 300, 400), 270, QSize(200, 150)},
        PageSpaceCase{"cropOutsideMediaIsClipped", "[100 200 500 600]", "/CropBox [0 0 300 400] /Rotate 90",
                      QRectF(100, 200, 400, 400), QRectF(100, 200, 200, 200), 90, QSize(100, 100)}),
    [](const auto &info) { return std::string(info.param.name); });

// Each character carries the way its line reads in page space, as its box is: text set along
// each axis, on a page turned each way, reads the way its text matrix sets it.
TEST(PdfPage, CharactersCarryTheDirectionTheirLineReadsInPageSpace)
{
    // The first two numbers of a text matrix are where it sends the x axis, the way text advances:
    // "0 1 -1 0" gives (0, 1), up the page.
    const struct {
        const char *matrix;
        QPointF direction;
    } runs[] = {{"1 0 0 1 100 400", {1, 0}},
                {"0 1 -1 0 300 200", {0, 1}},
                {"-1 0 0 -1 500 400", {-1, 0}},
                {"0 -1 1 0 300 600", {0, -1}}};
    // The expected direction does not depend on the rotation; a value that took the page's turn
    // into account would fail at 90, 180 and 270.
    for (const int rotation : {0, 90, 180, 270}) {
        for (const auto &run : runs) {
            SCOPED_TRACE(testing::Message() << "/Rotate " << rotation << ", Tm " << run.matrix);
            PdfFixture pdf;
            pdf.addPage(QByteArray("BT /F1 12 Tf ") + run.matrix + " Tm (Vecka 45) Tj ET",
                        "/Rotate " + QByteArray::number(rotation));
            const auto chars = PdfDocument::fromData(pdf.build()).page(0).characters();
            // Without characters the loop below would pass without checking anything.
            ASSERT_FALSE(chars.empty());
            for (const platform::PdfTextChar &c : chars) {
                EXPECT_NEAR(c.direction.x(), run.direction.x(), 1e-6) << c.text().toStdString();
                EXPECT_NEAR(c.direction.y(), run.direction.y(), 1e-6) << c.text().toStdString();
            }
        }
    }
}

TEST(PdfPage, MissingBoxesFollowTheirDefaults)
{
    PdfFixture pdf;
    // The page has no bleed box, and its art box is present but has no area; both are expected to
    // fall back to the crop box. The trim box is valid and keeps its own size: 200 - 20 by 300 -
    // 30, or 180×270.
    pdf.addPage("", "/CropBox [10 20 310 420] /TrimBox [20 30 200 300] /ArtBox [0 0 0 0]");
    const platform::PdfPage page = PdfDocument::fromData(pdf.build()).page(0);
    EXPECT_EQ(page.box(PdfBox::Media), QRectF(0, 0, 612, 792));
    EXPECT_EQ(page.box(PdfBox::Crop), QRectF(10, 20, 300, 400));
    EXPECT_EQ(page.box(PdfBox::Bleed), QRectF(10, 20, 300, 400));
    EXPECT_EQ(page.box(PdfBox::Trim), QRectF(20, 30, 180, 270));
    EXPECT_EQ(page.box(PdfBox::Art), QRectF(10, 20, 300, 400));
}

TEST(PdfPage, CharactersCarryFullFontNameSizeAndColour)
{
    PdfFixture pdf;
    // Three runs in three fonts give five characters, "Lo", "Ti" and "C", so the runs start at
    // indexes 0, 2 and 4. The first run sets no colour and gets PDF's initial black.
    pdf.addPage("BT /F5 14 Tf 72 700 Td (Lo) Tj ET BT 1 0 0 rg /F2 9 Tf 72 600 Td (Ti) Tj ET "
                "BT 0 0.5 1 rg /F3 11 Tf 72 500 Td (C) Tj ET");
    const auto chars = PdfDocument::fromData(pdf.build()).page(0).characters();
    ASSERT_EQ(chars.size(), 5u);
    EXPECT_EQ(chars[0].fontName, QString::fromLatin1(PdfFixture::kLongFontName));
    EXPECT_EQ(chars[0].fontSize, 14.0);
    EXPECT_EQ(chars[0].red, 0.0f);
    EXPECT_EQ(chars[2].text(), "T");
    EXPECT_EQ(chars[2].fontName, "Times-Roman");
    EXPECT_EQ(chars[2].fontSize, 9.0);
    EXPECT_EQ(chars[2].red, 1.0f);
    EXPECT_EQ(chars[4].fontName, "Courier");
    // The tolerance leaves room for a colour stored in 8 bits, where 0.5 becomes about 0.502
    // (128/255).
    EXPECT_NEAR(chars[4].green, 0.5f, 0.01f);
    EXPECT_EQ(chars[4].blue, 1.0f);
}

TEST(PdfPage, RenderShowsInkWhereTheTextIs)
{
    PdfFixture pdf;
    // The square covers y 100 to 150 from the bottom of a page 200 high, which is rows 50 to 100
    // from the top of the image.
    pdf.addPage("0 0 1 rg 100 100 50 50 re f", "", "[0 0 200 200]");
    const QImage image = PdfDocument::fromData(pdf.build()).page(0).render(1.0);
    ASSERT_EQ(image.size(), QSize(200, 200));
    EXPECT_EQ(image.pixelColor(125, 75), QColor(0, 0, 255)); // y down on screen
    // Row 125 is page y 75, below the square; an image that was not flipped would be blue here.
    EXPECT_EQ(image.pixelColor(125, 125), QColor(255, 255, 255));
}

TEST(PdfPageFind, IgnoresCaseAndDiacritics)
{
    // found lists the hits as the page spells them, not as the needle does, in the order the
    // search returns them.
    struct Case {
        const char *name;
        QString needle;
        QStringList found;
    };
    PdfFixture pdf;
    // WinAnsi: \326 = Ö, \351 = é, \344 = ä
    pdf.addPage("BT /F1 12 Tf 72 700 Td (\\326vrig text, \\326VRIG) Tj 0 -20 Td (Caf\\351 och cafe) Tj "
                "0 -20 Td (l\\344sa LASA) Tj ET");
    const platform::PdfPage page = PdfDocument::fromData(pdf.build()).page(0);
    // Case and accents are ignored on both sides, so "café" finds "cafe" and "lasa" finds "läsa".
    // A hit may end inside a word, as "och caf" does, and an empty needle finds nothing instead of
    // matching everywhere.
    const std::vector<Case> cases = {
        {"diacriticFolded", "ovrig", {QStringLiteral("Övrig"), QStringLiteral("ÖVRIG")}},
        {"needleWithDiacritic", "ÖVRIG", {QStringLiteral("Övrig"), QStringLiteral("ÖVRIG")}},
        {"accentedNeedleFindsPlain", "café", {QStringLiteral("Café"), QStringLiteral("cafe")}},
        {"umlaut", "lasa", {QStringLiteral("läsa"), QStringLiteral("LASA")}},
        {"phraseWithSpace", "och caf", {QStringLiteral("och caf")}},
        {"notThere", "saknas", {}},
        {"empty", "", {}},
    };
    // Thai tone marks and vowels, Bengali vowel signs and viramas are letters of their words: a
    // needle without them finds no other word.
    QFile thaiFile(QStringLiteral(MIRVO_TEST_SUPPORT_DIR "/../data/directions/cairo-thai.pdf"));
    QFile bengaliFile(QStringLiteral(MIRVO_TEST_SUPPORT_DIR "/../data/directions/writer-bengali.pdf"));
    // Both files must open, since the cases below have nothing to search without them.
    ASSERT_TRUE(thaiFile.open(QIODevice::ReadOnly) && bengaliFile.open(QIODevice::ReadOnly));
    const platform::PdfPage thai = PdfDocument::fromData(thaiFile.readAll()).page(0);
    const platform::PdfPage bengali = PdfDocument::fromData(bengaliFile.readAll()).page(0);
    const std::vector<Case> thaiCases = {
        {"water", "น้ำ", {QStringLiteral("น้ำ")}},
        {"aunt", "น้า", {QStringLiteral("น้า")}},
        {"withoutItsMarks", "นา", {}},
    };
    // The second and fourth needles are the first and third with one sign removed; folding such
    // signs as Latin accents are folded would wrongly give hits.
    const std::vector<Case> bengaliCases = {
        {"vowelSign", "কুমার", {QStringLiteral("কুমার")}},
        {"withoutItsVowelSign", "কমার", {}},
        {"virama", "সত্য", {QStringLiteral("সত্য")}},
        {"withoutItsVirama", "সতয", {}},
    };
    // Comparing the whole list catches missing, extra and misordered hits alike. When nothing is
    // found the inner loop does not run, and the empty list is compared with the expected one.
    // Each hit lies on one line, hence a single rectangle.
    const auto check = [](const platform::PdfPage &onPage, const std::vector<Case> &pageCases) {
        for (const Case &c : pageCases) {
            SCOPED_TRACE(c.name);
            QStringList strings;
            for (const auto &selection : platform::find(onPage, c.needle)) {
                strings << selection.string;
                EXPECT_EQ(selection.pageIndex, 0);
                EXPECT_EQ(selection.rects.size(), 1u);
            }
            EXPECT_EQ(strings, c.found);
        }
    };
    check(page, cases);
    check(thai, thaiCases);
    check(bengali, bengaliCases);
}

TEST(PdfPageFind, SelectionRectsAreInPageSpaceOnRotatedPages)
{
    PdfFixture pdf;
    // On screen this line runs vertically because of the rotation, but the hit's box must still
    // extend along x in page space.
    pdf.addPage("BT /F1 20 Tf 150 300 Td (find me) Tj ET", "/Rotate 90", "[100 200 500 600]");
    const auto found = platform::find(PdfDocument::fromData(pdf.build()).page(0), "ME");
    ASSERT_EQ(found.size(), 1u);
    const QRectF box = found[0].bounds();
    // The five advances add up to 1.89 em, or 37.8 points at size 20, so the hit starts near x =
    // 187.8.
    EXPECT_NEAR(box.left(), 150.0 + 20 * (0.278 + 0.556 + 0.222 + 0.556 + 0.278), 0.5); // after "find "
    EXPECT_LT(box.top(), 300.0);
    EXPECT_GT(box.bottom(), 312.0);
}

// A ligature glyph stands for several letters; each of them gets its share of the glyph's box, so
// none is lost to a zero-width box.
TEST(PdfPage, LigatureLettersShareTheGlyphBox)
{
    PdfFixture pdf;
    // The form's Helvetica has the standard encoding, where \256 is the "fi" ligature.
    const int form = pdf.addForm("BT /F1 20 Tf 72 700 Td (e\\256ci) Tj ET");
    // The form is drawn through the page's resources, so its text reaches characters() from a
    // nested content stream.
    pdf.addPage("/X1 Do", {}, "[0 0 612 792]", "/XObject << /X1 " + QByteArray::number(form) + " 0 R >>");
    const auto chars = PdfDocument::fromData(pdf.build()).page(0).characters();
    QString text;
    for (const auto &c : chars)
        text += c.text();
    // Four glyphs give five letters, with the ligature supplying the first "f" and "i". The match
    // also secures the indexes used below: 1 and 2 are the ligature's letters, 3 is the "c" after
    // it.
    ASSERT_EQ(text, "efici");
    const QRectF f = chars[1].box;
    const QRectF i = chars[2].box;
    EXPECT_GT(f.width(), 0);
    EXPECT_GT(i.width(), 0);
    // The shares must meet: "f" ends where "i" begins and "i" ends where "c" begins, leaving
    // neither gap nor overlap.
    EXPECT_NEAR(f.right(), i.left(), 0.01);
    EXPECT_NEAR(i.right(), chars[3].box.left(), 0.01);

    // A search hit on the second letter alone covers its share too.
    const auto hits = platform::findInText(PdfDocument::fromData(pdf.build()).page(0), "ic");
    // "ic" occurs once in "efici" and starts in the middle of the ligature, so the hit must begin
    // at the share of "i", not at the left edge of the whole glyph.
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_NEAR(hits[0].selection.bounds().left(), i.left(), 0.01);
}
