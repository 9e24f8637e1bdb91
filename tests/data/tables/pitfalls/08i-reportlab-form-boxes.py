import sys
from reportlab.lib.pagesizes import A4
from reportlab.pdfgen import canvas

c = canvas.Canvas(sys.argv[1], pagesize=A4, invariant=1)
c.setFont("Helvetica-Bold", 16)
c.drawString(56, 780, "Anmälan till simskola")
c.setFont("Helvetica", 10)
c.drawString(56, 755, "Fyll i blanketten och lämna den i receptionen. Vi kontaktar dig inom två veckor om tid för")
c.drawString(56, 741, "första besöket.")
rows = [("Barnets namn", "Födelsedatum"), ("Vårdnadshavare", "Telefon"), ("E-post", "Simhall")]
y = 700
for left, right in rows:
    c.drawString(56, y, left)
    c.rect(150, y - 6, 140, 20)
    c.drawString(310, y, right)
    c.rect(400, y - 6, 140, 20)
    y -= 36
c.drawString(56, y, "Nivå")
for i, level in enumerate(["Nybörjare", "Fortsättning", "Crawl"]):
    c.rect(150 + 110 * i, y - 1, 9, 9)
    c.drawString(164 + 110 * i, y, level)
c.showPage()
c.save()
