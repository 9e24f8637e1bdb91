import sys
from reportlab.lib import colors
from reportlab.lib.pagesizes import A4
from reportlab.lib.styles import getSampleStyleSheet
from reportlab.platypus import Paragraph, SimpleDocTemplate, Spacer, Table, TableStyle
rows, head = [('1', '4 jan', '10 jan', 'Ahmed Yusuf', 'Tomas Eriksson', '073-998 10 22'), ('2', '11 jan', '17 jan', 'Lisa Berglund', 'Sofia Karlsson', '076-145 66 03'), ('3', '18 jan', '24 jan', 'Tomas Eriksson', 'Maria Holm', '070-820 31 59'), ('4', '25 jan', '31 jan', 'Sofia Karlsson', '', '072-407 88 14'), ('5', '1 feb', '7 feb', 'Maria Holm', 'Lisa Berglund', '070-312 45 87'), ('6', '8 feb', '14 feb', 'Ahmed Yusuf', 'Tomas Eriksson', '073-998 10 22'), ('7', '15 feb', '21 feb', 'Lisa Berglund', 'Sofia Karlsson', '076-145 66 03'), ('8', '22 feb', '28 feb', 'Tomas Eriksson', '', '070-820 31 59'), ('9', '1 mar', '7 mar', 'Sofia Karlsson', 'Ahmed Yusuf', '072-407 88 14'), ('10', '8 mar', '14 mar', 'Maria Holm', 'Lisa Berglund', '070-312 45 87'), ('11', '15 mar', '21 mar', 'Ahmed Yusuf', 'Tomas Eriksson', '073-998 10 22'), ('12', '22 mar', '28 mar', 'Lisa Berglund', '', '076-145 66 03'), ('13', '29 mar', '4 apr', 'Tomas Eriksson', 'Maria Holm', '070-820 31 59'), ('14', '5 apr', '11 apr', 'Sofia Karlsson', 'Ahmed Yusuf', '072-407 88 14'), ('15', '12 apr', '18 apr', 'Maria Holm', 'Lisa Berglund', '070-312 45 87'), ('16', '19 apr', '25 apr', 'Ahmed Yusuf', '', '073-998 10 22'), ('17', '26 apr', '2 maj', 'Lisa Berglund', 'Sofia Karlsson', '076-145 66 03'), ('18', '3 maj', '9 maj', 'Tomas Eriksson', 'Maria Holm', '070-820 31 59')], ('Vecka', 'Från', 'Till', 'Jourhavande', 'Reserv', 'Telefon')
styles = getSampleStyleSheet()
doc = SimpleDocTemplate(sys.argv[1], pagesize=A4, invariant=1, leftMargin=56, rightMargin=56, topMargin=56)
table = Table([list(head)] + [list(r) for r in rows], colWidths=[34, 44, 44, 90, 90, 74])
table.setStyle(TableStyle([("FONT", (0, 0), (-1, -1), "Helvetica", 8), ("FONT", (0, 0), (-1, 0), "Helvetica-Bold", 8),
                           ("ROWBACKGROUNDS", (0, 0), (-1, -1), [colors.white, colors.HexColor("#e4ebf2")]),
                           ("ALIGN", (0, 0), (0, -1), "CENTRE"),
                           ("TOPPADDING", (0, 0), (-1, -1), 1.5), ("BOTTOMPADDING", (0, 0), (-1, -1), 1.5),
                           ("LEFTPADDING", (0, 0), (-1, -1), 3), ("RIGHTPADDING", (0, 0), (-1, -1), 3)]))
table.hAlign = "LEFT"
doc.build([Paragraph("Jourlista IT-support, vecka 1–18 2027", styles["Heading2"]),
           Paragraph("Jourhavande nås dygnet runt på telefonnumret i listan. Reserven går in om jourhavande "
                     "blir sjuk eller inte svarar inom 30 minuter.", styles["BodyText"]),
           Spacer(1, 8), table, Spacer(1, 10),
           Paragraph("Byte av jourpass meddelas till enhetschefen senast en vecka i förväg.", styles["BodyText"])])
