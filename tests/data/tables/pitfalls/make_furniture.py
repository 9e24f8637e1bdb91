#!/usr/bin/python3
# Pages whose furniture is no table (group 08, continued): letterheads and footers of blocks set
# side by side, a chart whose tick numbers and legend stand beside its plot, a blank form of
# labels with fill-in lines or boxes; one letter and one report hold a small real table as well. Sets each
# with the program named in its name and adds its rows to expected.json, as make_pitfalls.py does.
# Run in this folder: /usr/bin/python3 make_furniture.py [name …]
import sys

sys.dont_write_bytecode = True
from producers import (LATEX_SWEDISH, check, expect, latex, matplotlib, para, reportlab, save, tab_stops, writer,
                       writer_table)
import textwrap

SMALL = ('<style:style style:name="Head" style:family="paragraph"><style:paragraph-properties>{stops}'
         '</style:paragraph-properties><style:text-properties fo:font-size="9pt"/></style:style>')
SUBJECT = ('<style:style style:name="Subject" style:family="paragraph"><style:paragraph-properties '
           'fo:margin-top="0.6cm" fo:margin-bottom="0.3cm"/><style:text-properties fo:font-weight="bold"/></style:style>')

# --- 08d: a Writer letter whose page header is a letterhead of two blocks side by side (the
# sender's name, department and address left, phone, e-mail and web right, at a right tab stop),
# and a small borderless table of prices in its body.
PROSE_8D = ["Här kommer priserna för de tjänster vi talade om vid besöket förra veckan. Alla priser gäller per "
            "månad och är exklusive moms.",
            "Avtalet kan börja gälla från den 1 februari 2027. Kontakta oss gärna om ni vill lägga till fler tjänster "
            "eller ändra omfattningen."]
HEAD_8D = [("Lindqvist Fastighetsservice AB", "Telefon 018-44 21 90"), ("Kundtjänst", "kundtjanst@lindqvistfs.se"),
           ("Kungsgatan 48", "www.lindqvistfs.se"), ("753 21 Uppsala", "")]
PRICES_8D = [("Tjänst", "Omfattning", "Pris (kr)"), ("Trappstädning", "varje vecka", "1 450"),
             ("Fönsterputs", "två gånger per år", "620"), ("Snöröjning", "vid behov", "980")]
styles_8d, table_8d = writer_table("Priser", [5.0, 5.0, 3.0], PRICES_8D, ["Cell", "Cell", "CellRight"],
                                   cell='fo:padding="0.05cm"', head_rows=1)
writer("08d-writer-letterhead-table",
       "".join(para(line) for line in ["Brf Solrosen", "Att: Maria Ek", "Solrosvägen 3", "752 31 Uppsala"])
       + para("Uppsala den 14 januari 2027") + para("Prisuppgift för fastighetsservice", "Subject")
       + para(PROSE_8D[0]) + table_8d + para("") + para(PROSE_8D[1]) + para("Med vänlig hälsning")
       + para("Sara Lindqvist"),
       styles=SUBJECT + SMALL.format(stops=tab_stops((17.0, "right"))),
       automatic=styles_8d,
       header="".join(para(left + "\t" + right, "Head") for left, right in HEAD_8D),
       font="Liberation Sans", size=10, margins="2cm")
expect("08d-writer-letterhead-table", PRICES_8D, PROSE_8D)
check("08d-writer-letterhead-table")

# --- 08e: a pdfLaTeX report (fancyhdr) ending in a small table near the page's foot, and a footer
# of two blocks of three lines: the association's address left, its contact right.
PROSE_8E = ["Föreningen har under året haft fyra styrelsemöten och ett medlemsmöte. Antalet medlemmar ökade något, "
            "främst genom att fler familjer gick med efter sommarens öppna dagar vid sjön.",
            "Kassan redovisas i sin helhet i den ekonomiska berättelsen. Här nedan följer en kort sammanställning av "
            "årets intäkter och kostnader."]
MONEY_8E = [("Post", "2026", "2025"), ("Medlemsavgifter", "48 200", "45 600"), ("Bidrag", "12 000", "12 000"),
            ("Kostnader", "51 750", "49 300")]
FOOT_8E = (["Båtklubben Norrviken", "Sjövägen 2", "191 47 Sollentuna"],
           ["Telefon 08-96 12 40", "styrelsen@norrviken.se", "Plusgiro 44 12 08-3"])
latex("08e-latex-footer-two-blocks", r"""\documentclass[11pt,a4paper]{article}
""" + LATEX_SWEDISH + r"""\usepackage[margin=2.5cm,footskip=2cm]{geometry}
\usepackage{fancyhdr}
\setlength{\parindent}{0pt}
\setlength{\parskip}{6pt}
\pagestyle{fancy}
\fancyhf{}
\renewcommand{\headrulewidth}{0pt}
\renewcommand{\footrulewidth}{0.4pt}
\fancyfoot[L]{\footnotesize\begin{tabular}[b]{@{}l@{}}""" + r"\\".join(FOOT_8E[0]) + r"""\end{tabular}}
\fancyfoot[R]{\footnotesize\begin{tabular}[b]{@{}r@{}}""" + r"\\".join(FOOT_8E[1]) + r"""\end{tabular}}
\begin{document}
\section*{Verksamhetsberättelse 2026}
""" + PROSE_8E[0] + r"""

""" + PROSE_8E[1] + r"""

\vspace*{\fill}
\begin{tabular}{@{}lrr@{}}
""" + " & ".join(MONEY_8E[0]) + r""" \\
\hline
""" + "".join(" & ".join(c.replace(" ", r"\,") for c in r) + r" \\" + "\n" for r in MONEY_8E[1:]) + r"""\end{tabular}
\end{document}
""")
expect("08e-latex-footer-two-blocks", MONEY_8E, PROSE_8E)
check("08e-latex-footer-two-blocks")

# --- 08f: a Writer letter without a table whose footer has four blocks of two lines at three tab
# stops: name and street, postcode and town beside phone, e-mail, bank giro and VAT number.
PROSE_8F = ["Vi bekräftar härmed er beställning av konferenslokal och lunch för trettio personer den 12 mars. "
            "Lokalen är bokad mellan klockan nio och sexton.",
            "Om antalet deltagare ändras ber vi er meddela oss senast en vecka före konferensen. Avbokning som görs "
            "senare än så debiteras med halva beloppet."]
FOOT_8F = ["Hotell Älvbacken AB\tÄlvgatan 7, 652 24 Karlstad\tTelefon 054-18 90 00\tBankgiro 731-0042",
           "Org.nr 556812-4410\tkonferens@alvbacken.se\twww.alvbacken.se\tVAT SE556812441001"]
writer("08f-writer-footer-four-blocks",
       "".join(para(line) for line in ["Karlstads Revisionsbyrå", "Att: Jonas Ek", "Drottninggatan 20",
                                       "652 25 Karlstad"])
       + para("Karlstad den 2 februari 2027") + para("Bekräftelse av bokning", "Subject")
       + "".join(para(t) for t in PROSE_8F) + para("Med vänliga hälsningar") + para("Lena Åberg")
       + para("Konferensansvarig"),
       styles=SUBJECT + SMALL.replace("Head", "Foot").format(
           stops=tab_stops((4.6, "left"), (9.6, "left"), (13.4, "left"))),
       footer="".join(para(line, "Foot") for line in FOOT_8F),
       font="DejaVu Sans", size=10, margins="2cm")
expect("08f-writer-footer-four-blocks", [], PROSE_8F)
check("08f-writer-footer-four-blocks")

# --- 08g: matplotlib, a page with a heading, a bar chart of loans against a line of visitors on a
# second axis: tick numbers up both sides of the plot at the same heights, the legend outside it on
# the right, and a paragraph under it.
PROSE_8G = ["Utlåningen ökade under våren när biblioteket förlängde öppettiderna på lördagar. Under sommaren var "
            "utlåningen lägre än året innan eftersom filialen i Norrby hade stängt för renovering."]
matplotlib("08g-matplotlib-legend-beside", """import sys
import matplotlib
matplotlib.use("pdf")
import matplotlib.pyplot as plt

months = ["jan", "feb", "mar", "apr", "maj", "jun", "jul", "aug", "sep", "okt", "nov", "dec"]
loans = [3120, 2980, 3410, 3350, 3020, 2410, 1880, 2240, 3180, 3390, 3460, 2870]
visits = [8.2, 7.9, 9.1, 8.8, 7.6, 6.1, 5.4, 5.9, 8.3, 8.7, 9.4, 10.1]
fig = plt.figure(figsize=(8.27, 11.69))
fig.text(0.1, 0.93, "Utlån och besök per månad 2026", fontsize=16, weight="bold")
ax = fig.add_axes([0.1, 0.55, 0.58, 0.32])
x = range(len(months))
ax.bar(list(x), loans, width=0.6, label="Utlån", color="#8fa9c8")
ax.set_xticks(list(x))
ax.set_xticklabels(months)
ax.set_ylim(0, 4000)
ax.set_yticks(range(0, 4001, 500))
ax.set_ylabel("Utlån")
right = ax.twinx()
right.plot(list(x), visits, color="#b04040", marker="o", label="Besök (tusental)")
right.set_ylim(0, 12)
right.set_yticks([i * 1.5 for i in range(9)])
right.set_yticklabels([f"{i * 1.5:.1f}".replace(".", ",") for i in range(9)])
fig.legend(loc="upper left", bbox_to_anchor=(0.76, 0.87), frameon=False)
fig.text(0.1, 0.47, \"\"\"""" + "\n".join(textwrap.wrap(PROSE_8G[0], 88)) + """\"\"\", fontsize=11, va="top", linespacing=1.5)
fig.savefig(sys.argv[1])
""")
expect("08g-matplotlib-legend-beside", [], PROSE_8G)

# --- 08h: a blank Writer form: a borderless table of labels, each beside an empty cell with a line
# under it to write on, two pairs to a row, then one; a sentence over it.
PROSE_8H = ["Blanketten lämnas till föreningens kansli senast den 31 mars tillsammans med en kopia av "
            "kvittot för årsavgiften."]
FORM_8H = [("Namn:", "", "Personnummer:", ""), ("Adress:", "", "Postnummer:", ""), ("Ort:", "", "Telefon:", ""),
           ("E-post:", "", "Förening:", ""), ("Datum:", "", "Underskrift:", "")]
styles_8h, table_8h = writer_table("Blankett", [2.6, 5.6, 3.2, 5.6], FORM_8H, ["Cell"] * 4,
                                   cell='fo:padding-top="0.35cm" fo:padding-bottom="0.05cm" fo:padding-left="0.1cm"')
# The fill-in cells: a line under each.
styles_8h += ('<style:style style:name="Blankett.line" style:family="table-cell"><style:table-cell-properties '
              'fo:padding-top="0.35cm" fo:padding-bottom="0.05cm" fo:border-bottom="0.5pt solid #000000"/></style:style>')
table_8h = table_8h.replace('table:style-name="Blankett.cell" office:value-type="string"><text:p text:style-name="Cell"></text:p>',
                            'table:style-name="Blankett.line" office:value-type="string"><text:p text:style-name="Cell"></text:p>')
writer("08h-writer-form", para("Ansökan om medlemskap", "Title") + para(PROSE_8H[0]) + table_8h,
       automatic=styles_8h, font="Liberation Sans", size=11, margins="2cm")
expect("08h-writer-form", [], PROSE_8H)

# --- 08i: a blank reportlab form: labels each followed by an empty box to write in (a stroked
# rectangle), two to a row, a row of check boxes, and a sentence over it.
PROSE_8I = ["Fyll i blanketten och lämna den i receptionen. Vi kontaktar dig inom två veckor om tid för "
            "första besöket."]
form_8i = """import sys
from reportlab.lib.pagesizes import A4
from reportlab.pdfgen import canvas

c = canvas.Canvas(sys.argv[1], pagesize=A4, invariant=1)
c.setFont("Helvetica-Bold", 16)
c.drawString(56, 780, "Anmälan till simskola")
c.setFont("Helvetica", 10)
c.drawString(56, 755, "%s")
c.drawString(56, 741, "%s")
rows = [("Barnets namn", "Födelsedatum"), ("Vårdnadshavare", "Telefon"), ("E-post", "Simhall")]
y = 700
for left, right in rows:
    c.drawString(56, y, left)
    c.rect(150, y - 6, 140, 20)
    c.drawString(310, y, right)
    c.rect(400, y - 6, 140, 20)
    y -= 36
c.drawString(56, y, "Nivå")
for i, level in enumerate(["Nybörjare", "Fortsättning", "Crawl"]):
    c.rect(150 + 110 * i, y - 1, 9, 9)
    c.drawString(164 + 110 * i, y, level)
c.showPage()
c.save()
""" % tuple(textwrap.wrap(PROSE_8I[0], 95))
reportlab("08i-reportlab-form-boxes", form_8i)
expect("08i-reportlab-form-boxes", [], PROSE_8I)

save()
