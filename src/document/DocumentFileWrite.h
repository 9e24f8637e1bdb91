// Writing a tab's PDF bytes to a file, run off the GUI thread. A write in place may first compare
// the file with the version the tab last knew and refuse when another program changed it; the
// write itself replaces the file atomically, keeping its group and mode where the user may set
// them, and a write to the tab's own file leaves its record holding what was written. A failure carries a
// short reason in Swedish for the user.
#pragma once

#include "document/FileVersionRecord.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

struct DocumentFileWrite {
    enum class Outcome { written, fileChanged, failed };

    Outcome outcome = Outcome::failed;
    // Why the write failed, for the user.
    QString failureReason;

    // bytes: none when the document could not be written as PDF. record: the tab's, when path is
    // its own file, else null. compareFirst: refuse when the file no longer holds the recorded
    // version (a missing file is written anew).
    static DocumentFileWrite run(const std::optional<QByteArray> &bytes, const QString &path,
                                 const std::shared_ptr<FileVersionRecord> &record, bool compareFirst);

    // Whether bytes open as a PDF of pageCount pages in any reader (platform::isSoundlyWritten):
    // what every write of a tab checks before the bytes replace the file.
    static bool opensAsPdf(const QByteArray &bytes, int pageCount);

    // The reason for a write to path that failed with the system error number `error` (0 when
    // unknown). A refused permission names the file when the folder lets the user write in it.
    static QString reasonFor(int error, const QString &systemText = QString(),
                             const QString &path = QString());
    // Gives the new file open at handle, which is to replace the one at path, that file's group
    // and mode (where the user may set them), so a file shared through its group stays shared.
    static void keepAccess(int handle, const QString &path);
};
