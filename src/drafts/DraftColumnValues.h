// How the draft models' values sit in the store's columns: UUIDs as lower-case text, dates as
// milliseconds since the epoch (UTC), absent values as NULL and present ones never as NULL.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QUuid>
#include <QVariant>

#include <optional>

namespace draftcolumns {

QString uuidText(const QUuid &id);

QVariant text(const QString &value);
QVariant text(const std::optional<QString> &value);
QVariant bytes(const QByteArray &value);
QVariant bytes(const std::optional<QByteArray> &value);
QVariant integer(const std::optional<qint64> &value);
QVariant uuid(const std::optional<QUuid> &value);
QVariant instant(const QDateTime &value);

std::optional<QString> optionalText(const QVariant &value);
std::optional<qint64> optionalInteger(const QVariant &value);
std::optional<QUuid> optionalUuid(const QVariant &value);
QDateTime readTime(const QVariant &value);

} // namespace draftcolumns
