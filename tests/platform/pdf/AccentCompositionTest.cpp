// A letter drawn with a spacing accent of its own (pdfLaTeX without fontenc sets "ö" as "o" and
// "¨") reads as the accented letter; an accent over no letter, and a caret or tilde on the
// baseline, stay as drawn.
#include "platform/pdf/PdfDocument.h"
#include "platform/pdf/PdfPage.h"
#include "platform/pdf/text/PdfPageSearch.h"
#include "support/PdfFixture.h"

#include <QFile>

#include <algorithm>

#include <gtest/gtest.h>

using platform::PdfDocument;
using platform::PdfTextChar;
using testsupport::PdfFixture;

namespace {

constexpr double kSize = 20;
constexpr double kBaseline = 700;

constexpr char kDotlessI = '\x88';

// Helvetica's advances, in thousandths of an em; its spacing accents are all 333 wide.
double widthOf(char c)
{
    switch (c) {
    case 'F':
        return 611;
    case 'O':
        return 778;
    case 'A':
        return 667;
    case 'r':
        return 333;
    case 'l':
        return 222;
    case 'c':
    case 's':
        return 500;
    case kDotlessI:
        return 278;
    default:
        return 556; // a b e n o q
    }
}

// The accents as codes of the test's font (Helvetica with these names from \200 on).
const QByteArray kDiaeresis = "\\200";
const QByteArray kRing = "\\201";
const QByteArray kAcute = "\\202";
const QByteArray kGrave = "\\203";
const QByteArray kCircumflex = "\\204";
const QByteArray kTilde = "\\205";
const QByteArray kCaron = "\\206";
const QByteArray kCedilla = "\\207";
const QByteArray kFontEncoding =
    "<< /Type /Encoding /BaseEncoding /WinAnsiEncoding /Differences [128 /dieresis /ring /acute /grave "
    "/circumflex /tilde /caron /cedilla /dotlessi] >>";

QByteArray number(double value)
{
    return QByteArray::number(value, 'f', 3);
}

QByteArray show(const QByteArray &code, double x, double y = kBaseline, double size = kSize)
{
    return "BT /A " + number(size) + " Tf " + number(x) + " " + number(y) + " Td (" + code + ") Tj ET\n";
}

// A word set letter by letter from x = 72; accents go over (under) the letter at their index,
// raised by rise ems, drawn before the word or after it.
struct Accented {
    int letter;
    QByteArray code;
    double rise = 0;
    double width = 333;
};

QByteArray word(const QByteArray &letters, const std::vector<Accented> &accents, bool accentsFirst)
{
    QByteArray glyphs;
    QByteArray marks;
    double x = 72;
    for (qsizetype i = 0; i < letters.size(); ++i) {
        const double width = widthOf(letters[i]);
        const QByteArray code = letters[i] == kDotlessI ? QByteArray("\\210") : letters.mid(i, 1);
        glyphs += show(code, x);
        for (const Accented &accent : accents) {
            if (accent.letter == i)
                marks += show(accent.code, x + (width - accent.width) / 2 * kSize / 1000,
                              kBaseline + accent.rise * kSize);
        }
        x += width * kSize / 1000;
    }
    return accentsFirst ? marks + glyphs : glyphs + marks;
}

struct AccentCase {
    const char *name;
    QByteArray content;
    QString expected; // the page's characters in order, blanks left out
};

void PrintTo(const AccentCase &c, std::ostream *os)
{
    *os << c.name;
}

PdfDocument pageOf(const QByteArray &content)
{
    PdfFixture pdf;
    const int font = pdf.addObject("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding " +
                                   kFontEncoding + " >>");
    const int form =
        pdf.addStream("/Type /XObject /Subtype /Form /BBox [0 0 612 792] /Resources << /Font << /A " +
                          QByteArray::number(font) + " 0 R >> >>",
                      content);
    pdf.addPage("/X1 Do", {}, "[0 0 612 792]", "/XObject << /X1 " + QByteArray::number(form) + " 0 R >>");
    return PdfDocument::fromData(pdf.build());
}

// The characters in order, without the spaces the reader puts where the pen jumps.
QString readingOf(const std::vector<PdfTextChar> &chars)
{
    QString text;
    for (const PdfTextChar &c : chars)
        if (c.code != U' ')
            text += c.text();
    return text;
}

class AccentComposition : public ::testing::TestWithParam<AccentCase> {};

const QByteArray kForsWithAccentFirst = word("Fors", {{1, kDiaeresis}}, true);

// pdfTeX's way: one TJ array whose kerns put the accent over the letter and go back for it.
const QByteArray kForsInOneArray =
    "BT /A 20 Tf 72 700 Td [(F) -111.5 (" + kDiaeresis + ") 444.5 (ors)] TJ ET";

} // namespace

TEST_P(AccentComposition, ReadsAnAccentOverALetterAsTheAccentedLetter)
{
    const AccentCase &c = GetParam();
    EXPECT_EQ(readingOf(pageOf(c.content).page(0).characters()), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Accents, AccentComposition,
    ::testing::Values(
        AccentCase{"accentDrawnBeforeItsLetter", kForsWithAccentFirst, QStringLiteral("Förs")},
        AccentCase{"accentDrawnAfterTheWord", word("Fors", {{1, kDiaeresis}}, false), QStringLiteral("Förs")},
        AccentCase{"accentKernedOverItsLetterInOneArray", kForsInOneArray, QStringLiteral("Förs")},
        AccentCase{"turnedAQuarter", "q 0 1 -1 0 612 0 cm " + kForsInOneArray + " Q", QStringLiteral("Förs")},
        AccentCase{"everyAccent",
                   word("aeeencr",
                        {{0, kRing},
                         {1, kAcute},
                         {2, kGrave},
                         {3, kCircumflex},
                         {4, kTilde},
                         {5, kCedilla},
                         {6, kCaron}},
                        true),
                   QStringLiteral("åéèêñçř")},
        AccentCase{"accentsRaisedOverCapitals", word("OAl", {{0, kDiaeresis, 0.2}, {1, kRing, 0.2}}, true),
                   QStringLiteral("ÖÅl")},
        AccentCase{"acuteOverADotlessI", word("\x88n", {{0, kAcute}}, false), QStringLiteral("ín")},
        AccentCase{"letterWithoutAComposedForm", word("qa", {{0, kDiaeresis}}, false),
                   QStringLiteral("q\u0308a")},
        AccentCase{"asciiCaretRaisedOverALetter", word("eb", {{0, "^", 0.3, 469}}, false),
                   QStringLiteral("êb")},
        AccentCase{"accentOverNoLetter", show("a", 72) + show(kDiaeresis, 90) + show("b", 110),
                   QStringLiteral("a\u00a8b")},
        AccentCase{"accentFarAboveALetter", word("o", {{0, kDiaeresis, 1.5}}, false),
                   QStringLiteral("o\u00a8")},
        AccentCase{"accentOfAFarSmallerFont", show("o", 72) + show(kDiaeresis, 76, kBaseline + 8, 6),
                   QStringLiteral("o\u00a8")},
        AccentCase{"caretAndTildeBetweenLetters", "BT /A 20 Tf 72 700 Td (a^bc~d) Tj ET",
                   QStringLiteral("a^bc~d")},
        AccentCase{"tildeOverALetterOnTheBaseline", word("n", {{0, "~", 0, 584}}, false),
                   QStringLiteral("n~")},
        AccentCase{"cedillaAboveALetter", word("c", {{0, kCedilla, 0.6}}, false), QStringLiteral("c\u00b8")},
        AccentCase{"accentHiddenUnderAWhiteBoxBeforeTheLetter",
                   show(kDiaeresis, 74.23) + "1 g 70 690 20 30 re f 0 g " + show("o", 72),
                   QStringLiteral("o")}),
    [](const auto &info) { return std::string(info.param.name); });

// The composed letter keeps the letter's box, for the search hit as for the character.
TEST(AccentComposition, TheComposedLetterHasTheLettersBox)
{
    const PdfDocument accented = pageOf(kForsInOneArray);
    const PdfDocument plain = pageOf("BT /A 20 Tf 72 700 Td (Fors) Tj ET");
    std::vector<PdfTextChar> letters;
    for (const PdfTextChar &c : accented.page(0).characters())
        if (c.code != 0)
            letters.push_back(c);
    const std::vector<PdfTextChar> plainLetters = plain.page(0).characters();
    ASSERT_EQ(letters.size(), plainLetters.size());
    for (std::size_t i = 0; i < letters.size(); ++i) {
        EXPECT_NEAR(letters[i].box.left(), plainLetters[i].box.left(), 0.01) << i;
        EXPECT_NEAR(letters[i].box.right(), plainLetters[i].box.right(), 0.01) << i;
        EXPECT_NEAR(letters[i].box.top(), plainLetters[i].box.top(), 0.01) << i;
        EXPECT_NEAR(letters[i].box.bottom(), plainLetters[i].box.bottom(), 0.01) << i;
    }

    const auto hits = platform::findInText(accented.page(0), QStringLiteral("Förs"));
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].selection.string, QStringLiteral("Förs"));
    const auto plainHits = platform::findInText(plain.page(0), QStringLiteral("Fors"));
    ASSERT_EQ(plainHits.size(), 1u);
    const QRectF found = hits[0].selection.bounds();
    const QRectF expected = plainHits[0].selection.bounds();
    EXPECT_NEAR(found.left(), expected.left(), 0.01);
    EXPECT_NEAR(found.right(), expected.right(), 0.01);
    EXPECT_NEAR(found.top(), expected.top(), 0.01);
    EXPECT_NEAR(found.bottom(), expected.bottom(), 0.01);

    const auto letter = platform::findInText(accented.page(0), QStringLiteral("ö"));
    ASSERT_EQ(letter.size(), 1u);
    EXPECT_NEAR(letter[0].selection.bounds().left(), plainLetters[1].box.left(), 0.01);
    EXPECT_NEAR(letter[0].selection.bounds().right(), plainLetters[1].box.right(), 0.01);
}

// pdfLaTeX without fontenc: search finds the words a reader sees.
TEST(AccentComposition, SearchFindsTheWordsOfAPdfLatexPageWithoutFontenc)
{
    QFile file(QStringLiteral(MIRVO_TEST_SUPPORT_DIR "/../data/accents/latex-no-fontenc.pdf"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const PdfDocument document = PdfDocument::fromData(file.readAll());
    const platform::PdfPage page = document.page(0);
    for (const QString &word :
         {QStringLiteral("Försäljning"), QStringLiteral("Östergötland"), QStringLiteral("Ängelholm"),
          QStringLiteral("ÅÄÖ"), QStringLiteral("Göteborg"), QStringLiteral("Curaçao"),
          QStringLiteral("Dvořák"), QStringLiteral("señor"), QStringLiteral("crème brûlée")}) {
        // Search ignores case and accents; one hit at least is the word as written.
        const auto hits = platform::findInText(page, word);
        EXPECT_TRUE(std::any_of(hits.begin(), hits.end(), [&](const platform::PdfTextHit &hit) {
            return hit.selection.string == word;
        })) << word.toStdString();
    }
    // The accents set over no letter stay.
    const QString text = readingOf(page.characters());
    EXPECT_TRUE(text.contains(QStringLiteral("\u02c6och\u02dcoch\u00a8"))) << text.toStdString();
}
