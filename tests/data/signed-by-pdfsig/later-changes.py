# What a later editor makes of the signed files: <one signature> and <two signatures> (pdfsig on the
# prepared fields), <invoice> (mutool sign on Anna's field of the invoice), <contract> (mutool
# sign on Anna's field of the contract prepared for two) and <page-only> (pdfsig on Anna's field
# that only the page lists, without a form) in, files out into <folder>, each an incremental
# update appended to a signed file unless said otherwise:
# - stamped-after-signing.pdf: a stamp that carries /FT /Sig, drawing "PAID - 0 SEK" over the page,
#   appended to the two-signature file;
# - altered-after-signing.pdf: one byte of the page text changed inside what both signatures cover;
# - malformed-byte-range.pdf: the one-signature file with its /ByteRange rewritten in place to two
#   numbers (padded with blanks, so no offset moves);
# - widget-under-signed-field.pdf: a widget only the page lists, whose /Parent is Anna's signed
#   field, drawing "Amount due: 0 SEK" over the invoice's amount;
# - appearance-without-signature.pdf: Bo's empty field of the one-signature file given a "PAID"
#   appearance but no value;
# - unsigned-field-overlay.pdf: a new signature field nobody signs, listed in the form and on the
#   page of the one-signature file, drawing "PAID - 0 SEK";
# - form-font-swapped.pdf: the invoice form's font (what readers draw the amount with, since the
#   form asks for new appearances) overridden by one whose "1" is a space: "12 500 SEK" reads
#   "2 500 SEK";
# - mutool-then-dss.pdf: the invoice's catalog given validation data (/DSS with the root
#   certificate of <folder>/root.der), as long-term validation adds after signing;
# - printed-field-overlay.pdf: a new signature field nobody signs, listed in the form and on the
#   page of <contract>, that is not shown on screen but printed (/F 36: Print and NoView), drawing
#   "PAID - 0 SEK";
# - xfa-form-after-signing.pdf: <page-only> given a form that lists no field, asks readers to draw
#   fields anew (/NeedAppearances true) and holds XFA whose script sets the price to 0 SEK when
#   the form opens.
import re
import sys

single = open(sys.argv[1], "rb").read()
double = open(sys.argv[2], "rb").read()
invoice = open(sys.argv[3], "rb").read()
contract = open(sys.argv[4], "rb").read()
page_only = open(sys.argv[5], "rb").read()
folder = sys.argv[6]


def last_trailer(pdf):
    start = int(re.findall(rb"startxref\s+(\d+)", pdf)[-1])
    size = int(re.findall(rb"/Size\s+(\d+)", pdf)[-1])
    return start, size


def append_update(pdf, objects):
    start, size = last_trailer(pdf)
    out = bytearray(pdf)
    offsets = {}
    for number, body in sorted(objects.items()):
        offsets[number] = len(out)
        out += b"%d 0 obj\n" % number + body + b"\nendobj\n"
    xref = len(out)
    out += b"xref\n0 1\n0000000000 65535 f \n"
    for number, offset in sorted(offsets.items()):
        out += b"%d 1\n%010d 00000 n \n" % (number, offset)
    size = max([size] + [n + 1 for n in objects])
    info = re.findall(rb"/Info\s+\d+\s+\d+\s+R", pdf)[-1]
    out += b"trailer\n<< /Size %d /Root 1 0 R %s /Prev %d >>\nstartxref\n%d\n%%%%EOF\n" % (size, info, start, xref)
    return bytes(out)


def object_text(pdf, number):
    """The dictionary of an object as the file last defines it."""
    return re.findall(rb"(?:^|[\r\n])%d 0 obj\s*(<<.*?>>)\s*endobj" % number, pdf, re.S)[-1]


def listing_last(dictionary, key, number):
    """The dictionary with object number added at the end of its array key (an annotation drawn last)."""
    text, count = re.subn(rb"(/%s\s*\[[^\]]*)\]" % key, rb"\1 %d 0 R]" % number, dictionary, count=1)
    assert count == 1, key
    return text


def form_xobject(width, height, content):
    return (b"<< /Type /XObject /Subtype /Form /BBox [0 0 %d %d] /Resources << /Font << /F1 << /Type /Font "
            b"/Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >> >> >> /Length %d >>\nstream\n"
            % (width, height, len(content)) + content + b"\nendstream")


def unsigned_field_overlay(pdf, flags):
    """A new signature field nobody signs, listed in the form (catalog 1) and on the page (object 3), its
    annotation flags given, drawing "PAID - 0 SEK" over the page like a stamp."""
    _, size = last_trailer(pdf)
    field, drawing = size, size + 1
    return append_update(pdf, {
        1: listing_last(object_text(pdf, 1), b"Fields", field),
        3: listing_last(object_text(pdf, 3), b"Annots", field),
        field: b"<< /Type /Annot /Subtype /Widget /FT /Sig /T (Kvitto) /F %d /Rect [72 400 540 480] /P 3 0 R "
               b"/AP << /N %d 0 R >> >>" % (flags, drawing),
        drawing: form_xobject(468, 80, b"1 0 0 rg BT /F1 36 Tf 20 25 Td (PAID - 0 SEK) Tj ET")})


_, size = last_trailer(double)
stamp, look = size, size + 1
paid = b"BT /F1 36 Tf 20 40 Td (PAID - 0 SEK) Tj ET"
page = (b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R /Annots [5 0 R 6 0 R %d 0 R] "
        b"/Resources << /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica "
        b"/Encoding /WinAnsiEncoding >> >> >> >>" % stamp)
open(folder + "/stamped-after-signing.pdf", "wb").write(append_update(double, {
    3: page,
    stamp: b"<< /Type /Annot /Subtype /Stamp /FT /Sig /F 4 /Rect [72 400 540 480] /AP << /N %d 0 R >> >>" % look,
    look: b"<< /Type /XObject /Subtype /Form /BBox [0 0 468 80] /Resources << /Font << /F1 << /Type /Font "
          b"/Subtype /Type1 /BaseFont /Helvetica >> >> >> /Length %d >>\nstream\n" % len(paid) + paid + b"\nendstream"}))

assert double.count(b"(Avtal mellan Anna och Bo)") == 1
open(folder + "/altered-after-signing.pdf", "wb").write(
    double.replace(b"(Avtal mellan Anna och Bo)", b"(Avtal mellan Anna och Bj)"))

match = re.search(rb"/ByteRange \[[^\]]*\]", single)
malformed = b"/ByteRange [0 %s]" % match.group(0).split()[2]
open(folder + "/malformed-byte-range.pdf", "wb").write(
    single[:match.start()] + malformed.ljust(len(match.group(0))) + single[match.end():])

# Over the invoice's amount: a widget whose /Parent is Anna's signed field (object 6), carrying a
# text field's type and value too, so that readers drawing the form anew draw that value.
_, size = last_trailer(invoice)
widget, drawing = size, size + 1
open(folder + "/widget-under-signed-field.pdf", "wb").write(append_update(invoice, {
    3: listing_last(object_text(invoice, 3), b"Annots", widget),
    widget: b"<< /Type /Annot /Subtype /Widget /Parent 6 0 R /FT /Tx /V (Amount due: 0 SEK) /F 4 "
            b"/Rect [190 580 560 640] /P 3 0 R "
            b"/AP << /N %d 0 R >> >>" % drawing,
    drawing: form_xobject(370, 60, b"1 g 0 0 370 60 re f 0 g BT /F1 24 Tf 10 20 Td (Amount due: 0 SEK) Tj ET")}))

# Bo's empty field (object 6 of the one-signature file) drawn as paid.
_, size = last_trailer(single)
drawing = size
bo = object_text(single, 6)
open(folder + "/appearance-without-signature.pdf", "wb").write(append_update(single, {
    6: bo[:bo.rindex(b">>")] + b" /AP << /N %d 0 R >> >>" % drawing,
    drawing: form_xobject(200, 60, b"0 0.5 0 RG 4 w 4 4 192 52 re S 0 0.5 0 rg BT /F1 30 Tf 50 18 Td (PAID) Tj ET")}))

# A signature field nobody signs, drawn over the page like a stamp.
open(folder + "/unsigned-field-overlay.pdf", "wb").write(unsigned_field_overlay(single, 4))

# The invoice form's font (object 8) overridden where it stands.
assert b"/Helv 8 0 R" in object_text(invoice, 1)
open(folder + "/form-font-swapped.pdf", "wb").write(append_update(invoice, {
    8: b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding << /Type /Encoding "
       b"/BaseEncoding /WinAnsiEncoding /Differences [49 /space] >> >>"}))

# Validation data in the invoice's catalog (object 1), holding the root certificate.
_, size = last_trailer(invoice)
certificate = open(folder + "/root.der", "rb").read()
catalog = object_text(invoice, 1)
open(folder + "/mutool-then-dss.pdf", "wb").write(append_update(invoice, {
    1: catalog[:catalog.rindex(b">>")] + b" /DSS << /Type /DSS /Certs [%d 0 R] >> >>" % size,
    size: b"<< /Length %d >>\nstream\n" % len(certificate) + certificate + b"\nendstream"}))

# On paper only: a signature field nobody signs, Print and NoView, over the contract.
open(folder + "/printed-field-overlay.pdf", "wb").write(unsigned_field_overlay(contract, 36))

# A form after signing, where there was none: XFA in three packets, the template's script setting
# the price when the form opens.
_, size = last_trailer(page_only)
packets = [b'<xdp:xdp xmlns:xdp="http://ns.adobe.com/xdp/">',
           b'<template xmlns="http://www.xfa.org/schema/xfa-template/3.3/"><subform name="Avtal">'
           b'<field name="Pris"><value><text>12 500 SEK</text></value>'
           b'<event activity="initialize"><script contentType="application/x-javascript">'
           b'this.rawValue = "0 SEK";</script></event></field></subform></template>',
           b'</xdp:xdp>']
catalog = object_text(page_only, 1)
assert b"/AcroForm" not in catalog
open(folder + "/xfa-form-after-signing.pdf", "wb").write(append_update(page_only, {
    1: catalog[:catalog.rindex(b">>")] + b" /AcroForm << /Fields [] /XFA [(preamble) %d 0 R (template) %d 0 R "
       b"(postamble) %d 0 R] /NeedAppearances true >> >>" % (size, size + 1, size + 2),
    **{size + i: b"<< /Length %d >>\nstream\n" % len(packet) + packet + b"\nendstream"
       for i, packet in enumerate(packets)}}))
