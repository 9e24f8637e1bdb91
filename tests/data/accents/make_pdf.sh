#!/bin/sh
# Builds latex-no-fontenc.pdf from its source with pdfTeX (texlive-latex-base); the tests read only
# the PDF, so they need no TeX installation.
set -e
cd "$(dirname "$0")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Two runs, as LaTeX wants; a fixed date and no trailer id keep the file the same from one build
# to the next.
for run in 1 2; do
    SOURCE_DATE_EPOCH=1767225600 FORCE_SOURCE_DATE=1 \
        pdflatex -interaction=nonstopmode -halt-on-error -output-directory "$work" \
        -jobname latex-no-fontenc '\pdftrailerid{}\input{latex-no-fontenc.tex}' >/dev/null
done
cp "$work/latex-no-fontenc.pdf" .
