# Four unsigned one-page PDFs with a classic cross-reference table: <base> plain, <prepared> with
# two empty signature fields (their own widgets) for Anna and Bo, <invoice> with an amount in a text
# field that readers draw with the form's font (/NeedAppearances) and empty signature fields for
# Anna and Bo, <page-only> without a form, with an empty signature field for Anna that only the
# page lists.
import sys


def build(objects, path):
    out = bytearray(b"%PDF-1.7\n%\xe2\xe3\xcf\xd3\n")
    offsets = []
    for number, body in enumerate(objects, 1):
        offsets.append(len(out))
        out += b"%d 0 obj\n" % number + body + b"\nendobj\n"
    xref = len(out)
    out += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1)
    for offset in offsets:
        out += b"%010d 00000 n \n" % offset
    out += b"trailer\n<< /Size %d /Root 1 0 R /Info %d 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (
        len(objects) + 1, len(objects), xref)
    open(path, "wb").write(out)


def stream(data):
    return b"<< /Length %d >>\nstream\n" % len(data) + data + b"\nendstream"


content = (b"BT /F1 14 Tf 72 720 Td (Avtal mellan Anna och Bo) Tj ET\n"
           b"BT /F1 11 Tf 72 690 Td (Parterna skriver under nedan.) Tj ET")
resources = b"<< /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >> >> >>"
info = b"<< /Title (Avtal) /Producer (handwritten) >>"
build([b"<< /Type /Catalog /Pages 2 0 R >>",
       b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
       b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R /Resources " + resources + b" >>",
       stream(content), info], sys.argv[1])
build([b"<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [5 0 R 6 0 R] /SigFlags 1 >> >>",
       b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
       b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R /Annots [5 0 R 6 0 R] /Resources "
       + resources + b" >>",
       stream(content),
       b"<< /Type /Annot /Subtype /Widget /FT /Sig /T (Anna) /F 4 /Rect [72 100 272 160] /P 3 0 R >>",
       b"<< /Type /Annot /Subtype /Widget /FT /Sig /T (Bo) /F 4 /Rect [340 100 540 160] /P 3 0 R >>",
       info], sys.argv[2])

invoice = (b"BT /F1 18 Tf 72 720 Td (Faktura 2024-17) Tj ET\n"
           b"BT /F1 14 Tf 72 600 Td (Att betala:) Tj ET")
build([b"<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [5 0 R 6 0 R 7 0 R] /NeedAppearances true "
       b"/DR << /Font << /Helv 8 0 R >> >> /DA (/Helv 0 Tf 0 g) /SigFlags 1 >> >>",
       b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
       b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R /Annots [5 0 R 6 0 R 7 0 R] /Resources "
       + resources + b" >>",
       stream(invoice),
       b"<< /Type /Annot /Subtype /Widget /FT /Tx /Ff 1 /T (Belopp) /V (12 500 SEK) /DA (/Helv 24 Tf 0 g) /F 4 "
       b"/Rect [200 590 500 630] /P 3 0 R >>",
       b"<< /Type /Annot /Subtype /Widget /FT /Sig /T (Anna) /F 4 /Rect [72 100 272 160] /P 3 0 R >>",
       b"<< /Type /Annot /Subtype /Widget /FT /Sig /T (Bo) /F 4 /Rect [340 100 540 160] /P 3 0 R >>",
       b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
       info], sys.argv[3])

build([b"<< /Type /Catalog /Pages 2 0 R >>",
       b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
       b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R /Annots [5 0 R] /Resources "
       + resources + b" >>",
       stream(content),
       b"<< /Type /Annot /Subtype /Widget /FT /Sig /T (Anna) /F 4 /Rect [72 100 272 160] /P 3 0 R >>",
       info], sys.argv[4])
