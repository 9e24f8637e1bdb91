// The version of its file that a tab and its background writer share: the writer compares the
// file with it before a write in place and replaces it after every write to that file. Any thread.
#pragma once

#include "document/FileVersion.h"

#include <QMutex>
#include <QMutexLocker>

#include <optional>

class FileVersionRecord {
public:
    std::optional<FileVersion> get() const
    {
        const QMutexLocker locker(&m_mutex);
        return m_version;
    }
    void set(std::optional<FileVersion> version)
    {
        const QMutexLocker locker(&m_mutex);
        m_version = std::move(version);
    }

private:
    mutable QMutex m_mutex;
    std::optional<FileVersion> m_version;
};
