#!/usr/bin/python3
# Writes the sources of the layouts in this folder, sets each with the program named in its name
# (LibreOffice Writer and Calc 7.4, pdfLaTeX of TeX Live 2022, groff 1.22 with tbl, enscript and a2ps
# with Ghostscript, tesseract 5 on a page made into a scan, matplotlib 3.6) and writes expected.json:
# the table rows a person reads from each page, taken from the data given to the program, never
# from a reader of the PDF. The layouts come in groups (the number their names start with), each
# group a kind of page that table readers get wrong.
# Run in this folder: /usr/bin/python3 make_round5.py [name …] (makes only the named layouts again;
# expected.json keeps the others).
from producers import (LATEX_SWEDISH, calc, cell_style, check, expect, groff, latex, matplotlib, para,
                       printed_text, save, scanned, soffice, source, tab_stops, tabular_rows, tex, wanted, writer,
                       writer_table, WORK)
import os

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

save()
