#include "platform/os/DeviceName.h"

#include <QFile>
#include <QSysInfo>

namespace platform {

namespace {

// A value of an environment-style file: quoted with "…" or '…', or bare; a backslash outside
// single quotes takes the next character as it is.
QString unquote(const QString &raw)
{
    QString value;
    QChar quote;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const QChar c = raw.at(i);
        if (quote.isNull() && (c == QLatin1Char('"') || c == QLatin1Char('\''))) {
            quote = c;
        } else if (!quote.isNull() && c == quote) {
            quote = QChar();
        } else if (c == QLatin1Char('\\') && quote != QLatin1Char('\'') && i + 1 < raw.size()) {
            value.append(raw.at(++i));
        } else {
            value.append(c);
        }
    }
    return value;
}

} // namespace

std::optional<QString> DeviceName::prettyHostName(const QString &machineInfoPath)
{
    QFile file(machineInfoPath);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return std::nullopt;
    static const QString key = QStringLiteral("PRETTY_HOSTNAME=");
    std::optional<QString> name;
    for (const QByteArray &rawLine : file.readAll().split('\n')) {
        const QString line = QString::fromUtf8(rawLine).trimmed();
        // The last assignment counts, as when the file is read by a shell.
        if (line.startsWith(key))
            name = unquote(line.mid(key.size())).trimmed();
    }
    if (!name || name->isEmpty())
        return std::nullopt;
    return name;
}

QString DeviceName::current(const QString &machineInfoPath)
{
    if (const std::optional<QString> pretty = prettyHostName(machineInfoPath))
        return *pretty;
    return QSysInfo::machineHostName();
}

} // namespace platform
