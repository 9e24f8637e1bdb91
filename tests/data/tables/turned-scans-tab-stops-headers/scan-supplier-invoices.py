# The supplier invoice list the scans were made from: a python-docx document with a ruled table.
import sys
import docx
from docx.shared import Cm, Pt

ROWS = [('Leverantör', 'Fakturanr', 'Fakturadatum', 'Förfallodatum', 'Belopp'), ('Nordbygg AB', 'F-26-0413', '2026-01-02', '2026-02-01', '14 380,00'), ('Lindqvist Måleri', 'F-26-0414', '2026-01-05', '2026-02-04', '2 145,50'), ('Bergs Åkeri AB', 'F-26-0415', '2026-01-07', '2026-02-06', '38 900,00'), ('Sundsvalls Elservice', 'F-26-0416', '2026-01-08', '2026-02-07', '6 212,00'), ('Kontorsvaruhuset', 'F-26-0417', '2026-01-09', '2026-02-08', '1 189,75'), ('Hallbergs Glas', 'F-26-0418', '2026-01-12', '2026-02-11', '12 500,00'), ('Norrlands Städ', 'F-26-0419', '2026-01-13', '2026-02-12', '4 760,00'), ('IT-Partner Norr AB', 'F-26-0420', '2026-01-14', '2026-02-13', '27 345,00'), ('Ekmans Revision', 'F-26-0421', '2026-01-16', '2026-02-15', '18 000,00'), ('Tryckeriet i Gävle', 'F-26-0422', '2026-01-19', '2026-02-18', '3 410,00'), ('Wikströms Bygg', 'F-26-0423', '2026-01-21', '2026-02-20', '9 875,25')]
document = docx.Document()
style = document.styles["Normal"]
style.font.name = "Liberation Sans"
style.font.size = Pt(10)
for section in document.sections:
    section.left_margin = section.right_margin = Cm(2)
document.add_paragraph("Leverantörsfakturor för attest, januari 2026")
table = document.add_table(rows=len(ROWS), cols=len(ROWS[0]))
# Ruled as a grid, or (argument 2) in another of python-docx's table styles.
table.style = sys.argv[2] if len(sys.argv) > 2 else "Table Grid"
for r, row in enumerate(ROWS):
    for c, text in enumerate(row):
        table.cell(r, c).text = text
document.add_paragraph("")
document.add_paragraph("Attestera senast två dagar före förfallodagen.")
document.save(sys.argv[1] + ".docx")
