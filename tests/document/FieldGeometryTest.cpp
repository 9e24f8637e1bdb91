#include "document/FieldGeometry.h"

#include <gtest/gtest.h>

namespace {

void expectRect(const QRectF &actual, const QRectF &expected)
{
    EXPECT_NEAR(actual.x(), expected.x(), 1e-9);
    EXPECT_NEAR(actual.y(), expected.y(), 1e-9);
    EXPECT_NEAR(actual.width(), expected.width(), 1e-9);
    EXPECT_NEAR(actual.height(), expected.height(), 1e-9);
}

std::optional<QString> text(const char *value)
{
    return value ? std::optional(QString::fromUtf8(value)) : std::nullopt;
}

} // namespace

TEST(FieldGeometryTest, PageRectOfStoredFields)
{
    const QRectF relative(0.25, 0.125, 0.5, 0.0625);
    const QRectF a4Box(0, 0, 600, 800);
    const struct {
        const char *name;
        QRectF rect;
        const char *unit;
        const char *origin;
        std::optional<double> pageWidth;
        std::optional<double> pageHeight;
        QRectF box;
        QRectF expected;
    } rows[] = {
        {"relative, top-left by default", relative, nullptr, nullptr, {}, {}, a4Box, {150, 650, 300, 50}},
        {"relative, bottom-left", relative, nullptr, "BOTTOM_LEFT", {}, {}, a4Box, {150, 100, 300, 50}},
        {"relative, stored width only", relative, nullptr, nullptr, 612.0, {}, a4Box, {153, 650, 306, 50}},
        {"relative, explicit unit", relative, "RELATIVE", "TOP_LEFT", {}, {}, a4Box, {150, 650, 300, 50}},
        {"relative, stored size of 0 or less is absent",
         relative,
         nullptr,
         nullptr,
         0.0,
         -5.0,
         a4Box,
         {150, 650, 300, 50}},
        {"relative scales by the stored height",
         relative,
         nullptr,
         "BOTTOM_LEFT",
         {},
         400.0,
         a4Box,
         {150, 50, 300, 25}},
        {"points, bottom-left, shifted box",
         {100, 200, 150, 40},
         "POINTS",
         "BOTTOM_LEFT",
         300.0,
         300.0,
         {10, 20, 600, 800},
         {110, 220, 150, 40}},
        {"points, top-left flips on the stored height",
         {72, 100, 200, 50},
         "POINTS",
         "TOP_LEFT",
         {},
         842.0,
         {0, 0, 612, 792},
         {72, 692, 200, 50}},
        {"points, top-left flips on the box without stored height",
         {72, 100, 200, 50},
         "POINTS",
         nullptr,
         {},
         {},
         {0, 0, 612, 792},
         {72, 642, 200, 50}},
        {"unit in other letter case is points",
         {10, 20, 30, 40},
         "relative",
         "BOTTOM_LEFT",
         {},
         {},
         a4Box,
         {10, 20, 30, 40}},
        {"unknown unit is points",
         {10, 20, 30, 40},
         "INCHES",
         "BOTTOM_LEFT",
         {},
         {},
         a4Box,
         {10, 20, 30, 40}},
        {"unknown origin is bottom-left",
         {10, 20, 30, 40},
         "POINTS",
         "top_left",
         {},
         {},
         a4Box,
         {10, 20, 30, 40}},
        {"relative on a shifted box",
         relative,
         nullptr,
         "BOTTOM_LEFT",
         {},
         {},
         {10, 20, 600, 800},
         {160, 120, 300, 50}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const PlacedFieldGeometry field{row.rect, text(row.unit), text(row.origin), row.pageWidth,
                                        row.pageHeight};
        expectRect(placedFieldPageRect(field, row.box), row.expected);
    }
}

TEST(FieldGeometryTest, AFieldStoredByTheAppComesBackWhereItWasPlaced)
{
    const QRectF cropBox(18, 36, 576, 756);
    const QRectF placed = clampRect(QRectF(500, 700, 150, 120), cropBox);
    // Stored relative to the crop box's lower-left corner, in points from the bottom.
    const PlacedFieldGeometry stored{placed.translated(-cropBox.topLeft()), QStringLiteral("POINTS"),
                                     QStringLiteral("BOTTOM_LEFT"), cropBox.width(), cropBox.height()};
    expectRect(placedFieldPageRect(stored, cropBox), placed);
}

TEST(FieldGeometryTest, ClampKeepsRectanglesInsideTheBox)
{
    const QRectF box(0, 0, 600, 800);
    const struct {
        QRectF rect;
        QRectF box;
        QRectF expected;
    } rows[] = {
        {{-20, 30, 100, 50}, box, {0, 30, 100, 50}},
        {{550, 780, 100, 50}, box, {500, 750, 100, 50}},
        {{10, 10, 700, 900}, box, {0, 0, 600, 800}},
        {{100, 100, -40, 20}, box, {60, 100, 40, 20}},
        {{0, 0, 50, 50}, {10, 20, 600, 800}, {10, 20, 50, 50}},
        {{200, 300, 10, 10}, box, {200, 300, 10, 10}},
        {{5, 5, 10, 10}, {100, 100, -50, -50}, {50, 50, 10, 10}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(testing::Message() << row.rect.x() << "," << row.rect.y() << " " << row.rect.width()
                                        << "x" << row.rect.height());
        const QRectF clamped = clampRect(row.rect, row.box);
        expectRect(clamped, row.expected);
        EXPECT_TRUE(row.box.normalized().contains(clamped));
    }
}
