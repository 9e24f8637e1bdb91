/*
 * Copies the parts of a stat result that tell file versions apart into a comparable value.
 */
#include "document/FileStamp.h"

#include <sys/stat.h>

FileStamp FileStamp::of(const struct stat &status)
{
    FileStamp stamp;
    stamp.device = quint64(status.st_dev);
    stamp.inode = quint64(status.st_ino);
    stamp.isRegularFile = S_ISREG(status.st_mode);
    stamp.size = qint64(status.st_size);
    // Widened before multiplying, so the product is computed in 64 bits.
    stamp.modifiedNs = qint64(status.st_mtim.tv_sec) * 1000000000 + qint64(status.st_mtim.tv_nsec);
    return stamp;
}
