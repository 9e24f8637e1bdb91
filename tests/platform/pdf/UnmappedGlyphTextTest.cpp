// Glyphs MuPDF reads as U+FFFD or as a private-use code point take their text from the font: its
// ToUnicode entries that MuPDF's parser drops, the encoding's glyph names, the font program's.
#include "platform/pdf/PdfDocument.h"
#include "platform/pdf/PdfPage.h"
#include "support/PdfFixture.h"
#include "support/Type1Font.h"

#include <QFile>
#include <QRawFont>

#include <gtest/gtest.h>

using platform::PdfDocument;
using platform::PdfTextChar;
using testsupport::PdfFixture;

namespace {

// A page that shows text in a font of its own, given as the font dictionary's entries, through a
// form whose resources name it /U.
std::vector<PdfTextChar> charactersOf(PdfFixture &pdf, const QByteArray &fontEntries, const QByteArray &text)
{
    const int font = pdf.addObject("<< /Type /Font " + fontEntries + " >>");
    const int form =
        pdf.addStream("/Type /XObject /Subtype /Form /BBox [0 0 612 792] /Resources << /Font << /U " +
                          QByteArray::number(font) + " 0 R >> >>",
                      "BT /U 20 Tf 72 700 Td " + text + " Tj ET");
    pdf.addPage("/X1 Do", {}, "[0 0 612 792]", "/XObject << /X1 " + QByteArray::number(form) + " 0 R >>");
    return PdfDocument::fromData(pdf.build()).page(0).characters();
}

// A Type 3 font of four square glyphs for the codes \300 to \303, named by names in its encoding.
// (MuPDF reads an unknown name of an ASCII code as that code.)
QByteArray type3Font(PdfFixture &pdf, const QByteArray &names, const QByteArray &extra = {})
{
    const int square = pdf.addStream({}, "600 0 0 0 500 700 d1 0 0 500 700 re f");
    QByteArray procs;
    for (const QByteArray &name : names.split(' '))
        procs += name + " " + QByteArray::number(square) + " 0 R ";
    return "/Subtype /Type3 /FontBBox [0 0 1000 1000] /FontMatrix [0.001 0 0 0.001 0 0] /CharProcs << " +
           procs + ">> /Encoding << /Type /Encoding /Differences [192 " + names +
           "] >> /FirstChar 192 /LastChar 195 /Widths [600 600 600 600] /Resources << >> " + extra;
}

QString textOf(const std::vector<PdfTextChar> &chars)
{
    QString text;
    for (const PdfTextChar &c : chars)
        text += c.text();
    return text;
}

} // namespace

TEST(UnmappedGlyphText, GlyphNamesTheReaderCannotReadGiveTheText)
{
    PdfFixture pdf;
    // MuPDF keeps 16 bits of u1F600 (a private-use point), cannot read a uni name of two
    // characters, and g618 names nothing at all.
    const auto chars =
        charactersOf(pdf, type3Font(pdf, "/u1F600 /uni00410301 /g618 /C.alt"), "(\\300\\301\\302\\303)");
    EXPECT_EQ(textOf(chars), QString::fromUtf8("\xF0\x9F\x98\x80") + "A\u0301\uFFFDC");
    ASSERT_EQ(chars.size(), 5u);
    // The two characters of one glyph share its box.
    EXPECT_NEAR(chars[1].box.right(), chars[2].box.left(), 0.01);
    EXPECT_NEAR(chars[1].box.left(), 72 + 12, 0.01);
    EXPECT_NEAR(chars[2].box.right(), 72 + 24, 0.01);
}

TEST(UnmappedGlyphText, ToUnicodeEntriesTheReaderDropsCount)
{
    PdfFixture pdf;
    // A glyph name as destination (MuPDF's parser gives up on the rest of the block there) and a
    // code mapped to nothing: that glyph stands for no text but keeps its box.
    const int toUnicode =
        pdf.addStream({}, "/CIDInit /ProcSet findresource begin 12 dict begin begincmap\n"
                          "1 begincodespacerange <00> <FF> endcodespacerange\n"
                          "4 beginbfchar <C0> <0041> <C1> /B.alt <C2> <0043> <C3> <> endbfchar\n"
                          "endcmap CMapName currentdict /CMap defineresource pop end end");
    const auto chars = charactersOf(
        pdf, type3Font(pdf, "/g1 /g2 /g3 /g4", "/ToUnicode " + QByteArray::number(toUnicode) + " 0 R"),
        "(\\300\\301\\302\\303)");
    EXPECT_EQ(textOf(chars), "ABC");
    ASSERT_EQ(chars.size(), 4u);
    EXPECT_EQ(chars[3].code, 0u);
    EXPECT_NEAR(chars[3].box.left(), 72 + 36, 0.01);
    EXPECT_NEAR(chars[3].box.width(), 12, 0.01);
}

TEST(UnmappedGlyphText, FontProgramNamesGlyphsOfAnIdentityFontWithoutToUnicode)
{
    const QString path = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray program = file.readAll();
    const QRawFont raw(path, 1000);
    const QList<quint32> glyphs = raw.glyphIndexesForString(QString::fromUtf8("Hi\u0627"));
    ASSERT_EQ(glyphs.size(), 3);
    const QList<QPointF> advances = raw.advancesForGlyphIndexes(glyphs);
    QByteArray shown = "<";
    QByteArray widths;
    for (qsizetype i = 0; i < glyphs.size(); ++i) {
        shown += QByteArray::number(glyphs[i], 16).rightJustified(4, '0');
        widths += QByteArray::number(glyphs[i]) + " [" + QByteArray::number(qRound(advances[i].x())) + "] ";
    }
    shown += ">";

    PdfFixture pdf;
    const int fontFile = pdf.addStream("/Length1 " + QByteArray::number(program.size()), program);
    const int descendant = pdf.addDejaVuSansDescendant(fontFile, widths);
    const auto chars =
        charactersOf(pdf,
                     "/Subtype /Type0 /BaseFont /DejaVuSans /Encoding /Identity-H /DescendantFonts [" +
                         QByteArray::number(descendant) + " 0 R]",
                     shown);
    EXPECT_EQ(textOf(chars), QString::fromUtf8("Hi\u0627"));
}

// An embedded Type 1 font without /Encoding or ToUnicode, as pdfTeX writes TeX's formula fonts:
// its own encoding names the glyphs, in names MuPDF reads as U+FFFD (TeX's sizes of a glyph of
// the list, the pieces of a large delimiter, a uni name of two characters).
TEST(UnmappedGlyphText, BuiltInEncodingOfAType1FontGivesTheText)
{
    const testsupport::Type1Font program =
        testsupport::type1Font("MirvoFormulaSymbols", {{65, "summationtext"},
                                                       {66, "integraldisplay"},
                                                       {67, "parenleftBig"},
                                                       {68, "angbracketrightbigg"},
                                                       {69, "arrowvertexdbl"},
                                                       {70, "radicalvertex"},
                                                       {71, "uni00660069"},
                                                       {72, "A"},
                                                       {73, "g618"}});
    PdfFixture pdf;
    const int fontFile = pdf.addStream(
        "/Length1 " + QByteArray::number(program.cleartextLength) + " /Length2 " +
            QByteArray::number(program.program.size() - program.cleartextLength) + " /Length3 0",
        program.program);
    const int descriptor = pdf.addObject(
        "<< /Type /FontDescriptor /FontName /MirvoFormulaSymbols /Flags 4 /FontBBox [0 0 600 700] "
        "/ItalicAngle 0 /Ascent 700 /Descent 0 /CapHeight 700 /StemV 50 /FontFile " +
        QByteArray::number(fontFile) + " 0 R >>");
    const auto chars =
        charactersOf(pdf,
                     "/Subtype /Type1 /BaseFont /MirvoFormulaSymbols /FirstChar 65 /LastChar 73 "
                     "/Widths [600 600 600 600 600 600 600 600 600] /FontDescriptor " +
                         QByteArray::number(descriptor) + " 0 R",
                     "(ABCDEFGHI)");
    EXPECT_EQ(textOf(chars), QString::fromUtf8("\u2211\u222B(\u27E9\u2016fiA\uFFFD"));
    // The piece that stands for no text keeps its place; both letters of one glyph share its box.
    ASSERT_EQ(chars.size(), 10u);
    EXPECT_EQ(chars[5].code, 0u);
    EXPECT_NEAR(chars[6].box.left(), 72 + 6 * 12, 0.01);
    EXPECT_NEAR(chars[7].box.right(), 72 + 7 * 12, 0.01);
}
