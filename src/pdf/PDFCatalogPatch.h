// Appends to written PDF bytes the incremental update that completes their catalog: the form
// fields on the pages listed in /AcroForm /Fields, and /Lang set. The input bytes stay an exact
// prefix of the output; when nothing needs changing (or the file cannot be read this way, or it is
// encrypted) the input comes back unchanged, so patching a patched file again appends nothing.
#pragma once

#include "pdfsyntax/RawPdfScan.h"

#include <QSet>

namespace platform {
class PdfDocument;
}

namespace PDFCatalogPatch {

// One object of the update: its reference and the text between "obj" and "endobj".
struct Change {
    Ref ref;
    QByteArray text;

    bool operator==(const Change &) const = default;
};

using ChangeList = QList<Change>;

// The document written anew, patched with its own language; absent only when it cannot be
// written. Never throws.
std::optional<QByteArray> patchedData(const platform::PdfDocument &document);

// The whole patch; language is the document's language, ignored when absent or empty.
QByteArray patch(const QByteArray &pdf, const std::optional<QString> &language);

// Every reference named by an /Annots entry of the objects (an array, or an array object).
QSet<Ref> annotationRefs(const ObjectMap &objects);

// The merged field-and-widget objects without /Parent; with a non-empty set, only those it names.
ObjectMap collectFieldRoots(const ObjectMap &objects, const QSet<Ref> &annotationRefs);

bool isWidgetField(const QByteArray &objectText);

// The form dictionary text with /Fields holding its non-widget fields, then the roots; the input
// text when that list is unchanged.
QByteArray mergeFields(const QList<Ref> &roots, const QByteArray &formDictionary, const ObjectMap &objects);

// The bytes followed by the changed objects, one cross-reference subsection per object and a
// trailer chained to the previous one with /Prev.
QByteArray appendIncrementalUpdate(const ChangeList &changes, const QByteArray &pdf, const Trailer &trailer);

} // namespace PDFCatalogPatch
