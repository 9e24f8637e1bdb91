/*
 * Reads a dropped file whole into memory through RegularFile and lets QImage decode the bytes,
 * with a null image for each failure.
 */
#include "canvas/DroppedImageFile.h"

#include "document/RegularFile.h"

#include <QByteArray>

#include <optional>

QImage readDroppedImageFile(const QString &path)
{
    RegularFile::Refusal refusal{};
    std::optional<RegularFile> file = RegularFile::open(path, &refusal);
    if (!file)
        return {};
    QByteArray bytes;
    // Reserving the stamped size spares regrowing the buffer piece by piece.
    bytes.reserve(qsizetype(file->stamp().size));
    const bool read = file->readAll([&bytes](const char *data, qint64 size) {
        bytes.append(data, qsizetype(size));
        return true;
    });
    if (!read)
        return {};
    return QImage::fromData(bytes);
}
