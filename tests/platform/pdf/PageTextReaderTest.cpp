// The one reader of page text over lines that do not read left to right: right-to-left lines in
// logical order whatever order their glyphs were drawn in, vertical and upside-down lines read
// along themselves, and what search and selection make of them. The expected texts are the ones
// tests/data/directions/make_fixtures.py gave the producers.
#include "platform/pdf/PdfDocument.h"
#include "platform/pdf/PdfPage.h"
#include "platform/pdf/text/LogicalOrder.h"
#include "platform/pdf/text/PageTextReader.h"
#include "platform/pdf/text/PdfPageSearch.h"
#include "platform/pdf/text/PdfTextSelection.h"
#include "support/TransformedPdf.h"

#include <QFile>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>

using platform::PdfDocument;
using platform::PdfPage;

namespace {

QByteArray directionsFile(const char *name)
{
    QFile file(QStringLiteral(MIRVO_TEST_SUPPORT_DIR "/../data/directions/") + QLatin1String(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList lineTexts(const PdfPage &page)
{
    QStringList texts;
    for (const platform::PageTextLine &line : platform::textLines(page))
        texts << line.text().trimmed();
    return texts;
}

struct DirectionCase {
    const char *name;
    const char *file;
    std::vector<QString> lines; // as given to the producer, in reading order
    QString word;               // a word that stands on the page
    QString reversed;           // the same letters backwards, which does not
};

std::vector<DirectionCase> directionCases()
{
    return {
        {"WriterHebrewArabic",
         "writer-hebrew-arabic.pdf",
         {QStringLiteral("הצעת מחיר"), QStringLiteral("המחיר הוא 1250 כולל Mirvo לשנה"),
          QStringLiteral("מחיר סופי"), QStringLiteral("عرض السعر النهائي")},
         QStringLiteral("מחיר"),
         QStringLiteral("ריחמ")},
        {"HebrewGlyphOrders",
         "hebrew-glyph-orders.pdf",
         {QStringLiteral("שלום עולם 2026 מחיר"), QStringLiteral("שלום עולם 2026 מחיר")},
         QStringLiteral("עולם"),
         QStringLiteral("םלוע")},
        {"VerticalCjk",
         "vertical-cjk.pdf",
         {QStringLiteral("縦書きの見積書"), QStringLiteral("価格は千円です")},
         QStringLiteral("価格"),
         QStringLiteral("格価")},
        {"Turned180",
         "turned-180.pdf",
         {QStringLiteral("Offert till Kund AB"), QStringLiteral("Summa att betala 1 250 kr")},
         QStringLiteral("Kund"),
         QStringLiteral("dnuK")},
        // Presentation forms read as letters; brackets, a ligature and a letter with its vowel
        // (drawn before it, reaching back over the letter before) as their /ActualText gives them.
        {"ActualTextClusters",
         "actualtext-clusters.pdf",
         {QStringLiteral("بَيت (لا) نور")},
         QStringLiteral("نور"),
         QStringLiteral("رون")},
        // Points without advance on their letters, a glyph whose map gives its point first, mirrored
        // shapes without /ActualText, Latin words with their number, a line of more Latin letters.
        {"PointedHebrew",
         "pointed-hebrew.pdf",
         {QStringLiteral("שָׁלוֹם עֲלֵיכֶם"), QStringLiteral("המדפסת Mirvo Pro 500 (חדשה)"),
          QStringLiteral("דוא״ל sales@mirvo.example לבירורים")},
         QStringLiteral("המדפסת"),
         QStringLiteral("תספדמה")},
        {"UprightColumns",
         "upright-columns.pdf",
         {QStringLiteral("見積書"), QStringLiteral("縦書きの見積書"), QStringLiteral("価格はPDFで千円")},
         QStringLiteral("価格"),
         QStringLiteral("格価")},
        // Programs that print so (make_producer_fixtures.py): every lam-alef's alef drawn without
        // advance over its lam.
        {"CairoArabic",
         "cairo-arabic.pdf",
         {QStringLiteral("خدمة العملاء متاحة"), QStringLiteral("موعد الاجتماع غدا"),
          QStringLiteral("السلام عليكم ورحمة الله")},
         QStringLiteral("الاجتماع"),
         QStringLiteral("عامتجالا")},
        // Vowels above and tone marks drawn back from the next letter's start over their own.
        {"CairoThai",
         "cairo-thai.pdf",
         {QStringLiteral("ไม่มีการประชุมวันนี้"), QStringLiteral("น้ำดื่มราคา 20 บาท"),
          QStringLiteral("น้าของฉันอยู่ที่บ้าน")},
         QStringLiteral("ไม่มีการ"),
         QStringLiteral("รากีมม่ไ")},
        // Words whose glyphs step down towards their end.
        {"CairoNastaliq",
         "cairo-nastaliq.pdf",
         {QStringLiteral("پاکستان زندہ باد"), QStringLiteral("ہم آپ کی مدد کرتے ہیں")},
         QStringLiteral("پاکستان"),
         QStringLiteral("ناتسکاپ")},
        // Hebrew paragraphs drawn in logical order, numbers and Latin words among their words,
        // spaces as glue; one line of more Latin words than Hebrew ones.
        {"LuaLatexHebrew",
         "lualatex-hebrew.pdf",
         {QStringLiteral("מחיר: 1,250.00 ₪ for Model X-200"),
          QStringLiteral("הסכום לתשלום: EUR 123.50 כולל מע״מ"),
          QStringLiteral("(מספר 5521) הוא מספר ההזמנה שלך"),
          QStringLiteral("ההזמנה כוללת Mirvo Pro Office Suite"), QStringLiteral("ותמיכה טכנית לשנה")},
         QStringLiteral("לתשלום"),
         QStringLiteral("םולשתל")},
        // A drop cap three lines tall opens its paragraph's first line; a subscript and a
        // superscript stay in their words.
        {"LuaLatexDropCap",
         "lualatex-dropcap.pdf",
         {QStringLiteral("Detta är ett stycke som börjar med en stor bokstav,"),
          QStringLiteral("så som böcker gör i början av ett kapitel. Stycket"),
          QStringLiteral("fortsätter över flera rader bredvid anfangen."),
          QStringLiteral("Vatten skrivs H2O och energin är mc2 enligt Einstein.")},
         QStringLiteral("Detta"),
         QStringLiteral("atteD")},
        // A non-joiner drawn as a blank moved back over (no text for it: the word reads without
        // it) and a hamza above its heh.
        {"XelatexPersian",
         "xelatex-persian.pdf",
         {QStringLiteral("من میخواهم این کتاب را بخرم"), QStringLiteral("گزارش ماهانهٔ فروش آماده است")},
         QStringLiteral("ماهانهٔ"),
         QStringLiteral("ٔهناهام")},
        // Right-to-left paragraphs set from their right edge, their level runs drawn in logical
        // order, holding numbers and Latin words.
        {"WriterHebrewMixed",
         "writer-hebrew-mixed.pdf",
         {QStringLiteral("מחיר: 1,250.00 ₪ for Model X-200"), QStringLiteral("הסכום לתשלום: EUR 123.50 כולל"),
          QStringLiteral("(מספר 5521) הוא מספר ההזמנה"),
          QStringLiteral("ההזמנה כוללת Mirvo Pro Office Suite"), QStringLiteral("ותמיכה טכנית לשנה")},
         QStringLiteral("ההזמנה"),
         QStringLiteral("הנמזהה")},
        // A ya-phala whose glyph's text starts with its virama, vowel signs without advance.
        {"WriterBengali",
         "writer-bengali.pdf",
         {QStringLiteral("সত্য কথা বলুন"), QStringLiteral("মুক্তি এবং সুখ"), QStringLiteral("কুমার বাড়িতে আছেন")},
         QStringLiteral("কুমার"),
         QStringLiteral("রামুক")},
        // A table of Arabic cells under a heading, each cell a line.
        {"PandocArabicTable",
         "pandoc-arabic-table.pdf",
         {QStringLiteral("تقرير المبيعات"), QStringLiteral("المنطقة"), QStringLiteral("المبيعات"),
          QStringLiteral("النمو"), QStringLiteral("الشمال"), QStringLiteral("3,200"), QStringLiteral("15%"),
          QStringLiteral("الجنوب"), QStringLiteral("2,750"), QStringLiteral("8%"), QStringLiteral("الشرق"),
          QStringLiteral("4,100"), QStringLiteral("22%"), QStringLiteral("1")},
         QStringLiteral("المبيعات"),
         QStringLiteral("تاعيبملا")},
    };
}

class DirectionFixture : public ::testing::TestWithParam<DirectionCase> {};

// The boxes selection gives the characters of page text [location, location + length).
std::vector<QRectF> selectionRects(const PdfPage &page, qsizetype location, qsizetype length)
{
    const std::vector<platform::PdfTextChar> chars = platform::readingCharacters(page);
    // Offsets in page text: each character's text, a line break after each line.
    int from = -1, to = -1;
    qsizetype at = 0;
    int line = chars.empty() ? 0 : chars.front().line;
    for (std::size_t i = 0; i < chars.size(); ++i) {
        if (chars[i].line != line) {
            at += 1;
            line = chars[i].line;
        }
        if (at == location && from < 0)
            from = int(i);
        at += chars[i].text().size();
        if (at == location + length && to < 0)
            to = int(i) + 1;
    }
    std::vector<QRectF> rects;
    for (const platform::PdfSelection &s : platform::selectionLines(chars, from, to, page.index()))
        rects.insert(rects.end(), s.rects.begin(), s.rects.end());
    return rects;
}

} // namespace

TEST_P(DirectionFixture, LinesReadInLogicalOrderAlongTheirDirection)
{
    const DirectionCase &c = GetParam();
    const PdfDocument doc = PdfDocument::fromData(directionsFile(c.file));
    const QStringList texts = lineTexts(doc.page(0));
    ASSERT_EQ(texts.size(), qsizetype(c.lines.size())) << texts.join(u'|').toStdString();
    for (std::size_t i = 0; i < c.lines.size(); ++i)
        EXPECT_EQ(texts[qsizetype(i)], c.lines[i]) << i;
}

TEST_P(DirectionFixture, SearchFindsTheWordAsTypedWithTheBoxesSelectionGives)
{
    const DirectionCase &c = GetParam();
    const PdfDocument doc = PdfDocument::fromData(directionsFile(c.file));
    const PdfPage page = doc.page(0);
    const std::vector<platform::PdfTextHit> hits = platform::findInText(page, c.word);
    ASSERT_FALSE(hits.empty());
    EXPECT_TRUE(platform::findInText(page, c.reversed).empty());
    const QString text = platform::pageText(page);
    for (const platform::PdfTextHit &hit : hits) {
        EXPECT_EQ(hit.selection.string, c.word);
        EXPECT_EQ(text.mid(hit.location, hit.length), c.word);
        EXPECT_EQ(hit.selection.rects, selectionRects(page, hit.location, hit.length));
    }
}

TEST_P(DirectionFixture, SelectingALineTakesEveryGlyphAsOneLine)
{
    const DirectionCase &c = GetParam();
    const PdfDocument doc = PdfDocument::fromData(directionsFile(c.file));
    const PdfPage page = doc.page(0);
    const std::vector<platform::PdfTextChar> chars = platform::readingCharacters(page);
    const std::vector<platform::PageTextLine> lines = platform::textLines(page);
    // Dragged from where each line starts reading to where it ends, along its own direction: from
    // within the outer quarter of its first character to that of its last, or beyond the line's
    // end where that character reads the other way (a right-to-left line ending in a Latin word).
    int first = 0;
    for (std::size_t l = 0; l < lines.size(); ++l) {
        const platform::PageTextLine &line = lines[l];
        const int count = int(line.characters.size());
        const auto reading = [](const platform::PdfTextChar &c) {
            return c.rightToLeft ? -c.direction : c.direction;
        };
        const auto extent = [](const QRectF &box, QPointF along) {
            return std::abs(QPointF::dotProduct(along, QPointF(box.width(), box.height())));
        };
        const auto outerQuarter = [&](const platform::PdfTextChar &c, double towards) {
            return c.box.center() + towards * 0.25 * reading(c) * extent(c.box, reading(c));
        };
        const auto beyond = [&](bool readingEnd) {
            const bool rightEnd = readingEnd != line.rightToLeft;
            const QRectF box =
                line.characters[std::size_t(rightEnd ? line.visual.back() : line.visual.front())].box;
            return box.center() + (rightEnd ? 0.75 : -0.75) * line.direction * extent(box, line.direction);
        };
        const platform::PdfTextChar &start = line.characters.front();
        const platform::PdfTextChar &end = line.characters.back();
        const QPointF before =
            start.rightToLeft == line.rightToLeft ? outerQuarter(start, -1) : beyond(false);
        const QPointF after = end.rightToLeft == line.rightToLeft ? outerQuarter(end, 1) : beyond(true);
        const int from = platform::textOffsetAt(chars, before);
        const int to = platform::textOffsetAt(chars, after);
        EXPECT_EQ(from, first) << l;
        EXPECT_EQ(to, first + count) << l;
        const std::vector<platform::PdfSelection> selected = platform::selectionLines(chars, from, to, 0);
        ASSERT_EQ(selected.size(), 1u) << l;
        EXPECT_EQ(selected.front().string.trimmed(), c.lines[l]);
        first += count;
    }
}

// Moved, scaled or turned (by /Rotate, or its content turned on the page), the page reads the
// same lines, and the engine's order of the glyphs never shows.
TEST_P(DirectionFixture, TheSameTextWhereverThePageIsPutOrTurned)
{
    const DirectionCase &c = GetParam();
    const QByteArray pdf = directionsFile(c.file);
    const QStringList expected = lineTexts(PdfDocument::fromData(pdf).page(0));
    for (const int rotation : {0, 90, 180, 270}) {
        for (const bool addedToRotate : {true, false}) {
            for (const double scale : {0.5, 1.0, 2.0}) {
                testsupport::PageTransform transform;
                transform.rotation = rotation;
                transform.addedToRotate = addedToRotate;
                transform.scale = scale;
                transform.offset = QPointF(37, -21);
                const PdfDocument doc = PdfDocument::fromData(testsupport::transformedPdf(pdf, transform));
                QStringList texts = lineTexts(doc.page(0));
                QStringList want = expected;
                // Turned on the page, lines of another direction may come first: the texts stay.
                texts.sort();
                want.sort();
                EXPECT_EQ(texts, want) << rotation << " " << addedToRotate << " " << scale;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, DirectionFixture, ::testing::ValuesIn(directionCases()),
                         [](const auto &info) { return std::string(info.param.name); });

// The same characters in any content order make the same lines.
TEST(PageTextReader, TheEnginesOrderNeverShows)
{
    for (const char *file : {"writer-hebrew-arabic.pdf", "hebrew-glyph-orders.pdf", "vertical-cjk.pdf",
                             "turned-180.pdf", "minus-rows.pdf", "actualtext-clusters.pdf",
                             "pointed-hebrew.pdf", "upright-columns.pdf", "hebrew-table.pdf"}) {
        const PdfDocument doc = PdfDocument::fromData(directionsFile(file));
        std::vector<platform::PdfTextChar> chars = doc.page(0).characters();
        const auto texts = [](const std::vector<platform::PageTextLine> &lines) {
            QStringList all;
            for (const platform::PageTextLine &line : lines)
                all << line.text();
            return all;
        };
        const QStringList expected = texts(platform::PageTextReader::read(chars));
        std::reverse(chars.begin(), chars.end());
        EXPECT_EQ(texts(platform::PageTextReader::read(chars)), expected) << file;
        std::rotate(chars.begin(), chars.begin() + std::ptrdiff_t(chars.size() / 3), chars.end());
        EXPECT_EQ(texts(platform::PageTextReader::read(chars)), expected) << file;
    }
}

TEST(PageTextReader, LinesCarryTheirDirection)
{
    const auto linesOf = [](const char *file) {
        return platform::textLines(PdfDocument::fromData(directionsFile(file)).page(0));
    };
    for (const platform::PageTextLine &line : linesOf("writer-hebrew-arabic.pdf")) {
        EXPECT_TRUE(line.rightToLeft);
        EXPECT_EQ(line.quarterTurns, 0);
        EXPECT_NEAR(line.direction.x(), 1, 1e-6);
        EXPECT_GT(line.baselineEnd.x(), line.baselineStart.x());
    }
    for (const platform::PageTextLine &line : linesOf("vertical-cjk.pdf")) {
        EXPECT_FALSE(line.rightToLeft);
        EXPECT_EQ(line.quarterTurns, 3); // set downwards
        EXPECT_LT(line.baselineEnd.y(), line.baselineStart.y());
    }
    for (const platform::PageTextLine &line : linesOf("turned-180.pdf")) {
        EXPECT_FALSE(line.rightToLeft);
        EXPECT_EQ(line.quarterTurns, 2);
        EXPECT_LT(line.baselineEnd.x(), line.baselineStart.x());
    }
}

// A right-to-left table's rows read from their right end, cell by cell, wherever the page is put
// or turned; its cells drawn from the left change nothing. A cell of a Latin word after a Hebrew
// one reads as the table's other rows do.
TEST(PageTextReader, RightToLeftRowsReadFromTheirRightEnd)
{
    const QStringList expected{QStringLiteral("מוצר"),      QStringLiteral("כמות"), QStringLiteral("מחיר"),
                               QStringLiteral("מחשב נייד"), QStringLiteral("2"),    QStringLiteral("4,500"),
                               QStringLiteral("כבל HDMI"),  QStringLiteral("10"),   QStringLiteral("25")};
    const QByteArray pdf = directionsFile("hebrew-table.pdf");
    for (const int rotation : {0, 90, 180, 270}) {
        for (const bool addedToRotate : {true, false}) {
            testsupport::PageTransform transform;
            transform.rotation = rotation;
            transform.addedToRotate = addedToRotate;
            transform.scale = 1.5;
            const PdfDocument doc = PdfDocument::fromData(testsupport::transformedPdf(pdf, transform));
            QStringList texts;
            for (const platform::PageTextLine &line : platform::PageTextReader::read(doc.page(0)))
                texts << line.text().trimmed();
            EXPECT_EQ(texts, expected) << rotation << " " << addedToRotate;
        }
    }
}

// A hyphen-minus typed finds a minus sign, and the hit covers the sign's own row only.
TEST(PageTextSearch, HyphenMinusFindsMinusSignWithinItsRow)
{
    const PdfDocument doc = PdfDocument::fromData(directionsFile("minus-rows.pdf"));
    const PdfPage page = doc.page(0);
    const std::vector<platform::PdfTextHit> hits = platform::findInText(page, QStringLiteral("-12"));
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits.front().selection.string, QStringLiteral("\u221212"));
    EXPECT_EQ(platform::findInText(page, QStringLiteral("\u22125")).size(), 1u);
    const QRectF hit = hits.front().selection.bounds();
    for (const platform::PdfTextHit &other : platform::findInText(page, QStringLiteral("30")))
        EXPECT_FALSE(hit.intersects(other.selection.bounds()));
}

TEST(PageTextSearch, DirectionMarksAreIgnored)
{
    const PdfDocument doc = PdfDocument::fromData(directionsFile("writer-hebrew-arabic.pdf"));
    const QString marked = QStringLiteral("\u200fמחיר\u200e");
    EXPECT_EQ(platform::findInText(doc.page(0), marked).size(),
              platform::findInText(doc.page(0), QStringLiteral("מחיר")).size());
}

// Visual order in, logical order out: Hebrew backwards, its numbers and Latin words as written.
TEST(LogicalOrder, ReadsVisualLinesAsWritten)
{
    struct Case {
        std::u32string visual;
        std::u32string logical;
        bool rightToLeft;
    };
    const std::vector<Case> cases{
        {U"abc def", U"abc def", false},         {U"םולש", U"שלום", true},
        {U"2026 םולש", U"שלום 2026", true},      {U"Mirvo ללוכ 1250 אוה", U"הוא 1250 כולל Mirvo", true},
        {U"Price: ריחמ", U"Price: מחיר", false}, {U"", U"", false},
    };
    for (const Case &c : cases) {
        const platform::LogicalOrder order = platform::LogicalOrder::of(c.visual);
        std::u32string logical;
        for (const int i : order.order)
            logical += c.visual[std::size_t(i)];
        EXPECT_EQ(QString::fromStdU32String(logical), QString::fromStdU32String(c.logical));
        EXPECT_EQ(order.lineRightToLeft, c.rightToLeft);
    }
}

namespace {

// A run of letters from x on one baseline, each of the engine's line line, half an em wide.
std::vector<platform::PdfTextChar> run(const QString &text, double x, double size, int line, int &order)
{
    std::vector<platform::PdfTextChar> chars;
    for (const QChar q : text) {
        platform::PdfTextChar c;
        c.code = q.unicode();
        c.fontSize = size;
        c.box = QRectF(x, 700 - 0.2 * size, 0.5 * size, size);
        c.origin = QPointF(x, 700);
        c.line = line;
        c.order = order++;
        chars.push_back(c);
        x += 0.5 * size;
    }
    return chars;
}

} // namespace

// Two runs on one baseline part into two lines for search and selection where the engine's lines
// change across a gap over 0.8 em, at any size; within one engine line, or closer, they stay one.
TEST(PageTextReader, ColumnsSetCloseReadApartAcrossTheirGap)
{
    for (const double size : {6.0, 10.0, 24.0}) {
        for (double gap = 0.3; gap <= 1.2; gap += 0.1) {
            for (const bool sameEngineLine : {false, true}) {
                int order = 0;
                std::vector<platform::PdfTextChar> chars = run(QStringLiteral("abcd"), 100, size, 0, order);
                const double right = chars.back().box.right() + gap * size;
                const std::vector<platform::PdfTextChar> more =
                    run(QStringLiteral("efgh"), right, size, sameEngineLine ? 0 : 1, order);
                chars.insert(chars.end(), more.begin(), more.end());
                const std::vector<platform::PageTextLine> lines =
                    platform::PageTextReader::read(chars, platform::PageTextReader::kReading);
                const bool apart = !sameEngineLine && gap > 0.8 + 1e-9;
                EXPECT_EQ(lines.size(), apart ? 2u : 1u) << size << " " << gap << " " << sameEngineLine;
            }
        }
    }
}

// A cell's two wrapped lines set beside a row of one line, around it with the leading of their
// size, read each whole and never in one line: glyphs standing over one another never mix, wherever
// the pair sits around the row and at any size (centred on it, the row reads as a line of its own).
// Glyphs of one unevenly set line, none over another, stay one line.
TEST(PageTextReader, LinesStackedBesideARowReadApart)
{
    const auto shifted = [](std::vector<platform::PdfTextChar> chars, double dy) {
        for (platform::PdfTextChar &c : chars) {
            c.box.translate(0, dy);
            c.origin += QPointF(0, dy);
        }
        return chars;
    };
    for (const double size : {6.0, 10.0, 24.0}) {
        for (const double off : {-0.15, 0.0, 0.15}) {
            for (const platform::PageTextOptions &options :
                 {platform::PageTextOptions(), platform::PageTextReader::kReading}) {
                SCOPED_TRACE(testing::Message() << "size " << size << ", pair " << off << " em off the row");
                int order = 0;
                std::vector<platform::PdfTextChar> chars =
                    run(QStringLiteral("33 Kvarnbacken"), 100, size, 0, order);
                const double cell = chars.back().box.right() + 0.7 * size;
                const std::vector<platform::PdfTextChar> top =
                    shifted(run(QStringLiteral("Väntar"), cell, size, 1, order), (off + 0.5) * size);
                const std::vector<platform::PdfTextChar> bottom =
                    shifted(run(QStringLiteral("på del"), cell, size, 2, order), (off - 0.5) * size);
                chars.insert(chars.end(), top.begin(), top.end());
                chars.insert(chars.end(), bottom.begin(), bottom.end());
                QStringList texts;
                for (const platform::PageTextLine &line : platform::PageTextReader::read(chars, options))
                    texts << line.text().trimmed();
                // The engine's order never shows.
                QStringList reversed;
                std::reverse(chars.begin(), chars.end());
                for (const platform::PageTextLine &line : platform::PageTextReader::read(chars, options))
                    reversed << line.text().trimmed();
                EXPECT_EQ(reversed, texts);
                const QString all = texts.join(QLatin1Char('\n'));
                EXPECT_TRUE(all.contains(QStringLiteral("Väntar")) &&
                            all.contains(QStringLiteral("på del")) &&
                            all.contains(QStringLiteral("33 Kvarnbacken")))
                    << all.toStdString();
                for (const QString &text : texts)
                    EXPECT_FALSE(text.contains(QStringLiteral("Väntar")) &&
                                 text.contains(QStringLiteral("på del")))
                        << all.toStdString();
                if (off == 0.0) {
                    texts.sort();
                    EXPECT_EQ(texts, (QStringList{QStringLiteral("33 Kvarnbacken"), QStringLiteral("Väntar"),
                                                  QStringLiteral("på del")}));
                }
            }
        }
    }
    // One line whose words rise and fall by a fifth of its size, as a scan's do, stays one.
    int order = 0;
    std::vector<platform::PdfTextChar> uneven;
    double x = 100;
    for (const auto &[word, dy] :
         {std::pair{"Summa", 0.0}, std::pair{"att", 2.0}, std::pair{"betala", -2.0}}) {
        const std::vector<platform::PdfTextChar> chars =
            shifted(run(QString::fromUtf8(word), x, 10, 0, order), dy);
        uneven.insert(uneven.end(), chars.begin(), chars.end());
        x = uneven.back().box.right() + 3;
    }
    const std::vector<platform::PageTextLine> lines = platform::PageTextReader::read(uneven);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines.front().text().trimmed(), QStringLiteral("Summa att betala"));
    // Joined letters of a word that slopes, each overlapping the next and set higher, stay one word.
    std::vector<platform::PdfTextChar> sloped = run(QStringLiteral("سلام"), 100, 10, 0, order);
    for (std::size_t k = 0; k < sloped.size(); ++k) {
        const QPointF to(100 - 2.0 * double(k), 700 + 1.5 * double(k));
        sloped[k].box.moveTo(to.x(), to.y() - 2);
        sloped[k].origin = to;
    }
    const std::vector<platform::PageTextLine> word = platform::PageTextReader::read(sloped);
    ASSERT_EQ(word.size(), 1u);
    EXPECT_EQ(word.front().text().trimmed().size(), 4);
}
