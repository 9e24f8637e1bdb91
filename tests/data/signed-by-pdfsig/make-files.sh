#!/bin/bash
# Makes the PDFs of this folder again (new keys, so new files): a root and three signers
# (interop-pki.py), an NSS database holding them, four unsigned PDFs, poppler's pdfsig (Debian
# 12, poppler-utils 22.12) and MuPDF's mutool sign (Debian 12, mupdf-tools 1.21) signing them, and
# what a later editor makes of them (later-changes.py). Needs certutil and pk12util
# (libnss3-tools), pdfsig, mutool, python3 and python3-cryptography. Not run by the build or the
# tests.
# Usage: make-files.sh <output folder>
set -euo pipefail
out=$(realpath "$1")
here=$(dirname "$(realpath "$0")")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

python3 "$here/interop-pki.py"
mkdir nssdb
certutil -N -d sql:nssdb --empty-password
certutil -A -d sql:nssdb -n root -t "CT,C,C" -i root.pem
for nick in anna bo cecilia; do
  pk12util -i $nick.p12 -d sql:nssdb -W "" >/dev/null
done
cp root.der "$out/root.der"

python3 "$here/unsigned-pdfs.py" base.pdf prepared.pdf invoice.pdf page-only.pdf
# pdfsig 22.12 signing with the EC key ends with "unable update signature" about half the time
# (an ECDSA signature's length varies): signing again helps.
sign() {
  for attempt in $(seq 10); do
    pdfsig -nssdir sql:nssdb "$@" 2>/dev/null && return 0
  done
  return 1
}

# mutool sign 1.21 reserves room for the CMS by a trial signature, and an ECDSA signature's length
# varies: now and then it leaves /Contents all zeros. Signing again helps.
mutool_sign() { # <input> <output> <field's object number> <PKCS#12 file>
  for attempt in $(seq 20); do
    if mutool sign -s "$4" -P "" -o "$2" "$1" "$3" >/dev/null 2>&1 && ! grep -aq "/Contents<0000" "$2"; then
      return 0
    fi
  done
  return 1
}

# Two signers each adding a new signature field.
sign -add-signature -nick bo -reason Avtal base.pdf new1.pdf
sign -add-signature -nick cecilia -new-signature-field-name Cecilia new1.pdf "$out/two-new-fields.pdf"
# Two signers on the two prepared, empty fields.
sign -sign Anna -nick anna prepared.pdf prepared1.pdf
sign -sign Bo -nick bo prepared1.pdf "$out/two-prepared-fields.pdf"
# The invoice: Anna's field (object 6) signed by mutool, then Bo's prepared field by pdfsig.
mutool_sign invoice.pdf "$out/signed-by-mutool.pdf" 6 anna.p12
sign -sign Bo -nick bo "$out/signed-by-mutool.pdf" "$out/mutool-then-pdfsig.pdf"
# The contract's Anna field (object 5) signed by mutool too: a form that readers draw as it is
# stored (no /NeedAppearances), so poppler prints what a later widget draws.
mutool_sign prepared.pdf contract-by-mutool.pdf 5 anna.p12
# Anna's field that only the page lists, in a document without a form, signed by pdfsig; then Bo
# adds a field of his own, and with it the form.
sign -sign Anna -nick anna page-only.pdf page-only-signed.pdf
sign -add-signature -nick bo page-only-signed.pdf "$out/page-only-then-new-field.pdf"
# What a later editor makes of them.
python3 "$here/later-changes.py" prepared1.pdf "$out/two-prepared-fields.pdf" "$out/signed-by-mutool.pdf" \
  contract-by-mutool.pdf page-only-signed.pdf "$out"
