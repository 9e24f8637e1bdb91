// A scanned page's image under its OCR text layer: noted as the page's text is read where most of
// its glyphs are invisible and lie on the image, and read for the rules its pixels draw, as
// rulings in page space along the slant given; no scan where the text is drawn or no image is.
#include "platform/pdf/PageRulings.h"
#include "platform/pdf/PdfDocument.h"
#include "platform/pdf/PdfPage.h"
#include "support/PdfFixture.h"

#include <QPainter>
#include <QTransform>

#include <gtest/gtest.h>

#include <cmath>

using namespace platform;

namespace {

// A page of 300 × 300 points scanned at 150 dpi.
constexpr double kPixelsPerPoint = 150.0 / 72.0;

// A grid's rules in points from the page's top left, as the sheet was printed.
std::vector<std::pair<QPointF, QPointF>> gridRules()
{
    std::vector<std::pair<QPointF, QPointF>> rules;
    for (int r = 0; r <= 5; ++r)
        rules.push_back({QPointF(30, 60 + 20 * r), QPointF(270, 60 + 20 * r)});
    for (const double x : {30.0, 110.0, 170.0, 220.0, 270.0})
        rules.push_back({QPointF(x, 60), QPointF(x, 160)});
    return rules;
}

// The sheet as scanned, turned clockwise by degrees about its middle (fed in crooked).
QTransform sheetToPixels(double degrees)
{
    return QTransform::fromScale(kPixelsPerPoint, kPixelsPerPoint) *
           QTransform().translate(150 * kPixelsPerPoint, 150 * kPixelsPerPoint).rotate(degrees).translate(-150 * kPixelsPerPoint, -150 * kPixelsPerPoint);
}

QImage scannedGrid(double degrees)
{
    QImage sheet(int(300 * kPixelsPerPoint), int(300 * kPixelsPerPoint), QImage::Format_RGB32);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setTransform(sheetToPixels(degrees));
    painter.setPen(QPen(Qt::black, 0.75));
    for (const auto &[p, q] : gridRules())
        painter.drawLine(p, q);
    painter.end();
    return sheet.convertToFormat(QImage::Format_Grayscale8);
}

// A page showing image over it all (when given; with mask, a bilevel scan painted through it as an
// image mask), and a word in each cell of the grid's first column, drawn in textMode ("3 Tr":
// invisible, as an OCR's layer; "0 Tr": drawn).
QByteArray page(const QImage &image, const QByteArray &textMode, bool mask = false)
{
    testsupport::PdfFixture pdf;
    QByteArray content;
    QByteArray resources;
    if (!image.isNull()) {
        QByteArray samples;
        for (int y = 0; y < image.height(); ++y) {
            const uchar *line = image.constScanLine(y);
            if (!mask) {
                samples.append(reinterpret_cast<const char *>(line), image.width());
                continue;
            }
            // A bit a pixel, 0 where it paints, each row filled to a whole byte.
            for (int x = 0; x < image.width(); x += 8) {
                uchar bits = 0;
                for (int k = 0; k < 8; ++k)
                    bits = uchar(bits << 1) | uchar(x + k >= image.width() || line[x + k] >= 128 ? 1 : 0);
                samples.append(char(bits));
            }
        }
        const QByteArray kind = mask ? QByteArrayLiteral(" /ImageMask true /BitsPerComponent 1")
                                     : QByteArrayLiteral(" /ColorSpace /DeviceGray /BitsPerComponent 8");
        const int number = pdf.addStream(QByteArrayLiteral("/Type /XObject /Subtype /Image /Width ") +
                                             QByteArray::number(image.width()) + " /Height " +
                                             QByteArray::number(image.height()) + kind,
                                         samples);
        resources = "/XObject << /Im1 " + QByteArray::number(number) + " 0 R >>";
        content += "q 0 g 300 0 0 300 0 0 cm /Im1 Do Q\n";
    }
    content += "BT /F1 9 Tf " + textMode + "\n";
    for (int r = 0; r < 5; ++r)
        content += "1 0 0 1 34 " + QByteArray::number(300 - 74 - 20 * r) + " Tm (Leverantor " +
                   QByteArray::number(r) + ") Tj\n";
    content += "ET\n";
    pdf.addPage(content, {}, "[0 0 300 300]", resources);
    return pdf.build();
}

PageScan scanOf(const QByteArray &pdf)
{
    const PdfDocument document = PdfDocument::fromData(pdf);
    PageScan scan;
    forEachCharacterAndRuling(document.page(0), [](const PdfTextChar &) {}, &scan);
    return scan;
}

// Whether a ruling runs from p to q (page space) within reach at both ends.
bool runs(const PdfRuling &ruling, QPointF p, QPointF q, double reach)
{
    QLineF line = ruling.leaning;
    if (line.isNull()) {
        const QRectF &a = ruling.area;
        line = ruling.horizontal() ? QLineF(a.left(), a.center().y(), a.right(), a.center().y())
                                   : QLineF(a.center().x(), a.top(), a.center().x(), a.bottom());
    }
    const auto near = [&](QPointF a, QPointF b) { return std::hypot(a.x() - b.x(), a.y() - b.y()) <= reach; };
    return (near(line.p1(), p) && near(line.p2(), q)) || (near(line.p1(), q) && near(line.p2(), p));
}

} // namespace

TEST(PageScan, AScanUnderInvisibleTextHasItsGridsRulesInPageSpace)
{
    for (const auto &[degrees, mask] : {std::pair(0.0, false), std::pair(1.6, false), std::pair(-2.5, false),
                                        std::pair(1.0, true)}) {
        SCOPED_TRACE(testing::Message() << degrees << (mask ? "°, bilevel" : "°"));
        const PageScan scan = scanOf(page(scannedGrid(degrees), "3 Tr", mask));
        ASSERT_FALSE(scan.isNull());
        EXPECT_NEAR(scan.em(), 9, 0.01);
        // Turned clockwise on the sheet, its lines lean clockwise on the page: a negative slant.
        const std::vector<PdfRuling> rulings = scan.rulings(-degrees * M_PI / 180);
        EXPECT_EQ(rulings.size(), gridRules().size());
        // The sheet's point in page space: its pixel, then the image's place (y up).
        const QTransform toPixels = sheetToPixels(degrees);
        const auto onPage = [&](QPointF sheet) {
            const QPointF pixel = toPixels.map(sheet);
            return QPointF(pixel.x() / kPixelsPerPoint, 300 - pixel.y() / kPixelsPerPoint);
        };
        for (const auto &[p, q] : gridRules()) {
            EXPECT_TRUE(std::any_of(rulings.begin(), rulings.end(),
                                    [&](const PdfRuling &ruling) { return runs(ruling, onPage(p), onPage(q), 1.5); }))
                << "no ruling from " << p.x() << "," << p.y() << " to " << q.x() << "," << q.y();
        }
    }
}

TEST(PageScan, NoScanWhereTheTextIsDrawnOrNoImageIsUnderIt)
{
    EXPECT_TRUE(scanOf(page(scannedGrid(0), "0 Tr")).isNull());
    EXPECT_TRUE(scanOf(page(QImage(), "3 Tr")).isNull());
    EXPECT_TRUE(scanOf(page(QImage(), "0 Tr")).isNull());
}
