/*
 * Parses desktop entry text into a hash of raw values, and builds the entry that starts this
 * application. Reading undoes two layers in order: value() and list() undo the string escapes,
 * then execProgram() undoes the Exec quoting on that result. Writing applies them the other way
 * round, quoting the argument first and escaping its backslashes afterwards. The hash keeps values
 * raw because list() must still tell an escaped semicolon from a separator.
 */
#include "platform/os/DesktopEntry.h"

#include "platform/os/ApplicationIdentity.h"

#include <QFile>

#include <algorithm>

namespace platform {

namespace {

// Undoes one layer of escapes. A backslash at the very end has nothing to escape and is kept.
QString unescape(const QString &raw)
{
    QString text;
    text.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const QChar c = raw.at(i);
        if (c != QLatin1Char('\\') || i + 1 == raw.size()) {
            text.append(c);
            continue;
        }
        // Both characters of the pair are consumed here, so an escaped backslash followed by "s"
        // gives a backslash and an "s", not a space.
        const QChar next = raw.at(++i);
        switch (next.unicode()) {
        case 's':
            text.append(QLatin1Char(' '));
            break;
        case 'n':
            text.append(QLatin1Char('\n'));
            break;
        case 't':
            text.append(QLatin1Char('\t'));
            break;
        case 'r':
            text.append(QLatin1Char('\r'));
            break;
        default: // "\\", and "\;" inside lists
            text.append(next);
        }
    }
    return text;
}

// The first argument of an Exec value whose string escapes are already undone.
QString firstExecArgument(const QString &exec)
{
    qsizetype i = 0;
    while (i < exec.size() && exec.at(i).isSpace())
        ++i;
    QString argument;
    if (i < exec.size() && exec.at(i) == QLatin1Char('"')) {
        // Inside quotes a backslash takes the next character literally, so an escaped quote does
        // not end the argument. Without a closing quote the rest of the value is taken.
        for (++i; i < exec.size() && exec.at(i) != QLatin1Char('"'); ++i) {
            if (exec.at(i) == QLatin1Char('\\') && i + 1 < exec.size())
                ++i;
            argument.append(exec.at(i));
        }
        return argument;
    }
    for (; i < exec.size() && !exec.at(i).isSpace(); ++i)
        argument.append(exec.at(i));
    return argument;
}

} // namespace

DesktopEntry DesktopEntry::parse(const QByteArray &text)
{
    DesktopEntry entry;
    bool inEntryGroup = false;
    for (const QByteArray &rawLine : text.split('\n')) {
        const QString line = QString::fromUtf8(rawLine).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            // Each header decides anew, so keys of a later group such as an action cannot be
            // mistaken for those of the entry itself.
            inEntryGroup = line == QStringLiteral("[Desktop Entry]");
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // Zero is refused along with -1: a line that starts with "=" has no key.
        if (!inEntryGroup || equals <= 0)
            continue;
        const QString key = line.left(equals).trimmed();
        // The first occurrence of a key counts.
        if (!entry.m_values.contains(key))
            entry.m_values.insert(key, line.mid(equals + 1).trimmed());
    }
    return entry;
}

std::optional<DesktopEntry> DesktopEntry::load(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return parse(file.readAll());
}

QString DesktopEntry::value(const QString &key) const
{
    return unescape(m_values.value(key));
}

QStringList DesktopEntry::list(const QString &key) const
{
    const QString raw = m_values.value(key);
    QStringList items;
    QString current;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        if (raw.at(i) == QLatin1Char('\\') && i + 1 < raw.size()) {
            // The pair is copied with its backslash and left to unescape(): "a\;b;c;" is cut into
            // "a\;b" and "c", which become "a;b" and "c".
            current.append(raw.at(i)).append(raw.at(i + 1));
            ++i;
        } else if (raw.at(i) == QLatin1Char(';')) {
            items.append(unescape(current));
            current.clear();
        } else {
            current.append(raw.at(i));
        }
    }
    // The last item may lack its closing semicolon.
    if (!current.isEmpty())
        items.append(unescape(current));
    items.removeAll(QString());
    return items;
}

QString DesktopEntry::execProgram() const
{
    // "%%" is the field code of a literal "%".
    return firstExecArgument(value(QStringLiteral("Exec")))
        .replace(QStringLiteral("%%"), QStringLiteral("%"));
}

QString DesktopEntry::quoteExecArgument(const QString &argument)
{
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    QString text = argument;
    // Doubling the percent sign is independent of quoting: "50%" becomes "50%%" and stays
    // unquoted.
    text.replace(QLatin1Char('%'), QStringLiteral("%%"));
    const bool needsQuotes =
        std::any_of(text.cbegin(), text.cend(), [](QChar c) { return reserved.contains(c); });
    if (!needsQuotes)
        return text;
    QString quoted = QStringLiteral("\"");
    for (const QChar c : text) {
        // These four keep a special meaning inside double quotes; for the other reserved
        // characters the quotes alone are enough.
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            quoted.append(QLatin1Char('\\'));
        quoted.append(c);
    }
    return quoted + QLatin1Char('"');
}

std::optional<QByteArray> DesktopEntry::applicationEntry(const QString &executable,
                                                         const QStringList &mimeTypes)
{
    if (executable.contains(QLatin1Char('\n')) || executable.contains(QLatin1Char('\r')))
        return std::nullopt;
    // The Exec value is also a string value: its backslashes are escaped once more.
    QString exec = quoteExecArgument(executable) + QStringLiteral(" %U");
    // Example: the path "/a$b" is quoted with "\$", which is stored as "\\$". On reading, value()
    // gives back "\$" and firstExecArgument() then "$". Without this step value() would already
    // remove the backslash that belongs to the quoting.
    exec.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    const QStringList lines = {
        QStringLiteral("[Desktop Entry]"),
        QStringLiteral("Type=Application"),
        QStringLiteral("Version=1.5"),
        QStringLiteral("Name=") + kApplicationDisplayName,
        QStringLiteral("Exec=") + exec,
        QStringLiteral("Icon=") + kDesktopFileName,
        QStringLiteral("Terminal=false"),
        QStringLiteral("StartupNotify=true"),
        QStringLiteral("Categories=Office;"),
        QStringLiteral("MimeType=") + mimeTypes.join(QLatin1Char(';')) + QLatin1Char(';'),
    };
    return (lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8();
}

} // namespace platform
