#include "runner/main_window.h"

#include <gtest/gtest.h>

namespace bv::runner {
namespace {

TEST(MainWindowTest, theStartGeometryFitsInsideTheScreensAvailableArea)
{
    struct Case {
        QRect available;
        QRect expected;
    };
    const Case cases[] = {
        // Room enough: the asked-for origin and size.
        {QRect(0, 0, 1920, 1080), QRect(10, 10, 1280, 720)},
        // A screen just as wide as the window: shrunk so its right edge stays on the screen.
        {QRect(0, 0, 1280, 800), QRect(10, 10, 1270, 720)},
        // A panel on top and on the left: the origin counts from the free area.
        {QRect(64, 32, 1216, 700), QRect(74, 42, 1206, 690)},
        // A second monitor to the left of the first.
        {QRect(-1920, 0, 1920, 1080), QRect(-1910, 10, 1280, 720)},
        // No usable area reported: the asked-for geometry as it is.
        {QRect(), QRect(10, 10, 1280, 720)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fitInitialGeometry(c.available), c.expected) << c.available.x() << "," << c.available.width();
    }
}

} // namespace
} // namespace bv::runner
