/*
 * Checks the layout rules with literal numbers, often on both sides of a breakpoint so that a
 * shifted comparison fails. The tests call plain functions without a fixture or a widget, and none
 * depends on another having run. Moving a threshold in the layout code means moving the matching
 * pair of values here.
 */
#include "shell/kit/kit_layout.h"

#include <gtest/gtest.h>

namespace bv::kit {
namespace {

TEST(KitLayoutTest, pageMarginsAndBreakpoints)
{
    // Centred: (1200 - 920) / 2 = 140, well above the minimum.
    EXPECT_EQ(contentSidePadding(1200, 920), 140);
    EXPECT_EQ(contentSidePadding(900, 920), 28);
    EXPECT_EQ(contentSidePadding(500, 920), 16);
    // Uses the default column of 1120: (1400 - 1120) / 2 = 140.
    EXPECT_EQ(contentSidePadding(1400), 140);
    // 599 with the bottom action: only in the bottom bar; 600: only in the header.
    EXPECT_FALSE(pageActionInHeader(599, true));
    EXPECT_TRUE(pageHasBottomBar(599, true, true));
    EXPECT_TRUE(pageActionInHeader(600, true));
    EXPECT_FALSE(pageHasBottomBar(600, true, true));
    EXPECT_TRUE(pageActionInHeader(400, false));
    EXPECT_FALSE(pageHasBottomBar(400, false, true));
    // Without a primary action there is no bar, even on a narrow page that asks for one.
    EXPECT_FALSE(pageHasBottomBar(400, true, false));
}

TEST(KitLayoutTest, fieldGridAndChoiceForms)
{
    // 1079 / 2 = 539.5 falls just short of 540, so large text drops the grid to one column.
    EXPECT_EQ(fieldGridColumns(1079, 2), 1);
    EXPECT_EQ(fieldGridColumns(1079, 1), 2);
    EXPECT_DOUBLE_EQ(fieldGridChildWidth(1079, 2), 529.5);
    EXPECT_EQ(fieldGridColumns(540, 1), 2);
    EXPECT_EQ(fieldGridColumns(539, 1), 1);
    EXPECT_FALSE(choiceFieldUsesMenu(9));
    EXPECT_TRUE(choiceFieldUsesMenu(10));
}

TEST(KitLayoutTest, rowsRadiiAndButtonSizes)
{
    // Before the floor of 4, the scaled paddings are 4.4, 3.3 and 8.8, which round to 4, 3 and 9;
    // only the middle one is raised.
    const struct
    {
        qreal padding;
        qreal expected;
    } paddings[] = {{8, 4}, {6, 4}, {16, 9}};
    for (const auto& c : paddings) {
        EXPECT_EQ(listRowVerticalPadding(c.padding, true, 0), c.expected) << c.padding;
    }
    EXPECT_EQ(listRowVerticalPadding(8, true, 4), 8);
    EXPECT_EQ(listRowVerticalPadding(8, false, 0), 8);
    // 60 * 0.72 = 43.2, rounded to 43.
    EXPECT_EQ(listRowMinHeight(60, true), 43);
    EXPECT_EQ(listRowMinHeight(60, false), 60);
    EXPECT_EQ(listRowBottomRadius(0, true, 8), 10);
    EXPECT_EQ(listRowBottomRadius(0, false, 8), 0);
    // A last row that brings its own radius keeps it; only 0 is replaced.
    EXPECT_EQ(listRowBottomRadius(6, true, 8), 6);
    EXPECT_EQ(keyCapRadius(8), 6);
    // 14 - 2 = 12 is cut to the limit of 6.
    EXPECT_EQ(keyCapRadius(14), 6);
    EXPECT_EQ(keyCapRadius(2), 2);
    EXPECT_EQ(radiusPlusTwo(2), 2);
    EXPECT_EQ(radiusPlusTwo(8), 10);
    EXPECT_EQ(toolbarButtonHeight(true, 4), 40);
    EXPECT_EQ(toolbarButtonHeight(false, 0), 44);
    EXPECT_EQ(compactButtonSide(true, 0), 32);
}

TEST(KitLayoutTest, compactComponentRules)
{
    EXPECT_FALSE(rankCellHighlighted(1, 0));
    EXPECT_TRUE(rankCellHighlighted(1, 0.5));
    EXPECT_FALSE(rankCellHighlighted(2, 3));
    EXPECT_EQ(pairingRowScale(0.8), 1);
    EXPECT_EQ(pairingRowScale(1.5), 1.5);
    // The platform argument defaults to false, so even 400 px is not the compact layout.
    EXPECT_FALSE(isNarrowIosLayout(400, 1));
    EXPECT_TRUE(isNarrowIosLayout(800, 1, true));
    EXPECT_FALSE(isNarrowIosLayout(900, 1, true));
    EXPECT_TRUE(isNarrowIosLayout(900, 1.1, true)); // 818 is below 850
    EXPECT_FALSE(ratingColumnsHeaderShown(699, 1));
    EXPECT_TRUE(ratingColumnsHeaderShown(700, 1));
    // 12 * 1.5 is exactly 18, which already hides the header despite the ample width.
    EXPECT_FALSE(ratingColumnsHeaderShown(900, 1.5));
    EXPECT_TRUE(profileHeaderStacked(519, 1));
    EXPECT_FALSE(profileHeaderStacked(520, 1));
    // 14 * 1.4 = 19.6 exceeds 19, so the header stacks although 800 px is wide enough.
    EXPECT_TRUE(profileHeaderStacked(800, 1.4));
    EXPECT_EQ(accountCardPadding(599), 18);
    EXPECT_EQ(accountCardPadding(600), 24);
    EXPECT_EQ(signInCardPadding(399), 20);
    EXPECT_EQ(signInCardPadding(400), 32);
}

TEST(KitLayoutTest, initials)
{
    // UTF-16 literals let the table hold the joined emoji; each row pairs a name with its expected
    // account initials.
    const struct
    {
        const char16_t* name;
        const char16_t* account;
    } cases[] = {
        {u"Anna  Cramling", u"AC"},
        {u"magnus", u"M"},
        {u"  jan krzysztof duda ", u"JD"},
        {u"", u""},
        {u"   ", u""},
        // A family emoji of several code points stays whole.
        {u"\U0001F468\u200D\U0001F469\u200D\U0001F467 Team", u"\U0001F468\u200D\U0001F469\u200D\U0001F467T"},
    };
    for (const auto& c : cases) {
        const QString name = QString::fromUtf16(c.name);
        EXPECT_EQ(accountInitials(name), QString::fromUtf16(c.account)) << name.toStdString();
    }
    // The double space must not produce an empty word between the two names.
    EXPECT_EQ(playerInitials(QStringLiteral("Anna  Cramling")), QStringLiteral("AC"));
    EXPECT_EQ(playerInitials(QStringLiteral("magnus")), QStringLiteral("m"));
    // The second word counts here, not the last: accountInitials gives JD for the same three
    // words.
    EXPECT_EQ(playerInitials(QStringLiteral("Jan Krzysztof Duda")), QStringLiteral("JK"));
}

TEST(KitLayoutTest, highlightedOptionStaysInView)
{
    // Option 5 spans 240 to 288, so the view moves down by the 48 px that stick out.
    EXPECT_EQ(highlightedOptionScroll(5, 0, 240, 1000), 48);
    EXPECT_EQ(highlightedOptionScroll(0, 48, 240, 1000), 0);
    // Option 2 spans 96 to 144, inside the view, so no new offset is returned.
    EXPECT_EQ(highlightedOptionScroll(2, 0, 240, 1000), std::nullopt);
    // The wanted offset is 30 * 48 + 48 - 240 = 1248, limited to the list's maximum of 500.
    EXPECT_EQ(highlightedOptionScroll(30, 0, 240, 500), 500);
}

TEST(KitLayoutTest, entranceDelaysAndEasing)
{
    EXPECT_EQ(entranceDelayForIndex(3), 96);
    // 20 * 32 = 640 is capped; the cap is reached from index 10 on.
    EXPECT_EQ(entranceDelayForIndex(20), 320);
    // A negative index counts as no delay.
    EXPECT_EQ(entranceDelayForIndex(-2), 0);
    EXPECT_DOUBLE_EQ(entranceEasing(0), 0);
    EXPECT_DOUBLE_EQ(entranceEasing(1), 1);
    // An ease-out: well past halfway at half time.
    EXPECT_GT(entranceEasing(0.5), 0.75);
    // During the delay the row is hidden.
    EXPECT_DOUBLE_EQ(entranceValue(0.2, 0.25), 0);
    EXPECT_DOUBLE_EQ(entranceValue(1, 0.25), 1);
}

} // namespace
} // namespace bv::kit
