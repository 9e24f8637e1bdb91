// What another program may do to a file a tab has open: rewrite it in place (also keeping its size
// and modification time, so only the content tells), replace it by renaming a new file over it, or
// delete it. Each change but the deletion leaves the other program's bytes at the path.
#pragma once

#include "support/TabTestPdfs.h"

#include <QFile>
#include <QList>
#include <QString>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <functional>
#include <sys/stat.h>

namespace tabtest {

struct OtherProgram {
    const char *name;
    bool leavesAFile;
    std::function<void(const QString &path, const QByteArray &theirs)> change;
};

inline QList<OtherProgram> otherPrograms()
{
    return {
        {"rewritten in place", true,
         [](const QString &path, const QByteArray &theirs) {
             QFile file(path);
             ASSERT_TRUE(file.open(QIODevice::ReadWrite | QIODevice::Truncate));
             ASSERT_EQ(file.write(theirs), theirs.size());
         }},
        {"replaced by rename", true,
         [](const QString &path, const QByteArray &theirs) {
             ASSERT_FALSE(writeFile(path + QStringLiteral(".new"), theirs).isEmpty());
             ASSERT_EQ(::rename(QFile::encodeName(path + QStringLiteral(".new")).constData(),
                                QFile::encodeName(path).constData()),
                       0);
         }},
        {"rewritten with the same size and time", true,
         [](const QString &path, const QByteArray &theirs) {
             struct stat before {};
             ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &before), 0);
             QByteArray same = theirs;
             same.resize(before.st_size, ' ');
             QFile file(path);
             ASSERT_TRUE(file.open(QIODevice::ReadWrite));
             ASSERT_EQ(file.write(same), same.size());
             file.close();
             const timespec times[2] = {before.st_atim, before.st_mtim};
             ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
         }},
        {"deleted", false, [](const QString &path, const QByteArray &) { ASSERT_TRUE(QFile::remove(path)); }},
    };
}

} // namespace tabtest
