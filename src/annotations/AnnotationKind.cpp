/*
 * Translates between annotation kinds and the strings stored for them. rawValue() gives the string
 * to write and classify() reads it back together with the subtype, so the spellings in both must
 * stay the same, also for files already saved.
 */
#include "annotations/AnnotationKind.h"

#include "platform/pdf/drawing/PdfAnnotation.h"

QString rawValue(AnnotationKind kind)
{
    switch (kind) {
    case AnnotationKind::none:
        return {};
    case AnnotationKind::textBox:
        return QStringLiteral("textbox");
    case AnnotationKind::comment:
        return QStringLiteral("comment");
    case AnnotationKind::signature:
        return QStringLiteral("signature");
    case AnnotationKind::textStamp:
        return QStringLiteral("textstamp");
    case AnnotationKind::line:
        return QStringLiteral("line");
    }
    // Reached only by a value outside the enumerators.
    return {};
}

AnnotationKind classify(const std::optional<QString> &value, const QString &subtype)
{
    if (!value)
        return AnnotationKind::none;
    const bool freeText = subtype == QLatin1String("FreeText");
    const bool stamp = subtype == QLatin1String("Stamp");
    // The match is exact and needs the fitting subtype: "textbox" on a Stamp falls through to
    // none.
    if (*value == QLatin1String("textbox") && freeText)
        return AnnotationKind::textBox;
    if (*value == QLatin1String("signature") && freeText)
        return AnnotationKind::signature;
    if (*value == QLatin1String("comment") && stamp)
        return AnnotationKind::comment;
    if (*value == QLatin1String("textstamp") && stamp)
        return AnnotationKind::textStamp;
    if (*value == QLatin1String("line"))
        return AnnotationKind::line;
    return AnnotationKind::none;
}

AnnotationKind classify(const platform::PdfAnnotation &annotation)
{
    return classify(annotation.stringValue(kAnnotationKindKey), annotation.subtype());
}

bool drawsOwnAppearance(AnnotationKind kind)
{
    // Must agree with the cases AnnotationAppearance::refresh() draws itself; line is left out
    // because its subtype decides there.
    return kind == AnnotationKind::textBox || kind == AnnotationKind::comment ||
           kind == AnnotationKind::signature || kind == AnnotationKind::textStamp;
}
