/*
 * Writes a PDF whose words stand at given coordinates, working with glyph numbers throughout. A
 * first pass turns the words into content streams and notes the glyphs used; a second writes the
 * advances and the character map for just those glyphs, so it has to follow the first. The font
 * objects come next and are shared by the pages, each of which draws its words through a form of
 * its own. Widths given to callers and widths written to the file come from the same HarfBuzz
 * font, so they agree.
 */
#include "support/PlacedWordsPdf.h"

#include "support/DrawnGlyphs.h"
#include "support/PdfFixture.h"

#include <QChar>
#include <QFile>
#include <QList>

#include <fontconfig/fontconfig.h>
#include <hb.h>

#include <algorithm>
#include <map>
#include <memory>

namespace testsupport {

namespace {

// The pinned fonts' face for family; empty when there is none.
QByteArray pinnedFontFile(const char *family)
{
    std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)> pattern(
        FcNameParse(reinterpret_cast<const FcChar8 *>(family)), FcPatternDestroy);
    // Both substitutions come before the match: fontconfig expects the configuration's rules and
    // the default values to be filled in before FcFontMatch.
    FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)> match(
        FcFontMatch(nullptr, pattern.get(), &result), FcPatternDestroy);
    // Points into match, which keeps ownership; the path is copied into a QString while match is
    // still alive.
    FcChar8 *file = nullptr;
    if (!match || FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch)
        return {};
    QFile font(QString::fromLocal8Bit(reinterpret_cast<const char *>(file)));
    return font.open(QIODevice::ReadOnly) ? font.readAll() : QByteArray();
}

// The face, and each glyph's advance in thousandths of the size.
struct Face {
    // Declared first so that it is destroyed last: the blob below refers to these bytes without
    // copying them, and the face and font rest on the blob.
    QByteArray file;
    std::unique_ptr<hb_blob_t, decltype(&hb_blob_destroy)> blob{nullptr, hb_blob_destroy};
    std::unique_ptr<hb_face_t, decltype(&hb_face_destroy)> face{nullptr, hb_face_destroy};
    std::unique_ptr<hb_font_t, decltype(&hb_font_destroy)> font{nullptr, hb_font_destroy};

    Face() : file(pinnedFontFile("DejaVu Sans"))
    {
        blob.reset(hb_blob_create(file.constData(), unsigned(file.size()), HB_MEMORY_MODE_READONLY, nullptr,
                                  nullptr));
        face.reset(hb_face_create(blob.get(), 0));
        font.reset(hb_font_create(face.get()));
        // With a scale of 1000 HarfBuzz reports advances in the unit a PDF's /W array uses. In a
        // face of 2048 units to the em, an advance of 1024 comes out as 500.
        hb_font_set_scale(font.get(), 1000, 1000);
    }
    int glyph(char32_t c) const
    {
        hb_codepoint_t g = 0;
        // Looks up one character by itself, without shaping, so there are no ligatures or joined
        // Arabic forms. A character the face lacks gives 0, the glyph for missing characters.
        return hb_font_get_nominal_glyph(font.get(), c, &g) ? int(g) : 0;
    }
    int advance(int glyph) const
    {
        return int(hb_font_get_glyph_h_advance(font.get(), hb_codepoint_t(glyph)));
    }
};

const Face &face()
{
    // Built at the first call and kept, so the font is looked up and read once per process.
    static const Face theFace;
    return theFace;
}

// Four digits because the font's codes are two bytes long: glyph 36 is "24" in hexadecimal and
// must be written "0024". Values must not exceed 0xFFFF, as longer ones are not cut.
QByteArray hex4(int value)
{
    return QByteArray::number(value, 16).rightJustified(4, '0');
}

bool rightToLeft(const QString &text)
{
    // One Hebrew or Arabic letter anywhere decides for the whole word; digits and punctuation do
    // not.
    for (const uint c : text.toUcs4()) {
        const QChar::Direction direction = QChar::direction(c);
        if (direction == QChar::DirR || direction == QChar::DirAL)
            return true;
    }
    return false;
}

} // namespace

// The sum of the advances, scaled to the font size: two glyphs of 600 and 500 at size 10 give 6 +
// 5 = 11 points. Drawing order does not change a sum, so nothing is reversed here.
double placedWidth(const QString &text)
{
    double width = 0;
    for (const uint c : text.toUcs4())
        width += face().advance(face().glyph(c)) * kPlacedWordsSize / 1000;
    return width;
}

QByteArray placedWordsPdf(const std::vector<std::vector<PlacedWord>> &pages)
{
    std::map<int, uint> used; // glyph → character, for the character map
    std::vector<QByteArray> contents;
    for (const std::vector<PlacedWord> &page : pages) {
        QByteArray content;
        for (const PlacedWord &word : page) {
            // Whole code points rather than UTF-16 units, so reversing cannot split a surrogate
            // pair.
            QList<uint> characters = word.text.toUcs4();
            if (rightToLeft(word.text))
                std::reverse(characters.begin(), characters.end());
            QByteArray glyphs;
            for (const uint c : characters) {
                const int glyph = face().glyph(c);
                used[glyph] = c;
                glyphs += hex4(glyph);
            }
            // A text object of its own for each word: BT resets the text position, so Td takes
            // page coordinates instead of an offset from the previous word. A word at 72, 700
            // begins "BT /W1 10 Tf 72 700 Td".
            content += "BT /W1 " + QByteArray::number(kPlacedWordsSize) + " Tf " +
                       QByteArray::number(word.left) + ' ' + QByteArray::number(word.baseline) + " Td <" +
                       glyphs + "> Tj ET\n";
        }
        // Added even when the page has no words, so the PDF has as many pages as the argument.
        contents.push_back(content);
    }
    QByteArray map = "/CIDInit /ProcSet findresource begin 12 dict begin begincmap\n"
                     "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                     "/CMapName /Adobe-Identity-UCS def /CMapType 2 def\n"
                     "1 begincodespacerange <0000> <FFFF> endcodespacerange\n" +
                     QByteArray::number(qsizetype(used.size())) + " beginbfchar\n";
    QByteArray widths;
    for (const auto &[glyph, c] : used) {
        const char32_t one = c;
        QByteArray units;
        // The map's targets are UTF-16, so a character above U+FFFF takes two units: U+1D400 is
        // written "d835dc00".
        for (const QChar unit : QString::fromUcs4(&one, 1))
            units += hex4(unit.unicode());
        map += '<' + hex4(glyph) + "> <" + units + ">\n";
        // An entry of the /W array: the first glyph number, then a bracketed list of advances,
        // here always one.
        widths += QByteArray::number(glyph) + " [" + QByteArray::number(face().advance(glyph)) + "] ";
    }
    map += "endbfchar\nendcmap CMapName currentdict /CMap defineresource pop end end\n";

    PdfFixture pdf;
    const QByteArray &fontFile = face().file;
    const QByteArray packed = qCompress(fontFile).mid(4); // a zlib stream without Qt's length before it
    // /Length1 is the size of the font program before compression.
    const int file =
        pdf.addStream("/Filter /FlateDecode /Length1 " + QByteArray::number(fontFile.size()), packed);
    const int cidFont = pdf.addDejaVuSansDescendant(file, widths);
    const int toUnicode = pdf.addStream({}, map);
    // Identity-H takes each two-byte code as the CID, which the descendant font takes as the glyph
    // number; that is why the content streams can hold glyph numbers directly.
    const int font = pdf.addObject(
        "<< /Type /Font /Subtype /Type0 /BaseFont /DejaVuSans /Encoding /Identity-H "
        "/DescendantFonts [" +
        QByteArray::number(cidFont) + " 0 R] /ToUnicode " + QByteArray::number(toUnicode) + " 0 R >>");
    for (const QByteArray &content : contents) {
        // The form carries /W1 in its own resources, where its content looks the name up; the page
        // needs to know just /Words. It has no matrix, so word coordinates are page coordinates.
        const int form =
            pdf.addStream("/Type /XObject /Subtype /Form /BBox [0 0 612 792] /Resources << /Font << /W1 " +
                              QByteArray::number(font) + " 0 R >> >>",
                          content);
        pdf.addPage("/Words Do\n", {}, "[0 0 612 792]",
                    "/XObject << /Words " + QByteArray::number(form) + " 0 R >>");
    }
    return pdf.build();
}

} // namespace testsupport
