# Helpers of make_pitfalls.py: each writes a layout's source beside its PDF and runs the program that
# sets it (LibreOffice, pdfLaTeX, groff, enscript, a2ps, Ghostscript, ImageMagick, tesseract,
# matplotlib), and keeps the rows a person reads from it for expected.json.
import json, os, re, subprocess, sys, tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
WORK = tempfile.mkdtemp(prefix="pitfall-layouts-")
ONLY = set(sys.argv[1:])
PYTHON = "/usr/bin/python3"  # Debian's, which has matplotlib
expected = {}
# Dates and document ids the programs write follow this (pdfTeX, groff, Ghostscript), so that
# making a layout again changes its file only where its source changed.
os.environ.setdefault("SOURCE_DATE_EPOCH", "1796083200")
os.environ.setdefault("FORCE_SOURCE_DATE", "1")


def wanted(name):
    return not ONLY or name in ONLY


def source(filename, text, encoding="utf-8"):
    """Writes a source file beside the PDFs; answers its path."""
    path = os.path.join(HERE, filename)
    with open(path, "w", encoding=encoding) as f:
        f.write(text)
    return path


def run(command, **options):
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, cwd=HERE, **options)


def expect(name, rows, prose=(), alts=None):
    """The table rows a person reads from name.pdf (cells as printed), the sentences of the page
    that are no table's cells, and other readings a person could equally give."""
    expected[name] = [list(r) for r in rows]
    if prose:
        expected[name + ":prose"] = list(prose)
    for label, other in (alts or {}).items():
        expected[name + ":alt-" + label] = [list(r) for r in other]


def page_words(name):
    out = subprocess.run(["pdftotext", name + ".pdf", "-"], capture_output=True, text=True, cwd=HERE, check=True)
    return out.stdout.split()


def check(name):
    """Every word of every expected cell stands on the pages (as pdftotext reads them): a producer
    that set a cell otherwise than the data it was given shows here, not in a test."""
    if not wanted(name):
        return
    words = {}
    for w in page_words(name):
        words[w] = words.get(w, 0) + 1
    # OCR spaces digit groups unevenly ("1250 000" for "1 250 000"): the same value.
    tokens = page_words(name)
    runs = {"".join(tokens[i:j]) for i in range(len(tokens)) for j in range(i + 1, min(i + 4, len(tokens)) + 1)}
    missing = []
    for r in expected[name]:
        for cell in r:
            if re.fullmatch(r"-?\d{1,3}( \d{3})+(,\d+)?", cell) and cell.replace(" ", "") in runs:
                continue
            for w in cell.split():
                if words.get(w, 0) == 0:
                    parts = re.findall(r"[^-]+-|[^-]+$", w)  # a word broken at its hyphen at a line's end
                    joined = w.endswith("-") and any(k.startswith(w[:-1]) for k in words)  # "gång-" at a line's end
                    if not joined and words.get(w.replace("-", ""), 0) == 0 and (  # pdftotext joins such a word
                            len(parts) < 2 or any(words.get(p, 0) == 0 for p in parts)):
                        missing.append(w)
                else:
                    words[w] -= 1
    if missing:
        raise SystemExit(f"{name}: not on the page as given: {missing}")


def save():
    path = os.path.join(HERE, "expected.json")
    everything = json.load(open(path, encoding="utf-8")) if os.path.exists(path) else {}
    everything.update(expected)
    with open(path, "w", encoding="utf-8") as f:
        json.dump(dict(sorted(everything.items())), f, ensure_ascii=False, indent=1)
        f.write("\n")


def esc(text):
    return text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")


# --- LibreOffice 7.4: flat OpenDocument files through soffice --headless --convert-to pdf.
NS = '''xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
 xmlns:number="urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0"
 xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0"'''


def soffice(name, filename, outdir=HERE):
    if wanted(name):
        run(["soffice", f"-env:UserInstallation=file://{WORK}/lo", "--headless", "--convert-to", "pdf", "--outdir",
             outdir, filename])


def writer(name, body, styles="", automatic="", font="DejaVu Sans", size=10, page="21cm,29.7cm", margins="2cm",
           footer="", outdir=HERE, header=""):
    """A Writer document; styles: paragraph styles; automatic: table and section styles; footer and
    header: the page footer's and header's paragraphs; outdir: where its PDF goes (WORK for a page to
    be scanned)."""
    width, height = page.split(",")
    footer_style = ('<style:footer-style><style:header-footer-properties fo:min-height="0cm" fo:margin-top="0.4cm"/>'
                    '</style:footer-style>' if footer else "")
    footer_xml = f"<style:footer>{footer}</style:footer>" if footer else ""
    header_style = ('<style:header-style><style:header-footer-properties fo:min-height="0cm" fo:margin-bottom="0.6cm"/>'
                    '</style:header-style>' if header else "")
    header_xml = f"<style:header>{header}</style:header>" if header else ""
    source(name + ".fodt", f'''<?xml version="1.0" encoding="UTF-8"?>
<office:document {NS} office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.text">
<office:font-face-decls><style:font-face style:name="{font}" svg:font-family="'{font}'"/></office:font-face-decls>
<office:styles>
 <style:default-style style:family="paragraph"><style:paragraph-properties fo:margin-top="0cm" fo:margin-bottom="0cm"/><style:text-properties style:font-name="{font}" fo:font-size="{size}pt" fo:language="sv" fo:country="SE"/></style:default-style>
 <style:style style:name="Body" style:family="paragraph"><style:paragraph-properties fo:margin-bottom="0.25cm"/></style:style>
 <style:style style:name="Title" style:family="paragraph"><style:paragraph-properties fo:margin-bottom="0.35cm"/><style:text-properties fo:font-size="{size + 6}pt" fo:font-weight="bold"/></style:style>
 <style:style style:name="Cell" style:family="paragraph"/>
 <style:style style:name="CellRight" style:family="paragraph"><style:paragraph-properties fo:text-align="end"/></style:style>
 <style:style style:name="CellCentre" style:family="paragraph"><style:paragraph-properties fo:text-align="center"/></style:style>
 <style:style style:name="CellHead" style:family="paragraph"><style:text-properties fo:font-weight="bold"/></style:style>
 <style:style style:name="CellHeadRight" style:family="paragraph"><style:paragraph-properties fo:text-align="end"/><style:text-properties fo:font-weight="bold"/></style:style>
 {styles}
</office:styles>
<office:automatic-styles>
 <style:page-layout style:name="pm1"><style:page-layout-properties fo:page-width="{width}" fo:page-height="{height}" fo:margin-top="{margins}" fo:margin-bottom="{margins}" fo:margin-left="{margins}" fo:margin-right="{margins}"/>{header_style}{footer_style}</style:page-layout>
 {automatic}
</office:automatic-styles>
<office:master-styles><style:master-page style:name="Standard" style:page-layout-name="pm1">{header_xml}{footer_xml}</style:master-page></office:master-styles>
<office:body><office:text>{body}</office:text></office:body></office:document>''')
    soffice(name, name + ".fodt", outdir)


def para(text, style="Body"):
    """A paragraph; a tab in text is a tab."""
    return f'<text:p text:style-name="{style}">' + "<text:tab/>".join(esc(t) for t in text.split("\t")) + "</text:p>"


def tab_stops(*stops):
    """Writer tab stops: (position in cm, "left"/"right"/"center")."""
    return "<style:tab-stops>" + "".join(
        f'<style:tab-stop style:position="{p}cm"' + ("" if k == "left" else f' style:type="{k}"') + "/>"
        for p, k in stops) + "</style:tab-stops>"


def writer_table(name, widths, rows, styles, cell="", head_rows=0, spans=None, valign=""):
    """A Writer table: rows of texts; styles[c] the paragraph style of column c (header rows bold);
    cell: the cells' properties (padding, borders); spans: {(row, col): rows spanned}. Answers its
    automatic styles and its XML."""
    spans = spans or {}
    covered = {(r + k, c) for (r, c), n in spans.items() for k in range(1, n)}
    xml = (f'<table:table table:name="{name}" table:style-name="{name}">'
           + "".join(f'<table:table-column table:style-name="{name}.{c}"/>' for c in range(len(widths))))

    def row_xml(r, cells):
        out = "<table:table-row>"
        for c, text in enumerate(cells):
            if (r, c) in covered:
                out += "<table:covered-table-cell/>"
                continue
            span = f' table:number-rows-spanned="{spans[(r, c)]}"' if (r, c) in spans else ""
            style = styles[c]
            if r < head_rows:
                style = "CellHeadRight" if style == "CellRight" else "CellHead"
            out += (f'<table:table-cell table:style-name="{name}.cell"{span} office:value-type="string">'
                    + "".join(para(line, style) for line in text.split("\n")) + "</table:table-cell>")
        return out + "</table:table-row>"

    if head_rows:
        xml += "<table:table-header-rows>" + "".join(row_xml(r, rows[r]) for r in range(head_rows)) + \
               "</table:table-header-rows>"
    xml += "".join(row_xml(r, rows[r]) for r in range(head_rows, len(rows)))
    automatic = (f'<style:style style:name="{name}" style:family="table"><style:table-properties '
                 f'style:width="{sum(widths)}cm" table:align="left"/></style:style>'
                 + "".join(f'<style:style style:name="{name}.{c}" style:family="table-column"><style:table-column-properties '
                           f'style:column-width="{w}cm"/></style:style>' for c, w in enumerate(widths))
                 + f'<style:style style:name="{name}.cell" style:family="table-cell"><style:table-cell-properties '
                   f'{cell} {valign}/></style:style>')
    return automatic, xml + "</table:table>"


def calc(name, widths, rows, styles, data_styles="", page="", sheet="Blad1", merges=None):
    """A Calc sheet printed: rows of (row height in cm or None, cells); a cell is (value, style), its
    value None (empty), a text or a number; merges: {(row, col): (rows, cols)}."""
    merges = merges or {}
    covered = {(r + i, c + j) for (r, c), (n, m) in merges.items() for i in range(n) for j in range(m)} - set(merges)
    heights = sorted({h for h, _ in rows if h})
    row_styles = "".join(f'<style:style style:name="ro{i}" style:family="table-row"><style:table-row-properties '
                         f'style:row-height="{h}cm" style:use-optimal-row-height="false"/></style:style>'
                         for i, h in enumerate(heights))

    def cell(r, c, v, style):
        if (r, c) in covered:
            return "<table:covered-table-cell/>"
        span = ""
        if (r, c) in merges:
            n, m = merges[(r, c)]
            span = f' table:number-rows-spanned="{n}" table:number-columns-spanned="{m}"'
        if v is None:
            return f'<table:table-cell table:style-name="{style}"{span}/>'
        if isinstance(v, str):
            return (f'<table:table-cell table:style-name="{style}"{span} office:value-type="string">'
                    f'<text:p>{esc(v)}</text:p></table:table-cell>')
        return (f'<table:table-cell table:style-name="{style}"{span} office:value-type="float" office:value="{v}">'
                f'<text:p/></table:table-cell>')

    body = ""
    for r, (height, cells) in enumerate(rows):
        body += (f'<table:table-row table:style-name="ro{heights.index(height)}">' if height else "<table:table-row>")
        body += "".join(cell(r, c, v, s) for c, (v, s) in enumerate(cells)) + "</table:table-row>\n"
    columns = "".join(f'<style:style style:name="co{i}" style:family="table-column"><style:table-column-properties '
                      f'style:column-width="{w}cm"/></style:style>' for i, w in enumerate(widths))
    layout = f'<style:page-layout style:name="pm1"><style:page-layout-properties {page}/></style:page-layout>' if page else ""
    master = ('<office:master-styles><style:master-page style:name="Default" style:page-layout-name="pm1"/>'
              '</office:master-styles>' if page else "")
    source(name + ".fods", f"""<?xml version="1.0" encoding="UTF-8"?>
<office:document {NS} office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
<office:styles>
 <style:default-style style:family="table-cell"><style:text-properties fo:language="sv" fo:country="SE"/></style:default-style>
 {data_styles}
</office:styles>
<office:automatic-styles>
 {layout}{columns}{row_styles}
 {styles}
</office:automatic-styles>{master}
<office:body><office:spreadsheet><table:table table:name="{sheet}">{"".join(f'<table:table-column table:style-name="co{i}"/>' for i in range(len(widths)))}
{body}</table:table></office:spreadsheet></office:body></office:document>""")
    soffice(name, name + ".fods")


def number_style(name, decimals, grouping=True, language="sv", country="SE"):
    """A Calc number format: decimals after the separator of the language's convention."""
    return (f'<number:number-style style:name="{name}" number:language="{language}" number:country="{country}">'
            f'<number:number number:decimal-places="{decimals}" number:min-integer-digits="1" '
            f'number:grouping="{str(grouping).lower()}"/></number:number-style>')


def cell_style(name, cell="", paragraph="", text="", data=""):
    return (f'<style:style style:name="{name}" style:family="table-cell"'
            + (f' style:data-style-name="{data}"' if data else "") + ">"
            + (f"<style:table-cell-properties {cell}/>" if cell else "")
            + (f"<style:paragraph-properties {paragraph}/>" if paragraph else "")
            + (f"<style:text-properties {text}/>" if text else "") + "</style:style>")


# --- pdfLaTeX (TeX Live 2022).
LATEX_SWEDISH = r"""\usepackage[utf8]{inputenc}
\usepackage[T1]{fontenc}
\usepackage{lmodern}
"""


def latex(name, text, runs=1, outdir=HERE):
    """A LaTeX layout; it finds the files made in WORK (a chart) as its own."""
    source(name + ".tex", text)
    if wanted(name):
        env = dict(os.environ, TEXINPUTS=f".:{WORK}:")
        for _ in range(runs):
            run(["pdflatex", "-interaction=nonstopmode", "-halt-on-error", "-output-directory", WORK, name + ".tex"],
                env=env)
        if outdir != WORK:
            os.replace(os.path.join(WORK, name + ".pdf"), os.path.join(outdir, name + ".pdf"))


def tex(cell):
    """A cell's text for LaTeX: groups of digits set apart by a thin kern, a minus in math."""
    if re.fullmatch(r"-?\d{1,3}( \d{3})+(,\d+)?|-\d+(,\d+)?", cell):
        return cell.replace(" ", r"\,").replace("-", "$-$")
    return cell.replace("%", r"\%").replace("&", r"\&")


def tabular_rows(rows, cell=tex):
    return "".join(" & ".join(cell(c) for c in r) + r" \\" + "\n" for r in rows)


# --- groff 1.22 (ms macros, tbl) to PDF with gropdf; UTF-8 input through preconv (-k).
def groff(name, text, macros="-ms", outdir=HERE):
    path = source(name + ".ms", text)
    if wanted(name):
        with open(os.path.join(outdir, name + ".pdf"), "wb") as out:
            subprocess.run(["groff", "-k", "-t", macros, "-Tpdf", "-P-pa4", path], check=True, stdout=out, cwd=HERE)


# --- Plain text printed to PostScript (enscript or a2ps, Latin-1 input) and made PDF by ps2pdf.
def fixed_width(rows, widths, gap=2):
    """Lines of text in columns: a width > 0 left-aligns its column, < 0 right-aligns it."""
    out = []
    for r in rows:
        cells = [c.ljust(w) if w > 0 else c.rjust(-w) for c, w in zip(r, widths)]
        out.append((" " * gap).join(cells).rstrip())
    return out


def printed_text(name, text, printer):
    path = source(name + ".txt", text, encoding="latin-1")
    if wanted(name):
        ps = os.path.join(WORK, name + ".ps")
        if printer == "enscript":
            run(["enscript", "-B", "-f", "Courier10", "-X", "latin1", "-o", ps, path])
        elif printer == "a2ps":
            run(["a2ps", "-1", "--portrait", "--borders=no", "-f", "10", "--encoding=latin1", "--header=",
                 "--left-title=2026-12-19 08:14", f"--center-title={name}.txt", "--right-title=Sida 1",
                 "--left-footer=", "--footer=", "--right-footer=", "-o", ps, path])
        run(["ps2pdf", "-sPAPERSIZE=a4", ps, name + ".pdf"])


def writer_text(name, text, font="DejaVu Sans Mono"):
    """A plain text file opened in Writer (its text import, UTF-8, in font) and printed to PDF."""
    source(name + ".txt", text)
    if wanted(name):
        run(["soffice", f"-env:UserInstallation=file://{WORK}/lo", "--headless", f"--infilter=Text (encoded):UTF8,LF,{font},sv-SE",
             "--convert-to", "pdf:writer_pdf_Export", "--outdir", HERE, name + ".txt"])


# --- A scan: a page rendered to pixels, turned a little, blurred, noised and made grey as a
# scanner gives it, then read by tesseract 5 (Swedish) into a PDF with its text under the image.
def scanned(name, dpi=300, turn=0.35, blur="0x0.6", noise=0.6, seed=5):
    """Scans WORK/name.pdf, the page as printed, into name.pdf beside the others."""
    if not wanted(name):
        return
    page_pdf = os.path.join(WORK, name + ".pdf")
    png = os.path.join(WORK, name)
    run(["pdftoppm", "-r", str(dpi), "-gray", "-png", "-singlefile", page_pdf, png])
    rough = os.path.join(WORK, name + "-scan.jpg")
    run(["/usr/bin/convert", png + ".png", "-background", "white", "-rotate", str(turn), "-blur", blur, "-seed", str(seed),
         "-attenuate", str(noise), "+noise", "Gaussian", "-colorspace", "Gray", "-level", "6%,94%", "-density",
         str(dpi), "-quality", "70", rough])
    run(["tesseract", rough, os.path.join(WORK, name + "-ocr"), "-l", "swe", "--dpi", str(dpi), "pdf"])
    os.replace(os.path.join(WORK, name + "-ocr.pdf"), os.path.join(HERE, name + ".pdf"))


# --- matplotlib 3.6 (Debian's python3-matplotlib): a script beside the PDF that writes it.
def matplotlib(name, script, filename=None, outdir=HERE):
    """Runs a matplotlib script written beside the PDFs (as filename, name.py unless given) that
    writes the PDF named by its argument, name.pdf in outdir."""
    path = source(filename or name + ".py", script)
    if wanted(name):
        run([PYTHON, path, os.path.join(outdir, name + ".pdf")])


# --- reportlab 3.6 (Debian's python3-reportlab): a script beside the PDF that draws it.
def reportlab(name, script):
    matplotlib(name, script)
