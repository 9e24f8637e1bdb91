import sys
from reportlab.lib import colors
from reportlab.lib.pagesizes import A4, landscape
from reportlab.pdfgen import canvas
from reportlab.platypus import Table, TableStyle
weeks, head, markets = [('36', 'Jönköping', '310', '930', '3 720', '2', '0,6 %', '8,00', '-15'), ('36', 'Borås', '407', '1252', '5 061', '15', '3,7 %', '8,37', '-8'), ('37', 'Jönköping', '504', '1574', '6 402', '28', '5,6 %', '8,74', '-1'), ('37', 'Borås', '361', '1086', '4 503', '41', '11,4 %', '9,11', '6'), ('38', 'Jönköping', '458', '1408', '5 844', '14', '3,1 %', '9,48', '13'), ('38', 'Borås', '315', '1010', '4 305', '27', '8,6 %', '9,85', '-11'), ('39', 'Jönköping', '412', '1242', '5 286', '40', '9,7 %', '10,22', '-4'), ('39', 'Borås', '509', '1564', '6 627', '13', '2,6 %', '10,59', '3'), ('40', 'Jönköping', '366', '1166', '4 688', '26', '7,1 %', '10,96', '10'), ('40', 'Borås', '463', '1398', '5 669', '39', '8,4 %', '11,33', '-14'), ('41', 'Jönköping', '320', '1000', '4 130', '12', '3,8 %', '11,70', '-7'), ('41', 'Borås', '417', '1322', '5 471', '25', '6,0 %', '12,07', '0'), ('42', 'Jönköping', '514', '1554', '6 452', '38', '7,4 %', '12,44', '7'), ('42', 'Borås', '371', '1156', '4 913', '11', '3,0 %', '12,81', '14'), ('43', 'Jönköping', '468', '1478', '6 254', '24', '5,1 %', '13,18', '-10'), ('43', 'Borås', '325', '990', '4 355', '37', '11,4 %', '13,55', '-3'), ('44', 'Jönköping', '422', '1312', '5 296', '10', '2,4 %', '13,92', '4'), ('44', 'Borås', '519', '1634', '6 637', '23', '4,4 %', '14,29', '11'), ('45', 'Jönköping', '376', '1146', '4 738', '36', '9,6 %', '14,66', '-13'), ('45', 'Borås', '473', '1468', '6 079', '9', '1,9 %', '15,03', '-6'), ('46', 'Jönköping', '330', '1070', '4 540', '22', '6,7 %', '15,40', '1'), ('46', 'Borås', '427', '1302', '5 521', '35', '8,2 %', '15,77', '8'), ('47', 'Jönköping', '524', '1624', '6 862', '8', '1,5 %', '16,14', '15'), ('47', 'Borås', '381', '1226', '4 923', '21', '5,5 %', '16,51', '-9')], ('Vecka', 'Lager', 'Order', 'Orderrader', 'Plockade enheter', 'Returer', 'Returandel', 'Snittvikt (kg)', 'Avvikelse (st)'), [('Market', 'Units', 'Revenue', 'Share', 'Change'), ('Norway', '1,240', '1,845,300.00', '31.2%', '+4.5%'), ('Denmark', '860', '1,102,750.50', '18.6%', '-2.1%'), ('Finland', '1,015', '1,390,120.00', '23.5%', '+0.8%'), ('Germany', '402', '968,400.25', '16.4%', '+12.0%'), ('Poland', '317', '611,900.00', '10.3%', '-6.4%'), ('Total', '3,834', '5,918,470.75', '100.0%', '+2.9%')]
W, H = A4
# The page is stored upright (ReportLab takes the size as shown) and shown turned a quarter
# clockwise; the content is drawn as the page is shown (842 wide, 595 high) and turned back onto
# the stored page.
c = canvas.Canvas(sys.argv[1], pagesize=landscape(A4), invariant=1)
c.setPageRotation(90)
c.transform(0, 1, -1, 0, W, 0)
style = [("FONT", (0, 0), (-1, -1), "Helvetica", 6), ("FONT", (0, 0), (-1, 0), "Helvetica-Bold", 6),
         ("GRID", (0, 0), (-1, -1), 0.25, colors.black), ("ALIGN", (2, 1), (-1, -1), "RIGHT"),
         ("TOPPADDING", (0, 0), (-1, -1), 1), ("BOTTOMPADDING", (0, 0), (-1, -1), 1),
         ("LEFTPADDING", (0, 0), (-1, -1), 2), ("RIGHTPADDING", (0, 0), (-1, -1), 2)]
c.setFont("Helvetica-Bold", 12)
c.drawString(40, 555, "Lagerstatistik hösten 2026")
c.setFont("Helvetica", 7)
c.drawString(40, 530, "Tabell 1. Utleveranser per vecka och lager, vecka 36–47")
t1 = Table([list(head)] + [list(r) for r in weeks])
t1.setStyle(TableStyle(style))
w, h = t1.wrapOn(c, 760, 500)
t1.drawOn(c, 40, 524 - h)
y = 524 - h - 22
c.setFont("Helvetica", 7)
c.drawString(40, y, "Table 2. Export sales by market (USD)")
t2 = Table([list(r) for r in markets])
t2.setStyle(TableStyle(style[:3] + [("ALIGN", (1, 1), (-1, -1), "RIGHT")] + style[4:]))
w, h = t2.wrapOn(c, 760, 500)
t2.drawOn(c, 40, y - 6 - h)
c.setFont("Helvetica", 6)
c.drawRightString(800, 30, "Utskrift 2026-11-30 08:14   Sida 1 av 1")
c.showPage()
c.save()
