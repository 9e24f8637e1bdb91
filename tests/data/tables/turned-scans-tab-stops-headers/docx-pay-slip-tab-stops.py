# A document set with tab stops: a title, lines of text, and a block of rows whose cells stand at
# the stops (a right stop, decimal stops); a row that fills fewer stops tabs past the empty ones.
import sys
import docx
from docx.enum.text import WD_TAB_ALIGNMENT, WD_TAB_LEADER
from docx.shared import Cm, Pt

TITLE, LINES, STOPS, ROWS, AFTER = ('Lönespecifikation januari 2026', ['Anställd: Karin Sundqvist, anst.nr 1047', 'Utbetalningsdag: 2026-01-25'], [(9.0, 'right'), (12.0, 'decimal'), (15.5, 'decimal')], [['Löneart', 'Antal', 'À-pris', 'Belopp'], ['Månadslön', '1', '32 500,00', '32 500,00'], ['Övertid 50 %', '6,5', '281,25', '1 828,13'], ['Bilförmån', '', '', '2 450,00'], ['OB-tillägg kväll', '14', '42,10', '589,40'], ['Sjukavdrag', '2', '-1 480,00', '-2 960,00'], ['Friskvårdsbidrag', '', '', '500,00'], ['Bruttolön', '', '', '34 907,53'], ['Preliminär skatt', '', '', '-9 812,00'], ['Nettolön', '', '', '25 095,53']], ['', 'Semesterdagar kvar: 18'])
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
