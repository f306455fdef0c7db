/*
 * Checks the layout rules on either side of their thresholds, so that a shifted constant or a
 * changed comparison makes a case fail.
 */
#include "shell/group_tabs_layout.h"

#include <gtest/gtest.h>

namespace bv::shell {
namespace {

TEST(GroupTabsLayout, compactBelowSevenHundredPixelsOrWithLargeText)
{
    const struct
    {
        qreal width;
        qreal textScale;
        bool compact;
    } cases[] = {
        {699, 1.0, true},
        {700, 1.0, false},
        {1280, 1.0, false},
        // 13 px at 1.38 is 17.94 px; at 1.39 it is 18.07 px.
        {1280, 1.38, false},
        {1280, 1.39, true},
        {1280, 1.5, true},
    };
    for (const auto& c : cases) {
        // The width and scale are printed with a failure, since every case shares this one
        // expectation.
        EXPECT_EQ(groupTabsCompact(c.width, c.textScale), c.compact) << c.width << " px at " << c.textScale;
    }
}

TEST(GroupTabsLayout, theAllGroupsMenuFromFourGroupsOn)
{
    EXPECT_FALSE(groupTabsOfferAllGroupsMenu(3));
    EXPECT_TRUE(groupTabsOfferAllGroupsMenu(4));
    EXPECT_EQ(groupTabsMinHeight(true), 48);
    EXPECT_EQ(groupTabsMinHeight(false), 52);
}

} // namespace
} // namespace bv::shell
