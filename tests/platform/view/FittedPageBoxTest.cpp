// A fitted page image (thumbnails, covers) shows the box its key asks for: the crop box as the page
// view shows it, or the whole media box, content outside the crop box included, turned as the
// page is.
#include "PdfViewTestSupport.h"
#include "platform/pdf/render/RenderClient.h"
#include "platform/pdf/render/RenderService.h"
#include "support/PdfFixture.h"

#include <QColor>

#include <gtest/gtest.h>

using platform::PdfBox;
using platform::PdfDocument;
using platform::RenderKey;

namespace {

// A 400 × 200 media box, red on its left half and blue on its right, cropped to the blue half.
QByteArray croppedToTheRightHalf(int rotation)
{
    testsupport::PdfFixture pdf;
    pdf.addPage("1 0 0 rg 0 0 200 200 re f 0 0 1 rg 200 0 200 200 re f",
                "/CropBox [200 0 400 200] /Rotate " + QByteArray::number(rotation), "[0 0 400 200]");
    return pdf.build();
}

QImage renderedImage(const PdfDocument &document, const RenderKey &key)
{
    platform::RenderClient client;
    QImage image;
    bool arrived = false;
    QObject::connect(&client, &platform::RenderClient::rendered, &client,
                     [&](const RenderKey &got, const QImage &drawn) {
                         if (got == key) {
                             image = drawn;
                             arrived = true;
                         }
                     });
    client.request(document, key, platform::RenderPriority::VisibleThumbnail);
    EXPECT_TRUE(testsupport::waitUntil([&] { return arrived; }));
    return image;
}

char colourAt(const QImage &image, double x, double y)
{
    const QColor c = image.pixelColor(int(x * (image.width() - 1)), int(y * (image.height() - 1)));
    if (c.red() > 200 && c.green() < 60 && c.blue() < 60)
        return 'r';
    if (c.blue() > 200 && c.red() < 60 && c.green() < 60)
        return 'b';
    return '?';
}

struct FittedCase {
    const char *name;
    int rotation;
    PdfBox box;
    QSize size;
    // The colours at the four quarters' centres: top left, top right, bottom left, bottom right.
    const char *quarters;
};

class FittedPageBox : public ::testing::TestWithParam<FittedCase> {};

} // namespace

TEST_P(FittedPageBox, ShowsTheBoxItWasAskedFor)
{
    const FittedCase &c = GetParam();
    const PdfDocument document = PdfDocument::fromData(croppedToTheRightHalf(c.rotation));
    const QImage image = renderedImage(document, RenderKey::fitted(document.id(), 0, QSize(100, 100), c.box));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), c.size);
    const char quarters[] = {colourAt(image, 0.25, 0.25), colourAt(image, 0.75, 0.25), colourAt(image, 0.25, 0.75),
                             colourAt(image, 0.75, 0.75), '\0'};
    EXPECT_STREQ(quarters, c.quarters);
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, FittedPageBox,
    ::testing::Values(FittedCase{"CropUpright", 0, PdfBox::Crop, QSize(100, 100), "bbbb"},
                      FittedCase{"MediaUpright", 0, PdfBox::Media, QSize(100, 50), "rbrb"},
                      // Turned a quarter clockwise: the media box's left half is on top.
                      FittedCase{"MediaTurned", 90, PdfBox::Media, QSize(50, 100), "rrbb"},
                      FittedCase{"CropTurned", 90, PdfBox::Crop, QSize(100, 100), "bbbb"},
                      FittedCase{"MediaUpsideDown", 180, PdfBox::Media, QSize(100, 50), "brbr"}),
    [](const ::testing::TestParamInfo<FittedCase> &info) { return std::string(info.param.name); });
