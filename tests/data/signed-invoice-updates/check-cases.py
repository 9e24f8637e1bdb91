# What openssl says of every signature of the cases (make-cases.py): each /Contents checked over
# the bytes its /ByteRange covers, `openssl cms -verify -binary` chained to root.der (with -purpose any,
# then smimesign), and a signature's embedded timestamp token with `openssl ts -verify` over the
# signature value,
# or `openssl ts -verify` for a document timestamp.
# Usage: check-cases.py <folder>
import glob
import os
import re
import subprocess
import sys
import tempfile

folder = sys.argv[1]


def children(content):
    """The TLVs of a DER value's content, each as (tag, content)."""
    at, found = 0, []
    while at < len(content) and content[at] != 0:  # zeros pad /Contents
        first = content[at + 1]
        count = first & 0x7F if first >= 0x80 else 0
        length = int.from_bytes(content[at + 2:at + 2 + count], "big") if count else first
        found.append((content[at], content[at + 2 + count:at + 2 + count + length]))
        at += 2 + count + length
    return found


def embedded_token(cms):
    """The signature value and timestamp token of the CMS's first signer, if it carries one."""
    _, content_info = children(cms)[0]  # the padding after it left out
    (_, signed_data), = children(children(content_info)[1][1])
    signer_info = children(children(signed_data)[-1][1])[0][1]
    fields = children(signer_info)
    if fields[-1][0] != 0xA1:
        return None
    (_, attribute), = children(fields[-1][1])
    token = children(children(attribute)[1][1])[0][1]
    token = b"\x30\x82" + len(token).to_bytes(2, "big") + token
    return fields[-2][1], token


work = tempfile.mkdtemp()
subprocess.run(["openssl", "x509", "-inform", "DER", "-in", f"{folder}/root.der", "-out", f"{work}/root.pem"],
               check=True)
for path in sorted(glob.glob(f"{folder}/*.pdf")):
    pdf = open(path, "rb").read()
    verdicts = []
    for match in re.finditer(rb"/ByteRange\s*\[\s*(\d+)\s+(\d+)\s+(\d+)\s+(\d+)\s*\]", pdf):
        a, b, c, d = map(int, match.groups())
        signed = pdf[a:a + b] + pdf[c:c + d]
        hex_digits = pdf[a + b + 1:c - 1]
        if not re.fullmatch(rb"[0-9a-fA-F]+", hex_digits):
            verdicts.append("no /Contents at the range")
            continue
        cms_bytes = bytes.fromhex(hex_digits.decode())
        open(f"{work}/cms.der", "wb").write(cms_bytes)
        open(f"{work}/signed", "wb").write(signed)
        timestamp = b"/ETSI.RFC3161" in pdf[max(0, match.start() - 300):match.start() + 300]
        if timestamp:
            command = ["openssl", "ts", "-verify", "-data", f"{work}/signed", "-in", f"{work}/cms.der",
                       "-token_in", "-CAfile", f"{work}/root.pem"]
        else:
            command = ["openssl", "cms", "-verify", "-binary", "-inform", "DER", "-in", f"{work}/cms.der",
                       "-content", f"{work}/signed", "-CAfile", f"{work}/root.pem", "-purpose", "any",
                       "-out", os.devnull]
        verdict = "ts " if timestamp else "cms "
        # -purpose any first; then, for a CMS, the S/MIME signing purpose (key usage and EKU).
        for purpose in ([None] if timestamp else [None, "smimesign"]):
            if purpose:
                command[command.index("any")] = purpose
            result = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
            lines = [line for line in (result.stderr + result.stdout).strip().splitlines()
                     if "Using configuration" not in line]
            last = lines[-1] if lines else "?"
            verdict += (" / %s: " % purpose if purpose else "") + (last if "successful" in last or " OK" in last else
                                                                    (lines[0] if "error" in last else last))
        if not timestamp:
            found = embedded_token(cms_bytes)
            if found:
                open(f"{work}/value", "wb").write(found[0])
                open(f"{work}/token.der", "wb").write(found[1])
                result = subprocess.run(["openssl", "ts", "-verify", "-data", f"{work}/value", "-in",
                                         f"{work}/token.der", "-token_in", "-CAfile", f"{work}/root.pem"],
                                        stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
                lines = [line for line in (result.stdout + result.stderr).splitlines()
                         if "Using configuration" not in line]
                verdict += " / its timestamp: " + (" ".join(lines[:2]) if lines else "?")
        verdicts.append(verdict)
    print(os.path.basename(path) + ": " + ("; ".join(verdicts) or "no /ByteRange in the raw bytes"))
