/*
 * Drives a shown DailyActivityChart with simulated keys, pointer moves and leave events, and
 * checks the selection, legend texts and accessible name that result. Every test starts from a
 * fresh chart holding a 30-day report whose figures follow from the day's index, so an expected
 * text can be worked out from the selection alone. Later reports replace the first on the same
 * chart, to show what survives a change of period.
 */
#include "screens/admin/daily_activity_chart.h"

#include "screens/admin/activity_plot.h"
#include "screens/admin/chart_legend_item.h"
#include "shell/kit/icons.h"

#include <QDate>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace bv::admin {
namespace {

// The last day is the day of generatedAt, which is why the legend calls it "today so far". Day i
// has i + 1 active users and i % 3 new accounts: of 30 days, index 28 is 6 March with 29 users and
// 1 new account.
AdminAnalytics reportOf(int n, std::optional<QString> oldest = QStringLiteral("2000-01-01"))
{
    AdminAnalytics report;
    report.generatedAt = *core::UtcTime::parse(QStringLiteral("2025-03-07T10:00:00Z"));
    report.days = n;
    const QDate last(2025, 3, 7);
    for (int i = 0; i < n; ++i) {
        report.activity.append(ActivityDay{last.addDays(i - n + 1).toString(Qt::ISODate), i + 1, i % 3});
    }
    report.oldestActivityDate = std::move(oldest);
    return report;
}

class DailyActivityChartTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        kit::setAssetsFolder(QStringLiteral(BV_ASSETS_DIR));
        chart.resize(700, 420);
        chart.setReport(reportOf(30));
        chart.show();
        // Focus and pointer events need an exposed window. A failed assertion here also keeps the
        // test body from running.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&chart));
    }

    QString dayText() const { return chart.findChild<QLabel*>(QStringLiteral("activity-chart-day"))->text(); }
    QString usersText() const
    {
        return chart.findChild<ChartLegendItem*>(QStringLiteral("activity-chart-users"))->text();
    }

    DailyActivityChart chart;
};

TEST_F(DailyActivityChartTest, theArrowKeysMoveTheSelectedDayWithinThePeriod)
{
    ActivityPlot* plot = chart.plot();
    EXPECT_EQ(plot->focusPolicy(), Qt::TabFocus);
    EXPECT_EQ(dayText(), QStringLiteral("7 Mar \u00b7 today so far"));
    plot->setFocus(Qt::TabFocusReason);
    // Focus arrives only once the window is active, so the test waits for it before sending keys.
    ASSERT_TRUE(QTest::qWaitFor([&] { return plot->hasFocus(); }, 2000));
    QTest::keyClick(plot, Qt::Key_Right); // already the last day
    EXPECT_EQ(chart.selection(), 29);
    QTest::keyClick(plot, Qt::Key_Left);
    EXPECT_EQ(chart.selection(), 28);
    EXPECT_EQ(dayText(), QStringLiteral("6 Mar"));
    EXPECT_EQ(usersText(), QStringLiteral("29 active users"));
    // The average covers the seven days ending at the selected one: indexes 22 to 28 have 23 to 29
    // users, whose mean is 26.0.
    EXPECT_EQ(plot->accessibleName(),
              QStringLiteral("Activity chart. 2025-03-06: 29 active users, 1 new accounts. 7-day average: 26.0. "
                             "Use left and right arrow keys to explore days."));
    // Forty presses are more than the 28 steps left, so the selection must stop at 0.
    for (int i = 0; i < 40; ++i) {
        QTest::keyClick(plot, Qt::Key_Left);
    }
    EXPECT_EQ(chart.selection(), 0);
    // A key the plot does not use goes on to its parent.
    QKeyEvent other(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
    QCoreApplication::sendEvent(plot, &other);
    EXPECT_FALSE(other.isAccepted());
}

TEST_F(DailyActivityChartTest, thePointerChoosesADayAndLeavingShowsTodayAgain)
{
    ActivityPlot* plot = chart.plot();
    // Thirty days leave 29 gaps across the plot's width less 4 at each side; day 4 stands four
    // gaps in.
    const int x = int(4 + 4 * (plot->width() - 8) / 29.0);
    // A move to where the pointer already is (an earlier test may have left it there) is no move.
    QTest::mouseMove(plot, QPoint(x + 40, 60));
    QTest::mouseMove(plot, QPoint(x, 90));
    ASSERT_TRUE(QTest::qWaitFor([&] { return chart.selection() == 4; }, 2000));
    EXPECT_EQ(usersText(), QStringLiteral("5 active users"));
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(plot, &leave);
    EXPECT_EQ(chart.selection(), 29);
    EXPECT_EQ(dayText(), QStringLiteral("7 Mar \u00b7 today so far"));
    // A click chooses a day but does not take the keyboard focus.
    plot->clearFocus();
    QTest::mouseClick(plot, Qt::LeftButton, {}, QPoint(4, 90));
    EXPECT_EQ(chart.chosenDay(), 0);
    EXPECT_FALSE(plot->hasFocus());
}

TEST_F(DailyActivityChartTest, aShorterReportKeepsTheChosenDayWithinItsDaysAndRepaints)
{
    chart.plot()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(chart.plot(), Qt::Key_Left);
    // Read after the key press, so that only repaints asked for by the new report count.
    const int repaints = chart.plot()->repaintRequests();
    chart.setReport(reportOf(7));
    // Index 28 was chosen; seven days end at index 6.
    EXPECT_EQ(chart.selection(), 6);
    EXPECT_GT(chart.plot()->repaintRequests(), repaints);
    EXPECT_FALSE(chart.findChild<ChartLegendItem*>(QStringLiteral("activity-chart-average"))->isVisibleTo(&chart));

    chart.setReport(reportOf(30, std::nullopt));
    // Without an oldest date the chart reports no history, even though the days carry figures.
    EXPECT_EQ(usersText(), QStringLiteral("No activity history"));
    auto* note = chart.findChild<QLabel*>(QStringLiteral("activity-chart-note"));
    EXPECT_TRUE(note->isVisibleTo(&chart));
    EXPECT_EQ(note->text(), QStringLiteral("No activity has been recorded yet. Signed-in use will appear here."));
}

} // namespace
} // namespace bv::admin
