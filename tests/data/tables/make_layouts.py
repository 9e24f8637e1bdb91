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


def latex(name, source):
    open(name + ".tex", "w").write(source)
    if not ONLY or name in ONLY:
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

# make_printed_layouts.py adds the grids of its layouts to the same file.
everything = json.load(open("expected.json")) if os.path.exists("expected.json") else {}
everything.update(expected)
json.dump(everything, open("expected.json", "w"), ensure_ascii=False, indent=1)
