/*
 * These tests build reports in memory and compare the resulting texts exactly, including signs and
 * separators. The report helper fixes the generation time, so every expected date and footer time
 * can be worked out by hand from 14 December 2025, 10:00 UTC. The cases sit on the limits of the
 * rules: the last date that still allows a comparison and the first that does not, tied days, and
 * missing values.
 */
#include "admin/analytics_figures.h"

#include <gtest/gtest.h>

namespace bv::admin {
namespace {

// The defaults give an empty summary and no oldest date, so a test names only the values it
// depends on.
AdminAnalytics report(qint64 days, QMap<QString, qint64> summary = {}, std::optional<QString> oldest = std::nullopt)
{
    AdminAnalytics r;
    r.generatedAt = *core::UtcTime::parse(QStringLiteral("2025-12-14T10:00:00Z"));
    r.days = days;
    r.summary = SummaryCounts(std::move(summary));
    r.oldestActivityDate = std::move(oldest);
    return r;
}

TEST(AnalyticsFiguresTest, periodLabelsAndComparisons)
{
    EXPECT_EQ(periodLabel(7), QStringLiteral("7 days"));
    EXPECT_EQ(periodLabel(365), QStringLiteral("1 year"));
    struct Case
    {
        qint64 current;
        qint64 previous;
        qint64 days;
        const char* text;
    };
    // A rise, a fall and no change cover both branches of the sign; the 365-day case also shows
    // that the comparison uses the "1 year" label.
    const Case cases[] = {{40, 28, 30, "+12 vs previous 30 days"},
                          {5, 8, 7, "-3 vs previous 7 days"},
                          {9, 9, 365, "+0 vs previous 1 year"}};
    for (const Case& c : cases) {
        const AdminAnalytics r =
            report(c.days, {{QStringLiteral("active"), c.current}, {QStringLiteral("previousActive"), c.previous}});
        EXPECT_EQ(periodComparisonText(r, QStringLiteral("active"), QStringLiteral("previousActive")),
                  QString::fromLatin1(c.text));
    }
    // With neither key in the summary both sides count as 0.
    EXPECT_EQ(periodComparisonText(report(30), QStringLiteral("active"), QStringLiteral("previousActive")),
              QStringLiteral("+0 vs previous 30 days"));
}

TEST(AnalyticsFiguresTest, aFullComparisonNeedsHistoryBackToThePreviousPeriod)
{
    // 14 days ending on 14 December start on 1 December, so history from that day is just enough
    // and one day less is not.
    EXPECT_TRUE(hasFullComparison(report(7, {}, QStringLiteral("2025-12-01"))));
    EXPECT_FALSE(hasFullComparison(report(7, {}, QStringLiteral("2025-12-02"))));
    // 60 days ending on 14 December start on 16 October.
    EXPECT_TRUE(hasFullComparison(report(30, {}, QStringLiteral("2025-10-16"))));
    EXPECT_FALSE(hasFullComparison(report(30, {}, QStringLiteral("2025-10-17"))));
    // 730 days exceed the 365-day limit, so even history from 2000 does not help.
    EXPECT_FALSE(hasFullComparison(report(365, {}, QStringLiteral("2000-01-01"))));
    EXPECT_FALSE(hasFullComparison(report(30)));
    // Text that cannot be parsed as a date counts as no history.
    EXPECT_FALSE(hasFullComparison(report(30, {}, QStringLiteral("October"))));
}

TEST(AnalyticsFiguresTest, headlineFiguresWithTheMostActiveDay)
{
    // The year-long period rules out the active-user comparison despite the old history, while
    // registrations still compare: 12 - 20 = -8. "activeToday" is left out to show that it reads
    // as 0.
    AdminAnalytics r = report(365,
                              {{QStringLiteral("active"), 40},
                               {QStringLiteral("registrations"), 12},
                               {QStringLiteral("previousRegistrations"), 20}},
                              QStringLiteral("2000-01-01"));
    // The first two days tie at 9 active users, so 13 December must win.
    r.activity = {{QStringLiteral("2025-12-12"), 9, 0},
                  {QStringLiteral("2025-12-13"), 9, 1},
                  {QStringLiteral("2025-12-14"), 2, 0}};
    const QList<ActivityFigure> figures = activityFigures(r);
    ASSERT_EQ(figures.size(), 4);
    EXPECT_EQ(figures[0].value, QStringLiteral("40"));
    EXPECT_EQ(figures[0].label, QStringLiteral("Active users \u00b7 1 year"));
    EXPECT_EQ(figures[0].detail, QStringLiteral("Not enough history for a full comparison"));
    EXPECT_EQ(figures[1].detail, QStringLiteral("-8 vs previous 1 year"));
    EXPECT_EQ(figures[2].value, QStringLiteral("0"));
    EXPECT_EQ(figures[2].label, QStringLiteral("Active today \u00b7 UTC"));
    EXPECT_FALSE(figures[2].detail.has_value());
    // A tie goes to the later day.
    EXPECT_EQ(figures[3].value, QStringLiteral("9"));
    EXPECT_EQ(figures[3].detail, QStringLiteral("13 Dec 2025 \u00b7 UTC"));

    // The 3 in the last field does not count: with 0 active users the day is skipped and the
    // figure falls back to its placeholder text.
    r.activity = {{QStringLiteral("2025-12-14"), 0, 3}};
    EXPECT_FALSE(mostActiveDay(r).has_value());
    EXPECT_EQ(activityFigures(r)[3].value, QStringLiteral("0"));
    EXPECT_EQ(activityFigures(r)[3].detail, QStringLiteral("No recorded activity"));
}

TEST(AnalyticsFiguresTest, footerAndNoticeTexts)
{
    // An explicit zone keeps the expected 10:00 independent of the machine's own time zone.
    const QTimeZone utc = QTimeZone::utc();
    EXPECT_EQ(
        analyticsUpdatedText(report(30), utc),
        QStringLiteral("Updated 14 Dec 2025 \u00b7 10:00. Earlier history and offline activity may be incomplete."));
    EXPECT_EQ(analyticsUpdatedText(report(30, {}, QStringLiteral("2024-02-02")), utc),
              QStringLiteral("Updated 14 Dec 2025 \u00b7 10:00 \u00b7 Oldest retained activity: 2024-02-02 UTC. "
                             "Earlier history and offline activity may be incomplete."));
    EXPECT_EQ(lastReportText(report(30)), QStringLiteral("Showing the last successful 30-day report."));
    EXPECT_EQ(groupedCount(12345), QStringLiteral("12,345"));
}

} // namespace
} // namespace bv::admin
