// The text-line editor's lines of pages whose lines do not all read left to right: each line in
// its reading direction and order, with its direction, text direction and baseline, and no rows
// made of the letters of lines set across them.
#include "pdf/CorePDFEngine.h"
#include "platform/pdf/PdfDocument.h"
#include "platform/pdf/PdfPage.h"

#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

using platform::PdfDocument;

namespace {

PdfDocument dataFile(const QString &path)
{
    QFile file(QStringLiteral(MIRVO_TEST_SUPPORT_DIR "/../data/") + path);
    return file.open(QIODevice::ReadOnly) ? PdfDocument::fromData(file.readAll()) : PdfDocument::create();
}

} // namespace

TEST(DirectionalTextLines, EachLineInItsReadingDirectionAndOrder)
{
    const struct {
        const char *file;
        std::vector<QString> lines;
        bool rightToLeft;
        QPointF direction;
    } cases[] = {
        {"writer-hebrew-arabic.pdf",
         {QStringLiteral("הצעת מחיר"), QStringLiteral("המחיר הוא 1250 כולל Mirvo לשנה"), QStringLiteral("מחיר סופי"),
          QStringLiteral("عرض السعر النهائي")},
         true,
         {1, 0}},
        {"hebrew-glyph-orders.pdf", {QStringLiteral("שלום עולם 2026 מחיר"), QStringLiteral("שלום עולם 2026 מחיר")}, true, {1, 0}},
        {"vertical-cjk.pdf", {QStringLiteral("縦書きの見積書"), QStringLiteral("価格は千円です")}, false, {0, -1}},
        {"turned-180.pdf", {QStringLiteral("Offert till Kund AB"), QStringLiteral("Summa att betala 1 250 kr")}, false, {-1, 0}},
    };
    for (const auto &c : cases) {
        const std::vector<PDFTextLine> lines =
            CorePDFDocument::extractTextLines(dataFile(QStringLiteral("directions/") + QLatin1String(c.file)).page(0));
        ASSERT_EQ(lines.size(), c.lines.size()) << c.file;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            EXPECT_EQ(lines[i].text, c.lines[i]) << c.file << " " << i;
            EXPECT_EQ(lines[i].rightToLeft, c.rightToLeft) << c.file << " " << i;
            EXPECT_NEAR(lines[i].direction.x(), c.direction.x(), 1e-3) << c.file;
            EXPECT_NEAR(lines[i].direction.y(), c.direction.y(), 1e-3) << c.file;
            // The baseline runs along the direction, the length of the line.
            const QPointF along = lines[i].baselineEnd - lines[i].baselineStart;
            EXPECT_GT(QPointF::dotProduct(along, c.direction), 0.8 * std::max(lines[i].width, lines[i].height))
                << c.file;
        }
    }
}

// A table set on its side without /Rotate: every line is read along itself, so no line is made of
// single letters of lines that cross it ("s r").
TEST(DirectionalTextLines, ASidewaysTableGivesNoRowsOfScatteredLetters)
{
    const std::vector<PDFTextLine> lines =
        CorePDFDocument::extractTextLines(dataFile(QStringLiteral("tables/latex-sidewaystable.pdf")).page(1));
    ASSERT_GT(lines.size(), 5u);
    static const QRegularExpression scattered(QStringLiteral("^(\\S )+\\S$"));
    int sideways = 0;
    for (const PDFTextLine &line : lines) {
        EXPECT_FALSE(scattered.match(line.text).hasMatch()) << line.text.toStdString();
        sideways += std::abs(line.direction.y()) > 0.99;
    }
    EXPECT_GT(sideways, int(lines.size()) / 2);
}

// Pages of programs that print so (directions/make_producer_fixtures.py): the editor's lines read
// as typed, as copy and search read them. A drop cap opens its paragraph's first line, which keeps
// its own size, and whose box reaches no other line: replacing it leaves them as they are.
TEST(DirectionalTextLines, ProducersLinesReadAsTyped)
{
    const struct {
        const char *file;
        std::vector<QString> lines;
    } cases[] = {
        {"cairo-arabic.pdf",
         {QStringLiteral("خدمة العملاء متاحة"), QStringLiteral("موعد الاجتماع غدا"),
          QStringLiteral("السلام عليكم ورحمة الله")}},
        {"cairo-thai.pdf",
         {QStringLiteral("ไม่มีการประชุมวันนี้"), QStringLiteral("น้ำดื่มราคา 20 บาท"),
          QStringLiteral("น้าของฉันอยู่ที่บ้าน")}},
        {"cairo-nastaliq.pdf", {QStringLiteral("پاکستان زندہ باد"), QStringLiteral("ہم آپ کی مدد کرتے ہیں")}},
        {"lualatex-hebrew.pdf",
         {QStringLiteral("מחיר: 1,250.00 ₪ for Model X-200"),
          QStringLiteral("הסכום לתשלום: EUR 123.50 כולל מע״מ"),
          QStringLiteral("(מספר 5521) הוא מספר ההזמנה שלך"),
          QStringLiteral("ההזמנה כוללת Mirvo Pro Office Suite"), QStringLiteral("ותמיכה טכנית לשנה")}},
        {"lualatex-dropcap.pdf",
         {QStringLiteral("Detta är ett stycke som börjar med en stor bokstav,"),
          QStringLiteral("så som böcker gör i början av ett kapitel. Stycket"),
          QStringLiteral("fortsätter över flera rader bredvid anfangen."),
          QStringLiteral("Vatten skrivs H2O och energin är mc2 enligt Einstein.")}},
        {"writer-hebrew-mixed.pdf",
         {QStringLiteral("מחיר: 1,250.00 ₪ for Model X-200"), QStringLiteral("הסכום לתשלום: EUR 123.50 כולל"),
          QStringLiteral("(מספר 5521) הוא מספר ההזמנה"),
          QStringLiteral("ההזמנה כוללת Mirvo Pro Office Suite"), QStringLiteral("ותמיכה טכנית לשנה")}},
        {"writer-bengali.pdf",
         {QStringLiteral("সত্য কথা বলুন"), QStringLiteral("মুক্তি এবং সুখ"), QStringLiteral("কুমার বাড়িতে আছেন")}},
    };
    for (const auto &c : cases) {
        const std::vector<PDFTextLine> lines = CorePDFDocument::extractTextLines(
            dataFile(QStringLiteral("directions/") + QLatin1String(c.file)).page(0));
        ASSERT_EQ(lines.size(), c.lines.size()) << c.file;
        for (std::size_t i = 0; i < lines.size(); ++i)
            EXPECT_EQ(lines[i].text, c.lines[i]) << c.file << " " << i;
    }
    const std::vector<PDFTextLine> dropCap = CorePDFDocument::extractTextLines(
        dataFile(QStringLiteral("directions/lualatex-dropcap.pdf")).page(0));
    ASSERT_EQ(dropCap.size(), 4u);
    EXPECT_EQ(dropCap[0].fontSize, dropCap[1].fontSize);
    EXPECT_GT(dropCap[0].y, dropCap[1].y + dropCap[1].height - 0.2 * dropCap[1].fontSize);
    // Its box leaves the drop cap out, so a new text in it would leave the old drop cap drawn: the
    // editor refuses that line and no other.
    EXPECT_FALSE(CorePDFDocument::canReplace(dropCap[0]));
    for (std::size_t i = 1; i < dropCap.size(); ++i)
        EXPECT_TRUE(CorePDFDocument::canReplace(dropCap[i])) << i;
}
