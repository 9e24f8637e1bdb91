import sys
from reportlab.lib import colors
from reportlab.lib.pagesizes import A4
from reportlab.platypus import SimpleDocTemplate, Table, TableStyle, Paragraph, Spacer
from reportlab.lib.styles import getSampleStyleSheet
rows = [('2026-10-01', 'Ingående saldo', '', '24 310,00'), ('2026-10-02', 'Lön oktober', '32 450,00', '56 760,00'), ('2026-10-03', 'Hyra Bostads AB', '-9 850,00', '46 910,00'), ('2026-10-05', 'Kortköp ICA Kvantum Malmborgs', '-1 243,50', '45 666,50'), ('2026-10-09', 'Swish Anna Berg', '-350,00', '45 316,50'), ('2026-10-14', 'Autogiro elnät', '-612,00', '44 704,50'), ('2026-10-20', 'Ränta', '12,40', '44 716,90')]
doc = SimpleDocTemplate(sys.argv[1], pagesize=A4, invariant=1)
styles = getSampleStyleSheet()
info = Table([["Kontonummer:", "8327-9 123 456 789-0"], ["Period:", "2026-10-01 - 2026-10-31"]],
             hAlign="LEFT")
info.setStyle(TableStyle([("FONT", (0, 0), (-1, -1), "Helvetica", 10)]))
data = [["Datum", "Text", "Belopp", "Saldo"]] + [list(r) for r in rows]
table = Table(data, colWidths=[70, 200, 80, 80], hAlign="LEFT")
table.setStyle(TableStyle([
    ("FONT", (0, 0), (-1, 0), "Helvetica-Bold", 10), ("FONT", (0, 1), (-1, -1), "Helvetica", 10),
    ("LINEBELOW", (0, 0), (-1, 0), 0.75, colors.black), ("ALIGN", (2, 0), (-1, -1), "RIGHT"),
    ("ROWBACKGROUNDS", (0, 1), (-1, -1), [colors.white, colors.HexColor("#eeeeee")])]))
doc.build([Paragraph("Kontoutdrag", styles["Title"]), info, Spacer(1, 12), table])
