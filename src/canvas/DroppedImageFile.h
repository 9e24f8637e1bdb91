// The image in a file dropped on a page, read where a slow disk or a dead mount cannot hold up the
// window: only a regular file is read (a FIFO or device at the path is refused before any read),
// then decoded. Safe on any thread.
#pragma once

#include <QImage>
#include <QString>

// The decoded image; a null image when the path holds no regular file, reading fails or the bytes
// are no image this program decodes.
QImage readDroppedImageFile(const QString &path);
