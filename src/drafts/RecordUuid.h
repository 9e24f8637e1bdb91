// UUIDs inside the sync record files: written as 36-character upper-case hyphenated strings, read
// in either case; anything else fails the reading.
#pragma once

#include <QJsonValue>
#include <QString>
#include <QUuid>

namespace recorduuid {

QJsonValue toJSON(const QUuid &id);

// Throws DecodingError (data corrupted) for a string that is not a hyphenated UUID.
QUuid fromJSON(const QJsonValue &value, const QString &codingPath);

} // namespace recorduuid
