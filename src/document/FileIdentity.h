// One file under every spelling of its path (dot components, symlinks): two URLs name the same
// local file when their identities are equal. A file that does not exist is known by its clean
// absolute path.
#pragma once

#include <QString>
#include <QUrl>

QString fileIdentity(const QUrl &url);

// Both local files, and the same one.
bool isSameLocalFile(const QUrl &first, const QUrl &second);
