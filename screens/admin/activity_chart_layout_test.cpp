/*
 * Checks the calculations behind the daily activity chart: available days, averages, axis,
 * geometry, selection and texts. reportOf() builds reports whose counts follow from the day index,
 * so expected figures can be worked out by hand. The tests then overwrite single fields, such as
 * oldestActivityDate or a day's counts, to reach the edge cases. Within a test these changes build
 * up, so the order of the expectations matters.
 */
#include "screens/admin/activity_chart_layout.h"

#include <QDate>

#include <gtest/gtest.h>

namespace bv::admin {
namespace {

// n days ending on 14 Dec 2025, each with active = index + 1 and registrations = index % 3.
AdminAnalytics reportOf(int n, std::optional<QString> oldest = QStringLiteral("2000-01-01"))
{
    AdminAnalytics report;
    report.generatedAt = *core::UtcTime::parse(QStringLiteral("2025-12-14T10:00:00Z"));
    report.days = n;
    const QDate last(2025, 12, 14);
    for (int i = 0; i < n; ++i) {
        // The last index falls on 14 Dec: for n = 30, i = 29 adds 0 days and i = 0 adds -29, which
        // gives 2025-11-15.
        report.activity.append(ActivityDay{last.addDays(i - n + 1).toString(Qt::ISODate), i + 1, i % 3});
    }
    // The default oldest date lies before the reported days, so a report counts as available from
    // index 0 unless a test changes it.
    report.oldestActivityDate = std::move(oldest);
    return report;
}

TEST(ActivityChartLayoutTest, retainedActivityDecidesTheFirstAvailableDayAndTheAverages)
{
    AdminAnalytics report = reportOf(30);
    // Index 3 is 2025-11-18 with 4 active users, so days 0 to 2 count as unknown rather than as
    // zero.
    report.oldestActivityDate = report.activity[3].date;
    EXPECT_EQ(firstAvailableIndex(report.activity, report.oldestActivityDate), 3);
    const auto averages = sevenDayAverage(report);
    ASSERT_EQ(averages.size(), 30);
    // An average needs seven available days ending on its own day. Days 3 to 9 are the first such
    // run, so indexes 0 to 8 have none and index 9 gives 49 / 7 = 7.
    for (int j = 0; j < 9; ++j) {
        EXPECT_FALSE(averages[j].has_value()) << j;
    }
    ASSERT_TRUE(averages[9].has_value());
    EXPECT_DOUBLE_EQ(*averages[9], (4 + 5 + 6 + 7 + 8 + 9 + 10) / 7.0);
    EXPECT_EQ(activityLegend(report, 2).usersText, QStringLiteral("No activity history"));
    EXPECT_EQ(activityLegend(report, 3).usersText, QStringLiteral("4 active users"));
    EXPECT_EQ(activityAvailabilityNote(report),
              QStringLiteral("Activity is available from 2025-11-18 UTC. Earlier activity is unavailable, not zero."));

    // Without an oldest date no day is available, which is expressed as an index equal to the
    // number of days, here 30.
    report.oldestActivityDate.reset();
    EXPECT_EQ(firstAvailableIndex(report.activity, report.oldestActivityDate), 30);
    EXPECT_FALSE(sevenDayAverage(report)[29].has_value());
    EXPECT_EQ(activityAvailabilityNote(report),
              QStringLiteral("No activity has been recorded yet. Signed-in use will appear here."));
    // A date after the last reported day gives the same "none" index as no date at all.
    report.oldestActivityDate = QStringLiteral("2030-01-01");
    EXPECT_EQ(firstAvailableIndex(report.activity, report.oldestActivityDate), 30);
    EXPECT_FALSE(activityAvailabilityNote(reportOf(30)).has_value());
}

TEST(ActivityChartLayoutTest, theAverageAndItsLegendAppearFromThirtyDays)
{
    const AdminAnalytics short29 = reportOf(29);
    EXPECT_FALSE(showsSevenDayAverage(29));
    EXPECT_FALSE(activityLegend(short29, 28).averageText.has_value());
    const AdminAnalytics month = reportOf(30);
    EXPECT_EQ(activityLegend(month, 0).averageText, QStringLiteral("7-day average: unavailable"));
    // Day 6 closes the first full week: 1 + 2 + ... + 7 = 28, and 28 / 7 = 4.0.
    EXPECT_EQ(activityLegend(month, 6).averageText, QStringLiteral("4.0 \u00b7 7-day average"));
    const ActivityLegend last = activityLegend(month, 29);
    EXPECT_EQ(last.dateText, QStringLiteral("14 Dec \u00b7 today so far"));
    EXPECT_EQ(last.usersText, QStringLiteral("30 active users"));
    EXPECT_EQ(last.registrationsText, QStringLiteral("2 new accounts"));
    // The last seven counts are 24 to 30, whose sum 189 divided by 7 gives 27.0.
    EXPECT_EQ(activitySpokenDescription(month, 29),
              QStringLiteral("Activity chart. 2025-12-14: 30 active users, 2 new accounts. 7-day average: 27.0. "
                             "Use left and right arrow keys to explore days."));
    // Below thirty days the average sentence is left out altogether, while a longer report says
    // "unavailable" for a day that has none.
    EXPECT_EQ(activitySpokenDescription(short29, 0),
              QStringLiteral("Activity chart. 2025-11-16: 1 active users, 0 new accounts. "
                             "Use left and right arrow keys to explore days."));
}

TEST(ActivityChartLayoutTest, axisTicksAndCompactNumbers)
{
    AdminAnalytics report = reportOf(3);
    report.activity[1].active = 37;
    const ChartAxis axis = chartAxis(report.activity);
    // The axis has four equal steps, so a peak of 37 is rounded up to 4 * 10 = 40.
    EXPECT_EQ(axis.step, 10);
    EXPECT_EQ(axis.maximum, 40);
    EXPECT_EQ(axis.tickLabels(), QStringList({"40", "30", "20", "10", "0"}));
    for (ActivityDay& day : report.activity) {
        day.active = 0;
        day.registrations = 0;
    }
    // With nothing but zeros the maximum is still 4, so the scale never collapses to a height of
    // zero.
    EXPECT_EQ(chartAxis(report.activity).tickLabels(), QStringList({"4", "3", "2", "1", "0"}));
    report.activity[0].registrations = 4800; // the larger of both series counts
    EXPECT_EQ(chartAxis(report.activity).tickLabels(), QStringList({"4.8K", "3.6K", "2.4K", "1.2K", "0"}));

    // One decimal is kept for small multiples and dropped when it is zero or the number is longer:
    // 1234 gives 1.2K, 1000 gives 1K and 123456 gives 123K.
    const std::pair<qint64, const char*> numbers[] = {
        {950, "950"}, {1000, "1K"}, {1234, "1.2K"}, {15000, "15K"}, {123456, "123K"}, {2500000, "2.5M"}};
    for (const auto& [value, text] : numbers) {
        EXPECT_EQ(compactNumber(value), QString::fromLatin1(text)) << value;
    }
}

TEST(ActivityChartLayoutTest, geometryAndPointerPositions)
{
    // A plot 184 high keeps 5 px free at both ends: zero stands at 179 and the axis maximum at 5.
    EXPECT_DOUBLE_EQ(chartY(0, 40, 184), 179);
    EXPECT_DOUBLE_EQ(chartY(40, 40, 184), 5);
    EXPECT_DOUBLE_EQ(chartX(0, 1, 300), 150); // a single day stands in the middle
    // With 4 px free on both sides, 30 days share 292 px, that is 29 gaps of about 10.07 px.
    EXPECT_DOUBLE_EQ(chartX(0, 30, 300), 4);
    EXPECT_DOUBLE_EQ(chartX(29, 30, 300), 296);
    // A bar takes 45 % of its day's share, but at most 10 px: 300 / 7 * 0.45 would be about 19.3.
    EXPECT_DOUBLE_EQ(chartBarWidth(300, 7), 10);
    EXPECT_DOUBLE_EQ(chartBarWidth(300, 365), 300.0 / 365 * 0.45);

    EXPECT_EQ(dayIndexAtPosition(4, 300, 30), 0);
    // Positions outside the plot choose the nearest end instead of no day.
    EXPECT_EQ(dayIndexAtPosition(-50, 300, 30), 0);
    EXPECT_EQ(dayIndexAtPosition(1000, 300, 30), 29);
    // Halfway between day 0 and day 1 rounds away from zero.
    EXPECT_EQ(dayIndexAtPosition(4 + 292.0 / 29 / 2, 300, 30), 1);
    EXPECT_EQ(dayIndexAtPosition(150, 300, 1), 0);

    // With nothing chosen the latest day is selected.
    EXPECT_EQ(effectiveSelection(std::nullopt, 30), 29);
    EXPECT_EQ(effectiveSelection(40, 7), 6); // a kept selection meets a shorter report
    EXPECT_EQ(steppedSelection(29, 1, 30), 29);
    EXPECT_EQ(steppedSelection(0, -1, 30), 0);
    EXPECT_EQ(steppedSelection(4, -1, 30), 3);
}

TEST(ActivityChartLayoutTest, dateLabelsShortenForTheLongestPeriod)
{
    EXPECT_EQ(activityDateText(QStringLiteral("2025-03-07"), 90), QStringLiteral("7 Mar"));
    EXPECT_EQ(activityDateText(QStringLiteral("2025-03-07"), 365), QStringLiteral("7 Mar 25"));
    // Text that does not parse as a date is shown unchanged.
    EXPECT_EQ(activityDateText(QStringLiteral("someday"), 30), QStringLiteral("someday"));
    const AdminAnalytics one = reportOf(1);
    EXPECT_EQ(activityLegend(one, 0).dateText, QStringLiteral("14 Dec \u00b7 today so far"));
    EXPECT_EQ(middleDateIndex(365), 182);
}

} // namespace
} // namespace bv::admin
