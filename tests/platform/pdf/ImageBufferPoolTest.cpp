#include "platform/pdf/support/ImageBufferPool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

using platform::detail::ImageBufferPool;

TEST(ImageBufferPool, AFreedImagesBufferServesTheNextImageOfItsSize)
{
    ImageBufferPool &pool = ImageBufferPool::instance();
    const QSize size(123, 77);
    const uchar *first = nullptr;
    const uchar *second = nullptr;
    {
        QImage image = pool.image(size, QImage::Format_RGB32);
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.size(), size);
        EXPECT_EQ(image.bytesPerLine(), 123 * 4);
        image.fill(Qt::red);
        first = image.constBits();
        // A copy keeps the buffer: it is not handed out while any copy lives.
        const QImage copy = image;
        image = QImage();
        const QImage other = pool.image(size, QImage::Format_RGB32);
        second = other.constBits();
        EXPECT_NE(second, first);
        EXPECT_EQ(copy.pixelColor(5, 5), QColor(Qt::red));
    }
    const QImage again = pool.image(size, QImage::Format_RGB32);
    // Both buffers went back: the next image of the size takes one of them, without a fresh one.
    EXPECT_TRUE(again.constBits() == first || again.constBits() == second);
}

TEST(ImageBufferPool, RowsOfThreeByteImagesAreAlignedAndSpareMemoryIsCapped)
{
    ImageBufferPool &pool = ImageBufferPool::instance();
    const QImage rgb = pool.image(QSize(5, 3), QImage::Format_RGB888);
    EXPECT_EQ(rgb.bytesPerLine(), 16);
    EXPECT_TRUE(pool.image(QSize(0, 10), QImage::Format_RGB32).isNull());
    {
        std::vector<QImage> many;
        for (int i = 0; i < 40; ++i)
            many.push_back(pool.image(QSize(1024, 512), QImage::Format_RGB32)); // 2 MB each
    }
    EXPECT_LE(pool.spareBytes(), ImageBufferPool::kSpareBytes);
}

// Pages of one document differ a little in size: a spare buffer somewhat larger than asked for
// serves, one far larger is kept for an image of its own size.
TEST(ImageBufferPool, ASomewhatLargerSpareServesASmallerImage)
{
    ImageBufferPool &pool = ImageBufferPool::instance();
    const uchar *spare = nullptr;
    {
        const QImage larger = pool.image(QSize(410, 300), QImage::Format_RGB32);
        spare = larger.constBits();
    }
    const QImage smaller = pool.image(QSize(400, 290), QImage::Format_RGB32);
    EXPECT_EQ(smaller.constBits(), spare);
    EXPECT_EQ(smaller.size(), QSize(400, 290));
    EXPECT_EQ(smaller.bytesPerLine(), 400 * 4);

    const uchar *huge = nullptr;
    {
        const QImage large = pool.image(QSize(1000, 1000), QImage::Format_RGB32);
        huge = large.constBits();
    }
    const QImage small = pool.image(QSize(100, 100), QImage::Format_RGB32);
    EXPECT_NE(small.constBits(), huge);
    const QImage again = pool.image(QSize(1000, 1000), QImage::Format_RGB32);
    EXPECT_EQ(again.constBits(), huge);
}

// The spares fit the room the render cache leaves them, the oldest going first.
TEST(ImageBufferPool, SparesFitTheirLimitOldestFirst)
{
    ImageBufferPool &pool = ImageBufferPool::instance();
    pool.dropSpares();
    pool.setSpareLimit(size_t(3) << 20);
    const QSize oneMegabyte(512, 512);
    std::vector<const uchar *> order;
    {
        std::vector<QImage> images;
        for (int i = 0; i < 4; ++i) {
            images.push_back(pool.image(oneMegabyte, QImage::Format_RGB32));
            order.push_back(images.back().constBits());
        }
        while (!images.empty())
            images.erase(images.begin()); // handed back in the order made
    }
    EXPECT_EQ(pool.spareBytes(), size_t(3) << 20);
    pool.setSpareLimit(size_t(1) << 20);
    EXPECT_EQ(pool.spareBytes(), size_t(1) << 20);
    // The newest stayed.
    EXPECT_EQ(pool.image(oneMegabyte, QImage::Format_RGB32).constBits(), order.back());

    pool.setSpareLimit(ImageBufferPool::kSpareBytes * 2);
    EXPECT_EQ(pool.spareLimit(), ImageBufferPool::kSpareBytes);
}

// A buffer of a page image is mapped of its own: dropped, its memory is the system's again at
// once, not kept by the allocator for later.
TEST(ImageBufferPool, ADroppedPageBufferLeavesTheProcess)
{
    ImageBufferPool &pool = ImageBufferPool::instance();
    pool.setSpareLimit(ImageBufferPool::kSpareBytes);
    pool.dropSpares();
    const uchar *bits = nullptr;
    {
        QImage page = pool.image(QSize(816, 1056), QImage::Format_RGB32);
        ASSERT_FALSE(page.isNull());
        page.fill(Qt::white);
        bits = page.constBits();
    }
    ASSERT_GT(pool.spareBytes(), 0u);
    const auto pageSize = uintptr_t(sysconf(_SC_PAGESIZE));
    void *first = reinterpret_cast<void *>(reinterpret_cast<uintptr_t>(bits) & ~(pageSize - 1));
    unsigned char resident = 0;
    ASSERT_EQ(mincore(first, pageSize, &resident), 0);
    pool.dropSpares();
    EXPECT_EQ(pool.spareBytes(), 0u);
    errno = 0;
    EXPECT_EQ(mincore(first, pageSize, &resident), -1);
    EXPECT_EQ(errno, ENOMEM); // no longer mapped
}

// Images of a new zoom take the spares of the old one: remapped to the new size, a spare keeps
// the pages it had in memory, so only what it grows by is faulted in.
TEST(ImageBufferPool, ASpareOfAnotherSizeIsRemappedWithItsPages)
{
    ImageBufferPool &pool = ImageBufferPool::instance();
    pool.setSpareLimit(ImageBufferPool::kSpareBytes);
    pool.dropSpares();
    const auto pageSize = size_t(sysconf(_SC_PAGESIZE));
    // Whether every page of the first `bytes` of image is in memory.
    const auto resident = [pageSize](const QImage &image, size_t bytes) {
        std::vector<unsigned char> pages((bytes + pageSize - 1) / pageSize);
        if (mincore(const_cast<uchar *>(image.constBits()), bytes, pages.data()) != 0)
            return false;
        return std::all_of(pages.begin(), pages.end(), [](unsigned char page) { return page & 1; });
    };
    {
        QImage large = pool.image(QSize(1024, 1024), QImage::Format_RGB32); // 4 MB
        large.fill(Qt::white);
    }
    const QImage smaller = pool.image(QSize(1024, 600), QImage::Format_RGB32);
    EXPECT_TRUE(resident(smaller, size_t(smaller.sizeInBytes())));
    // The same pages: what the large image left in them is still there.
    EXPECT_EQ(smaller.pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(smaller.pixel(1023, 599), qRgb(255, 255, 255));
    EXPECT_EQ(pool.spareBytes(), 0u);

    // Nothing to take: mapped anew, its pages zeroed.
    const QImage fresh = pool.image(QSize(1024, 600), QImage::Format_RGB32);
    EXPECT_EQ(fresh.constBits()[0], 0);
    EXPECT_EQ(fresh.constBits()[fresh.sizeInBytes() - 1], 0);
}
