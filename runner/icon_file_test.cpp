#include "runner/icon_file.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>

#include <gtest/gtest.h>

namespace bv::runner {
namespace {

QImage square(int size, QRgb colour)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(colour);
    // A clear corner pixel: the alpha and the mask must say it is transparent.
    image.setPixel(0, 0, qRgba(0, 0, 0, 0));
    return image;
}

TEST(IconFile, holdsEveryImageAtItsSizeWithItsColoursAndTransparency)
{
    const QList<QImage> images = {square(256, qRgb(0x1f, 0x4d, 0x3a)),
                                  square(48, qRgba(0xf3, 0xef, 0xe4, 0x80)),
                                  square(16, qRgb(0x10, 0x20, 0x30))};
    QByteArray bytes = iconFile(images);
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer, "ico");
    ASSERT_EQ(reader.imageCount(), 3);
    for (int i = 0; i < images.size(); ++i) {
        const QImage& expected = images[i];
        ASSERT_TRUE(reader.jumpToImage(i));
        const QImage read = reader.read().convertToFormat(QImage::Format_ARGB32);
        ASSERT_FALSE(read.isNull()) << reader.errorString().toStdString();
        EXPECT_EQ(read.size(), expected.size());
        EXPECT_EQ(qAlpha(read.pixel(0, 0)), 0) << expected.width();
        // Corners other than the clear one: the rows run from the bottom in the bitmap entries. A
        // reader may round a colour under partial alpha by one step.
        const int last = expected.width() - 1;
        for (const QPoint at : {QPoint(last, last), QPoint(last, 0), QPoint(0, last)}) {
            const QRgb want = expected.pixel(at);
            const QRgb got = read.pixel(at);
            EXPECT_EQ(qAlpha(got), qAlpha(want)) << expected.width();
            EXPECT_NEAR(qRed(got), qRed(want), 1) << expected.width();
            EXPECT_NEAR(qGreen(got), qGreen(want), 1) << expected.width();
            EXPECT_NEAR(qBlue(got), qBlue(want), 1) << expected.width();
        }
    }
}

} // namespace
} // namespace bv::runner
