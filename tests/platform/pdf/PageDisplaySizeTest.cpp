// A page's size as shown: its /Rotate, its own or inherited from any node of the page tree, turns
// its boxes as MuPDF draws the page (the page view, every page image), while the boxes themselves
// stay in page space. Read without loading a page, and read again once a page turns.
#include "platform/pdf/PageGeometry.h"
#include "platform/pdf/PageRotation.h"
#include "platform/pdf/PdfDocument.h"
#include "platform/pdf/PdfPage.h"
#include "platform/pdf/render/RenderClient.h"
#include "platform/pdf/render/RenderService.h"
#include "support/PageViewTesting.h"
#include "support/PdfFixture.h"

#include <gtest/gtest.h>

#include <vector>

using platform::PdfBox;
using platform::PdfDocument;

namespace {

struct Turn {
    QByteArray rotate; // the page's own entry, none when empty
    int shown;         // as MuPDF draws it
};

// Every way a /Rotate is written: quarter turns, turns past a whole one and below zero, and values
// between quarter turns, which MuPDF snaps to the nearest one.
const std::vector<Turn> kTurns = {
    {"", 0},
    {"/Rotate 0", 0},
    {"/Rotate 90", 90},
    {"/Rotate 180", 180},
    {"/Rotate 270", 270},
    {"/Rotate 360", 0},
    {"/Rotate -90", 270},
    {"/Rotate -270", 90},
    {"/Rotate 450", 90},
    {"/Rotate 44", 0},
    {"/Rotate 45", 90},
    {"/Rotate 134", 90},
    {"/Rotate 135", 180},
    {"/Rotate 316", 0},
    {"/Rotate -45", 0},
    {"/Rotate -46", 270},
    {"/Rotate 90.0", 90},
    {"/Rotate 1000000007", 270},
};

const QSizeF kMedia(600, 800);
const QSizeF kCrop(300, 500);

QByteArray turnedPages(const QByteArray &inherited = {})
{
    testsupport::PdfFixture pdf;
    pdf.pagesExtra = inherited;
    for (const Turn &turn : kTurns)
        pdf.addPage("0 0 1 rg 100 100 300 500 re f", "/CropBox [100 100 400 600] " + turn.rotate,
                    "[0 0 600 800]");
    return pdf.build();
}

QImage fittedImage(const PdfDocument &document, int page, PdfBox box)
{
    const platform::RenderKey key = platform::RenderKey::fitted(document.id(), page, QSize(200, 200), box);
    platform::RenderClient client;
    QImage image;
    QObject::connect(&client, &platform::RenderClient::rendered, &client,
                     [&](const platform::RenderKey &got, const QImage &drawn) {
                         if (got == key)
                             image = drawn;
                     });
    client.request(document, key, platform::RenderPriority::VisibleThumbnail);
    EXPECT_TRUE(testsupport::waitUntil([&] { return !image.isNull(); }));
    return image;
}

double aspectOf(const QSizeF &size)
{
    return size.height() / size.width();
}

} // namespace

TEST(ShownRotation, SnapsToTheNearestQuarterTurn)
{
    for (const Turn &turn : kTurns) {
        if (turn.rotate.isEmpty() || turn.rotate.contains('.'))
            continue;
        EXPECT_EQ(platform::shownRotation(turn.rotate.mid(8).toInt()), turn.shown) << turn.rotate.constData();
    }
    // Every integer degree in two turns either side of zero: MuPDF's snapping.
    for (int degrees = -720; degrees <= 720; ++degrees) {
        int r = degrees < 0 ? 360 - ((-degrees) % 360) : degrees % 360;
        r = 90 * ((r + 45) / 90) % 360;
        EXPECT_EQ(platform::shownRotation(degrees), r) << degrees;
        EXPECT_EQ(platform::turnedSize(kMedia, degrees), r % 180 ? kMedia.transposed() : kMedia) << degrees;
    }
}

// Own and inherited turns alike, and a page's own /Rotate over the one it would inherit.
TEST(PageDisplaySize, IsTheBoxTurnedAsThePageIsDrawn)
{
    for (const auto &[inherited, turnOfTree] : std::vector<std::pair<QByteArray, int>>{
             {{}, 0}, {"/Rotate 90", 90}, {"/Rotate -180", 180}, {"/Rotate 280", 270}}) {
        SCOPED_TRACE(inherited.constData());
        const PdfDocument document = PdfDocument::fromData(turnedPages(inherited));
        ASSERT_EQ(document.pageCount(), int(kTurns.size()));
        const std::vector<QSizeF> all = document.pageDisplaySizes(PdfBox::Media);
        ASSERT_EQ(all.size(), kTurns.size());
        for (int i = 0; i < int(kTurns.size()); ++i) {
            const Turn &turn = kTurns[size_t(i)];
            SCOPED_TRACE(turn.rotate.constData());
            const int shown = turn.rotate.isEmpty() ? turnOfTree : turn.shown;
            const bool quarter = shown % 180 != 0;
            // Page space is untouched.
            EXPECT_EQ(document.pageBox(i, PdfBox::Media), QRectF(QPointF(0, 0), kMedia));
            EXPECT_EQ(document.pageBox(i, PdfBox::Crop), QRectF(QPointF(100, 100), kCrop));
            EXPECT_EQ(document.pageDisplaySize(i, PdfBox::Media), quarter ? kMedia.transposed() : kMedia);
            EXPECT_EQ(document.pageDisplaySize(i, PdfBox::Crop), quarter ? kCrop.transposed() : kCrop);
            EXPECT_EQ(all[size_t(i)], document.pageDisplaySize(i, PdfBox::Media));
            const platform::PdfPage page = document.page(i);
            EXPECT_EQ(page.rotation(), shown);
            // What the page view lays out, and the images of thumbnails and covers.
            const QSizeF canvas = platform::PageGeometry::of(page).size;
            EXPECT_NEAR(canvas.width(), document.pageDisplaySize(i, PdfBox::Crop).width(), 0.01);
            EXPECT_NEAR(canvas.height(), document.pageDisplaySize(i, PdfBox::Crop).height(), 0.01);
            const QImage image = fittedImage(document, i, PdfBox::Media);
            EXPECT_NEAR(aspectOf(image.size()), aspectOf(document.pageDisplaySize(i, PdfBox::Media)), 0.02);
        }
    }
}

// A /Rotate inherited through inner nodes of the page tree, at any depth, and overridden below.
TEST(PageDisplaySize, InheritedThroughInnerNodes)
{
    // 1 root: [2 node /Rotate 90: [4 page, 5 page /Rotate 0], 3 node /Rotate 270: [6 node: [7 page]],
    // 8 page]
    const QByteArray page = "/Type /Page /MediaBox [0 0 200 100]";
    const QByteArray bodies[] = {
        "<< /Type /Pages /Kids [2 0 R 3 0 R 8 0 R] /Count 4 >>",
        "<< /Type /Pages /Parent 1 0 R /Kids [4 0 R 5 0 R] /Count 2 /Rotate 90 >>",
        "<< /Type /Pages /Parent 1 0 R /Kids [6 0 R] /Count 1 /Rotate 270 >>",
        "<< " + page + " /Parent 2 0 R >>",
        "<< " + page + " /Parent 2 0 R /Rotate 0 >>",
        "<< /Type /Pages /Parent 3 0 R /Kids [7 0 R] /Count 1 >>",
        "<< " + page + " /Parent 6 0 R >>",
        "<< " + page + " /Parent 1 0 R >>",
        "<< /Type /Catalog /Pages 1 0 R >>",
    };
    QByteArray pdf = "%PDF-1.4\n";
    for (int i = 0; i < int(std::size(bodies)); ++i)
        pdf += QByteArray::number(i + 1) + " 0 obj " + bodies[i] + " endobj\n";
    pdf += "trailer << /Root 9 0 R /Size 10 >>\n%%EOF\n";
    const int shown[] = {90, 0, 270, 0};
    for (const bool tableLoaded : {false, true}) {
        SCOPED_TRACE(tableLoaded);
        const PdfDocument document = PdfDocument::fromData(pdf);
        ASSERT_EQ(document.pageCount(), 4);
        if (tableLoaded)
            document.loadPageTable();
        const std::vector<QSizeF> all = document.pageDisplaySizes(PdfBox::Media);
        ASSERT_EQ(all.size(), 4u);
        for (int i = 0; i < 4; ++i) {
            const QSizeF expected = shown[i] % 180 ? QSizeF(100, 200) : QSizeF(200, 100);
            EXPECT_EQ(document.pageDisplaySize(i, PdfBox::Media), expected) << i;
            EXPECT_EQ(all[size_t(i)], expected) << i;
            EXPECT_EQ(document.page(i).rotation(), shown[i]) << i;
            EXPECT_EQ(platform::PageGeometry::of(document.page(i)).size, expected) << i;
        }
    }
}

// Page one's size comes with the page count and every page's is kept: a turn reads them anew.
TEST(PageDisplaySize, FollowsARotation)
{
    testsupport::PdfFixture pdf;
    pdf.pagesExtra = "/Rotate 90";
    pdf.addPage("", {}, "[0 0 600 800]");
    pdf.addPage("", "/Rotate 0", "[0 0 600 800]");
    const PdfDocument document = PdfDocument::fromData(pdf.build());
    ASSERT_EQ(document.pageCount(), 2);
    EXPECT_EQ(document.pageDisplaySize(0, PdfBox::Media), QSizeF(800, 600));
    EXPECT_EQ(document.pageDisplaySizes(PdfBox::Media), (std::vector<QSizeF>{{800, 600}, {600, 800}}));

    for (const auto &[page, degrees, first, second] : std::vector<std::tuple<int, int, QSizeF, QSizeF>>{
             {0, 90, {600, 800}, {600, 800}},  // the inherited quarter turn, one more: upside down
             {1, -90, {600, 800}, {800, 600}}, // its own 0 turned back a quarter
             {0, 180, {600, 800}, {800, 600}}, // upside down turned a half: upright, no swap
             {0, 270, {800, 600}, {800, 600}}}) {
        platform::PdfPage turned = document.page(page);
        turned.setRotation(turned.rotation() + degrees);
        ASSERT_EQ(document.pageCount(), 2);
        EXPECT_EQ(document.pageDisplaySize(0, PdfBox::Media), first) << page << " " << degrees;
        EXPECT_EQ(document.pageDisplaySize(1, PdfBox::Media), second) << page << " " << degrees;
        EXPECT_EQ(document.pageDisplaySizes(PdfBox::Media), (std::vector<QSizeF>{first, second}));
        EXPECT_EQ(document.pageBox(page, PdfBox::Media), QRectF(0, 0, 600, 800));
    }
}
