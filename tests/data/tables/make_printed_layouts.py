#!/usr/bin/env python3
# Writes the HTML of the browser, fixed-width and scanned table layouts, prints them to PDF with a
# headless Chromium (the scan: a screenshot made rough with ImageMagick and read by tesseract into
# a PDF with a text layer), sets a groff tbl table, and adds their grids to expected.json, as
# make_layouts.py does: every table's whole grid, sheet by sheet, texts as strings and numbers as
# numbers.
# Needs chromium, imagemagick, tesseract-ocr (with its English data), groff and Debian's
# python3-reportlab; only to make the files. Fonts are pinned to DejaVu through a fontconfig file of its own, whatever else is installed.
# Run in this folder: python3 make_printed_layouts.py [name …] (makes only the named layouts again).
import json, os, subprocess, sys, tempfile

ONLY = set(sys.argv[1:])
HERE = os.path.dirname(os.path.abspath(__file__))
WORK = tempfile.mkdtemp(prefix="browser-layouts-")

FONTS = os.path.join(WORK, "fonts.conf")
with open(FONTS, "w") as f:
    f.write(f"""<?xml version="1.0"?><!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig><dir>/usr/share/fonts/truetype/dejavu</dir><cachedir>{WORK}/fc-cache</cachedir>
<alias><family>sans-serif</family><prefer><family>DejaVu Sans</family></prefer></alias>
<alias><family>monospace</family><prefer><family>DejaVu Sans Mono</family></prefer></alias>
</fontconfig>""")
ENV = dict(os.environ, FONTCONFIG_FILE=FONTS, HOME=WORK)


def wanted(name):
    return not ONLY or name in ONLY


def chromium(path, *flags):
    subprocess.run(["chromium", "--headless", "--no-sandbox", "--disable-gpu", "--no-pdf-header-footer",
                    f"--user-data-dir={WORK}/profile", *flags, "file://" + path],
                   check=True, env=ENV, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def source(name, text):
    """Writes a layout's source (name with its extension) beside its PDF; answers its path."""
    path = os.path.join(HERE, name)
    with open(path, "w") as f:
        f.write(text)
    return path


def print_pdf(name, html):
    path = source(name + ".html", html)
    if wanted(name):
        chromium(path, f"--print-to-pdf={os.path.join(HERE, name + '.pdf')}")


def reportlab(name, script):
    """Runs a ReportLab script (Debian's python3-reportlab) that writes the PDF named by its argument."""
    path = source(name + ".py", script)
    if wanted(name):
        subprocess.run(["/usr/bin/python3", path, os.path.join(HERE, name + ".pdf")], check=True)


def page_texts(name):
    out = subprocess.run(["pdftotext", "-layout", name + ".pdf", "-"], capture_output=True, text=True,
                         cwd=HERE).stdout
    return out.split("\f")


def esc(text):
    return text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")


def number(text):
    """The value a reader sees in a cell: a number when it reads as one, else the text."""
    plain = text.replace("\u2212", "-").replace("\u00a0", " ")
    digits = plain.replace(" ", "").replace(",", ".")
    try:
        value = float(digits)
    except ValueError:
        return text
    if any(c.isalpha() for c in plain):
        return text
    return int(value) if value == int(value) else value


expected = {}

# --- Invoices printed by a browser: cells centred vertically (the default), names and invoice
# numbers that wrap (the numbers at their hyphen), amounts right-aligned, the header row repeated
# on every page. Once at 6 px padding and once at 3 px, where Belopp and Status stand 4.5 pt apart.
CUSTOMERS = ["Cirkeln Ekonomisk förening", "Berg & Dal AB", "Lindqvists Bygg", "Nordisk Papper",
             "Bostadsrättsföreningen Solgläntan i Västerås", "Kaffekompaniet", "Tranås Smide",
             "Östra Hamnens Fastigheter", "Ek", "Sjöbergs Måleri och Tapetsering"]
STATUS = ["Obetald", "Betald", "Påminnelse", "Betald"]


def invoice_rows():
    rows = []
    for i in range(55):
        # Every third number is long enough to wrap at its hyphen.
        number_text = f"2026-{1001 + i}" + ("7" if i % 3 == 0 else "")
        customer = CUSTOMERS[i % len(CUSTOMERS)]
        cents = (i * 4729) % 100
        amount = (i * 7919) % 60000 + 120
        text = f"{amount:,}".replace(",", "\u00a0") + f",{cents:02d}"
        if i % 11 == 5:
            text = "-" + text  # a credit note
        rows.append((number_text, customer, f"2026-{(i % 12) + 1:02d}-{(i * 7) % 28 + 1:02d}", text,
                     STATUS[i % len(STATUS)]))
    return rows


def invoice_html(padding):
    body = "".join("<tr>" + "".join(f"<td>{esc(c)}</td>" for c in r) + "</tr>\n" for r in invoice_rows())
    return f"""<!DOCTYPE html><html lang="sv"><head><meta charset="utf-8"><style>
@page {{ size: A4; margin: 15mm; }}
body {{ font-family: sans-serif; font-size: 13px; }}
table {{ border-collapse: collapse; }}
th, td {{ padding: {padding}px; }}
th {{ text-align: center; }}
td:nth-child(1) {{ width: 62px; }}
td:nth-child(2) {{ width: 150px; }}
td:nth-child(4) {{ text-align: right; }}
tr {{ break-inside: avoid; }}
tbody tr:nth-child(even) {{ background: #eef2f7; }}
</style></head><body>
<h2>Kundfakturor oktober 2026</h2>
<table><thead><tr><th>Fakturanr</th><th>Kund</th><th>Förfallodatum</th><th>Belopp</th><th>Status</th></tr></thead>
<tbody>
{body}</tbody></table>
<p>Utskriven från fakturasystemet.</p>
</body></html>"""


def by_page(name, rows, key, head):
    """The sheets of a table printed over pages, the header repeated: the rows each page prints."""
    pages = page_texts(name)
    sheets = {}
    for r in rows:
        for p, text in enumerate(pages):
            if key(r) in text:
                sheets.setdefault(f"Sida {p + 1}", [list(head)]).append([number(c) for c in r])
                break
        else:
            raise SystemExit(f"{name}: {key(r)} printed on no page")
    return sheets


INVOICE_HEAD = ("Fakturanr", "Kund", "Förfallodatum", "Belopp", "Status")
for name, padding in (("browser-invoices", 6), ("browser-invoices-tight", 3)):
    print_pdf(name, invoice_html(padding))
    expected[name + ".pdf"] = by_page(name, invoice_rows(), lambda r: r[3].replace("\u00a0", " "),
                                      INVOICE_HEAD)

# --- A web spreadsheet's print: a grey grid, negative amounts with U+2212, a footnote mark after
# a number.
SHEET = [("Konto", "Namn", "Budget", "Utfall", "Avvikelse"),
         ("3010", "Försäljning varor", "120 000", "131 450", "11 450"),
         ("4010", "Inköp material", "−48 000", "−52 200", "−4 200"),
         ("5010", "Lokalhyra", "−36 000", "−36 000", "0"),
         ("6110", "Kontorsmaterial", "−2 500", "−1 875", "625"),
         ("6212", "Telefoni", "−4 800", "−5 130", "−330"),
         ("7010", "Löner", "−240 000", "−238 900", "1 100")]


def sheet_html():
    rows = ""
    for i, r in enumerate(SHEET):
        tag = "th" if i == 0 else "td"
        cells = []
        for c, v in enumerate(r):
            text = esc(v)
            if i == 3 and c == 3:
                text += "<sup>1</sup>"  # a footnote mark
            cells.append(f"<{tag}{' class=n' if c >= 2 and i else ''}>{text}</{tag}>")
        rows += "<tr>" + "".join(cells) + "</tr>\n"
    return f"""<!DOCTYPE html><html lang="sv"><head><meta charset="utf-8"><style>
@page {{ size: A4; margin: 12mm; }}
body {{ font-family: sans-serif; font-size: 10pt; }}
table {{ border-collapse: collapse; }}
th, td {{ border: 1px solid #c0c0c0; padding: 2px 3px; }}
th {{ font-weight: bold; text-align: left; background: #f3f3f3; }}
td.n {{ text-align: right; }}
</style></head><body>
<table>
{rows}</table>
<p style="font-size:8pt"><sup>1</sup> Hyran för december betald i förskott.</p>
</body></html>"""


print_pdf("browser-sheet", sheet_html())
expected["browser-sheet.pdf"] = {"Sida 1": [list(SHEET[0])] + [[number(c) for c in r] for r in SHEET[1:]]}

# --- A fixed-width printout: a title line over a rule of dashes, the header between two rules,
# amounts right-aligned under it, a rule of equals signs over the totals.
LEDGER = [("A1", "2026-10-01", "1930", "Bank", "12 500,00", ""),
          ("A1", "2026-10-01", "3010", "Försäljning", "", "10 000,00"),
          ("A1", "2026-10-01", "2611", "Utgående moms", "", "2 500,00"),
          ("A2", "2026-10-04", "5010", "Lokalhyra", "8 000,00", ""),
          ("A2", "2026-10-04", "1930", "Bank", "", "8 000,00"),
          ("A3", "2026-10-09", "6110", "Kontorsmaterial", "436,00", ""),
          ("A3", "2026-10-09", "2641", "Ingående moms", "109,00", ""),
          ("A3", "2026-10-09", "1930", "Bank", "", "545,00")]


def ledger_text():
    width = 72
    lines = ["VERIFIKATIONSLISTA        PERIOD 2026-10" + " " * 25 + "SIDA 1", "-" * width,
             f"{'VER':<5} {'DATUM':<11} {'KONTO':<6} {'BENÄMNING':<24} {'DEBET':>10} {'KREDIT':>10}",
             "-" * width]
    for v, d, k, b, de, kr in LEDGER:
        lines.append(f"{v:<5} {d:<11} {k:<6} {b:<24} {de:>10} {kr:>10}")
    lines.append("=" * width)
    lines.append(f"{'':<5} {'':<11} {'':<6} {'SUMMA':<24} {'21 045,00':>10} {'21 045,00':>10}")
    return "\n".join(lines)


print_pdf("fixed-width-ledger", f"""<!DOCTYPE html><html lang="sv"><head><meta charset="utf-8"><style>
@page {{ size: A4; margin: 20mm; }}
pre {{ font-family: monospace; font-size: 9pt; }}
</style></head><body><pre>{esc(ledger_text())}</pre></body></html>""")
def trimmed(row):
    """A row as a reader of the sheet sees it: without its empty cells at the end."""
    while row and row[-1] is None:
        row = row[:-1]
    return row


expected["fixed-width-ledger.pdf"] = {"Sida 1": [["VER", "DATUM", "KONTO", "BENÄMNING", "DEBET", "KREDIT"]] + [
    trimmed([v, d, int(k), b, number(de) if de else None, number(kr) if kr else None])
    for v, d, k, b, de, kr in LEDGER] + [[None, None, None, "SUMMA", 21045, 21045]]}

# --- A scanned table: a ruled table rendered as an image, tilted a little and roughened, read by
# tesseract into a PDF of the image with its text under it. The scanner's vertical lines come out
# as "|" in some rows; a sentence stands under the table.
SCAN = [("Artikel", "Lager", "Antal", "Pris"),
        ("Skruv M6", "Norr", "1200", "0,85"),
        ("Mutter M6", "Norr", "950", "0,40"),
        ("Bricka", "Syd", "3000", "0,15"),
        ("Spik 50", "Syd", "48", "34,50"),
        ("Handtag", "Mitt", "120", "89,00")]


def scan_html():
    rows = "".join("<tr>" + "".join(f"<td>{esc(c)}</td>" for c in r) + "</tr>\n" for r in SCAN)
    return f"""<!DOCTYPE html><html lang="sv"><head><meta charset="utf-8"><style>
body {{ font-family: sans-serif; font-size: 20px; margin: 60px; background: white; }}
table {{ border-collapse: collapse; }}
td {{ border: 2px solid #222; padding: 6px 14px; }}
td:nth-child(n+3) {{ text-align: right; }}
</style></head><body>
<p>Inventering av lagret</p>
<table>
{rows}</table>
<p>Siffrorna avser antal i hela styck efter inventeringen.</p>
</body></html>"""


if wanted("scanned-stock"):
    with open(os.path.join(WORK, "scan.html"), "w") as f:
        f.write(scan_html())
    shot = os.path.join(WORK, "scan.png")
    chromium(os.path.join(WORK, "scan.html"), f"--screenshot={shot}", "--window-size=900,620", "--hide-scrollbars")
    rough = os.path.join(WORK, "rough.png")
    subprocess.run(["/usr/bin/convert", shot, "-colorspace", "Gray", "-rotate", "0.3", "-background", "white",
                    "-flatten", "-attenuate", "0.3", "+noise", "Gaussian", "-density", "150", rough],
                   check=True)
    subprocess.run(["tesseract", rough, os.path.join(HERE, "scanned-stock"), "--dpi", "150", "-l", "eng",
                    "pdf"], check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
expected["scanned-stock.pdf"] = {"Sida 1": [list(SCAN[0])] + [
    [a, b, int(c), number(d)] for a, b, c, d in SCAN[1:]]}

# --- A price list printed by a browser: no borders, zebra shading, a header cell spread over two
# columns and two set over both header rows (centred between them, as a browser sets them).
PRICES = [("Centrum", "1 240", "1 315", "Ombyggd"), ("Hamnen", "860", "910", ""),
          ("Torget", "455", "502", "Ny ägare"), ("Stationen", "1 020", "1 105", ""),
          ("Kvarnen", "318", "297", "Kortare öppettider")]


def prices_html():
    rows = "".join("<tr>" + "".join(f"<td>{esc(c)}</td>" for c in r) + "</tr>\n" for r in PRICES)
    return f"""<!DOCTYPE html><html lang="sv"><head><meta charset="utf-8"><style>
@page {{ size: A4; margin: 20mm; }}
body {{ font-family: sans-serif; font-size: 11pt; }}
table {{ border-collapse: collapse; }}
th, td {{ padding: 4px 10px; }}
td:nth-child(2), td:nth-child(3) {{ text-align: right; }}
tbody tr:nth-child(odd) {{ background: #e8eef6; }}
</style></head><body>
<h3>Försäljning per butik</h3>
<table><thead>
<tr><th rowspan="2">Butik</th><th colspan="2">Försäljning (tkr)</th><th rowspan="2">Kommentar</th></tr>
<tr><th>2025</th><th>2026</th></tr></thead>
<tbody>
{rows}</tbody></table>
</body></html>"""


print_pdf("browser-spans", prices_html())
expected["browser-spans.pdf"] = {"Sida 1": [[None, "Försäljning (tkr)"], ["Butik", None, None, "Kommentar"],
                                            [None, 2025, 2026]] + [trimmed([a, number(b), number(c), d or None])
                                                                   for a, b, c, d in PRICES]}

# --- A groff tbl table: a box, a title spread over every column, rules under the title and the
# header, columns apart by vertical rules.
TBL = [("Artikel", "Lager", "Antal", "Pris"), ("Skruv M6", "Norr", "1200", "0,85"),
       ("Mutter M6", "Norr", "950", "0,40"), ("Bricka", "Syd", "3000", "0,15"),
       ("Handtag", "Mitt", "120", "89,00")]
if wanted("groff-tbl"):
    source = ".TS\ncenter box;\nc s s s\nc | c | c | c\nl | l | r | r.\nLagersaldo vecka 42\n_\n"
    source += "\t".join(TBL[0]) + "\n_\n" + "".join("\t".join(r) + "\n" for r in TBL[1:]) + ".TE\n"
    with open(os.path.join(HERE, "groff-tbl.tbl"), "w") as f:
        f.write(source)
    with open(os.path.join(HERE, "groff-tbl.pdf"), "wb") as f:
        f.write(subprocess.run(["groff", "-t", "-Tpdf", "groff-tbl.tbl"], cwd=HERE, check=True,
                               capture_output=True).stdout)
expected["groff-tbl.pdf"] = {"Sida 1": [["Lagersaldo vecka 42"], list(TBL[0])] + [
    [a, b, int(c), number(d)] for a, b, c, d in TBL[1:]]}

# --- A bank statement made with ReportLab (Debian's python3-reportlab): a label/value block, then
# transactions with a rule under the header, zebra rows, amounts and balances right-aligned,
# withdrawals with a hyphen-minus.
STATEMENT = [("2026-10-01", "Ingående saldo", "", "24 310,00"),
             ("2026-10-02", "Lön oktober", "32 450,00", "56 760,00"),
             ("2026-10-03", "Hyra Bostads AB", "-9 850,00", "46 910,00"),
             ("2026-10-05", "Kortköp ICA Kvantum Malmborgs", "-1 243,50", "45 666,50"),
             ("2026-10-09", "Swish Anna Berg", "-350,00", "45 316,50"),
             ("2026-10-14", "Autogiro elnät", "-612,00", "44 704,50"),
             ("2026-10-20", "Ränta", "12,40", "44 716,90")]
reportlab("reportlab-statement", """import sys
from reportlab.lib import colors
from reportlab.lib.pagesizes import A4
from reportlab.platypus import SimpleDocTemplate, Table, TableStyle, Paragraph, Spacer
from reportlab.lib.styles import getSampleStyleSheet
rows = %r
doc = SimpleDocTemplate(sys.argv[1], pagesize=A4, invariant=1)
styles = getSampleStyleSheet()
info = Table([["Kontonummer:", "8327-9 123 456 789-0"], ["Period:", "2026-10-01 - 2026-10-31"]],
             hAlign="LEFT")
info.setStyle(TableStyle([("FONT", (0, 0), (-1, -1), "Helvetica", 10)]))
data = [["Datum", "Text", "Belopp", "Saldo"]] + [list(r) for r in rows]
table = Table(data, colWidths=[70, 200, 80, 80], hAlign="LEFT")
table.setStyle(TableStyle([
    ("FONT", (0, 0), (-1, 0), "Helvetica-Bold", 10), ("FONT", (0, 1), (-1, -1), "Helvetica", 10),
    ("LINEBELOW", (0, 0), (-1, 0), 0.75, colors.black), ("ALIGN", (2, 0), (-1, -1), "RIGHT"),
    ("ROWBACKGROUNDS", (0, 1), (-1, -1), [colors.white, colors.HexColor("#eeeeee")])]))
doc.build([Paragraph("Kontoutdrag", styles["Title"]), info, Spacer(1, 12), table])
""" % (STATEMENT,))
expected["reportlab-statement.pdf"] = {"Sida 1": [["Kontonummer:", "8327-9 123 456 789-0"],
                                                  ["Period:", "2026-10-01 - 2026-10-31"], [],
                                                  ["Datum", "Text", "Belopp", "Saldo"]] + [
    [d, t, number(b) if b else None, number(s)] for d, t, b, s in STATEMENT]}

# --- ReportLab: activities in groups, each group's name on a row of its own over its rows, which
# leave the first cell empty; a thin grey rule between two groups; hours with a decimal comma.
GROUPS = [("Ekonomi", [("Bokslut 2026", "142,5", "K. Ström"), ("Budgetarbete", "38", "K. Ström"),
                       ("Internkontroll", "7,25", "O. Nilsson")]),
          ("Personal", [("Rekrytering", "64", "L. Ahmadi"), ("Lönerevision", "22,5", "L. Ahmadi")]),
          ("IT", [("Byte av brandvägg", "16", "M. Berg"), ("Licensgenomgång", "9,75", "M. Berg"),
                  ("Säkerhetskopiering", "12", "J. Falk")]),
          ("Fastighet", [("Ventilationsbyte", "80", "P. Öst")])]
GROUP_ROWS = [r for group, rows in GROUPS for r in [[group, "", "", ""]] + [["", *row] for row in rows]]
reportlab("reportlab-groups", """import sys
from reportlab.lib import colors
from reportlab.lib.pagesizes import A4
from reportlab.platypus import SimpleDocTemplate, Table, TableStyle, Paragraph, Spacer
from reportlab.lib.styles import getSampleStyleSheet
rows = %r
doc = SimpleDocTemplate(sys.argv[1], pagesize=A4, invariant=1)
styles = getSampleStyleSheet()
table = Table([["Område", "Aktivitet", "Timmar", "Ansvarig"]] + rows, colWidths=[90, 150, 60, 100], hAlign="LEFT")
style = [("FONT", (0, 0), (-1, 0), "Helvetica-Bold", 10), ("FONT", (0, 1), (-1, -1), "Helvetica", 10),
         ("LINEBELOW", (0, 0), (-1, 0), 0.75, colors.black), ("ALIGN", (2, 0), (2, -1), "RIGHT")]
# The group's name in bold, a thin grey rule above each group but the first.
for i, row in enumerate(rows):
    if row[0]:
        style.append(("FONT", (0, i + 1), (0, i + 1), "Helvetica-Bold", 10))
        if i > 0:
            style.append(("LINEABOVE", (0, i + 1), (-1, i + 1), 0.25, colors.grey))
table.setStyle(TableStyle(style))
doc.build([Paragraph("Tidsredovisning per område", styles["Heading2"]), Spacer(1, 6), table])
""" % (GROUP_ROWS,))
expected["reportlab-groups.pdf"] = {"Sida 1": [["Område", "Aktivitet", "Timmar", "Ansvarig"]] + [
    [g] if g else [None, a, number(h), r] for g, a, h, r in GROUP_ROWS]}


def plain_table(head, rows, right=(), attributes=""):
    """An HTML table: a header row, then rows; the columns numbered in right are right-aligned."""
    def tr(cells, tag):
        return "<tr>" + "".join(f'<{tag}{" class=n" if c in right else ""}>{esc(v)}</{tag}>'
                                for c, v in enumerate(cells)) + "</tr>\n"
    return f"<table{attributes}><thead>{tr(head, 'th')}</thead><tbody>\n" + "".join(tr(r, "td") for r in rows) + \
        "</tbody></table>"


PLAIN_STYLE = """@page { size: A4; margin: 20mm; }
body { font-family: sans-serif; font-size: 10pt; }
table { border-collapse: collapse; }
th, td { padding: 3px 8px; text-align: left; }
th { border-bottom: 1px solid #000; }
.n { text-align: right; }
"""

# --- Two tables printed side by side, each its own rows (of different counts) and header.
INCOME_SIDE = [("Kafé", "18720", "21310"), ("Butik", "40115", "43870"), ("Evenemang", "9350", "12400"),
               ("Uthyrning", "6200", "6200"), ("Summa", "74385", "83780")]
COSTS_SIDE = [("Material", "22310", "19870"), ("Lokal", "30000", "31500"), ("Personal", "15400", "16900"),
              ("Summa", "67710", "68270")]
print_pdf("browser-side-by-side", f"""<!DOCTYPE html><html lang="sv"><head><meta charset="utf-8"><style>
{PLAIN_STYLE}.pair {{ display: flex; gap: 48px; align-items: flex-start; }}
</style></head><body>
<h2>Föreningens budget (kr)</h2>
<div class="pair">
{plain_table(("Intäkter", "2025", "2026"), INCOME_SIDE, right=(1, 2))}
{plain_table(("Kostnader", "2025", "2026"), COSTS_SIDE, right=(1, 2))}
</div>
<p>Budgeten fastställdes av årsmötet den 14 mars 2026.</p>
</body></html>""")
expected["browser-side-by-side.pdf"] = {"Sida 1": [["Intäkter", 2025, 2026]] + [[a, number(b), number(c)]
                                                                             for a, b, c in INCOME_SIDE]
                                        + [[], ["Kostnader", 2025, 2026]] + [[a, number(b), number(c)]
                                                                             for a, b, c in COSTS_SIDE]}

# --- Running text in two columns above and under a table across the page whose middle gap lies
# where the columns' gutter does: the table's rows (its header rule, its shaded rows) cross that
# gap, so it stays one table.
NEWS = ("Biblioteken i kommunen hade ett bra år. Fler besökare kom till filialerna, och utlåningen av "
        "e-böcker ökade för tredje året i rad. Öppettiderna utökades på lördagar under hösten, och "
        "sommarlovsläsningen samlade fler barn än någonsin tidigare. ")
BRANCHES = [("Centrum", "48210", "Eva Lund", "61430"), ("Norrby", "12875", "Ali Rahimi", "15210"),
            ("Söderhamnen", "9940", "Maja Ek", "11085"), ("Västra Skogen", "7315", "Nils Berg", "8620"),
            ("Bokbussen", "2480", "Sofia Holm", "3905")]
print_pdf("browser-gutter", f"""<!DOCTYPE html><html lang="sv"><head><meta charset="utf-8"><style>
{PLAIN_STYLE}.columns {{ column-count: 2; column-gap: 24px; text-align: justify; }}
table {{ width: 100%; margin: 12px 0; table-layout: fixed; }}
th, td {{ padding: 3px 12px; }}
tbody tr:nth-child(odd) {{ background: #e8eef6; }}
</style></head><body>
<h2>Biblioteken 2026</h2>
<div class="columns"><p>{NEWS * 3}</p></div>
{plain_table(("Filial", "Besökare", "Ansvarig", "Utlån"), BRANCHES, right=(1, 3))}
<div class="columns"><p>{NEWS * 3}</p></div>
</body></html>""")
expected["browser-gutter.pdf"] = {"Sida 1": [["Filial", "Besökare", "Ansvarig", "Utlån"]] + [
    [a, number(b), c, number(d)] for a, b, c, d in BRANCHES]}

# --- A table whose last row wraps onto a second line, a sentence under the table.
RETENTION = [("Avtal", "Ekonomi", "Tio år i brandsäkert skåp"), ("Fakturor", "Ekonomi", "Sju år i ekonomisystemet"),
             ("Signerade dokument", "Kansliet", "Förvaring i tio år och gallring av signerade handlingar")]
print_pdf("browser-last-row-wrapped", f"""<!DOCTYPE html><html lang="sv"><head><meta charset="utf-8"><style>
{PLAIN_STYLE}td:nth-child(3) {{ width: 250px; }}
</style></head><body>
<h2>Gallringsplan</h2>
{plain_table(("Handling", "Ansvarig", "Hantering"), RETENTION)}
<p>Planen ses över varje år av arkivansvarig.</p>
</body></html>""")
expected["browser-last-row-wrapped.pdf"] = {"Sida 1": [["Handling", "Ansvarig", "Hantering"]] + [
    list(r) for r in RETENTION]}

# --- A "|" inside a cell, a word space from its neighbours: text, no rule.
NOTICES = [("Dokument skickat", "E-post", "Alla parter", "0"),
           ("Dokument signerat", "SMS | E-post", "Avsändaren", "0"),
           ("Påminnelse", "E-post", "Parter som inte signerat", "3"),
           ("Dokument avvisat", "SMS | E-post", "Avsändaren", "0"),
           ("Dokument utgånget", "E-post", "Alla parter", "30")]
print_pdf("browser-bar-in-cell", f"""<!DOCTYPE html><html lang="sv"><head><meta charset="utf-8"><style>
{PLAIN_STYLE}</style></head><body>
<h2>Aviseringar</h2>
{plain_table(("Händelse", "Kanal", "Mottagare", "Dagar"), NOTICES, right=(3,))}
</body></html>""")
expected["browser-bar-in-cell.pdf"] = {"Sida 1": [["Händelse", "Kanal", "Mottagare", "Dagar"]] + [
    [a, b, c, number(d)] for a, b, c, d in NOTICES]}

# --- An invoice: line items ruled off at the bottom, the totals block right under that rule at
# the right margin, its labels across the item columns.
ITEMS = [("Konsulttimmar, februari", "10", "tim", "820,00", "8\u00a0200,00"),
         ("Resekostnader", "1", "st", "640,00", "640,00"),
         ("Licens, dokumentsignering", "4", "mån", "250,00", "1\u00a0000,00")]
TOTALS = [("Summa exkl. moms", "9\u00a0840,00"), ("Moms 25 %", "2\u00a0460,00"), ("Att betala", "12\u00a0300,00")]
totals_rows = "".join(f"<tr><td>{esc(a)}</td><td class=n>{esc(b)}</td></tr>" for a, b in TOTALS)
print_pdf("browser-invoice-totals", f"""<!DOCTYPE html><html lang="sv"><head><meta charset="utf-8"><style>
{PLAIN_STYLE}.items {{ width: 100%; border-bottom: 1px solid #000; }}
.totals {{ margin-left: auto; width: 45%; }}
.totals tr:last-child td {{ font-weight: bold; }}
</style></head><body>
<h2>Faktura 2026-0117</h2>
<p>Förfallodatum 2026-04-30. Ange fakturanumret vid betalning.</p>
{plain_table(("Beskrivning", "Antal", "Enhet", "À-pris", "Belopp"), ITEMS, right=(1, 3, 4), attributes=' class="items"')}
<table class="totals">{totals_rows}</table>
</body></html>""")
expected["browser-invoice-totals.pdf"] = {"Sida 1": [["Beskrivning", "Antal", "Enhet", "À-pris", "Belopp"]] + [
    [a, number(b), c, number(d), number(e)] for a, b, c, d, e in ITEMS] + [[]] + [[a, number(b)] for a, b in TOTALS]}

path = os.path.join(HERE, "expected.json")
everything = json.load(open(path)) if os.path.exists(path) else {}
everything.update(expected)
json.dump(everything, open(path, "w"), ensure_ascii=False, indent=1)
