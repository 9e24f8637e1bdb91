#include "drafts/DraftColumnValues.h"

namespace draftcolumns {

QString uuidText(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces);
}

// A null QString or QByteArray would be stored as NULL; a present value never is.
QVariant text(const QString &value)
{
    return value.isNull() ? QVariant(QString::fromLatin1("")) : QVariant(value);
}

QVariant text(const std::optional<QString> &value)
{
    return value ? text(*value) : QVariant();
}

QVariant bytes(const QByteArray &value)
{
    return value.isNull() ? QVariant(QByteArray("")) : QVariant(value);
}

QVariant bytes(const std::optional<QByteArray> &value)
{
    return value ? bytes(*value) : QVariant();
}

QVariant integer(const std::optional<qint64> &value)
{
    return value ? QVariant(qlonglong(*value)) : QVariant();
}

QVariant uuid(const std::optional<QUuid> &value)
{
    return value ? QVariant(uuidText(*value)) : QVariant();
}

QVariant instant(const QDateTime &value)
{
    return QVariant(qlonglong(value.toMSecsSinceEpoch()));
}

std::optional<QString> optionalText(const QVariant &value)
{
    if (value.isNull())
        return std::nullopt;
    return value.toString();
}

std::optional<qint64> optionalInteger(const QVariant &value)
{
    if (value.isNull())
        return std::nullopt;
    return value.toLongLong();
}

std::optional<QUuid> optionalUuid(const QVariant &value)
{
    if (value.isNull())
        return std::nullopt;
    return QUuid::fromString(value.toString());
}

QDateTime readTime(const QVariant &value)
{
    return QDateTime::fromMSecsSinceEpoch(value.toLongLong(), Qt::UTC);
}

} // namespace draftcolumns
