import sys
from reportlab.lib import colors
from reportlab.lib.pagesizes import A4
from reportlab.platypus import SimpleDocTemplate, Table, TableStyle, Paragraph, Spacer
from reportlab.lib.styles import getSampleStyleSheet
rows = [['Ekonomi', '', '', ''], ['', 'Bokslut 2026', '142,5', 'K. Ström'], ['', 'Budgetarbete', '38', 'K. Ström'], ['', 'Internkontroll', '7,25', 'O. Nilsson'], ['Personal', '', '', ''], ['', 'Rekrytering', '64', 'L. Ahmadi'], ['', 'Lönerevision', '22,5', 'L. Ahmadi'], ['IT', '', '', ''], ['', 'Byte av brandvägg', '16', 'M. Berg'], ['', 'Licensgenomgång', '9,75', 'M. Berg'], ['', 'Säkerhetskopiering', '12', 'J. Falk'], ['Fastighet', '', '', ''], ['', 'Ventilationsbyte', '80', 'P. Öst']]
doc = SimpleDocTemplate(sys.argv[1], pagesize=A4, invariant=1)
styles = getSampleStyleSheet()
table = Table([["Område", "Aktivitet", "Timmar", "Ansvarig"]] + rows, colWidths=[90, 150, 60, 100], hAlign="LEFT")
style = [("FONT", (0, 0), (-1, 0), "Helvetica-Bold", 10), ("FONT", (0, 1), (-1, -1), "Helvetica", 10),
         ("LINEBELOW", (0, 0), (-1, 0), 0.75, colors.black), ("ALIGN", (2, 0), (2, -1), "RIGHT")]
# The group's name in bold, a thin grey rule above each group but the first.
for i, row in enumerate(rows):
    if row[0]:
        style.append(("FONT", (0, i + 1), (0, i + 1), "Helvetica-Bold", 10))
        if i > 0:
            style.append(("LINEABOVE", (0, i + 1), (-1, i + 1), 0.25, colors.grey))
table.setStyle(TableStyle(style))
doc.build([Paragraph("Tidsredovisning per område", styles["Heading2"]), Spacer(1, 6), table])
