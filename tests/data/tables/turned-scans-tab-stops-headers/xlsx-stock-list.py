# A stock list written with openpyxl: a title row, a bold header, numbers as numbers with a
# format that groups thousands, borders under the header only.
import sys
import openpyxl
from openpyxl.styles import Border, Font, Side

ROWS = [['Artikelnr', 'Benämning', 'Lager', 'Beställt', 'Pris'], ['A-1001', 'Skruv M6x20', '1 250', '500', '0,85'], ['A-1002', 'Mutter M6', '3 400', '0', '0,40'], ['A-1017', 'Bricka 6,4 mm', '2 150', '1 000', '0,15'], ['B-2040', 'Vinkelbeslag 60 mm', '86', '50', '12,90'], ['B-2041', 'Vinkelbeslag 90 mm', '42', '100', '16,50'], ['C-3300', 'Gångjärn mässing', '18', '24', '48,00']]
book = openpyxl.Workbook()
sheet = book.active
sheet.title = "Lager"
sheet["A1"] = "Lagersaldo per 2026-03-31"
sheet["A1"].font = Font(bold=True, size=14)
for r, row in enumerate(ROWS, start=3):
    for c, text in enumerate(row, start=1):
        value = text
        if r > 3 and c >= 3:
            value = float(text.replace(" ", "").replace(",", "."))
        cell = sheet.cell(row=r, column=c, value=value)
        if r == 3:
            cell.font = Font(bold=True)
            cell.border = Border(bottom=Side(style="thin"))
        elif c in (3, 4):
            cell.number_format = "# ##0"
        elif c == 5:
            cell.number_format = "0.00"
for column, width in zip("ABCDE", (12, 24, 10, 10, 10)):
    sheet.column_dimensions[column].width = width
book.save(sys.argv[1] + ".xlsx")
