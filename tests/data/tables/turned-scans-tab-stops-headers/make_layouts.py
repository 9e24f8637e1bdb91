#!/usr/bin/python3
# Writes the sources of the layouts in this folder, sets each with the program named in its name
# (python-docx and openpyxl documents printed by LibreOffice 7.4, HTML opened in LibreOffice Writer,
# pycairo, PostScript written by hand through Ghostscript, and a page printed by LibreOffice made into
# a scan turned by a little, read by tesseract 5) and writes expected.json: the table rows a person
# reads from each page, taken from the data given to the program, never from a reader of the PDF.
# Run in this folder: /usr/bin/python3 make_layouts.py [name …] (makes only the named layouts again;
# expected.json keeps the others). The helpers are those of the pitfalls' layouts.
import os
import re
import subprocess
import sys

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "pitfalls"))
import producers  # noqa: E402

producers.HERE = HERE
# tesseract's threads only slow it on a busy machine.
os.environ["OMP_THREAD_LIMIT"] = "1"
from producers import WORK, check, expect, save, scanned, source, wanted  # noqa: E402


def office(name, filename, outdir=HERE, infilter=None):
    """A document LibreOffice opens (docx, xlsx, html) printed to PDF."""
    if wanted(name):
        command = ["soffice", f"-env:UserInstallation=file://{WORK}/lo", "--headless"]
        if infilter:
            command.append(f"--infilter={infilter}")
        subprocess.run(command + ["--convert-to", "pdf", "--outdir", outdir, filename], check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, cwd=HERE)


def python_script(name, script, outdir=HERE):
    """A script beside the PDF (name.py) that writes the document named by its argument."""
    path = source(name + ".py", script)
    if wanted(name):
        subprocess.run(["/usr/bin/python3", path, os.path.join(outdir, name)], check=True, cwd=HERE)


# ================================================================================================
# Scans turned by a little: a supplier invoice list (python-docx, a ruled table, through Writer)
# printed, rendered at 300 dpi, turned by 0.5° to 3° as a sheet fed into a scanner is, and read by
# tesseract: its text layer is set along the turned lines.
# ================================================================================================
SUPPLIERS = [("Leverantör", "Fakturanr", "Fakturadatum", "Förfallodatum", "Belopp"),
             ("Nordbygg AB", "F-26-0413", "2026-01-02", "2026-02-01", "14 380,00"),
             ("Lindqvist Måleri", "F-26-0414", "2026-01-05", "2026-02-04", "2 145,50"),
             ("Bergs Åkeri AB", "F-26-0415", "2026-01-07", "2026-02-06", "38 900,00"),
             ("Sundsvalls Elservice", "F-26-0416", "2026-01-08", "2026-02-07", "6 212,00"),
             ("Kontorsvaruhuset", "F-26-0417", "2026-01-09", "2026-02-08", "1 189,75"),
             ("Hallbergs Glas", "F-26-0418", "2026-01-12", "2026-02-11", "12 500,00"),
             ("Norrlands Städ", "F-26-0419", "2026-01-13", "2026-02-12", "4 760,00"),
             ("IT-Partner Norr AB", "F-26-0420", "2026-01-14", "2026-02-13", "27 345,00"),
             ("Ekmans Revision", "F-26-0421", "2026-01-16", "2026-02-15", "18 000,00"),
             ("Tryckeriet i Gävle", "F-26-0422", "2026-01-19", "2026-02-18", "3 410,00"),
             ("Wikströms Bygg", "F-26-0423", "2026-01-21", "2026-02-20", "9 875,25")]
SUPPLIERS_DOCX = r'''# The supplier invoice list the scans were made from: a python-docx document with a ruled table.
import sys
import docx
from docx.shared import Cm, Pt

ROWS = %r
document = docx.Document()
style = document.styles["Normal"]
style.font.name = "Liberation Sans"
style.font.size = Pt(10)
for section in document.sections:
    section.left_margin = section.right_margin = Cm(2)
document.add_paragraph("Leverantörsfakturor för attest, januari 2026")
table = document.add_table(rows=len(ROWS), cols=len(ROWS[0]))
# Ruled as a grid, or (argument 2) in another of python-docx's table styles.
table.style = sys.argv[2] if len(sys.argv) > 2 else "Table Grid"
for r, row in enumerate(ROWS):
    for c, text in enumerate(row):
        table.cell(r, c).text = text
document.add_paragraph("")
document.add_paragraph("Attestera senast två dagar före förfallodagen.")
document.save(sys.argv[1] + ".docx")
''' % (SUPPLIERS,)

SUPPLIERS_SCRIPT = source("scan-supplier-invoices.py", SUPPLIERS_DOCX)
# Turned by 2.5° and more, tesseract reads a full grid's cells as noise: those pages have rules
# under the header and the last row alone ("Light Shading").
for turn in ("0.5", "1.0", "1.6", "2.5", "3.0"):
    name = f"scan-supplier-invoices-{turn}"
    style = "Table Grid" if float(turn) < 2 else "Light Shading"
    if wanted(name):
        subprocess.run(["/usr/bin/python3", SUPPLIERS_SCRIPT, os.path.join(WORK, name), style], check=True, cwd=HERE)
        office(name, os.path.join(WORK, name + ".docx"), WORK)
    # Turned clockwise, as a sheet whose right edge went in first.
    scanned(name, dpi=300, turn=float(turn), blur="0x0.4", noise=0.3, seed=11)
    expect(name, SUPPLIERS)
    check(name)

# ================================================================================================
# Blocks set with tab stops (python-docx through Writer): rows that fill only some of the stops.
# ================================================================================================
# --- A pay slip: a right stop for the count, decimal stops for the unit price and the amount; rows
# that hold only an amount among the full rows and at the end (the sums).
PAY_SLIP = [("Löneart", "Antal", "À-pris", "Belopp"),
            ("Månadslön", "1", "32 500,00", "32 500,00"),
            ("Övertid 50 %", "6,5", "281,25", "1 828,13"),
            ("Bilförmån", "", "", "2 450,00"),
            ("OB-tillägg kväll", "14", "42,10", "589,40"),
            ("Sjukavdrag", "2", "-1 480,00", "-2 960,00"),
            ("Friskvårdsbidrag", "", "", "500,00"),
            ("Bruttolön", "", "", "34 907,53"),
            ("Preliminär skatt", "", "", "-9 812,00"),
            ("Nettolön", "", "", "25 095,53")]
TABS_DOCX = r"""# A document set with tab stops: a title, lines of text, and a block of rows whose cells stand at
# the stops (a right stop, decimal stops); a row that fills fewer stops tabs past the empty ones.
import sys
import docx
from docx.enum.text import WD_TAB_ALIGNMENT, WD_TAB_LEADER
from docx.shared import Cm, Pt

TITLE, LINES, STOPS, ROWS, AFTER = %r
document = docx.Document()
style = document.styles["Normal"]
style.font.name = "Liberation Sans"
style.font.size = Pt(10)
style.paragraph_format.space_after = Pt(2)
for section in document.sections:
    section.left_margin = section.right_margin = Cm(2.2)
title = document.add_paragraph()
title.add_run(TITLE).bold = True
title.runs[0].font.size = Pt(14)
for line in LINES:
    document.add_paragraph(line)
document.add_paragraph("")
kinds = {"right": WD_TAB_ALIGNMENT.RIGHT, "decimal": WD_TAB_ALIGNMENT.DECIMAL, "left": WD_TAB_ALIGNMENT.LEFT}
for r, row in enumerate(ROWS):
    paragraph = document.add_paragraph()
    for position, kind in STOPS:
        paragraph.paragraph_format.tab_stops.add_tab_stop(Cm(position), kinds[kind])
    run = paragraph.add_run("\t".join(row))
    run.bold = r == 0
for line in AFTER:
    document.add_paragraph(line)
document.save(sys.argv[1] + ".docx")
"""


def tab_document(name, title, lines, stops, rows, after=()):
    source(name + ".py", TABS_DOCX % ((title, list(lines), list(stops), [list(r) for r in rows], list(after)),))
    if wanted(name):
        subprocess.run(["/usr/bin/python3", name + ".py", os.path.join(WORK, name)], check=True, cwd=HERE)
        office(name, os.path.join(WORK, name + ".docx"))


tab_document("docx-pay-slip-tab-stops", "Lönespecifikation januari 2026",
             ["Anställd: Karin Sundqvist, anst.nr 1047", "Utbetalningsdag: 2026-01-25"],
             [(9.0, "right"), (12.0, "decimal"), (15.5, "decimal")], PAY_SLIP,
             ["", "Semesterdagar kvar: 18"])
expect("docx-pay-slip-tab-stops", PAY_SLIP)
check("docx-pay-slip-tab-stops")

# ================================================================================================
# A header row under lines that are no part of the table.
# ================================================================================================
# --- A bank statement drawn with pycairo: the account's lines at the top left, the header row under
# them, right-aligned amounts and balances.
STATEMENT = [("Bokf.dag", "Trans.dag", "Beskrivning", "Belopp", "Saldo"),
             ("2026-01-02", "2026-01-01", "Hyra januari", "-8 450,00", "14 220,35"),
             ("2026-01-03", "2026-01-02", "ICA Kvantum Umeå", "-612,40", "13 607,95"),
             ("2026-01-05", "2026-01-05", "Lön", "26 135,53", "39 743,48"),
             ("2026-01-07", "2026-01-06", "Swish Erik Lund", "-350,00", "39 393,48"),
             ("2026-01-09", "2026-01-08", "Vattenfall", "-1 204,00", "38 189,48"),
             ("2026-01-12", "2026-01-11", "Apoteket", "-189,50", "37 999,98"),
             ("2026-01-15", "2026-01-14", "Telia", "-399,00", "37 600,98"),
             ("2026-01-19", "2026-01-18", "Överföring sparkonto", "-5 000,00", "32 600,98"),
             ("2026-01-23", "2026-01-22", "Circle K", "-720,15", "31 880,83"),
             ("2026-01-28", "2026-01-27", "Swish Anna Berg", "480,00", "32 360,83"),
             ("2026-01-30", "2026-01-30", "Ränta", "3,12", "32 363,95")]
STATEMENT_CAIRO = r"""# A bank statement drawn with pycairo: lines of account text, then a table whose amounts are
# right-aligned at their column's right edge.
import sys
import cairo

ABOVE, ROWS, COLUMNS, GAP, HEADER_BOLD = %r
surface = cairo.PDFSurface(sys.argv[1] + ".pdf", 595, 842)
c = cairo.Context(surface)
c.select_font_face("DejaVu Sans", cairo.FONT_SLANT_NORMAL, cairo.FONT_WEIGHT_BOLD)
c.set_font_size(14)
c.move_to(56, 70)
c.show_text("Kontoutdrag")
c.select_font_face("DejaVu Sans", cairo.FONT_SLANT_NORMAL, cairo.FONT_WEIGHT_NORMAL)
c.set_font_size(9)
y = 92
for line in ABOVE:
    # A line is its text at the left margin, or pieces each at its x, aligned left or right.
    for text, x, align in [(line, 56, "left")] if isinstance(line, str) else line:
        width = c.text_extents(text).x_advance
        c.move_to(x - width if align == "right" else x, y)
        c.show_text(text)
    y += 13
y += GAP
for r, row in enumerate(ROWS):
    bold = r == 0 and HEADER_BOLD
    c.select_font_face("DejaVu Sans", cairo.FONT_SLANT_NORMAL,
                       cairo.FONT_WEIGHT_BOLD if bold else cairo.FONT_WEIGHT_NORMAL)
    for text, (x, align) in zip(row, COLUMNS):
        width = c.text_extents(text).x_advance
        c.move_to(x - width if align == "right" else x, y)
        c.show_text(text)
    if r == 0:
        c.set_line_width(0.6)
        c.move_to(56, y + 4)
        c.line_to(539, y + 4)
        c.stroke()
    y += 15
surface.finish()
"""


def cairo_statement(name, above, rows, columns, gap=14, header_bold=True):
    source(name + ".py", STATEMENT_CAIRO % ((list(above), [list(r) for r in rows], list(columns), gap,
                                             header_bold),))
    if wanted(name):
        subprocess.run(["/usr/bin/python3", name + ".py", os.path.join(HERE, name)], check=True, cwd=HERE)


cairo_statement("cairo-statement-header-under-text",
                ["Privatkonto 8327-9, 914 552 318-4", "Kontohavare: Karin Sundqvist",
                 "Period: 2026-01-01 till 2026-01-31"],
                STATEMENT, [(56, "left"), (126, "left"), (196, "left"), (470, "right"), (539, "right")])
expect("cairo-statement-header-under-text", STATEMENT)
check("cairo-statement-header-under-text")

# The same statement with the account's lines set as a bank sets them beside the table's columns:
# labels at the left margin and values where the columns start, a date right-aligned at the last
# column's edge; the header right under them at the lines' own spacing, in the body's weight.
STATEMENT_COLUMNS = [(56, "left"), (126, "left"), (196, "left"), (470, "right"), (539, "right")]
cairo_statement("cairo-statement-header-close-under-text",
                ["Privatkonto 8327-9, 914 552 318-4", "Kontohavare: Karin Sundqvist",
                 "Period: 2026-01-01 till 2026-01-31"], STATEMENT, STATEMENT_COLUMNS, 2, False)
expect("cairo-statement-header-close-under-text", STATEMENT)
check("cairo-statement-header-close-under-text")
for name, gap, bold in (("cairo-statement-header-under-columns", 2, False),
                        ("cairo-statement-header-under-columns-bold", 8, True)):
    cairo_statement(name,
                    [[("Konto", 56, "left"), ("Privatkonto 8327-9, 914 552 318-4", 126, "left"),
                      ("Utskrivet 2026-02-01", 539, "right")],
                     [("Kontohavare", 56, "left"), ("Karin Sundqvist", 126, "left"),
                      ("Sida 1 av 1", 539, "right")],
                     [("Period", 56, "left"), ("2026-01-01", 126, "left"), ("till 2026-01-31", 196, "left"),
                      ("Ingående saldo 22 670,35", 539, "right")]],
                    STATEMENT, STATEMENT_COLUMNS, gap, bold)
    expect(name, STATEMENT)
    check(name)

# More statements of the kind: two or four account lines, values aligned to other columns (left at a
# column's start, right at an amount column's edge), the header in bold or not, and a statement of
# four columns. In each, some value runs past an edge every cell of a column shares.
cairo_statement("cairo-statement-two-lines-over-header",
                [[("Konto", 56, "left"), ("Sparkonto 8327-9, 903 114 552-0", 126, "left")],
                 [("Period", 56, "left"), ("januari 2026", 196, "left"),
                  ("Utgående saldo 32 363,95", 539, "right")]],
                STATEMENT, STATEMENT_COLUMNS, 2, False)
expect("cairo-statement-two-lines-over-header", STATEMENT)
check("cairo-statement-two-lines-over-header")
cairo_statement("cairo-statement-four-lines-over-header",
                [[("Kontoutdrag nr 1", 56, "left"), ("Utskrivet 2026-02-01", 470, "right")],
                 [("Kontohavare", 56, "left"), ("Karin Sundqvist, Storgatan 12", 196, "left")],
                 [("Konto", 56, "left"), ("Privatkonto 8327-9, 914 552 318-4", 126, "left")],
                 [("Period", 56, "left"), ("2026-01-01", 126, "left"), ("Ingående saldo 22 670,35", 539, "right")]],
                STATEMENT, STATEMENT_COLUMNS, 6, True)
expect("cairo-statement-four-lines-over-header", STATEMENT)
check("cairo-statement-four-lines-over-header")
STATEMENT_FOUR = [(row[0],) + row[2:] for row in STATEMENT]
STATEMENT_FOUR[0] = ("Datum", "Text", "Belopp", "Saldo")
cairo_statement("cairo-statement-four-columns-lines-over-header",
                [[("Konto", 56, "left"), ("Privatkonto 8327-9, 914 552 318-4", 126, "left"),
                  ("Sida 1 av 1", 539, "right")],
                 [("Period", 56, "left"), ("2026-01-01 till 2026-01-31", 126, "left"),
                  ("Ingående saldo 22 670,35", 539, "right")]],
                STATEMENT_FOUR, [(56, "left"), (126, "left"), (430, "right"), (539, "right")], 4, True)
expect("cairo-statement-four-columns-lines-over-header", STATEMENT_FOUR)
check("cairo-statement-four-columns-lines-over-header")

# The statement set by Writer with tab stops (python-docx), no table: its account lines tab to the
# stops the table's columns stand at, a value running on past the next stop; the header in bold.
STATEMENT_TABS_DOCX = r"""# A bank statement set with tab stops: account lines and the table's rows at the same stops (left
# stops for the dates and the text, right stops for the amounts and the balances).
import sys
import docx
from docx.enum.text import WD_TAB_ALIGNMENT
from docx.shared import Cm, Pt

ABOVE, ROWS, STOPS = %r
document = docx.Document()
style = document.styles["Normal"]
style.font.name = "Liberation Sans"
style.font.size = Pt(9)
style.paragraph_format.space_after = Pt(1)
for section in document.sections:
    section.left_margin = section.right_margin = Cm(2)
title = document.add_paragraph()
title.add_run("Kontoutdrag").bold = True
title.runs[0].font.size = Pt(14)
kinds = {"right": WD_TAB_ALIGNMENT.RIGHT, "left": WD_TAB_ALIGNMENT.LEFT}
for r, line in enumerate(ABOVE + ROWS):
    paragraph = document.add_paragraph()
    for position, kind in STOPS:
        paragraph.paragraph_format.tab_stops.add_tab_stop(Cm(position), kinds[kind])
    run = paragraph.add_run(line if isinstance(line, str) else "\t".join(line))
    run.bold = r == len(ABOVE)
document.save(sys.argv[1] + ".docx")
"""
name = "docx-statement-tab-stops-lines-over-header"
source(name + ".py", STATEMENT_TABS_DOCX % ((
    ["Konto\tPrivatkonto 8327-9, 914 552 318-4\t\tUtskrivet 2026-02-01",
     "Kontohavare\tKarin Sundqvist\t\t\tSida 1 av 1",
     "Period\t2026-01-01\ttill 2026-01-31\tIngående saldo 22 670,35"],
    [list(r) for r in STATEMENT], [(2.5, "left"), (5.0, "left"), (13.0, "right"), (16.5, "right")]),))
if wanted(name):
    subprocess.run(["/usr/bin/python3", name + ".py", os.path.join(WORK, name)], check=True, cwd=HERE)
    office(name, os.path.join(WORK, name + ".docx"))
expect(name, STATEMENT)
check(name)

# --- A price list with dot leaders (python-docx through Writer): a title and a line of text, then
# groups each under its name in bold, the first right under the text.
PRICES = [("Lokaler",), ("Stora salen, heldag", "4 500 kr"), ("Stora salen, halvdag", "2 800 kr"),
          ("Grupprum, heldag", "1 400 kr"), ("Teknik",), ("Projektor med duk", "450 kr"),
          ("Mikrofon och högtalare", "600 kr"), ("Förtäring",), ("Förmiddagskaffe", "65 kr"),
          ("Lunchbuffé", "145 kr"), ("Eftermiddagsfika", "65 kr")]
LEADERS_DOCX = r"""# A price list set with a right tab stop with dot leaders, groups under their names in bold.
import sys
import docx
from docx.enum.text import WD_TAB_ALIGNMENT, WD_TAB_LEADER
from docx.shared import Cm, Pt

TITLE, LINES, ROWS = %r
document = docx.Document()
style = document.styles["Normal"]
style.font.name = "Liberation Serif"
style.font.size = Pt(11)
style.paragraph_format.space_after = Pt(3)
title = document.add_paragraph()
title.add_run(TITLE).bold = True
title.runs[0].font.size = Pt(16)
for line in LINES:
    document.add_paragraph(line)
for row in ROWS:
    paragraph = document.add_paragraph()
    if len(row) == 1:
        paragraph.paragraph_format.space_before = Pt(8)
        paragraph.add_run(row[0]).bold = True
        continue
    paragraph.paragraph_format.tab_stops.add_tab_stop(Cm(14), WD_TAB_ALIGNMENT.RIGHT, WD_TAB_LEADER.DOTS)
    paragraph.add_run(row[0] + "\t" + row[1])
document.save(sys.argv[1] + ".docx")
"""
# The same list right under its title, and under a paragraph of two lines.
for name, lines in (("docx-price-list-leaders", ["Alla priser exklusive moms."]),
                    ("docx-price-list-leaders-under-title", []),
                    ("docx-price-list-leaders-under-paragraph",
                     ["Alla priser gäller per person och tillfälle om inget annat anges och är exklusive "
                      "moms. Bokning sker senast tio dagar före konferensen; avbokning därefter debiteras "
                      "till halva priset."])):
    source(name + ".py", LEADERS_DOCX % (("Prislista konferens 2026", lines, [list(r) for r in PRICES]),))
    if wanted(name):
        subprocess.run(["/usr/bin/python3", name + ".py", os.path.join(WORK, name)], check=True, cwd=HERE)
        office(name, os.path.join(WORK, name + ".docx"))
    expect(name, PRICES)
    if wanted(name):
        # pdftotext joins a leader's dots to the words on either side.
        text = subprocess.run(["pdftotext", name + ".pdf", "-"], capture_output=True, text=True, cwd=HERE,
                              check=True).stdout
        words = re.sub(r"\.{3,}", " ", text).split()
        missing = [w for row in PRICES for cell in row for w in cell.split() if w not in words]
        if missing:
            raise SystemExit(f"{name}: not on the page as given: {missing}")

# ================================================================================================
# Producers tried once more: a workbook written by openpyxl printed by LibreOffice Calc, an HTML
# table opened in LibreOffice Writer, and PostScript written by hand (every rule a filled
# rectangle) made PDF by Ghostscript.
# ================================================================================================
STOCK = [("Artikelnr", "Benämning", "Lager", "Beställt", "Pris"),
         ("A-1001", "Skruv M6x20", "1 250", "500", "0,85"),
         ("A-1002", "Mutter M6", "3 400", "0", "0,40"),
         ("A-1017", "Bricka 6,4 mm", "2 150", "1 000", "0,15"),
         ("B-2040", "Vinkelbeslag 60 mm", "86", "50", "12,90"),
         ("B-2041", "Vinkelbeslag 90 mm", "42", "100", "16,50"),
         ("C-3300", "Gångjärn mässing", "18", "24", "48,00")]
XLSX = r"""# A stock list written with openpyxl: a title row, a bold header, numbers as numbers with a
# format that groups thousands, borders under the header only.
import sys
import openpyxl
from openpyxl.styles import Border, Font, Side

ROWS = %r
book = openpyxl.Workbook()
sheet = book.active
sheet.title = "Lager"
sheet["A1"] = "Lagersaldo per 2026-03-31"
sheet["A1"].font = Font(bold=True, size=14)
for r, row in enumerate(ROWS, start=3):
    for c, text in enumerate(row, start=1):
        value = text
        if r > 3 and c >= 3:
            value = float(text.replace(" ", "").replace(",", "."))
        cell = sheet.cell(row=r, column=c, value=value)
        if r == 3:
            cell.font = Font(bold=True)
            cell.border = Border(bottom=Side(style="thin"))
        elif c in (3, 4):
            cell.number_format = "# ##0"
        elif c == 5:
            cell.number_format = "0.00"
for column, width in zip("ABCDE", (12, 24, 10, 10, 10)):
    sheet.column_dimensions[column].width = width
book.save(sys.argv[1] + ".xlsx")
"""
name = "xlsx-stock-list"
source(name + ".py", XLSX % ([list(r) for r in STOCK],))
if wanted(name):
    subprocess.run(["/usr/bin/python3", name + ".py", os.path.join(WORK, name)], check=True, cwd=HERE)
    office(name, os.path.join(WORK, name + ".xlsx"))
# Calc prints in the machine's locale (en-US here): a decimal point.
PRINTED = [row[:4] + (row[4].replace(",", "."),) if r else row for r, row in enumerate(STOCK)]
expect(name, [("Lagersaldo per 2026-03-31",)] + PRINTED, alts={"no-title": PRINTED})
check(name)

HTML = """<!DOCTYPE html>
<html lang="sv"><head><meta charset="utf-8"><title>Lager</title></head><body>
<h1>Lagersaldo</h1>
<p>Saldot gäller vid dagens slut. Beställda artiklar levereras inom två veckor.</p>
<table border="1" cellpadding="4" cellspacing="0" width="100%%">
%s
</table>
<p>Frågor om lagret besvaras av inköpsavdelningen.</p>
</body></html>
"""
name = "html-writer-stock-list"
source(name + ".html", HTML % "\n".join(
    "<tr>" + "".join(("<th>%s</th>" if r == 0 else "<td>%s</td>") % producers.esc(c) for c in row) + "</tr>"
    for r, row in enumerate(STOCK)))
office(name, name + ".html", infilter="HTML (StarWriter)")
expect(name, STOCK, prose=["Saldot gäller vid dagens slut. Beställda artiklar levereras inom två veckor.",
                           "Frågor om lagret besvaras av inköpsavdelningen."])
check(name)

# ================================================================================================
# PostScript written by hand, made PDF by Ghostscript (ps2pdf): a cash book, every rule a filled
# rectangle, the header on a grey band; in a full grid, or with rules between the rows only. Amounts
# right-aligned with the font's own widths; a row pays in or out, the other cell empty.
# ================================================================================================
CASH_BOOK = [("Datum", "Ver.nr", "Text", "In", "Ut", "Saldo"),
             ("2026-04-01", "101", "Ingående saldo", "", "", "12 400,00"),
             ("2026-04-03", "102", "Medlemsavgifter", "3 250,00", "", "15 650,00"),
             ("2026-04-07", "103", "Hyra lokal april", "", "4 800,00", "10 850,00"),
             ("2026-04-10", "104", "Kaffe och bröd", "", "312,50", "10 537,50"),
             ("2026-04-14", "105", "Lotteri vårfest", "1 845,00", "", "12 382,50"),
             ("2026-04-22", "106", "Porto och kuvert", "", "96,00", "12 286,50"),
             ("2026-04-28", "107", "Bidrag från kommunen", "5 000,00", "", "17 286,50"),
             ("2026-04-30", "108", "Bankavgift", "", "45,00", "17 241,50")]
# Column edges: text columns left-aligned 4 pt in, amounts right-aligned 4 pt in.
CASH_EDGES = [56, 124, 168, 318, 382, 446, 520]
CASH_ALIGN = ["left", "left", "left", "right", "right", "right"]


def ps_string(text):
    """A PostScript string of Latin-1 text."""
    return "(" + text.replace("\\", "\\\\").replace("(", "\\(").replace(")", "\\)") + ")"


def ps_cash_book(grid):
    lines = ["%!PS-Adobe-3.0", "%%BoundingBox: 0 0 595 842", "%%Pages: 1", "%%EndComments",
             "<< /PageSize [595 842] >> setpagedevice",
             "% Fonts re-encoded for Latin-1 (å, ä, ö), the hyphen a hyphen (ISOLatin1Encoding sets a minus).",
             "/latin { findfont dup length dict begin { 1 index /FID ne { def } { pop pop } ifelse } forall",
             "  /Encoding ISOLatin1Encoding 256 array copy dup 45 /hyphen put def",
             "  currentdict end definefont pop } def",
             "/Sans /Helvetica latin /SansBold /Helvetica-Bold latin",
             "% text x y: left-aligned at x, right-aligned ending at x",
             "/L { moveto show } def",
             "/R { moveto dup stringwidth pop neg 0 rmoveto show } def",
             "%%Page: 1 1",
             "/SansBold findfont 14 scalefont setfont",
             f"{ps_string('Kassabok april 2026')} 56 780 L",
             "/Sans findfont 9 scalefont setfont",
             f"{ps_string('Föreningen Norrgårdens vänner, kassör Lena Holm.')} 56 762 L"]
    top, pitch = 740, 18
    bottom = top - pitch * len(CASH_BOOK)
    left, right = CASH_EDGES[0], CASH_EDGES[-1]
    lines.append("0.85 setgray")
    lines.append(f"{left} {top - pitch} {right - left} {pitch} rectfill")
    lines.append("0 setgray")
    for r, row in enumerate(CASH_BOOK):
        y = top - pitch * (r + 1) + 6
        lines.append(("/SansBold" if r == 0 else "/Sans") + " findfont 9 scalefont setfont")
        for c, text in enumerate(row):
            if not text:
                continue
            if CASH_ALIGN[c] == "right":
                lines.append(f"{ps_string(text)} {CASH_EDGES[c + 1] - 4} {y} R")
            else:
                lines.append(f"{ps_string(text)} {CASH_EDGES[c] + 4} {y} L")
    # Rules: filled rectangles 0.6 pt thick; under the header 1.2 pt.
    for r in range(len(CASH_BOOK) + 1):
        y = top - pitch * r
        thick = 1.2 if r == 1 else 0.6
        lines.append(f"{left} {y - thick / 2:.2f} {right - left} {thick} rectfill")
    if grid:
        for x in CASH_EDGES:
            lines.append(f"{x - 0.3:.2f} {bottom} 0.6 {top - bottom} rectfill")
    lines += ["showpage", "%%EOF", ""]
    return "\n".join(lines)


for name, grid in (("ps-cash-book-grid", True), ("ps-cash-book-row-rules", False)):
    source(name + ".ps", ps_cash_book(grid), encoding="latin-1")
    if wanted(name):
        subprocess.run(["ps2pdf", name + ".ps", name + ".pdf"], check=True, cwd=HERE)
    expect(name, CASH_BOOK)
    check(name)

save()
