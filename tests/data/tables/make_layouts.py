#!/usr/bin/env python3
# Writes the LibreOffice and LaTeX sources of the table layouts, converts them to PDF (soffice,
# pdflatex) and writes expected.json: every table's whole grid as a reader of the page sees it,
# sheet by sheet ("Sida N"), texts as strings and numbers as numbers; {} for a file without tables.
# Run in this folder: python3 make_layouts.py [name …] (converts only the named layouts again).
import json, os, re, subprocess, sys

ONLY = set(sys.argv[1:])


def convert(name, command):
    if not ONLY or name in ONLY:
        subprocess.run(command, check=True, stdout=subprocess.DEVNULL)

NS = '''xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
 xmlns:number="urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0"'''

# Writer's own defaults for a new table: 0.5 pt borders, 0.1 cm padding.
BORDER = 'fo:border="0.5pt solid #000000"'
PADDING = 'fo:padding="0.097cm"'

WRITER_STYLES = f'''<office:styles>
 <style:default-style style:family="paragraph"><style:paragraph-properties fo:margin-top="0cm" fo:margin-bottom="0cm"/><style:text-properties style:font-name="Liberation Sans" fo:font-family="'Liberation Sans'" fo:font-size="10pt" fo:language="sv" fo:country="SE"/></style:default-style>
</office:styles>
<office:automatic-styles>
 <style:page-layout style:name="pm1"><style:page-layout-properties fo:page-width="21cm" fo:page-height="29.7cm" fo:margin-top="2cm" fo:margin-bottom="2cm" fo:margin-left="2cm" fo:margin-right="2cm"/></style:page-layout>
 <style:style style:name="Body" style:family="paragraph"><style:paragraph-properties fo:margin-bottom="0.2cm" fo:text-align="justify"/></style:style>
 <style:style style:name="Gap" style:family="paragraph"><style:paragraph-properties fo:margin-bottom="0.4cm"/></style:style>
 <style:style style:name="Title" style:family="paragraph"><style:paragraph-properties fo:margin-bottom="0.3cm"/><style:text-properties fo:font-size="16pt" fo:font-weight="bold"/></style:style>
 <style:style style:name="Sender" style:family="paragraph"><style:text-properties fo:font-size="13pt" fo:font-weight="bold"/></style:style>
 <style:style style:name="Head" style:family="paragraph"><style:paragraph-properties fo:text-align="center"/><style:text-properties fo:font-weight="bold"/></style:style>
 <style:style style:name="HeadLeft" style:family="paragraph"><style:paragraph-properties fo:text-align="start"/><style:text-properties fo:font-weight="bold"/></style:style>
 <style:style style:name="HeadRight" style:family="paragraph"><style:paragraph-properties fo:text-align="end"/><style:text-properties fo:font-weight="bold"/></style:style>
 <style:style style:name="Left" style:family="paragraph"><style:paragraph-properties fo:text-align="start"/></style:style>
 <style:style style:name="Right" style:family="paragraph"><style:paragraph-properties fo:text-align="end"/></style:style>
 <style:style style:name="Labels" style:family="paragraph"><style:paragraph-properties><style:tab-stops><style:tab-stop style:position="3.5cm"/></style:tab-stops></style:paragraph-properties></style:style>
 <style:style style:name="Totals" style:family="paragraph"><style:paragraph-properties><style:tab-stops><style:tab-stop style:position="10cm"/><style:tab-stop style:position="17cm" style:type="right"/></style:tab-stops></style:paragraph-properties></style:style>
 <style:style style:name="Ruled" style:family="table-cell"><style:table-cell-properties {PADDING} {BORDER}/></style:style>
 <style:style style:name="Plain" style:family="table-cell"><style:table-cell-properties {PADDING} fo:border="none"/></style:style>
 <style:style style:name="TwoColumns" style:family="section"><style:section-properties><style:columns fo:column-count="2" fo:column-gap="0.8cm"/></style:section-properties></style:style>
 COLUMNSTYLES
</office:automatic-styles>
<office:master-styles><style:master-page style:name="Standard" style:page-layout-name="pm1"/></office:master-styles>'''


def esc(text):
    return text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")


def para(text, style="Body"):
    return f'<text:p text:style-name="{style}">{esc(text).replace(chr(9), "<text:tab/>")}</text:p>'


class WriterTable:
    """A Writer table: widths in cm, rows of (text, paragraph style[, columns spanned])."""

    count = 0

    def __init__(self, widths, ruled, header_rows=0):
        WriterTable.count += 1
        self.name = f"T{WriterTable.count}"
        self.widths = widths
        self.ruled = ruled
        self.header_rows = header_rows
        self.rows = []

    def row(self, cells):
        self.rows.append(cells)
        return self

    def styles(self):
        total = sum(self.widths)
        out = f'<style:style style:name="{self.name}" style:family="table"><style:table-properties style:width="{total}cm" table:align="left"/></style:style>'
        for i, w in enumerate(self.widths):
            out += f'<style:style style:name="{self.name}c{i}" style:family="table-column"><style:table-column-properties style:column-width="{w}cm"/></style:style>'
        return out

    def xml(self):
        cell_style = "Ruled" if self.ruled else "Plain"
        cols = "".join(f'<table:table-column table:style-name="{self.name}c{i}"/>' for i in range(len(self.widths)))
        rows = []
        for cells in self.rows:
            out = "<table:table-row>"
            for cell in cells:
                text, style = cell[0], cell[1]
                span = cell[2] if len(cell) > 2 else 1
                spanned = f' table:number-columns-spanned="{span}"' if span > 1 else ""
                paragraph = para(text, style) if text else f'<text:p text:style-name="{style}"/>'
                out += f'<table:table-cell table:style-name="{cell_style}"{spanned} office:value-type="string">{paragraph}</table:table-cell>'
                out += "<table:covered-table-cell/>" * (span - 1)
            rows.append(out + "</table:table-row>")
        head = "".join(rows[: self.header_rows])
        body = "".join(rows[self.header_rows :])
        if head:
            head = f"<table:table-header-rows>{head}</table:table-header-rows>"
        return f'<table:table table:name="{self.name}" table:style-name="{self.name}">{cols}{head}{body}</table:table>'


def writer(name, parts):
    tables = [p for p in parts if isinstance(p, WriterTable)]
    body = "".join(p.xml() if isinstance(p, WriterTable) else p for p in parts)
    styles = WRITER_STYLES.replace("COLUMNSTYLES", "".join(t.styles() for t in tables))
    doc = f'''<?xml version="1.0" encoding="UTF-8"?>
<office:document {NS} office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.text">
{styles}
<office:body><office:text>{body}</office:text></office:body></office:document>'''
    open(name + ".fodt", "w").write(doc)
    convert(name, ["soffice", "--headless", "--convert-to", "pdf", name + ".fodt"])


def calc(name, rows, ruled):
    """A Calc sheet printed with default alignment: numbers right, text left."""
    border = f' {BORDER}' if ruled else ""
    def cell(v):
        if isinstance(v, str):
            return f'<table:table-cell table:style-name="t" office:value-type="string"><text:p>{esc(v)}</text:p></table:table-cell>'
        style = "d2" if isinstance(v, float) else "n0"
        return f'<table:table-cell table:style-name="{style}" office:value-type="float" office:value="{v}"><text:p>{v}</text:p></table:table-cell>'
    body = "".join("<table:table-row>" + "".join(cell(v) for v in r) + "</table:table-row>" for r in rows)
    doc = f'''<?xml version="1.0" encoding="UTF-8"?>
<office:document {NS} office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
<office:styles>
 <style:default-style style:family="table-cell"><style:text-properties fo:language="sv" fo:country="SE"/></style:default-style>
 <number:number-style style:name="N0" number:language="sv" number:country="SE"><number:number number:decimal-places="0" number:min-integer-digits="1"/></number:number-style>
 <number:number-style style:name="N2" number:language="sv" number:country="SE"><number:number number:decimal-places="2" number:min-integer-digits="1" number:grouping="true"/></number:number-style>
</office:styles>
<office:automatic-styles>
 <style:style style:name="t" style:family="table-cell"><style:table-cell-properties{border}/></style:style>
 <style:style style:name="n0" style:family="table-cell" style:data-style-name="N0"><style:table-cell-properties{border}/></style:style>
 <style:style style:name="d2" style:family="table-cell" style:data-style-name="N2"><style:table-cell-properties{border}/></style:style>
</office:automatic-styles>
<office:body><office:spreadsheet><table:table table:name="Lager"><table:table-column table:number-columns-repeated="{len(rows[0])}"/>
{body}
</table:table></office:spreadsheet></office:body></office:document>'''
    open(name + ".fods", "w").write(doc)
    convert(name, ["soffice", "--headless", "--convert-to", "pdf", name + ".fods"])


def latex(name, source, runs=1):
    """runs: pdflatex passes (a longtable settles its column widths in the second)."""
    open(name + ".tex", "w").write(source)
    if not ONLY or name in ONLY:
        for _ in range(runs):
            convert(name, ["pdflatex", "-interaction=nonstopmode", name + ".tex"])
        for ext in ("aux", "log"):
            os.remove(f"{name}.{ext}")


def number(text):
    """The value a spreadsheet cell holds for a printed Swedish number, else the text itself."""
    if re.fullmatch(r"-?\d{1,3}(\u00a0\d{3}| \d{3})*(,\d+)?", text) or re.fullmatch(r"-?\d+(,\d+)?", text):
        value = float(text.replace(" ", "").replace("\u00a0", "").replace(",", "."))
        return int(value) if value == int(value) else value
    return text


def grid(rows):
    """Expected rows: "" is an empty cell (None), numbers as printed."""
    out = []
    for r in rows:
        cells = [None if c == "" else number(c) if isinstance(c, str) else c for c in r]
        while cells and cells[-1] is None:
            cells.pop()
        out.append(cells)
    return out


expected = {}
S, R, L, H, HL, HR = "Body", "Right", "Left", "Head", "HeadLeft", "HeadRight"
PROSE = ("Den här rapporten sammanfattar månadens verksamhet för styrelsen. Siffrorna är hämtade ur "
         "bokföringen och har stämts av mot bankens kontoutdrag. Avvikelser mot budget kommenteras "
         "i den löpande texten och i tabellen nedan.")

# A Writer table at its default padding, every cell ruled.
rows = [("Nr", "Datum", "Beskrivning", "Konto", "Belopp"),
        ("1", "2026-02-02", "Hyra februari", "5010", "12 300,00"),
        ("2", "2026-02-05", "Kontorsmaterial", "6110", "845,50"),
        ("3", "2026-02-11", "Resa Göteborg–Stockholm", "5800", "1 290,00"),
        ("4", "2026-02-20", "Telefoni", "6212", "399,00"),
        ("10", "2026-02-28", "Bankavgift", "6570", "75,00")]
t = WriterTable([0.75, 2.0, 5.2, 1.3, 2.1], ruled=True)
for i, r in enumerate(rows):
    t.row([(v, HL if i == 0 else (R if c in (0, 3, 4) else L)) for c, v in enumerate(r)])
writer("writer-bordered", [para("Verifikationer februari", "Title"), t])
expected["writer-bordered.pdf"] = {"Sida 1": grid(rows)}

# Calc prints at default alignment, without and with borders.
stock = [("Vara", "Antal", "Enhet", "Pris", "Valuta", "Lager"),
         ("Kaffe", 12, "paket", 540.0, "SEK", "Norr"),
         ("Te", 8, "burk", 96.5, "SEK", "Syd"),
         ("Socker", 25, "kg", 412.0, "SEK", "Norr"),
         ("Mjölk", 140, "liter", 1834.0, "SEK", "Väst"),
         ("Havregryn", 6, "säck", 2375.25, "SEK", "Öst")]
for name, ruled in (("calc-plain", False), ("calc-ruled", True)):
    calc(name, stock, ruled)
    expected[name + ".pdf"] = {"Sida 1": grid([list(r) for r in stock])}

# One row aligned differently, and empty cells.
rows = [("Region", "Jan", "Feb", "Mar", "Kommentar"),
        ("Norr", "1 204", "1 530", "912", ""),
        ("Syd", "3", "", "1 108", "Stängt i februari"),
        ("Väst", "", "745", "1 416", ""),
        ("Öst", "2 118", "1 806", "604", "Ny butik")]
t = WriterTable([3.0, 2.0, 2.0, 2.0, 5.0], ruled=False)
for i, r in enumerate(rows):
    aligned = L if r[0] == "Syd" else R
    t.row([(v, H if i == 0 else (L if c in (0, 4) else aligned)) for c, v in enumerate(r)])
writer("writer-aligned", [para("Besökare per månad", "Title"), t])
expected["writer-aligned.pdf"] = {"Sida 1": grid(rows)}

# Wrapped cells and a wrapped header, ruled and plain.
rows = [("Artikelnummer hos leverantören", "Beskrivning", "Antal", "Pris per styck inklusive frakt"),
        ("A-1001", "Skrivbordsstol med justerbart ryggstöd och armstöd i svart tyg", "4", "2 495,00"),
        ("A-1002", "Lampa", "10", "349,00"),
        ("B-2040", "Hyllsystem i ek, tre sektioner med sex hyllplan och monteringssats", "1", "8 990,00"),
        ("C-0007", "Kabel", "25", "49,00")]
for name, ruled in (("writer-wrapped", True), ("writer-wrapped-plain", False)):
    t = WriterTable([3.0, 5.8, 1.4, 2.8], ruled=ruled)
    for i, r in enumerate(rows):
        t.row([(v, HL if i == 0 else (L if c < 2 else R)) for c, v in enumerate(r)])
    writer(name, [para("Beställning", "Title"), t])
    expected[name + ".pdf"] = {"Sida 1": grid(rows)}

# A header cell merged over two columns.
t = WriterTable([3.0, 2.2, 2.2, 4.5], ruled=True)
t.row([("Butik", HL), ("Försäljning (tkr)", H, 2), ("Kommentar", HL)])
t.row([("", HL), ("2025", HR), ("2026", HR), ("", HL)])
rows = [("Centrum", "1 240", "1 315", "Ombyggd"), ("Hamnen", "860", "910", ""), ("Torget", "455", "502", "Ny ägare")]
for r in rows:
    t.row([(v, R if c in (1, 2) else L) for c, v in enumerate(r)])
writer("writer-merged", [para("Butiker", "Title"), t])
expected["writer-merged.pdf"] = {"Sida 1": grid([("Butik", "Försäljning (tkr)", "", "Kommentar"),
                                                 ("", "2025", "2026", "")] + rows)}

# A table between prose paragraphs.
rows = [("Ort", "Avstånd (km)", "Restid (min)", "Pendlare"),
        ("Uppsala", "71", "38", "12 400"),
        ("Västerås", "107", "55", "5 150"),
        ("Norrtälje", "70", "62", "3 020")]
t = WriterTable([4.0, 3.0, 3.0, 3.0], ruled=False)
for i, r in enumerate(rows):
    t.row([(v, HL if i == 0 and c == 0 else H if i == 0 else (L if c == 0 else R)) for c, v in enumerate(r)])
writer("writer-between-prose", [para(PROSE), para(PROSE, "Gap"), t, para(""),
                                para("Restiderna gäller för pendeltåg och regionaltåg vid normal trafik. " + PROSE)])
expected["writer-between-prose.pdf"] = {"Sida 1": grid(rows)}

# Prose set in two columns: no table.
sentences = ["Avtalet gäller från den dag båda parter har undertecknat det och löper tills vidare.",
             "Uppsägning ska ske skriftligen och gäller från månadsskiftet efter tre månader.",
             "Leverantören ansvarar för att tjänsten finns tillgänglig under kontorstid.",
             "Kunden ska utan dröjsmål anmäla fel som upptäcks i tjänsten till leverantörens support.",
             "Priserna justeras en gång per år enligt konsumentprisindex med oktober som basmånad."]
text = " ".join(sentences * 2)
section = '<text:section text:style-name="TwoColumns" text:name="S1">' + "".join(
    para(f"{i + 1}. " + text) for i in range(5)) + "</text:section>"
writer("writer-two-column", [para("Allmänna villkor", "Title"), section])
expected["writer-two-column.pdf"] = {}

# An invoice: sender and customer addresses, a label/value block, line items, totals.
items = WriterTable([7.0, 1.6, 1.6, 2.6, 3.0], ruled=False)
items.row([("Beskrivning", HL), ("Antal", HR), ("Enhet", HL), ("À-pris", HR), ("Belopp", HR)])
lines = [("Konsulttimmar, februari", "10", "tim", "820,00", "8 200,00"),
         ("Resekostnader", "1", "st", "640,00", "640,00"),
         ("Licens, dokumentsignering", "4", "mån", "250,00", "1 000,00")]
for r in lines:
    items.row([(v, L if c in (0, 2) else R) for c, v in enumerate(r)])
labels = [("Fakturanummer:", "2026-0042"), ("Fakturadatum:", "2026-03-01"), ("Förfallodatum:", "2026-03-31"),
          ("Kundnummer:", "10087"), ("Er referens:", "Anna Berg")]
totals = [("Summa exkl. moms:", "9 840,00 kr"), ("Moms 25 %:", "2 460,00 kr"), ("Att betala:", "12 300,00 kr")]
writer("writer-invoice",
       [para("Mirvo Konsult AB", "Sender"), para("Sveavägen 12"), para("111 57 Stockholm", "Gap"),
        para("Faktura", "Title"),
        para("Berg & Son AB"), para("Box 442"), para("751 06 Uppsala", "Gap")]
       + [para(f"{a}\t{b}", "Labels") for a, b in labels] + [para("", "Gap"), items, para("", "Gap")]
       + [para(f"\t{a}\t{b}", "Totals") for a, b in totals]
       + [para("", "Gap"), para("Betalning till bankgiro 123-4567 senast på förfallodagen.")])
expected["writer-invoice.pdf"] = {"Sida 1": grid(labels + [()] + [("Beskrivning", "Antal", "Enhet", "À-pris", "Belopp")]
                                                 + lines + [()] + totals)}

# Sixty rows over two pages, the header repeated.
long_rows = [(str(i), f"Artikel {i:02d}", str((i * 7) % 23 + 1), f"{(i * 37) % 500 + 10},50") for i in range(1, 61)]
t = WriterTable([1.2, 5.0, 2.0, 3.0], ruled=True, header_rows=1)
head = ("Nr", "Artikel", "Antal", "Pris")
t.row([(v, HL) for v in head])
for r in long_rows:
    t.row([(v, L if c == 1 else R) for c, v in enumerate(r)])
writer("writer-long", [para("Prislista", "Title"), t])
first_page = subprocess.run(["pdftotext", "-f", "1", "-l", "1", "writer-long.pdf", "-"], capture_output=True,
                            text=True).stdout
on_first = [r for r in long_rows if f"Artikel {r[1][-2:]}" in first_page]
expected["writer-long.pdf"] = {"Sida 1": grid([head] + on_first),
                               "Sida 2": grid([head] + long_rows[len(on_first):])}

# pdfLaTeX: a ruled tabular with umlauts set without fontenc (accents drawn as glyphs of their own).
latex("latex-umlauts", r"""\documentclass[11pt]{article}
\begin{document}
\section*{F\"ors\"aljning per region}
\begin{tabular}{|l|r|r|l|}
\hline
Region & F\"ors\"aljning & \"Okning & Ansvarig \\
\hline
Norr & 1240 & 4,5 & Bj\"orn \AA{}str\"om \\
\hline
Mellan & 3815 & 2,1 & Ros\'e M\"uller \\
\hline
S\"oder & 2907 & 6,8 & P\"ar \"Oberg \\
\hline
\end{tabular}
\end{document}
""")
expected["latex-umlauts.pdf"] = {"Sida 1": grid([("Region", "Försäljning", "Ökning", "Ansvarig"),
                                                 ("Norr", 1240, "4,5", "Björn Åström"),
                                                 ("Mellan", 3815, "2,1", "Rosé Müller"),
                                                 ("Söder", 2907, "6,8", "Pär Öberg")])}

# Horizontal rules alone (booktabs): rows from the rules, columns from alignment.
latex("latex-booktabs", r"""\documentclass[11pt]{article}
\usepackage{booktabs}
\begin{document}
\section*{Inventory}
Stock at the end of the quarter, counted on site.

\begin{tabular}{llrr}
\toprule
Item & Location & Count & Value \\
\midrule
Chairs & Hall A & 120 & 8,400.00 \\
Desks & Hall A & 45 & 13,275.50 \\
Lamps & Store & 230 & 4,140.00 \\
Shelves & Basement & 18 & 2,700.00 \\
\bottomrule
\end{tabular}
\end{document}
""")
expected["latex-booktabs.pdf"] = {"Sida 1": [["Item", "Location", "Count", "Value"],
                                             ["Chairs", "Hall A", 120, 8400], ["Desks", "Hall A", 45, 13275.5],
                                             ["Lamps", "Store", 230, 4140], ["Shelves", "Basement", 18, 2700]]}

# A ruled header and totals row around a body whose rows are not ruled apart, one cell wrapping.
latex("latex-ruled-body", r"""\documentclass[11pt]{article}
\begin{document}
\begin{tabular}{|l|p{5cm}|r|}
\hline
Code & Description & Hours \\
\hline
A1 & Planning & 12 \\
B2 & Design of the new storage room with shelving along the north wall & 30 \\
C3 & Building & 64 \\
D4 & Inspection & 6 \\
\hline
Total & & 112 \\
\hline
\end{tabular}
\end{document}
""")
expected["latex-ruled-body.pdf"] = {"Sida 1": [["Code", "Description", "Hours"], ["A1", "Planning", 12],
                                               ["B2", "Design of the new storage room with shelving along the north wall", 30],
                                               ["C3", "Building", 64], ["D4", "Inspection", 6], ["Total", None, 112]]}

# pdfLaTeX with Latin Modern in T1 (each letter one glyph) for the layouts below.
LATEX_SWEDISH = r"""\usepackage[utf8]{inputenc}
\usepackage[T1]{fontenc}
\usepackage{lmodern}
"""


def tabular_rows(rows):
    return "".join(" & ".join(c.replace("&", r"\&") for c in r) + r" \\" + "\n" for r in rows)


def ruled_tabular(columns, rows):
    """A tabular with a rule over and under its header row (the first) and under its last row."""
    return (rf"\begin{{tabular}}{{{columns}}}" + "\n\\hline\n" + tabular_rows(rows[:1]) + "\\hline\n"
            + tabular_rows(rows[1:]) + "\\hline\n\\end{tabular}\n")


# A landscape page (pdflscape): the table is set on its side and the page carries /Rotate 90.
rows = [("Nr", "Åtgärd", "Ansvarig", "Start", "Slut", "Timmar", "Kostnad (kr)", "Status"),
        ("1", "Förstudie", "Anna Berg", "2026-01-12", "2026-02-06", "120", "96000", "Klar"),
        ("2", "Upphandling", "Jonas Ek", "2026-02-09", "2026-03-20", "84", "67200", "Klar"),
        ("3", "Projektering", "Lena Holm", "2026-03-02", "2026-04-24", "310", "248000", "Klar"),
        ("4", "Markarbete", "Per Lind", "2026-04-27", "2026-05-22", "460", "312500", "Pågår"),
        ("5", "Grundläggning", "Per Lind", "2026-05-25", "2026-06-19", "380", "284750", "Pågår"),
        ("6", "Stomresning", "Sara Nyberg", "2026-06-22", "2026-08-28", "920", "701300", "Planerad"),
        ("7", "El", "Omar Haddad", "2026-08-31", "2026-10-09", "410", "356900", "Planerad"),
        ("8", "Ventilation", "Omar Haddad", "2026-09-07", "2026-10-16", "350", "298400", "Planerad"),
        ("9", "Ytskikt", "Sara Nyberg", "2026-10-19", "2026-11-27", "540", "389250", "Planerad"),
        ("10", "Besiktning", "Anna Berg", "2026-11-30", "2026-12-04", "32", "25600", "Planerad"),
        ("11", "Överlämning", "Jonas Ek", "2026-12-07", "2026-12-11", "16", "12800", "Planerad"),
        ("12", "Garantiuppföljning", "Lena Holm", "2027-01-11", "2027-12-17", "60", "48000", "Planerad"),
        ("13", "Slutredovisning", "Anna Berg", "2027-12-20", "2027-12-22", "12", "9600", "Planerad")]
latex("latex-landscape", r"""\documentclass[11pt,a4paper]{article}
""" + LATEX_SWEDISH + r"""\usepackage{pdflscape}
\begin{document}
\begin{landscape}
\section*{Tidplan för ombyggnaden av kvarteret Svanen}
Tidplanen gäller från januari 2026 och stäms av vid varje byggmöte.

""" + ruled_tabular("rllllrrl", rows) + r"""\end{landscape}
\end{document}
""")
expected["latex-landscape.pdf"] = {"Sida 1": grid(rows)}

# A two-column article: a small table in the left column with prose above and under it, and the
# right column's prose beside it.
ARTICLE = ["Föreningen har under året fortsatt arbetet med att rusta upp husen på gården. "
           "Styrelsen har sammanträtt elva gånger och därutöver haft två extra möten med "
           "entreprenören om tak och fasader. Arbetet har gått enligt plan och kostnaderna har "
           "legat något under den budget som stämman beslutade om.",
           "Under hösten besiktigades alla lägenheter. De flesta brister var små och har åtgärdats "
           "av fastighetsskötaren, medan några större fel i badrummen har lämnats till försäkringsbolaget. "
           "Medlemmarna har fått information om arbetet via anslagstavlan och föreningens webbplats.",
           "Energiförbrukningen har minskat sedan värmesystemet injusterades. Tabellen visar "
           "förbrukningen per kvartal."]
rows = [("Kvartal", "MWh", "Kostnad"), ("Q1", "412", "398500"), ("Q2", "208", "201300"),
        ("Q3", "96", "92800"), ("Q4", "351", "339400")]
latex("latex-twocolumn", r"""\documentclass[10pt,a4paper,twocolumn]{article}
""" + LATEX_SWEDISH + r"""\begin{document}
\section*{Förvaltningsberättelse}
""" + "\n\n".join(ARTICLE) + r"""

\begin{center}
""" + ruled_tabular("lrr", rows) + r"""\end{center}

""" + "\n\n".join(ARTICLE[:2] * 4) + r"""
\end{document}
""")
expected["latex-twocolumn.pdf"] = {"Sida 1": grid(rows)}

# A longtable over two pages: its head repeated, a foot line under the part on the first page.
SUPPLIERS = ["Berg & Son AB", "Kontorsgrossisten", "Elbolaget Nord", "Städservice i Mälardalen",
             "Tryckeriet", "Vägverkstaden AB", "Kafé Linden"]
long_rows = [(str(i), f"2026-{(i - 1) // 8 + 1:02d}-{(i * 3) % 27 + 1:02d}", SUPPLIERS[i % len(SUPPLIERS)],
              f"{(i * 7919) % 9000 + 150},{(i * 37) % 100:02d}") for i in range(1, 71)]
head = ("Nr", "Datum", "Leverantör", "Belopp (kr)")
latex("latex-longtable", r"""\documentclass[11pt,a4paper]{article}
""" + LATEX_SWEDISH + r"""\usepackage{longtable}
\begin{document}
\section*{Leverantörsfakturor 2026}
\begin{longtable}{rllr}
\hline
""" + tabular_rows([head]) + r"""\hline
\endfirsthead
\hline
""" + tabular_rows([head]) + r"""\hline
\endhead
\hline
\multicolumn{4}{r}{Fortsätter på nästa sida} \\
\endfoot
\hline
\endlastfoot
""" + tabular_rows(long_rows) + r"""\end{longtable}
\end{document}
""", runs=2)
first_page = subprocess.run(["pdftotext", "-f", "1", "-l", "1", "latex-longtable.pdf", "-"], capture_output=True,
                            text=True).stdout.split("\n")
on_first = [r for r in long_rows if r[3] in first_page]
expected["latex-longtable.pdf"] = {"Sida 1": grid([head] + on_first),
                                   "Sida 2": grid([head] + long_rows[len(on_first):])}

# booktabs with header cells spread over two columns each, \cmidrule under them.
rows = [("Norr", "1240", "1315", "980", "1040"), ("Mellan", "3815", "3902", "3120", "3275"),
        ("Söder", "2907", "3188", "2455", "2610"), ("Väst", "1766", "1690", "1502", "1488")]
total = ("Totalt",) + tuple(str(sum(int(r[c]) for r in rows)) for c in range(1, 5))
latex("latex-booktabs-spans", r"""\documentclass[11pt,a4paper]{article}
""" + LATEX_SWEDISH + r"""\usepackage{booktabs}
\begin{document}
\section*{Intäkter och kostnader per region}
Beloppen anges i tusentals kronor.

\begin{tabular}{lrrrr}
\toprule
 & \multicolumn{2}{c}{Intäkter (tkr)} & \multicolumn{2}{c}{Kostnader (tkr)} \\
\cmidrule(lr){2-3}\cmidrule(lr){4-5}
Region & 2025 & 2026 & 2025 & 2026 \\
\midrule
""" + tabular_rows(rows) + r"""\midrule
""" + tabular_rows([total]) + r"""\bottomrule
\end{tabular}
\end{document}
""")
expected["latex-booktabs-spans.pdf"] = {"Sida 1": grid([("", "Intäkter (tkr)", "", "Kostnader (tkr)"),
                                                       ("Region", "2025", "2026", "2025", "2026")] + rows + [total])}

# A Writer section in two columns: prose, a table in the left column, prose beside it and after it.
REPORT = ["Verksamheten har under året vuxit i alla regioner. Antalet kunder ökade med elva procent "
          "och de flesta nya kunder kom via befintliga avtal.",
          "Personalomsättningen har varit låg och sjukfrånvaron har minskat jämfört med föregående år. "
          "Två nya medarbetare har anställts på kundtjänst.",
          "Intäkterna per region framgår av tabellen nedan."]
rows = [("Region", "Kunder", "Intäkter"), ("Norr", "412", "3 180"), ("Mitt", "655", "5 420"),
        ("Syd", "537", "4 095")]
t = WriterTable([2.4, 2.2, 2.4], ruled=True)
for i, r in enumerate(rows):
    t.row([(v, HL if i == 0 else (L if c == 0 else R)) for c, v in enumerate(r)])
section = ('<text:section text:style-name="TwoColumns" text:name="S1">' + "".join(para(p) for p in REPORT)
           + t.xml() + para("") + "".join(para(p) for p in REPORT[:2] * 3) + "</text:section>")
writer("writer-section-table", [para("Årsberättelse", "Title"), section])
expected["writer-section-table.pdf"] = {"Sida 1": grid(rows)}

# A table without rules whose last row wraps onto a second line, a sentence under it.
rows = [("Handlingstyp", "Ansvarig", "Bevaras", "Hantering"),
        ("Avtal", "Ekonomi", "10 år", "Original i brandsäkert skåp"),
        ("Fakturor", "Ekonomi", "7 år", "Digitalt i ekonomisystemet"),
        ("Personalakter", "HR", "2 år", "Låst arkiv hos HR"),
        ("Signerade dokument", "Kansliet", "10 år", "Förvaring i tio år och gallring av signerade handlingar")]
t = WriterTable([4.0, 2.6, 2.0, 5.6], ruled=False)
for i, r in enumerate(rows):
    t.row([(v, HL if i == 0 else L) for c, v in enumerate(r)])
writer("writer-last-row-wrapped", [para("Dokumenthanteringsplan", "Title"), t, para(""),
                                   para("Planen gäller från den 1 januari 2026 och ses över varje år.")])
expected["writer-last-row-wrapped.pdf"] = {"Sida 1": grid(rows)}

def calc_sheet(name, sheet, widths, styles, rows):
    """A Calc sheet of rows of (value, cell style) pairs (a value of None leaves the cell empty), its
    columns widths in cm; styles: the automatic styles the cells and rows name."""
    def cell(value, style):
        if value is None:
            return f'<table:table-cell table:style-name="{style}"/>'
        if isinstance(value, str):
            return (f'<table:table-cell table:style-name="{style}" office:value-type="string">'
                    f'<text:p>{esc(value)}</text:p></table:table-cell>')
        return (f'<table:table-cell table:style-name="{style}" office:value-type="float" office:value="{value}">'
                f'<text:p>{value}</text:p></table:table-cell>')
    columns = "".join(f'<style:style style:name="co{i}" style:family="table-column"><style:table-column-properties '
                      f'style:column-width="{w}cm"/></style:style>' for i, w in enumerate(widths))
    body = ""
    for row_style, cells in rows:
        body += (f'<table:table-row table:style-name="{row_style}">' if row_style else "<table:table-row>")
        body += "".join(cell(v, s) for v, s in cells) + "</table:table-row>\n"
    doc = f"""<?xml version="1.0" encoding="UTF-8"?>
<office:document {NS} office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
<office:styles>
 <style:default-style style:family="table-cell"><style:text-properties fo:language="sv" fo:country="SE"/></style:default-style>
 <number:number-style style:name="N0" number:language="sv" number:country="SE"><number:number number:decimal-places="0" number:min-integer-digits="1" number:grouping="true"/></number:number-style>
</office:styles>
<office:automatic-styles>
 {columns}
 {styles}
</office:automatic-styles>
<office:body><office:spreadsheet><table:table table:name="{sheet}">{"".join(f'<table:table-column table:style-name="co{i}"/>' for i in range(len(widths)))}
{body}</table:table></office:spreadsheet></office:body></office:document>"""
    open(name + ".fods", "w").write(doc)
    convert(name, ["soffice", "--headless", "--convert-to", "pdf", name + ".fods"])


# Calc header cells turned by 90° over narrow columns: each reads upwards, one string per cell.
weeks = [f"Vecka {w}" for w in range(45, 51)]
hours = [("Kundtjänst", [312, 298, 305, 321, 290, 244]), ("Ekonomi", [118, 124, 109, 131, 127, 96]),
         ("Lager", [402, 415, 398, 440, 461, 380]), ("IT", [86, 92, 88, 79, 95, 61]),
         ("Marknad", [64, 71, 58, 66, 73, 40])]
styles = ('<style:style style:name="up" style:family="table-cell"><style:table-cell-properties '
          'style:rotation-angle="90" style:vertical-align="bottom"/><style:paragraph-properties fo:text-align="center"/>'
          '<style:text-properties fo:font-weight="bold"/></style:style>'
          '<style:style style:name="head" style:family="table-cell"><style:table-cell-properties style:vertical-align="bottom"/>'
          '<style:text-properties fo:font-weight="bold"/></style:style>'
          '<style:style style:name="t" style:family="table-cell"/>'
          '<style:style style:name="n" style:family="table-cell" style:data-style-name="N0"/>'
          '<style:style style:name="tall" style:family="table-row"><style:table-row-properties style:row-height="1.8cm" '
          'style:use-optimal-row-height="false"/></style:style>')
head = ["Avdelning"] + weeks + ["Summa"]
sheet = [("tall", [(head[0], "head")] + [(h, "up") for h in head[1:]])]
sheet += [(None, [(name, "t")] + [(v, "n") for v in values + [sum(values)]]) for name, values in hours]
calc_sheet("calc-rotated-header", "Tid", [3.0] + [1.4] * 7, styles, sheet)
expected["calc-rotated-header.pdf"] = {"Sida 1": [head] + [[name] + values + [sum(values)] for name, values in hours]}

# A borderless income statement: one-cell section rows, a "Not" column only some rows fill,
# negative amounts, sums in bold.
INCOME = [("Rörelsens intäkter",),
          ("Nettoomsättning", 2, 4812300, 4405900), ("Övriga rörelseintäkter", None, 52100, 38400),
          ("Summa rörelsens intäkter", None, 4864400, 4444300),
          ("Rörelsens kostnader",),
          ("Råvaror och förnödenheter", None, -1204500, -1130200), ("Övriga externa kostnader", 3, -987600, -912300),
          ("Personalkostnader", 4, -2105000, -1988700), ("Avskrivningar", 5, -146200, -139800),
          ("Summa rörelsens kostnader", None, -4443300, -4171000),
          ("Rörelseresultat", None, 421100, 273300),
          ("Resultat från finansiella poster",),
          ("Ränteintäkter", None, 4200, 1900), ("Räntekostnader", 6, -38700, -41200),
          ("Resultat efter finansiella poster", None, 386600, 234000),
          ("Skatt på årets resultat", 7, -79600, -48200),
          ("Årets resultat", None, 307000, 185800)]
styles = ('<style:style style:name="b" style:family="table-cell"><style:text-properties fo:font-weight="bold"/></style:style>'
          '<style:style style:name="br" style:family="table-cell"><style:paragraph-properties fo:text-align="end"/>'
          '<style:text-properties fo:font-weight="bold"/></style:style>'
          '<style:style style:name="bc" style:family="table-cell"><style:paragraph-properties fo:text-align="center"/>'
          '<style:text-properties fo:font-weight="bold"/></style:style>'
          '<style:style style:name="t" style:family="table-cell"/>'
          '<style:style style:name="c" style:family="table-cell"><style:paragraph-properties fo:text-align="center"/></style:style>'
          '<style:style style:name="n" style:family="table-cell" style:data-style-name="N0"/>'
          '<style:style style:name="bn" style:family="table-cell" style:data-style-name="N0"><style:text-properties fo:font-weight="bold"/></style:style>')
sheet = [(None, [("Belopp i kr", "b"), ("Not", "bc"), ("2026", "br"), ("2025", "br")])]
for r in INCOME:
    if len(r) == 1:
        sheet.append((None, [(r[0], "b")]))
    else:
        bold = r[0].startswith(("Summa", "Rörelseresultat", "Resultat", "Årets"))
        sheet.append((None, [(r[0], "b" if bold else "t"), (r[1], "c")] + [(v, "bn" if bold else "n") for v in r[2:]]))
calc_sheet("calc-income", "Resultaträkning", [7.0, 1.2, 2.8, 2.8], styles, sheet)
expected["calc-income.pdf"] = {"Sida 1": [["Belopp i kr", "Not", 2026, 2025]] + [list(r) for r in INCOME]}

# An Impress slide with a title and a table in Impress's look: a dark header row, banded rows.
rows = [("Produkt", "Kv 1", "Kv 2", "Kv 3", "Kv 4"), ("Abonnemang", "1 240", "1 315", "1 402", "1 488"),
        ("Licenser", "860", "910", "875", "1 020"), ("Konsulting", "455", "502", "538", "611"),
        ("Utbildning", "120", "96", "143", "170")]
CELL = ('<style:style style:name="{name}" style:family="table-cell"><style:graphic-properties draw:fill="solid" '
        'draw:fill-color="{fill}" svg:stroke-color="#ffffff"/><style:paragraph-properties fo:border="0.03cm solid #ffffff" '
        'fo:padding="0.13cm"/><style:text-properties fo:font-size="18pt" fo:color="{color}" fo:font-weight="{weight}"/></style:style>')
cells = "".join([CELL.format(name="head", fill="#2a6099", color="#ffffff", weight="bold"),
                 CELL.format(name="odd", fill="#dee6ef", color="#000000", weight="normal"),
                 CELL.format(name="even", fill="#b4c7dc", color="#000000", weight="normal")])
right = '<style:style style:name="R" style:family="paragraph"><style:paragraph-properties fo:text-align="end"/></style:style>'
table = ""
for i, r in enumerate(rows):
    style = "head" if i == 0 else ("odd" if i % 2 else "even")
    table += "<table:table-row>" + "".join(
        f'<table:table-cell table:style-name="{style}"><text:p{"" if c == 0 else chr(32) + "text:style-name=" + chr(34) + "R" + chr(34)}>'
        f'{esc(v)}</text:p></table:table-cell>' for c, v in enumerate(r)) + "</table:table-row>"
impress = f"""<?xml version="1.0" encoding="UTF-8"?>
<office:document {NS}
 xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0"
 xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0"
 xmlns:presentation="urn:oasis:names:tc:opendocument:xmlns:presentation:1.0"
 office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.presentation">
<office:styles>
 <style:default-style style:family="paragraph"><style:text-properties style:font-name="DejaVu Sans" fo:font-family="'DejaVu Sans'" fo:language="sv" fo:country="SE"/></style:default-style>
</office:styles>
<office:automatic-styles>
 <style:page-layout style:name="PM1"><style:page-layout-properties fo:margin-top="0cm" fo:margin-bottom="0cm" fo:margin-left="0cm" fo:margin-right="0cm" fo:page-width="28cm" fo:page-height="15.75cm" style:print-orientation="landscape"/></style:page-layout>
 <style:style style:name="plain" style:family="graphic"><style:graphic-properties draw:fill="none" draw:stroke="none"/></style:style>
 <style:style style:name="title" style:family="paragraph"><style:text-properties fo:font-size="32pt" fo:font-weight="bold"/></style:style>
 {right}{cells}
</office:automatic-styles>
<office:master-styles><style:master-page style:name="Default" style:page-layout-name="PM1"/></office:master-styles>
<office:body><office:presentation><draw:page draw:name="Sida1" draw:master-page-name="Default">
 <draw:frame draw:style-name="plain" svg:x="2cm" svg:y="1.2cm" svg:width="24cm" svg:height="2cm"><draw:text-box><text:p text:style-name="title">Intäkter per produkt 2026 (tkr)</text:p></draw:text-box></draw:frame>
 <draw:frame svg:x="2cm" svg:y="4cm" svg:width="24cm" svg:height="7cm"><table:table>{"<table:table-column/>" * len(rows[0])}{table}</table:table></draw:frame>
</draw:page></office:presentation></office:body></office:document>"""
open("impress-table.fodp", "w").write(impress)
convert("impress-table", ["soffice", "--headless", "--convert-to", "pdf", "impress-table.fodp"])
expected["impress-table.pdf"] = {"Sida 1": grid(rows)}

# make_printed_layouts.py adds the grids of its layouts to the same file.
everything = json.load(open("expected.json")) if os.path.exists("expected.json") else {}
everything.update(expected)
json.dump(everything, open("expected.json", "w"), ensure_ascii=False, indent=1)
