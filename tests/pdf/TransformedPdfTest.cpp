// The transformed pages the table tests read: moved or turned, a page shows what it showed and
// reads as it read (poppler and MuPDF); scaled, the same picture scaled. Its characters land in
// page space where the transform's matrix puts them.
#include "platform/pdf/PdfDocument.h"
#include "platform/pdf/PdfPage.h"
#include "platform/pdf/text/PdfPageSearch.h"
#include "support/PdfFixture.h"
#include "support/TransformedPdf.h"

#include <QFile>

#include <cmath>

#include <gtest/gtest.h>

using platform::PdfBox;
using platform::PdfDocument;
using testsupport::PageTransform;

namespace {

// Text at both edges, turned text, a ruling, a filled box and two annotations with appearances,
// on a page whose media box does not start at the origin and whose crop box is smaller; a second
// page that carries /Rotate 90 of its own.
QByteArray drawnPages()
{
    testsupport::PdfFixture pdf;
    const int square = pdf.addStream("/Type /XObject /Subtype /Form /BBox [0 0 100 40]",
                                     "1 0 0 RG 3 w 2 2 96 36 re S 0 0 1 RG 0 0 m 100 40 l S");
    const int ink = pdf.addStream("/Type /XObject /Subtype /Form /BBox [0 0 60 60]",
                                  "0 0.5 0 RG 2 w 5 5 m 30 55 l 55 5 l S");
    const QByteArray annots =
        "/Annots [<< /Type /Annot /Subtype /Square /F 4 /Rect [300 500 400 540] /AP << /N " +
        QByteArray::number(square) +
        " 0 R >> >> << /Type /Annot /Subtype /Ink /F 4 /Rect [100 150 160 210] "
        "/InkList [[105 155 130 205 155 155]] /AP << /N " +
        QByteArray::number(ink) + " 0 R >> >>]";
    pdf.addPage("BT /F1 14 Tf 40 760 Td (Kvartalsrapport 2026) Tj ET\n"
                "BT /F1 10 Tf 40 700 Td (Region) Tj 120 0 Td (Kunder) Tj 120 0 Td (Int\xe4kter) Tj ET\n"
                "BT /F1 10 Tf 40 684 Td (Norr) Tj 120 0 Td (412) Tj 120 0 Td (3 180) Tj ET\n"
                "0.5 w 40 695 m 400 695 l S 0.8 g 40 600 200 30 re f 0 g\n"
                "BT /F2 12 Tf 0 1 -1 0 560 300 Tm (Vecka 45) Tj ET\n"
                "BT /F3 9 Tf 420 40 Td (Sida 1 av 2) Tj ET",
                "/CropBox [30 30 600 800] " + annots, "[10 20 622 812]");
    pdf.addPage("BT /F1 12 Tf 0 1 -1 0 300 100 Tm (Liggande text p\xe5 en sida som vrids) Tj ET\n"
                "0.5 w 320 100 m 320 500 l S",
                "/Rotate 90");
    return pdf.build();
}

QByteArray tableFile(const char *name)
{
    QFile file(QStringLiteral(MIRVO_TEST_SUPPORT_DIR "/../data/tables/") + QLatin1String(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

struct Fixture {
    const char *name;
    QByteArray pdf;
};

std::vector<Fixture> fixtures()
{
    // Producers as different as the table tests' (pdfTeX with /Rotate 90, LibreOffice with turned
    // cells, Chromium, ReportLab's unembedded Helvetica).
    return {{"drawn", drawnPages()},
            {"latex-landscape.pdf", tableFile("latex-landscape.pdf")},
            {"calc-rotated-header.pdf", tableFile("calc-rotated-header.pdf")},
            {"browser-invoice-totals.pdf", tableFile("browser-invoice-totals.pdf")},
            {"reportlab-groups.pdf", tableFile("reportlab-groups.pdf")}};
}

struct Case {
    const char *name;
    PageTransform transform;
};

const std::vector<Case> &cases()
{
    static const std::vector<Case> all = {{"moved", {0, 1, QPointF(37, -120)}},
                                          {"halved", {0, 0.5, {}}},
                                          {"doubled", {0, 2, {}}},
                                          {"turned 90", {90, 1, {}}},
                                          {"turned 180", {180, 1, {}}},
                                          {"turned 270", {270, 1, {}}},
                                          {"turned -90, doubled, moved", {-90, 2, QPointF(15, 40)}}};
    return all;
}

// Share of pixels whose colour differs by more than a quarter of the range in some channel.
double differingShare(const QImage &a, const QImage &b)
{
    if (a.size() != b.size() || a.isNull())
        return 1;
    qsizetype differing = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto *rowA = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const auto *rowB = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            const int most = std::max({std::abs(qRed(rowA[x]) - qRed(rowB[x])),
                                       std::abs(qGreen(rowA[x]) - qGreen(rowB[x])),
                                       std::abs(qBlue(rowA[x]) - qBlue(rowB[x]))});
            differing += most > 64 ? 1 : 0;
        }
    }
    return double(differing) / (double(a.width()) * a.height());
}

bool near(const QRectF &a, const QRectF &b, double tolerance)
{
    return std::abs(a.left() - b.left()) <= tolerance && std::abs(a.right() - b.right()) <= tolerance &&
           std::abs(a.top() - b.top()) <= tolerance && std::abs(a.bottom() - b.bottom()) <= tolerance;
}

} // namespace

TEST(TransformedPdf, PagesReadAsBeforeAndLandWhereTheMatrixPutsThem)
{
    for (const Fixture &fixture : fixtures()) {
        ASSERT_FALSE(fixture.pdf.isEmpty()) << fixture.name;
        const PdfDocument original = PdfDocument::fromData(fixture.pdf);
        for (const Case &c : cases()) {
            SCOPED_TRACE(std::string(fixture.name) + ", " + c.name);
            const QByteArray bytes = testsupport::transformedPdf(fixture.pdf, c.transform);
            EXPECT_TRUE(testsupport::qpdfCheck(bytes));
            const PdfDocument moved = PdfDocument::fromData(bytes);
            ASSERT_EQ(moved.pageCount(), original.pageCount());
            for (int i = 0; i < original.pageCount(); ++i) {
                const platform::PdfPage before = original.page(i);
                const platform::PdfPage after = moved.page(i);
                EXPECT_EQ(after.rotation(), ((before.rotation() + c.transform.rotation) % 360 + 360) % 360);
                // Both readers read the page as before.
                EXPECT_EQ(platform::pageText(after), platform::pageText(before)) << "page " << i;
                EXPECT_EQ(testsupport::popplerText(bytes, i), testsupport::popplerText(fixture.pdf, i))
                    << "page " << i;
                // In page space, every character where the matrix puts it.
                const QTransform matrix = c.transform.matrix(before.box(PdfBox::Media));
                EXPECT_TRUE(near(after.box(PdfBox::Crop), matrix.mapRect(before.box(PdfBox::Crop)), 0.01));
                const std::vector<platform::PdfTextChar> was = before.characters(), is = after.characters();
                ASSERT_EQ(is.size(), was.size()) << "page " << i;
                for (std::size_t k = 0; k < was.size(); ++k) {
                    ASSERT_EQ(is[k].code, was[k].code);
                    EXPECT_TRUE(near(is[k].box, matrix.mapRect(was[k].box), 0.02 * c.transform.scale))
                        << "page " << i << " character " << k;
                }
            }
        }
    }
}

TEST(TransformedPdf, PagesShowTheirPictureTurnedAsBeforeAndScaled)
{
    // The original drawn at the scale the transformed page is drawn at times its scale.
    constexpr int kDpi = 36;
    for (const Fixture &fixture : fixtures()) {
        for (const Case &c : cases()) {
            SCOPED_TRACE(std::string(fixture.name) + ", " + c.name);
            const std::vector<QImage> before =
                testsupport::popplerImages(fixture.pdf, int(std::lround(kDpi * c.transform.scale)));
            const std::vector<QImage> after =
                testsupport::popplerImages(testsupport::transformedPdf(fixture.pdf, c.transform), kDpi);
            ASSERT_EQ(after.size(), before.size());
            for (std::size_t i = 0; i < before.size(); ++i) {
                EXPECT_EQ(after[i].size(), before[i].size()) << "page " << i;
                EXPECT_LT(differingShare(after[i], before[i]), 0.005) << "page " << i;
            }
        }
    }
}
