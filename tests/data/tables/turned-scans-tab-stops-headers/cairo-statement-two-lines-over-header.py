# A bank statement drawn with pycairo: lines of account text, then a table whose amounts are
# right-aligned at their column's right edge.
import sys
import cairo

ABOVE, ROWS, COLUMNS, GAP, HEADER_BOLD = ([[('Konto', 56, 'left'), ('Sparkonto 8327-9, 903 114 552-0', 126, 'left')], [('Period', 56, 'left'), ('januari 2026', 196, 'left'), ('Utgående saldo 32 363,95', 539, 'right')]], [['Bokf.dag', 'Trans.dag', 'Beskrivning', 'Belopp', 'Saldo'], ['2026-01-02', '2026-01-01', 'Hyra januari', '-8 450,00', '14 220,35'], ['2026-01-03', '2026-01-02', 'ICA Kvantum Umeå', '-612,40', '13 607,95'], ['2026-01-05', '2026-01-05', 'Lön', '26 135,53', '39 743,48'], ['2026-01-07', '2026-01-06', 'Swish Erik Lund', '-350,00', '39 393,48'], ['2026-01-09', '2026-01-08', 'Vattenfall', '-1 204,00', '38 189,48'], ['2026-01-12', '2026-01-11', 'Apoteket', '-189,50', '37 999,98'], ['2026-01-15', '2026-01-14', 'Telia', '-399,00', '37 600,98'], ['2026-01-19', '2026-01-18', 'Överföring sparkonto', '-5 000,00', '32 600,98'], ['2026-01-23', '2026-01-22', 'Circle K', '-720,15', '31 880,83'], ['2026-01-28', '2026-01-27', 'Swish Anna Berg', '480,00', '32 360,83'], ['2026-01-30', '2026-01-30', 'Ränta', '3,12', '32 363,95']], [(56, 'left'), (126, 'left'), (196, 'left'), (470, 'right'), (539, 'right')], 2, False)
surface = cairo.PDFSurface(sys.argv[1] + ".pdf", 595, 842)
c = cairo.Context(surface)
c.select_font_face("DejaVu Sans", cairo.FONT_SLANT_NORMAL, cairo.FONT_WEIGHT_BOLD)
c.set_font_size(14)
c.move_to(56, 70)
c.show_text("Kontoutdrag")
c.select_font_face("DejaVu Sans", cairo.FONT_SLANT_NORMAL, cairo.FONT_WEIGHT_NORMAL)
c.set_font_size(9)
y = 92
for line in ABOVE:
    # A line is its text at the left margin, or pieces each at its x, aligned left or right.
    for text, x, align in [(line, 56, "left")] if isinstance(line, str) else line:
        width = c.text_extents(text).x_advance
        c.move_to(x - width if align == "right" else x, y)
        c.show_text(text)
    y += 13
y += GAP
for r, row in enumerate(ROWS):
    bold = r == 0 and HEADER_BOLD
    c.select_font_face("DejaVu Sans", cairo.FONT_SLANT_NORMAL,
                       cairo.FONT_WEIGHT_BOLD if bold else cairo.FONT_WEIGHT_NORMAL)
    for text, (x, align) in zip(row, COLUMNS):
        width = c.text_extents(text).x_advance
        c.move_to(x - width if align == "right" else x, y)
        c.show_text(text)
    if r == 0:
        c.set_line_width(0.6)
        c.move_to(56, y + 4)
        c.line_to(539, y + 4)
        c.stroke()
    y += 15
surface.finish()
