import sys
from reportlab.lib import colors
from reportlab.lib.pagesizes import A4
from reportlab.lib.styles import getSampleStyleSheet
from reportlab.platypus import SimpleDocTemplate, Paragraph, Spacer, Table, TableStyle
sender, labels, head, items, totals = ['Mirvo Konsult AB', 'Sveavägen 12', '111 57 Stockholm', 'Tel. 08-123 456 78'], [('Fakturanummer:', '2026-0117'), ('Fakturadatum:', '2026-11-02'), ('Förfallodatum:', '2026-12-02'), ('Kundnummer:', '10087')], ('Beskrivning', 'Antal', 'Enhet', 'À-pris', 'Rabatt %', 'Belopp'), [('Konsulttimmar, oktober', '24', 'tim', '950,00', '', '22 800,00'), ('Workshop om digital signering och arkivering för ledningsgruppen', '1', 'st', '12 500,00', '10', '11 250,00'), ('Licens, dokumentsignering', '12', 'mån', '250,00', '', '3 000,00'), ('Resekostnader', '1', 'st', '1 840,00', '', '1 840,00')], [('Summa exkl. moms', '38 890,00'), ('Moms 25 %', '9 722,50'), ('Att betala', '48 612,50')]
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
