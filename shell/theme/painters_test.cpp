/*
 * Checks the painted decorations by drawing them on small white images and reading single pixels
 * back, next to direct checks of the layer and blur numbers. Each painter lives in its own block,
 * so that it has finished before the image is read.
 */
#include "shell/theme/painters.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace bv::theme {
namespace {

QImage canvas(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    return image;
}

TEST(PaintersTest, focusRingCoversTheThreePixelsOutsideTheArea)
{
    QImage image = canvas(40, 40);
    {
        QPainter p(&image);
        paintFocusRing(p, QRectF(10, 10, 20, 20), 0, Qt::black);
    }
    EXPECT_EQ(focusRingPath(QRectF(10, 10, 20, 20)), QRectF(8.5, 8.5, 23, 23));
    // The band runs from 7 to 10 left of the area and from 30 to 33 below it, so pixels 8 and 31
    // lie inside it and 5 lies outside.
    EXPECT_EQ(image.pixelColor(8, 20), QColor(Qt::black));    // inside the ring band
    EXPECT_EQ(image.pixelColor(20, 31), QColor(Qt::black));   // band below the area
    EXPECT_EQ(image.pixelColor(20, 20), QColor(Qt::white));   // the area itself untouched
    EXPECT_EQ(image.pixelColor(5, 20), QColor(Qt::white));    // beyond the ring
    QImage untouched = canvas(40, 40);
    {
        QPainter p(&untouched);
        // Neither an invalid colour nor a fully transparent one may leave a mark.
        paintFocusRing(p, QRectF(10, 10, 20, 20), 4, QColor());
        paintFocusRing(p, QRectF(10, 10, 20, 20), 4, QColor(0, 0, 0, 0));
    }
    EXPECT_EQ(untouched, canvas(40, 40));
}

TEST(PaintersTest, dashedOutlineAlternatesFourOnThreeOff)
{
    QImage image = canvas(60, 20);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing, false);
        paintDashedOutline(p, QRectF(0, 0, 60, 20), 0, Qt::black);
    }
    // Along the top edge from the start of the contour: 4 dark, 3 light, 4 dark.
    QString row;
    for (int x = 0; x < 11; ++x) {
        row += image.pixelColor(x, 0).lightness() < 128 ? u'#' : u'.';
    }
    EXPECT_EQ(row, QStringLiteral("####...####"));
}

TEST(PaintersTest, elevationLevelsAndBlur)
{
    EXPECT_TRUE(elevationLayers(Elevation::none).isEmpty());
    ASSERT_EQ(elevationLayers(Elevation::resting).size(), 1);
    EXPECT_EQ(elevationLayers(Elevation::resting)[0].alpha, 13);
    const QList<ShadowLayer> raised = elevationLayers(Elevation::raised);
    ASSERT_EQ(raised.size(), 2);
    EXPECT_EQ(raised[1].spread, -1);
    EXPECT_DOUBLE_EQ(blurSigma(1), 0);
    // (3 / 2 - 0.5) / 0.57735 = 1.732.
    EXPECT_NEAR(blurSigma(3), 1.732, 0.001);

    // The shadow darkens just below a box and leaves far pixels alone.
    QImage image = canvas(60, 60);
    {
        QPainter p(&image);
        paintElevation(p, QRectF(10, 10, 40, 30), 8, Elevation::raised);
    }
    // The box ends at y 40 and the raised shadow reaches at most 7 px further, so row 41 is
    // darkened and row 55 stays white.
    EXPECT_LT(image.pixelColor(30, 41).lightness(), 255);
    EXPECT_EQ(image.pixelColor(30, 55).lightness(), 255);
    EXPECT_LE(elevationMargin(Elevation::raised), 8);
}

} // namespace
} // namespace bv::theme
