#!/usr/bin/python3
"""Makes one-page PDFs of scripts that are hard to read back, each with a program that prints them
so, for the page-text tests: the lines, search, copy and the Word export must read the texts given
here as typed.

Run it with Debian's python3-gi, gir1.2-pango-1.0, python3-gi-cairo, texlive-luatex,
texlive-xetex, texlive-lang-arabic, texlive-lang-other, texlive-latex-extra,
libreoffice-writer-nogui, pandoc, fonts-dejavu-core, fonts-noto-core and poppler-utils installed;
it writes the PDFs beside itself. Every PDF embeds its fonts (subsets), so the tests need none of
them installed. The texts are in TEXTS, in logical order: the tests expect exactly these. Where
pdftotext reads a line as typed, the script checks that it does (CHECKED_BY_PDFTOTEXT).

- cairo-arabic.pdf: Pango through Cairo (as GTK programs and browsers print), Arabic in Noto Naskh
  Arabic, right-aligned: each lam-alef drawn as a lam and an alef without width pulled back onto it.
- cairo-thai.pdf: Pango through Cairo, Thai in Noto Sans Thai: vowels above and tone marks without
  width drawn from the next letter's start back over their own.
- cairo-nastaliq.pdf: Pango through Cairo, Urdu in Noto Nastaliq Urdu: words whose glyphs step
  down towards their end.
- lualatex-hebrew.pdf: LuaLaTeX with babel, Hebrew in DejaVu Sans, lines holding numbers, a
  currency sign and Latin words; spaces are glue, not glyphs; one paragraph of two lines whose
  first line holds more Latin words than Hebrew ones.
- lualatex-dropcap.pdf: LuaLaTeX, a paragraph opened by a drop cap three lines tall (lettrine),
  and a line with a subscript and a superscript.
- xelatex-persian.pdf: XeLaTeX with polyglossia, Persian in Noto Naskh Arabic: a zero-width
  non-joiner inside a word (drawn as a gap, no glyph) and a hamza above on a final heh.
- writer-hebrew-mixed.pdf: LibreOffice Writer, right-to-left paragraphs in Hebrew (DejaVu Sans)
  with numbers and Latin words, one paragraph of two lines, the first of them mostly Latin.
- writer-bengali.pdf: LibreOffice Writer, Bengali in Noto Sans Bengali: ya-phala, u-kar, a
  conjunct and a pre-base vowel sign.
- pandoc-arabic-table.pdf: pandoc through Writer (markdown to ODT, then PDF), a right-to-left
  Arabic table under a heading.
"""
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))

TEXTS = {
    "cairo_arabic": ["خدمة العملاء متاحة", "موعد الاجتماع غدا", "السلام عليكم ورحمة الله"],
    "cairo_thai": ["ไม่มีการประชุมวันนี้", "น้ำดื่มราคา 20 บาท", "น้าของฉันอยู่ที่บ้าน"],
    "cairo_nastaliq": ["پاکستان زندہ باد", "ہم آپ کی مدد کرتے ہیں"],
    "lualatex_hebrew": ["מחיר: 1,250.00 ₪ for Model X-200", "הסכום לתשלום: EUR 123.50 כולל מע״מ",
                        "(מספר 5521) הוא מספר ההזמנה שלך",
                        # One paragraph, broken after its first line.
                        "ההזמנה כוללת Mirvo Pro Office Suite",
                        "ותמיכה טכנית לשנה"],
    "lualatex_dropcap": ["Detta är ett stycke som börjar med en stor bokstav,",
                         "så som böcker gör i början av ett kapitel. Stycket",
                         "fortsätter över flera rader bredvid anfangen.",
                         "Vatten skrivs H2O och energin är mc2 enligt Einstein."],
    "xelatex_persian": ["من می‌خواهم این کتاب را بخرم", "گزارش ماهانهٔ فروش آماده است"],
    "writer_hebrew": ["מחיר: 1,250.00 ₪ for Model X-200", "הסכום לתשלום: EUR 123.50 כולל",
                      "(מספר 5521) הוא מספר ההזמנה",
                      # One paragraph, broken after its first line.
                      "ההזמנה כוללת Mirvo Pro Office Suite",
                      "ותמיכה טכנית לשנה"],
    "writer_bengali": ["সত্য কথা বলুন", "মুক্তি এবং সুখ", "কুমার বাড়িতে আছেন"],
    "pandoc_heading": "تقرير المبيعات",
    "pandoc_table": [["المنطقة", "المبيعات", "النمو"], ["الشمال", "3,200", "15%"],
                     ["الجنوب", "2,750", "8%"], ["الشرق", "4,100", "22%"]],
}

# Lines pdftotext reads as typed too (its own bidirectional marks and presentation forms aside).
CHECKED_BY_PDFTOTEXT = {
    "cairo-thai.pdf": TEXTS["cairo_thai"],
    "writer-hebrew-mixed.pdf": TEXTS["writer_hebrew"][-2:],
    "writer-bengali.pdf": TEXTS["writer_bengali"],
}


# --- Pango through Cairo -----------------------------------------------------------------------

def cairo_pdf(name, paragraphs, font, right_aligned, directory=HERE):
    """Each paragraph a Pango layout of its own, one under the other, 16 points apart."""
    import gi
    gi.require_version("Pango", "1.0")
    gi.require_version("PangoCairo", "1.0")
    import cairo
    from gi.repository import Pango, PangoCairo

    surface = cairo.PDFSurface(os.path.join(directory, name), 595, 842)
    context = cairo.Context(surface)
    y = 60
    for text in paragraphs:
        layout = PangoCairo.create_layout(context)
        layout.set_font_description(Pango.FontDescription(font))
        layout.set_width(495 * Pango.SCALE)
        layout.set_auto_dir(True)
        if right_aligned:
            layout.set_alignment(Pango.Alignment.RIGHT)
        layout.set_text(text, -1)
        context.move_to(50, y)
        PangoCairo.show_layout(context, layout)
        y += layout.get_pixel_size()[1] + 16
    surface.finish()


# --- TeX ---------------------------------------------------------------------------------------

def tex_pdf(name, engine, source, directory=HERE):
    """name from the LaTeX source by engine (lualatex or xelatex)."""
    with tempfile.TemporaryDirectory() as work:
        with open(os.path.join(work, "page.tex"), "w", encoding="utf-8") as f:
            f.write(source)
        subprocess.run([engine, "-interaction=nonstopmode", "-halt-on-error", "page.tex"], cwd=work,
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        shutil.copy(os.path.join(work, "page.pdf"), os.path.join(directory, name))


def lualatex_hebrew_source(lines, font="DejaVu Sans"):
    # The last two lines make one paragraph, broken after the first.
    body = "\n\n".join(lines[:-2]) + "\n\n" + lines[-2] + "\\\\\n" + lines[-1]
    return ("\\documentclass{article}\n\\usepackage[bidi=basic]{babel}\n"
            "\\babelprovide[main, import]{hebrew}\n\\babelprovide[import]{english}\n"
            "\\babelfont{rm}{%s}\n\\pagestyle{empty}\n\\setlength{\\parskip}{6pt}\n"
            "\\begin{document}\n%s\n\\end{document}\n" % (font, body))


def lualatex_dropcap_source(lines, font="DejaVu Serif"):
    first = lines[0]
    # The drop cap and the rest of the first word in lettrine's small capitals.
    word, rest = first.split(" ", 1)
    paragraph = ("\\lettrine[lines=3]{%s}{%s} %s\\\\\n%s\\\\\n%s" %
                 (word[0], word[1:], rest, lines[1], lines[2]))
    formula = lines[3].replace("H2O", "H\\textsubscript{2}O").replace("mc2", "mc\\textsuperscript{2}")
    return ("\\documentclass{article}\n\\usepackage{fontspec}\n\\setmainfont{%s}\n"
            "\\usepackage{lettrine}\n\\renewcommand{\\LettrineTextFont}{\\relax}\n"
            "\\pagestyle{empty}\n\\setlength{\\parindent}{0pt}\n\\setlength{\\parskip}{12pt}\n"
            "\\begin{document}\n%s\n\n%s\n\\end{document}\n" % (font, paragraph, formula))


def xelatex_persian_source(lines, font="Noto Naskh Arabic"):
    return ("\\documentclass{article}\n\\usepackage{polyglossia}\n\\setmainlanguage{persian}\n"
            "\\setotherlanguage{english}\n\\newfontfamily\\persianfont[Script=Arabic]{%s}\n"
            "\\pagestyle{empty}\n\\begin{document}\n%s\n\\end{document}\n" % (font, "\n\n".join(lines)))


# --- LibreOffice Writer -------------------------------------------------------------------------

FODT = """<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
 xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0"
 office:version="1.3" office:mimetype="application/vnd.oasis.opendocument.text">
 <office:font-face-decls>
  <style:font-face style:name="F" svg:font-family="'{font}'"/>
 </office:font-face-decls>
 <office:automatic-styles>
  <style:page-layout style:name="pm1">
   <style:page-layout-properties fo:page-width="21cm" fo:page-height="29.7cm" fo:margin-top="2cm"
    fo:margin-bottom="2cm" fo:margin-left="2cm" fo:margin-right="2cm" style:writing-mode="{mode}"/>
  </style:page-layout>
  <style:style style:name="P" style:family="paragraph">
   <style:paragraph-properties fo:text-align="{align}" style:writing-mode="{mode}" fo:margin-bottom="0.3cm"/>
   <style:text-properties style:font-name="F" fo:font-size="14pt" style:font-name-complex="F"
    style:font-size-complex="14pt" style:language-complex="{language}" style:country-complex="{country}"/>
  </style:style>
 </office:automatic-styles>
 <office:master-styles><style:master-page style:name="Standard" style:page-layout-name="pm1"/></office:master-styles>
 <office:body><office:text>
{body}
 </office:text></office:body>
</office:document>
"""


def escape(text):
    return text.replace("&", "&amp;").replace("<", "&lt;")


def writer_pdf(name, paragraphs, font, right_to_left, language, country, directory=HERE):
    """Each paragraph a list of lines, broken where they part."""
    body = "\n".join('  <text:p text:style-name="P">%s</text:p>' % "<text:line-break/>".join(map(escape, lines))
                     for lines in paragraphs)
    # Writer reads "start" as the left edge whatever the direction: a right-to-left paragraph set
    # from its right edge, as Hebrew and Arabic users have it, is "end".
    fodt = (FODT.replace("{font}", font).replace("{mode}", "rl-tb" if right_to_left else "lr-tb")
            .replace("{align}", "end" if right_to_left else "start")
            .replace("{language}", language).replace("{country}", country).replace("{body}", body))
    writer_convert(fodt, name, ".fodt", directory)


def writer_convert(source_text, name, suffix, directory=HERE):
    """name, a PDF, from the document source_text (suffix: its kind), by LibreOffice Writer."""
    with tempfile.TemporaryDirectory() as work:
        source = os.path.join(work, os.path.splitext(name)[0] + suffix)
        mode = "wb" if isinstance(source_text, bytes) else "w"
        with open(source, mode, **({} if mode == "wb" else {"encoding": "utf-8"})) as f:
            f.write(source_text)
        subprocess.run(["soffice", "-env:UserInstallation=file://" + work + "/profile", "--headless",
                        "--convert-to", "pdf", "--outdir", directory, source], check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def pandoc_writer_pdf(name, heading, rows, directory=HERE):
    """A right-to-left markdown document of a heading and a table, through pandoc's ODT and Writer."""
    table = ["| " + " | ".join(rows[0]) + " |", "|" + "---|" * len(rows[0])]
    table += ["| " + " | ".join(row) + " |" for row in rows[1:]]
    markdown = "---\ndir: rtl\nlang: ar\n---\n\n# %s\n\n%s\n" % (heading, "\n".join(table))
    with tempfile.TemporaryDirectory() as work:
        odt = os.path.join(work, "table.odt")
        subprocess.run(["pandoc", "-f", "markdown", "-o", odt], input=markdown.encode("utf-8"), check=True)
        with open(odt, "rb") as f:
            writer_convert(f.read(), name, ".odt", directory)


# --- checks --------------------------------------------------------------------------------------

def pdftotext_lines(path):
    shown = subprocess.run(["pdftotext", path, "-"], capture_output=True, text=True, check=True).stdout
    marks = dict.fromkeys(map(ord, "\u200e\u200f\u202a\u202b\u202c\u202d\u202e"), None)
    return [" ".join(line.translate(marks).split()) for line in shown.splitlines()]


def main(directory=HERE):
    """The PDFs written to directory (beside this script unless given as the first argument)."""
    cairo_pdf("cairo-arabic.pdf", TEXTS["cairo_arabic"], "Noto Naskh Arabic 16", True, directory)
    cairo_pdf("cairo-thai.pdf", TEXTS["cairo_thai"], "Noto Sans Thai 16", False, directory)
    cairo_pdf("cairo-nastaliq.pdf", TEXTS["cairo_nastaliq"], "Noto Nastaliq Urdu 16", True, directory)
    tex_pdf("lualatex-hebrew.pdf", "lualatex", lualatex_hebrew_source(TEXTS["lualatex_hebrew"]), directory)
    tex_pdf("lualatex-dropcap.pdf", "lualatex", lualatex_dropcap_source(TEXTS["lualatex_dropcap"]), directory)
    tex_pdf("xelatex-persian.pdf", "xelatex", xelatex_persian_source(TEXTS["xelatex_persian"]), directory)
    hebrew = TEXTS["writer_hebrew"]
    writer_pdf("writer-hebrew-mixed.pdf", [[line] for line in hebrew[:-2]] + [hebrew[-2:]], "DejaVu Sans", True,
               "he", "IL", directory)
    writer_pdf("writer-bengali.pdf", [[line] for line in TEXTS["writer_bengali"]], "Noto Sans Bengali", False,
               "bn", "BD", directory)
    pandoc_writer_pdf("pandoc-arabic-table.pdf", TEXTS["pandoc_heading"], TEXTS["pandoc_table"], directory)
    for name, lines in CHECKED_BY_PDFTOTEXT.items():
        shown = pdftotext_lines(os.path.join(directory, name))
        for line in lines:
            assert line in shown, (name, line, shown)


if __name__ == "__main__":
    main(*sys.argv[1:2])
