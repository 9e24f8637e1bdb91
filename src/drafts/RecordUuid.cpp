/*
 * Converts UUIDs to and from JSON strings, checking the exact form before parsing.
 */
#include "drafts/RecordUuid.h"

#include "service/JSONReader.h"

#include <QRegularExpression>

namespace recorduuid {

QJsonValue toJSON(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

QUuid fromJSON(const QJsonValue &value, const QString &codingPath)
{
    // Checked first because QUuid::fromString is no strict judge: it also takes the form in
    // braces, and answers a null UUID for bad text instead of failing.
    static const QRegularExpression form(
        QStringLiteral("^[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}$"));
    const QString text = JSONReader::asString(value, codingPath);
    if (!form.match(text).hasMatch())
        throw DecodingError(DecodingError::Kind::DataCorrupted, codingPath,
                            QStringLiteral("Attempted to decode UUID from invalid UUID string."));
    return QUuid::fromString(text);
}

} // namespace recorduuid
