#include "signing/FieldSuggester.h"

#include "platform/pdf/PdfDocument.h"
#include "platform/pdf/PdfPage.h"
#include "support/PdfFixture.h"

#include <gtest/gtest.h>

namespace {

using FieldSuggester::Line;
using FieldSuggester::Suggestion;

TEST(FieldSuggesterTest, ClassifiesLabelLines)
{
    struct Case {
        QString text;
        std::optional<PlacedFieldInputType> type;
    };
    const std::optional<PlacedFieldInputType> none;
    const QList<Case> cases{
        {QStringLiteral("Underskrift"), PlacedFieldInputType::signature},
        {QStringLiteral("Underskrifter:"), none}, // a heading once the colon goes
        {QStringLiteral("UNDERTECKNING"), none},
        {QStringLiteral("Signatures"), none},
        {QStringLiteral("Namnteckning"), PlacedFieldInputType::signature},
        {QStringLiteral("Köparens signatur"), PlacedFieldInputType::signature},
        {QStringLiteral("Sign here"), PlacedFieldInputType::signature},
        {QStringLiteral("Datum:"), PlacedFieldInputType::date},
        {QStringLiteral("Datum och ort"), PlacedFieldInputType::date},
        {QStringLiteral("Datum :"), PlacedFieldInputType::date},
        {QStringLiteral("Ort och datum"), PlacedFieldInputType::date},
        {QStringLiteral("Place and date"), PlacedFieldInputType::date},
        {QStringLiteral("Date, place"), PlacedFieldInputType::date},
        {QStringLiteral("Dated"), none},
        {QStringLiteral("Update"), none},
        {QStringLiteral("Stockholm, datum"), none}, // a date word counts only at the start
        {QStringLiteral("Namnförtydligande"), PlacedFieldInputType::text},
        {QStringLiteral("Namnförtydl."), PlacedFieldInputType::text},
        {QStringLiteral("Printed name"), PlacedFieldInputType::text},
        {QStringLiteral("Signature (printed name)"), PlacedFieldInputType::text},
        {QStringLiteral("«Underskrift»"), PlacedFieldInputType::signature},
        {QString(61, u'x') + QStringLiteral("underskrift"), none},
        {QStringLiteral("Underskrift ") + QString(48, u'x'),
         PlacedFieldInputType::signature},                          // 60 characters
        {QStringLiteral("Underskrift ") + QString(49, u'x'), none}, // 61
        {QStringLiteral("Hyresavtal"), none},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(FieldSuggester::classify(c.text), c.type);
    }
}

const QHash<int, QRectF> kBoxes{{0, QRectF(0, 0, 600, 800)}};

struct RoomCase {
    const char *what;
    QList<Line> lines;
    QList<Suggestion> expected;
};

const QList<RoomCase> &roomCases()
{
    static const QRectF label(100, 200, 60, 10); // top at 210
    static const QList<RoomCase> cases{
        {"no line above: the crop box's top is the ceiling",
         {{0, "Underskrift", label}},
         {{0, PlacedFieldInputType::signature, "Underskrift", QRectF(100, 213, 180, 50), 0}}},
        {"40 points of room give a field 34 high",
         {{0, "Avtalet", QRectF(90, 250, 200, 10)}, {0, "Underskrift", label}},
         {{0, PlacedFieldInputType::signature, "Underskrift", QRectF(100, 213, 180, 34), 0}}},
        {"19 points are too few", {{0, "Avtalet", QRectF(90, 229, 200, 10)}, {0, "Underskrift", label}}, {}},
        {"a line above that does not overlap sideways is no ceiling",
         {{0, "Avtalet", QRectF(300, 229, 200, 10)}, {0, "Datum", label}},
         {{0, PlacedFieldInputType::date, "Datum", QRectF(100, 213, 100, 24), 0}}},
        {"a line barely above the label's top is no ceiling",
         {{0, "Avtalet", QRectF(90, 211, 200, 10)}, {0, "Namnförtydligande", label}},
         {{0, PlacedFieldInputType::text, "Namnförtydligande", QRectF(100, 213, 160, 24), 0}}},
        {"text to the right on the row ends the field 12 points before it",
         {{0, "Underskrift", label}, {0, "Kommentar", QRectF(250, 201, 40, 10)}},
         {{0, PlacedFieldInputType::signature, "Underskrift", QRectF(100, 213, 138, 50), 0}}},
        {"a field under 14 points wide is left out",
         {{0, "Datum", QRectF(100, 200, 8, 10)}, {0, "x", QRectF(115, 200, 5, 10)}},
         {}},
        {"a wide label widens its field",
         {{0, "Underskrift av hyresgästen i original", QRectF(100, 200, 250, 10)}},
         {{0, PlacedFieldInputType::signature, "Underskrift av hyresgästen i original",
           QRectF(100, 213, 250, 50), 0}}},
        {"the page's right edge limits the width",
         {{0, "Underskrift", QRectF(500, 200, 60, 10)}},
         {{0, PlacedFieldInputType::signature, "Underskrift", QRectF(500, 213, 88, 50), 0}}},
        {"a label on a page without a box gives nothing", {{1, "Underskrift", label}}, {}},
        {"labels side by side take columns and leave room for each other",
         {{0, "Datum", QRectF(50, 100, 30, 10)},
          {0, "Underskrift", QRectF(150, 101, 60, 10)},
          {0, "Underskrift", QRectF(350, 98, 60, 10)},
          {0, "Underskrift", QRectF(350, 60, 60, 10)}},
         {{0, PlacedFieldInputType::date, "Datum", QRectF(50, 113, 88, 24), 0},
          {0, PlacedFieldInputType::signature, "Underskrift", QRectF(150, 114, 180, 50), 1},
          {0, PlacedFieldInputType::signature, "Underskrift", QRectF(350, 111, 180, 50), 2},
          {0, PlacedFieldInputType::signature, "Underskrift", QRectF(350, 73, 180, 22), 0}}},
    };
    return cases;
}

TEST(FieldSuggesterTest, FieldsStandAboveTheirLabelsWithinTheRoomLeft)
{
    for (const RoomCase &c : roomCases()) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(FieldSuggester::suggestions(c.lines, kBoxes), c.expected);
    }
    EXPECT_TRUE(FieldSuggester::suggestions({{0, "Underskrift", QRectF(100, 200, 60, 10)}}, {}).isEmpty());
}

// The same labels and lines set to read upwards, upside down or downwards, as on a page shown
// turned, with the page's box turned alike: every field stands where the upright one does, turned
// with them, above its label and to its right as it reads. Lines read another way bound nothing.
TEST(FieldSuggesterTest, FieldsStandAboveTheirLabelsAsTheLabelsRead)
{
    for (const int quarterTurns : {1, 2, 3}) {
        // Counter-clockwise about a point off the origin, so boxes land anywhere.
        const QTransform turn = QTransform::fromTranslate(-300, 120) * QTransform().rotate(90 * quarterTurns) *
                                QTransform::fromTranslate(37, -55);
        const QHash<int, QRectF> boxes{{0, turn.mapRect(kBoxes[0])}};
        for (const RoomCase &c : roomCases()) {
            SCOPED_TRACE(std::to_string(quarterTurns) + std::string(" ") + c.what);
            QList<Line> lines;
            for (Line line : c.lines) {
                line.bounds = turn.mapRect(line.bounds);
                line.quarterTurns = quarterTurns;
                lines.append(line);
            }
            QList<Suggestion> expected = c.expected;
            for (Suggestion &s : expected)
                s.rect = turn.mapRect(s.rect);
            const QList<Suggestion> found = FieldSuggester::suggestions(lines, boxes);
            ASSERT_EQ(found.size(), expected.size());
            for (qsizetype i = 0; i < found.size(); ++i) {
                EXPECT_EQ(found[i].type, expected[i].type);
                EXPECT_EQ(found[i].column, expected[i].column);
                for (const auto &[a, b] :
                     {std::pair(found[i].rect.topLeft(), expected[i].rect.topLeft()),
                      std::pair(found[i].rect.bottomRight(), expected[i].rect.bottomRight())}) {
                    EXPECT_NEAR(a.x(), b.x(), 1e-6);
                    EXPECT_NEAR(a.y(), b.y(), 1e-6);
                }
            }

            // Upright text where it would bound the turned fields, above and beside each line as
            // the line reads, changes nothing.
            QList<Line> mixed = lines;
            for (const Line &line : c.lines) {
                for (const QPointF by : {QPointF(0, 30), QPointF(line.bounds.width() + 20, 0)})
                    mixed.append(Line{line.page, QStringLiteral("Bilaga"),
                                      turn.mapRect(line.bounds.translated(by)), 0});
            }
            EXPECT_EQ(FieldSuggester::suggestions(mixed, boxes), found);
        }
    }
}

TEST(FieldSuggesterTest, LabelsSideBySideTakeColumnsAndLeaveRoomForEachOther)
{
    const QList<Line> lines{{0, "Datum", QRectF(50, 100, 30, 10)},
                            {0, "Underskrift", QRectF(150, 101, 60, 10)},
                            {0, "Underskrift", QRectF(350, 98, 60, 10)},
                            {0, "Underskrift", QRectF(350, 60, 60, 10)}}; // another row
    const QList<Suggestion> found = FieldSuggester::suggestions(lines, kBoxes);
    ASSERT_EQ(found.size(), 4);
    EXPECT_EQ(found[0].column, 0);
    EXPECT_EQ(found[0].rect, QRectF(50, 113, 88, 24)); // ends 12 points before the next label
    EXPECT_EQ(found[1].column, 1);
    EXPECT_EQ(found[1].rect.width(), 180);
    EXPECT_EQ(found[2].column, 2);
    EXPECT_EQ(found[3].column, 0);
    EXPECT_EQ(found[3].rect.height(), 22); // the label above caps it: 98 - 70 - 6
}

testsupport::PdfFixture contractPage(const QByteArray &content)
{
    testsupport::PdfFixture pdf;
    pdf.addPage(content);
    return pdf;
}

QStringList texts(const QList<Line> &lines)
{
    QStringList result;
    for (const Line &line : lines)
        result.append(line.text);
    return result;
}

TEST(FieldSuggesterTest, TwoLabelsOnOneRowAreTwoLinesHoweverThePageWroteThem)
{
    struct Case {
        const char *what;
        QByteArray content;
    };
    const QList<Case> cases{
        {"separate text objects",
         "BT /F1 10 Tf 72 200 Td (Ort och datum) Tj ET BT /F1 10 Tf 320 200 Td (Ort och datum) Tj ET"},
        {"one run spaced apart",
         "BT /F1 10 Tf 72 200 Td (Ort och datum                                               "
         "Ort och datum) Tj ET"},
        {"one run moved apart", "BT /F1 10 Tf 72 200 Td [(Ort och datum) -18000 (Ort och datum)] TJ ET"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const platform::PdfDocument document =
            platform::PdfDocument::fromData(contractPage(c.content).build());
        const QList<Line> lines = FieldSuggester::lines(document);
        ASSERT_EQ(texts(lines),
                  (QStringList{QStringLiteral("Ort och datum"), QStringLiteral("Ort och datum")}));
        EXPECT_NEAR(lines[0].bounds.x(), 72, 1);
        EXPECT_GT(lines[1].bounds.x(), 250);
        EXPECT_NEAR(lines[0].bounds.center().y(), lines[1].bounds.center().y(), 0.5);
        EXPECT_LT(lines[0].bounds.y(), 200);
        EXPECT_GT(lines[0].bounds.bottom(), 205); // page space: the line's top lies above its baseline
    }
}

TEST(FieldSuggesterTest, TextOutsideTheCropBoxAndBlankPagesGiveNoLines)
{
    testsupport::PdfFixture pdf;
    pdf.addPage("BT /F1 10 Tf 72 700 Td (Underskrift) Tj ET BT /F1 10 Tf 72 100 Td (Datum) Tj ET",
                "/CropBox [0 0 612 400]");
    pdf.addPage("");
    const platform::PdfDocument document = platform::PdfDocument::fromData(pdf.build());
    const QList<Line> lines = FieldSuggester::lines(document);
    ASSERT_EQ(texts(lines), QStringList{QStringLiteral("Datum")});
    EXPECT_EQ(lines[0].page, 0);
}

} // namespace
