// What the user places on a page shown turned (/Rotate, own or inherited, any crop box) reads as
// on an upright page: each kind, laid out at the same shown place on an upright page and on a
// turned one, looks the same in MuPDF and poppler once saved and reopened, also after a move, a
// resize and an edit.
#include "annotations/AnnotationAppearance.h"
#include "annotations/AnnotationFactory.h"
#include "annotations/AnnotationKind.h"
#include "annotations/UprightLayout.h"
#include "platform/pdf/PageGeometry.h"
#include "platform/pdf/PdfDocument.h"
#include "platform/pdf/PdfPage.h"
#include "platform/pdf/drawing/PdfAnnotation.h"
#include "support/PageImageRegions.h"
#include "support/PdfFixture.h"
#include "support/TransformedPdf.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cmath>

using platform::PageGeometry;
using platform::PdfAnnotation;
using platform::PdfDocument;

namespace {

// Every page shows 400 × 300 points (landscape, as a scan set sideways is shown).
struct TurnedPage {
    const char *name;
    QByteArray pageExtra;
    QByteArray mediaBox;
    QByteArray pagesExtra; // inherited from the page tree
};

const TurnedPage kUpright = {"upright", {}, "[0 0 400 300]", {}};

const TurnedPage kTurned[] = {
    {"turned90", "/Rotate 90", "[0 0 300 400]", {}},
    {"turned180", "/Rotate 180", "[0 0 400 300]", {}},
    {"turned270", "/Rotate 270", "[0 0 300 400]", {}},
    {"inherited90", {}, "[0 0 300 400]", "/Rotate 90"},
    {"inherited270", {}, "[0 0 300 400]", "/Rotate -90"},
    {"turned90CropAway", "/Rotate 90 /CropBox [150 80 450 480]", "[0 0 612 792]", {}},
    {"turned270MovedOrigin", "/Rotate 630", "[-200 -100 100 300]", {}},
};

constexpr double kScale = 2; // 144 dpi: every rect below lands on whole pixels

PdfDocument pageOf(const TurnedPage &page)
{
    testsupport::PdfFixture fixture;
    fixture.pagesExtra = page.pagesExtra;
    fixture.addPage({}, page.pageExtra, page.mediaBox);
    return PdfDocument::fromData(fixture.build());
}

// An asymmetric picture: a turn or a mirror of it shows.
QImage asymmetricPicture()
{
    QImage image(60, 30, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.fillRect(0, 0, 20, 30, Qt::red);
    painter.fillRect(20, 0, 40, 10, Qt::blue);
    painter.fillRect(40, 20, 20, 10, Qt::darkGreen);
    return image;
}

struct Placed {
    const char *kind;
    QPointF shownAt; // from the shown page's top-left, y down
};

const Placed kPlaced[] = {
    {"textbox", {120, 50}},    {"comment", {300, 50}}, {"signature", {120, 140}},
    {"textstamp", {300, 140}}, {"image", {200, 240}},
};

// The kind made as its tool makes it at a page point, upright on the page shown turned by rotation.
NewAnnotation made(const QString &kind, QPointF at, int rotation)
{
    if (kind == "comment")
        return NewAnnotation::comment("Kolla", at, QColor::fromRgbF(0, 0.48, 1), rotation);
    if (kind == "signature")
        return NewAnnotation::signatureAt("Anna Berg", "DancingScript-Regular", 22, QColor(20, 40, 140), at,
                                          rotation);
    if (kind == "image")
        return NewAnnotation::imageAt(asymmetricPicture(), at, rotation);
    NewAnnotation a;
    if (kind == "textstamp") {
        a = NewAnnotation::textStamp("GODKÄND", QColor(200, 30, 30),
                                     QRectF(at.x() - 60, at.y() - 20, 120, 40));
    } else {
        a.subtype = "FreeText";
        a.kind = AnnotationKind::textBox;
        a.rect = QRectF(at.x() - 100, at.y() - 20, 200, 40);
        a.contents = "Text som löper";
        a.fontName = "DejaVuSans";
        a.fontSize = 14;
        a.borderWidth = 0;
    }
    a.standUpright(rotation, at);
    return a;
}

// Every kind placed on the first page at its shown point (where a 400 × 300 page shows it, the
// same share of a page of another size, in whole points); the saved bytes.
QByteArray placeAll(PdfDocument document)
{
    const platform::PdfPage p = document.page(0);
    const PageGeometry geometry = PageGeometry::of(p);
    for (const Placed &placed : kPlaced) {
        const QPointF shown(std::round(placed.shownAt.x() * geometry.size.width() / 400),
                            std::round(placed.shownAt.y() * geometry.size.height() / 300));
        AnnotationFactory::make(p, made(placed.kind, geometry.fromDisplay.map(shown), p.rotation()));
    }
    return document.write();
}

QByteArray placeAll(const TurnedPage &page)
{
    return placeAll(pageOf(page));
}

QImage region(const QImage &page, const QRectF &shown)
{
    return testsupport::shownRegion(page, shown, kScale);
}

// A saved page as the readers show it: each annotation's rect as shown (in /Annots order) and
// the page drawn by MuPDF and by poppler.
struct ShownPage {
    std::vector<QRectF> rects;
    QImage mupdf;
    QImage poppler;

    static ShownPage of(const QByteArray &pdf)
    {
        ShownPage shown;
        const PdfDocument document = PdfDocument::fromData(pdf);
        const PageGeometry geometry = PageGeometry::of(document.page(0));
        for (const PdfAnnotation &annotation : PdfAnnotation::onPage(document.page(0)))
            shown.rects.push_back(geometry.toDisplay.mapRect(annotation.rect()));
        shown.mupdf = document.page(0).render(kScale).convertToFormat(QImage::Format_RGB32);
        const std::vector<QImage> pages = testsupport::popplerImages(pdf, int(72 * kScale));
        if (!pages.empty())
            shown.poppler = pages[0].convertToFormat(QImage::Format_RGB32);
        return shown;
    }
};

// Compares each annotation of two saved pages, region by region, in both readers.
void expectShownAlike(const ShownPage &expected, const ShownPage &actual)
{
    ASSERT_EQ(expected.rects.size(), actual.rects.size());
    ASSERT_FALSE(expected.poppler.isNull());
    ASSERT_FALSE(actual.poppler.isNull());
    ASSERT_EQ(expected.mupdf.size(), actual.mupdf.size());
    for (size_t i = 0; i < expected.rects.size(); ++i) {
        SCOPED_TRACE("annotation " + std::to_string(i));
        const QRectF &rect = expected.rects[i];
        // Laid out as shown: the same place and shape on the screen.
        EXPECT_NEAR(actual.rects[i].left(), rect.left(), 0.01);
        EXPECT_NEAR(actual.rects[i].top(), rect.top(), 0.01);
        EXPECT_NEAR(actual.rects[i].width(), rect.width(), 0.01);
        EXPECT_NEAR(actual.rects[i].height(), rect.height(), 0.01);
        EXPECT_LT(
            testsupport::clearlyDifferingPerMille(region(expected.mupdf, rect), region(actual.mupdf, rect)),
            60)
            << "MuPDF";
        EXPECT_LT(testsupport::clearlyDifferingPerMille(region(expected.poppler, rect),
                                                        region(actual.poppler, rect)),
                  60)
            << "poppler";
    }
}

void expectShownAlike(const QByteArray &expected, const QByteArray &actual)
{
    expectShownAlike(ShownPage::of(expected), ShownPage::of(actual));
}

class UprightOnTurnedPages : public ::testing::TestWithParam<TurnedPage> {};

} // namespace

TEST_P(UprightOnTurnedPages, EveryPlacedKindShowsAsOnAnUprightPage)
{
    const TurnedPage page = GetParam();
    const QByteArray turned = placeAll(page);
    EXPECT_TRUE(testsupport::qpdfCheck(turned));
    const PdfDocument back = PdfDocument::fromData(turned);
    const int rotation = back.page(0).rotation();
    ASSERT_NE(rotation, 0);
    const std::vector<PdfAnnotation> found = PdfAnnotation::onPage(back.page(0));
    ASSERT_EQ(found.size(), std::size(kPlaced));
    for (const PdfAnnotation &annotation : found) {
        EXPECT_EQ(annotation.rotation(), rotation); // what another program draws a FreeText anew by
        EXPECT_TRUE(annotation.hasAppearance());
    }
    // A text box is 200 × 40 as shown: across the page's own axes on a page turned a quarter.
    const QSizeF box = found[0].rect().size();
    EXPECT_NEAR(box.width(), rotation % 180 == 0 ? 200 : 40, 0.01);
    EXPECT_NEAR(box.height(), rotation % 180 == 0 ? 40 : 200, 0.01);

    expectShownAlike(placeAll(kUpright), turned);
}

// Pages other programs wrote, turned every way in their own page space (their content turned the
// other way, so each shows as before): what is placed on them shows as on the page as written.
TEST(UprightOnTurnedPagesCorpus, OtherProgramsPagesTurnedEveryWayShowThePlacedKindsAlike)
{
    const QDir corpus(QStringLiteral(MIRVO_TEST_SUPPORT_DIR "/../data/corpus"));
    int files = 0;
    for (const QString &name : corpus.entryList({"*.pdf"}, QDir::Files, QDir::Name)) {
        SCOPED_TRACE(name.toStdString());
        QFile file(corpus.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray pdf = file.readAll();
        if (PdfDocument::fromData(pdf).needsPassword())
            continue;
        const ShownPage written = ShownPage::of(placeAll(PdfDocument::fromData(pdf)));
        ++files;
        for (const int rotation : {90, 180, 270}) {
            SCOPED_TRACE(rotation);
            testsupport::PageTransform turn;
            turn.rotation = rotation;
            turn.offset = QPointF(-37, 52);
            expectShownAlike(written, ShownPage::of(placeAll(
                                          PdfDocument::fromData(testsupport::transformedPdf(pdf, turn)))));
        }
    }
    EXPECT_GE(files, 10);
}

// Moved, resized and edited as the edit layer does it (the rect, then the appearance anew), the
// annotations still read as on an upright page changed the same way as shown.
TEST_P(UprightOnTurnedPages, MovedResizedAndEditedTheyStillShowAsOnAnUprightPage)
{
    const auto changed = [](const QByteArray &pdf) {
        PdfDocument document = PdfDocument::fromData(pdf);
        const PageGeometry geometry = PageGeometry::of(document.page(0));
        for (PdfAnnotation annotation : PdfAnnotation::onPage(document.page(0))) {
            // 10 right and 6 down on screen, 30 wider and 8 higher there.
            const QRectF shown = geometry.toDisplay.mapRect(annotation.rect());
            annotation.setRect(geometry.fromDisplay.mapRect(shown.adjusted(10, 6, 40, 14)));
            if (classify(annotation) == AnnotationKind::textBox)
                annotation.setContents("Ändrad text som bryts");
            AnnotationAppearance::refresh(annotation, true);
        }
        return document.write();
    };
    const QByteArray turned = changed(placeAll(GetParam()));
    for (const PdfAnnotation &annotation : PdfAnnotation::onPage(PdfDocument::fromData(turned).page(0)))
        EXPECT_NE(annotation.rotation(), 0);
    expectShownAlike(changed(placeAll(kUpright)), turned);
}

INSTANTIATE_TEST_SUITE_P(Pages, UprightOnTurnedPages, ::testing::ValuesIn(kTurned),
                         [](const auto &info) { return std::string(info.param.name); });

// An image shows as the picture does, its first row at the top as shown, on every page: its
// four quarters in their places in both readers.
TEST(UprightOnTurnedPagesImages, APictureShowsItsQuartersWhereThePictureHasThem)
{
    QImage quarters(40, 40, QImage::Format_RGB32);
    QPainter painter(&quarters);
    const QColor colours[2][2] = {{Qt::red, Qt::blue}, {Qt::green, Qt::yellow}}; // [row][column]
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 2; ++column)
            painter.fillRect(20 * column, 20 * row, 20, 20, colours[row][column]);
    painter.end();
    std::vector<TurnedPage> pages = {kUpright};
    pages.insert(pages.end(), std::begin(kTurned), std::end(kTurned));
    for (const TurnedPage &page : pages) {
        SCOPED_TRACE(page.name);
        PdfDocument document = pageOf(page);
        const PageGeometry geometry = PageGeometry::of(document.page(0));
        const QPointF at = geometry.fromDisplay.map(QPointF(200, 150));
        AnnotationFactory::make(document.page(0),
                                NewAnnotation::imageAt(quarters, at, document.page(0).rotation()));
        const ShownPage shown = ShownPage::of(document.write());
        const QImage shownBy[] = {shown.mupdf, shown.poppler};
        for (const QImage &image : shownBy) {
            ASSERT_FALSE(image.isNull());
            // 200 × 200 as shown, centred on (200, 150): each quarter's middle.
            for (int row = 0; row < 2; ++row)
                for (int column = 0; column < 2; ++column) {
                    const QPointF middle = QPointF(100 + 50 + 100 * column, 50 + 50 + 100 * row) * kScale;
                    EXPECT_EQ(image.pixelColor(middle.toPoint()).name(), colours[row][column].name())
                        << row << "," << column;
                }
        }
    }
}

// An annotation stands as it was made: a page turned later turns it along, as it turns the page's
// text, and drawing it anew after a move keeps that turn rather than the page's new one.
TEST(UprightOnTurnedPagesLater, APageTurnedAfterwardsTurnsItsAnnotationsAlong)
{
    for (const int later : {90, 180, 270}) {
        SCOPED_TRACE(later);
        PdfDocument document = pageOf(kUpright);
        platform::PdfPage page = document.page(0);
        PdfAnnotation box = AnnotationFactory::make(page, made("textbox", {150, 150}, 0));
        PdfAnnotation stamp = AnnotationFactory::make(page, made("textstamp", {300, 60}, 0));
        page.setRotation(later);
        const QImage before = document.page(0).render(kScale).convertToFormat(QImage::Format_RGB32);
        const PageGeometry geometry = PageGeometry::of(document.page(0));
        std::vector<QRectF> shownBefore;
        for (PdfAnnotation *annotation : {&box, &stamp}) {
            shownBefore.push_back(geometry.toDisplay.mapRect(annotation->rect()));
            annotation->setRect(annotation->rect().translated(7, -5));
            AnnotationAppearance::refresh(*annotation, true);
            EXPECT_EQ(annotation->rotation(), 0);
        }
        const QImage after = document.page(0).render(kScale).convertToFormat(QImage::Format_RGB32);
        for (size_t i = 0; i < shownBefore.size(); ++i) {
            const QRectF moved = geometry.toDisplay.mapRect(std::vector{&box, &stamp}[i]->rect());
            EXPECT_LT(
                testsupport::clearlyDifferingPerMille(region(before, shownBefore[i]), region(after, moved)),
                60);
        }
    }
}

// A text box drawn before annotations stood upright on turned pages (its text along the page's
// own x axis, beside the /Rotate MuPDF gave it) keeps that look when it is moved or edited.
TEST(UprightOnTurnedPagesLater, ABoxDrawnUnturnedBeforeStaysSoWhenDrawnAnew)
{
    PdfDocument document = pageOf(kTurned[0]);
    NewAnnotation old = made("textbox", {150, 200}, 0);
    PdfAnnotation box = AnnotationFactory::make(document.page(0), old);
    box.setRotation(90);
    document = PdfDocument::fromData(document.write());
    box = PdfAnnotation::onPage(document.page(0))[0];
    const PageGeometry geometry = PageGeometry::of(document.page(0));
    const QImage before = document.page(0).render(kScale).convertToFormat(QImage::Format_RGB32);
    const QRectF shownBefore = geometry.toDisplay.mapRect(box.rect());
    box.setRect(box.rect().translated(-30, 12));
    AnnotationAppearance::refresh(box, true);
    const QImage after = document.page(0).render(kScale).convertToFormat(QImage::Format_RGB32);
    EXPECT_LT(testsupport::clearlyDifferingPerMille(region(before, shownBefore),
                                                    region(after, geometry.toDisplay.mapRect(box.rect()))),
              60);
    EXPECT_EQ(box.rotation(), 90);
}

// On an upright page nothing changes: no /Rotate, and appearances drawn in page space.
TEST(UprightOnTurnedPagesLater, OnAnUprightPageTheAnnotationsKeepTheirPlainForm)
{
    const QByteArray pdf = placeAll(kUpright);
    EXPECT_EQ(PdfAnnotation::onPage(PdfDocument::fromData(pdf).page(0)).size(), std::size(kPlaced));
    // Dictionaries are written as text (only streams are compressed).
    EXPECT_FALSE(pdf.contains("/Rotate"));
    const QRegularExpression matrix(R"(/Matrix\s*\[([^\]]*)\])");
    for (const QRegularExpressionMatch &m : matrix.globalMatch(QString::fromLatin1(pdf)))
        EXPECT_EQ(m.captured(1).simplified(), "1 0 0 1 0 0");
}

// The turn back into page space for every way a /Rotate may be written: a quarter turn swaps the
// sides, the pivot stays, and turning the frame back gives the rect.
TEST(UprightLayoutTurn, EveryRotateValueTurnsBackAboutThePivot)
{
    const QRectF shown(90, 190, 24, 28);
    const QPointF pivot(102, 195);
    const struct {
        int rotate;
        QRectF onPage;
    } cases[] = {
        {0, shown},
        {90, QRectF(102 - 23, 195 - 12, 28, 24)}, // shown up is page left; shown right is page up
        {-270, QRectF(102 - 23, 195 - 12, 28, 24)},
        {450, QRectF(102 - 23, 195 - 12, 28, 24)},
        {180, QRectF(102 - 12, 195 - 23, 24, 28)},
        {270, QRectF(102 - 5, 195 - 12, 28, 24)},
        {-90, QRectF(102 - 5, 195 - 12, 28, 24)},
        {44, shown},
        {46, QRectF(102 - 23, 195 - 12, 28, 24)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.rotate);
        const QRectF onPage = UprightLayout::rectOnPage(shown, c.rotate, pivot);
        EXPECT_NEAR(onPage.left(), c.onPage.left(), 1e-9);
        EXPECT_NEAR(onPage.top(), c.onPage.top(), 1e-9);
        EXPECT_NEAR(onPage.width(), c.onPage.width(), 1e-9);
        EXPECT_NEAR(onPage.height(), c.onPage.height(), 1e-9);
        const QRectF frame = UprightLayout::frame(onPage, c.rotate);
        EXPECT_NEAR(frame.width(), shown.width(), 1e-9);
        EXPECT_NEAR(frame.height(), shown.height(), 1e-9);
        const QRectF back = UprightLayout::toPage(c.rotate, onPage.center()).mapRect(frame);
        EXPECT_NEAR(back.left(), onPage.left(), 1e-9);
        EXPECT_NEAR(back.bottom(), onPage.bottom(), 1e-9);
    }
}
