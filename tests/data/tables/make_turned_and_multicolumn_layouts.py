#!/usr/bin/env python3
# Writes the sources of table layouts turned, set landscape or in columns, none of them like the
# layouts of make_layouts.py and make_printed_layouts.py, converts them to PDF (pdflatex, ReportLab, groff,
# a headless Chromium, LibreOffice) and adds their grids to expected.json the same way: every
# table's whole grid as a reader of the page sees it, sheet by sheet ("Sida N"), texts as strings
# and numbers as numbers, an empty cell as null, no trailing empty cells.
# Needs TeX Live (with texlive-latex-extra), Debian's python3-reportlab, groff, chromium and
# LibreOffice; only to make the files.
# Run in this folder: python3 make_turned_and_multicolumn_layouts.py [name …] (makes only the named layouts again).
import json, os, re, subprocess, sys, tempfile

ONLY = set(sys.argv[1:])
HERE = os.path.dirname(os.path.abspath(__file__))
WORK = tempfile.mkdtemp(prefix="turned-and-multicolumn-layouts-")
expected = {}


def wanted(name):
    return not ONLY or name in ONLY


def source(name, text):
    """Writes a layout's source (name with its extension) beside its PDF; answers its path."""
    path = os.path.join(HERE, name)
    with open(path, "w") as f:
        f.write(text)
    return path


def run(command, **options):
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, cwd=HERE, **options)


def page_text(name, page=None, crop=None):
    """pdftotext of the layout (one page, or a part of it: crop = x, y, w, h in points)."""
    command = ["pdftotext"]
    if page:
        command += ["-f", str(page), "-l", str(page)]
    if crop:
        command += ["-x", str(crop[0]), "-y", str(crop[1]), "-W", str(crop[2]), "-H", str(crop[3]), "-r", "72"]
    out = subprocess.run(command + [name + ".pdf", "-"], capture_output=True, text=True, cwd=HERE, check=True)
    return out.stdout


def value(text, english=False):
    """The value a spreadsheet cell holds for a printed number (Swedish: groups set apart by a
    space of any kind, a decimal comma; English: groups by commas, a decimal point; either with a
    hyphen-minus or a minus sign), else the text itself; "" is an empty cell."""
    if text == "":
        return None
    plain = text.replace("\u2212", "-")
    for space in ("\u00a0", "\u202f", "\u2009"):
        plain = plain.replace(space, " ")
    if english:
        ok = re.fullmatch(r"-?\d{1,3}(,\d{3})*(\.\d+)?", plain) or re.fullmatch(r"-?\d+(\.\d+)?", plain)
        digits = plain.replace(",", "")
    else:
        ok = re.fullmatch(r"-?\d{1,3}( \d{3})*(,\d+)?", plain) or re.fullmatch(r"-?\d+(,\d+)?", plain)
        digits = plain.replace(" ", "").replace(",", ".")
    if not ok:
        return text
    number = float(digits)
    return int(number) if number == int(number) else number


def row(cells, english=False):
    """A row as a reader of the sheet sees it: values, without its empty cells at the end."""
    out = [value(c, english) if isinstance(c, str) else c for c in cells]
    while out and out[-1] is None:
        out.pop()
    return out


def grid(rows, english=False):
    return [row(r, english) for r in rows]


def latex(name, text, runs=1):
    """pdfLaTeX (TeX Live 2022); runs: passes (a longtable settles its widths in the second)."""
    source(name + ".tex", text)
    if wanted(name):
        for _ in range(runs):
            run(["pdflatex", "-interaction=nonstopmode", "-output-directory", WORK, name + ".tex"])
        os.replace(os.path.join(WORK, name + ".pdf"), os.path.join(HERE, name + ".pdf"))


LATEX_SWEDISH = r"""\usepackage[utf8]{inputenc}
\usepackage[T1]{fontenc}
\usepackage{lmodern}
"""


def tex(cell):
    return cell.replace("&", r"\&").replace("%", r"\%")


def tabular_rows(rows):
    return "".join(" & ".join(tex(c) for c in r) + r" \\" + "\n" for r in rows)


def thousands(n, space="\u00a0"):
    """n with its groups of three set apart (Swedish)."""
    text = f"{abs(n):,}".replace(",", space)
    return ("-" if n < 0 else "") + text


# --- A landscape page turned the other way: the content set on its side clockwise and the page
# carrying /Rotate 270. booktabs rules only, a rule between groups of rows, digit groups set apart
# by a thin space (a kern, no space character), negative numbers with a math minus, footnote marks
# after two numbers and the notes under the table.
STAFF_GROUPS = [
    [("Kommunledning", 84, 52, "4,1", 47, 56210, "2,3"), ("Ekonomi", 41, 29, "3,2", 45, 28940, "-1,4"),
     ("IT", 36, 11, "2,7", 41, 26120, "5,8")],
    [("Förskola", 612, 571, "8,4", 43, 318600, "1,9"), ("Grundskola", 1205, 903, "6,9", 45, 712350, "3,1"),
     ("Gymnasium", 298, 171, "5,2", 48, 201480, "-0,6")],
    [("Äldreomsorg", 1480, 1242, "9,7", 46, 802770, "4,4"), ("Hemtjänst", 522, 451, "8,9", 42, 271040, "2,0")]]
STAFF_HEAD = ("Förvaltning", "Anställda", "Kvinnor", "Sjukfrånvaro (%)", "Medelålder", "Lönekostnad (tkr)",
              "Förändring (%)")
staff = [r for group in STAFF_GROUPS for r in group]
STAFF_TOTAL = ("Totalt", sum(r[1] for r in staff), sum(r[2] for r in staff), "7,6", 45, sum(r[5] for r in staff), "2,9")
MARKS = {("Grundskola", 1): "1", ("Gymnasium", 6): "2"}


def staff_tex(r):
    cells = []
    for c, v in enumerate(r):
        if isinstance(v, int):
            text = thousands(v, r"\,")
        else:
            text = v.replace("-", "$-$") if c else v
        if (r[0], c) in MARKS:
            text += r"\textsuperscript{" + MARKS[(r[0], c)] + "}"
        cells.append(text)
    return " & ".join(cells) + r" \\" + "\n"


latex("latex-rotate270", r"""\documentclass[11pt,a4paper]{article}
""" + LATEX_SWEDISH + r"""\usepackage[margin=1.5cm]{geometry}
\usepackage{graphicx}
\usepackage{booktabs}
\pdfpageattr{/Rotate 270}
\pagestyle{empty}
\begin{document}
\noindent\rotatebox[origin=c]{-90}{\begin{minipage}[c][17cm][t]{25cm}
\section*{Personalstatistik per förvaltning 2026}
Uppgifterna avser tillsvidareanställda den 1 november 2026 och har hämtats ur lönesystemet.

\bigskip
\begin{tabular}{lrrrrrr}
\toprule
""" + " & ".join(STAFF_HEAD).replace("%", r"\%") + r""" \\
\midrule
""" + "\\midrule\n".join("".join(staff_tex(r) for r in group) for group in STAFF_GROUPS) + r"""\midrule
""" + staff_tex(STAFF_TOTAL) + r"""\bottomrule
\end{tabular}

\smallskip
{\footnotesize \textsuperscript{1} Inklusive fritidshemmen. \textsuperscript{2} Två enheter slogs samman under året.}

\bigskip
Sjukfrånvaron anges som andel av den ordinarie arbetstiden.
\end{minipage}}
\end{document}
""")
expected["latex-rotate270.pdf"] = {"Sida 1": [list(STAFF_HEAD)] + [row(list(r)) for r in staff + [STAFF_TOTAL]]}



# --- A newsletter in three columns (multicol): a small table in the middle column, prose above and
# under it, the other columns' prose beside it.
NEWS = ["Biblioteket har under hösten haft längre öppettider på torsdagar, och fler besökare har "
        "kommit på kvällarna. Barnavdelningen har fått nya möbler och en läshörna med kuddar.",
        "Sagostunderna på lördagar har varit fullsatta, och vi planerar därför ett extra tillfälle "
        "varje månad. Anmälan görs i informationsdisken eller på webbplatsen.",
        "Under oktober firade vi läsfrämjandeveckan med författarbesök, bokcirklar och en tävling "
        "för skolklasser. Vinnarklassen fick välja tjugo nya böcker till sitt klassrum.",
        "Tabellen visar antalet besök och lån per månad under hösten."]
LIBRARY = [("Månad", "Besök", "Lån"), ("Augusti", "4210", "6845"), ("September", "5980", "8120"),
           ("Oktober", "6415", "8930"), ("November", "6002", "8411"), ("December", "3877", "5264")]
MORE_NEWS = ["Den nya självbetjäningsautomaten har tagits emot väl, och köerna vid disken har blivit "
             "kortare. Personalen hjälper gärna till om något krånglar.",
             "Vi tar tacksamt emot synpunkter på utbudet. Lämna gärna ett förslag på en bok eller en "
             "tidskrift som du saknar, så försöker vi köpa in den.",
             "Under vintern startar en ny kurs i släktforskning för nybörjare. Kursen hålls i "
             "studierummet på övervåningen och leds av föreningen Rötter.",
             "Lokalhistoriska arkivet har fått en större donation av fotografier från femtiotalet, som "
             "nu skannas och läggs ut på webbplatsen under våren."]
latex("latex-threecolumn", r"""\documentclass[10pt,a4paper]{article}
""" + LATEX_SWEDISH + r"""\usepackage[margin=2cm]{geometry}
\usepackage{multicol}
\pagestyle{empty}
\begin{document}
\section*{Biblioteksnytt hösten 2026}
\begin{multicols}{3}
""" + "\n\n".join(NEWS * 2) + r"""

\begin{center}
\begin{tabular}{lrr}
\hline
""" + tabular_rows(LIBRARY[:1]) + r"""\hline
""" + tabular_rows(LIBRARY[1:]) + r"""\hline
\end{tabular}
\end{center}

""" + "\n\n".join(MORE_NEWS * 2) + r"""
\end{multicols}
\end{document}
""")
expected["latex-threecolumn.pdf"] = {"Sida 1": grid(LIBRARY)}

# --- A two-column article whose first table runs across both columns (set over them with
# \twocolumn[…], its caption above it), and a second, small table with its caption in the right
# column; negative numbers with a math minus.
KEY_FIGURES = [("Nyckeltal", "2022", "2023", "2024", "2025", "2026"),
               ("Nettoomsättning (mkr)", "412,6", "438,1", "455,9", "470,2", "498,7"),
               ("Rörelseresultat (mkr)", "31,4", "28,9", "-4,2", "12,7", "35,1"),
               ("Rörelsemarginal (%)", "7,6", "6,6", "-0,9", "2,7", "7,0"),
               ("Soliditet (%)", "41,2", "43,5", "39,8", "40,1", "44,6"),
               ("Antal anställda", "312", "318", "305", "309", "321")]
SITES = [("Ort", "Anställda"), ("Luleå", "118"), ("Umeå", "96"), ("Sundsvall", "107"), ("Summa", "321")]
REVIEW = ["Året präglades av en stark efterfrågan i alla regioner. Orderingången var den högsta i "
          "bolagets historia, och leveranserna kunde hållas trots brist på vissa komponenter under "
          "våren. Rörelsemarginalen återhämtade sig efter det svaga året 2024.",
          "Investeringarna i den nya produktionslinjen i Umeå har gett lägre kostnader per enhet. "
          "Linjen togs i full drift i maj, och kapaciteten har sedan dess ökat med en femtedel. "
          "Ytterligare effektiviseringar väntas under nästa år.",
          "Personalstyrkan ökade något. Rekryteringen har främst skett inom produktion och service, "
          "där behovet av tekniker är stort. Sjukfrånvaron minskade till 4,1 procent."]


def minus(cell):
    return cell.replace("-", "$-$") if re.fullmatch(r"-[\d,]+", cell) else cell


latex("latex-twocolumn-across", r"""\documentclass[10pt,a4paper,twocolumn]{article}
""" + LATEX_SWEDISH + r"""\usepackage[margin=2cm]{geometry}
\usepackage{caption}
\renewcommand{\tablename}{Tabell}
\pagestyle{empty}
\begin{document}
\twocolumn[{
\section*{Förvaltningsberättelse 2026}
\begin{center}
\captionof{table}{Nyckeltal 2022--2026}
\begin{tabular}{lrrrrr}
\hline
""" + tabular_rows(KEY_FIGURES[:1]) + r"""\hline
""" + tabular_rows([[minus(c) for c in r] for r in KEY_FIGURES[1:]]) + r"""\hline
\end{tabular}
\end{center}
\bigskip
}]
""" + "\n\n".join(REVIEW * 3) + r"""

\begin{table}[h]
\centering
\caption{Anställda per ort}
\begin{tabular}{lr}
\hline
""" + tabular_rows(SITES[:1]) + r"""\hline
""" + tabular_rows(SITES[1:-1]) + r"""\hline
""" + tabular_rows(SITES[-1:]) + r"""\hline
\end{tabular}
\end{table}

""" + "\n\n".join(REVIEW[:2]) + r"""
\end{document}
""")
expected["latex-twocolumn-across.pdf"] = {"Sida 1": grid(KEY_FIGURES) + [[]] + grid(SITES)}

# --- A full grid with a double rule under the header and a double bar after the first column,
# header cells set over both header rows (\multirow{2}, centred between them) and one spread over
# two columns, and each school's name set over its three rows (\multirow{3}: on the middle one).
SCHOOLS = [("Ekskolan", [("7", "54", "49", "91,2"), ("8", "51", "56", "88,7"), ("9", "47", "52", "93,0")]),
           ("Björkskolan", [("7", "38", "41", "85,4"), ("8", "44", "39", "90,1"), ("9", "40", "45", "87,6")])]
girls = sum(int(r[1]) for _, rows in SCHOOLS for r in rows)
boys = sum(int(r[2]) for _, rows in SCHOOLS for r in rows)
body = ""
for school, rows in SCHOOLS:
    for i, r in enumerate(rows):
        first = r"\multirow{3}{*}{" + school + "}" if i == 0 else ""
        body += first + " & " + " & ".join(r) + r" \\" + ("\n\\cline{2-5}\n" if i < 2 else "\n\\hline\n")
latex("latex-multirow-grid", r"""\documentclass[11pt,a4paper]{article}
""" + LATEX_SWEDISH + r"""\usepackage{multirow}
\pagestyle{empty}
\begin{document}
\section*{Elever och behörighet per skola}
Behörighet avser behörighet till gymnasiets yrkesprogram vid läsårets slut.

\medskip
\begin{tabular}{|l||c|r|r|r|}
\hline
\multirow{2}{*}{Skola} & \multirow{2}{*}{Årskurs} & \multicolumn{2}{c|}{Antal elever} & \multirow{2}{*}{Behöriga (\%)} \\
\cline{3-4}
 & & Flickor & Pojkar & \\
\hline\hline
""" + body + r"""\hline
Totalt & & """ + f"{girls} & {boys}" + r""" & 89,4 \\
\hline
\end{tabular}
\end{document}
""")
# In a ruled grid a cell set over several rows or columns is one cell of the grid: its text stands
# in the first row and the first column of the cell, as a spreadsheet's merged cell holds it.
multirow_rows = [["Skola", "Årskurs", "Antal elever", None, "Behöriga (%)"], [None, None, "Flickor", "Pojkar"]]
for school, rows in SCHOOLS:
    for i, r in enumerate(rows):
        multirow_rows.append(row([school if i == 0 else ""] + list(r)))
multirow_rows.append(row(["Totalt", "", str(girls), str(boys), "89,4"]))
expected["latex-multirow-grid.pdf"] = {"Sida 1": multirow_rows}

# --- Header cells turned by 90° in a booktabs table (graphicx \rotatebox), one of them on two
# lines; a caption above (threeparttable), footnote marks after a name and after a number, and the
# notes under the table.
CLINICS = [("Centrum", "9", "14", "38", "4,2", "12 480"), ("Norrby", "5", "8", "21", "9,5", "7 215"),
           ("Söderhamnen", "6", "11", "27", "0,0", "9 030"), ("Västra Skogen", "4", "7", "18", "12,5", "5 640"),
           ("Kvarnbacken", "7", "12", "31", "3,1", "10 905")]
CLINIC_HEAD = ["Vårdcentral", "Läkare", "Sjuksköterskor", "Antal anställda", "Andel vakanser (%)",
               "Listade patienter"]


def clinic_tex(r):
    cells = [r[0] + (r"\tnote{a}" if r[0] == "Norrby" else "")] + list(r[1:])
    cells[2] += r"\tnote{b}" if r[0] == "Söderhamnen" else ""
    cells[5] = cells[5].replace(" ", r"\,")
    return " & ".join(cells) + r" \\" + "\n"


latex("latex-rotated-headers", r"""\documentclass[11pt,a4paper]{article}
""" + LATEX_SWEDISH + r"""\usepackage{booktabs}
\usepackage{graphicx}
\usepackage{threeparttable}
\renewcommand{\tablename}{Tabell}
\pagestyle{empty}
\begin{document}
\section*{Primärvården i kommunen}
Bemanningen redovisas i antal personer, inte i heltidstjänster.

\begin{table}[h]
\centering
\begin{threeparttable}
\caption{Bemanning per vårdcentral, oktober 2026}
\begin{tabular}{lrrrrr}
\toprule
Vårdcentral & \rotatebox{90}{Läkare} & \rotatebox{90}{Sjuksköterskor} & \rotatebox{90}{Antal anställda} &
\rotatebox{90}{\begin{tabular}{@{}l@{}}Andel\\ vakanser (\%)\end{tabular}} & \rotatebox{90}{Listade patienter} \\
\midrule
""" + "".join(clinic_tex(r) for r in CLINICS) + r"""\bottomrule
\end{tabular}
\begin{tablenotes}\footnotesize
\item[a] Öppnade i mars 2026.
\item[b] Varav två på distriktssköterskemottagningen.
\end{tablenotes}
\end{threeparttable}
\end{table}

Vakanserna avser tjänster som varit obesatta i mer än tre månader.
\end{document}
""")
clinic_rows = [row(r) for r in CLINICS]
clinic_rows[1][0] = "Norrbya"  # the raised "a" stays with the name it marks
expected["latex-rotated-headers.pdf"] = {"Sida 1": [CLINIC_HEAD] + clinic_rows}

# --- A landscape page by its size (geometry: a wide media box, no /Rotate), a longtable in small
# type, tightly set, over two pages: its header only on the first; negative numbers with a math
# minus; the page number under the table.
TOWNS = ["Ale", "Alingsås", "Arvika", "Askersund", "Avesta", "Bengtsfors", "Bjuv", "Bollnäs", "Borgholm",
         "Boxholm", "Bräcke", "Degerfors", "Dorotea", "Eda", "Eksjö", "Emmaboda", "Enköping", "Falköping",
         "Filipstad", "Flen", "Forshaga", "Gagnef", "Gislaved", "Gnesta", "Gnosjö", "Grums", "Gällivare",
         "Hagfors", "Hallsberg", "Haparanda", "Heby", "Hedemora", "Hjo", "Hofors", "Hultsfred", "Hylte",
         "Håbo", "Högsby", "Hörby", "Höör", "Jokkmokk", "Kalix", "Karlsborg", "Kinda", "Kramfors",
         "Kumla", "Laxå", "Lekeberg", "Leksand", "Lindesberg", "Ljusdal", "Lomma", "Ludvika", "Lysekil",
         "Malung-Sälen", "Mellerud", "Munkedal", "Mönsterås", "Nora", "Norberg", "Nordanstig", "Nybro",
         "Ockelbo", "Orsa", "Osby", "Ovanåker", "Pajala", "Perstorp", "Ragunda", "Rättvik", "Sala",
         "Sandviken", "Sorsele", "Storuman", "Sunne", "Säffle"]
COUNTIES = ["Västra Götaland", "Värmland", "Örebro", "Dalarna", "Kalmar", "Gävleborg", "Skåne", "Jämtland"]
towns = []
for i, town in enumerate(TOWNS):
    people = (i * 7919) % 38000 + 2400
    change = (i * 131) % 900 - 450
    share = f"{abs(change) * 100 / people:.2f}".replace(".", ",")
    tax = f"{31 + (i * 37) % 300 / 100:.2f}".replace(".", ",")
    area = (i * 613) % 3900 + 120
    towns.append((str(i + 1), town, COUNTIES[i % len(COUNTIES)], thousands(people, " "), thousands(change, " "),
                  ("-" if change < 0 else "") + share, tax, thousands(area, " ")))
TOWN_HEAD = ("Nr", "Kommun", "Län", "Invånare", "Förändring", "Förändring (%)", "Skattesats (%)", "Areal (kvkm)")


def town_tex(r):
    cells = [minus(c.replace(" ", r"\,")) for c in r]
    return " & ".join(cells) + r" \\" + "\n"


latex("latex-wide-longtable", r"""\documentclass[11pt]{article}
""" + LATEX_SWEDISH + r"""\usepackage[a4paper,landscape,margin=2cm]{geometry}
\usepackage{longtable}
\usepackage{booktabs}
\begin{document}
\section*{Befolkning i urval av kommuner 2026}
{\footnotesize
\renewcommand{\arraystretch}{0.85}
\begin{longtable}{rllrrrrr}
\toprule
""" + tabular_rows([TOWN_HEAD]) + r"""\midrule
\endfirsthead
\endhead
\bottomrule
\endlastfoot
""" + "".join(town_tex(r) for r in towns) + r"""\end{longtable}
}
\end{document}
""", runs=2)
if os.path.exists(os.path.join(HERE, "latex-wide-longtable.pdf")):
    first = page_text("latex-wide-longtable", page=1).split()
    on_first = [r for r in towns if r[1] in first]
    expected["latex-wide-longtable.pdf"] = {"Sida 1": [list(TOWN_HEAD)] + grid(on_first),
                                            "Sida 2": grid(towns[len(on_first):])}


def reportlab(name, script):
    """Runs a ReportLab script (Debian's python3-reportlab) that writes the PDF named by its argument."""
    path = source(name + ".py", script)
    if wanted(name):
        run(["/usr/bin/python3", path, os.path.join(HERE, name + ".pdf")])


# --- A landscape page made by turning the page (/Rotate 90) and drawing the content on its side, as
# a report generator does: 6 pt type, tight cells in a full grid, two tables one above the other
# with a caption each, the second in English number format; a footer line.
WEEKS = []
for week in range(36, 48):
    for k, store in enumerate(("Jönköping", "Borås")):
        i = (week - 36) * 2 + k
        orders = 310 + (i * 97) % 240
        lines = orders * 3 + (i * 31) % 90
        units = lines * 4 + (i * 53) % 400
        returns = (i * 13) % 40 + 2
        WEEKS.append((str(week), store, str(orders), str(lines), thousands(units, " "), str(returns),
                      f"{returns * 100 / orders:.1f} %".replace(".", ","),
                      f"{8 + (i * 37) % 900 / 100:.2f}".replace(".", ","), str((i * 7) % 31 - 15)))
WEEK_HEAD = ("Vecka", "Lager", "Order", "Orderrader", "Plockade enheter", "Returer", "Returandel", "Snittvikt (kg)",
             "Avvikelse (st)")
MARKETS = [("Market", "Units", "Revenue", "Share", "Change"),
           ("Norway", "1,240", "1,845,300.00", "31.2%", "+4.5%"), ("Denmark", "860", "1,102,750.50", "18.6%", "-2.1%"),
           ("Finland", "1,015", "1,390,120.00", "23.5%", "+0.8%"), ("Germany", "402", "968,400.25", "16.4%", "+12.0%"),
           ("Poland", "317", "611,900.00", "10.3%", "-6.4%"), ("Total", "3,834", "5,918,470.75", "100.0%", "+2.9%")]
reportlab("reportlab-rotate90", """import sys
from reportlab.lib import colors
from reportlab.lib.pagesizes import A4, landscape
from reportlab.pdfgen import canvas
from reportlab.platypus import Table, TableStyle
weeks, head, markets = %r, %r, %r
W, H = A4
# The page is stored upright (ReportLab takes the size as shown) and shown turned a quarter
# clockwise; the content is drawn as the page is shown (842 wide, 595 high) and turned back onto
# the stored page.
c = canvas.Canvas(sys.argv[1], pagesize=landscape(A4), invariant=1)
c.setPageRotation(90)
c.transform(0, 1, -1, 0, W, 0)
style = [("FONT", (0, 0), (-1, -1), "Helvetica", 6), ("FONT", (0, 0), (-1, 0), "Helvetica-Bold", 6),
         ("GRID", (0, 0), (-1, -1), 0.25, colors.black), ("ALIGN", (2, 1), (-1, -1), "RIGHT"),
         ("TOPPADDING", (0, 0), (-1, -1), 1), ("BOTTOMPADDING", (0, 0), (-1, -1), 1),
         ("LEFTPADDING", (0, 0), (-1, -1), 2), ("RIGHTPADDING", (0, 0), (-1, -1), 2)]
c.setFont("Helvetica-Bold", 12)
c.drawString(40, 555, "Lagerstatistik hösten 2026")
c.setFont("Helvetica", 7)
c.drawString(40, 530, "Tabell 1. Utleveranser per vecka och lager, vecka 36–47")
t1 = Table([list(head)] + [list(r) for r in weeks])
t1.setStyle(TableStyle(style))
w, h = t1.wrapOn(c, 760, 500)
t1.drawOn(c, 40, 524 - h)
y = 524 - h - 22
c.setFont("Helvetica", 7)
c.drawString(40, y, "Table 2. Export sales by market (USD)")
t2 = Table([list(r) for r in markets])
t2.setStyle(TableStyle(style[:3] + [("ALIGN", (1, 1), (-1, -1), "RIGHT")] + style[4:]))
w, h = t2.wrapOn(c, 760, 500)
t2.drawOn(c, 40, y - 6 - h)
c.setFont("Helvetica", 6)
c.drawRightString(800, 30, "Utskrift 2026-11-30 08:14   Sida 1 av 1")
c.showPage()
c.save()
""" % (WEEKS, WEEK_HEAD, MARKETS))
expected["reportlab-rotate90.pdf"] = {"Sida 1": [list(WEEK_HEAD)] + grid(WEEKS) + [[]] + grid(MARKETS, english=True)}

# --- A price list set in two page columns (two frames): the table runs down the left column and
# on in the right one, its header repeated there; 6 pt type, a rule under the header only.
GOODS = ["Skruv", "Mutter", "Bricka", "Spik", "Plugg", "Gångjärn", "Handtag", "Vinkeljärn", "Krok", "Kedja"]
SIZES = ["M4", "M5", "M6", "M8", "M10", "40 mm", "60 mm", "80 mm"]
FINISH = ["förzinkad", "rostfri", "svartlackerad", "mässing"]
UNITS = ["st", "fp", "ask", "m"]
PRICES = []
for i in range(140):
    price = (i * 7919) % 40000 + 95
    PRICES.append((f"{10 + i // 40}-{1000 + i * 7}", f"{GOODS[i % 10]} {SIZES[i % 8]} {FINISH[i % 4]}",
                   UNITS[(i // 3) % 4], thousands(price // 100, " ") + f",{price % 100:02d}"))
PRICE_HEAD = ("Artikelnr", "Benämning", "Enhet", "Pris (kr)")
reportlab("reportlab-two-frames", """import sys
from reportlab.lib import colors
from reportlab.lib.pagesizes import A4
from reportlab.lib.styles import getSampleStyleSheet
from reportlab.platypus import BaseDocTemplate, Frame, PageTemplate, Paragraph, Table, TableStyle
rows, head = %r, %r
W, H = A4
doc = BaseDocTemplate(sys.argv[1], pagesize=A4, invariant=1, leftMargin=36, rightMargin=36, topMargin=60,
                      bottomMargin=36)
width = (W - 72 - 18) / 2
frames = [Frame(36, 36, width, H - 96, id="left"), Frame(36 + width + 18, 36, width, H - 96, id="right")]


def title(canvas, doc):
    canvas.setFont("Helvetica-Bold", 14)
    canvas.drawString(36, H - 44, "Prislista järnhandel 2026")


doc.addPageTemplates([PageTemplate(id="two", frames=frames, onPage=title)])
styles = getSampleStyleSheet()
table = Table([list(head)] + [list(r) for r in rows], repeatRows=1, colWidths=[44, 150, 26, 44])
table.setStyle(TableStyle([("FONT", (0, 0), (-1, -1), "Helvetica", 6), ("FONT", (0, 0), (-1, 0), "Helvetica-Bold", 6),
                           ("LINEBELOW", (0, 0), (-1, 0), 0.5, colors.black), ("ALIGN", (3, 0), (3, -1), "RIGHT"),
                           ("TOPPADDING", (0, 0), (-1, -1), 1), ("BOTTOMPADDING", (0, 0), (-1, -1), 1)]))
note = styles["BodyText"]
doc.build([Paragraph("Alla priser är exklusive moms och gäller från den 1 januari 2026 tills vidare.", note),
           table, Paragraph("Frakt tillkommer för order under 500 kr.", note)])
""" % (PRICES, PRICE_HEAD))
if os.path.exists(os.path.join(HERE, "reportlab-two-frames.pdf")):
    left = page_text("reportlab-two-frames", page=1, crop=(0, 0, 297, 842)).split()
    in_left = [r for r in PRICES if r[0] in left]
    # One table running on into the right column, its header there left out.
    expected["reportlab-two-frames.pdf"] = {"Sida 1": [list(PRICE_HEAD)] + grid(in_left) + grid(PRICES[len(in_left):])}

# --- groff ms: two tbl tables under headings with prose between them: a full grid (allbox), and a
# table without rules but a double rule under its header and a rule over its total, its amounts
# in English format aligned on the decimal point.
DEPARTMENTS = [("Avdelning", "Q1", "Q2", "Q3"), ("Barn", "118", "124", "131"), ("Ungdom", "86", "79", "92"),
               ("Vuxna", "204", "211", "198"), ("Seniorer", "57", "63", "66")]
ACCOUNTS = [("Post", "Budget", "Utfall"), ("Medlemsavgifter", "48,200.00", "49,150.00"),
            ("Bidrag", "125,000.00", "125,000.00"), ("Lokalhyra", "-96,000.00", "-96,000.00"),
            ("Aktiviteter", "-61,500.00", "-58,342.50")]
ACCOUNTS_TOTAL = ("Resultat", "15,700.00", "19,807.50")
if True:
    text = (".TL\nKvartalsrapport för idrottsföreningen\n.SH\nMedlemmar\n.PP\n"
            "Medlemsantalet har ökat i alla avdelningar utom ungdom, där två lag har slagits ihop. "
            "Tabellen visar antalet aktiva medlemmar i slutet av varje kvartal.\n"
            ".TS\ncenter allbox;\nl c c c\nl n n n.\n" + "".join("\t".join(r) + "\n" for r in DEPARTMENTS) + ".TE\n"
            ".SH\nEkonomi\n.PP\nResultatet för årets tre första kvartal är bättre än budget, "
            "främst tack vare lägre kostnader för aktiviteter.\n"
            ".TS\ncenter;\nl c c\nl n n.\n" + "\t".join(ACCOUNTS[0]) + "\n=\n"
            + "".join("\t".join(r) + "\n" for r in ACCOUNTS[1:]) + "_\n" + "\t".join(ACCOUNTS_TOTAL) + "\n.TE\n"
            ".PP\nStyrelsen föreslår att överskottet förs över till nästa år.\n")
    source("groff-two-tables.ms", text)
    if wanted("groff-two-tables"):
        with open(os.path.join(HERE, "groff-two-tables.pdf"), "wb") as f:
            f.write(subprocess.run(["groff", "-ms", "-t", "-Tpdf", "-Kutf8", "groff-two-tables.ms"], cwd=HERE,
                                   check=True, capture_output=True).stdout)
expected["groff-two-tables.pdf"] = {"Sida 1": grid(DEPARTMENTS) + [[]] + grid(ACCOUNTS + [ACCOUNTS_TOTAL], english=True)}


FONTS = os.path.join(WORK, "fonts.conf")
with open(FONTS, "w") as f:
    f.write(f"""<?xml version="1.0"?><!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig><dir>/usr/share/fonts/truetype/dejavu</dir><cachedir>{WORK}/fc-cache</cachedir>
<alias><family>sans-serif</family><prefer><family>DejaVu Sans</family></prefer></alias>
<alias><family>serif</family><prefer><family>DejaVu Serif</family></prefer></alias>
</fontconfig>""")
BROWSER_ENV = dict(os.environ, FONTCONFIG_FILE=FONTS, HOME=WORK)


def print_pdf(name, html):
    """Prints HTML with a headless Chromium, its fonts pinned to DejaVu."""
    path = source(name + ".html", html)
    if wanted(name):
        subprocess.run(["chromium", "--headless", "--no-sandbox", "--disable-gpu", "--no-pdf-header-footer",
                        f"--user-data-dir={WORK}/profile", f"--print-to-pdf={os.path.join(HERE, name + '.pdf')}",
                        "file://" + path], check=True, env=BROWSER_ENV, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)


def esc(text):
    return text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")


def html_table(head, rows, right=(), attributes=""):
    """A table: a header row, then rows; the columns numbered in right are right-aligned."""
    def tr(cells, tag):
        return "<tr>" + "".join(f'<{tag}{" class=n" if c in right else ""}>{esc(v)}</{tag}>'
                                for c, v in enumerate(cells)) + "</tr>\n"
    return f"<table{attributes}><thead>{tr(head, 'th')}</thead><tbody>\n" + "".join(tr(r, "td") for r in rows) + \
        "</tbody></table>"


# --- Three tables side by side, each of two columns with its own header and number of rows,
# horizontal rules only (over and under each table, under its header); names that wrap onto a
# second line with their amounts centred between the two lines.
INCOME3 = [("Medlemsavgifter", "48 200"), ("Bidrag från kommunen", "125 000"), ("Kaféförsäljning", "31 870"),
           ("Summa", "205 070")]
COSTS3 = [("Lokalhyra", "96 000"), ("Arvoden", "42 500"), ("Material och förbrukning", "18 340"),
          ("Summa", "156 840")]
FIGURES3 = [("Medlemmar", "412"), ("Aktiva ledare", "38"), ("Resultat (kr)", "48 230"), ("Soliditet", "62 %"),
            ("Antal träningar", "1 146")]
print_pdf("browser-three-side-by-side", f"""<!DOCTYPE html><html lang="sv"><head><meta charset="utf-8"><style>
@page {{ size: A4; margin: 20mm; }}
body {{ font-family: sans-serif; font-size: 10pt; }}
.three {{ display: flex; gap: 28px; align-items: flex-start; }}
table {{ border-collapse: collapse; border-top: 1.5px solid #000; border-bottom: 1.5px solid #000; }}
th, td {{ padding: 3px 6px; text-align: left; }}
th {{ border-bottom: 0.75px solid #000; }}
td:first-child {{ width: 95px; }}
.n {{ text-align: right; }}
</style></head><body>
<h2>Föreningens ekonomi i korthet</h2>
<p>Siffrorna avser verksamhetsåret 2026 och är hämtade ur bokslutet.</p>
<div class="three">
{html_table(("Intäkter", "Belopp"), INCOME3, right=(1,))}
{html_table(("Kostnader", "Belopp"), COSTS3, right=(1,))}
{html_table(("Nyckeltal", "Värde"), FIGURES3, right=(1,))}
</div>
<p>Revisorerna har granskat räkenskaperna och tillstyrker ansvarsfrihet för styrelsen.</p>
</body></html>""")
expected["browser-three-side-by-side.pdf"] = {"Sida 1": [["Intäkter", "Belopp"]] + grid(INCOME3) + [[]]
                                              + [["Kostnader", "Belopp"]] + grid(COSTS3) + [[]]
                                              + [["Nyckeltal", "Värde"]] + grid(FIGURES3)}

# --- Large type (14 pt) set loosely: a heading, prose, a bulleted list, a caption over a table
# without rules (zebra rows) whose first and last rows wrap, prose under it.
SECTIONS = [("Friidrott och terränglöpning för vuxna", "124", "18", "6", "Tisdag"),
            ("Fotboll", "310", "42", "22", "Måndag"), ("Simning", "96", "11", "5", "Onsdag"),
            ("Innebandy", "143", "27", "9", "Torsdag"),
            ("Orientering och skidor för barn och ungdom", "88", "14", "7", "Lördag")]
SECTION_HEAD = ("Avdelning", "Medlemmar", "Nya i år", "Ledare", "Träningsdag")
BULLETS = ["Mötet öppnades kl. 18.30 av ordföranden.", "Dagordningen godkändes.",
           "Till justerare valdes Eva Lund och Omar Haddad.", "Årsredovisningen för 2025 lades till handlingarna."]
print_pdf("browser-large-loose", f"""<!DOCTYPE html><html lang="sv"><head><meta charset="utf-8"><style>
@page {{ size: A4; margin: 18mm; }}
body {{ font-family: serif; font-size: 14pt; }}
table {{ border-collapse: collapse; margin: 18px 0; }}
caption {{ caption-side: top; text-align: left; font-style: italic; padding-bottom: 8px; }}
th, td {{ padding: 12px 14px; text-align: left; }}
td:first-child {{ width: 190px; }}
tbody tr:nth-child(odd) {{ background: #f0f0e8; }}
.n {{ text-align: right; }}
</style></head><body>
<h1>Årsmöte 2026</h1>
<p>Protokoll fört vid idrottsföreningens årsmöte den 12 mars 2026 i klubbstugan.</p>
<ul>{"".join(f"<li>{esc(b)}</li>" for b in BULLETS)}</ul>
{html_table(SECTION_HEAD, SECTIONS, right=(1, 2, 3)).replace("<table>", "<table><caption>Tabell 1. Medlemmar per avdelning</caption>")}
<p>Styrelsen tackar alla ledare för ett fint år.</p>
</body></html>""")
expected["browser-large-loose.pdf"] = {"Sida 1": [list(SECTION_HEAD)] + grid(SECTIONS)}

# --- A ledger printed over two pages, its header row only on the first (part of the body, not
# repeated), each month a section row of its own (bold, over all columns, a grey rule above it),
# a total at the end.
TEXTS = ["Kontorsmaterial", "Hyra lokal", "Medlemsavgift", "Bankavgift", "Försäljning kafé", "Städning",
         "El och värme", "Porto", "Resor styrelsen", "Bidrag kommunen", "Försäkring", "Telefon"]
LEDGER = []
number = 1001
for month, days in (("Januari", 26), ("Februari", 24), ("Mars", 26)):
    rows = []
    for d in range(days):
        cents = (number * 37) % 100
        amount = (number * 7919) % 9000 + 40
        negative = number % 3 != 0
        rows.append((f"2026-{['Januari', 'Februari', 'Mars'].index(month) + 1:02d}-{d + 1:02d}", f"V{number}",
                     TEXTS[number % len(TEXTS)], ("-" if negative else "") + thousands(amount, " ") + f",{cents:02d}"))
        number += 1
    LEDGER.append((month, rows))
cents_total = sum(round(float(r[3].replace(" ", "").replace(",", ".")) * 100) for _, rows in LEDGER for r in rows)
LEDGER_TOTAL = ("", "", "Summa", ("-" if cents_total < 0 else "") + thousands(abs(cents_total) // 100, " ")
                + f",{abs(cents_total) % 100:02d}")
ledger_body = "<tr class=head><td>Datum</td><td>Ver.nr</td><td>Text</td><td class=n>Belopp</td></tr>\n"
for month, rows in LEDGER:
    ledger_body += f"<tr class=month><td colspan=4>{month}</td></tr>\n"
    ledger_body += "".join("<tr>" + "".join(f"<td{' class=n' if c == 3 else ''}>{esc(v)}</td>" for c, v in enumerate(r))
                           + "</tr>\n" for r in rows)
ledger_body += "<tr class=total>" + "".join(f"<td{' class=n' if c == 3 else ''}>{esc(v)}</td>"
                                             for c, v in enumerate(LEDGER_TOTAL)) + "</tr>\n"
print_pdf("browser-continued", f"""<!DOCTYPE html><html lang="sv"><head><meta charset="utf-8"><style>
@page {{ size: A4; margin: 18mm; }}
body {{ font-family: sans-serif; font-size: 10pt; }}
table {{ border-collapse: collapse; width: 100%; }}
td {{ padding: 3px 8px; }}
tr {{ break-inside: avoid; }}
.n {{ text-align: right; }}
.head td {{ font-weight: bold; border-bottom: 1px solid #000; }}
.month td {{ font-weight: bold; border-top: 1px solid #999; padding-top: 8px; }}
.total td {{ font-weight: bold; border-top: 1px solid #000; }}
</style></head><body>
<h2>Huvudbok, första kvartalet 2026</h2>
<table>
{ledger_body}</table>
<p>Utskriven ur bokföringsprogrammet den 4 april 2026.</p>
</body></html>""")
if os.path.exists(os.path.join(HERE, "browser-continued.pdf")):
    first = page_text("browser-continued", page=1).split()
    sheets = {"Sida 1": [["Datum", "Ver.nr", "Text", "Belopp"]], "Sida 2": []}
    for month, rows in LEDGER:
        # A month's section row stands on the page of its first row.
        sheets["Sida 1" if rows[0][1] in first else "Sida 2"].append([month])
        for r in rows:
            sheets["Sida 1" if r[1] in first else "Sida 2"].append(row(r))
    sheets["Sida 2"].append(row(LEDGER_TOTAL))
    expected["browser-continued.pdf"] = sheets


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
    """Writes a flat OpenDocument file and prints it to PDF with LibreOffice 7.4."""
    source(name + "." + extension, document)
    if wanted(name):
        run(["soffice", "--headless", "--convert-to", "pdf", "--outdir", HERE, name + "." + extension])


class Cells:
    """Automatic table-cell styles made on demand from their properties."""

    def __init__(self, prefix):
        self.prefix = prefix
        self.styles = {}

    def __call__(self, cell="", paragraph="", text="", data=""):
        key = (cell, paragraph, text, data)
        if key not in self.styles:
            self.styles[key] = f"{self.prefix}{len(self.styles)}"
        return self.styles[key]

    def xml(self):
        out = ""
        for (cell, paragraph, text, data), name in self.styles.items():
            out += (f'<style:style style:name="{name}" style:family="table-cell"'
                    + (f' style:data-style-name="{data}"' if data else "") + ">"
                    + (f"<style:table-cell-properties {cell}/>" if cell else "")
                    + (f"<style:paragraph-properties {paragraph}/>" if paragraph else "")
                    + (f"<style:text-properties {text}/>" if text else "") + "</style:style>")
        return out


def para(text, style="Body"):
    return f'<text:p text:style-name="{style}">{esc(text)}</text:p>'


def writer_document(page, paragraph_styles, automatic, body):
    """A Writer document: page = (width, height) in cm; its text in 10 pt Liberation Sans."""
    width, height = page
    return f'''<?xml version="1.0" encoding="UTF-8"?>
<office:document {NS} office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.text">
<office:styles>
 <style:default-style style:family="paragraph"><style:paragraph-properties fo:margin-top="0cm" fo:margin-bottom="0cm"/><style:text-properties style:font-name="Liberation Sans" fo:font-family="'Liberation Sans'" fo:font-size="10pt" fo:language="sv" fo:country="SE"/></style:default-style>
 <style:style style:name="Body" style:family="paragraph"><style:paragraph-properties fo:margin-bottom="0.2cm"/></style:style>
 <style:style style:name="Title" style:family="paragraph"><style:paragraph-properties fo:margin-bottom="0.3cm"/><style:text-properties fo:font-size="16pt" fo:font-weight="bold"/></style:style>
 <style:style style:name="Cell" style:family="paragraph"/>
 <style:style style:name="CellRight" style:family="paragraph"><style:paragraph-properties fo:text-align="end"/></style:style>
 <style:style style:name="CellBold" style:family="paragraph"><style:text-properties fo:font-weight="bold"/></style:style>
 <style:style style:name="CellBoldRight" style:family="paragraph"><style:paragraph-properties fo:text-align="end"/><style:text-properties fo:font-weight="bold"/></style:style>
 <style:style style:name="CellBoldCentre" style:family="paragraph"><style:paragraph-properties fo:text-align="center"/><style:text-properties fo:font-weight="bold"/></style:style>
 {paragraph_styles}
</office:styles>
<office:automatic-styles>
 <style:page-layout style:name="pm1"><style:page-layout-properties fo:page-width="{width}cm" fo:page-height="{height}cm" style:print-orientation="{"landscape" if width > height else "portrait"}" fo:margin-top="2cm" fo:margin-bottom="2cm" fo:margin-left="2cm" fo:margin-right="2cm"/></style:page-layout>
 {automatic}
</office:automatic-styles>
<office:master-styles><style:master-page style:name="Standard" style:page-layout-name="pm1"/></office:master-styles>
<office:body><office:text>{body}</office:text></office:body></office:document>'''


def writer_table(name, widths, rows, cells):
    """A Writer table: widths in cm; rows of cells (text, paragraph style, cell style, columns
    spanned, rows spanned), None where a cell spanned from above or the left covers it."""
    styles = (f'<style:style style:name="{name}" style:family="table"><style:table-properties '
              f'style:width="{sum(widths)}cm" table:align="left"/></style:style>')
    styles += "".join(f'<style:style style:name="{name}c{i}" style:family="table-column"><style:table-column-properties '
                      f'style:column-width="{w}cm"/></style:style>' for i, w in enumerate(widths))
    xml = f'<table:table table:name="{name}" table:style-name="{name}">'
    xml += "".join(f'<table:table-column table:style-name="{name}c{i}"/>' for i in range(len(widths)))
    for r in rows:
        xml += "<table:table-row>"
        for cell in r:
            if cell is None:
                xml += "<table:covered-table-cell/>"
                continue
            text, paragraph, style = cell[:3]
            across = cell[3] if len(cell) > 3 else 1
            down = cell[4] if len(cell) > 4 else 1
            spans = (f' table:number-columns-spanned="{across}"' if across > 1 else "") + \
                    (f' table:number-rows-spanned="{down}"' if down > 1 else "")
            xml += (f'<table:table-cell table:style-name="{style}"{spans} office:value-type="string">'
                    + (para(text, paragraph) if text else f'<text:p text:style-name="{paragraph}"/>') + "</table:table-cell>")
        xml += "</table:table-row>"
    return styles, xml + "</table:table>"


# --- Writer: a table framed by a double rule, a double rule under its header, single rules between
# rows and no rules between columns; each region's name in a cell spanning its three rows (set at
# their top), a subtotal row whose label spans two columns; negative results with a minus sign.
REGIONS = [("Norr", [("Luleå", 1240, 980), ("Umeå", 1115, 1020), ("Sundsvall", 890, 935)]),
           ("Syd", [("Malmö", 2310, 2005), ("Lund", 1480, 1390), ("Helsingborg", 1205, 1260)])]


def signed(n):
    return ("\u2212" if n < 0 else "") + thousands(abs(n), "\u00a0")


cells = Cells("d")
DOUBLE = "1.1pt double #000000"
SINGLE = "0.5pt solid #000000"
region_rows = [[("Region", "CellBold"), ("Ort", "CellBold"), ("Intäkter (tkr)", "CellBoldRight"),
                ("Kostnader (tkr)", "CellBoldRight"), ("Resultat (tkr)", "CellBoldRight")]]
region_expected = [["Region", "Ort", "Intäkter (tkr)", "Kostnader (tkr)", "Resultat (tkr)"]]
total_in = total_out = 0
for region, towns_of in REGIONS:
    for i, (town, income, cost) in enumerate(towns_of):
        region_rows.append([(region, "Cell", 1, 3) if i == 0 else None, (town, "Cell"), (thousands(income), "CellRight"),
                            (thousands(cost), "CellRight"), (signed(income - cost), "CellRight")])
        region_expected.append([region if i == 0 else None, town, income, cost, income - cost])
    income = sum(t[1] for t in towns_of)
    cost = sum(t[2] for t in towns_of)
    total_in, total_out = total_in + income, total_out + cost
    region_rows.append([(f"Delsumma {region}", "CellBold", 2), None, (thousands(income), "CellBoldRight"),
                        (thousands(cost), "CellBoldRight"), (signed(income - cost), "CellBoldRight")])
    region_expected.append([f"Delsumma {region}", None, income, cost, income - cost])
region_rows.append([("Totalt", "CellBold", 2), None, (thousands(total_in), "CellBoldRight"),
                    (thousands(total_out), "CellBoldRight"), (signed(total_in - total_out), "CellBoldRight")])
region_expected.append(["Totalt", None, total_in, total_out, total_in - total_out])
# Each cell's borders from where it stands: double round the table and under the header. A cell
# here is (text, paragraph style[, columns spanned[, rows spanned]]).
styled = []
for r, cells_of in enumerate(region_rows):
    out = []
    for c, cell in enumerate(cells_of):
        if cell is None:
            out.append(None)
            continue
        across = cell[2] if len(cell) > 2 else 1
        down = cell[3] if len(cell) > 3 else 1
        last_row = r + down - 1 == len(region_rows) - 1
        props = (f'fo:padding="0.1cm" fo:border-top="{DOUBLE if r == 0 else "none"}" '
                 f'fo:border-bottom="{DOUBLE if r == 0 or last_row else SINGLE}" '
                 f'fo:border-left="{DOUBLE if c == 0 else "none"}" '
                 f'fo:border-right="{DOUBLE if c + across == 5 else "none"}"'
                 + (' style:border-line-width-top="0.035cm 0.035cm 0.035cm"' if r == 0 else "")
                 + (' style:border-line-width-bottom="0.035cm 0.035cm 0.035cm"' if r == 0 or last_row else "")
                 + (' style:border-line-width-left="0.035cm 0.035cm 0.035cm"' if c == 0 else "")
                 + (' style:border-line-width-right="0.035cm 0.035cm 0.035cm"' if c + across == 5 else ""))
        out.append((cell[0], cell[1], cells(props), across, down))
    styled.append(out)
table_styles, table_xml = writer_table("Regioner", [2.4, 3.2, 3.0, 3.0, 3.0], styled, cells)
soffice("writer-double-rules", "fodt", writer_document(
    (21, 29.7), "", table_styles + cells.xml(),
    para("Resultat per region och ort 2026", "Title")
    + para("Beloppen anges i tusentals kronor. Delsummorna avser regionens samtliga orter.") + table_xml
    + para("") + para("Resultatet för Sundsvall och Helsingborg belastas av engångskostnader för flytt.")))
expected["writer-double-rules.pdf"] = {"Sida 1": [row(r) for r in region_expected]}

# --- Writer: a form. A label/value block set as a borderless table of two pairs a row, a bulleted
# list, then a ruled table (Writer's defaults) whose first, a middle and the last body row wrap,
# with empty cells and a total; prose under it.
cells = Cells("f")
plain = cells('fo:padding="0.1cm" fo:border="none"')
ruled = cells('fo:padding="0.097cm" fo:border="0.5pt solid #000000"')
LABELS = [("Förening:", "Idrottsföreningen Kvarnen", "Org.nummer:", "802400-1234"),
          ("Kontaktperson:", "Eva Lund", "Telefon:", "070-123 45 67"),
          ("Adress:", "Kvarnvägen 4, 123 45 Storby", "Datum:", "2026-11-02")]
label_styles, label_xml = writer_table("Uppgifter", [3.0, 5.6, 3.8, 4.6],
                                       [[(v, "CellBold" if c % 2 == 0 else "Cell", plain) for c, v in enumerate(r)]
                                        for r in LABELS], cells)
GRANTS_HEAD = ("Aktivitet", "Deltagare", "Tillfällen", "Sökt belopp (kr)", "Kommentar")
GRANTS = [("Träningsläger för ungdomar i fjällen under sportlovet", "34", "1", "45 000", ""),
          ("Simskola", "48", "20", "12 500", "Tillsammans med badhuset"),
          ("Ledarutbildning i första hjälpen och hjärt-lungräddning", "12", "2", "8 400", ""),
          ("Material", "", "", "15 000", "Bollar, koner och västar"),
          ("Öppen hall på fredagskvällar för unga mellan 13 och 17 år", "60", "30", "36 000",
           "Samarbete med fritidsgården i centrum"),
          ("Summa", "", "", "116 900", "")]
grant_rows = [[(v, "CellBold", ruled) for v in GRANTS_HEAD]]
grant_rows += [[(v.replace(" ", "\u00a0") if c == 3 else v, "CellRight" if c in (1, 2, 3) else "Cell", ruled)
                for c, v in enumerate(r)] for r in GRANTS]
grant_styles, grant_xml = writer_table("Bidrag", [5.0, 2.2, 2.2, 3.0, 4.6], grant_rows, cells)
BULLET_LIST = ('<text:list-style style:name="Bullets"><text:list-level-style-bullet text:level="1" text:bullet-char="•">'
               '<style:list-level-properties text:list-level-position-and-space-mode="label-alignment">'
               '<style:list-level-label-alignment text:label-followed-by="listtab" text:list-tab-stop-position="0.6cm" '
               'fo:text-indent="-0.6cm" fo:margin-left="0.6cm"/></style:list-level-properties>'
               '</text:list-level-style-bullet></text:list-style>')
ATTACHMENTS = ["Verksamhetsberättelse för 2026", "Budget för 2027", "Protokoll från senaste årsmötet"]
soffice("writer-form", "fodt", writer_document(
    (21, 29.7), BULLET_LIST, label_styles + grant_styles + cells.xml(),
    para("Ansökan om föreningsbidrag 2027", "Title") + label_xml + para("") + para("Bilagor:")
    + '<text:list text:style-name="Bullets">' + "".join(f"<text:list-item>{para(a)}</text:list-item>" for a in ATTACHMENTS)
    + "</text:list>" + para("Sökta bidrag per aktivitet:") + grant_xml + para("")
    + para("Ansökan ska vara kommunen till handa senast den 30 november 2026.")))
expected["writer-form.pdf"] = {"Sida 1": grid(LABELS) + [[]] + [list(GRANTS_HEAD)] + grid(GRANTS)}

# --- Writer on a landscape page (a wide media box): a full grid of ten columns, the
# quarters spread over two columns each over a header row of years, negative values with a minus
# sign, percentages, a bold total.
cells = Cells("w")
grid_cell = cells('fo:padding="0.08cm" fo:border="0.5pt solid #000000"')
QUARTERS = [("Abonnemang", [1240, 1315, 1402, 1488, 1377, 1502, 1455, 1610]),
            ("Licenser", [860, 910, 875, 1020, 902, 866, 941, 1012]),
            ("Konsulttjänster", [455, 502, 538, 611, 490, 470, 575, 598]),
            ("Utbildning", [120, 96, 143, 170, 88, 102, 131, 164]),
            ("Support", [310, 298, 320, 335, 342, 351, 360, 372]),
            ("Returer och krediter", [-42, -55, -38, -61, -47, -40, -52, -49])]


def change(values):
    before, after = sum(values[0::2]), sum(values[1::2])
    percent = f"{(after - before) * 100 / abs(before):.1f}".replace(".", ",").replace("-", "\u2212")
    return percent + " %"


totals = [sum(v[i] for _, v in QUARTERS) for i in range(8)]
wide_rows = [[("Produkt", "CellBold", grid_cell)] + [y for q in range(1, 5) for y in
                                                    ((f"Kv {q}", "CellBoldCentre", grid_cell, 2), None)]
             + [("Förändring", "CellBold", grid_cell)],
             [("", "Cell", grid_cell)] + [(str(y), "CellBoldRight", grid_cell) for _ in range(4) for y in (2025, 2026)]
             + [("", "Cell", grid_cell)]]
for product, values in QUARTERS + [("Summa", totals)]:
    style = "CellBold" if product == "Summa" else "Cell"
    wide_rows.append([(product, style, grid_cell)] + [(signed(v), style + "Right", grid_cell) for v in values]
                     + [(change(values), style + "Right", grid_cell)])
wide_styles, wide_xml = writer_table("Kvartal", [4.2] + [2.0] * 8 + [2.6], wide_rows, cells)
soffice("writer-landscape", "fodt", writer_document(
    (29.7, 21), "", wide_styles + cells.xml(),
    para("Intäkter per produkt och kvartal (tkr)", "Title")
    + para("Jämförelse mellan 2025 och 2026. Förändringen avser helåret.") + wide_xml
    + para("") + para("Returer och krediter redovisas som negativa intäkter.")))
expected["writer-landscape.pdf"] = {"Sida 1": [["Produkt"] + [x for q in range(1, 5) for x in (f"Kv {q}", None)]
                                               + ["Förändring"], [None] + [2025, 2026] * 4]
                                    + [[p] + v + [change(v)] for p, v in QUARTERS + [("Summa", totals)]]}


# --- Calc on a landscape page (a wide media box), 9 pt: project costs in groups, each group's name in
# its first row only, a rule under each group, a double rule under the header; dates, grouped
# amounts, negative deviations, percentages, an empty comment column, a bold total.
PROJECTS = [("Skola", [("Ekskolan, ombyggnad", "A. Berg", "2026-01-15", "2026-08-31", 4250000, 4512300, "Klar"),
                       ("Björkskolan, ventilation", "J. Ek", "2026-03-01", "2026-06-30", 1180000, 1096450, "Klar"),
                       ("Skolgårdar", "L. Holm", "2026-04-01", "2026-09-30", 620000, 655900, "Klar")]),
            ("Vård", [("Äldreboendet Linden", "P. Lind", "2026-02-01", "2026-12-15", 8900000, 8412750, "Pågår"),
                      ("Vårdcentral Norrby", "S. Nyberg", "2026-05-01", "2026-11-30", 2300000, 2455100, "Pågår")]),
            ("Gata", [("Beläggning Storgatan", "O. Haddad", "2026-04-15", "2026-07-15", 3450000, 3298000, "Klar"),
                      ("Gång- och cykelväg", "O. Haddad", "2026-05-01", "2026-10-31", 1760000, 1902600, "Pågår"),
                      ("Belysning", "M. Berg", "2026-08-01", "2026-12-31", 540000, 512480, "Pågår")])]
PROJECT_HEAD = ("Område", "Projekt", "Ansvarig", "Start", "Slut", "Budget (kr)", "Utfall (kr)", "Avvikelse (kr)",
                "Avvikelse (%)", "Kommentar", "Status")


def percent_text(share):
    return f"{share * 100:.1f}".replace(".", ",") + " %"


def calc_cell(value, style, kind="string"):
    if value is None:
        return f'<table:table-cell table:style-name="{style}"/>'
    if kind == "string":
        return (f'<table:table-cell table:style-name="{style}" office:value-type="string"><text:p>{esc(value)}</text:p>'
                "</table:table-cell>")
    if kind == "date":
        return (f'<table:table-cell table:style-name="{style}" office:value-type="date" office:date-value="{value}">'
                f"<text:p>{value}</text:p></table:table-cell>")
    return (f'<table:table-cell table:style-name="{style}" office:value-type="{kind}" office:value="{value}">'
            f"<text:p>{value}</text:p></table:table-cell>")


RULE = "0.75pt solid #000000"
calc_styles = ""
for suffix, border in (("", ""), ("-g", f' fo:border-bottom="{RULE}"'),
                       ("-h", ' fo:border-bottom="1.1pt double #000000" style:border-line-width-bottom="0.035cm 0.035cm 0.035cm"')):
    calc_styles += (f'<style:style style:name="t{suffix}" style:family="table-cell"><style:table-cell-properties{border}/></style:style>'
                    f'<style:style style:name="n{suffix}" style:family="table-cell" style:data-style-name="N0"><style:table-cell-properties{border}/></style:style>'
                    f'<style:style style:name="p{suffix}" style:family="table-cell" style:data-style-name="P1"><style:table-cell-properties{border}/></style:style>'
                    f'<style:style style:name="d{suffix}" style:family="table-cell" style:data-style-name="D1"><style:table-cell-properties{border}/></style:style>'
                    f'<style:style style:name="b{suffix}" style:family="table-cell"><style:table-cell-properties{border}/><style:text-properties fo:font-weight="bold"/></style:style>'
                    f'<style:style style:name="bn{suffix}" style:family="table-cell" style:data-style-name="N0"><style:table-cell-properties{border}/><style:text-properties fo:font-weight="bold"/></style:style>'
                    f'<style:style style:name="bp{suffix}" style:family="table-cell" style:data-style-name="P1"><style:table-cell-properties{border}/><style:text-properties fo:font-weight="bold"/></style:style>')
widths = [1.8, 4.6, 2.1, 2.2, 2.2, 2.4, 2.4, 2.7, 2.7, 2.3, 1.6]
project_body = "<table:table-row>" + "".join(calc_cell(h, "b-h") for h in PROJECT_HEAD) + "</table:table-row>\n"
project_expected = [list(PROJECT_HEAD)]
budget_total = outcome_total = 0
for area, projects in PROJECTS:
    for i, (name, owner, start, end, budget, outcome, status) in enumerate(projects):
        g = "-g" if i == len(projects) - 1 else ""
        deviation = outcome - budget
        budget_total, outcome_total = budget_total + budget, outcome_total + outcome
        project_body += ("<table:table-row>" + calc_cell(area if i == 0 else None, "b" + g) + calc_cell(name, "t" + g)
                         + calc_cell(owner, "t" + g) + calc_cell(start, "d" + g, "date") + calc_cell(end, "d" + g, "date")
                         + calc_cell(budget, "n" + g, "float") + calc_cell(outcome, "n" + g, "float")
                         + calc_cell(deviation, "n" + g, "float") + calc_cell(f"{deviation / budget:.4f}", "p" + g, "percentage")
                         + calc_cell(None, "t" + g) + calc_cell(status, "t" + g) + "</table:table-row>\n")
        project_expected.append([area if i == 0 else None, name, owner, start, end, budget, outcome, deviation,
                                 percent_text(round(deviation / budget, 4)), None, status])
deviation = outcome_total - budget_total
project_body += ("<table:table-row>" + calc_cell("Totalt", "b") + calc_cell(None, "t") * 4
                 + calc_cell(budget_total, "bn", "float") + calc_cell(outcome_total, "bn", "float")
                 + calc_cell(deviation, "bn", "float") + calc_cell(f"{deviation / budget_total:.4f}", "bp", "percentage")
                 + "</table:table-row>\n")
project_expected.append(["Totalt", None, None, None, None, budget_total, outcome_total, deviation,
                         percent_text(round(deviation / budget_total, 4))])
soffice("calc-landscape-groups", "fods", f"""<?xml version="1.0" encoding="UTF-8"?>
<office:document {NS} office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
<office:styles>
 <style:default-style style:family="table-cell"><style:text-properties fo:font-size="9pt" fo:language="sv" fo:country="SE"/></style:default-style>
 <number:number-style style:name="N0" number:language="sv" number:country="SE"><number:number number:decimal-places="0" number:min-integer-digits="1" number:grouping="true"/></number:number-style>
 <number:percentage-style style:name="P1" number:language="sv" number:country="SE"><number:number number:decimal-places="1" number:min-decimal-places="1" number:min-integer-digits="1"/><number:text> %</number:text></number:percentage-style>
 <number:date-style style:name="D1" number:language="sv" number:country="SE"><number:year number:style="long"/><number:text>-</number:text><number:month number:style="long"/><number:text>-</number:text><number:day number:style="long"/></number:date-style>
</office:styles>
<office:automatic-styles>
 <style:page-layout style:name="pmL"><style:page-layout-properties fo:page-width="29.7cm" fo:page-height="21cm" style:print-orientation="landscape" fo:margin-top="1.2cm" fo:margin-bottom="1.2cm" fo:margin-left="1.2cm" fo:margin-right="1.2cm"/></style:page-layout>
 <style:style style:name="ta1" style:family="table" style:master-page-name="Liggande"><style:table-properties table:display="true"/></style:style>
 {"".join(f'<style:style style:name="co{i}" style:family="table-column"><style:table-column-properties style:column-width="{w}cm"/></style:style>' for i, w in enumerate(widths))}
 {calc_styles}
</office:automatic-styles>
<office:master-styles><style:master-page style:name="Liggande" style:page-layout-name="pmL"/></office:master-styles>
<office:body><office:spreadsheet><table:table table:name="Projekt" table:style-name="ta1">{"".join(f'<table:table-column table:style-name="co{i}"/>' for i in range(len(widths)))}
{project_body}</table:table></office:spreadsheet></office:body></office:document>""")
expected["calc-landscape-groups.pdf"] = {"Sida 1": [row(r) for r in project_expected]}

# --- An Impress slide: a bulleted text box on the left, a table beside it on the right (its header
# row dark, its rows banded), a title over both.
SLIDE_ROWS = [("Region", "2025", "2026"), ("Norr", "3 180", "3 455"), ("Mitt", "5 420", "5 910"),
              ("Syd", "4 095", "4 380"), ("Summa", "12 695", "13 745")]
SLIDE_BULLETS = ["Intäkterna ökade med 8 % jämfört med 2025", "Mitt växte mest, främst inom konsulting",
                 "Två nya kontor öppnade under hösten", "Målet för 2027 är 15 miljoner kronor"]
CELL = ('<style:style style:name="{name}" style:family="table-cell"><style:graphic-properties draw:fill="solid" '
        'draw:fill-color="{fill}"/><style:paragraph-properties fo:border="0.03cm solid #ffffff" '
        'fo:padding="0.15cm"/><style:text-properties fo:font-size="16pt" fo:color="{color}" fo:font-weight="{weight}"/></style:style>')
slide_cells = "".join([CELL.format(name="head", fill="#1e4d2b", color="#ffffff", weight="bold"),
                       CELL.format(name="odd", fill="#e4efe6", color="#000000", weight="normal"),
                       CELL.format(name="even", fill="#c6dccb", color="#000000", weight="normal")])
slide_table = ""
for i, r in enumerate(SLIDE_ROWS):
    style = "head" if i == 0 else ("odd" if i % 2 else "even")
    slide_table += "<table:table-row>" + "".join(
        f'<table:table-cell table:style-name="{style}"><text:p{"" if c == 0 else " text:style-name=" + chr(34) + "R" + chr(34)}>'
        f"{esc(v)}</text:p></table:table-cell>" for c, v in enumerate(r)) + "</table:table-row>"
soffice("impress-bullets-table", "fodp", f"""<?xml version="1.0" encoding="UTF-8"?>
<office:document {NS} office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.presentation">
<office:styles>
 <style:default-style style:family="paragraph"><style:text-properties style:font-name="DejaVu Sans" fo:font-family="'DejaVu Sans'" fo:language="sv" fo:country="SE"/></style:default-style>
</office:styles>
<office:automatic-styles>
 <style:page-layout style:name="PM1"><style:page-layout-properties fo:margin-top="0cm" fo:margin-bottom="0cm" fo:margin-left="0cm" fo:margin-right="0cm" fo:page-width="28cm" fo:page-height="15.75cm" style:print-orientation="landscape"/></style:page-layout>
 <style:style style:name="plain" style:family="graphic"><style:graphic-properties draw:fill="none" draw:stroke="none"/></style:style>
 <style:style style:name="title" style:family="paragraph"><style:text-properties fo:font-size="30pt" fo:font-weight="bold"/></style:style>
 <style:style style:name="point" style:family="paragraph"><style:paragraph-properties fo:margin-bottom="0.3cm"/><style:text-properties fo:font-size="18pt"/></style:style>
 <style:style style:name="R" style:family="paragraph"><style:paragraph-properties fo:text-align="end"/></style:style>
 <text:list-style style:name="L1"><text:list-level-style-bullet text:level="1" text:bullet-char="●"><style:list-level-properties text:space-before="0cm" text:min-label-width="0.8cm"/><style:text-properties fo:font-size="60%"/></text:list-level-style-bullet></text:list-style>
 {slide_cells}
</office:automatic-styles>
<office:master-styles><style:master-page style:name="Default" style:page-layout-name="PM1"/></office:master-styles>
<office:body><office:presentation><draw:page draw:name="Sida1" draw:master-page-name="Default">
 <draw:frame draw:style-name="plain" svg:x="1.5cm" svg:y="1cm" svg:width="25cm" svg:height="2cm"><draw:text-box><text:p text:style-name="title">Intäkter per region (tkr)</text:p></draw:text-box></draw:frame>
 <draw:frame draw:style-name="plain" svg:x="1.5cm" svg:y="4cm" svg:width="12cm" svg:height="9cm"><draw:text-box><text:list text:style-name="L1">{"".join(f'<text:list-item><text:p text:style-name="point">{esc(b)}</text:p></text:list-item>' for b in SLIDE_BULLETS)}</text:list></draw:text-box></draw:frame>
 <draw:frame svg:x="15cm" svg:y="4cm" svg:width="11.5cm" svg:height="6cm"><table:table><table:table-column/><table:table-column/><table:table-column/>{slide_table}</table:table></draw:frame>
</draw:page></office:presentation></office:body></office:document>""")
expected["impress-bullets-table.pdf"] = {"Sida 1": grid(SLIDE_ROWS)}


# --- A ReportLab invoice: the sender's address on the left and a label/value block on the right
# at the same heights, line items under a rule (one description wrapping, a discount column only
# some rows fill), a totals block at the right margin whose labels stand across the item columns,
# a footer line.
INVOICE_LABELS = [("Fakturanummer:", "2026-0117"), ("Fakturadatum:", "2026-11-02"), ("Förfallodatum:", "2026-12-02"),
                  ("Kundnummer:", "10087")]
SENDER = ["Mirvo Konsult AB", "Sveavägen 12", "111 57 Stockholm", "Tel. 08-123 456 78"]
INVOICE_ITEMS = [("Konsulttimmar, oktober", "24", "tim", "950,00", "", "22 800,00"),
                 ("Workshop om digital signering och arkivering för ledningsgruppen", "1", "st", "12 500,00",
                  "10", "11 250,00"),
                 ("Licens, dokumentsignering", "12", "mån", "250,00", "", "3 000,00"),
                 ("Resekostnader", "1", "st", "1 840,00", "", "1 840,00")]
INVOICE_HEAD = ("Beskrivning", "Antal", "Enhet", "À-pris", "Rabatt %", "Belopp")
INVOICE_TOTALS = [("Summa exkl. moms", "38 890,00"), ("Moms 25 %", "9 722,50"), ("Att betala", "48 612,50")]
reportlab("reportlab-invoice", """import sys
from reportlab.lib import colors
from reportlab.lib.pagesizes import A4
from reportlab.lib.styles import getSampleStyleSheet
from reportlab.platypus import SimpleDocTemplate, Paragraph, Spacer, Table, TableStyle
sender, labels, head, items, totals = %r, %r, %r, %r, %r
W, H = A4
styles = getSampleStyleSheet()
cell = styles["BodyText"].clone("cell", fontName="Helvetica", fontSize=9, leading=11)


def footer(canvas, doc):
    canvas.setFont("Helvetica", 7)
    canvas.drawCentredString(W / 2, 30, "Mirvo Konsult AB  ·  Org.nr 556677-8899  ·  Bankgiro 123-4567  ·  Innehar F-skattsedel")


doc = SimpleDocTemplate(sys.argv[1], pagesize=A4, invariant=1, leftMargin=50, rightMargin=50)
top = Table([[s, l, v] for s, (l, v) in zip(sender, labels)], colWidths=[250, 110, 135])
top.setStyle(TableStyle([("FONT", (0, 0), (-1, -1), "Helvetica", 9), ("FONT", (0, 0), (0, 0), "Helvetica-Bold", 11),
                         ("FONT", (1, 0), (1, -1), "Helvetica-Bold", 9)]))
data = [list(head)] + [[Paragraph(r[0], cell)] + list(r[1:]) for r in items]
table = Table(data, colWidths=[190, 45, 40, 70, 55, 95])
table.setStyle(TableStyle([("FONT", (0, 0), (-1, -1), "Helvetica", 9), ("FONT", (0, 0), (-1, 0), "Helvetica-Bold", 9),
                           ("LINEBELOW", (0, 0), (-1, 0), 0.75, colors.black), ("LINEBELOW", (0, -1), (-1, -1), 0.75, colors.black),
                           ("ALIGN", (1, 0), (1, -1), "RIGHT"), ("ALIGN", (3, 0), (-1, -1), "RIGHT"),
                           ("VALIGN", (0, 0), (-1, -1), "TOP")]))
sums = Table([list(t) for t in totals], colWidths=[120, 95], hAlign="RIGHT")
sums.setStyle(TableStyle([("FONT", (0, 0), (-1, -1), "Helvetica", 9), ("FONT", (0, -1), (-1, -1), "Helvetica-Bold", 10),
                          ("ALIGN", (1, 0), (1, -1), "RIGHT"), ("LINEABOVE", (0, -1), (-1, -1), 0.5, colors.black)]))
doc.build([top, Spacer(1, 30), Paragraph("Faktura", styles["Heading1"]),
           Paragraph("Vi fakturerar enligt avtal 2026-03 för oktober månad.", cell), Spacer(1, 10), table,
           Spacer(1, 8), sums, Spacer(1, 24),
           Paragraph("Betala till bankgiro 123-4567 och ange fakturanumret som referens.", cell)],
          onFirstPage=footer, onLaterPages=footer)
""" % (SENDER, INVOICE_LABELS, INVOICE_HEAD, INVOICE_ITEMS, INVOICE_TOTALS))
expected["reportlab-invoice.pdf"] = {"Sida 1": grid(INVOICE_LABELS) + [[], list(INVOICE_HEAD)] + grid(INVOICE_ITEMS)
                                     + [[]] + grid(INVOICE_TOTALS)}

# --- Chromium on a landscape page (@page A4 landscape, a wide media box): a light grey grid of nine
# columns, one of them empty under its header, empty cells, dates written out, percentages,
# negative amounts with a minus sign, footnote marks after a number and after a name, and the
# notes under the table.
CONTRACTS = [("Avtal", "Leverantör", "Tecknat", "Löper ut", "Anteckning", "Värde (kr)", "Förändring", "Uppsägning",
              "Ansvarig"),
             ("Städning", "Renhållning Syd AB", "1 mars 2024", "28 februari 2027", "", "1 240 000", "3,5 %",
              "6 mån", "Eva Lund"),
             ("Kontorsmaterial", "Kontorsgrossisten", "15 januari 2025", "14 januari 2027", "", "186 500", "\u22122,0 %",
              "3 mån", ""),
             ("IT-drift", "Nordisk Drift AB", "1 juli 2023", "30 juni 2027", "", "3 450 000", "12,5 %", "9 mån",
              "Omar Haddad"),
             ("Telefoni", "Telebolaget", "1 april 2025", "", "", "96 000", "", "1 mån", "Eva Lund"),
             ("Fordon", "Billeasing Norr", "1 oktober 2024", "30 september 2027", "", "\u2212410 000", "\u22124,2 %",
              "", "Per Lind")]
marked = [list(r) for r in CONTRACTS]
marked[3][5] += "<sup>1</sup>"
marked[4][1] += "<sup>2</sup>"
contract_rows = "".join("<tr>" + "".join(f"<{'th' if i == 0 else 'td'}{' class=n' if c in (5, 6) else ''}>"
                                         f"{v if '<sup>' in v else esc(v)}</{'th' if i == 0 else 'td'}>"
                                         for c, v in enumerate(r)) + "</tr>\n" for i, r in enumerate(marked))
print_pdf("browser-landscape-notes", f"""<!DOCTYPE html><html lang="sv"><head><meta charset="utf-8"><style>
@page {{ size: A4 landscape; margin: 15mm; }}
body {{ font-family: sans-serif; font-size: 9pt; }}
table {{ border-collapse: collapse; }}
th, td {{ border: 0.75px solid #b0b0b0; padding: 3px 6px; text-align: left; }}
th {{ background: #f0f0f0; }}
td:nth-child(5) {{ width: 90px; }}
.n {{ text-align: right; }}
.notes {{ font-size: 7.5pt; }}
</style></head><body>
<h2>Avtalsförteckning</h2>
<p>Gällande avtal per den 1 november 2026.</p>
<table>
{contract_rows}</table>
<p class="notes"><sup>1</sup> Inklusive option på förlängning.<br><sup>2</sup> Avtalet löper tills vidare.</p>
</body></html>""")
contract_grid = [list(CONTRACTS[0])] + grid(CONTRACTS[1:])
contract_grid[4][1] = "Telebolaget2"  # the raised "2" stays with the name it marks
expected["browser-landscape-notes.pdf"] = {"Sida 1": contract_grid}


# The other scripts' grids stay as they are.
path = os.path.join(HERE, "expected.json")
everything = json.load(open(path)) if os.path.exists(path) else {}
everything.update(expected)
json.dump(everything, open(path, "w"), ensure_ascii=False, indent=1)
