/*
 * Completes the catalog of a written PDF with a form dictionary that lists the root form fields
 * and with the document's language. patchedData writes the document to bytes and passes them to
 * patch, which scans the objects, finds the field roots and edits the catalog as text. Changed
 * objects are appended as an incremental update, so the earlier bytes stay in place. When patch
 * cannot or need not change anything it returns its input, and that equality of bytes is also how
 * its steps recognise that nothing changed.
 */
#include "pdf/PDFCatalogPatch.h"

#include "pdfsyntax/PdfSyntax.h"
#include "pdfsyntax/PdfTextString.h"
#include "platform/pdf/PdfDocument.h"

#include <QRegularExpression>

namespace PDFCatalogPatch {

namespace {

QByteArray refArray(const QList<Ref> &refs)
{
    QByteArrayList written;
    for (const Ref &ref : refs)
        written.append(ref.toPdf());
    return written.join(' ');
}

// The leading space lets it be appended directly to the catalog body. /DA names the font
// /Helvetica, so /DR has to define it; size 0 means automatic sizing, and /NeedAppearances asks
// the viewer to build the fields' appearances.
QByteArray newFormDictionary(const QList<Ref> &roots)
{
    return " /AcroForm << /Fields [" + refArray(roots) +
           "] /NeedAppearances true /DA (/Helvetica 0 Tf 0 g) /DR << /Font << /Helvetica << /Type /Font "
           "/Subtype /Type1 /BaseFont /Helvetica >> >> >> >>";
}

// The range is half open: end is the first byte after the value.
QByteArray slice(const QByteArray &text, const ValueRange &range)
{
    return text.mid(range.begin, range.end - range.begin);
}

// Sets /Lang in the catalog body unless it already holds the language, however it is written.
void setLanguage(QByteArray &body, const QString &language)
{
    const QByteArray entry = "/Lang " + pdfsyntax::encodeTextString(language);
    const auto current = dictionaryValue(QByteArrayLiteral("/Lang"), body);
    if (!current) {
        body += ' ' + entry;
        return;
    }
    if (pdfsyntax::decodeTextString(slice(body, *current)) == language)
        return;
    // Replaces from the key on, as entry brings its own /Lang.
    body.replace(current->keyStart, current->end - current->keyStart, entry);
}

} // namespace

QSet<Ref> annotationRefs(const ObjectMap &objects)
{
    // Matches either an array written in place or a single reference to one.
    static const QRegularExpression annots =
        pdfsyntax::pattern("/Annots\\s*(\\[[^\\]]*\\]|\\d+\\s+\\d+\\s+R)");
    QSet<Ref> refs;
    for (const QByteArray &text : objects) {
        if (!text.contains("/Annots"))
            continue;
        for (const QList<QByteArray> &match : matches(annots, text)) {
            const QByteArray &value = match.at(1);
            QList<Ref> named;
            if (value.startsWith('[')) {
                named = parseRefs(value);
            } else if (const QList<Ref> array = parseRefs(value); !array.isEmpty()) {
                // For "/Annots 12 0 R" the annotations are listed in object 12, so the references
                // are read from there.
                named = parseRefs(objects.value(array.first()));
            }
            for (const Ref &ref : named)
                refs.insert(ref);
        }
    }
    return refs;
}

bool isWidgetField(const QByteArray &objectText)
{
    static const QRegularExpression widget = pdfsyntax::pattern("/Subtype\\s*/Widget");
    // Latin-1 maps each byte to one character, so binary content cannot upset the match.
    return objectText.contains("/FT") && widget.match(QString::fromLatin1(objectText)).hasMatch();
}

// A root is a widget field without /Parent that some /Annots names. When no annotation references
// were found at all, that last condition is dropped.
ObjectMap collectFieldRoots(const ObjectMap &objects, const QSet<Ref> &annotationRefs)
{
    ObjectMap roots;
    for (auto it = objects.begin(); it != objects.end(); ++it) {
        if (isWidgetField(it.value()) && !it.value().contains("/Parent") &&
            (annotationRefs.isEmpty() || annotationRefs.contains(it.key())))
            roots.insert(it.key(), it.value());
    }
    return roots;
}

// Keeps the listed fields that exist and are not widget fields, then adds the roots. With /Fields
// [3 0 R 5 0 R 9 0 R], where 3 is a plain field, 5 a widget and 9 absent, the roots 5 and 7 give
// 3, 5, 7. A listed widget that is not among the roots drops out.
QByteArray mergeFields(const QList<Ref> &roots, const QByteArray &formDictionary, const ObjectMap &objects)
{
    const auto fieldsValue = dictionaryValue(QByteArrayLiteral("/Fields"), formDictionary);
    // An indirect /Fields array is not ours to rewrite: a reference in its place would corrupt it.
    if (fieldsValue && formDictionary.at(fieldsValue->begin) != '[')
        return formDictionary;
    const QList<Ref> existing = fieldsValue ? parseRefs(slice(formDictionary, *fieldsValue)) : QList<Ref>();

    QList<Ref> merged;
    for (const Ref &ref : existing) {
        if (objects.contains(ref) && !isWidgetField(objects.value(ref)))
            merged.append(ref);
    }
    const QList<Ref> kept = merged;
    for (const Ref &root : roots) {
        if (!kept.contains(root))
            merged.append(root);
    }
    // The order counts too; the same references in another order are written anew.
    if (merged == existing)
        return formDictionary;

    const QByteArray array = '[' + refArray(merged) + ']';
    QByteArray text = formDictionary;
    if (fieldsValue) {
        text.replace(fieldsValue->begin, fieldsValue->end - fieldsValue->begin, array);
    } else if (const qsizetype open = text.indexOf("<<"); open >= 0) {
        text.insert(open + 2, " /Fields " + array);
    }
    return text;
}

QByteArray appendIncrementalUpdate(const ChangeList &changes, const QByteArray &pdf, const Trailer &trailer)
{
    QByteArray out = pdf;
    // The first appended object has to start on a line of its own.
    if (out.isEmpty() || !out.endsWith('\n'))
        out.append('\n');

    QList<qsizetype> offsets;
    for (const Change &change : changes) {
        // Offsets count from the start of the whole file, so they include the original bytes.
        offsets.append(out.size());
        out += QByteArray::number(change.ref.number) + ' ' + QByteArray::number(change.ref.generation) +
               " obj\n" + change.text + "\nendobj\n";
    }

    const qsizetype xrefOffset = out.size();
    out += "xref\n";
    for (qsizetype i = 0; i < changes.size(); ++i) {
        const Change &change = changes.at(i);
        // One subsection per object, so the numbers need be neither consecutive nor sorted.
        out += QByteArray::number(change.ref.number) + " 1\n";
        // An entry is exactly 20 bytes: offset 1234 of generation 0 becomes "0000001234 00000 n",
        // a space and a line feed.
        out += QByteArray::number(offsets.at(i)).rightJustified(10, '0') + ' ' +
               QByteArray::number(change.ref.generation).rightJustified(5, '0') + " n \n";
    }

    QByteArrayList entries{"/Size " + trailer.size, "/Root " + trailer.root.toPdf()};
    if (trailer.info)
        entries.append(*trailer.info);
    if (trailer.id)
        entries.append(*trailer.id);
    // Links to the earlier cross-reference data, where readers find the objects not rewritten
    // here.
    entries.append("/Prev " + trailer.startxref);
    out += "trailer\n<< " + entries.join(' ') + " >>\nstartxref\n" + QByteArray::number(xrefOffset) +
           "\n%%EOF\n";
    return out;
}

QByteArray patch(const QByteArray &pdf, const std::optional<QString> &language)
{
    const auto trailer = parseTrailer(pdf);
    // A plaintext catalog appended to an encrypted file would not decrypt: leave such files alone.
    if (!trailer || trailer->encrypted)
        return pdf;
    const ObjectMap objects = scanObjects(pdf);
    if (!objects.contains(trailer->root))
        return pdf;

    const QByteArray catalog = objects.value(trailer->root);
    const qsizetype open = catalog.indexOf("<<");
    const qsizetype close = catalog.lastIndexOf(">>");
    // Ensures that the length taken below is not negative.
    if (open < 0 || close < open + 2)
        return pdf;
    const QByteArray body = catalog.mid(open + 2, close - open - 2);
    QByteArray working = body;
    ChangeList changes;

    const QList<Ref> roots = collectFieldRoots(objects, annotationRefs(objects)).keys();
    if (const auto form = dictionaryValue(QByteArrayLiteral("/AcroForm"), body); !form) {
        if (!roots.isEmpty())
            working += newFormDictionary(roots);
    } else if (body.mid(form->begin, 2) == "<<") {
        // The range was measured in body and fits working only because working is still unchanged
        // here.
        working.replace(form->begin, form->end - form->begin,
                        mergeFields(roots, slice(body, *form), objects));
    } else if (const QList<Ref> formRefs = parseRefs(slice(body, *form));
               !formRefs.isEmpty() && objects.contains(formRefs.first())) {
        const QByteArray formText = objects.value(formRefs.first());
        const QByteArray merged = mergeFields(roots, formText, objects);
        // A form in an object of its own is rewritten there, and the catalog may stay as it is.
        if (merged != formText)
            changes.append(Change{formRefs.first(), merged});
    }

    // Comes after the form edit, which shifts positions; setLanguage searches working afresh. An
    // empty language leaves an existing /Lang alone.
    if (language && !language->isEmpty())
        setLanguage(working, *language);

    if (working != body)
        changes.append(Change{trailer->root, "<<" + working + " >>"});
    if (changes.isEmpty())
        return pdf;
    return appendIncrementalUpdate(changes, pdf, *trailer);
}

// Answers nullopt when writing fails or gives no bytes, which CorePDFDocument::save reports as
// saveFailed.
std::optional<QByteArray> patchedData(const platform::PdfDocument &document)
{
    QByteArray bytes;
    try {
        bytes = document.write();
    } catch (const platform::PdfError &) {
        return std::nullopt;
    }
    if (bytes.isEmpty())
        return std::nullopt;
    std::optional<QString> language;
    try {
        language = document.language();
    } catch (const platform::PdfError &) {
        // Without a readable language the form fields are still listed.
    }
    return patch(bytes, language);
}

} // namespace PDFCatalogPatch
