// What the file system tells about one version of a file: which file it is (device and inode),
// whether it is a regular file, its size and its modification time to the nanosecond. Stamps that
// differ mean the file was changed or replaced; equal stamps leave its content to be compared.
#pragma once

#include <QtGlobal>

struct stat;

struct FileStamp {
    quint64 device = 0;
    quint64 inode = 0;
    bool isRegularFile = false;
    qint64 size = 0;
    qint64 modifiedNs = 0;

    bool operator==(const FileStamp &) const = default;

    static FileStamp of(const struct stat &status);
};
