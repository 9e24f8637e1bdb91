#!/usr/bin/env python3
# Writes the sources of table layouts set with tab stops, leaders and units, none of them like the
# layouts of the other make_*.py scripts, converts them to PDF (LibreOffice Writer, Calc and Impress, a headless
# Chromium, ReportLab, pdfLaTeX, groff, enscript with Ghostscript) and adds their grids to
# expected.json the same way: every table's whole grid as a reader of the page sees it, sheet by
# sheet ("Sida N"), texts as strings and numbers as numbers, an empty cell as null, no trailing
# empty cells, an empty row between two tables of one page.
# Needs LibreOffice, chromium, Debian's python3-reportlab, TeX Live (with texlive-latex-extra),
# groff, enscript and ghostscript; only to make the files.
# Run in this folder: python3 make_tab_stop_and_unit_layouts.py [name …] (makes only the named layouts again).
import json, os, re, subprocess, sys, tempfile

ONLY = set(sys.argv[1:])
HERE = os.path.dirname(os.path.abspath(__file__))
WORK = tempfile.mkdtemp(prefix="tab-stop-and-unit-layouts-")
expected = {}


def wanted(name):
    return not ONLY or name in ONLY


def source(name, text, encoding="utf-8"):
    """Writes a layout's source (name with its extension) beside its PDF; answers its path."""
    path = os.path.join(HERE, name)
    with open(path, "w", encoding=encoding) as f:
        f.write(text)
    return path


def run(command, **options):
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, cwd=HERE, **options)


def page_words(name, page):
    """The words pdftotext reads on one page of a layout made here."""
    out = subprocess.run(["pdftotext", "-f", str(page), "-l", str(page), name + ".pdf", "-"], capture_output=True,
                         text=True, cwd=HERE, check=True)
    return out.stdout.split()


def value(text, english=False):
    """The value a spreadsheet cell holds for a printed number (Swedish: groups set apart by a
    space of any kind, a decimal comma; English: groups by commas, a decimal point; either with a
    hyphen-minus or a minus sign), else the text itself; "" is an empty cell."""
    if text is None or text == "":
        return None
    if not isinstance(text, str):
        return text
    plain = text.replace("\u2212", "-")
    for space in ("\u00a0", "\u202f", "\u2009"):
        plain = plain.replace(space, " ")
    if english:
        ok = re.fullmatch(r"-?[1-9]\d{0,2}(,\d{3})*(\.\d+)?", plain) or re.fullmatch(r"-?(0|[1-9]\d*)(\.\d+)?", plain)
        digits = plain.replace(",", "")
    else:
        ok = re.fullmatch(r"-?[1-9]\d{0,2}( \d{3})*(,\d+)?", plain) or re.fullmatch(r"-?(0|[1-9]\d*)(,\d+)?", plain)
        digits = plain.replace(" ", "").replace(",", ".")
    if not ok:
        # A no-break or thin space shows as a space.
        return re.sub("[\u00a0\u202f\u2009]", " ", text)
    number = float(digits)
    return int(number) if number == int(number) else number


def row(cells, english=False):
    """A row as a reader of the sheet sees it: values, without its empty cells at the end."""
    out = [value(c, english) for c in cells]
    while out and out[-1] is None:
        out.pop()
    return out


def grid(rows, english=False):
    return [row(r, english) for r in rows]


def kronor(amount, space=" "):
    """An amount in öre as Swedish text prints it: "-1 234,50"."""
    whole = f"{abs(amount) // 100:,}".replace(",", space)
    return ("-" if amount < 0 else "") + whole + f",{abs(amount) % 100:02d}"


def thousands(n, space=" "):
    return ("-" if n < 0 else "") + f"{abs(n):,}".replace(",", space)


def esc(text):
    return text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")


# --- LibreOffice: flat OpenDocument files printed with soffice --headless --convert-to pdf.
NS = '''xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
 xmlns:number="urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0"
 xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0"
 xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0"
 xmlns:presentation="urn:oasis:names:tc:opendocument:xmlns:presentation:1.0"'''


def soffice(name, extension, document):
    source(name + "." + extension, document)
    if wanted(name):
        run(["soffice", f"-env:UserInstallation=file://{WORK}/lo", "--headless", "--convert-to", "pdf", "--outdir",
             HERE, name + "." + extension])


def writer(name, font, size, styles, automatic, body, page="21cm,29.7cm", margins="2cm"):
    """A Writer document in font at size; styles: its paragraph styles; automatic: table styles."""
    width, height = page.split(",")
    return soffice(name, "fodt", f'''<?xml version="1.0" encoding="UTF-8"?>
<office:document {NS} office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.text">
<office:font-face-decls><style:font-face style:name="{font}" svg:font-family="'{font}'"/></office:font-face-decls>
<office:styles>
 <style:default-style style:family="paragraph"><style:paragraph-properties fo:margin-top="0cm" fo:margin-bottom="0cm"/><style:text-properties style:font-name="{font}" fo:font-size="{size}pt" fo:language="sv" fo:country="SE"/></style:default-style>
 <style:style style:name="Body" style:family="paragraph"><style:paragraph-properties fo:margin-bottom="0.25cm"/></style:style>
 <style:style style:name="Title" style:family="paragraph"><style:paragraph-properties fo:margin-bottom="0.35cm"/><style:text-properties fo:font-size="{size + 7}pt" fo:font-weight="bold"/></style:style>
 {styles}
</office:styles>
<office:automatic-styles>
 <style:page-layout style:name="pm1"><style:page-layout-properties fo:page-width="{width}" fo:page-height="{height}" fo:margin-top="{margins}" fo:margin-bottom="{margins}" fo:margin-left="{margins}" fo:margin-right="{margins}"/></style:page-layout>
 {automatic}
</office:automatic-styles>
<office:master-styles><style:master-page style:name="Standard" style:page-layout-name="pm1"/></office:master-styles>
<office:body><office:text>{body}</office:text></office:body></office:document>''')


def para(text, style="Body"):
    """A paragraph; a tab in text is a tab."""
    return f'<text:p text:style-name="{style}">' + "<text:tab/>".join(esc(t) for t in text.split("\t")) + "</text:p>"


def tab_stops(*stops):
    """Writer tab stops: (position in cm, type, leader text or None)."""
    out = ""
    for position, kind, leader in stops:
        out += f'<style:tab-stop style:position="{position}cm"'
        if kind == "char":
            out += ' style:type="char" style:char=","'
        elif kind != "left":
            out += f' style:type="{kind}"'
        if leader:
            out += f' style:leader-style="dotted" style:leader-text="{leader}"'
        out += "/>"
    return f"<style:tab-stops>{out}</style:tab-stops>"


# --- A Word-like expense claim set with tab stops, no table: left stops for the date, the route and
# the errand, a right stop for the distance and a decimal stop (on the comma) for the amount; the
# header line underlined by a paragraph border, the sum line over a paragraph border, prose around.
TRIPS = [("2026-10-02", "Umeå–Skellefteå", "Kundbesök Nordbygg", 274),
         ("2026-10-06", "Umeå–Örnsköldsvik", "Mässa", 226),
         ("2026-10-09", "Umeå–Vännäs", "Leverans", 62),
         ("2026-10-15", "Umeå–Lycksele", "Service av kylaggregat", 248),
         ("2026-10-21", "Umeå–Holmsund", "Möte", 38),
         ("2026-10-28", "Umeå–Skellefteå", "Uppföljning", 274)]
TRIP_HEAD = ("Datum", "Sträcka", "Ärende", "Km", "Ersättning (kr)")
trip_lines = [(d, route, errand, str(km), kronor(km * 250)) for d, route, errand, km in TRIPS]
trip_sum = ("Summa", "", "", thousands(sum(t[3] for t in TRIPS)), kronor(sum(t[3] for t in TRIPS) * 250))
stops = tab_stops((2.6, "left", None), (6.4, "left", None), (12.2, "right", None), (15.4, "char", None))
writer("writer-tab-stops", "Nimbus Sans", 10, f'''
 <style:style style:name="Tabs" style:family="paragraph"><style:paragraph-properties fo:margin-bottom="0.08cm">{stops}</style:paragraph-properties></style:style>
 <style:style style:name="TabsHead" style:family="paragraph" style:parent-style-name="Tabs"><style:paragraph-properties fo:border-bottom="0.5pt solid #000000" fo:padding-bottom="0.05cm" fo:margin-bottom="0.12cm"/><style:text-properties fo:font-weight="bold"/></style:style>
 <style:style style:name="TabsSum" style:family="paragraph" style:parent-style-name="Tabs"><style:paragraph-properties fo:border-top="0.5pt solid #000000" fo:padding-top="0.05cm" fo:margin-top="0.1cm" fo:margin-bottom="0.6cm"/><style:text-properties fo:font-weight="bold"/></style:style>''',
       "", para("Reseräkning", "Title")
       + para("Bilersättning för tjänsteresor med egen bil i oktober 2026. Ersättningen är 2,50 kr per "
              "kilometer enligt gällande reseavtal och betalas ut med novemberlönen.")
       + para("\t".join(TRIP_HEAD), "TabsHead") + "".join(para("\t".join(t), "Tabs") for t in trip_lines)
       + para("\t".join(trip_sum), "TabsSum")
       + para("Jag intygar att resorna har gjorts i tjänsten och att uppgifterna ovan är riktiga.")
       + para("Umeå den 31 oktober 2026") + para("Karin Ek, projektledare"))
expected["writer-tab-stops.pdf"] = {"Sida 1": grid([TRIP_HEAD] + trip_lines + [trip_sum])}

# --- A price list set with tab stops in a serif face: the treatment, dot leaders to a right stop
# for the time, the price at a second right stop; a header line and a bold section line over each
# group ("Klippning"), a closing note.
TREATMENTS = [("Klippning", [("Damklippning, kort hår", "30 min", "520 kr"),
                             ("Damklippning, långt hår", "45 min", "640 kr"),
                             ("Herrklippning", "30 min", "450 kr"),
                             ("Barnklippning upp till 12 år", "20 min", "320 kr")]),
              ("Färgning", [("Toning", "60 min", "från 890 kr"),
                            ("Slingor, halvt huvud", "90 min", "1 250 kr"),
                            ("Helfärgning", "120 min", "från 1 490 kr")]),
              ("Övrigt", [("Skäggtrimning", "15 min", "220 kr"), ("Uppsättning", "45 min", "750 kr"),
                          ("Konsultation", "15 min", "Kostnadsfri")])]
leaders = tab_stops((11.0, "right", "."), (15.5, "right", None))
plain_stops = tab_stops((11.0, "right", None), (15.5, "right", None))
body = para("Salong Lugnet – prislista 2027", "Title") + para("Behandling\tTid\tPris", "PriceHead")
for group, items in TREATMENTS:
    body += para(group, "PriceGroup") + "".join(para("\t".join(i), "Price") for i in items)
body += para("") + para("Alla priser är inklusive moms. Vi tar kort och Swish. Avbokning senast 24 timmar före "
                        "besöket, annars debiteras halva priset.")
body += para("Kyrkogatan 4, 791 30 Falun · 023-123 45 · Öppet tisdag–lördag")
writer("writer-price-leaders", "P052", 11, f'''
 <style:style style:name="Price" style:family="paragraph"><style:paragraph-properties fo:margin-bottom="0.1cm">{leaders}</style:paragraph-properties></style:style>
 <style:style style:name="PriceHead" style:family="paragraph"><style:paragraph-properties fo:margin-bottom="0.15cm">{plain_stops}</style:paragraph-properties><style:text-properties fo:font-style="italic"/></style:style>
 <style:style style:name="PriceGroup" style:family="paragraph"><style:paragraph-properties fo:margin-top="0.3cm" fo:margin-bottom="0.12cm"/><style:text-properties fo:font-weight="bold" fo:font-size="12pt"/></style:style>''',
       "", body)
expected["writer-price-leaders.pdf"] = {"Sida 1": [["Behandling", "Tid", "Pris"]] + [
    r for group, items in TREATMENTS for r in [[group]] + grid(items)]}


# --- A filled-in form: a label/value block set with a tab stop, a bold heading, a ruled table of
# questions with check boxes (☒ ticked, ☐ not) under "Ja" and "Nej", its first, a middle and its
# last question wrapping, a comment in one row only; a signature line under it.
FORM_FIELDS = [("Barnets namn:", "Alva Lindqvist"), ("Födelsedatum:", "2016-05-14"),
               ("Vårdnadshavare:", "Jonas Lindqvist"), ("Telefon:", "070-481 22 96"), ("Vecka:", "27 (5–9 juli)")]
QUESTIONS = [("Får barnet fotograferas och synas på fritidsgårdens webbplats och i sociala medier?", "☒", "☐", ""),
             ("Kan barnet simma 200 meter?", "☒", "☐", ""),
             ("Har barnet allergier eller behöver specialkost? Beskriv i så fall i kommentarsfältet.", "☐", "☒",
              "Laktosfri mjölk, inga nötter"),
             ("Får barnet gå hem själv efter dagens aktiviteter?", "☐", "☒", ""),
             ("Behöver barnet hjälp att ta sin medicin under dagen, till exempel astmamedicin eller allergitabletter?",
              "☐", "☐", "")]
QUESTION_HEAD = ("Fråga", "Ja", "Nej", "Kommentar")


def writer_table(name, widths, rows, styles):
    """A ruled Writer table: rows of texts, styles[c] the paragraph style of column c (the first row
    in FormHead); answers its automatic styles and its XML."""
    xml = (f'<table:table table:name="{name}" table:style-name="{name}">'
           + "".join(f'<table:table-column table:style-name="{name}.{c}"/>' for c in range(len(widths))))
    for r, cells in enumerate(rows):
        xml += "<table:table-row>" + "".join(
            f'<table:table-cell table:style-name="{name}.cell" office:value-type="string">'
            + para(text, "FormHead" if r == 0 else styles[c]) + "</table:table-cell>" for c, text in enumerate(cells))
        xml += "</table:table-row>"
    automatic = (f'<style:style style:name="{name}" style:family="table"><style:table-properties '
                 f'style:width="{sum(widths)}cm" table:align="left"/></style:style>'
                 + "".join(f'<style:style style:name="{name}.{c}" style:family="table-column"><style:table-column-properties '
                           f'style:column-width="{w}cm"/></style:style>' for c, w in enumerate(widths))
                 + f'<style:style style:name="{name}.cell" style:family="table-cell"><style:table-cell-properties '
                   f'fo:padding="0.1cm" fo:border="0.5pt solid #000000"/></style:style>')
    return automatic, xml + "</table:table>"


form_styles, form_table = writer_table("Fragor", [9.2, 1.4, 1.4, 4.0], [QUESTION_HEAD] + QUESTIONS,
                                       ["Cell", "CellCentre", "CellCentre", "Cell"])
field_stops = tab_stops((4.2, "left", None))
writer("writer-checkboxes", "URW Bookman", 10, f'''
 <style:style style:name="Field" style:family="paragraph"><style:paragraph-properties fo:margin-bottom="0.12cm">{field_stops}</style:paragraph-properties></style:style>
 <style:style style:name="Heading" style:family="paragraph"><style:paragraph-properties fo:margin-top="0.4cm" fo:margin-bottom="0.2cm"/><style:text-properties fo:font-size="12pt" fo:font-weight="bold"/></style:style>
 <style:style style:name="Cell" style:family="paragraph"/>
 <style:style style:name="CellCentre" style:family="paragraph"><style:paragraph-properties fo:text-align="center"/></style:style>
 <style:style style:name="FormHead" style:family="paragraph"><style:text-properties fo:font-weight="bold"/></style:style>''',
       form_styles, para("Anmälan till sommarkollo 2027", "Title")
       + para("Fyll i blanketten och lämna den på fritidsgården senast den 15 april 2027.")
       + "".join(para("\t".join(f), "Field") for f in FORM_FIELDS)
       + para("Frågor om barnet", "Heading") + form_table + para("")
       + para("Underskrift vårdnadshavare: ________________________________")
       + para("Uppgifterna behandlas enligt fritidsgårdens integritetspolicy och raderas efter sommaren."))
expected["writer-checkboxes.pdf"] = {"Sida 1": grid(FORM_FIELDS) + [[]] + grid([QUESTION_HEAD] + QUESTIONS)}


def calc(name, sheet, widths, styles, rows, data_styles="", page=""):
    """A Calc sheet: rows of (row style, cells); a cell is (value, cell style), its value None (empty),
    a text, a number, or ("time", "PT06H12M00S"); widths in cm; styles: automatic cell and row
    styles; data_styles: number styles; page: the page layout's properties."""
    def cell(v, style):
        if v is None:
            return f'<table:table-cell table:style-name="{style}"/>'
        if isinstance(v, tuple):
            return (f'<table:table-cell table:style-name="{style}" office:value-type="time" '
                    f'office:time-value="{v[1]}"><text:p/></table:table-cell>')
        if isinstance(v, str):
            return (f'<table:table-cell table:style-name="{style}" office:value-type="string">'
                    f'<text:p>{esc(v)}</text:p></table:table-cell>')
        return (f'<table:table-cell table:style-name="{style}" office:value-type="float" office:value="{v}">'
                f'<text:p/></table:table-cell>')
    columns = "".join(f'<style:style style:name="co{i}" style:family="table-column"><style:table-column-properties '
                      f'style:column-width="{w}cm"/></style:style>' for i, w in enumerate(widths))
    body = ""
    for row_style, cells in rows:
        body += f'<table:table-row table:style-name="{row_style}">' if row_style else "<table:table-row>"
        body += "".join(cell(v, s) for v, s in cells) + "</table:table-row>\n"
    layout = (f'<style:page-layout style:name="pm1"><style:page-layout-properties {page}/></style:page-layout>'
              if page else "")
    master = ('<office:master-styles><style:master-page style:name="Default" style:page-layout-name="pm1"/>'
              '</office:master-styles>' if page else "")
    columns_xml = "".join(f'<table:table-column table:style-name="co{i}"/>' for i in range(len(widths)))
    soffice(name, "fods", f"""<?xml version="1.0" encoding="UTF-8"?>
<office:document {NS} office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
<office:styles>
 <style:default-style style:family="table-cell"><style:text-properties fo:language="sv" fo:country="SE"/></style:default-style>
 {data_styles}
</office:styles>
<office:automatic-styles>
 {layout}{columns}
 {styles}
</office:automatic-styles>{master}
<office:body><office:spreadsheet><table:table table:name="{sheet}">{columns_xml}
{body}</table:table></office:spreadsheet></office:body></office:document>""")


def cell_style(name, cell="", paragraph="", text="", data=""):
    return (f'<style:style style:name="{name}" style:family="table-cell"'
            + (f' style:data-style-name="{data}"' if data else "") + ">"
            + (f"<style:table-cell-properties {cell}/>" if cell else "")
            + (f"<style:paragraph-properties {paragraph}/>" if paragraph else "")
            + (f"<style:text-properties {text}/>" if text else "") + "</style:style>")


BOLD = 'fo:font-weight="bold"'
CENTRE = 'fo:text-align="center"'
RIGHT = 'fo:text-align="end"'
LINE = "0.5pt solid #000000"
ALL = f'fo:border="{LINE}"'
SV = 'number:language="sv" number:country="SE"'
GROUPED = (f'<number:number-style style:name="N0" {SV}><number:number number:decimal-places="0" '
           'number:min-integer-digits="1" number:grouping="true"/></number:number-style>')

# --- A bus timetable from Calc: the runs in columns under two header rows (the run's number, a
# number; its days), the stops down the first column, times as time values printed "06:12", a dash
# where a run does not stop, a rule under the header, a key to the abbreviations under the table.
RUNS = [(401, "M–F", 5 * 60 + 42), (403, "M–F", 6 * 60 + 12), (405, "M–F", 6 * 60 + 42), (407, "M–F", 7 * 60 + 5),
        (409, "M–L", 7 * 60 + 35), (411, "M–L", 8 * 60 + 5), (413, "Lö", 9 * 60 + 10), (415, "Sö", 10 * 60 + 10)]
STOPS = [("Centralstationen", 0), ("Vasaplan", 2), ("Rådhustorget", 4), ("Universitetet", 7), ("Ålidhem C", 10),
         ("Sofiehem", 12), ("Nydalahöjd", 15), ("Ersboda Torg", 18), ("Ersbodaskolan", 19), ("Industrivägen", 22),
         ("Ersmark", 26), ("Röbäck vändplan", 30)]
NOT_STOPPING = {(401, "Ersmark"), (401, "Röbäck vändplan"), (413, "Universitetet"), (415, "Universitetet"),
                (415, "Ersbodaskolan"), (407, "Ersbodaskolan")}
styles = (cell_style("h", text=BOLD) + cell_style("hn", text=BOLD, paragraph=RIGHT)
          + cell_style("hl", cell=f'fo:border-bottom="{LINE}"', text=BOLD)
          + cell_style("hlr", cell=f'fo:border-bottom="{LINE}"', text=BOLD, paragraph=RIGHT)
          + cell_style("t", text='fo:font-size="9pt"') + cell_style("tm", text='fo:font-size="9pt"', data="Nt")
          + cell_style("td", text='fo:font-size="9pt"', paragraph=CENTRE) + cell_style("k", text='fo:font-size="8pt"'))
sheet = [(None, [("Tur", "h")] + [(n, "hn") for n, _, _ in RUNS]),
         (None, [("Hållplats", "hl")] + [(days, "hlr") for _, days, _ in RUNS])]
timetable = [["Tur"] + [n for n, _, _ in RUNS], ["Hållplats"] + [days for _, days, _ in RUNS]]
for stop, offset in STOPS:
    cells, shown = [(stop, "t")], [stop]
    for n, _, start in RUNS:
        if (n, stop) in NOT_STOPPING:
            cells.append(("–", "td"))
            shown.append("–")
        else:
            at = start + offset
            cells.append((("time", f"PT{at // 60:02d}H{at % 60:02d}M00S"), "tm"))
            shown.append(f"{at // 60:02d}:{at % 60:02d}")
    sheet.append((None, cells))
    timetable.append(shown)
sheet += [(None, []), (None, [("M–F = måndag–fredag, M–L = måndag–lördag, Lö = lördag, Sö = söndag.", "k")]),
          (None, [("– = turen stannar inte vid hållplatsen.", "k")])]
calc("calc-timetable", "Linje 4", [3.6] + [1.5] * 8, styles, sheet,
     '<number:time-style style:name="Nt"><number:hours number:style="long"/><number:text>:</number:text>'
     '<number:minutes number:style="long"/></number:time-style>')
expected["calc-timetable.pdf"] = {"Sida 1": timetable}

# --- A Calc driving log ruled as a grid whose first row is empty (left for a title never written),
# the header under it wrapping in its cells, odometer readings with digit groups.
LOG = [("2026-09-01", 45210, 45484, "Kundbesök Skellefteå", "KE"), ("2026-09-03", 45484, 45522, "Möte Holmsund", "KE"),
       ("2026-09-08", 45522, 45748, "Mässa Örnsköldsvik", "PL"), ("2026-09-12", 45748, 45810, "Leverans Vännäs", "PL"),
       ("2026-09-19", 45810, 46058, "Service Lycksele", "KE"), ("2026-09-26", 46058, 46071, "Posten", "AS")]
LOG_HEAD = ("Datum", "Mätarställning start", "Mätarställning slut", "Körda km", "Resans ändamål", "Förare")
styles = (cell_style("e", cell=ALL)
          + cell_style("hw", cell=ALL + ' fo:wrap-option="wrap" style:vertical-align="top"', text=BOLD)
          + cell_style("t", cell=ALL) + cell_style("n", cell=ALL, data="N0") + cell_style("c", cell=ALL, paragraph=CENTRE))
sheet = [(None, [(None, "e")] * 6), (None, [(h, "hw") for h in LOG_HEAD])]
sheet += [(None, [(d, "t"), (a, "n"), (b, "n"), (b - a, "n"), (why, "t"), (who, "c")]) for d, a, b, why, who in LOG]
calc("calc-empty-first-row", "Körjournal", [2.4, 3.0, 3.0, 1.9, 4.6, 1.6], styles, sheet, GROUPED)
expected["calc-empty-first-row.pdf"] = {"Sida 1": [[], list(LOG_HEAD)] + [
    [d, a, b, b - a, why, who] for d, a, b, why, who in LOG]}

# --- A Calc price list in three currencies and with units, each from a number format, on a
# landscape page: pieces in stock ("14 st"), fitting time ("6,5 h"), prices in kronor
# ("89 900,00 kr"), euros ("7 890,00 €") and dollars ("$8,450.00"), a margin in per cent ("18,2 %",
# one negative); the texts stay texts.
GOODS = [("Värmepump Nordic 8", 14, 6.5, 89900, 7890, 8450, 0.182),
         ("Värmepump Nordic 12", 6, 8.0, 112500, 9875, 10560, 0.164),
         ("Luftvärmepump Kompakt", 31, 3.5, 24990, 2195, 2345, 0.221),
         ("Varmvattenberedare 300 l", 9, 4.0, 18750, 1645, 1760, 0.117),
         ("Solfångare 2,5 m²", 22, 5.5, 12400, 1089, 1164, -0.025),
         ("Styrenhet Smart", 57, 0.5, 3490, 306.5, 327.5, 0.305)]
GOODS_HEAD = ("Artikel", "I lager", "Monteringstid", "Pris SEK", "Pris EUR", "Pris USD", "Marginal")


def goods_texts(g):
    name, stock, hours, sek, eur, usd, margin = g
    return [name, f"{stock} st", f"{hours:.1f}".replace(".", ",") + " h", kronor(sek * 100) + " kr",
            kronor(round(eur * 100)) + " €", f"${usd:,.2f}", f"{margin * 100:.1f}".replace(".", ",") + " %"]


styles = (cell_style("h", cell=f'fo:border-bottom="{LINE}"', text=BOLD)
          + cell_style("hr", cell=f'fo:border-bottom="{LINE}"', text=BOLD, paragraph=RIGHT)
          + cell_style("t") + cell_style("st", data="Nst") + cell_style("hh", data="Nh") + cell_style("kr", data="Nkr")
          + cell_style("eur", data="Neur") + cell_style("usd", data="Nusd") + cell_style("pc", data="Npc"))
sheet = [(None, [(GOODS_HEAD[0], "h")] + [(h, "hr") for h in GOODS_HEAD[1:]])]
sheet += [(None, [(g[0], "t"), (g[1], "st"), (g[2], "hh"), (g[3], "kr"), (g[4], "eur"), (g[5], "usd"), (g[6], "pc")])
          for g in GOODS]
TWO = 'number:decimal-places="2" number:min-integer-digits="1" number:grouping="true"'
calc("calc-currency-units", "Prislista", [5.0, 1.9, 3.0, 3.2, 2.8, 2.8, 2.2], styles, sheet, f'''
 <number:number-style style:name="Nst" {SV}><number:number number:decimal-places="0" number:min-integer-digits="1" number:grouping="true"/><number:text> st</number:text></number:number-style>
 <number:number-style style:name="Nh" {SV}><number:number number:decimal-places="1" number:min-integer-digits="1"/><number:text> h</number:text></number:number-style>
 <number:currency-style style:name="Nkr" {SV}><number:number {TWO}/><number:text> </number:text><number:currency-symbol {SV}>kr</number:currency-symbol></number:currency-style>
 <number:currency-style style:name="Neur" {SV}><number:number {TWO}/><number:text> </number:text><number:currency-symbol number:language="fi" number:country="FI">€</number:currency-symbol></number:currency-style>
 <number:currency-style style:name="Nusd" number:language="en" number:country="US"><number:currency-symbol number:language="en" number:country="US">$</number:currency-symbol><number:number {TWO}/></number:currency-style>
 <number:percentage-style style:name="Npc" {SV}><number:number number:decimal-places="1" number:min-integer-digits="1"/><number:text> %</number:text></number:percentage-style>''',
     page='fo:page-width="29.7cm" fo:page-height="21cm" style:print-orientation="landscape" fo:margin="1.5cm"')
expected["calc-currency-units.pdf"] = {"Sida 1": [list(GOODS_HEAD)] + grid([goods_texts(g) for g in GOODS])}

# --- A Calc attendance sheet in a full grid: the dates' header cells turned by 45°, an "x" where
# someone came (the count's header upright), a date whose rehearsal was cancelled left empty down its column, a count per
# person and per date.
DATES = ["2 sep", "9 sep", "16 sep", "23 sep", "30 sep", "7 okt", "14 okt", "21 okt"]
SINGERS = ["Anna Berg", "Bo Ek", "Cecilia Holm", "David Nyström", "Eva Lund", "Fredrik Sjö", "Greta Åberg",
           "Hassan Ali", "Ingrid Öst", "Johan Dahl"]
attended = {(s, d) for s in range(len(SINGERS)) for d in range(len(DATES)) if d != 6 and (s * 5 + d * 3) % 7 != 0}
styles = (cell_style("up", cell=ALL + ' style:rotation-angle="45" style:vertical-align="bottom"', text=BOLD)
          + cell_style("hb", cell=ALL + ' style:vertical-align="bottom"', text=BOLD)
          + cell_style("t", cell=ALL) + cell_style("x", cell=ALL, paragraph=CENTRE) + cell_style("n", cell=ALL)
          + cell_style("b", cell=ALL, text=BOLD) + cell_style("bn", cell=ALL, text=BOLD)
          + '<style:style style:name="tall" style:family="table-row"><style:table-row-properties style:row-height="2.0cm" '
            'style:use-optimal-row-height="false"/></style:style>')
sheet = [("tall", [("Namn", "hb")] + [(d, "up") for d in DATES] + [("Summa", "hb")])]
attendance = [["Namn"] + DATES + ["Summa"]]
for s, name in enumerate(SINGERS):
    marks = ["x" if (s, d) in attended else None for d in range(len(DATES))]
    count = sum(1 for m in marks if m)
    sheet.append((None, [(name, "t")] + [(m, "x") for m in marks] + [(count, "n")]))
    attendance.append([name] + marks + [count])
per_date = [sum(1 for s in range(len(SINGERS)) if (s, d) in attended) or None for d in range(len(DATES))]
sheet.append((None, [("Närvarande", "b")] + [(c, "bn") for c in per_date] + [(None, "bn")]))
attendance.append(row(["Närvarande"] + per_date))
calc("calc-diagonal-header", "Närvaro", [3.4] + [1.3] * 8 + [1.5], styles, sheet)
expected["calc-diagonal-header.pdf"] = {"Sida 1": attendance}

# --- An Impress slide holding nothing but a table of two rows: its header and one row.
MEETING = [("Möte", "Datum", "Tid", "Lokal", "Ansvarig"), ("Årsmöte", "2027-02-11", "18:30", "Stora salen", "Maria Holm")]
cells = ('<style:style style:name="th" style:family="table-cell"><style:graphic-properties draw:fill="none"/>'
         '<style:paragraph-properties fo:border-bottom="0.05cm solid #000000" fo:padding="0.2cm"/>'
         '<style:text-properties fo:font-size="20pt" fo:font-weight="bold"/></style:style>'
         '<style:style style:name="td" style:family="table-cell"><style:graphic-properties draw:fill="none"/>'
         '<style:paragraph-properties fo:padding="0.2cm"/><style:text-properties fo:font-size="20pt"/></style:style>')
table = "".join("<table:table-row>" + "".join(f'<table:table-cell table:style-name="{"th" if i == 0 else "td"}">'
                                              f'<text:p text:style-name="{"pb" if i == 0 else "p"}">{esc(v)}</text:p></table:table-cell>' for v in r)
                + "</table:table-row>" for i, r in enumerate(MEETING))
columns_xml = "".join(f'<table:table-column table:style-name="mc{c}"/>' for c in range(len(MEETING[0])))
cells += ('<style:style style:name="p" style:family="paragraph"><style:text-properties fo:font-size="20pt"/></style:style>'
          '<style:style style:name="pb" style:family="paragraph"><style:text-properties fo:font-size="20pt" '
          'fo:font-weight="bold"/></style:style>')
cells += "".join(f'<style:style style:name="mc{c}" style:family="table-column"><style:table-column-properties '
                 f'style:column-width="{w}cm"/></style:style>' for c, w in enumerate([3.6, 4.6, 2.8, 4.8, 5.2]))
soffice("impress-two-rows", "fodp", f"""<?xml version="1.0" encoding="UTF-8"?>
<office:document {NS} office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.presentation">
<office:styles>
 <style:default-style style:family="paragraph"><style:text-properties style:font-name="Nimbus Sans" fo:font-family="'Nimbus Sans'" fo:language="sv" fo:country="SE"/></style:default-style>
</office:styles>
<office:automatic-styles>
 <style:page-layout style:name="PM1"><style:page-layout-properties fo:margin-top="0cm" fo:margin-bottom="0cm" fo:margin-left="0cm" fo:margin-right="0cm" fo:page-width="25.4cm" fo:page-height="19.05cm" style:print-orientation="landscape"/></style:page-layout>
 {cells}
</office:automatic-styles>
<office:master-styles><style:master-page style:name="Default" style:page-layout-name="PM1"/></office:master-styles>
<office:body><office:presentation><draw:page draw:name="Sida1" draw:master-page-name="Default">
 <draw:frame svg:x="1.5cm" svg:y="7cm" svg:width="21cm" svg:height="3cm"><table:table>{columns_xml}{table}</table:table></draw:frame>
</draw:page></office:presentation></office:body></office:document>""")
expected["impress-two-rows.pdf"] = {"Sida 1": grid(MEETING)}


# --- Chromium: HTML printed to PDF by a headless browser, its fonts from the URW and DejaVu faces.
FONTS = os.path.join(WORK, "fonts.conf")
with open(FONTS, "w") as f:
    f.write(f"""<?xml version="1.0"?><!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig><dir>/usr/share/fonts/truetype/dejavu</dir><dir>/usr/share/fonts/opentype/urw-base35</dir>
<cachedir>{WORK}/fc-cache</cachedir>
<alias><family>sans-serif</family><prefer><family>Nimbus Sans</family></prefer></alias>
<alias><family>serif</family><prefer><family>C059</family></prefer></alias>
</fontconfig>""")
BROWSER_ENV = dict(os.environ, FONTCONFIG_FILE=FONTS, HOME=WORK)


def print_pdf(name, html):
    """Prints HTML with a headless Chromium."""
    path = source(name + ".html", html)
    if wanted(name):
        subprocess.run(["chromium", "--headless", "--no-sandbox", "--disable-gpu", "--no-pdf-header-footer",
                        f"--user-data-dir={WORK}/profile", f"--print-to-pdf={os.path.join(HERE, name + '.pdf')}",
                        "file://" + path], check=True, env=BROWSER_ENV, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)


def tr(cells, classes=(), tag="td", attributes=""):
    """A table row; classes[c] is the class of cell c (or "")."""
    return f"<tr{attributes}>" + "".join(
        f'<{tag}{" class=" + classes[c] if c < len(classes) and classes[c] else ""}>{esc(v)}</{tag}>'
        for c, v in enumerate(cells)) + "</tr>\n"


# --- A bank statement whose deposits and withdrawals stand in columns of their own (a withdrawal
# without a sign), a running balance that goes below zero, dotted rules between rows, texts aligned
# to the top of their cells (one wraps), the opening and closing balance rows filling only the
# balance, a double rule over the closing one; a summary block of label/value pairs under it.
OPENING = 281240
MOVES = [("2026-10-02", "2026-10-02", "Hyra oktober Bostadsbolaget", -745000),
         ("2026-10-03", "2026-10-02", "Kortköp Matboden Ersboda", -61235),
         ("2026-10-06", "2026-10-06", "Swish från Per Strand", 50000),
         ("2026-10-08", "2026-10-07", "Autogiro Försäkringsbolaget Trygghet ömsesidigt", -38900),
         ("2026-10-12", "2026-10-10", "Kortköp Apoteket Linden", -15450),
         ("2026-10-15", "2026-10-15", "Överföring sparkonto", -100000),
         ("2026-10-25", "2026-10-25", "Lön oktober Byggtjänst i Umeå AB", 2864000),
         ("2026-10-27", "2026-10-26", "Kortköp Drivmedel Umeå", -74520),
         ("2026-10-31", "2026-10-31", "Avgift kontokredit", -4500)]
STATEMENT_HEAD = ("Bokföringsdag", "Valutadag", "Text", "Insättning", "Uttag", "Saldo")
statement = [("2026-10-01", "", "Ingående saldo", "", "", kronor(OPENING))]
balance = OPENING
for booked, valued, text, amount in MOVES:
    balance += amount
    statement.append((booked, valued, text, kronor(amount) if amount > 0 else "", kronor(-amount) if amount < 0 else "",
                      kronor(balance)))
statement.append(("2026-10-31", "", "Utgående saldo", "", "", kronor(balance)))
SUMMARY = [("Summa insättningar", kronor(sum(m[3] for m in MOVES if m[3] > 0))),
           ("Summa uttag", kronor(-sum(m[3] for m in MOVES if m[3] < 0))),
           ("Antal transaktioner", str(len(MOVES)))]
N = ("", "", "", "n", "n", "n")
statement_rows = tr(STATEMENT_HEAD, N, "th") + tr(statement[0], N, attributes=" class=edge") + "".join(
    tr(r, N) for r in statement[1:-1]) + tr(statement[-1], N, attributes=" class=closing")
print_pdf("browser-bank-balance", f"""<!DOCTYPE html><html lang="sv"><head><meta charset="utf-8"><style>
@page {{ size: A4; margin: 16mm 18mm; }}
body {{ font-family: 'Nimbus Sans'; font-size: 9.5pt; }}
.top {{ display: flex; justify-content: space-between; align-items: baseline; }}
.bank {{ font-size: 16pt; font-weight: bold; }}
table {{ border-collapse: collapse; }}
.moves {{ width: 100%; margin-top: 14px; }}
th {{ text-align: left; border-bottom: 1.2px solid #000; padding: 4px 6px; }}
td {{ padding: 4px 6px; vertical-align: top; border-bottom: 1px dotted #888; }}
td:nth-child(3) {{ width: 150px; }}
.n {{ text-align: right; white-space: nowrap; }}
.closing td {{ border-top: 3px double #000; border-bottom: none; font-weight: bold; }}
.summary td {{ border: none; padding: 2px 12px 2px 0; }}
h2 {{ font-size: 11pt; margin: 22px 0 6px; }}
.foot {{ margin-top: 40px; font-size: 7.5pt; color: #444; }}
</style></head><body>
<div class="top"><span class="bank">Norrå Sparbank</span><span>Kontoutdrag nr 10 &middot; Sida 1 av 1</span></div>
<p>Lena Strand<br>Storgatan 12<br>903 26 Umeå</p>
<p>Privatkonto 8327-9, 123 456 789-0 &middot; Period 2026-10-01 – 2026-10-31 &middot; Kontokredit 10 000 kr</p>
<table class="moves">
{statement_rows}</table>
<h2>Sammanställning</h2>
<table class="summary">
{"".join(tr(r, ("", "n")) for r in SUMMARY)}</table>
<p class="foot">Norrå Sparbank AB (publ) &middot; Org.nr 516401-0000 &middot; Styrelsens säte Umeå &middot;
Kundtjänst 090-10 20 30</p>
</body></html>""")
expected["browser-bank-balance.pdf"] = {"Sida 1": grid([STATEMENT_HEAD] + statement) + [[]] + grid(SUMMARY)}

# --- A report set in two page columns (CSS columns): the heading across both; in the left column
# prose and a figure (an SVG bar chart with its own numbers and month names) with its caption under
# it; in the right column prose, a caption over a table ruled above, under its header and below,
# one note wrapping in a middle row, empty notes, and prose under it.
BATHS = [("Badplats", "Prover", "Tjänligt", "Anmärkning"), ("Nydalasjön", "8", "8", ""),
         ("Gammlia strand", "6", "5", "Algblomning vecka 31, badet avrått i fyra dagar"),
         ("Bettnessand", "8", "8", ""), ("Sörmjöle havsbad", "7", "6", "Höga halter E. coli 12 juli"),
         ("Hissjösjön", "4", "4", "")]
MONTHS = [("Maj", 12), ("Jun", 31), ("Jul", 44), ("Aug", 27)]
WATER = ["Miljö- och hälsoskyddskontoret tar varje sommar vattenprover vid kommunens strandbad. Proverna "
         "analyseras av ett ackrediterat laboratorium, och resultaten publiceras på kommunens webbplats inom "
         "en vecka.",
         "Sommaren 2026 var varmare än normalt, och antalet prover ökade därför i juli, när fler badade och "
         "risken för algblomning var som störst. Provtagningen följer Havs- och vattenmyndighetens "
         "föreskrifter.",
         "Ett prov bedöms som tjänligt när halterna av E. coli och intestinala enterokocker ligger under "
         "gränsvärdena. Vid tjänligt med anmärkning tas ett nytt prov inom en vecka."]
chart = ('<svg width="250" height="150" xmlns="http://www.w3.org/2000/svg" font-family="Nimbus Sans" font-size="9">'
         '<line x1="30" y1="10" x2="30" y2="125" stroke="#000"/><line x1="30" y1="125" x2="240" y2="125" stroke="#000"/>')
for k, label in enumerate(("0", "10", "20", "30", "40", "50")):
    y = 125 - k * 22
    chart += f'<text x="24" y="{y + 3}" text-anchor="end">{label}</text>'
for k, (month, count) in enumerate(MONTHS):
    x = 45 + k * 48
    chart += (f'<rect x="{x}" y="{125 - count * 2.2}" width="30" height="{count * 2.2}" fill="#7a9cc6"/>'
              f'<text x="{x + 15}" y="138" text-anchor="middle">{month}</text>'
              f'<text x="{x + 15}" y="{121 - count * 2.2}" text-anchor="middle">{count}</text>')
chart += "</svg>"
print_pdf("browser-columns-figure", f"""<!DOCTYPE html><html lang="sv"><head><meta charset="utf-8"><style>
@page {{ size: A4; margin: 20mm; }}
body {{ font-family: serif; font-size: 10pt; line-height: 1.35; }}
h1 {{ font-size: 18pt; margin: 0 0 12px; }}
.cols {{ column-count: 2; column-gap: 8mm; text-align: justify; }}
figure {{ margin: 10px 0; break-inside: avoid; }}
figcaption, .caption {{ font-size: 8.5pt; font-style: italic; }}
.right {{ break-before: column; }}
table {{ border-collapse: collapse; width: 100%; font-size: 8.5pt; line-height: 1.2; text-align: left;
         border-top: 1px solid #000; border-bottom: 1px solid #000; margin: 4px 0 10px; }}
th {{ border-bottom: 0.6px solid #000; padding: 3px 3px; }}
td {{ padding: 3px 3px; vertical-align: top; }}
.n {{ text-align: right; }}
</style></head><body>
<h1>Badvattenkvalitet sommaren 2026</h1>
<div class="cols">
<p>{WATER[0]}</p><p>{WATER[1]}</p>
<figure>{chart}<figcaption>Figur 1. Antal vattenprover per månad, maj–augusti 2026.</figcaption></figure>
<p>{WATER[2]}</p>
<div class="right">
<p>{WATER[2]}</p>
<div class="caption">Tabell 1. Provresultat per badplats.</div>
<table>{tr(BATHS[0], ("", "n", "n", ""), "th")}{"".join(tr(r, ("", "n", "n", "")) for r in BATHS[1:])}</table>
<p>{WATER[0]}</p>
</div></div>
</body></html>""")
expected["browser-columns-figure.pdf"] = {"Sida 1": grid(BATHS)}

# --- A shop receipt printed to a narrow page (80 mm wide, as a receipt printer's roll): a centred
# head, items with their quantity and price in small type (a weighed item's quantity in kilograms,
# a member discount on a row of its own with a negative amount), the total in large type as the
# items' last row, a VAT breakdown of its own and the payment under it.
ITEMS = [("Mellanmjölk 1,5 l", "2", "35,80"), ("Bröd rågkaka", "1", "32,95"), ("Bananer", "0,845 kg", "21,04"),
         ("Kaffe mellanrost 450 g", "1", "64,90"), ("Medlemsrabatt kaffe", "", "-6,49"),
         ("Diskmedel", "1", "29,50"), ("Pant", "4", "8,00")]
RATES = [12, 12, 12, 12, 12, 25, 0]  # each item's VAT in per cent
cents = [int(i[2].replace(",", "")) for i in ITEMS]
total = sum(cents)
VAT = [("Moms %", "Moms", "Netto", "Brutto")]
for rate in (12, 25, 0):
    gross = sum(c for c, r in zip(cents, RATES) if r == rate)
    vat = round(gross * rate / (100 + rate))
    VAT.append((f"{rate},00", kronor(vat), kronor(gross - vat), kronor(gross)))
RECEIPT_TOTAL = ("Totalt", "", kronor(total))
print_pdf("browser-receipt", f"""<!DOCTYPE html><html lang="sv"><head><meta charset="utf-8"><style>
@page {{ size: 80mm 150mm; margin: 5mm 4mm; }}
body {{ font-family: 'DejaVu Sans'; font-size: 7pt; }}
.c {{ text-align: center; }}
.shop {{ font-size: 11pt; font-weight: bold; }}
table {{ border-collapse: collapse; width: 100%; }}
td, th {{ padding: 1px 0; text-align: left; }}
th {{ border-bottom: 0.5px solid #000; }}
.n {{ text-align: right; }}
.total td {{ font-size: 11pt; font-weight: bold; border-top: 0.5px solid #000; padding-top: 3px; }}
.vat {{ margin-top: 8px; }}
</style></head><body>
<div class="c shop">Handlarn Ersboda</div>
<div class="c">Ersboda Torg 3, 906 21 Umeå<br>Org.nr 556123-4567</div>
<p>2026-11-14 16:42 &nbsp; Kassa 2 &nbsp; Kvitto 8812</p>
<table>{tr(("Vara", "Antal", "Belopp"), ("", "n", "n"), "th")}{"".join(tr(i, ("", "n", "n")) for i in ITEMS)}{tr(RECEIPT_TOTAL, ("", "", "n"), attributes=" class=total")}</table>
<table class="vat">{tr(VAT[0], ("", "n", "n", "n"), "th")}{"".join(tr(v, ("", "n", "n", "n")) for v in VAT[1:])}</table>
<p>Bankkort ************1234<br>Köp godkänt, kontaktlöst</p>
<p class="c">Tack för besöket!<br>Öppet alla dagar 7–22</p>
</body></html>""")
expected["browser-receipt.pdf"] = {"Sida 1": grid([("Vara", "Antal", "Belopp")] + ITEMS + [RECEIPT_TOTAL]) + [[]]
                                   + grid(VAT)}



def reportlab(name, script):
    """Runs a ReportLab script (Debian's python3-reportlab) that writes the PDF named by its argument."""
    path = source(name + ".py", script)
    if wanted(name):
        run(["/usr/bin/python3", path, os.path.join(HERE, name + ".pdf")])


# --- A stock-take list drawn line by line (a report generator's canvas) over two pages: the header
# on each page, on the first the sum carried forward under a rule ("Att transportera"), on the second
# that sum brought forward first ("Transport"); the labels of both and of the total start in the
# first column and run on over the second; 8 pt type; a signature line and the page numbers.
THINGS = ["Skruvdragare 18 V", "Borrmaskin 750 W", "Bits PH2 25 mm", "Slippapper K120", "Vinkelslip 125 mm",
          "Sticksåg", "Tumstock 2 m", "Vattenpass 60 cm", "Hammare 450 g", "Fogsvans 550 mm", "Skyddsglasögon",
          "Hörselskydd", "Arbetshandskar", "Kabelvinda 25 m", "Spackel 10 l", "Målartejp 36 mm", "Pensel 50 mm",
          "Roller 18 cm", "Silikon vit", "Lim trä"]
UNITS_OF = ["st", "st", "fp", "fp", "st", "st", "st", "st", "st", "st", "st", "st", "par", "st", "hink", "rl", "st",
            "st", "tub", "fl"]
stock = []
for i in range(75):
    k = (i * 7) % len(THINGS)
    count = (i * 37) % 180 + 1
    price = (i * 7919) % 250000 + 500
    stock.append((str(100210 + i * 37), THINGS[k], f"{'ABCD'[i % 4]}-{(i // 4) % 12 + 1:02d}-{i % 5 + 1}", str(count),
                  UNITS_OF[k], kronor(price), kronor(count * price), count * price))
STOCK_HEAD = ("Artikelnr", "Benämning", "Lagerplats", "Antal", "Enhet", "Inpris", "Värde")
ON_FIRST = 55
carried = sum(s[7] for s in stock[:ON_FIRST])
stock_total = sum(s[7] for s in stock)
reportlab("reportlab-transport", """import sys
from reportlab.lib.pagesizes import A4
from reportlab.pdfgen import canvas
stock, head, on_first, carried, total = %r, %r, %r, %r, %r
W, H = A4
c = canvas.Canvas(sys.argv[1], pagesize=A4, invariant=1)
LEFT = {0: 40, 1: 92, 2: 285, 4: 392}
RIGHT = {3: 385, 5: 470, 6: 555}


def line(y, texts, font="Helvetica"):
    c.setFont(font, 8)
    for col, text in enumerate(texts):
        if text:
            if col in LEFT:
                c.drawString(LEFT[col], y, text)
            else:
                c.drawRightString(RIGHT[col], y, text)


def rule(y):
    c.setLineWidth(0.5)
    c.line(40, y, 555, y)


def footer(page):
    c.setFont("Helvetica", 7)
    c.drawCentredString(W / 2, 30, "Sida %%d av 2" %% page)


c.setFont("Helvetica-Bold", 14)
c.drawString(40, H - 50, "Inventeringslista")
c.setFont("Helvetica", 9)
c.drawString(40, H - 66, "Lager Borlänge · Inventeringsdag 2026-12-31 · Belopp i kronor")
line(H - 95, head, "Helvetica-Bold")
rule(H - 99)
y = H - 112
for s in stock[:on_first]:
    line(y, s[:7])
    y -= 11
rule(y + 5)
line(y - 7, ["Att transportera", "", "", "", "", "", carried], "Helvetica-Bold")
footer(1)
c.showPage()
c.setFont("Helvetica", 9)
c.drawString(40, H - 50, "Inventeringslista, forts.")
line(H - 75, head, "Helvetica-Bold")
rule(H - 79)
line(H - 92, ["Transport", "", "", "", "", "", carried], "Helvetica-Bold")
y = H - 105
for s in stock[on_first:]:
    line(y, s[:7])
    y -= 11
rule(y + 5)
line(y - 7, ["Summa lagervärde", "", "", "", "", "", total], "Helvetica-Bold")
c.setFont("Helvetica", 9)
c.drawString(40, y - 60, "Inventerat av: ______________________")
c.drawString(300, y - 60, "Kontrollerat av: ______________________")
footer(2)
c.showPage()
c.save()
""" % (stock, STOCK_HEAD, ON_FIRST, kronor(carried), kronor(stock_total)))
expected["reportlab-transport.pdf"] = {
    "Sida 1": grid([STOCK_HEAD] + [s[:7] for s in stock[:ON_FIRST]] + [("Att transportera", "", "", "", "", "", kronor(carried))]),
    "Sida 2": grid([STOCK_HEAD, ("Transport", "", "", "", "", "", kronor(carried))] + [s[:7] for s in stock[ON_FIRST:]]
                   + [("Summa lagervärde", "", "", "", "", "", kronor(stock_total))])}

# --- An on-call roster whose rows are told apart by alternate shading alone: no rules at all, the
# header bold on the unshaded first row, 8 pt type in tight cells, the week numbers centred, the
# reserve left empty in some weeks, phone numbers with spaces and a hyphen.
import datetime
PEOPLE = [("Maria Holm", "070-312 45 87"), ("Ahmed Yusuf", "073-998 10 22"), ("Lisa Berglund", "076-145 66 03"),
          ("Tomas Eriksson", "070-820 31 59"), ("Sofia Karlsson", "072-407 88 14")]
MONTHS_SV = ["jan", "feb", "mar", "apr", "maj", "jun", "jul", "aug", "sep", "okt", "nov", "dec"]
roster = []
for week in range(1, 19):
    start = datetime.date(2027, 1, 4) + datetime.timedelta(weeks=week - 1)
    end = start + datetime.timedelta(days=6)
    on, reserve = PEOPLE[week % 5], PEOPLE[(week + 2) % 5]
    roster.append((str(week), f"{start.day} {MONTHS_SV[start.month - 1]}", f"{end.day} {MONTHS_SV[end.month - 1]}",
                   on[0], reserve[0] if week % 4 else "", on[1]))
ROSTER_HEAD = ("Vecka", "Från", "Till", "Jourhavande", "Reserv", "Telefon")
reportlab("reportlab-shading-only", """import sys
from reportlab.lib import colors
from reportlab.lib.pagesizes import A4
from reportlab.lib.styles import getSampleStyleSheet
from reportlab.platypus import Paragraph, SimpleDocTemplate, Spacer, Table, TableStyle
rows, head = %r, %r
styles = getSampleStyleSheet()
doc = SimpleDocTemplate(sys.argv[1], pagesize=A4, invariant=1, leftMargin=56, rightMargin=56, topMargin=56)
table = Table([list(head)] + [list(r) for r in rows], colWidths=[34, 44, 44, 90, 90, 74])
table.setStyle(TableStyle([("FONT", (0, 0), (-1, -1), "Helvetica", 8), ("FONT", (0, 0), (-1, 0), "Helvetica-Bold", 8),
                           ("ROWBACKGROUNDS", (0, 0), (-1, -1), [colors.white, colors.HexColor("#e4ebf2")]),
                           ("ALIGN", (0, 0), (0, -1), "CENTRE"),
                           ("TOPPADDING", (0, 0), (-1, -1), 1.5), ("BOTTOMPADDING", (0, 0), (-1, -1), 1.5),
                           ("LEFTPADDING", (0, 0), (-1, -1), 3), ("RIGHTPADDING", (0, 0), (-1, -1), 3)]))
table.hAlign = "LEFT"
doc.build([Paragraph("Jourlista IT-support, vecka 1–18 2027", styles["Heading2"]),
           Paragraph("Jourhavande nås dygnet runt på telefonnumret i listan. Reserven går in om jourhavande "
                     "blir sjuk eller inte svarar inom 30 minuter.", styles["BodyText"]),
           Spacer(1, 8), table, Spacer(1, 10),
           Paragraph("Byte av jourpass meddelas till enhetschefen senast en vecka i förväg.", styles["BodyText"])])
""" % (roster, ROSTER_HEAD))
expected["reportlab-shading-only.pdf"] = {"Sida 1": grid([ROSTER_HEAD] + roster)}


def latex(name, text, runs=1, engine="pdflatex"):
    """A LaTeX layout (TeX Live 2022); runs: passes."""
    source(name + ".tex", text)
    if wanted(name):
        for _ in range(runs):
            run([engine, "-interaction=nonstopmode", "-output-directory", WORK, name + ".tex"])
        os.replace(os.path.join(WORK, name + ".pdf"), os.path.join(HERE, name + ".pdf"))


LATEX_SWEDISH = r"""\usepackage[utf8]{inputenc}
\usepackage[T1]{fontenc}
\usepackage{lmodern}
"""


def tex(cell):
    """A cell's text for LaTeX: a minus as math, groups of digits set apart by a thin kern."""
    if re.fullmatch(r"-?[\d ]+(,\d+)?", cell):
        return cell.replace(" ", r"\,").replace("-", "$-$")
    return cell.replace("%", r"\%").replace("&", r"\&")


def tabular_rows(rows, cell=tex):
    return "".join(" & ".join(cell(c) for c in r) + r" \\" + "\n" for r in rows)


# --- A table set sideways on a portrait page (rotating's sidewaystable: the content turned by a
# quarter, no /Rotate), on the page after the prose that points to it; its caption turned with it,
# the page number upright under it.
HOUSING = [("Gävleborgs län", "287 382", "1 204", "1 388", "1 012", "1 140", "4,0", "12,6"),
           ("Västernorrlands län", "244 193", "986", "1 102", "874", "931", "3,8", "6,5"),
           ("Jämtlands län", "132 054", "712", "655", "598", "689", "5,2", "15,2"),
           ("Västerbottens län", "275 891", "2 145", "1 876", "1 730", "2 012", "7,3", "16,3"),
           ("Norrbottens län", "248 480", "1 980", "2 410", "1 255", "1 190", "4,8", "-5,2"),
           ("Dalarnas län", "288 387", "1 322", "1 207", "1 141", "1 263", "4,4", "10,7")]
HOUSING_HEAD = ("Län", "Invånare", "Påbörjade 2025", "Påbörjade 2026", "Färdigställda 2025", "Färdigställda 2026",
                "Per 1 000 inv.", "Förändring (%)")
latex("latex-sidewaystable", r"""\documentclass[11pt,a4paper]{article}
""" + LATEX_SWEDISH + r"""\usepackage[margin=2.5cm]{geometry}
\usepackage{rotating}
\renewcommand{\tablename}{Tabell}
\begin{document}
\section*{Bostadsbyggandet i Norrland och Dalarna}
Bostadsbyggandet ökade under 2026 i fem av sex län. Ökningen var störst i Västerbottens och Jämtlands län,
där flera större projekt påbörjades under våren. I Norrbottens län minskade antalet färdigställda
lägenheter, eftersom flera projekt har skjutits upp i väntan på nya detaljplaner.

Tabell~\ref{bostad} på nästa sida visar påbörjade och färdigställda lägenheter per län. Uppgifterna för
2026 är preliminära och kan komma att justeras när den slutliga statistiken publiceras i maj.

\begin{sidewaystable}
\centering
\caption{Påbörjade och färdigställda lägenheter per län 2025--2026}\label{bostad}
\medskip
\begin{tabular}{lrrrrrrr}
\hline
""" + tabular_rows([HOUSING_HEAD]) + r"""\hline
""" + tabular_rows(HOUSING) + r"""\hline
\end{tabular}
\end{sidewaystable}
\end{document}
""", runs=2)
expected["latex-sidewaystable.pdf"] = {"Sida 2": grid([HOUSING_HEAD] + HOUSING)}

# --- 14 pt type (extarticle): a caption over a table whose numbers stand aligned on their decimal
# comma (dcolumn), whole numbers and one to two decimals in one column, a double rule under the
# header, a math minus, a raised note mark after a number and one after a name, the notes under it.
KEYS = [("Skattesats (%)", "22,10", "22,10", "22,35"), ("Invånare", "48 214", "48 902", "49 377"),
        ("Nettokostnad per invånare (kr)", "56 210", "58 944", "61 020"), ("Resultat (mnkr)", "14,2", "-8,6", "3,1"),
        ("Soliditet (%)", "38,4", "35,9", "36,7"), ("Investeringar (mnkr)", "212,5", "348,0", "295,4"),
        ("Låneskuld per invånare (kr)", "41 880", "47 325", "49 010")]


def key_tex(r):
    cells = [r[0].replace("%", r"\%") + (r"\textsuperscript{b}" if r[0].startswith("Investeringar") else "")]
    for c, v in enumerate(r[1:]):
        cells.append(v.replace(" ", r"\,") + ("^{a}" if r[0].startswith("Resultat") and c == 2 else ""))
    return " & ".join(cells) + r" \\" + "\n"


latex("latex-dcolumn-large", r"""\documentclass[14pt,a4paper]{extarticle}
""" + LATEX_SWEDISH + r"""\usepackage[margin=2.2cm]{geometry}
\usepackage{dcolumn}
\newcolumntype{d}{D{,}{,}{2}}
\renewcommand{\tablename}{Tabell}
\pagestyle{empty}
\begin{document}
\section*{Kommunens ekonomi i sammandrag}
Årets resultat väntas bli positivt efter fjolårets underskott. Skattesatsen höjdes med 25 öre
från och med 2026.

\begin{table}[h]
\centering
\caption{Nyckeltal 2024--2026}
\begin{tabular}{lddd}
\hline
Nyckeltal & \multicolumn{1}{c}{2024} & \multicolumn{1}{c}{2025} & \multicolumn{1}{c}{2026} \\
\hline\hline
""" + "".join(key_tex(r) for r in KEYS) + r"""\hline
\end{tabular}

\smallskip
{\footnotesize \textsuperscript{a} Prognos per augusti.\quad \textsuperscript{b} Exklusive de kommunala bolagen.}
\end{table}

Investeringarna minskar något under 2026, men låneskulden fortsätter att öka.
\end{document}
""")
expected["latex-dcolumn-large.pdf"] = {"Sida 1": [["Nyckeltal", 2024, 2025, 2026]] + [
    row([r[0] + ("b" if r[0].startswith("Investeringar") else "")] + list(r[1:])) for r in KEYS]}

# --- A 16:9 beamer slide (a small wide media box, no /Rotate) in the Madrid theme: the frame title
# in its bar, two bullets, a table whose body rows alternate shading (xcolor's \rowcolors) under a
# coloured header row, changes written with a plus sign, and the footline's three boxes (author,
# title, date and slide number) along the bottom.
CHANNELS = [("Webbhandel", "12 450", "13 980", "15 210", "+18,4"), ("Butiker", "21 330", "19 870", "20 415", "-3,2"),
            ("Företagsförsäljning", "8 215", "8 940", "9 105", "+6,1"), ("Återförsäljare", "4 120", "3 985", "4 260", "+0,8"),
            ("Totalt", "46 115", "46 775", "48 990", "+4,9")]
CHANNEL_HEAD = ("Kanal", "Kv 1", "Kv 2", "Kv 3", "Förändring (%)")
latex("latex-beamer-rowcolors", r"""\documentclass[aspectratio=169,xcolor=table]{beamer}
""" + LATEX_SWEDISH + r"""\usetheme{Madrid}
\title{Kvartalsrapport}
\author{Sara Nilsson}
\institute{Ekonomiavdelningen}
\date{12 november 2026}
\begin{document}
\begin{frame}{Försäljning per kanal (tkr)}
\begin{itemize}
\item Webbhandeln växer för sjätte kvartalet i rad.
\item Butikerna tappar mindre än väntat efter ombyggnaden i Umeå.
\end{itemize}
\vspace{0.6em}
\centering\small
\rowcolors{2}{gray!15}{white}
\begin{tabular}{lrrrr}
\rowcolor{blue!20}""" + tabular_rows([CHANNEL_HEAD]) + tabular_rows(
    [[c.replace(" ", "~") for c in r] for r in CHANNELS[:-1]], cell=lambda c: c) + r"""\hline
""" + tabular_rows([[c.replace(" ", "~") for c in CHANNELS[-1]]], cell=lambda c: c) + r"""\end{tabular}
\end{frame}
\end{document}
""", runs=2)
expected["latex-beamer-rowcolors.pdf"] = {"Sida 1": grid([CHANNEL_HEAD] + CHANNELS)}

# --- The grids go into expected.json beside the other rounds' layouts.
path = os.path.join(HERE, "expected.json")
everything = json.load(open(path)) if os.path.exists(path) else {}
everything.update(expected)
json.dump(everything, open(path, "w"), ensure_ascii=False, indent=1)
