#!/usr/bin/python3
# Writes the sources of the layouts in this folder, sets each with the program named in its name
# (LibreOffice Writer and Calc 7.4, pdfLaTeX of TeX Live 2022, groff 1.22 with tbl, enscript and a2ps
# with Ghostscript, tesseract 5 on a page made into a scan, matplotlib 3.6) and writes expected.json:
# the table rows a person reads from each page, taken from the data given to the program, never
# from a reader of the PDF. The layouts come in groups (the number their names start with), each
# group a kind of page that table readers get wrong.
# Run in this folder: /usr/bin/python3 make_pitfalls.py [name …] (makes only the named layouts again;
# expected.json keeps the others).
import sys

sys.dont_write_bytecode = True
from producers import (LATEX_SWEDISH, calc, cell_style, check, expect, groff, latex, matplotlib, number_style, para,
                       fixed_width, writer_text,
                       printed_text, save, scanned, soffice, source, tab_stops, tabular_rows, tex, wanted, writer,
                       writer_table, WORK)
import os
import textwrap

# ================================================================================================
# 01: text beside a table, and a table running on in the next page column.
# ================================================================================================

# --- 01a: pdfLaTeX, notes set with \marginpar in the wide right margin beside a table of invoices;
# the notes are \footnotesize, so their lines fall between the table's rows.
INVOICES = [("Nordbygg AB", "F-20931", "2026-12-04", "14 380,00"),
            ("Lindqvist Måleri", "7781", "2026-12-07", "2 145,50"),
            ("Öhrn & Dotter HB", "2026-118", "2026-12-09", "38 900,00"),
            ("Sundsvalls Elservice", "E-4410", "2026-12-11", "6 212,00"),
            ("Kontorsvaruhuset", "558120", "2026-12-14", "1 189,75"),
            ("Bergs Åkeri AB", "F-3307", "2026-12-15", "12 500,00"),
            ("Hälsingestäd", "K-0912", "2026-12-18", "4 760,00"),
            ("IT-Partner Norr AB", "90218", "2026-12-21", "27 345,00")]
INVOICE_HEAD = ("Leverantör", "Fakturanr", "Förfaller", "Belopp (kr)")
NOTES_1A = ["Öhrn & Dotter: beloppet avviker från offerten med 3 400 kronor. Kontrollera mot avtalet innan attest.",
            "Bergs Åkeri fakturerar två transporter i samma faktura; den andra avser december."]
PROSE_1A = ["Följande leverantörsfakturor ligger för attest hos ekonomienheten. Attestera senast två dagar före "
            "förfallodagen så att betalningen hinner gå iväg i tid.",
            "Fakturor som inte attesteras i tid skickas automatiskt till närmaste chef. Frågor om enskilda fakturor "
            "besvaras av ekonomienheten på anknytning 4410."]
latex("01a-latex-marginpar", r"""\documentclass[11pt,a4paper]{article}
""" + LATEX_SWEDISH + r"""\usepackage[left=2.2cm,textwidth=12.4cm,marginparwidth=4.2cm,marginparsep=0.6cm,top=2.5cm]{geometry}
\usepackage{booktabs}
\pagestyle{empty}
\begin{document}
\section*{Fakturor för attest, vecka 49}
""" + PROSE_1A[0] + r"""

\medskip
\noindent\marginpar{\footnotesize\raggedright """ + NOTES_1A[0].replace("&", r"\&") + r"""}%
\marginpar{\footnotesize\raggedright """ + NOTES_1A[1] + r"""}%
\begin{tabular}[t]{llll}
\toprule
""" + tabular_rows([INVOICE_HEAD]) + r"""\midrule
""" + tabular_rows([r[:3] + (r[3].replace(" ", "~"),) for r in INVOICES], cell=lambda c: c.replace("&", r"\&")) + r"""\bottomrule
\end{tabular}

\medskip
""" + PROSE_1A[1] + r"""
\end{document}
""")
expect("01a-latex-marginpar", [INVOICE_HEAD] + INVOICES, PROSE_1A + NOTES_1A)
check("01a-latex-marginpar")

# --- 01b: pdfLaTeX twocolumn, a supertabular starting in the left page column under prose and
# running on at the top of the right one, its header repeated there (\tablehead); prose under it.
CLUBS = ["Alby IF", "Backa Scoutkår", "Björkens Schacksällskap", "Brännans Bygdegård", "Dalkarlarnas Spelmanslag",
         "Edsbyns Simklubb", "Forsa Hembygdsförening", "Fågelvännerna Norr", "Gamla Stans Pensionärer",
         "Granbergets Skidklubb", "Hagaby Konstförening", "Hamnens Roddklubb", "Hedens Ryttarförening",
         "Holmsunds Amatörteater", "Ivarsbyns Byalag", "Järnvägens Modellklubb", "Kvarnbackens Kör",
         "Lillskogens Orienterare", "Lundby Brottarklubb", "Mjölnarens Dansklubb", "Norrgårdens Fotbollsklubb",
         "Näsets Jaktvårdskrets", "Oxbergets Bouleklubb", "Prästgårdens Bokcirkel", "Rönnbäckens Fiskevård",
         "Sandvikens Seglarsällskap", "Sjöbodens Kanotklubb", "Skogsbackens Friidrott", "Solgläntans Yogaförening",
         "Stationens Biografförening", "Strandens Badmintonklubb", "Tallåsens Bandyklubb", "Torpets Trädgårdsförening",
         "Udden Motorklubb", "Vallens Tennisklubb", "Vikens Hembygdsgille", "Västra Handbollsklubben",
         "Åkerns Ungdomsgård", "Älvdalens Klätterklubb", "Ängens Innebandyklubb", "Ölandsgruppen Norr",
         "Östra Cykelklubben", "Östbyns Folkdanslag", "Övre Dalens Skytteförening"]
clubs = [(club, str(40 + (i * 53) % 560), f"{(8 + (i * 37) % 90) * 250:,}".replace(",", " "))
         for i, club in enumerate(CLUBS)]
CLUB_HEAD = ("Förening", "Medlemmar", "Bidrag (kr)")
PROSE_1B = ["Kultur- och fritidsnämnden beslutade i november om verksamhetsbidrag till föreningar för år 2026. "
            "Bidraget består av ett grundbelopp och ett belopp per medlem i åldern 7 till 25 år. Föreningar som "
            "bedriver verksamhet för personer med funktionsnedsättning får dessutom ett tillägg.",
            "Totalt fördelas drygt två miljoner kronor till 44 föreningar, vilket är något mer än föregående år. "
            "Ökningen beror främst på att fler föreningar har sökt bidrag och att medlemstalen har ökat efter "
            "pandemiåren. Tre föreningar har fått avslag eftersom ansökan kom in för sent.",
            "Bidraget betalas ut i två delar, i februari och i augusti. Föreningarna ska lämna en verksamhetsberättelse "
            "och en ekonomisk redovisning senast den 31 mars året efter bidragsåret.",
            "Tabellen visar beviljat bidrag per förening. Beloppen är avrundade till jämna 250 kronor.",
            "Nämnden ser positivt på att antalet aktiva föreningar ökar, särskilt i de mindre orterna. Inför nästa "
            "år ses reglerna för lokalbidrag över, och en remiss skickas till föreningarna under våren.",
            "Frågor om bidragen besvaras av kultur- och fritidsförvaltningens föreningshandläggare."]
latex("01b-latex-twocolumn-supertabular", r"""\documentclass[10pt,twocolumn,a4paper]{article}
""" + LATEX_SWEDISH + r"""\usepackage[margin=2cm,columnsep=0.8cm]{geometry}
\usepackage{supertabular}
\pagestyle{empty}
\begin{document}
\section*{Verksamhetsbidrag till föreningar 2026}
""" + "\n\n".join(PROSE_1B[:4]) + r"""

\begin{center}
\tablefirsthead{\hline """ + " & ".join(CLUB_HEAD) + r""" \\ \hline}
\tablehead{\hline """ + " & ".join(CLUB_HEAD) + r""" \\ \hline}
\tabletail{\hline}
\tablelasttail{\hline}
\begin{supertabular}{lrr}
""" + tabular_rows(clubs) + r"""\end{supertabular}
\end{center}

""" + "\n\n".join(PROSE_1B[4:]) + r"""
\end{document}
""")
expect("01b-latex-twocolumn-supertabular", [CLUB_HEAD] + clubs, PROSE_1B)
check("01b-latex-twocolumn-supertabular")

# --- 01c: Writer, a section in two columns: prose, then a table whose header row is repeated
# where it runs on at the top of the right column, prose under it there.
LOANS = [("2026-11-02", "Projektor Epson", "Anna Berg", "Rum 112"), ("2026-11-02", "Högtalare JBL", "Per Holm", "Aulan"),
         ("2026-11-03", "Bärbar dator 7", "Lena Ek", "Rum 204"), ("2026-11-04", "Kamera Canon", "Omar Said", "Foto"),
         ("2026-11-04", "Stativ", "Omar Said", "Foto"), ("2026-11-05", "Mikrofon 2", "Sara Nilsson", "Aulan"),
         ("2026-11-06", "Surfplatta 3", "Karin Lund", "Rum 015"), ("2026-11-09", "Projektor Sony", "David Holm", "Rum 118"),
         ("2026-11-09", "Skarvsladd", "David Holm", "Rum 118"), ("2026-11-10", "Bärbar dator 2", "Eva Dahl", "Bibl."),
         ("2026-11-11", "Dok.kamera", "Jonas Ek", "Rum 207"), ("2026-11-12", "Högtalare JBL", "Maja Berg", "Hall B"),
         ("2026-11-13", "Kamera Canon", "Ali Hassan", "Foto"), ("2026-11-16", "Bärbar dator 5", "Cecilia Ek", "Rum 204"),
         ("2026-11-16", "Laddstation", "Cecilia Ek", "Rum 204"), ("2026-11-17", "Projektor Epson", "Anna Berg", "Rum 112"),
         ("2026-11-18", "Mikrofon 1", "Per Holm", "Aulan"), ("2026-11-19", "Surfplatta 1", "Lena Ek", "Rum 015"),
         ("2026-11-20", "VR-glasögon", "Sara Nilsson", "Rum 301"), ("2026-11-23", "Bärbar dator 1", "Karin Lund", "Bibl."),
         ("2026-11-23", "Skrivare", "Karin Lund", "Bibl."), ("2026-11-24", "Kamera Nikon", "Omar Said", "Foto"),
         ("2026-11-25", "Projektor Sony", "Eva Dahl", "Rum 118"), ("2026-11-26", "Stativ", "Ali Hassan", "Foto"),
         ("2026-11-27", "Högtalare Bose", "Maja Berg", "Aulan"), ("2026-11-30", "Dok.kamera", "Jonas Ek", "Rum 207"),
         ("2026-11-30", "Bärbar dator 3", "David Holm", "Rum 118"), ("2026-12-01", "Surfplatta 2", "Lena Ek", "Rum 015"),
         ("2026-12-01", "Mikrofon 2", "Per Holm", "Aulan"), ("2026-12-02", "Projektor Epson", "Anna Berg", "Rum 112"),
         ("2026-12-03", "Kamera Canon", "Omar Said", "Foto"), ("2026-12-04", "VR-glasögon", "Sara Nilsson", "Rum 301"),
         ("2026-12-07", "Bärbar dator 6", "Cecilia Ek", "Rum 204"), ("2026-12-07", "Laddstation", "Cecilia Ek", "Rum 204"),
         ("2026-12-08", "Högtalare JBL", "Maja Berg", "Hall B"), ("2026-12-09", "Skrivare", "Karin Lund", "Bibl."),
         ("2026-12-10", "Stativ", "Ali Hassan", "Foto"), ("2026-12-11", "Projektor Sony", "Eva Dahl", "Rum 118")]
LOANS += [(f"2026-12-{14 + i // 3:02d}", LOANS[(i * 7) % 30][1], LOANS[(i * 11) % 30][2], LOANS[(i * 11) % 30][3])
          for i in range(36)]
LOAN_HEAD = ("Datum", "Utrustning", "Lånad av", "Plats")
PROSE_1C = ["Skolans utrustning lånas ut via expeditionen. Listan nedan visar utlåningen under november och början "
            "av december. Den som lånar ansvarar för att utrustningen lämnas tillbaka laddad och komplett senast "
            "dagen efter lånet.",
            "Under perioden har projektorerna och kamerorna varit mest efterfrågade. Inför vårterminen köps två nya "
            "projektorer in, och bokningen flyttas till skolans intranät så att det blir lättare att se vad som är "
            "ledigt.",
            "Förlorad eller skadad utrustning ska anmälas till expeditionen samma dag."]
auto_1c, table_1c = writer_table("Utlan", [1.8, 2.7, 2.1, 1.4], [LOAN_HEAD] + LOANS, ["Cell"] * 4,
                                 cell='fo:padding="0.04cm" fo:border="0.5pt solid #808080"', head_rows=1)
writer("01c-writer-section-continued",
       para("Utlåning av AV-utrustning", "Title")
       + '<text:section text:style-name="Sect1" text:name="Spalter">' + para(PROSE_1C[0]) + table_1c
       + para("", "Cell") + para(PROSE_1C[1]) + para(PROSE_1C[2]) + "</text:section>",
       automatic=auto_1c + '<style:style style:name="Sect1" style:family="section"><style:section-properties '
       'text:dont-balance-text-columns="true"><style:columns fo:column-count="2" fo:column-gap="0.8cm"/>'
       '</style:section-properties></style:style>', size=8)
expect("01c-writer-section-continued", [LOAN_HEAD] + LOANS, PROSE_1C)
check("01c-writer-section-continued")

# ================================================================================================
# 02: numbers in neighbouring cells, close enough to pass for one grouped number.
# ================================================================================================

# --- 02a: Calc, a merged header over narrow columns of years (numbers, each column just wider than
# "2024"), decisions per district under them; a second merged header over three more years.
DISTRICTS = [("Centrum", (412, 388, 421), (96, 104, 99)), ("Norrby", (188, 203, 177), (45, 51, 60)),
             ("Söder", (600, 574, 615), (130, 122, 141)), ("Västhaga", (77, 85, 92), (12, 18, 15)),
             ("Östermalm", (254, 249, 260), (61, 58, 66)), ("Skogsbacken", (139, 151, 148), (33, 29, 40)),
             ("Hamnen", (305, 318, 296), (71, 80, 77))]
def fmt(n):
    return f"{n:,}".replace(",", " ")
styles_2a = "".join([
    cell_style("txt", text='fo:font-family="Nimbus Sans" fo:font-size="10pt"'),
    cell_style("bold", text='fo:font-family="Nimbus Sans" fo:font-size="10pt" fo:font-weight="bold"'),
    cell_style("span", paragraph='fo:text-align="center"', cell='fo:border-bottom="0.5pt solid #000000"',
               text='fo:font-family="Nimbus Sans" fo:font-size="10pt" fo:font-weight="bold"'),
    cell_style("year", paragraph='fo:text-align="end"',
               text='fo:font-family="Nimbus Sans" fo:font-size="10pt" fo:font-weight="bold"'),
    cell_style("num", text='fo:font-family="Nimbus Sans" fo:font-size="10pt"', data="N0"),
])
N0 = number_style("N0", 0)
rows_2a = [(None, [("Bygglov per kommundel", "bold")]), (None, []),
           (None, [(None, "txt"), ("Nybyggnad", "span"), (None, "span"), (None, "span"), ("Tillbyggnad", "span"),
                   (None, "span"), (None, "span")]),
           (None, [("Kommundel", "bold")] + [(y, "year") for y in (2024, 2025, 2026) * 2])]
rows_2a += [(None, [(d[0], "txt")] + [(v, "num") for v in d[1] + d[2]]) for d in DISTRICTS]
calc("02a-calc-year-columns", [3.0] + [0.92] * 6, rows_2a, styles_2a, data_styles=N0,
     merges={(2, 1): (1, 3), (2, 4): (1, 3)})
expect("02a-calc-year-columns", [["", "Nybyggnad", "", "", "Tillbyggnad", "", ""],
                                 ["Kommundel", "2024", "2025", "2026", "2024", "2025", "2026"]]
       + [[d[0]] + [str(v) for v in d[1] + d[2]] for d in DISTRICTS])
check("02a-calc-year-columns")

# --- 02b: pdfLaTeX, visits per clinic and month in three narrow columns a quarter (\tabcolsep of
# 2.5 pt), the months' names narrower than their three-digit counts; sums with a thin kern.
CLINICS = [("Vårdcentralen Centrum", (412, 188, 600, 523, 497, 538)),
           ("Vårdcentralen Norrby", (356, 341, 372, 298, 305, 311)),
           ("Barnavårdscentralen", (127, 119, 134, 141, 150, 138)),
           ("Mödravården", (88, 92, 97, 85, 90, 94)),
           ("Psykiatrimottagningen", (214, 227, 231, 240, 236, 229)),
           ("Fysioterapin", (603, 587, 644, 612, 598, 630))]
CLINIC_ROWS = [(c,) + tuple(str(v) for v in vs) + (fmt(sum(vs)),) for c, vs in CLINICS]
latex("02b-latex-three-amounts", r"""\documentclass[10pt,a4paper]{article}
""" + LATEX_SWEDISH + r"""\usepackage[margin=2.5cm]{geometry}
\usepackage{booktabs}
\pagestyle{empty}
\begin{document}
\section*{Besök per mottagning, första halvåret 2026}
Antalet besök ökade under andra kvartalet på alla mottagningar utom Vårdcentralen Norrby, där
två läkartjänster var vakanta under april och maj.

\begin{center}
\setlength{\tabcolsep}{2.5pt}
\begin{tabular}{lrrrrrrr}
\toprule
 & \multicolumn{3}{c}{Kvartal 1} & \multicolumn{3}{c}{Kvartal 2} & \\
\cmidrule(lr){2-4}\cmidrule(lr){5-7}
Mottagning & jan & feb & mar & apr & maj & jun & Summa \\
\midrule
""" + tabular_rows(CLINIC_ROWS) + r"""\bottomrule
\end{tabular}
\end{center}
\end{document}
""")
expect("02b-latex-three-amounts", [["", "Kvartal 1", "", "", "Kvartal 2", "", "", ""],
                                   ["Mottagning", "jan", "feb", "mar", "apr", "maj", "jun", "Summa"]] + CLINIC_ROWS,
       ["Antalet besök ökade under andra kvartalet på alla mottagningar utom Vårdcentralen Norrby, där två "
        "läkartjänster var vakanta under april och maj."])
check("02b-latex-three-amounts")

# --- 02c: groff tbl, columns one en apart (the n1 of the format): a header spread over three
# years, three-digit counts under them, then the same for a second header.
SCHOOLS = [("Backeskolan", (214, 228, 231), (188, 190, 205)), ("Forsskolan", (356, 349, 362), (301, 315, 322)),
           ("Hagaskolan", (127, 133, 140), (118, 121, 129)), ("Kvarnskolan", (412, 405, 398), (377, 380, 391)),
           ("Lundskolan", (96, 101, 99), (84, 90, 93)), ("Tallskolan", (265, 270, 284), (240, 252, 259))]
school_rows = [(s,) + tuple(str(v) for v in a + b) for s, a, b in SCHOOLS]
groff("02c-groff-narrow-columns", r""".nr PS 10
.nr VS 12
.LP
.ft B
Elever och lunchgäster per skola
.ft R
.PP
Tabellen visar antalet inskrivna elever och antalet elever som äter skollunch,
enligt mätningen den 15 oktober varje år.
.TS
center tab(;);
l c1 s1 s c1 s1 s
l c1 c1 c c1 c1 c
l n1 n1 n n1 n1 n.
_
;Inskrivna;Lunchgäster
Skola;2024;2025;2026;2024;2025;2026
_
""" + "".join(";".join(r) + "\n" for r in school_rows) + r"""_
.TE
.PP
Lunchgästerna räknas den dag mätningen görs.
""")
expect("02c-groff-narrow-columns", [["", "Inskrivna", "", "", "Lunchgäster", "", ""],
                                    ["Skola", "2024", "2025", "2026", "2024", "2025", "2026"]] + school_rows,
       ["Tabellen visar antalet inskrivna elever och antalet elever som äter skollunch, enligt mätningen den 15 "
        "oktober varje år.", "Lunchgästerna räknas den dag mätningen görs."])
check("02c-groff-narrow-columns")

# ================================================================================================
# 03: a ruled box holding columns of text that are not ruled apart.
# ================================================================================================

# --- 03a: groff tbl "box": a frame around the whole table, no rule inside it.
ORDER = [("10-2210", "Kopieringspapper A4", "40", "förp", "54,00"), ("10-2214", "Kopieringspapper A3", "5", "förp", "98,00"),
         ("11-0408", "Kulspetspenna blå", "50", "st", "8,50"), ("11-0412", "Blyertspenna HB", "24", "st", "4,25"),
         ("12-1190", "Gem 28 mm", "10", "ask", "12,00"), ("13-3301", "Pärm A4 svart", "30", "st", "29,90"),
         ("13-3305", "Register 1–12", "30", "st", "18,50"), ("14-0021", "Whiteboardpenna", "12", "st", "16,75"),
         ("15-7710", "Häftapparat", "2", "st", "189,00")]
ORDER_HEAD = ("Art.nr", "Benämning", "Antal", "Enhet", "À-pris")
groff("03a-groff-box", r""".nr PS 11
.nr VS 14
.LP
.ft B
Materialbeställning till kontoret, december
.ft R
.PP
Beställningen skickas till leverantören den 3 december och levereras till
godsmottagningen vecka 50.
.TS
center box tab(;);
l l r l r
l l n l n.
""" + "".join(";".join(r) + "\n" for r in [ORDER_HEAD] + ORDER) + r""".TE
.PP
Beställare: Lena Ek, administrationen.
""")
expect("03a-groff-box", [ORDER_HEAD] + ORDER,
       ["Beställningen skickas till leverantören den 3 december och levereras till godsmottagningen vecka 50."])
check("03a-groff-box")

# --- 03b: pdfLaTeX, a tabular framed by two vertical rules and three horizontal ones (top, under
# the header, bottom): the body's four columns stand unruled inside the frame.
CONTACTS = [("Anna Berg", "Ordförande", "070-412 18 60", "anna.berg@exempel.se"),
            ("Per Holm", "Vice ordförande", "073-188 22 91", "per.holm@exempel.se"),
            ("Lena Ek", "Kassör", "070-600 41 07", "kassor@exempel.se"),
            ("Omar Said", "Sekreterare", "076-245 90 13", "sekreterare@exempel.se"),
            ("Karin Lund", "Ledamot", "072-318 77 45", "karin.lund@exempel.se"),
            ("Jonas Ek", "Suppleant", "070-955 30 28", "jonas.ek@exempel.se"),
            ("Maja Berg", "Revisor", "073-402 61 59", "revisor@exempel.se")]
CONTACT_HEAD = ("Namn", "Uppdrag", "Telefon", "E-post")
latex("03b-latex-framed-tabular", r"""\documentclass[11pt,a4paper]{article}
""" + LATEX_SWEDISH + r"""\usepackage[margin=2.5cm]{geometry}
\usepackage{url}
\pagestyle{empty}
\begin{document}
\section*{Styrelsen 2027}
Vid årsmötet den 14 mars valdes följande styrelse för Bostadsrättsföreningen Lärkan. Kontakta i första
hand ordföranden eller sekreteraren.

\begin{center}
\begin{tabular}{|llll|}
\hline
""" + tabular_rows([CONTACT_HEAD]) + r"""\hline
""" + tabular_rows(CONTACTS, cell=lambda c: r"\url{" + c + "}" if "@" in c else c) + r"""\hline
\end{tabular}
\end{center}
\end{document}
""")
expect("03b-latex-framed-tabular", [CONTACT_HEAD] + CONTACTS,
       ["Vid årsmötet den 14 mars valdes följande styrelse för Bostadsrättsföreningen Lärkan. Kontakta i "
        "första hand ordföranden eller sekreteraren."])
check("03b-latex-framed-tabular")

# --- 03c: Calc, an outline border around the body's cells only (a "box" of the range), the bold
# header over it outside the box, a sum under it outside the box too.
STOCK = [("Skruv 4x40 rostfri", "A-01-2", 1450, 0.62), ("Skruv 5x60 förzinkad", "A-01-3", 980, 0.48),
         ("Plugg 8 mm", "A-02-1", 2300, 0.21), ("Vinkelbeslag 60 mm", "B-04-1", 312, 7.90),
         ("Gångjärn 75 mm", "B-04-3", 144, 24.50), ("Dörrhandtag Nova", "C-11-2", 36, 189.00),
         ("Lås Assa 565", "C-11-4", 12, 742.00), ("Silikon vit 300 ml", "D-07-1", 88, 54.90)]
def kr(x):
    whole, dec = f"{x:.2f}".split(".")
    return f"{int(whole):,}".replace(",", " ") + "," + dec
NUM2 = number_style("N2", 2) + number_style("N0", 0)
def boxed(name, top, bottom, left, right, data="", bold=False):
    line = "0.75pt solid #000000"
    edges = " ".join(f'fo:border-{side}="{line}"' for side, on in
                     (("top", top), ("bottom", bottom), ("left", left), ("right", right)) if on)
    return cell_style(name, cell=edges, data=data,
                      text='fo:font-family="DejaVu Sans" fo:font-size="10pt"' + (' fo:font-weight="bold"' if bold else ""))
styles_3c = "".join(boxed(f"b{t}{b}{l}{r}{d}", t, b, l, r, {"n": "N0", "m": "N2", "t": ""}[d])
                    for t in (0, 1) for b in (0, 1) for l in (0, 1) for r in (0, 1) for d in "nmt")
styles_3c += boxed("head", 0, 0, 0, 0, bold=True) + cell_style(
    "headR", paragraph='fo:text-align="end"', text='fo:font-family="DejaVu Sans" fo:font-size="10pt" fo:font-weight="bold"')
styles_3c += boxed("sum", 0, 0, 0, 0, data="N2", bold=True) + boxed("sumtxt", 0, 0, 0, 0, bold=True)
rows_3c = [(None, [("Lagersaldo, förråd 2", "head")]), (None, []),
           (None, [("Artikel", "head"), ("Plats", "head"), ("Antal", "headR"), ("Inpris", "headR"), ("Värde", "headR")])]
for i, (thing, place, count, price) in enumerate(STOCK):
    t, b = int(i == 0), int(i == len(STOCK) - 1)
    kinds = "ttnmm"
    values = (thing, place, count, price, round(count * price, 2))
    rows_3c.append((None, [(v, f"b{t}{b}{int(c == 0)}{int(c == 4)}{kinds[c]}") for c, v in enumerate(values)]))
total_3c = round(sum(round(c * p, 2) for _, _, c, p in STOCK), 2)
rows_3c.append((None, [("Summa", "sumtxt"), (None, "sumtxt"), (None, "sumtxt"), (None, "sumtxt"), (total_3c, "sum")]))
calc("03c-calc-outline-box", [4.6, 2.0, 1.8, 2.0, 2.6], rows_3c, styles_3c, data_styles=NUM2)
expect("03c-calc-outline-box", [("Artikel", "Plats", "Antal", "Inpris", "Värde")]
       + [(t, p, fmt(c), kr(x), kr(round(c * x, 2))) for t, p, c, x in STOCK] + [("Summa", "", "", "", kr(total_3c))])
check("03c-calc-outline-box")

# ================================================================================================
# 04: monospaced printouts whose header and totals are set off from the body by a blank line.
# ================================================================================================

# --- 04a: enscript (Courier 10, no page header) of a customer ledger: a title block, the header,
# a blank line, the body, a blank line, the totals under the number columns.
CUSTOMERS = [("10412", "Björk Bygg AB", 3, 1438000), ("10418", "Lindqvist Måleri", 1, 214550),
             ("10433", "Öhrn & Dotter HB", 5, 3890000), ("10451", "Sundsvalls Elservice", 2, 621200),
             ("10467", "Kontorsvaruhuset i Umeå", 4, 118975), ("10470", "Bergs Åkeri AB", 6, 5712550),
             ("10488", "Hälsingestäd", 1, 476000), ("10502", "IT-Partner Norr AB", 5, 3582750)]
def ore(n):
    return f"{n // 100:,}".replace(",", " ") + f",{n % 100:02d}"
cust_head = ("Kundnr", "Namn", "Fakturor", "Saldo")
cust_rows = [(k, n, str(f), ore(s)) for k, n, f, s in CUSTOMERS]
cust_sum = ("Summa", "", str(sum(c[2] for c in CUSTOMERS)), ore(sum(c[3] for c in CUSTOMERS)))
widths_4a = [6, 26, -8, -13]
ledger = (["KUNDRESKONTRA  Nordbygg AB                          Utskriven 2026-11-30",
           "Obetalda kundfakturor per kund", "", ""]
          + fixed_width([cust_head], widths_4a) + [""] + fixed_width(cust_rows, widths_4a) + [""]
          + fixed_width([cust_sum], widths_4a) + ["", "", "Saldot avser obetalda fakturor bokförda till och med den 30 november."])
printed_text("04a-enscript-ledger", "\n".join(ledger) + "\n", "enscript")
expect("04a-enscript-ledger", [cust_head] + cust_rows + [cust_sum],
       ["Saldot avser obetalda fakturor bokförda till och med den 30 november."])
check("04a-enscript-ledger")

# --- 04b: a2ps (one page a sheet, its title bar and footer with the file's name and a fixed date) of
# a voucher list, dates as an accounting program prints them (261201): the header row, a blank line,
# the vouchers, a blank line, the totals under the debit and credit columns.
VOUCHERS = [("A101", "261201", "1930", "Inbetalning kund 10412", 1437500, 0),
            ("A102", "261202", "2440", "Betalning lev 5510", 0, 625000),
            ("A103", "261203", "5410", "Förbrukningsinventarier", 189900, 0),
            ("A104", "261207", "6570", "Bankavgifter", 34500, 0),
            ("A105", "261208", "3041", "Försäljning tjänster", 0, 2480000),
            ("A106", "261210", "7010", "Löner december", 18450000, 0),
            ("A107", "261214", "2710", "Personalskatt", 0, 5535000),
            ("A108", "261215", "5010", "Lokalhyra januari", 2100000, 0),
            ("A109", "261218", "6212", "Mobiltelefoni", 249000, 0)]
vou_head = ("Ver", "Datum", "Konto", "Text", "Debet", "Kredit")
vou_rows = [(v, d, k, t, ore(de) if de else "", ore(cr) if cr else "") for v, d, k, t, de, cr in VOUCHERS]
vou_sum = ("", "Summa", "", "", ore(sum(v[4] for v in VOUCHERS)), ore(sum(v[5] for v in VOUCHERS)))
widths_4b = [4, 6, 5, 24, -13, -13]
vouchers = (["Verifikationslista december 2026", "Föreningen Lärkan, serie A", ""]
            + fixed_width([vou_head], widths_4b) + [""] + fixed_width(vou_rows, widths_4b) + [""]
            + fixed_width([vou_sum], widths_4b))
printed_text("04b-a2ps-vouchers", "\n".join(vouchers) + "\n", "a2ps")
expect("04b-a2ps-vouchers", [vou_head] + vou_rows + [vou_sum])
check("04b-a2ps-vouchers")

# --- 04c: a plain text file opened in Writer (monospaced) and printed: a payroll summary, the
# header over a blank line, the totals under a blank line, the number columns right-aligned.
PAY = [("1047", "Karin Lund", "168,0", 3850000, 924000), ("1052", "Per Holm", "152,5", 3420000, 786600),
       ("1063", "Sara Nilsson", "168,0", 4110000, 1027500), ("1071", "Omar Said", "84,0", 1725000, 345000),
       ("1088", "Eva Dahl", "160,0", 3615000, 849525), ("1090", "Jonas Ek", "108,0", 2268000, 476280)]
pay_head = ("Anst.nr", "Namn", "Timmar", "Brutto", "Skatt", "Netto")
pay_rows = [(a, n, h, ore(b), ore(t), ore(b - t)) for a, n, h, b, t in PAY]
hours = sum(round(float(p[2].replace(",", ".")) * 10) for p in PAY)
pay_sum = ("Totalt", "", f"{hours // 10},{hours % 10}", ore(sum(p[3] for p in PAY)), ore(sum(p[4] for p in PAY)),
           ore(sum(p[3] - p[4] for p in PAY)))
widths_4c = [7, 14, -6, -10, -10, -10]
payroll = (["LÖNESAMMANSTÄLLNING NOVEMBER 2026", "Utbetalningsdag 2026-11-25", "", ""]
           + fixed_width([pay_head], widths_4c) + [""] + fixed_width(pay_rows, widths_4c) + [""]
           + fixed_width([pay_sum], widths_4c))
writer_text("04c-writer-plain-text", "\n".join(payroll) + "\n")
expect("04c-writer-plain-text", [pay_head] + pay_rows + [pay_sum])
check("04c-writer-plain-text")

# ================================================================================================
# 05: scans read by OCR: a letterhead over the table, numbers in digit groups, the last row near the
# bottom. The page is set by one program, rendered to pixels, roughened and read by tesseract; its
# printed source stays in the working folder only, the PDF is the scan with tesseract's text.
# ================================================================================================

# --- 05a: a Writer inventory list with a letterhead (name, address, organisation number and
# telephone set with tab stops), scanned at 300 dpi.
ASSETS = [("1", "Skrivbord höj- och sänkbart", "12", "18 000"), ("2", "Kontorsstol", "12", "23 400"),
          ("3", "Bokhylla", "6", "4 200"), ("4", "Projektor", "2", "15 980"), ("5", "Kaffemaskin", "1", "7 495"),
          ("6", "Anslagstavla", "3", "5 850"), ("7", "Konferensbord", "1", "12 600"), ("8", "Förvaringsskåp", "4", "9 960")]
ASSET_HEAD = ("Nr", "Benämning", "Antal", "Värde (kr)")
asset_total = ("", "Summa", str(sum(int(a[2]) for a in ASSETS)), fmt(sum(int(a[3].replace(" ", "")) for a in ASSETS)))
auto_5a, table_5a = writer_table("Inventarier", [1.2, 8.0, 2.2, 3.2], [ASSET_HEAD] + ASSETS + [asset_total],
                                 ["Cell", "Cell", "CellRight", "CellRight"], head_rows=1,
                                 cell='fo:padding-top="0.08cm" fo:padding-bottom="0.08cm" fo:padding-left="0.1cm" '
                                      'fo:padding-right="0.1cm" fo:border-bottom="0.5pt solid #000000"')
letter_stops = tab_stops((17.0, "right"))
writer("05a-ocr-inventory", para("Nordbygg Kontorsservice AB", "Letterhead")
       + para("Storgatan 12, 903 26 Umeå\tOrg.nr 556677-8899", "Address")
       + para("Telefon 090-12 34 56\tinfo@nordbygg.se", "Address") + para("", "Body")
       + para("Inventarieförteckning", "Title")
       + para("Förteckningen avser inventarier på kontoret i Umeå per den 30 november 2026.")
       + table_5a + para("") + para("Upprättad av Lena Ek. Kontrollerad av Per Holm."),
       styles='<style:style style:name="Letterhead" style:family="paragraph"><style:paragraph-properties>'
              + letter_stops + '</style:paragraph-properties><style:text-properties fo:font-size="16pt" '
              'fo:font-weight="bold"/></style:style><style:style style:name="Address" style:family="paragraph">'
              '<style:paragraph-properties fo:border-bottom="none">' + letter_stops
              + '</style:paragraph-properties><style:text-properties fo:font-size="9pt"/></style:style>',
       automatic=auto_5a, font="DejaVu Sans", size=11, margins="2cm", outdir=WORK)
scanned("05a-ocr-inventory", dpi=300, turn=0.4, blur="0x0.7", noise=0.5, seed=5)
expect("05a-ocr-inventory", [ASSET_HEAD] + ASSETS + [asset_total],
       ["Förteckningen avser inventarier på kontoret i Umeå per den 30 november 2026.",
        "Upprättad av Lena Ek. Kontrollerad av Per Holm."])
check("05a-ocr-inventory")

# --- 05b: a pdfLaTeX cost budget of a road association under its letterhead (name, a rule, address
# and bank giro beside each other), amounts in digit groups up to millions, the sum as the last row
# in bold; scanned at 300 dpi turned the other way.
BUDGET = [("Snöröjning", "1 250 000", "1 318 420", "1 290 000"), ("Grusning och hyvling", "215 000", "198 760", "220 000"),
          ("Dikning och trummor", "412 000", "376 105", "450 000"), ("Beläggning av backen", "188 000", "188 000", "0"),
          ("Försäkring och avgifter", "38 500", "39 200", "41 000"), ("Administration", "64 000", "61 480", "66 000"),
          ("Fondavsättning", "100 000", "100 000", "120 000")]
BUDGET_HEAD = ("Kostnad", "Budget 2026", "Utfall 2026", "Budget 2027")
def grouped_sum(rows, c):
    return fmt(sum(int(r[c].replace(" ", "")) for r in rows))
budget_total = ("Summa",) + tuple(grouped_sum(BUDGET, c) for c in (1, 2, 3))
latex("05b-ocr-budget", r"""\documentclass[12pt,a4paper]{article}
\usepackage[utf8]{inputenc}
\usepackage[T1]{fontenc}
\usepackage{helvet}
\renewcommand{\familydefault}{\sfdefault}
\usepackage[margin=2.3cm]{geometry}
\pagestyle{empty}
\begin{document}
\noindent{\LARGE\bfseries Kvarnbackens vägsamfällighet}\par
\noindent\rule{\textwidth}{1pt}\par
\noindent{\small c/o Anna Berg, Kvarnvägen 4, 792 91 Mora \hfill Bankgiro 5050-1234}

\vspace{1.5cm}
\noindent{\large\bfseries Förslag till budget 2027}

\medskip
\noindent Styrelsen föreslår att kostnaderna för underhåll ökar något. Förslaget behandlas på årsstämman.

\bigskip
\noindent\begin{tabular}{lrrr}
""" + tabular_rows([BUDGET_HEAD]) + r"""\hline
""" + tabular_rows(BUDGET, cell=lambda c: c.replace(" ", "~").replace("-", "$-$")) + r"""\hline
""" + tabular_rows([budget_total], cell=lambda c: r"\textbf{" + c.replace(" ", "~").replace("-", "$-$") + "}") + r"""\end{tabular}
\end{document}
""", outdir=WORK)
scanned("05b-ocr-budget", dpi=300, turn=-0.5, blur="0x0.7", noise=0.4, seed=3)
expect("05b-ocr-budget", [BUDGET_HEAD] + BUDGET + [budget_total],
       ["Styrelsen föreslår att kostnaderna för underhåll ökar något. Förslaget behandlas på årsstämman."])
check("05b-ocr-budget")

# --- 05c: a groff (tbl) maintenance plan of a housing co-operative under a letterhead (name, and
# address and telephone at a left and a right tab stop), amounts in digit groups in three columns,
# a long measure wrapped in a text block, the sum in bold; scanned at 300 dpi, turned a little.
PLAN = [("Takomläggning hus A", "1 120 000", "0", "0"),
        ("Byte av tvättmaskiner och torktumlare i tvättstugan", "186 500", "12 400", "0"),
        ("Stambyte, första etappen", "0", "2 450 000", "2 615 000"), ("Målning av trapphus", "94 300", "98 750", "0"),
        ("Dränering och asfalt", "412 600", "0", "38 900"), ("Hissbesiktning", "14 200", "14 900", "15 600")]
PLAN_HEAD = ("Åtgärd", "Kostnad 2027", "Kostnad 2028", "Kostnad 2029")
plan_total = ("Summa",) + tuple(grouped_sum(PLAN, c) for c in (1, 2, 3))
def plan_row(r, bold=False):
    """A tbl row: a long measure in a text block that wraps ragged, its lines closer than the rows (set
    18 points apart), digit groups set apart by unpaddable spaces."""
    cells = [c.replace(" ", "\\ ") for c in r[1:]]
    label = "T{\n.na\n.vs 13\n" + r[0] + "\nT}" if len(r[0]) > 30 else r[0]
    return ";".join(["\\fB" + c + "\\fP" for c in [label] + cells] if bold else [label] + cells) + "\n"
SENTENCE_5C = "Planen revideras varje höst och beslutas av styrelsen i december."
groff("05c-ocr-groff-plan", r""".nr PS 11
.nr VS 14
.LP
.ps 17
.ft B
Brf Skogslunden i Skellefteå
.ft R
.ps 10
.sp 0.3
.nf
.ta 10c
Lärkvägen 9, 931 35 Skellefteå""" + "\t" + r"""Telefon 0910-55 20 40
.fi
.ps 11
.sp 2
.ps 14
.ft B
Underhållsplan 2027\(en2029
.ft R
.ps 11
.sp 0.5
""" + SENTENCE_5C + r"""
.sp
.vs 18
.TS
tab(;);
lB rB rB rB
lw(4.6c) n n n.
""" + ";".join(PLAN_HEAD) + "\n_\n" + "".join(plan_row(r) for r in PLAN) + "_\n" + plan_row(plan_total, bold=True) + r"""
.TE
""", outdir=WORK)
scanned("05c-ocr-groff-plan", dpi=300, turn=0.3, blur="0x0.6", noise=0.5, seed=5)
expect("05c-ocr-groff-plan", [PLAN_HEAD] + PLAN + [plan_total], [SENTENCE_5C])
check("05c-ocr-groff-plan")

# ================================================================================================
# 06: rows told apart by nothing but their first lines: wrapped cells without rules or space
# between rows, and rows between thin rules that part groups, not rows.
# ================================================================================================

# --- 06a: Writer, a table without borders or cell padding above and below: actions whose text
# wraps onto two or three lines, the other cells at the top of the row.
ACTIONS = [("1", "Byta ut belysningen i trapphusen mot LED-armaturer med närvarostyrning", "Fastighetsskötaren", "mars", "84 000"),
           ("2", "Måla om fönsterbågarna på gårdssidan", "Måleri Norr AB", "maj", "126 500"),
           ("3", "Rensa hängrännor och stuprör", "Fastighetsskötaren", "april", "6 200"),
           ("4", "Se över ventilationen i tvättstugan och byta filter i aggregatet på vinden, enligt besiktningens anmärkning",
            "Ventilationsteknik i Umeå AB", "juni", "18 900"),
           ("5", "Laga sprickor i asfalten vid cykelförrådet", "Markbyggarna", "maj", "22 000"),
           ("6", "Installera laddboxar för elbil på fyra parkeringsplatser", "Elservice Nord", "september", "96 000"),
           ("7", "Byta lås till källarförråden", "Låssmeden", "oktober", "31 400")]
ACTION_HEAD = ("Nr", "Åtgärd", "Utförare", "Månad", "Kostnad (kr)")
auto_6a, table_6a = writer_table("Underhall", [0.8, 7.2, 3.8, 2.0, 2.6], [ACTION_HEAD] + ACTIONS,
                                 ["Cell", "Cell", "Cell", "Cell", "CellRight"], head_rows=1,
                                 cell='fo:padding-top="0cm" fo:padding-bottom="0cm" fo:padding-left="0.1cm" '
                                      'fo:padding-right="0.1cm" fo:border="none"')
writer("06a-writer-wrapped-tight", para("Underhållsplan 2027", "Title")
       + para("Styrelsen har gått igenom fastigheten tillsammans med förvaltaren. Följande åtgärder planeras "
              "under året och ryms inom underhållsfonden.") + table_6a + para("")
       + para("Planen följs upp på varje styrelsemöte."), automatic=auto_6a, font="Nimbus Sans", size=10)
expect("06a-writer-wrapped-tight", [ACTION_HEAD] + ACTIONS,
       ["Styrelsen har gått igenom fastigheten tillsammans med förvaltaren. Följande åtgärder planeras under "
        "året och ryms inom underhållsfonden.", "Planen följs upp på varje styrelsemöte."])
check("06a-writer-wrapped-tight")

# --- 06b: pdfLaTeX booktabs, a paragraph column (p{6.2cm}, justified) whose cells wrap, a second
# one for the decision; no rule or space between the body's rows.
MOTIONS = [("§ 12", "Motion om fler cykelställ vid Hagaskolan och förskolan Tallbacken", "Bifall", "Teknik"),
           ("§ 13", "Motion om att införa gratis kollektivtrafik för pensionärer under lågtrafik", "Avslag", "Kollektivtrafik"),
           ("§ 14", "Medborgarförslag om hundrastgård", "Bifall", "Park"),
           ("§ 15", "Motion om belysning längs gång- och cykelvägen mellan Norrby och centrum, särskilt vid "
            "tunneln under riksvägen", "Delvis bifall", "Teknik"),
           ("§ 16", "Motion om solceller på kommunens skolor", "Bifall", "Fastighet"),
           ("§ 17", "Medborgarförslag om att flytta återvinningsstationen vid torget", "Besvarad", "Renhållning")]
MOTION_HEAD = ("Paragraf", "Ärende", "Beslut", "Förvaltning")
latex("06b-latex-wrapped-p", r"""\documentclass[11pt,a4paper]{article}
""" + LATEX_SWEDISH + r"""\usepackage[margin=2.5cm]{geometry}
\usepackage{booktabs}
\usepackage{array}
\pagestyle{empty}
\begin{document}
\section*{Kommunfullmäktige 2026-11-23, beslut i korthet}
Fullmäktige behandlade sex motioner och medborgarförslag. Besluten i sammandrag:

\medskip
\noindent\begin{tabular}{lp{6.2cm}p{2.3cm}l}
\toprule
""" + tabular_rows([MOTION_HEAD]) + r"""\midrule
""" + tabular_rows([(m[0].replace("§ ", r"\S~"),) + m[1:] for m in MOTIONS], cell=lambda c: c) + r"""\bottomrule
\end{tabular}

\medskip
\noindent Protokollet justeras den 30 november.
\end{document}
""")
expect("06b-latex-wrapped-p", [MOTION_HEAD] + MOTIONS,
       ["Fullmäktige behandlade sex motioner och medborgarförslag. Besluten i sammandrag:",
        "Protokollet justeras den 30 november."])
check("06b-latex-wrapped-p")

# --- 06c: Calc, hours and costs per project in groups, the department named in a group's first row
# only, a thin grey rule under each group and none between its rows.
PROJECTS = [("Ekonomi", [("Bokslut 2026", 142.5, 71250.0), ("Budgetarbete", 38, 19000.0), ("Internkontroll", 7.25, 3625.5)]),
            ("IT", [("Nytt ärendesystem", 310, 186000.0), ("Säkerhetsgranskning", 24.75, 14850.0)]),
            ("HR", [("Lönekartläggning", 56.4, 28062.5), ("Rekrytering", 12, 6000.0), ("Introduktion", 9.5, 4750.0),
                    ("Friskvård", 4, 2000.0)]),
            ("Kansli", [("Arkivplan", 18.25, 9125.0)])]
def decimal_text(x):
    text = f"{x:.2f}".rstrip("0").rstrip(".")
    return text.replace(".", ",")
GROUPS_NUM = number_style("N2", 2) + ('<number:number-style style:name="NH" number:language="sv" number:country="SE">'
                                       '<number:number number:min-decimal-places="0" number:decimal-places="2" '
                                       'number:min-integer-digits="1"/></number:number-style>')
font_6c = 'fo:font-family="DejaVu Sans" fo:font-size="9pt"'
rule_6c = 'fo:border-bottom="0.35pt solid #999999"'
styles_6c = "".join([cell_style("t", text=font_6c), cell_style("h", text=font_6c + ' fo:font-weight="bold"'),
                     cell_style("hr", paragraph='fo:text-align="end"', text=font_6c + ' fo:font-weight="bold"'),
                     cell_style("hours", text=font_6c, data="NH"), cell_style("cost", text=font_6c, data="N2"),
                     cell_style("tL", text=font_6c, cell=rule_6c), cell_style("hoursL", text=font_6c, data="NH", cell=rule_6c),
                     cell_style("costL", text=font_6c, data="N2", cell=rule_6c)])
rows_6c = [(None, [("Nedlagd tid per projekt, 2026", "h")]), (None, []),
           (None, [("Avdelning", "h"), ("Projekt", "h"), ("Timmar", "hr"), ("Kostnad (kr)", "hr")])]
expected_6c = [("Avdelning", "Projekt", "Timmar", "Kostnad (kr)")]
for group, items in PROJECTS:
    for i, (project, hours, cost) in enumerate(items):
        last = "L" if i == len(items) - 1 else ""
        rows_6c.append((None, [(group if i == 0 else None, "t" + last), (project, "t" + last), (hours, "hours" + last),
                               (cost, "cost" + last)]))
        expected_6c.append((group if i == 0 else "", project, decimal_text(hours), kr(cost)))
calc("06c-calc-group-rules", [2.6, 4.2, 1.8, 2.6], rows_6c, styles_6c, data_styles=GROUPS_NUM)
expect("06c-calc-group-rules", expected_6c)
check("06c-calc-group-rules")

# ================================================================================================
# 07: a label spanning two or more rows that are not ruled apart, set between them.
# ================================================================================================

# --- 07a: pdfLaTeX booktabs, \multirow{2} and \multirow{3} labels: the hall's name centred beside
# its rows, no rule between them.
BOOKINGS = [("Sporthallen", [("måndag", "18.00–19.30", "Alby IF handboll"), ("onsdag", "17.00–18.30", "Edsbyns Simklubb, landträning")]),
            ("Gymnastiksalen", [("tisdag", "18.00–19.00", "Solgläntans Yogaförening"), ("torsdag", "19.00–20.30", "Lundby Brottarklubb"),
                                ("lördag", "10.00–12.00", "Hagaby Konstförening")]),
            ("Idrottshallen B", [("fredag", "17.30–19.00", "Ängens Innebandyklubb"), ("söndag", "14.00–16.00", "Strandens Badmintonklubb")])]
BOOKING_HEAD = ("Lokal", "Dag", "Tid", "Förening")
booking_tex = "".join(
    "".join((r"\multirow{" + str(len(items)) + "}{*}{" + hall + "}" if i == 0 else "") + " & " + " & ".join(item)
            .replace("–", "--") + r" \\" + "\n" for i, item in enumerate(items)) + (r"\addlinespace" + "\n")
    for hall, items in BOOKINGS)
latex("07a-latex-multirow", r"""\documentclass[11pt,a4paper]{article}
""" + LATEX_SWEDISH + r"""\usepackage[margin=2.5cm]{geometry}
\usepackage{booktabs}
\usepackage{multirow}
\pagestyle{empty}
\begin{document}
\section*{Fasta bokningar i kommunens hallar, vårterminen 2027}
Bokningarna gäller från vecka 3 till och med vecka 22, utom under sportlovet och påsklovet.

\begin{center}
\begin{tabular}{llll}
\toprule
""" + tabular_rows([BOOKING_HEAD]) + r"""\midrule
""" + booking_tex + r"""\bottomrule
\end{tabular}
\end{center}
\end{document}
""")
def spread(groups, on_its_line=False):
    """Rows of (label, items): the label in the first row of its span or, where it lines up with a
    row (an odd span), in that one."""
    return [(label if i == ((len(items) - 1) // 2 if on_its_line and len(items) % 2 else 0) else "",) + tuple(item)
            for label, items in groups for i, item in enumerate(items)]
# A label over three rows stands on the middle one's line: a person may read it as that row's.
expect("07a-latex-multirow", [BOOKING_HEAD] + spread(BOOKINGS),
       ["Bokningarna gäller från vecka 3 till och med vecka 22, utom under sportlovet och påsklovet."],
       {"label-on-its-line": [BOOKING_HEAD] + spread(BOOKINGS, True)})
check("07a-latex-multirow")

# --- 07b: Writer, a table without borders whose first column's cells span two rows each (one
# spans three), centred vertically between them.
COURSES = [("Grundkurs i Excel", [("2027-02-03", "Sal 1", "12"), ("2027-02-17", "Sal 1", "10")]),
           ("Skriva för webben", [("2027-02-10", "Sal 2", "15"), ("2027-03-10", "Distans", "24")]),
           ("Upphandling för chefer", [("2027-03-03", "Sal 1", "18"), ("2027-03-17", "Sal 3", "18"),
                                       ("2027-04-07", "Distans", "30")]),
           ("Arkiv och diarium", [("2027-04-14", "Sal 2", "14"), ("2027-05-05", "Sal 2", "14")])]
COURSE_HEAD = ("Kurs", "Datum", "Lokal", "Platser")
course_rows, course_spans = [COURSE_HEAD], {}
for course, dates in COURSES:
    course_spans[(len(course_rows), 0)] = len(dates)
    course_rows += [(course if i == 0 else "",) + d for i, d in enumerate(dates)]
auto_7b, table_7b = writer_table("Kurser", [5.2, 3.0, 2.6, 2.0], course_rows, ["Cell", "Cell", "Cell", "CellRight"],
                                 head_rows=1, spans=course_spans,
                                 cell='fo:padding="0.06cm" fo:border="none"', valign='style:vertical-align="middle"')
writer("07b-writer-rowspan", para("Internutbildning våren 2027", "Title")
       + para("Anmälan görs i personalportalen senast två veckor före kursstart. Kurserna är kostnadsfria för "
              "anställda.") + table_7b, automatic=auto_7b, font="DejaVu Serif", size=10)
expect("07b-writer-rowspan", course_rows,
       ["Anmälan görs i personalportalen senast två veckor före kursstart. Kurserna är kostnadsfria för anställda."],
       {"label-on-its-line": [COURSE_HEAD] + spread(COURSES, True)})
check("07b-writer-rowspan")

# --- 07c: Calc, merged cells over two rows (a quarter's name), centred vertically, no borders; the
# months and their figures beside them.
MONTHS = [("Kvartal 1", [("januari", 48210, 41880), ("februari", 45115, 40230)]),
          ("Kvartal 2", [("april", 51300, 44905), ("maj", 53870, 46120)]),
          ("Kvartal 3", [("juli", 38420, 35010), ("augusti", 47660, 42385)]),
          ("Kvartal 4", [("oktober", 55210, 47790), ("november", 58035, 49960)])]
font_7c = 'fo:font-family="Nimbus Sans" fo:font-size="10pt"'
styles_7c = "".join([cell_style("t", text=font_7c), cell_style("h", text=font_7c + ' fo:font-weight="bold"'),
                     cell_style("hr", paragraph='fo:text-align="end"', text=font_7c + ' fo:font-weight="bold"'),
                     cell_style("mid", cell='style:vertical-align="middle"', text=font_7c),
                     cell_style("n", text=font_7c, data="N0")])
rows_7c = [(None, [("Försäljning och kostnader per månad, tkr", "h")]), (None, []),
           (None, [("Period", "h"), ("Månad", "h"), ("Intäkter", "hr"), ("Kostnader", "hr"), ("Resultat", "hr")])]
expected_7c = [("Period", "Månad", "Intäkter", "Kostnader", "Resultat")]
merges_7c = {}
for quarter, months in MONTHS:
    merges_7c[(len(rows_7c), 0)] = (len(months), 1)
    for i, (month, income, cost) in enumerate(months):
        rows_7c.append((None, [(quarter if i == 0 else None, "mid"), (month, "t"), (income, "n"), (cost, "n"),
                               (income - cost, "n")]))
        expected_7c.append((quarter if i == 0 else "", month, fmt(income), fmt(cost), fmt(income - cost)))
calc("07c-calc-merged-rows", [2.4, 2.6, 2.2, 2.2, 2.2], rows_7c, styles_7c, data_styles=number_style("N0", 0),
     merges=merges_7c)
expect("07c-calc-merged-rows", expected_7c)
check("07c-calc-merged-rows")

# ================================================================================================
# 08: pages without tables: a chart with numbers along its axes, a letter with a footer in three
# blocks, a report with a chart between its paragraphs.
# ================================================================================================

# --- 08a: matplotlib, a page (A4) with a heading, a bar chart of visitors per month (tick numbers
# with digit groups up the left axis, month names along the bottom, a legend) and a paragraph.
PROSE_8A = ["Antalet besökare på simhallen ökade under hösten efter att den nya familjebassängen öppnade i augusti. "
            "Besöken under sommarmånaderna är lägre eftersom utomhusbaden då har öppet."]
matplotlib("08a-matplotlib-chart", """import sys
import matplotlib
matplotlib.use("pdf")
import matplotlib.pyplot as plt
from matplotlib.ticker import FuncFormatter

months = ["jan", "feb", "mar", "apr", "maj", "jun", "jul", "aug", "sep", "okt", "nov", "dec"]
y2025 = [11840, 12310, 12950, 10420, 8760, 5120, 3980, 7640, 13220, 14150, 13480, 9870]
y2026 = [12420, 12980, 13710, 11260, 9140, 5480, 4210, 9930, 15870, 16940, 16120, 11350]
fig = plt.figure(figsize=(8.27, 11.69))
fig.text(0.1, 0.93, "Besökare på simhallen 2025 och 2026", fontsize=16, weight="bold")
ax = fig.add_axes([0.12, 0.52, 0.8, 0.36])
x = range(len(months))
ax.bar([i - 0.2 for i in x], y2025, width=0.4, label="2025", color="#9db4d0")
ax.bar([i + 0.2 for i in x], y2026, width=0.4, label="2026", color="#2f5d8c")
ax.set_xticks(list(x))
ax.set_xticklabels(months)
ax.yaxis.set_major_formatter(FuncFormatter(lambda v, _: f"{int(v):,}".replace(",", " ")))
ax.set_ylabel("Besökare")
ax.legend(loc="upper left")
ax.grid(axis="y", color="#dddddd")
ax.set_axisbelow(True)
fig.text(0.1, 0.44, \"\"\"""" + "\n".join(textwrap.wrap(PROSE_8A[0], 88)) + """\"\"\", fontsize=11, va="top", linespacing=1.5)
fig.savefig(sys.argv[1])
""")
expect("08a-matplotlib-chart", [], PROSE_8A)

# --- 08b: a Writer letter: sender and recipient, date, subject, paragraphs, a signature, and a
# page footer of three blocks (address, contact, bank and tax) set with a centre and a right stop.
PROSE_8B = ["Tack för ert intresse för våra tjänster. Som vi kom överens om vid mötet den 4 december skickar vi här "
            "en sammanfattning av vårt erbjudande för kontorsservice under 2027.",
            "Erbjudandet omfattar daglig städning av kontorets gemensamma ytor, påfyllning av förbrukningsmaterial "
            "och fönsterputs två gånger per år. Priset är fast för hela avtalsperioden.",
            "Erbjudandet gäller till och med den 31 januari 2027. Hör gärna av er om ni har frågor eller vill "
            "ändra något i upplägget.", "Med vänliga hälsningar"]
footer_stops = tab_stops((8.5, "center"), (17.0, "right"))
FOOTER = ["Nordbygg Kontorsservice AB\tTelefon 090-12 34 56\tBankgiro 5050-1234",
          "Storgatan 12\tinfo@nordbygg.se\tOrg.nr 556677-8899", "903 26 Umeå\twww.nordbygg.se\tGodkänd för F-skatt"]
writer("08b-writer-letter-footer",
       para("Nordbygg Kontorsservice AB", "Sender") + para("", "Body")
       + "".join(para(line, "Address") for line in ["Kommunledningskontoret", "Att: Karin Lund", "Box 114",
                                                       "871 22 Nordanå"])
       + para("", "Body") + para("Umeå den 9 december 2026", "Body") + para("Erbjudande om kontorsservice", "Subject")
       + "".join(para(t) for t in PROSE_8B) + para("Per Holm") + para("Försäljningsansvarig"),
       styles='<style:style style:name="Sender" style:family="paragraph"><style:text-properties fo:font-size="15pt" '
              'fo:font-weight="bold"/></style:style>'
              '<style:style style:name="Address" style:family="paragraph"><style:paragraph-properties '
              'fo:margin-left="9.5cm"/></style:style>'
              '<style:style style:name="Subject" style:family="paragraph"><style:paragraph-properties '
              'fo:margin-top="0.6cm" fo:margin-bottom="0.3cm"/><style:text-properties fo:font-weight="bold"/></style:style>'
              '<style:style style:name="Foot" style:family="paragraph"><style:paragraph-properties>' + footer_stops
              + '</style:paragraph-properties><style:text-properties fo:font-size="8pt"/></style:style>'
              '<style:style style:name="FootFirst" style:family="paragraph" style:parent-style-name="Foot">'
              '<style:paragraph-properties fo:border-top="0.5pt solid #000000" fo:padding-top="0.1cm"/></style:style>',
       footer=para(FOOTER[0], "FootFirst") + para(FOOTER[1], "Foot") + para(FOOTER[2], "Foot"),
       font="DejaVu Sans", size=10, margins="2cm")
expect("08b-writer-letter-footer", [], PROSE_8B[:3])

# --- 08c: a pdfLaTeX report with a line chart from matplotlib (its axes' numbers inside the
# included figure) between two paragraphs, and a caption under it.
PROSE_8C = ["Elförbrukningen i kommunens skolor har minskat under de senaste tre åren. Den största minskningen kom "
            "efter att belysningen byttes ut och ventilationen började styras efter närvaro.",
            "Under vintermånaderna är förbrukningen fortfarande hög, främst i de äldre skolbyggnaderna. Ett program för "
            "energieffektivisering av dessa tas fram under våren 2027."]
matplotlib("08c-latex-report-chart-figure", """import sys
import matplotlib
matplotlib.use("pdf")
import matplotlib.pyplot as plt

months = ["jan", "feb", "mar", "apr", "maj", "jun", "jul", "aug", "sep", "okt", "nov", "dec"]
series = {"2024": [412, 388, 351, 290, 231, 160, 98, 142, 268, 331, 379, 405],
          "2025": [398, 371, 336, 275, 219, 151, 92, 136, 251, 316, 362, 390],
          "2026": [371, 352, 318, 262, 204, 140, 85, 127, 236, 298, 341, 366]}
fig, ax = plt.subplots(figsize=(6, 3.2))
for year, values in series.items():
    ax.plot(months, values, marker="o", markersize=3, label=year)
ax.set_ylabel("MWh")
ax.set_ylim(0, 450)
ax.legend(ncol=3, loc="upper center", frameon=False)
ax.grid(color="#e0e0e0")
fig.tight_layout()
fig.savefig(sys.argv[1])
""", filename="08c-latex-report-chart.py", outdir=WORK)
latex("08c-latex-report-chart", r"""\documentclass[11pt,a4paper]{article}
""" + LATEX_SWEDISH + r"""\usepackage[margin=2.5cm]{geometry}
\usepackage{graphicx}
\renewcommand{\figurename}{Figur}
\pagestyle{empty}
\begin{document}
\section*{Energianvändning i skolorna}
""" + PROSE_8C[0] + r"""

\begin{figure}[h]
\centering
\includegraphics[width=0.9\textwidth]{08c-latex-report-chart-figure}
\caption{Elförbrukning per månad i kommunens skolor, MWh.}
\end{figure}

""" + PROSE_8C[1] + r"""
\end{document}
""")
expect("08c-latex-report-chart", [], PROSE_8C)

# ================================================================================================
# 09: timetables where "|" in a cell means that a run passes the stop without stopping.
# ================================================================================================
def timetable(stops, starts, skips, minutes, sep=":"):
    """Rows of a timetable: a run leaves the first stop at starts[k] (minutes after midnight) and is
    at stop s minutes[s] later, or passes it ("|") where (s, k) is in skips."""
    rows = []
    for s, stop in enumerate(stops):
        cells = [stop]
        for k, start in enumerate(starts):
            t = start + minutes[s]
            cells.append("|" if (s, k) in skips else f"{t // 60:02d}{sep}{t % 60:02d}")
        rows.append(tuple(cells))
    return rows

# --- 09a: Calc, a bus timetable: the runs' numbers over the columns, the stops down the first one,
# times "06:12" as text, right-aligned, "|" centred where an express run does not stop.
STOPS_9A = ["Umeå busstation", "Västra Esplanaden", "Universitetet", "Ersboda centrum", "Sörböle", "Täfteå",
            "Sävar kyrka", "Sävar centrum"]
RUNS_9A = ["101", "103", "105", "107", "109", "111"]
tt_9a = timetable(STOPS_9A, [6 * 60 + 5, 7 * 60 + 5, 7 * 60 + 35, 9 * 60 + 5, 12 * 60 + 5, 15 * 60 + 35],
                  {(1, 1), (2, 1), (4, 1), (1, 5), (3, 5), (5, 5), (5, 2)}, [0, 3, 7, 12, 16, 21, 26, 29])
font_9a = 'fo:font-family="DejaVu Sans" fo:font-size="10pt"'
styles_9a = "".join([cell_style("t", text=font_9a), cell_style("h", text=font_9a + ' fo:font-weight="bold"'),
                     cell_style("hr", paragraph='fo:text-align="end"', text=font_9a + ' fo:font-weight="bold"',
                                cell='fo:border-bottom="0.5pt solid #000000"'),
                     cell_style("hl", text=font_9a + ' fo:font-weight="bold"', cell='fo:border-bottom="0.5pt solid #000000"'),
                     cell_style("time", paragraph='fo:text-align="end"', text=font_9a),
                     cell_style("bar", paragraph='fo:text-align="center"', text=font_9a)])
rows_9a = [(None, [("Linje 20 Umeå–Sävar, måndag–fredag", "h")]), (None, []),
           (None, [("Tur", "hl")] + [(r, "hr") for r in RUNS_9A])]
rows_9a += [(None, [(r[0], "t")] + [(c, "bar" if c == "|" else "time") for c in r[1:]]) for r in tt_9a]
rows_9a += [(None, []), (None, [("| = bussen stannar inte vid hållplatsen.", "t")])]
calc("09a-calc-timetable-bars", [4.2] + [1.6] * 6, rows_9a, styles_9a)
expect("09a-calc-timetable-bars", [("Tur",) + tuple(RUNS_9A)] + tt_9a, ["| = bussen stannar inte vid hållplatsen."])
check("09a-calc-timetable-bars")

# --- 09b: groff tbl, a train timetable: times "07.42" with a point, "|" for a train passing a
# station, a rule under the header, the stations left-aligned.
STATIONS = ["Göteborg C", "Alingsås", "Herrljunga", "Falköping", "Skövde", "Töreboda", "Hallsberg", "Örebro C"]
TRAINS = ["Tåg 401", "Tåg 403", "Tåg 405", "Tåg 407", "Tåg 409"]
tt_9b = timetable(STATIONS, [6 * 60 + 3, 8 * 60 + 3, 10 * 60 + 3, 13 * 60 + 3, 16 * 60 + 33],
                  {(1, 1), (2, 1), (5, 1), (2, 3), (5, 3), (1, 4), (3, 4), (5, 4)}, [0, 24, 45, 62, 80, 101, 128, 145],
                  sep=".")
groff("09b-groff-timetable-bars", r""".nr PS 10
.nr VS 13
.LP
.ft B
Göteborg\(enÖrebro, vardagar från 13 december
.ft R
.PP
Ett lodrätt streck betyder att tåget passerar stationen utan att stanna.
.TS
center tab(;);
l c c c c c.
Station;""" + ";".join(TRAINS) + r"""
_
""" + "".join(";".join(r) + "\n" for r in tt_9b) + r""".TE
""")
expect("09b-groff-timetable-bars", [("Station",) + tuple(TRAINS)] + tt_9b,
       ["Ett lodrätt streck betyder att tåget passerar stationen utan att stanna."])
check("09b-groff-timetable-bars")

# ================================================================================================
# 10: values a typed cell would change: times "06.25", "10.40", "14.00" in a column, times "HH:MM",
# columns of decimal commas beside columns of decimal points.
# ================================================================================================

# --- 10a: Writer, a ruled table of coach departures: departure times with a point ("06.25",
# "10.40", "14.00"), arrivals "HH:MM", travel time in hours with a decimal comma, prices in kronor.
DEPARTURES = [("06.25", "09:40", "Umeå–Sundsvall", "3,25", "349,00"), ("08.10", "11:25", "Umeå–Sundsvall", "3,25", "349,00"),
              ("10.40", "12:10", "Umeå–Örnsköldsvik", "1,5", "189,00"), ("14.00", "17:15", "Umeå–Sundsvall", "3,25", "299,00"),
              ("16.45", "18:15", "Umeå–Örnsköldsvik", "1,5", "159,50"), ("19.30", "22:45", "Umeå–Sundsvall", "3,25", "249,00")]
DEPARTURE_HEAD = ("Avgång", "Ankomst", "Sträcka", "Restid (h)", "Pris (kr)")
auto_10a, table_10a = writer_table("Avgangar", [2.2, 2.2, 5.2, 2.6, 2.6], [DEPARTURE_HEAD] + DEPARTURES,
                                   ["Cell", "Cell", "Cell", "CellRight", "CellRight"], head_rows=1,
                                   cell='fo:padding="0.08cm" fo:border="0.5pt solid #7f7f7f"')
writer("10a-writer-departures", para("Expressbussar från Umeå, vintertidtabell", "Title")
       + para("Tiderna gäller måndag till fredag från den 14 december. Priserna avser vuxen enkelresa vid köp i appen.")
       + table_10a, automatic=auto_10a, font="DejaVu Sans", size=10)
expect("10a-writer-departures", [DEPARTURE_HEAD] + DEPARTURES,
       ["Tiderna gäller måndag till fredag från den 14 december. Priserna avser vuxen enkelresa vid köp i appen."])
check("10a-writer-departures")

# --- 10b: Calc, an order from an American supplier: prices in dollars formatted the English way
# ("10.40", "14.00", "1,250.75"), the kronor beside them the Swedish way ("108,78"), a quantity.
RATE = 10.46
ORDER_US = [("Kabel USB-C 2 m", 25, 10.40), ("Laddare 65 W", 10, 14.00), ("Dockningsstation", 4, 189.90),
            ("Skärm 27 tum", 3, 1250.75), ("Tangentbord", 12, 42.50), ("Headset", 8, 96.00)]
def us(x):
    return f"{x:,.2f}"
font_10b = 'fo:font-family="DejaVu Sans" fo:font-size="10pt"'
styles_10b = "".join([cell_style("t", text=font_10b), cell_style("h", text=font_10b + ' fo:font-weight="bold"'),
                      cell_style("hr", paragraph='fo:text-align="end"', text=font_10b + ' fo:font-weight="bold"'),
                      cell_style("n", text=font_10b, data="N0"), cell_style("usd", text=font_10b, data="US2"),
                      cell_style("sek", text=font_10b, data="N2")])
rows_10b = [(None, [("Inköpsorder 2026-118, Northwind Supply Inc.", "h")]), (None, []),
            (None, [("Artikel", "h"), ("Antal", "hr"), ("Pris (USD)", "hr"), ("Belopp (USD)", "hr"), ("Belopp (SEK)", "hr")])]
expected_10b = [("Artikel", "Antal", "Pris (USD)", "Belopp (USD)", "Belopp (SEK)")]
for thing, count, price in ORDER_US:
    amount = round(count * price, 2)
    sek = round(amount * RATE, 2)
    rows_10b.append((None, [(thing, "t"), (count, "n"), (price, "usd"), (amount, "usd"), (sek, "sek")]))
    expected_10b.append((thing, str(count), us(price), us(amount), kr(sek)))
rows_10b += [(None, []), (None, [(f"Kurs {str(RATE).replace('.', ',')} kronor per dollar enligt Riksbanken den 1 december.", "t")])]
calc("10b-calc-decimal-conventions", [4.4, 1.6, 2.4, 2.8, 2.8], rows_10b, styles_10b,
     data_styles=number_style("N0", 0) + number_style("N2", 2) + number_style("US2", 2, language="en", country="US"))
expect("10b-calc-decimal-conventions", expected_10b,
       [f"Kurs {str(RATE).replace('.', ',')} kronor per dollar enligt Riksbanken den 1 december."])
check("10b-calc-decimal-conventions")

# --- 10c: pdfLaTeX, a conference programme: start times "08.30", "10.40", "14.00" with a point,
# lengths in hours with a decimal comma, the fee in euros with a decimal point (an English price
# list copied in).
SESSIONS = [("08.30", "Registrering och kaffe", "1", "0.00"), ("09.30", "Öppning: digitala underskrifter i praktiken", "0,75", "0.00"),
            ("10.40", "Workshop A: arkivering", "1,5", "45.00"), ("12.10", "Lunch", "1", "18.50"),
            ("14.00", "Workshop B: e-legitimation", "1,25", "45.00"), ("15.20", "Panel och avslutning", "0,5", "0.00")]
SESSION_HEAD = ("Start", "Programpunkt", "Längd (h)", "Avgift (EUR)")
latex("10c-latex-time-and-decimals", r"""\documentclass[11pt,a4paper]{article}
""" + LATEX_SWEDISH + r"""\usepackage[margin=2.5cm]{geometry}
\usepackage{booktabs}
\pagestyle{empty}
\begin{document}
\section*{Nordiska dokumentdagarna, program 12 mars 2027}
Konferensen hålls i Folkets hus i Umeå. Workshopparna har begränsat antal platser och avgiften betalas
vid anmälan.

\begin{center}
\begin{tabular}{llrr}
\toprule
""" + tabular_rows([SESSION_HEAD]) + r"""\midrule
""" + tabular_rows(SESSIONS) + r"""\bottomrule
\end{tabular}
\end{center}
\end{document}
""")
expect("10c-latex-time-and-decimals", [SESSION_HEAD] + SESSIONS,
       ["Konferensen hålls i Folkets hus i Umeå. Workshopparna har begränsat antal platser och avgiften betalas vid "
        "anmälan."])
check("10c-latex-time-and-decimals")

# ================================================================================================
# 11: columns and text that run together: a unit column beside a price column, a paragraph ending
# right over a header, a totals label beside a sentence, label/value pairs set two to a line.
# ================================================================================================
def invoice_lines(items):
    """(art, text, count, unit, price in öre) → printed rows and the sum in öre."""
    rows = [(a, t, str(n), u, ore(p), ore(n * p)) for a, t, n, u, p in items]
    return rows, sum(n * p for _, _, n, _, p in items)

# --- 11a: a Writer invoice: four label/value pairs set two to a line with tab stops, line items in
# a table without borders (a narrow unit column left-aligned right after the counts, the unit
# price right-aligned just after it), totals set with right tab stops, the payment sentence under
# "Att betala" at the left margin.
PAIRS_11A = [("Fakturanummer:", "2026-0117", "Kundnummer:", "K-2211"),
             ("Fakturadatum:", "2026-12-16", "Förfallodatum:", "2027-01-15"),
             ("Er referens:", "Karin Lund", "Vår referens:", "Per Holm")]
ITEMS_11A = [("K-110", "Konsulttjänst, avtalsgenomgång", 16, "tim", 115000), ("K-120", "Workshop med ledningsgruppen", 1, "st", 950000),
             ("L-200", "Licens e-underskrift, 25 användare", 25, "st", 48000), ("R-010", "Resa Umeå–Nordanå", 412, "km", 2500),
             ("U-300", "Utbildning av administratörer", 3, "tim", 115000)]
ITEM_HEAD = ("Art.nr", "Beskrivning", "Antal", "Enhet", "À-pris", "Belopp")
items_11a, net_11a = invoice_lines(ITEMS_11A)
vat_11a = net_11a // 4
TOTALS_11A = [("Summa exkl. moms:", ore(net_11a)), ("Moms 25 %:", ore(vat_11a)), ("Att betala:", ore(net_11a + vat_11a) + " kr")]
SENTENCE_11A = "Betalas till bankgiro 5050-1234 senast på förfallodagen. Ange fakturanummer som referens."
auto_11a, table_11a = writer_table("Rader", [1.6, 6.8, 1.3, 1.2, 1.9, 2.4], [ITEM_HEAD] + items_11a,
                                   ["Cell", "Cell", "CellRight", "Cell", "CellRight", "CellRight"], head_rows=1,
                                   cell='fo:padding-top="0.05cm" fo:padding-bottom="0.05cm" fo:padding-left="0.05cm" '
                                        'fo:padding-right="0.05cm" fo:border="none"')
pair_stops = tab_stops((3.4, "left"), (9.0, "left"), (12.4, "left"))
total_stops = tab_stops((13.4, "right"), (16.4, "right"))
writer("11a-writer-invoice-units", para("Faktura", "Title")
       + "".join(para("\t".join(p), "Pairs") for p in PAIRS_11A) + para("")
       + table_11a + para("")
       + "".join(para("\t" + "\t".join(t), "Totals") for t in TOTALS_11A) + para(SENTENCE_11A),
       styles='<style:style style:name="Pairs" style:family="paragraph"><style:paragraph-properties '
              'fo:margin-bottom="0.08cm">' + pair_stops + '</style:paragraph-properties></style:style>'
              '<style:style style:name="Totals" style:family="paragraph"><style:paragraph-properties>' + total_stops
              + '</style:paragraph-properties></style:style>',
       automatic=auto_11a, font="DejaVu Sans", size=9.5)
expect("11a-writer-invoice-units", PAIRS_11A + [ITEM_HEAD] + items_11a + TOTALS_11A, [SENTENCE_11A])
check("11a-writer-invoice-units")

# --- 11b: pdfLaTeX, a paragraph whose short last line ends right over the first header cell of a
# tabular set straight under it (no space, no rule over the header); a unit column (left) beside
# the price column (right).
ITEMS_11B = [("Snöröjning, traktor", 38, "tim", 89500), ("Sandning", 14, "tim", 72000), ("Sand 0–4 mm", 22, "ton", 41000),
             ("Bortforsling av snö", 6, "lass", 185000), ("Jour helg", 9, "dygn", 120000), ("Milersättning", 612, "km", 2850)]
WORK_HEAD = ("Arbete", "Antal", "Enhet", "À-pris", "Belopp")
work_rows = [(t, str(n), u, ore(p), ore(n * p)) for t, n, u, p in ITEMS_11B]
PROSE_11B = ["Här följer en sammanställning av vinterväghållningen under januari. Arbetet har utförts enligt avtalet "
             "med Kvarnbackens vägsamfällighet, och priserna är de som gäller för säsongen 2026/2027. Specifikation:"]
latex("11b-latex-paragraph-over-header", r"""\documentclass[11pt,a4paper]{article}
""" + LATEX_SWEDISH + r"""\usepackage[margin=2.5cm]{geometry}
\setlength{\parindent}{0pt}
\pagestyle{empty}
\begin{document}
\section*{Vinterväghållning januari 2027}
""" + PROSE_11B[0] + r"""\\
\begin{tabular}{@{}lrlrr@{}}
""" + tabular_rows([WORK_HEAD]) + tabular_rows(work_rows, cell=lambda c: c.replace("–", "--").replace(" ", "~") if c[:1].isdigit() else c.replace("–", "--")) + r"""\hline
\multicolumn{4}{@{}l}{Summa} & """ + ore(sum(n * p for _, n, _, p in ITEMS_11B)).replace(" ", "~") + r""" \\
\end{tabular}
\end{document}
""")
expect("11b-latex-paragraph-over-header", [WORK_HEAD] + work_rows + [("Summa", "", "", "", ore(sum(n * p for _, n, _, p in ITEMS_11B)))],
       PROSE_11B)
check("11b-latex-paragraph-over-header")

# --- 11c: groff ms, an invoice: label/value pairs two to a line (tbl without rules), line items
# with the unit column right beside the price column, and the totals' last line sharing its line
# with the payment sentence set at the left margin.
PAIRS_11C = [("Fakturanr:", "2026-0342", "Kundnr:", "3107"), ("Datum:", "2026-12-18", "Förfaller:", "2027-01-17"),
             ("Referens:", "Omar Said", "Ordernr:", "O-88120")]
ITEMS_11C = [("S-01", "Fönsterputs, kontor", 2, "ggr", 245000), ("S-02", "Storstädning, kök", 1, "st", 389000),
             ("S-05", "Mattvätt", 46, "m²", 4500), ("S-07", "Extra städtimme", 5, "tim", 49500)]
items_11c, net_11c = invoice_lines(ITEMS_11C)
vat_11c = net_11c // 4
SENTENCE_11C = "Betala till bankgiro 5050-1234 senast den 17 januari."
groff("11c-groff-invoice", r""".nr PS 10
.nr VS 13
.LP
.ps 16
.ft B
Faktura
.ft R
.ps 10
.sp 0.5
.TS
tab(;);
l l l l.
""" + "".join(";".join(p) + "\n" for p in PAIRS_11C) + r""".TE
.sp
.TS
tab(;);
lB lB rB lB rB rB
l l n l n n.
""" + "".join(";".join(r) + "\n" for r in [ITEM_HEAD] + items_11c) + r""".TE
.sp
.nf
.ta 10c 15cR
""" + "\tSumma exkl. moms:\t" + ore(net_11c) + "\n\tMoms 25 %:\t" + ore(vat_11c) + "\n" + SENTENCE_11C
    + "\tAtt betala:\t" + ore(net_11c + vat_11c) + r""" kr
.fi
""")
expect("11c-groff-invoice", PAIRS_11C + [ITEM_HEAD] + items_11c
       + [("Summa exkl. moms:", ore(net_11c)), ("Moms 25 %:", ore(vat_11c)), ("Att betala:", ore(net_11c + vat_11c) + " kr")],
       [SENTENCE_11C])
check("11c-groff-invoice")

save()
