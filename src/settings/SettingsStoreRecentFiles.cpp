// The recent-file list of SettingsStore. A bookmark here is a file's absolute path: there is no
// sandbox, so access always succeeds and a bookmark resolves exactly while its file exists.
#include "settings/SettingsStore.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString kRecentFilesKey = QStringLiteral("settings.recentFiles");
constexpr qsizetype kMaxRecentFiles = 12;

// The bookmark of a local file: its cleaned absolute path, none when the URL names no existing
// local file.
std::optional<QString> makeBookmark(const QUrl &url)
{
    if (!url.isLocalFile())
        return std::nullopt;
    const QString path = url.toLocalFile();
    if (path.isEmpty())
        return std::nullopt;
    const QFileInfo info(path);
    if (!info.exists())
        return std::nullopt;
    return QDir::cleanPath(info.absoluteFilePath());
}

// The file a stored entry names, none when it does not resolve.
std::optional<QString> resolve(const QString &bookmark)
{
    if (bookmark.isEmpty() || !QDir::isAbsolutePath(bookmark) || !QFileInfo::exists(bookmark))
        return std::nullopt;
    return bookmark;
}

// The identity of a file: its cleaned absolute path, as spelt (no links followed, no case folding).
QString identity(const QString &path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

} // namespace

QStringList SettingsStore::storedRecentBookmarks() const
{
    if (!m_settings.contains(kRecentFilesKey))
        return {};
    // The file keeps one path as plain text and several as a list; anything else (bytes, encoded
    // values, a list holding them) makes the whole list unreadable.
    const QVariant value = m_settings.value(kRecentFilesKey);
    switch (value.typeId()) {
    case QMetaType::QString:
        return {value.toString()};
    case QMetaType::QStringList:
        return value.toStringList();
    case QMetaType::QVariantList: {
        QStringList entries;
        for (const QVariant &entry : value.toList()) {
            if (entry.typeId() != QMetaType::QString)
                return {};
            entries.append(entry.toString());
        }
        return entries;
    }
    default:
        return {};
    }
}

QStringList SettingsStore::recentBookmarks(const QUrl &excluding) const
{
    const std::optional<QString> excluded =
        excluding.isLocalFile() ? std::optional(identity(excluding.toLocalFile())) : std::nullopt;
    QStringList kept;
    for (const QString &bookmark : storedRecentBookmarks()) {
        const std::optional<QString> path = resolve(bookmark);
        if (!path || (excluded && identity(*path) == *excluded))
            continue;
        kept.append(bookmark);
    }
    return kept;
}

QList<QUrl> SettingsStore::recentFiles() const
{
    QList<QUrl> files;
    for (const QString &bookmark : storedRecentBookmarks()) {
        if (const std::optional<QString> path = resolve(bookmark))
            files.append(QUrl::fromLocalFile(*path));
    }
    return files;
}

void SettingsStore::addRecentFile(const QUrl &url)
{
    const std::optional<QString> bookmark = makeBookmark(url);
    if (!bookmark)
        return;
    QStringList entries = recentBookmarks(url);
    entries.prepend(*bookmark);
    if (entries.size() > kMaxRecentFiles)
        entries.resize(kMaxRecentFiles);
    m_settings.setValue(kRecentFilesKey, entries);
    m_settings.sync();
}

void SettingsStore::removeRecentFile(const QUrl &url)
{
    m_settings.setValue(kRecentFilesKey, recentBookmarks(url));
    m_settings.sync();
}
