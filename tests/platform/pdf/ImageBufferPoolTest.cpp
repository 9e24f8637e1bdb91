#include "platform/pdf/ImageBufferPool.h"

#include <gtest/gtest.h>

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
