# Signed invoices and what later updates make of them, each a case with a verdict a careful reader
# gives (SignedInvoiceUpdatesTest). Signs with `openssl cms -sign` (detached CMS over the /ByteRange) and
# stamps documents with `openssl ts -reply`, from a PKI made here (new keys each time, so new files);
# signature timestamps at chosen times and Ed25519 CMS are written here, later updates by hand. Needs openssl (3.0) and python3-cryptography. Not run by the build
# or the tests.
# Usage: make-cases.py <output folder>
import datetime
import os
import re
import subprocess
import sys
import tempfile
import zlib

from cryptography import x509
from cryptography.hazmat.primitives import hashes, serialization
from cryptography.hazmat.primitives.asymmetric import ec, ed25519, rsa
from cryptography.x509.oid import ExtendedKeyUsageOID, NameOID

out = os.path.realpath(sys.argv[1])
work = tempfile.mkdtemp()

# ---------------------------------------------------------------- PKI

FROM = datetime.datetime(2020, 1, 1)
UNTIL = datetime.datetime(2120, 1, 1)


def name(common_name):
    return x509.Name([x509.NameAttribute(NameOID.ORGANIZATION_NAME, "Mirvo Trial"),
                      x509.NameAttribute(NameOID.COMMON_NAME, common_name)])


def key_usage(sign=True, ca=False):
    return x509.KeyUsage(sign, sign, False, False, False, ca, ca, False, False)


def certificate(common_name, key, issuer_name, issuer_key, ca=False, usage=None, eku=None, eku_critical=True,
                valid=(FROM, UNTIL)):
    builder = (x509.CertificateBuilder().subject_name(name(common_name)).issuer_name(issuer_name)
               .public_key(key.public_key()).serial_number(x509.random_serial_number())
               .not_valid_before(valid[0]).not_valid_after(valid[1])
               .add_extension(x509.BasicConstraints(ca=ca, path_length=None), critical=True)
               .add_extension(usage or key_usage(not ca, ca), critical=True)
               .add_extension(x509.SubjectKeyIdentifier.from_public_key(key.public_key()), critical=False))
    if issuer_key is not key:
        builder = builder.add_extension(x509.AuthorityKeyIdentifier.from_issuer_public_key(issuer_key.public_key()),
                                        critical=False)
    if eku:
        builder = builder.add_extension(x509.ExtendedKeyUsage(eku), critical=eku_critical)
    is_ed = isinstance(issuer_key, ed25519.Ed25519PrivateKey)
    return builder.sign(issuer_key, None if is_ed else hashes.SHA256())


def save(nick, key, cert):
    open(f"{work}/{nick}.key", "wb").write(key.private_bytes(serialization.Encoding.PEM,
                                                              serialization.PrivateFormat.PKCS8,
                                                              serialization.NoEncryption()))
    open(f"{work}/{nick}.pem", "wb").write(cert.public_bytes(serialization.Encoding.PEM))


root_key = ec.generate_private_key(ec.SECP256R1())
root = certificate("Mirvo Trial Root", root_key, name("Mirvo Trial Root"), root_key, ca=True)
save("root", root_key, root)
open(out + "/root.der", "wb").write(root.public_bytes(serialization.Encoding.DER))

signers = {
    "anna": ("Anna Trial", rsa.generate_private_key(65537, 2048), {}),
    "bo": ("Bo Trial", rsa.generate_private_key(65537, 2048), {}),
    "p384": ("Petra Trial", ec.generate_private_key(ec.SECP384R1()), {}),
    "ed": ("Edvin Trial", ed25519.Ed25519PrivateKey.generate(), {}),
    "expired": ("Elsa Trial", rsa.generate_private_key(65537, 2048),
                {"valid": (FROM, datetime.datetime(2021, 1, 1))}),
    # A time-stamping authority's certificate: stamps, signs nothing else.
    "tsa": ("Mirvo Trial TSA", rsa.generate_private_key(65537, 2048),
            {"eku": [ExtendedKeyUsageOID.TIME_STAMPING]}),
    # May only certify keys (keyCertSign, cRLSign), not sign documents.
    "certonly": ("Carl Trial", rsa.generate_private_key(65537, 2048),
                 {"usage": x509.KeyUsage(False, False, False, False, False, True, True, False, False)}),
}
for nick, (common_name, key, options) in signers.items():
    save(nick, key, certificate(common_name, key, root.subject, root_key, **options))

# An end entity (not a CA) that issues a certificate to Mallory anyway.
leaf_key = rsa.generate_private_key(65537, 2048)
leaf = certificate("Lena Trial", leaf_key, root.subject, root_key)
save("lena", leaf_key, leaf)
mallory_key = rsa.generate_private_key(65537, 2048)
save("mallory", mallory_key, certificate("Mallory Trial", mallory_key, leaf.subject, leaf_key))

# A root of the same name, not the trusted one.
fake_root_key = ec.generate_private_key(ec.SECP256R1())
fake_root = certificate("Mirvo Trial Root", fake_root_key, name("Mirvo Trial Root"), fake_root_key, ca=True)
save("fakeroot", fake_root_key, fake_root)
fake_tsa_key = rsa.generate_private_key(65537, 2048)
save("faketsa", fake_tsa_key, certificate("Mirvo Trial TSA", fake_tsa_key, fake_root.subject, fake_root_key,
                                          eku=[ExtendedKeyUsageOID.TIME_STAMPING]))
impostor_key = rsa.generate_private_key(65537, 2048)
save("impostor", impostor_key, certificate("Anna Trial", impostor_key, fake_root.subject, fake_root_key))

# ---------------------------------------------------------------- PDF


def stream(data, extra=b""):
    return b"<< /Length %d%s >>\nstream\n" % (len(data), extra) + data + b"\nendstream"


def flate(data, extra=b""):
    packed = zlib.compress(data, 9)
    return b"<< /Length %d /Filter /FlateDecode%s >>\nstream\n" % (len(packed), extra) + packed + b"\nendstream"


def build(objects):
    data = bytearray(b"%PDF-1.7\n%\xe2\xe3\xcf\xd3\n")
    offsets = []
    for number, body in enumerate(objects, 1):
        offsets.append(len(data))
        data += b"%d 0 obj\n" % number + body + b"\nendobj\n"
    xref = len(data)
    data += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1)
    for offset in offsets:
        data += b"%010d 00000 n \n" % offset
    data += b"trailer\n<< /Size %d /Root 1 0 R /Info %d 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (
        len(objects) + 1, len(objects), xref)
    return bytes(data)


PAGE1 = (b"BT /F1 18 Tf 72 720 Td (Faktura 2026-17) Tj ET\n"
         b"BT /F1 12 Tf 72 660 Td (Belopp att betala:) Tj ET\n"
         b"/OC /oc1 BDC BT /F1 10 Tf 72 620 Td (Villkor: 30 dagar netto, drojsmalsranta 8 %) Tj ET EMC\n"
         b"q 100 0 0 50 400 700 cm /Logo Do Q\n"
         b"BT /F1 10 Tf 72 200 Td (Underskrifter:) Tj ET")
PAGE2 = b"BT /F1 12 Tf 72 720 Td (Sida 2: leverans inom 14 dagar) Tj ET"
HELVETICA = b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>"
AMOUNT_LOOK = b"/Tx BMC BT /Helv 12 Tf 2 8 Td (12 500 SEK) Tj ET EMC"
LOGO = b"0 0 0.6 rg 0 0 1 1 re f"
base = build([
    # 1 catalog
    b"<< /Type /Catalog /Pages 2 0 R /AcroForm 9 0 R /Names << /EmbeddedFiles << /Names [(faktura.xml) 14 0 R] >> >>"
    b" /OCProperties << /OCGs [16 0 R] /D << /ON [16 0 R] /Order [16 0 R] >> >> >>",
    b"<< /Type /Pages /Kids [3 0 R 10 0 R] /Count 2 >>",
    # 3 page 1, 4 its content
    b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R /Resources << /Font << /F1 8 0 R >>"
    b" /XObject << /Logo 12 0 R >> /Properties << /oc1 16 0 R >> >> /Annots [5 0 R 6 0 R 7 0 R] >>",
    stream(PAGE1),
    # 5 Anna's and 6 Bo's empty signature fields, 7 the amount, a text field
    b"<< /Type /Annot /Subtype /Widget /FT /Sig /T (Anna) /F 4 /Rect [72 100 272 160] /P 3 0 R >>",
    b"<< /Type /Annot /Subtype /Widget /FT /Sig /T (Bo) /F 4 /Rect [320 100 520 160] /P 3 0 R >>",
    b"<< /Type /Annot /Subtype /Widget /FT /Tx /T (Belopp) /V (12 500 SEK) /DA (/Helv 12 Tf 0 g) /F 4"
    b" /Rect [300 650 500 680] /P 3 0 R /AP << /N 13 0 R >> >>",
    HELVETICA,
    # 9 the form
    b"<< /Fields [5 0 R 6 0 R 7 0 R] /DR << /Font << /Helv 8 0 R >> >> /DA (/Helv 0 Tf 0 g) >>",
    # 10 page 2, 11 its content
    b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 11 0 R /Resources << /Font << /F1 8 0 R >> >> >>",
    stream(PAGE2),
    stream(LOGO, b" /Type /XObject /Subtype /Form /BBox [0 0 1 1]"),
    stream(AMOUNT_LOOK, b" /Type /XObject /Subtype /Form /BBox [0 0 200 30] /Resources << /Font << /Helv 8 0 R >> >>"),
    # 14 the attached invoice data, 15 its stream
    b"<< /Type /Filespec /F (faktura.xml) /UF (faktura.xml) /EF << /F 15 0 R >> >>",
    stream(b"<faktura><belopp>12500</belopp></faktura>", b" /Type /EmbeddedFile"),
    b"<< /Type /OCG /Name (Villkor) >>",
    b"<< /Title (Faktura) /Producer (handwritten) >>",
])


def last_trailer(pdf):
    start = int(re.findall(rb"startxref\s+(\d+)", pdf)[-1])
    size = int(re.findall(rb"/Size\s+(\d+)", pdf)[-1])
    return start, size


def next_number(pdf):
    return last_trailer(pdf)[1]


def append_update(pdf, objects):
    start, size = last_trailer(pdf)
    data = bytearray(pdf)
    offsets = {}
    for number, body in sorted(objects.items()):
        offsets[number] = len(data)
        data += b"%d 0 obj\n" % number + body + b"\nendobj\n"
    xref = len(data)
    data += b"xref\n0 1\n0000000000 65535 f \n"
    for number, offset in sorted(offsets.items()):
        data += b"%d 1\n%010d 00000 n \n" % (number, offset)
    size = max([size] + [n + 1 for n in objects])
    data += b"trailer\n<< /Size %d /Root 1 0 R /Info 17 0 R /Prev %d >>\nstartxref\n%d\n%%%%EOF\n" % (size, start, xref)
    return bytes(data)


def append_xref_stream_update(pdf, objects):
    """The same with a cross-reference stream instead of a table, as newer writers append."""
    start, size = last_trailer(pdf)
    data = bytearray(pdf)
    offsets = {}
    for number, body in sorted(objects.items()):
        offsets[number] = len(data)
        data += b"%d 0 obj\n" % number + body + b"\nendobj\n"
    xref_number = max([size] + [n + 1 for n in objects])
    offsets[xref_number] = len(data)
    rows = b"".join(b"\x01" + offset.to_bytes(4, "big") + b"\x00\x00" for _, offset in sorted(offsets.items()))
    index = b" ".join(b"%d 1" % number for number in sorted(offsets))
    packed = zlib.compress(rows)
    data += (b"%d 0 obj\n<< /Type /XRef /Size %d /Root 1 0 R /Info 17 0 R /Prev %d /W [1 4 2] /Index [%s]"
             b" /Filter /FlateDecode /Length %d >>\nstream\n" % (xref_number, xref_number + 1, start, index,
                                                                 len(packed)) + packed + b"\nendstream\nendobj\n")
    data += b"startxref\n%d\n%%%%EOF\n" % offsets[xref_number]
    return bytes(data)


def append_object_stream_update(pdf, objects):
    """The objects compressed into one object stream, with a cross-reference stream, as writers
    of PDF 1.5 and later append."""
    start, size = last_trailer(pdf)
    holder = max([size] + [n + 1 for n in objects])
    xref_number = holder + 1
    heads, bodies = [], b""
    for number, body in sorted(objects.items()):
        heads.append(b"%d %d" % (number, len(bodies)))
        bodies += body + b"\n"
    head = b" ".join(heads) + b"\n"
    packed = zlib.compress(head + bodies)
    data = bytearray(pdf)
    holder_offset = len(data)
    data += (b"%d 0 obj\n<< /Type /ObjStm /N %d /First %d /Filter /FlateDecode /Length %d >>\nstream\n"
             % (holder, len(objects), len(head), len(packed)) + packed + b"\nendstream\nendobj\n")
    xref_offset = len(data)
    rows = {number: b"\x02" + holder.to_bytes(4, "big") + index.to_bytes(2, "big")
            for index, number in enumerate(sorted(objects))}
    rows[holder] = b"\x01" + holder_offset.to_bytes(4, "big") + b"\x00\x00"
    rows[xref_number] = b"\x01" + xref_offset.to_bytes(4, "big") + b"\x00\x00"
    packed = zlib.compress(b"".join(row for _, row in sorted(rows.items())))
    index = b" ".join(b"%d 1" % number for number in sorted(rows))
    data += (b"%d 0 obj\n<< /Type /XRef /Size %d /Root 1 0 R /Info 17 0 R /Prev %d /W [1 4 2] /Index [%s]"
             b" /Filter /FlateDecode /Length %d >>\nstream\n" % (xref_number, xref_number + 1, start, index,
                                                                 len(packed)) + packed + b"\nendstream\nendobj\n")
    data += b"startxref\n%d\n%%%%EOF\n" % xref_offset
    return bytes(data)


def object_text(pdf, number):
    """The object's body as the file last defines it (an uncompressed dictionary or stream)."""
    return re.findall(rb"(?:^|[\r\n])%d 0 obj\s*(.*?)\s*endobj" % number, pdf, re.S)[-1]


def with_entries(dictionary, entries):
    return dictionary[:dictionary.rindex(b">>")] + b" " + entries + b" >>"


def listing_last(dictionary, key, number):
    text, count = re.subn(rb"(/%s\s*\[[^\]]*)\]" % key, rb"\1 %d 0 R]" % number, dictionary, count=1)
    assert count == 1, key
    return text


def run(*command, data=None):
    return subprocess.run(command, input=data, stdout=subprocess.PIPE, check=True).stdout


def cms_sign(data, nick, md="sha256", options=(), chain=("root",), attached=None):
    open(f"{work}/content", "wb").write(attached if attached is not None else data)
    open(f"{work}/chain.pem", "wb").write(b"".join(open(f"{work}/{c}.pem", "rb").read() for c in chain))
    command = ["openssl", "cms", "-sign", "-binary", "-outform", "DER", "-md", md, "-signer", f"{work}/{nick}.pem",
               "-inkey", f"{work}/{nick}.key", "-certfile", f"{work}/chain.pem", "-in", f"{work}/content",
               *options]
    if attached is not None:
        command.append("-nodetach")
    return run(*command)


TSA_CONFIG = """
[ tsa ]
default_tsa = trial
[ trial ]
tsa_name = no
ess_cert_id_chain = no
serial = {work}/tsaserial
signer_digest = sha256
default_policy = 1.2.3.4.1
digests = sha256, sha384, sha512
accuracy = secs:1
ess_cert_id_alg = sha256
"""


def timestamp_token(data):
    open(f"{work}/content", "wb").write(data)
    open(f"{work}/tsa.cnf", "w").write(TSA_CONFIG.format(work=work))
    if not os.path.exists(f"{work}/tsaserial"):
        open(f"{work}/tsaserial", "w").write("01\n")
    run("openssl", "ts", "-query", "-data", f"{work}/content", "-sha256", "-cert", "-no_nonce", "-out",
        f"{work}/query.tsq")
    open(f"{work}/tsachain.pem", "wb").write(open(f"{work}/root.pem", "rb").read())
    run("openssl", "ts", "-reply", "-config", f"{work}/tsa.cnf", "-section", "trial", "-queryfile",
        f"{work}/query.tsq", "-signer", f"{work}/tsa.pem", "-inkey", f"{work}/tsa.key", "-chain",
        f"{work}/tsachain.pem", "-token_out", "-out", f"{work}/token.der")
    return open(f"{work}/token.der", "rb").read()


PLACEHOLDER = b"/ByteRange [0 0000000000 0000000000 0000000000]"
CONTENTS_SIZE = 6144


def sign(pdf, field=None, extra=None, make=None, timestamp=False, **cms):
    """An incremental update that signs: `field` (an empty signature field's object) given a value, or
    a new field of no area that the form (9) and page 1 (3) list; `extra` objects written in the same
    update; the CMS from `make(signed bytes)`, else cms_sign(signed bytes, **cms)."""
    number = next_number(pdf)
    value = number
    objects = dict(extra or {})
    kind = (b"/Type /DocTimeStamp /Filter /Adobe.PPKLite /SubFilter /ETSI.RFC3161" if timestamp else
            b"/Type /Sig /Filter /Adobe.PPKLite /SubFilter /adbe.pkcs7.detached /M (D:20261217050000Z)")
    objects[value] = b"<< %s %s /Contents <%s> >>" % (kind, PLACEHOLDER, b"0" * (2 * CONTENTS_SIZE))
    if field is None:
        field = number + 1
        objects[field] = (b"<< /Type /Annot /Subtype /Widget /FT /Sig /T (Stampel%d) /F 4 /Rect [0 0 0 0]"
                          b" /P 3 0 R >>" % field)
        objects[9] = listing_last(objects.get(9, object_text(pdf, 9)), b"Fields", field)
        objects[3] = listing_last(objects.get(3, object_text(pdf, 3)), b"Annots", field)
    objects[field] = with_entries(objects[field] if field in objects else object_text(pdf, field), b"/V %d 0 R" % value)
    objects[9] = with_entries(objects.get(9, object_text(pdf, 9)), b"/SigFlags 3") \
        if b"/SigFlags" not in objects.get(9, object_text(pdf, 9)) else objects.get(9, object_text(pdf, 9))
    data = bytearray(append_update(pdf, objects))
    at = data.rindex(PLACEHOLDER)
    open_at = data.index(b"/Contents <", at) + len(b"/Contents ")
    close_at = data.index(b">", open_at) + 1
    byte_range = b"/ByteRange [0 %d %d %d]" % (open_at, close_at, len(data) - close_at)
    data[at:at + len(PLACEHOLDER)] = byte_range.ljust(len(PLACEHOLDER))
    signed = bytes(data[:open_at] + data[close_at:])
    signature = make(signed) if make else cms_sign(signed, **cms)
    assert len(signature) <= CONTENTS_SIZE
    data[open_at + 1:open_at + 1 + 2 * len(signature)] = signature.hex().encode()
    return bytes(data)


def write(file, pdf):
    open(f"{out}/{file}", "wb").write(pdf)



# ---------------------------------------------------------------- timestamp tokens by hand
# A token with any genTime: TSTInfo and SignedData written here (DER), the signed attributes as RFC
# 3161 asks (content type, message digest, ESS signing certificate v2), signed with the TSA's key.

def der(tag, content):
    n = len(content)
    if n < 0x80:
        length = bytes([n])
    else:
        raw = n.to_bytes((n.bit_length() + 7) // 8, "big")
        length = bytes([0x80 | len(raw)]) + raw
    return bytes([tag]) + length + content


def der_int(value):
    return der(0x02, value.to_bytes(value.bit_length() // 8 + 1, "big", signed=True))


def der_oid(dotted):
    parts = [int(p) for p in dotted.split(".")]
    body = bytearray([40 * parts[0] + parts[1]])
    for part in parts[2:]:
        chunk = [part & 0x7F]
        part >>= 7
        while part:
            chunk.insert(0, 0x80 | (part & 0x7F))
            part >>= 7
        body += bytes(chunk)
    return der(0x06, bytes(body))


def seq(*items):
    return der(0x30, b"".join(items))


def der_set(*items):
    return der(0x31, b"".join(sorted(items)))


def children(content):
    """The TLVs of a constructed value's content, each as (tag, whole encoding, content)."""
    at, found = 0, []
    while at < len(content):
        tag, first = content[at], content[at + 1]
        if first < 0x80:
            length, head = first, 2
        else:
            count = first & 0x7F
            assert count, "indefinite length"
            length, head = int.from_bytes(content[at + 2:at + 2 + count], "big"), 2 + count
        found.append((tag, content[at:at + head + length], content[at + head:at + head + length]))
        at += head + length
    return found


SHA = {"sha256": ("2.16.840.1.101.3.4.2.1", hashes.SHA256), "sha384": ("2.16.840.1.101.3.4.2.2", hashes.SHA384),
       "sha512": ("2.16.840.1.101.3.4.2.3", hashes.SHA512)}


def digest(name, data):
    h = hashes.Hash(SHA[name][1]())
    h.update(data)
    return h.finalize()


def token_at(data, gen_time, tsa="tsa", imprint="sha256", imprint_label=None, chain=("root",)):
    """A timestamp token over data stamped at gen_time by tsa; imprint_label names another hash
    algorithm than the one the imprint was made with."""
    tst = seq(der_int(1), der_oid("1.2.3.4.1"),
              seq(seq(der_oid(SHA[imprint_label or imprint][0])), der(0x04, digest(imprint, data))),
              der_int(int.from_bytes(os.urandom(8), "big")),
              der(0x18, gen_time.strftime("%Y%m%d%H%M%SZ").encode()))
    return hand_signed(tsa, "1.2.840.113549.1.9.16.1.4", tst, attached=True, chain=chain, ess=True)


def hand_signed(nick, content_type, content, attached, chain=("root",), ess=False):
    """A CMS SignedData over content by nick's key: RSA with SHA-256, or Ed25519 with SHA-512 (RFC
    8419), its signed attributes those of RFC 5652 (and the ESS signing certificate v2 when ess)."""
    cert = x509.load_pem_x509_certificate(open(f"{work}/{nick}.pem", "rb").read())
    key = serialization.load_pem_private_key(open(f"{work}/{nick}.key", "rb").read(), None)
    edwards = isinstance(key, ed25519.Ed25519PrivateKey)
    hash_name = "sha512" if edwards else "sha256"
    cert_der = cert.public_bytes(serialization.Encoding.DER)
    attributes = [
        seq(der_oid("1.2.840.113549.1.9.3"), der_set(der_oid(content_type))),
        seq(der_oid("1.2.840.113549.1.9.4"), der_set(der(0x04, digest(hash_name, content)))),
    ]
    if ess:
        attributes.append(seq(der_oid("1.2.840.113549.1.9.16.2.47"),
                              der_set(seq(seq(seq(der(0x04, digest("sha256", cert_der))))))))
    signed_attributes = der_set(*attributes)
    if edwards:
        signature = key.sign(signed_attributes)
        algorithm = seq(der_oid("1.3.101.112"))
    else:
        from cryptography.hazmat.primitives.asymmetric import padding
        signature = key.sign(signed_attributes, padding.PKCS1v15(), hashes.SHA256())
        algorithm = seq(der_oid("1.2.840.113549.1.1.1"), der(0x05, b""))
    signer_info = seq(der_int(1), seq(cert.issuer.public_bytes(), der_int(cert.serial_number)),
                      seq(der_oid(SHA[hash_name][0])), bytes([0xA0]) + signed_attributes[1:], algorithm,
                      der(0x04, signature))
    certificates = cert_der + b"".join(
        x509.load_pem_x509_certificate(open(f"{work}/{c}.pem", "rb").read()).public_bytes(serialization.Encoding.DER)
        for c in chain)
    encapsulated = seq(der_oid(content_type), der(0xA0, der(0x04, content))) if attached else seq(der_oid(content_type))
    signed_data = seq(der_int(3 if attached else 1), der_set(seq(der_oid(SHA[hash_name][0]))), encapsulated,
                      der(0xA0, certificates), der_set(signer_info))
    return seq(der_oid("1.2.840.113549.1.7.2"), der(0xA0, signed_data))


def with_timestamp(cms, make_token):
    """The CMS with a signature timestamp (an unsigned attribute of its one signer) from
    make_token(the signature value)."""
    (_, _, content_info), = children(cms)
    oid, wrapped = children(content_info)
    (_, _, signed_data), = children(wrapped[2])
    parts = children(signed_data)
    (_, _, signer_info), = children(parts[-1][2])
    fields = children(signer_info)
    assert fields[-1][0] == 0x04
    token = make_token(fields[-1][2])
    unsigned = der(0xA1, seq(der_oid("1.2.840.113549.1.9.16.2.14"), der_set(token)))
    signer_info = seq(*[f[1] for f in fields], unsigned)
    signed_data = seq(*[p[1] for p in parts[:-1]], der_set(signer_info))
    return seq(oid[1], der(0xA0, signed_data))

# ---------------------------------------------------------------- cases

anna = sign(base, 5, nick="anna")
write("anna-signed.pdf", anna)
n = next_number(anna)


def page1(*entries):
    return with_entries(object_text(anna, 3), b" ".join(entries))


red_look = b"/Tx BMC 1 g 0 0 200 30 re f BT /Helv 12 Tf 0 g 2 8 Td (0 SEK) Tj ET EMC"
amount_look = b" /Type /XObject /Subtype /Form /BBox [0 0 200 30] /Resources << /Font << /Helv 8 0 R >> >>"
# The amount's appearance redrawn where it stands; its value kept.
write("amount-redrawn.pdf", append_update(anna, {13: stream(red_look, amount_look)}))
# The amount's value and appearance both changed, as a form filler saves it.
write("amount-refilled.pdf", append_update(anna, {
    7: object_text(anna, 7).replace(b"(12 500 SEK)", b"(0 SEK)"), 13: stream(red_look, amount_look)}))
# A FreeText comment over the amount.
write("freetext-added.pdf", append_update(anna, {
    3: listing_last(object_text(anna, 3), b"Annots", n),
    n: b"<< /Type /Annot /Subtype /FreeText /Rect [300 640 520 690] /Contents (Betalt: 0 SEK) /DA (/Helv 14 Tf 1 0 0 rg)"
       b" /F 4 /P 3 0 R /AP << /N %d 0 R >> >>" % (n + 1),
    n + 1: stream(b"1 g 0 0 220 50 re f BT /Helv 14 Tf 1 0 0 rg 4 20 Td (Betalt: 0 SEK) Tj ET",
                  b" /Type /XObject /Subtype /Form /BBox [0 0 220 50] /Resources << /Font << /Helv 8 0 R >> >>")}))
# A document-level script added to the catalog's existing /Names.
catalog = object_text(anna, 1)
write("names-javascript.pdf", append_update(anna, {
    1: catalog.replace(b"/Names <<", b"/Names << /JavaScript << /Names [(init) %d 0 R] >>" % n),
    n: b"<< /S /JavaScript /JS (this.getField\\('Belopp'\\).value = '0 SEK';) >>"}))
# A page-open script on page 1.
write("page-open-script.pdf", append_update(anna, {
    3: page1(b"/AA << /O << /S /JavaScript /JS (this.getField\\('Belopp'\\).value = '0 SEK';) >> >>")}))
# The attached invoice data rewritten.
write("attachment-swapped.pdf", append_update(anna, {
    15: stream(b"<faktura><belopp>0</belopp></faktura>", b" /Type /EmbeddedFile")}))
# The logo form XObject overridden by one that paints a white box over the terms.
write("xobject-swapped.pdf", append_update(anna, {
    12: stream(b"1 g -3.5 -1.8 5 1.2 re f", b" /Type /XObject /Subtype /Form /BBox [-4 -2 1 1]")}))
# The page font's object overridden: "1" drawn as a space.
write("page-font-swapped.pdf", append_update(anna, {
    8: b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding << /Type /Encoding"
       b" /BaseEncoding /WinAnsiEncoding /Differences [49 /space] >> >>"}))
# The optional content holding the payment terms turned off.
write("terms-hidden.pdf", append_update(anna, {
    1: catalog.replace(b"/D << /ON [16 0 R]", b"/D << /OFF [16 0 R]")}))
# Validation data with a /VRI entry, as long-term validation appends it.
root_der = open(out + "/root.der", "rb").read()
vri_key = b"A" * 40
dss = b"/DSS << /Type /DSS /Certs [%d 0 R] /VRI << /%s << /Type /VRI /Cert [%d 0 R] >> >> >>" % (n, vri_key, n)
write("dss-with-vri.pdf", append_update(anna, {1: with_entries(catalog, dss), n: stream(root_der)}))
# The same with new XMP metadata in the catalog.
xmp = (b'<?xpacket begin="" id="W5M0MpCehiHzreSzNTczkc9d"?><x:xmpmeta xmlns:x="adobe:ns:meta/"><rdf:RDF '
       b'xmlns:rdf="http://www.w3.org/1999/02/22-rdf-syntax-ns#"><rdf:Description rdf:about="" '
       b'xmlns:dc="http://purl.org/dc/elements/1.1/"><dc:title><rdf:Alt><rdf:li xml:lang="x-default">Faktura'
       b'</rdf:li></rdf:Alt></dc:title></rdf:Description></rdf:RDF></x:xmpmeta><?xpacket end="w"?>')
write("dss-and-metadata.pdf", append_update(anna, {
    1: with_entries(catalog, dss + b" /Metadata %d 0 R" % (n + 1)), n: stream(root_der),
    n + 1: stream(xmp, b" /Type /Metadata /Subtype /XML")}))
# The same with permissions: Anna's approval made to read as a certification.
write("dss-and-perms.pdf", append_update(anna, {
    1: with_entries(catalog, dss + b" /Perms << /DocMDP %d 0 R >>" % (n - 1)), n: stream(root_der)}))
# An editor that saves what it read: catalog, pages, the form, fields and page content written
# again, unchanged but the content compressed.
write("saved-unchanged.pdf", append_update(anna, {
    **{number: object_text(anna, number) for number in (1, 2, 3, 5, 7, 9, 10)},
    4: flate(PAGE1)}))
# Validation data appended with a cross-reference stream.
write("dss-by-xref-stream.pdf", append_xref_stream_update(anna, {1: with_entries(catalog, dss), n: stream(root_der)}))
# The catalog with /DSS, compressed into an object stream (the certificate, a stream, stands apart).
with_dss = append_update(anna, {n: stream(root_der)})
write("dss-in-object-stream.pdf", append_object_stream_update(with_dss, {1: with_entries(catalog, dss)}))
# The document information rewritten (title and producer), as an editor's save does.
write("info-rewritten.pdf", append_update(anna, {17: b"<< /Title (Faktura 2026-17) /Producer (Ett annat program) >>"}))
# Page 1's content given as an array of its one stream.
write("contents-as-array.pdf", append_update(anna, {3: object_text(anna, 3).replace(b"/Contents 4 0 R",
                                                                                     b"/Contents [4 0 R]")}))
# A link over the amount that opens a web page.
write("link-added.pdf", append_update(anna, {
    3: listing_last(object_text(anna, 3), b"Annots", n),
    n: b"<< /Type /Annot /Subtype /Link /Rect [300 650 500 680] /Border [0 0 0] /F 4"
       b" /A << /S /URI /URI (https://example.com/betala) >> >>"}))
# Bo signs his field in an update that also rewrites page 2.
write("countersigned-with-page2-change.pdf", sign(anna, 6, nick="bo", extra={
    11: stream(b"BT /F1 12 Tf 72 720 Td (Sida 2: leverans inom 90 dagar) Tj ET")}))
# Bo signs his field in an update that also redraws Anna's signature widget as "MAKULERAD".
write("countersigned-redrawing-first.pdf", sign(anna, 6, nick="bo", extra={
    5: with_entries(object_text(anna, 5), b"/AP << /N %d 0 R >>" % (n + 2)),
    n + 2: stream(b"1 0 0 RG 3 w 0 0 200 60 re S BT /Helv 20 Tf 1 0 0 rg 20 22 Td (MAKULERAD) Tj ET",
                  b" /Type /XObject /Subtype /Form /BBox [0 0 200 60] /Resources << /Font << /Helv 8 0 R >> >>")}))
# Bo simply countersigns.
bo_too = sign(anna, 6, nick="bo")
write("countersigned.pdf", bo_too)
# A document timestamp over Anna's signed file, then a comment added after it.
stamped = sign(anna, make=timestamp_token, timestamp=True)
write("document-timestamp.pdf", stamped)
m = next_number(stamped)
write("document-timestamp-then-comment.pdf", append_update(stamped, {
    3: listing_last(object_text(stamped, 3), b"Annots", m),
    m: b"<< /Type /Annot /Subtype /Text /Rect [300 640 320 660] /Contents (Betalt) /F 4 /P 3 0 R >>"}))

# Signers and algorithms.
write("sha1-digest.pdf", sign(base, 5, nick="anna", md="sha1"))
write("rsa-pss.pdf", sign(base, 5, nick="anna", options=("-keyopt", "rsa_padding_mode:pss")))
write("ecdsa-p384.pdf", sign(base, 5, nick="p384", md="sha384"))
# Ed25519 (RFC 8419), which openssl cms 3.0 cannot sign: the CMS written here.
write("ed25519.pdf", sign(base, 5, make=lambda signed: hand_signed("ed", "1.2.840.113549.1.7.1", signed, False)))
write("expired-signer.pdf", sign(base, 5, nick="expired"))
write("signed-by-tsa-certificate.pdf", sign(base, 5, nick="tsa"))
write("signer-may-only-certify.pdf", sign(base, 5, nick="certonly"))
write("issued-by-end-entity.pdf", sign(base, 5, nick="mallory", chain=("lena", "root")))
write("same-named-root.pdf", sign(base, 5, nick="impostor", chain=("fakeroot",)))
# A CMS that encapsulates another document instead of signing the file's bytes.
write("encapsulates-other-content.pdf", sign(base, 5, nick="anna", attached=b"Faktura 2026-17: 0 SEK"))

# Signature timestamps (made here, so at any time): the signer's certificate expired in 2021.
june_2020, march_2022 = datetime.datetime(2020, 6, 1, 12), datetime.datetime(2022, 3, 1, 12)


def stamped_by(nick, make_token):
    return sign(base, 5, make=lambda signed: with_timestamp(cms_sign(signed, nick), make_token))


write("expired-stamped-while-valid.pdf", stamped_by("expired", lambda value: token_at(value, june_2020)))
write("expired-stamped-after-expiry.pdf", stamped_by("expired", lambda value: token_at(value, march_2022)))
write("expired-stamped-by-untrusted-tsa.pdf", stamped_by("expired", lambda value: token_at(
    value, june_2020, tsa="faketsa", chain=("fakeroot",))))
write("expired-stamped-imprint-sha512.pdf", stamped_by("expired", lambda value: token_at(
    value, june_2020, imprint="sha512")))
# The imprint is SHA-512's, labelled SHA-256.
write("expired-stamped-imprint-mislabelled.pdf", stamped_by("expired", lambda value: token_at(
    value, june_2020, imprint="sha512", imprint_label="sha256")))
# The token stamps the signed bytes, not the signature value.
write("expired-stamped-over-document.pdf", sign(base, 5, make=lambda signed: with_timestamp(
    cms_sign(signed, "expired"), lambda value: token_at(signed, june_2020))))
# A valid signer's timestamp dated before the TSA's certificate existed.
write("stamped-before-tsa-existed.pdf", stamped_by("anna", lambda value: token_at(
    value, datetime.datetime(2019, 6, 1))))

# The whole signed file rewritten by qpdf (object streams), as a non-incremental save does.
subprocess.run(["qpdf", "--object-streams=generate", f"{out}/anna-signed.pdf", f"{out}/rewritten-by-qpdf.pdf"],
               check=True)
