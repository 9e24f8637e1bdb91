// A desktop entry file (freedesktop Desktop Entry): the keys of its [Desktop Entry] group and the
// program its Exec line starts, read with the format's escapes and quoting undone. It also writes
// the entry of this application, which starts a given binary by its absolute path.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

namespace platform {

class DesktopEntry {
public:
    // Reads the [Desktop Entry] group; other groups and comments are skipped.
    static DesktopEntry parse(const QByteArray &text);
    // Nothing when the file cannot be read.
    static std::optional<DesktopEntry> load(const QString &path);

    // A string value with its escapes (\s \n \t \r \\) undone; empty when the key is absent.
    QString value(const QString &key) const;
    // A list value split at its unescaped ";".
    QStringList list(const QString &key) const;
    // "Hidden=true": the entry counts as removed.
    bool isHidden() const { return value(QStringLiteral("Hidden")) == QStringLiteral("true"); }
    // The program of the Exec line with its quoting undone; empty when there is none.
    QString execProgram() const;

    // This application's entry: its name and icon, the given MIME types, and an Exec line that
    // starts `executable` (an absolute path) with the URLs to open. Nothing when the path cannot
    // stand in an Exec line (it holds a line break).
    static std::optional<QByteArray> applicationEntry(const QString &executable,
                                                      const QStringList &mimeTypes);

    // One Exec argument, quoted when it holds a character the format reserves.
    static QString quoteExecArgument(const QString &argument);

private:
    QHash<QString, QString> m_values; // raw, still escaped
};

} // namespace platform
