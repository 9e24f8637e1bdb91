/*
 * Reduces a file URL to one path string that can be compared.
 */
#include "document/FileIdentity.h"

#include <QDir>
#include <QFileInfo>

QString fileIdentity(const QUrl &url)
{
    const QFileInfo info(url.toLocalFile());
    const QString canonical = info.canonicalFilePath();
    // The canonical path is empty when the file does not exist, so symlinks stay unresolved in the
    // fallback.
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

bool isSameLocalFile(const QUrl &first, const QUrl &second)
{
    return first.isLocalFile() && second.isLocalFile() && fileIdentity(first) == fileIdentity(second);
}
