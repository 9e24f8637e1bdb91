// A desktop of a test's own: empty XDG config and data folders standing in for the user's and the
// system's, and no desktop environment named. They are set in this process's environment until
// destruction, so the code under test and every program it starts (xdg-mime, xdg-open, mirvo) see
// only what the test puts there.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <optional>

namespace testsupport {

class PrivateDesktop {
public:
    PrivateDesktop();
    ~PrivateDesktop();
    PrivateDesktop(const PrivateDesktop &) = delete;
    PrivateDesktop &operator=(const PrivateDesktop &) = delete;

    QString configHome() const { return path(QStringLiteral("config")); }
    QString dataHome() const { return path(QStringLiteral("data")); }
    // The one folder of $XDG_DATA_DIRS, where installed entries live.
    QString systemDataDir() const { return path(QStringLiteral("share")); }
    QString path(const QString &relative) const { return m_dir.filePath(relative); }

    // Sets (or, with nothing, unsets) a variable until destruction.
    void setVariable(const char *name, const std::optional<QByteArray> &value);
    void prependToPath(const QString &dir);
    // Writes a file below the private folders, making its folder.
    void writeFile(const QString &relative, const QByteArray &bytes) const;

    // What `xdg-mime query default <type>` prints here, trimmed; the tool's failure as text
    // starting with "failed:".
    static QString queryDefault(const QString &mimeType);

private:
    QTemporaryDir m_dir;
    QHash<QByteArray, std::optional<QByteArray>> m_saved;
};

} // namespace testsupport
