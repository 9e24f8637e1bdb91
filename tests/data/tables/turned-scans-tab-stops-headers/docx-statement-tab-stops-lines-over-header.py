# A bank statement set with tab stops: account lines and the table's rows at the same stops (left
# stops for the dates and the text, right stops for the amounts and the balances).
import sys
import docx
from docx.enum.text import WD_TAB_ALIGNMENT
from docx.shared import Cm, Pt

ABOVE, ROWS, STOPS = (['Konto\tPrivatkonto 8327-9, 914 552 318-4\t\tUtskrivet 2026-02-01', 'Kontohavare\tKarin Sundqvist\t\t\tSida 1 av 1', 'Period\t2026-01-01\ttill 2026-01-31\tIngående saldo 22 670,35'], [['Bokf.dag', 'Trans.dag', 'Beskrivning', 'Belopp', 'Saldo'], ['2026-01-02', '2026-01-01', 'Hyra januari', '-8 450,00', '14 220,35'], ['2026-01-03', '2026-01-02', 'ICA Kvantum Umeå', '-612,40', '13 607,95'], ['2026-01-05', '2026-01-05', 'Lön', '26 135,53', '39 743,48'], ['2026-01-07', '2026-01-06', 'Swish Erik Lund', '-350,00', '39 393,48'], ['2026-01-09', '2026-01-08', 'Vattenfall', '-1 204,00', '38 189,48'], ['2026-01-12', '2026-01-11', 'Apoteket', '-189,50', '37 999,98'], ['2026-01-15', '2026-01-14', 'Telia', '-399,00', '37 600,98'], ['2026-01-19', '2026-01-18', 'Överföring sparkonto', '-5 000,00', '32 600,98'], ['2026-01-23', '2026-01-22', 'Circle K', '-720,15', '31 880,83'], ['2026-01-28', '2026-01-27', 'Swish Anna Berg', '480,00', '32 360,83'], ['2026-01-30', '2026-01-30', 'Ränta', '3,12', '32 363,95']], [(2.5, 'left'), (5.0, 'left'), (13.0, 'right'), (16.5, 'right')])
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
