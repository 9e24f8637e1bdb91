// The rules a scanned page's pixels draw, found along the slant its text is read at: a ruled grid
// turned a little, its rules thin or thick, black or grey, blurred and noisy as a scan is, gives its
// rules and no more; rows shaded in place of rules give their edges; text alone, or a photograph's
// shapes, give none.
#include "platform/pdf/scan/ScanLines.h"

#include <QFont>
#include <QPainter>
#include <QTransform>

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

using platform::detail::ScanLine;

// The resolution a scan is read at: 150 dots an inch.
constexpr double kPixelsPerPoint = 150.0 / 72.0;

// A font size in points on a painter that draws in points.
QFont fontOf(int points, bool bold = false)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(points);
    font.setBold(bold);
    return font;
}

// A page of 300 × 300 points.
QImage blankPage()
{
    QImage page(int(300 * kPixelsPerPoint), int(300 * kPixelsPerPoint), QImage::Format_RGB32);
    page.fill(Qt::white);
    return page;
}

// The page in grey, blurred over three pixels and with noise of a few levels, as a scan reads.
QImage scanned(const QImage &page, unsigned seed)
{
    const QImage grey = page.convertToFormat(QImage::Format_Grayscale8);
    QImage out(grey.size(), QImage::Format_Grayscale8);
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> noise(-6, 6);
    for (int y = 0; y < grey.height(); ++y) {
        for (int x = 0; x < grey.width(); ++x) {
            int sum = 0, n = 0;
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    const int yy = y + dy, xx = x + dx;
                    if (yy < 0 || xx < 0 || yy >= grey.height() || xx >= grey.width())
                        continue;
                    sum += (dx == 0 && dy == 0 ? 4 : 1) * grey.constScanLine(yy)[xx];
                    n += dx == 0 && dy == 0 ? 4 : 1;
                }
            }
            out.scanLine(y)[x] = uchar(std::clamp(sum / n + noise(random), 0, 255));
        }
    }
    return out;
}

// The page turned by degrees about its middle (clockwise on the image, y down: as a sheet fed in
// crooked), in pixels.
QTransform turnedBy(double degrees)
{
    const QPointF middle(150 * kPixelsPerPoint, 150 * kPixelsPerPoint);
    return QTransform().translate(middle.x(), middle.y()).rotate(degrees).translate(-middle.x(), -middle.y());
}

std::vector<ScanLine> linesOf(const QImage &grey, double degrees)
{
    const double a = degrees * M_PI / 180;
    // Text of 10 points.
    return platform::detail::linesOfScan(grey, QPointF(std::cos(a), std::sin(a)), QPointF(-std::sin(a), std::cos(a)),
                                          10 * kPixelsPerPoint);
}

// Whether a line found runs along the one drawn from p to q (in pixels), its ends within reach of
// the drawn ends (a line's square cap and a scan's blur reach past them).
bool along(const ScanLine &line, QPointF p, QPointF q, double reach = 3.5)
{
    const auto near = [&](QPointF a, QPointF b) { return std::hypot(a.x() - b.x(), a.y() - b.y()) <= reach; };
    return (near(line.from, p) && near(line.to, q)) || (near(line.from, q) && near(line.to, p));
}

std::string shown(const std::vector<ScanLine> &lines)
{
    std::string text;
    for (const ScanLine &line : lines)
        text += "\n  " + std::to_string(line.from.x()) + "," + std::to_string(line.from.y()) + " to " +
                std::to_string(line.to.x()) + "," + std::to_string(line.to.y());
    return text;
}

// Drawn rules of a grid of four columns and five rows, 240 × 100 points, from (30, 60).
struct Grid {
    std::vector<std::pair<QPointF, QPointF>> rules; // in points, unturned
    Grid()
    {
        for (int r = 0; r <= 5; ++r)
            rules.push_back({QPointF(30, 60 + 20 * r), QPointF(270, 60 + 20 * r)});
        for (const double x : {30.0, 110.0, 170.0, 220.0, 270.0})
            rules.push_back({QPointF(x, 60), QPointF(x, 160)});
    }
};

} // namespace

TEST(ScanLines, AGridTurnedALittleGivesItsRulesWhateverTheirThicknessAndTone)
{
    const Grid grid;
    unsigned seed = 1;
    for (const double degrees : {0.0, 0.4, 1.0, 1.6, 2.2, 3.0, -0.7, -3.0}) {
        for (const double thickness : {0.5, 1.0, 2.0}) {
            for (const int tone : {0, 60, 120}) {
                SCOPED_TRACE(testing::Message() << degrees << "°, " << thickness << " pt, tone " << tone);
                QImage page = blankPage();
                const QTransform turn = turnedBy(degrees);
                {
                    QPainter painter(&page);
                    painter.setRenderHint(QPainter::Antialiasing);
                    painter.setTransform(QTransform::fromScale(kPixelsPerPoint, kPixelsPerPoint) * turn);
                    painter.setPen(QPen(QColor(tone, tone, tone), thickness, Qt::SolidLine, Qt::SquareCap));
                    for (const auto &[p, q] : grid.rules)
                        painter.drawLine(p, q);
                    // Text in the cells, as a table holds.
                    painter.setPen(Qt::black);
                    painter.setFont(fontOf(8));
                    for (int r = 0; r < 5; ++r) {
                        const double y = 74 + 20 * r;
                        painter.drawText(QPointF(33, y), QStringLiteral("Leverantör %1").arg(r));
                        painter.drawText(QPointF(113, y), QStringLiteral("F-26-04%1").arg(r));
                        painter.drawText(QPointF(173, y), QStringLiteral("01-0%1").arg(r));
                        painter.drawText(QPointF(223, y), QStringLiteral("14 38%1").arg(r));
                    }
                }
                const std::vector<ScanLine> found = linesOf(scanned(page, seed++), degrees);
                const QTransform toPixels = QTransform::fromScale(kPixelsPerPoint, kPixelsPerPoint) * turn;
                EXPECT_EQ(found.size(), grid.rules.size()) << shown(found);
                for (const auto &[p, q] : grid.rules) {
                    const QPointF a = toPixels.map(p), b = toPixels.map(q);
                    EXPECT_TRUE(std::any_of(found.begin(), found.end(),
                                            [&](const ScanLine &line) {
                                                return along(line, a, b, 3.5 + thickness * kPixelsPerPoint / 2);
                                            }))
                        << "no rule from " << p.x() << "," << p.y() << " to " << q.x() << "," << q.y()
                        << shown(found);
                }
            }
        }
    }
}

// The slant a page's text is read at may be a fraction of a degree off its scan's own (an OCR that
// sets each word upright): the rules are found all the same, each along the slant given through
// its middle.
TEST(ScanLines, AGridReadAlongASlantHalfADegreeOffGivesItsRules)
{
    const Grid grid;
    const double drawn = 1.6;
    QImage page = blankPage();
    const QTransform turn = turnedBy(drawn);
    {
        QPainter painter(&page);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setTransform(QTransform::fromScale(kPixelsPerPoint, kPixelsPerPoint) * turn);
        painter.setPen(QPen(Qt::black, 0.5, Qt::SolidLine, Qt::FlatCap));
        for (const auto &[p, q] : grid.rules)
            painter.drawLine(p, q);
    }
    const QImage grey = scanned(page, 5);
    const QTransform toPixels = QTransform::fromScale(kPixelsPerPoint, kPixelsPerPoint) * turn;
    for (const double read : {drawn - 0.5, drawn + 0.5}) {
        SCOPED_TRACE(read);
        const std::vector<ScanLine> found = linesOf(grey, read);
        EXPECT_EQ(found.size(), grid.rules.size()) << shown(found);
        for (const auto &[p, q] : grid.rules) {
            const QPointF middle = toPixels.map((p + q) / 2);
            const double length = std::hypot(q.x() - p.x(), q.y() - p.y()) * kPixelsPerPoint;
            EXPECT_TRUE(std::any_of(found.begin(), found.end(), [&](const ScanLine &line) {
                const QPointF at = (line.from + line.to) / 2;
                return std::hypot(at.x() - middle.x(), at.y() - middle.y()) <= 2.5 &&
                       std::abs(std::hypot(line.to.x() - line.from.x(), line.to.y() - line.from.y()) - length) <= 6;
            })) << "no rule from " << p.x() << "," << p.y() << " to " << q.x() << "," << q.y() << shown(found);
        }
    }
}

TEST(ScanLines, RowsShadedInPlaceOfRulesGiveTheirEdges)
{
    for (const double degrees : {0.0, 1.3, 2.5, -3.0}) {
        SCOPED_TRACE(degrees);
        QImage page = blankPage();
        const QTransform turn = turnedBy(degrees);
        {
            QPainter painter(&page);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setTransform(QTransform::fromScale(kPixelsPerPoint, kPixelsPerPoint) * turn);
            painter.setFont(fontOf(9));
            for (int r = 0; r < 6; ++r) {
                if (r % 2 == 0)
                    painter.fillRect(QRectF(30, 60 + 14 * r, 240, 14), QColor(200, 200, 200));
                painter.drawText(QPointF(34, 71 + 14 * r), QStringLiteral("Bergs Åkeri AB"));
                painter.drawText(QPointF(150, 71 + 14 * r), QStringLiteral("2026-01-07"));
                painter.drawText(QPointF(220, 71 + 14 * r), QStringLiteral("38 900,00"));
            }
        }
        const std::vector<ScanLine> found = linesOf(scanned(page, 7), degrees);
        const QTransform toPixels = QTransform::fromScale(kPixelsPerPoint, kPixelsPerPoint) * turn;
        EXPECT_EQ(found.size(), 6u) << shown(found);
        for (const int r : {0, 2, 4}) {
            for (const double y : {60.0 + 14 * r, 74.0 + 14 * r}) {
                const QPointF a = toPixels.map(QPointF(30, y)), b = toPixels.map(QPointF(270, y));
                EXPECT_TRUE(std::any_of(found.begin(), found.end(),
                                        [&](const ScanLine &line) { return along(line, a, b); }))
                    << "no edge at " << y << shown(found);
            }
        }
    }
}

TEST(ScanLines, TextAloneGivesNone)
{
    QImage page = blankPage();
    {
        QPainter painter(&page);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(kPixelsPerPoint, kPixelsPerPoint);
        double y = 20;
        for (int line = 0; line < 18; ++line) {
            const int size = line % 3 == 0 ? 14 : 9;
            painter.setFont(fontOf(size, line % 2 == 0));
            y += 1.2 * size;
            painter.drawText(QPointF(20, y),
                             QStringLiteral("Mmmm WWW Leverantörsfakturor IIIII lll |||| 1 189,75 mmmmmmmm"));
        }
    }
    for (const double degrees : {0.0, 1.6, -2.5})
        EXPECT_TRUE(linesOf(scanned(page, 3), degrees).empty()) << degrees << shown(linesOf(scanned(page, 3), degrees));
}

TEST(ScanLines, APhotographsShapesGiveNone)
{
    // Smooth noise over the whole range of greys: shapes of every size, light and dark.
    QImage page = blankPage();
    std::mt19937 random(11);
    std::uniform_real_distribution<double> value(0, 255);
    double weight = 0.5;
    QImage sum(page.size(), QImage::Format_Grayscale8);
    std::vector<double> level(std::size_t(page.width() * page.height()), 0);
    for (const int cell : {64, 24, 8, 3}) {
        const int w = page.width() / cell + 2, h = page.height() / cell + 2;
        std::vector<double> coarse(std::size_t(w * h));
        for (double &v : coarse)
            v = value(random);
        for (int y = 0; y < page.height(); ++y) {
            for (int x = 0; x < page.width(); ++x) {
                const double fx = double(x) / cell, fy = double(y) / cell;
                const int x0 = int(fx), y0 = int(fy);
                const double tx = fx - x0, ty = fy - y0;
                const auto at = [&](int i, int j) { return coarse[std::size_t(j * w + i)]; };
                const double v = (at(x0, y0) * (1 - tx) + at(x0 + 1, y0) * tx) * (1 - ty) +
                                 (at(x0, y0 + 1) * (1 - tx) + at(x0 + 1, y0 + 1) * tx) * ty;
                level[std::size_t(y * page.width() + x)] += weight * v;
            }
        }
        weight /= 2;
    }
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            sum.scanLine(y)[x] = uchar(std::clamp(level[std::size_t(y * page.width() + x)] / 0.9375, 0.0, 255.0));
    for (const double degrees : {0.0, 0.8, 3.0})
        EXPECT_TRUE(linesOf(sum, degrees).empty()) << degrees << shown(linesOf(sum, degrees));
}
