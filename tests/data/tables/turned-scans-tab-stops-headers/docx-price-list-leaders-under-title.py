# A price list set with a right tab stop with dot leaders, groups under their names in bold.
import sys
import docx
from docx.enum.text import WD_TAB_ALIGNMENT, WD_TAB_LEADER
from docx.shared import Cm, Pt

TITLE, LINES, ROWS = ('Prislista konferens 2026', [], [['Lokaler'], ['Stora salen, heldag', '4 500 kr'], ['Stora salen, halvdag', '2 800 kr'], ['Grupprum, heldag', '1 400 kr'], ['Teknik'], ['Projektor med duk', '450 kr'], ['Mikrofon och högtalare', '600 kr'], ['Förtäring'], ['Förmiddagskaffe', '65 kr'], ['Lunchbuffé', '145 kr'], ['Eftermiddagsfika', '65 kr']])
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
