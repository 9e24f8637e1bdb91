/*
 * Holds a MIME associations file as its plain lines and edits single lines, so that comments,
 * other groups and their order stay in place when text() joins them again. Reading and setting a
 * default share findDefault(), which makes the line that is replaced the same one that was in
 * effect.
 */
#include "platform/os/MimeAppsList.h"

#include <QFile>

namespace platform {

namespace {

const QString kDefaultsGroup = QStringLiteral("[Default Applications]");

bool isGroupHeader(const QString &line)
{
    return line.trimmed().startsWith(QLatin1Char('['));
}

// The key of a "key=value" line, or an empty text.
QString keyOf(const QString &line)
{
    const qsizetype equals = line.indexOf(QLatin1Char('='));
    return equals <= 0 ? QString() : line.left(equals).trimmed();
}

} // namespace

MimeAppsList MimeAppsList::parse(const QByteArray &text)
{
    MimeAppsList list;
    list.m_lines = QString::fromUtf8(text).split(QLatin1Char('\n'));
    // The closing line break leaves an empty last piece. It is dropped because text() adds a line
    // break of its own; otherwise each load and save would add a blank line.
    if (!list.m_lines.isEmpty() && list.m_lines.last().isEmpty())
        list.m_lines.removeLast();
    return list;
}

MimeAppsList MimeAppsList::load(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return parse(file.readAll());
}

qsizetype MimeAppsList::findDefault(const QString &mimeType) const
{
    bool inDefaults = false;
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        // The group is judged anew at each header, so a repeated defaults group is searched too;
        // the first matching line wins.
        if (isGroupHeader(m_lines[i]))
            inDefaults = m_lines[i].trimmed() == kDefaultsGroup;
        else if (inDefaults && keyOf(m_lines[i]) == mimeType)
            return i;
    }
    return -1;
}

QStringList MimeAppsList::defaultApplications(const QString &mimeType) const
{
    const qsizetype line = findDefault(mimeType);
    if (line < 0)
        return {};
    const QString value = m_lines[line].mid(m_lines[line].indexOf(QLatin1Char('=')) + 1);
    QStringList ids;
    // Example: "text/plain=a.desktop;b.desktop;" gives a.desktop and b.desktop, in that order.
    for (const QString &id : value.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        if (!id.trimmed().isEmpty())
            ids.append(id.trimmed());
    }
    return ids;
}

void MimeAppsList::setDefaultApplication(const QString &mimeType, const QString &desktopId)
{
    const QString entry = mimeType + QLatin1Char('=') + desktopId + QLatin1Char(';');
    if (const qsizetype line = findDefault(mimeType); line >= 0) {
        // The whole line is replaced, so other applications listed for the type are dropped.
        m_lines[line] = entry;
        return;
    }
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        if (m_lines[i].trimmed() == kDefaultsGroup) {
            m_lines.insert(i + 1, entry);
            return;
        }
    }
    // A blank line sets the new group off from what precedes it; an empty list needs none.
    if (!m_lines.isEmpty() && !m_lines.last().trimmed().isEmpty())
        m_lines.append(QString());
    m_lines.append(kDefaultsGroup);
    m_lines.append(entry);
}

QByteArray MimeAppsList::text() const
{
    return m_lines.isEmpty() ? QByteArray() : (m_lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8();
}

} // namespace platform
