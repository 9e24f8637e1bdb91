// What a tab last knew its file to hold: the stamp of the file it read or last wrote, and that
// content (the bytes read, or a hash of the bytes written). Before a write in place the file is
// compared with it; the content is read only when the stamps agree. Comparing and hashing read
// whole files: run them off the GUI thread. A value; copies share the source bytes.
#pragma once

#include "document/DocumentSource.h"
#include "document/FileStamp.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <memory>

class FileVersion {
public:
    enum class Comparison {
        same,    // the file holds this version
        changed, // another version, another file at the path, or not a regular file
        missing, // nothing at the path any more
        unknown, // the file could not be read
    };

    // The version read when the file was opened.
    static FileVersion ofSource(std::shared_ptr<const DocumentSource> source);
    // The version just written: the file's stamp now and the bytes written.
    static FileVersion ofWritten(const FileStamp &stamp, QByteArrayView bytes);

    Comparison compareWithFile(const QString &path) const;

    const FileStamp &stamp() const { return m_stamp; }

private:
    static QByteArray hashOf(QByteArrayView bytes);
    QByteArray contentHash() const;

    FileStamp m_stamp;
    std::shared_ptr<const DocumentSource> m_source;
    QByteArray m_hash;
};
