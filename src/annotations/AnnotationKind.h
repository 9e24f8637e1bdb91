// The application's own annotation kinds, marked by the key "/PagraType" in the annotation's
// dictionary. The kind is decided by that value and the PDF subtype alone, so annotations read
// back from a file are recognised like new ones. Images and shapes carry no kind.
#pragma once

#include <QString>

#include <optional>

namespace platform {
class PdfAnnotation;
}

enum class AnnotationKind {
    none,
    textBox,   // "textbox" on a FreeText
    comment,   // "comment" on a Stamp
    signature, // "signature" on a FreeText
    textStamp, // "textstamp" on a Stamp
    line,      // "line" on any subtype: read only, a line shape
};

// The dictionary key, without its slash.
inline const QString kAnnotationKindKey = QStringLiteral("PagraType");

// The stored value of a kind ("textbox" …); empty for none.
QString rawValue(AnnotationKind kind);
// The kind of a key value (absent when the key is missing or not a string) on a subtype.
AnnotationKind classify(const std::optional<QString> &value, const QString &subtype);
AnnotationKind classify(const platform::PdfAnnotation &annotation);
// Whether the application draws the kind's appearance itself.
bool drawsOwnAppearance(AnnotationKind kind);
