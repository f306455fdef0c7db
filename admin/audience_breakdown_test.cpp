/*
 * These tests check the card rules on small hand-made segment lists whose sums are easy to follow.
 * The countries and labels helpers build the input and flatten the result, so one comparison
 * covers the order, names and counts of the rows. The remaining tests compare whole sentences, and
 * the downloads test fills a single report step by step, so each expectation there depends on the
 * assignments before it.
 */
#include "admin/audience_breakdown.h"

#include <gtest/gtest.h>

namespace bv::admin {
namespace {

// A negative unknown leaves that segment out, while 0 still adds one without users. Keys and
// labels are numbered from 0 in the order of the counts.
QList<AudienceSegment> countries(std::initializer_list<qint64> users, qint64 unknown = -1)
{
    QList<AudienceSegment> list;
    int i = 0;
    for (const qint64 count : users) {
        list.append({QStringLiteral("C%1").arg(i), QStringLiteral("Country %1").arg(i), count});
        ++i;
    }
    if (unknown >= 0) {
        list.append({QStringLiteral("unknown"), QStringLiteral("Unknown"), unknown});
    }
    return list;
}

// Writes each row as "label=users", which lets a failed comparison show the whole list.
QStringList labels(const CountryRows& rows)
{
    QStringList result;
    for (const AudienceSegment& row : rows.rows) {
        result.append(QStringLiteral("%1=%2").arg(row.label).arg(row.users));
    }
    return result;
}

TEST(AudienceBreakdownTest, sharesRoundHalvesAwayFromZero)
{
    // 1 of 8 is 12.5%, exactly the half that must round up.
    EXPECT_EQ(shareText(1, 8), QStringLiteral("13%"));
    EXPECT_EQ(shareText(1, 3), QStringLiteral("33%"));
    // A total of 0 must give 0% without dividing, even when users is not 0.
    EXPECT_EQ(shareText(5, 0), QStringLiteral("0%"));
    EXPECT_DOUBLE_EQ(shareFraction(5, 0), 0);
    EXPECT_EQ(segmentFigureText(1, 8), QStringLiteral("1  \u00b7  13%"));
}

TEST(AudienceBreakdownTest, theShortCountryListGroupsTheRestAndKeepsUnknownLast)
{
    // Eight known countries hold 52 users and 8 more are unknown, 60 in all. The last two, 4 + 3,
    // form the "Other countries" row of 7.
    const QList<AudienceSegment> source = countries({10, 9, 8, 7, 6, 5, 4, 3}, 8);
    const CountryRows shortList = countryRows(source, false);
    EXPECT_EQ(labels(shortList),
              QStringList({"Country 0=10",
                           "Country 1=9",
                           "Country 2=8",
                           "Country 3=7",
                           "Country 4=6",
                           "Country 5=5",
                           "Other countries=7",
                           "Unknown=8"}));
    EXPECT_EQ(shortList.rows[6].key, QStringLiteral("other"));
    EXPECT_TRUE(shortList.offersAllCountries);
    EXPECT_EQ(countriesCoverageText(shortList), QStringLiteral("52 of 60 active users have a country"));
    // Showing all gives eight countries and the unknown row, with no grouped row.
    const CountryRows all = countryRows(source, true);
    EXPECT_EQ(all.rows.size(), 9);
    EXPECT_EQ(all.rows.last().key, QStringLiteral("unknown"));

    // Six is the largest list that is shown whole without offering more.
    const CountryRows six = countryRows(countries({6, 5, 4, 3, 2, 1}), false);
    EXPECT_EQ(six.rows.size(), 6);
    EXPECT_FALSE(six.offersAllCountries);
    // A seventh country without users adds no "Other countries" row, but the list can still grow.
    const CountryRows seven = countryRows(countries({6, 5, 4, 3, 2, 1, 0}), false);
    EXPECT_EQ(seven.rows.size(), 6);
    EXPECT_TRUE(seven.offersAllCountries);
    // 10 of 60 is 16.67%, rounded to 17%.
    EXPECT_EQ(countryAccessibleText(source[0], 60), QStringLiteral("Country 0: 10 users, 17%"));
}

TEST(AudienceBreakdownTest, devicesAndClientsTexts)
{
    const QList<AudienceSegment> platforms = {{QStringLiteral("windows"), QStringLiteral("Windows"), 12},
                                              {QStringLiteral("macos"), QStringLiteral("Mac"), 4}};
    EXPECT_EQ(devicesAccessibleText(platforms), QStringLiteral("Device distribution: Windows, 12 users; Mac, 4 users"));
    EXPECT_EQ(highlightedSegment(platforms, QStringLiteral("macos"))->users, 4);
    EXPECT_FALSE(highlightedSegment(platforms, QStringLiteral("linux")).has_value());
    // No highlight at all behaves like a key that is not found.
    EXPECT_FALSE(highlightedSegment(platforms, std::nullopt).has_value());

    const AudienceSegment web{QStringLiteral("web"), QStringLiteral("Web browser"), 5};
    const AudienceSegment app{QStringLiteral("app"), QStringLiteral("Native app"), 0};
    EXPECT_EQ(clientTooltipText(web, 5), QStringLiteral("Web browser: 5 users \u00b7 100%"));
    EXPECT_EQ(clientLegendText(app, 5), QStringLiteral("Native app  0 \u00b7 0%"));
}

TEST(AudienceBreakdownTest, downloadsTableSubtitleAndAppleStatus)
{
    DownloadsReport downloads;
    // The braces hold the period count first and the total second, so the subtitle adds 900 and
    // 100 and ignores the 40.
    downloads.windows = {40, 900};
    downloads.linux = {std::nullopt, 100};
    EXPECT_EQ(downloadsSubtitle(downloads), QStringLiteral("Desktop download starts \u00b7 1000"));
    // Once iOS has a total, the App Store part appears with 20 + 5 = 25.
    downloads.ios = {3, 20};
    downloads.macos = {1, 5};
    EXPECT_EQ(downloadsSubtitle(downloads),
              QStringLiteral("Desktop download starts \u00b7 1000   /   App Store first-time downloads \u00b7 25"));
    const QList<DownloadsRow> rows = downloadsRows(downloads);
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[1].platform, QStringLiteral("Linux"));
    EXPECT_EQ(rows[1].period, QStringLiteral("\u2014"));
    EXPECT_EQ(rows[1].total, QStringLiteral("100"));
    EXPECT_EQ(rows[2].platform, QStringLiteral("iPhone / iPad"));

    // Without a connection the waiting sentence is left out, although no Apple day has arrived.
    EXPECT_EQ(appleReportingStatus(downloads), QStringLiteral("App Store reporting is not connected."));
    downloads.appleConfigured = true;
    EXPECT_EQ(appleReportingStatus(downloads), QStringLiteral("Waiting for the first Apple report."));
    // With a latest day and a failed import together, the failure stands between the day and the
    // report count.
    downloads.latestAppleDay = QStringLiteral("2025-03-05");
    downloads.appleDays = 28;
    downloads.appleImportFailed = true;
    EXPECT_EQ(appleReportingStatus(downloads),
              QStringLiteral("Latest Apple report: 2025-03-05. Apple report refresh failed. The server will retry "
                             "automatically. Apple reports in this period: 28."));
}

} // namespace
} // namespace bv::admin
