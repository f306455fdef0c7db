/*
 * Pins the layout breakpoints and cell sizes to exact numbers, with widths on both sides of each
 * limit and with text scales other than 1.
 */
#include "screens/rounds/board_layout.h"

#include <gtest/gtest.h>

namespace bv::screens {
namespace {

TEST(BoardLayoutTest, rowFormsFollowTheWidthDividedByTheTextScale)
{
    struct Case
    {
        qreal width;
        qreal scale;
        BoardRowForm form;
    };
    // Neighbouring widths such as 510 and 509 show that a limit belongs to the wider form.
    const Case cases[] = {
        {510, 1, BoardRowForm::columns},
        {509, 1, BoardRowForm::twoLine},
        {500, 2, BoardRowForm::twoLine}, // 250 ≥ 225
        {440, 2, BoardRowForm::stacked}, // 220 < 225
        {225, 1, BoardRowForm::twoLine},
        {224, 1, BoardRowForm::stacked},
        {1020, 2, BoardRowForm::columns},
        // A text scale below 1 counts as 1.
        {400, 0.5, BoardRowForm::twoLine},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " at " << c.scale);
        EXPECT_EQ(boardRowForm(c.width, c.scale), c.form);
        // The two functions test the 510 limit separately, so this catches a change made to only
        // one.
        EXPECT_EQ(isWideBoardLayout(c.width, c.scale), c.form == BoardRowForm::columns);
    }
}

TEST(BoardLayoutTest, theResultCellGrowsWithTheTextButNeverTakesMoreThanNearlyHalfTheRow)
{
    EXPECT_DOUBLE_EQ(resultCellWidth(800, 1), 94);
    EXPECT_DOUBLE_EQ(resultCellWidth(800, 1.5), 141);
    EXPECT_DOUBLE_EQ(resultCellWidth(200, 1), 90);
    EXPECT_DOUBLE_EQ(resultCellWidth(800, 0.8), 94);
    EXPECT_DOUBLE_EQ(boardCellWidth(2), 116);
}

TEST(BoardLayoutTest, boardCardFormsBreakAt660And300)
{
    EXPECT_EQ(boardCardForm(660, 1), BoardCardForm::row);
    EXPECT_EQ(boardCardForm(659, 1), BoardCardForm::beside);
    EXPECT_EQ(boardCardForm(300, 1), BoardCardForm::beside);
    EXPECT_EQ(boardCardForm(299, 1), BoardCardForm::stacked);
    // 1000 / 2 = 500, which lies between 300 and 660.
    EXPECT_EQ(boardCardForm(1000, 2), BoardCardForm::beside);
}

TEST(BoardLayoutTest, theRoundChooserTurnsCompactWhenItsChipsDoNotFit)
{
    // 10 × 48 + 120 = 600, and without the cumulative chip 10 × 48 + 54 = 534.
    EXPECT_DOUBLE_EQ(roundChooserChipWidth(10, true, 1), 600);
    EXPECT_DOUBLE_EQ(roundChooserChipWidth(10, false, 1), 534);
    EXPECT_FALSE(roundChooserIsCompact(10, true, 1, 600));
    EXPECT_TRUE(roundChooserIsCompact(10, true, 1, 599));
    EXPECT_FALSE(roundChooserIsCompact(10, false, 1, 534));
    // 534 × 1.25 = 667.5, more than the 600 available.
    EXPECT_TRUE(roundChooserIsCompact(10, false, 1.25, 600));
}

} // namespace
} // namespace bv::screens
