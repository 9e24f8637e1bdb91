#!/usr/bin/python3
"""Makes the PDFs of lines that do not read left to right across the page, for the page-text tests.

Run it from anywhere with Debian's python3-fonttools, libreoffice-writer, fonts-dejavu-core,
fonts-noto-core and fonts-noto-cjk installed; it writes the PDFs beside itself. Every PDF embeds
its fonts (subsets), so the tests need none of them installed. The texts given to the producers
are in TEXTS (logical order): the tests expect exactly these.

- writer-hebrew-arabic.pdf: LibreOffice Writer, right-to-left paragraphs: Hebrew in DejaVu Sans
  (a line holding a number and a Latin word), Arabic in Noto Sans Arabic (joined letters).
- hebrew-glyph-orders.pdf: one Hebrew line drawn twice, once with its glyphs in visual order
  (left to right across the page, as LibreOffice draws) and once in logical order (each glyph
  placed on its own, from the right).
- vertical-cjk.pdf: two columns of Japanese set downwards in a Type0 font with /Encoding
  /Identity-V (Noto Sans CJK JP, its outlines turned into TrueType ones), columns from the right.
- turned-180.pdf: two Swedish lines whose content is turned by 180 degrees (no /Rotate).
- minus-rows.pdf: rows of amounts with minus signs (U+2212) just above other rows.
- actualtext-clusters.pdf: an Arabic line drawn as a browser prints one, glyph by glyph in visual
  order: letters as presentation forms, brackets as the mirrored shapes with their text in
  /ActualText, a lam-alef ligature and a letter with its vowel each in one /ActualText span, the
  vowel without advance drawn before its letter.
- pointed-hebrew.pdf: Hebrew lines drawn in visual order as TeX does: points without advance drawn
  before their letters, a letter with its point as a presentation form, a glyph whose ToUnicode
  gives its point before its letter; brackets drawn as mirrored shapes without /ActualText; Latin
  words with a number, and a line with more Latin letters than Hebrew ones (but fewer words).
- upright-columns.pdf: two columns of Japanese set downwards with upright glyphs of a horizontal
  font placed one under the other, a Latin word turned into the second column, and a heading set
  across the page.
- hebrew-table.pdf: a right-to-left table, its cells drawn from the left, one holding a Latin word.
- writer-hebrew-table.pdf: LibreOffice Writer, a right-to-left table in Hebrew (DejaVu Sans), its
  first column rightmost, cells of several words and one with a Latin name; under it a heading and
  a shorter Swedish table set left to right (most of the page's table text reads right to left).
"""
import io
import os
import subprocess
import tempfile
import zlib

from fontTools import subset
from fontTools.pens.cu2quPen import Cu2QuPen
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTCollection, TTFont, newTable

HERE = os.path.dirname(os.path.abspath(__file__))
DEJAVU = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
NOTO_ARABIC = "/usr/share/fonts/truetype/noto/NotoSansArabic-Regular.ttf"
NOTO_CJK = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"

TEXTS = {
    "hebrew_title": "הצעת מחיר",
    "hebrew_line": "המחיר הוא 1250 כולל Mirvo לשנה",
    "hebrew_words": "מחיר סופי",
    "arabic_line": "عرض السعر النهائي",
    "orders_line": "שלום עולם 2026 מחיר",
    "cjk_columns": ["縦書きの見積書", "価格は千円です"],
    "turned_lines": ["Offert till Kund AB", "Summa att betala 1 250 kr"],
    "minus_rows": [["Saldo", "\u221212"], ["Avgift", "30"], ["Rabatt", "\u22125"], ["Summa", "13"]],
    "clusters_line": "\u0628\u064e\u064a\u062a (\u0644\u0627) \u0646\u0648\u0631",
    "pointed_lines": ["\u05e9\u05b8\u05c1\u05dc\u05d5\u05b9\u05dd \u05e2\u05b2\u05dc\u05b5\u05d9\u05db\u05b6\u05dd",
                      "המדפסת Mirvo Pro 500 (חדשה)",
                      "דוא״ל sales@mirvo.example לבירורים"],
    "column_heading": "見積書",
    "upright_columns": ["縦書きの見積書", "価格はPDFで千円"],
    "hebrew_table": [["מוצר", "כמות", "מחיר"], ["מחשב נייד", "2", "4,500"], ["כבל HDMI", "10", "25"]],
    # Rows of cells in reading order: for the Hebrew table its first cell is the rightmost.
    "writer_hebrew_table": [["מוצר", "כמות", "מחיר ליחידה"], ["מנוי שנתי", "2", "1250"],
                     ["רישיון Mirvo Pro", "1", "980"], ["תמיכה טכנית", "3", "300"]],
    "writer_swedish_heading": "Prislista i kronor",
    "writer_swedish_table": [["Vara", "Antal", "Pris", "Summa"], ["Support", "3", "300", "900"]],
}

# What the bidirectional algorithm shows for pointed_lines[1:] (ICU, mirrored shapes), left to
# right: the order their glyphs are drawn in.
POINTED_VISUAL = ["(השדח) Mirvo Pro 500 תספדמה",
                  "םירוריבל sales@mirvo.example ל״אוד"]


# --- LibreOffice ---------------------------------------------------------------------------------

# A flat Writer document's opening, its namespaces declared.
FODT_START = """<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
 xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0"
 office:version="1.3" office:mimetype="application/vnd.oasis.opendocument.text">
"""

FODT = FODT_START + """ <office:font-face-decls>
  <style:font-face style:name="DejaVu Sans" svg:font-family="'DejaVu Sans'"/>
  <style:font-face style:name="Noto Sans Arabic" svg:font-family="'Noto Sans Arabic'"/>
 </office:font-face-decls>
 <office:automatic-styles>
  <style:page-layout style:name="pm1">
   <style:page-layout-properties fo:page-width="21cm" fo:page-height="29.7cm" fo:margin-top="2cm"
    fo:margin-bottom="2cm" fo:margin-left="2cm" fo:margin-right="2cm" style:writing-mode="rl-tb"/>
  </style:page-layout>
  <style:style style:name="He" style:family="paragraph">
   <style:paragraph-properties fo:text-align="start" style:writing-mode="rl-tb" fo:margin-bottom="0.4cm"/>
   <style:text-properties style:font-name="DejaVu Sans" fo:font-size="14pt"
    style:font-name-complex="DejaVu Sans" style:font-size-complex="14pt" style:language-complex="he"
    style:country-complex="IL"/>
  </style:style>
  <style:style style:name="Ar" style:family="paragraph">
   <style:paragraph-properties fo:text-align="start" style:writing-mode="rl-tb" fo:margin-bottom="0.4cm"/>
   <style:text-properties style:font-name="DejaVu Sans" fo:font-size="14pt"
    style:font-name-complex="Noto Sans Arabic" style:font-size-complex="14pt" style:language-complex="ar"
    style:country-complex="SA"/>
  </style:style>
 </office:automatic-styles>
 <office:master-styles><style:master-page style:name="Standard" style:page-layout-name="pm1"/></office:master-styles>
 <office:body><office:text>
  <text:p text:style-name="He">{hebrew_title}</text:p>
  <text:p text:style-name="He">{hebrew_line}</text:p>
  <text:p text:style-name="He">{hebrew_words}</text:p>
  <text:p text:style-name="Ar">{arabic_line}</text:p>
 </office:text></office:body>
</office:document>
"""


TABLE_FODT = FODT_START + """ <office:font-face-decls>
  <style:font-face style:name="DejaVu Sans" svg:font-family="'DejaVu Sans'"/>
 </office:font-face-decls>
 <office:automatic-styles>
  <style:page-layout style:name="pm1">
   <style:page-layout-properties fo:page-width="21cm" fo:page-height="29.7cm" fo:margin-top="2cm"
    fo:margin-bottom="2cm" fo:margin-left="2cm" fo:margin-right="2cm"/>
  </style:page-layout>
  <style:style style:name="RtlTable" style:family="table">
   <style:table-properties style:width="14cm" table:align="right" style:writing-mode="rl-tb"/>
  </style:style>
  <style:style style:name="LtrTable" style:family="table">
   <style:table-properties style:width="14cm" table:align="left" style:writing-mode="lr-tb"/>
  </style:style>
  <style:style style:name="Cell" style:family="table-cell">
   <style:table-cell-properties fo:padding="0.1cm" fo:border="0.5pt solid #000000"/>
  </style:style>
  <style:style style:name="He" style:family="paragraph">
   <style:paragraph-properties fo:text-align="start" style:writing-mode="rl-tb"/>
   <style:text-properties style:font-name="DejaVu Sans" fo:font-size="11pt" style:font-name-complex="DejaVu Sans"
    style:font-size-complex="11pt" style:language-complex="he" style:country-complex="IL"/>
  </style:style>
  <style:style style:name="Sv" style:family="paragraph">
   <style:paragraph-properties fo:text-align="start" style:writing-mode="lr-tb"/>
   <style:text-properties style:font-name="DejaVu Sans" fo:font-size="11pt"/>
  </style:style>
  <style:style style:name="Gap" style:family="paragraph">
   <style:paragraph-properties fo:margin-top="1cm" fo:margin-bottom="0.5cm"/>
   <style:text-properties style:font-name="DejaVu Sans" fo:font-size="11pt"/>
  </style:style>
 </office:automatic-styles>
 <office:master-styles><style:master-page style:name="Standard" style:page-layout-name="pm1"/></office:master-styles>
 <office:body><office:text>
{tables}
 </office:text></office:body>
</office:document>
"""


def fodt_table(name, style, paragraph, rows):
    escape = lambda text: text.replace("&", "&amp;").replace("<", "&lt;")
    body = '  <table:table table:name="%s" table:style-name="%s">\n' % (name, style)
    body += '   <table:table-column table:number-columns-repeated="%d"/>\n' % len(rows[0])
    for row in rows:
        body += "   <table:table-row>"
        for cell in row:
            body += ('<table:table-cell table:style-name="Cell" office:value-type="string">'
                     '<text:p text:style-name="%s">%s</text:p></table:table-cell>' % (paragraph, escape(cell)))
        body += "</table:table-row>\n"
    return body + "  </table:table>\n"


def writer_table_pdf():
    tables = fodt_table("Offert", "RtlTable", "He", TEXTS["writer_hebrew_table"])
    tables += '  <text:p text:style-name="Gap">%s</text:p>\n' % TEXTS["writer_swedish_heading"]
    tables += fodt_table("Offert2", "LtrTable", "Sv", TEXTS["writer_swedish_table"])
    writer_convert(TABLE_FODT.replace("{tables}", tables), "writer-hebrew-table")
    # pdftotext reads each row's words on one line of its own.
    shown = subprocess.run(["pdftotext", "-layout", os.path.join(HERE, "writer-hebrew-table.pdf"), "-"],
                           capture_output=True, text=True, check=True).stdout
    marks = dict.fromkeys(map(ord, "\u200e\u200f\u202a\u202b\u202c\u202d\u202e"), " ")
    lines = [sorted(line.translate(marks).split()) for line in shown.splitlines()]
    for row in TEXTS["writer_hebrew_table"] + TEXTS["writer_swedish_table"]:
        assert sorted(" ".join(row).split()) in lines, row


def writer_pdf():
    writer_convert(FODT.format(**TEXTS), "writer-hebrew-arabic")


def writer_convert(fodt, name):
    """name.pdf beside this script, from the flat document fodt, by LibreOffice Writer."""
    with tempfile.TemporaryDirectory() as work:
        source = os.path.join(work, name + ".fodt")
        with open(source, "w", encoding="utf-8") as f:
            f.write(fodt)
        subprocess.run(["soffice", "-env:UserInstallation=file://" + work + "/profile", "--headless",
                        "--convert-to", "pdf", "--outdir", HERE, source], check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


# --- a small PDF writer with embedded TrueType subsets --------------------------------------------

class Font:
    """A TrueType subset of the characters used, drawn through a Type0 font with two-byte glyph ids
    (glyph ids of the subset, /CIDToGIDMap /Identity) and a /ToUnicode map."""

    def __init__(self, ttfont, text, name, to_unicode=None):
        # to_unicode: the text ToUnicode gives some characters' glyphs instead of the character
        options = subset.Options()
        options.glyph_names = False
        options.layout_features = []
        options.notdef_outline = True
        options.name_IDs = ["*"]
        subsetter = subset.Subsetter(options)
        subsetter.populate(unicodes=sorted({ord(c) for c in text}))
        subsetter.subset(ttfont)
        buffer = io.BytesIO()
        ttfont.save(buffer)
        self.data = buffer.getvalue()
        self.font = TTFont(io.BytesIO(self.data))
        self.name = name
        self.cmap = self.font.getBestCmap()
        self.order = self.font.getGlyphOrder()
        self.units = self.font["head"].unitsPerEm
        self.to_unicode = to_unicode or {}

    def gid(self, char):
        return self.order.index(self.cmap[ord(char)])

    def advance(self, char):
        return self.font["hmtx"][self.cmap[ord(char)]][0] * 1000.0 / self.units

    def hex(self, chars):
        return "<" + "".join("%04X" % self.gid(c) for c in chars) + ">"

    def width(self, text, size):
        return sum(self.advance(c) for c in text) * size / 1000.0


def truetype_from_cff(font):
    """The font with its CFF outlines turned into TrueType quadratic ones (glyf)."""
    glyph_set = font.getGlyphSet()
    glyphs = {}
    for name in font.getGlyphOrder():
        pen = TTGlyphPen(glyph_set)
        glyph_set[name].draw(Cu2QuPen(pen, 1.0, reverse_direction=True))
        glyphs[name] = pen.glyph()
    del font["CFF "]
    if "VORG" in font:
        del font["VORG"]
    font["glyf"] = newTable("glyf")
    font["glyf"].glyphOrder = font.getGlyphOrder()
    font["glyf"].glyphs = glyphs
    font["loca"] = newTable("loca")
    font["maxp"].tableVersion = 0x00010000
    for attr in ("maxZones", "maxTwilightPoints", "maxStorage", "maxFunctionDefs", "maxInstructionDefs",
                 "maxStackElements", "maxSizeOfInstructions", "maxComponentElements", "maxPoints",
                 "maxContours", "maxCompositePoints", "maxCompositeContours", "maxComponentDepth"):
        setattr(font["maxp"], attr, 0)
    font["maxp"].maxZones = 1
    font["head"].glyphDataFormat = 0
    font["post"].formatType = 3.0
    font.sfntVersion = "\x00\x01\x00\x00"
    buffer = io.BytesIO()
    font.save(buffer)
    return TTFont(io.BytesIO(buffer.getvalue()))


class Pdf:
    def __init__(self):
        self.objects = []

    def add(self, body):
        self.objects.append(body)
        return len(self.objects)

    def stream(self, data, extra=""):
        packed = zlib.compress(data)
        return self.add(b"<< /Length %d /Filter /FlateDecode %s >>\nstream\n" % (len(packed), extra.encode())
                        + packed + b"\nendstream")

    def font(self, font, vertical=False):
        file = self.stream(font.data, "/Length1 %d" % len(font.data))
        head = font.font["head"]
        scale = 1000.0 / font.units
        bbox = "[%d %d %d %d]" % (head.xMin * scale, head.yMin * scale, head.xMax * scale, head.yMax * scale)
        descriptor = self.add(("<< /Type /FontDescriptor /FontName /%s /Flags 4 /FontBBox %s /ItalicAngle 0 "
                               "/Ascent %d /Descent %d /CapHeight 700 /StemV 80 /FontFile2 %d 0 R >>"
                               % (font.name, bbox, font.font["hhea"].ascent * scale,
                                  font.font["hhea"].descent * scale, file)).encode())
        widths = " ".join("%d [%d]" % (font.gid(chr(u)), font.advance(chr(u))) for u in sorted(font.cmap))
        cid = self.add(("<< /Type /Font /Subtype /CIDFontType2 /BaseFont /%s /CIDSystemInfo << /Registry (Adobe) "
                        "/Ordering (Identity) /Supplement 0 >> /FontDescriptor %d 0 R /CIDToGIDMap /Identity "
                        "/W [%s] /DW2 [880 -1000] >>" % (font.name, descriptor, widths)).encode())
        lines = "\n".join("<%04X> <%s>" % (font.gid(chr(u)),
                                            font.to_unicode.get(chr(u), chr(u)).encode("utf-16-be").hex().upper())
                          for u in sorted(font.cmap))
        cmap = ("/CIDInit /ProcSet findresource begin 12 dict begin begincmap /CIDSystemInfo << /Registry (Adobe) "
                "/Ordering (UCS) /Supplement 0 >> def /CMapName /Adobe-Identity-UCS def /CMapType 2 def\n"
                "1 begincodespacerange <0000> <FFFF> endcodespacerange\n%d beginbfchar\n%s\nendbfchar\n"
                "endcmap CMapName currentdict /CMap defineresource pop end end" % (len(font.cmap), lines))
        to_unicode = self.stream(cmap.encode())
        return self.add(("<< /Type /Font /Subtype /Type0 /BaseFont /%s /Encoding /%s /DescendantFonts [%d 0 R] "
                         "/ToUnicode %d 0 R >>" % (font.name, "Identity-V" if vertical else "Identity-H", cid,
                                                   to_unicode)).encode())

    def write(self, path, content, fonts, size=(595, 842)):
        names = " ".join("/F%d %d 0 R" % (i + 1, ref) for i, ref in enumerate(fonts))
        contents = self.stream(content.encode("latin-1"))
        pages_ref = len(self.objects) + 2
        page = self.add(("<< /Type /Page /Parent %d 0 R /MediaBox [0 0 %d %d] /Resources << /Font << %s >> >> "
                         "/Contents %d 0 R >>" % (pages_ref, size[0], size[1], names, contents)).encode())
        self.add(("<< /Type /Pages /Kids [%d 0 R] /Count 1 >>" % page).encode())
        catalog = self.add(("<< /Type /Catalog /Pages %d 0 R >>" % pages_ref).encode())
        out = bytearray(b"%PDF-1.7\n%\xe2\xe3\xcf\xd3\n")
        offsets = []
        for number, body in enumerate(self.objects, 1):
            offsets.append(len(out))
            out += b"%d 0 obj\n" % number + body + b"\nendobj\n"
        xref = len(out)
        out += b"xref\n0 %d\n0000000000 65535 f \n" % (len(self.objects) + 1)
        for offset in offsets:
            out += b"%010d 00000 n \n" % offset
        out += b"trailer\n<< /Size %d /Root %d 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (len(self.objects) + 1, catalog,
                                                                                  xref)
        with open(path, "wb") as f:
            f.write(out)


def visual_order(text):
    """The visual order of a line of Hebrew words, spaces and digits: the line reversed, each run of
    digits kept as written."""
    reversed_text = text[::-1]
    out, run = [], []
    for c in reversed_text:
        if c.isdigit():
            run.append(c)
            continue
        out.extend(reversed(run))
        run = []
        out.append(c)
    out.extend(reversed(run))
    return "".join(out)


def glyph_orders_pdf():
    line = TEXTS["orders_line"]
    font = Font(TTFont(DEJAVU), line, "AAAAAA+DejaVuSans")
    pdf = Pdf()
    ref = pdf.font(font)
    size = 16
    visual = visual_order(line)
    right = 540
    left = right - font.width(visual, size)
    # Visual order: one run left to right, as LibreOffice draws a right-to-left run.
    content = "BT /F1 %d Tf %.2f 700 Td %s Tj ET\n" % (size, left, font.hex(visual))
    # Logical order: each glyph on its own, placed where it shows, from the right end.
    x = left
    places = []
    for c in visual:
        places.append((x, c))
        x += font.width(c, size)
    content += "BT /F1 %d Tf\n" % size
    for x, c in sorted(places, key=lambda p: -p[0]):
        content += "1 0 0 1 %.2f 600 Tm %s Tj\n" % (x, font.hex(c))
    content += "ET\n"
    pdf.write(os.path.join(HERE, "hebrew-glyph-orders.pdf"), content, [ref])


def vertical_cjk_pdf():
    columns = TEXTS["cjk_columns"]
    collection = TTCollection(NOTO_CJK)
    japanese = next(f for f in collection.fonts if "JP" in f["name"].getDebugName(1))
    font = Font(japanese, "".join(columns), "AAAAAA+NotoSansCJKjp-Regular")
    font = Font(truetype_from_cff(font.font), "".join(columns), "AAAAAA+NotoSansCJKjp-Regular")
    pdf = Pdf()
    ref = pdf.font(font, vertical=True)
    size = 20
    content = ""
    for i, column in enumerate(columns):
        content += "BT /F1 %d Tf %d 780 Td %s Tj ET\n" % (size, 500 - 40 * i, font.hex(column))
    pdf.write(os.path.join(HERE, "vertical-cjk.pdf"), content, [ref])


def turned_pdf():
    lines = TEXTS["turned_lines"]
    font = Font(TTFont(DEJAVU), "".join(lines), "AAAAAA+DejaVuSans")
    pdf = Pdf()
    ref = pdf.font(font)
    content = "q -1 0 0 -1 595 842 cm\n"
    for i, line in enumerate(lines):
        content += "BT /F1 14 Tf 60 %d Td %s Tj ET\n" % (760 - 24 * i, font.hex(line))
    content += "Q\n"
    pdf.write(os.path.join(HERE, "turned-180.pdf"), content, [ref])


def minus_rows_pdf():
    rows = TEXTS["minus_rows"]
    font = Font(TTFont(DEJAVU), "".join(a + b for a, b in rows), "AAAAAA+DejaVuSans")
    pdf = Pdf()
    ref = pdf.font(font)
    content = ""
    for i, (label, amount) in enumerate(rows):
        y = 700 - 12 * i  # tight rows: a minus sign's box must not reach the next one
        content += "BT /F1 10 Tf 60 %d Td %s Tj ET\n" % (y, font.hex(label))
        content += "BT /F1 10 Tf %.2f %d Td %s Tj ET\n" % (200 - font.width(amount, 10), y, font.hex(amount))
    pdf.write(os.path.join(HERE, "minus-rows.pdf"), content, [ref])


def actual_text(text):
    return "<FEFF%s>" % text.encode("utf-16-be").hex().upper()


def draw_glyphs(font, size, x, y, glyphs):
    """Content drawing glyphs one by one from x along the baseline y, in the order given (left to
    right). Each entry: (characters drawn, /ActualText or None[, shift]); a character without
    advance is drawn shift points to the right of where the next glyph starts, by default a third
    of that glyph's width, as a mark placed on it."""
    content = "BT /F1 %d Tf\n" % size
    for entry in glyphs:
        chars, actual = entry[0], entry[1]
        shift = entry[2] if len(entry) > 2 else None
        if actual is not None:
            content += "/Span <</ActualText %s>> BDC\n" % actual_text(actual)
        for i, c in enumerate(chars):
            advance = font.width(c, size)
            at = x
            if advance == 0 and i + 1 < len(chars):
                at = x + (font.width(chars[i + 1], size) / 3 - 0.4 if shift is None else shift)
            content += "1 0 0 1 %.2f %.2f Tm %s Tj\n" % (at, y, font.hex(c))
            x += advance
        if actual is not None:
            content += "EMC\n"
    return content + "ET\n"


def clusters_pdf():
    glyphs = [("\ufead", None), ("\ufeee", None), ("\ufee7", None), (" ", None),
              ("(", ")"), ("\ufefb", "\u0644\u0627"), (")", "("), (" ", None),
              ("\ufe96", "\u062a"), ("\ufef4", "\u064a"), ("\u064e\ufe91", "\u0628\u064e", -4)]
    font = Font(TTFont(DEJAVU), "".join(g[0] for g in glyphs), "AAAAAA+DejaVuSans")
    pdf = Pdf()
    ref = pdf.font(font)
    pdf.write(os.path.join(HERE, "actualtext-clusters.pdf"), draw_glyphs(font, 20, 380, 700, glyphs), [ref])


def pointed_pdf():
    pointed = [("\u05dd", None), ("\u05b6\u05db", None), ("\u05d9", None), ("\u05b5\u05dc", None),
               ("\u05b2\u05e2", None), (" ", None), ("\u05dd", None), ("\ufb4b", None),
               ("\u05dc", None), ("\u05b8\ufb2a", None)]
    text = "".join(g[0] for g in pointed) + "".join(POINTED_VISUAL)
    font = Font(TTFont(DEJAVU), text, "AAAAAA+DejaVuSans", to_unicode={"\ufb4b": "\u05b9\u05d5"})
    pdf = Pdf()
    ref = pdf.font(font)
    content = draw_glyphs(font, 18, 360, 700, pointed)
    for i, visual in enumerate(POINTED_VISUAL):
        content += draw_glyphs(font, 14, 120, 660 - 30 * i, [(c, None) for c in visual])
    pdf.write(os.path.join(HERE, "pointed-hebrew.pdf"), content, [ref])


def upright_columns_pdf():
    heading = TEXTS["column_heading"]
    columns = TEXTS["upright_columns"]
    latin = "PDF"
    collection = TTCollection(NOTO_CJK)
    japanese = next(f for f in collection.fonts if "JP" in f["name"].getDebugName(1))
    text = heading + "".join(columns)
    font = Font(japanese, text, "AAAAAA+NotoSansCJKjp-Regular")
    font = Font(truetype_from_cff(font.font), text, "AAAAAA+NotoSansCJKjp-Regular")
    pdf = Pdf()
    ref = pdf.font(font)
    size = 20
    content = "BT /F1 %d Tf 60 800 Td %s Tj ET\n" % (size, font.hex(heading))
    for i, column in enumerate(columns):
        x = 500 - 40 * i
        top = 760.0
        content += "BT /F1 %d Tf\n" % size
        k = 0
        while k < len(column):
            if column.startswith(latin, k):
                # Turned a quarter clockwise, centred in the column, a quarter em apart.
                top -= size / 4
                content += "0 -1 1 0 %.2f %.2f Tm %s Tj\n" % (x + 0.15 * size, top, font.hex(latin))
                top -= font.width(latin, size) + size / 4
                k += len(latin)
                continue
            content += "1 0 0 1 %.2f %.2f Tm %s Tj\n" % (x, top - 0.88 * size, font.hex(column[k]))
            top -= size
            k += 1
        content += "ET\n"
    pdf.write(os.path.join(HERE, "upright-columns.pdf"), content, [ref])


def hebrew_table_pdf():
    rows = TEXTS["hebrew_table"]
    visual = {"כבל HDMI": "HDMI לבכ"}
    cells = [visual.get(c, c if not any("\u05d0" <= ch <= "\u05ea" for ch in c) else c[::-1])
             for row in rows for c in row]
    font = Font(TTFont(DEJAVU), "".join(cells), "AAAAAA+DejaVuSans")
    pdf = Pdf()
    ref = pdf.font(font)
    size = 12
    rights = [520, 380, 300]  # the columns' right edges, the first column rightmost
    content = ""
    for r, row in enumerate(rows):
        y = 700 - 24 * r
        # Drawn from the left: the last column first.
        for c in reversed(range(len(row))):
            shown = cells[r * len(row) + c]
            content += "BT /F1 %d Tf %.2f %d Td %s Tj ET\n" % (size, rights[c] - font.width(shown, size), y,
                                                             font.hex(shown))
    pdf.write(os.path.join(HERE, "hebrew-table.pdf"), content, [ref])


if __name__ == "__main__":
    writer_pdf()
    glyph_orders_pdf()
    vertical_cjk_pdf()
    turned_pdf()
    minus_rows_pdf()
    clusters_pdf()
    pointed_pdf()
    upright_columns_pdf()
    hebrew_table_pdf()
    writer_table_pdf()
