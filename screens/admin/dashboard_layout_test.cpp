/*
 * Pins the dashboard's breakpoints and the wording around the accounts list. Most breakpoints are
 * tried at the threshold and one pixel below it, so an accidental change from "at least" to "more
 * than" fails a test. The texts are checked against one small page of accounts that is later
 * emptied.
 */
#include "screens/admin/dashboard_layout.h"

#include "admin/accounts_list_texts.h"

#include <gtest/gtest.h>

namespace bv::admin {
namespace {

TEST(DashboardLayoutTest, breakpoints)
{
    EXPECT_EQ(dashboardMargin(599), 16);
    EXPECT_EQ(dashboardMargin(600), 28);
    EXPECT_FALSE(accountsListIsWide(1059));
    EXPECT_TRUE(accountsListIsWide(1060));
    EXPECT_FALSE(filterRowIsWide(619));
    EXPECT_TRUE(filterRowIsWide(620));
    EXPECT_EQ(filterFieldWidth(599), 599);
    // From 600 wide the fields share the row: (624 - 24) / 3 = 200. Just below, a field takes the
    // whole 599.
    EXPECT_EQ(filterFieldWidth(624), 200);
    EXPECT_EQ(detailsPanelWidth(360), 360);
    EXPECT_EQ(detailsPanelWidth(1280), 500);
    // Both limits are inclusive, so this passes with each exactly met; the next two lines break
    // one limit at a time.
    EXPECT_TRUE(detailsRowSideBySide(340, 1.3));
    EXPECT_FALSE(detailsRowSideBySide(339, 1.0));
    EXPECT_FALSE(detailsRowSideBySide(480, 1.5));
    EXPECT_TRUE(audienceCardsSideBySide(840, 1.4));
    EXPECT_FALSE(audienceCardsSideBySide(840, 1.5));
    EXPECT_FALSE(audienceCardsSideBySide(839, 1.0));
    EXPECT_EQ(accountsRowMinimumHeight(1.5), 114);
    EXPECT_EQ(accountsRowMaximumHeight(1.0), 88);
    // The needed width grows with the text: 320 × 1.5 = 480.
    EXPECT_TRUE(chartShowsMiddleDate(480, 1.5));
    EXPECT_FALSE(chartShowsMiddleDate(479, 1.5));
}

TEST(DashboardLayoutTest, statCardsTakeFourColumnsFrom620)
{
    const StatCardsLayout narrow = statCardsLayout(619);
    EXPECT_FALSE(narrow.wide);
    EXPECT_EQ(narrow.columns, 2);
    // Integer division: 607 / 2 gives 303, and the odd pixel stays unused.
    EXPECT_EQ(narrow.cardWidth, (619 - 12) / 2);
    EXPECT_EQ(narrow.padding, 12);
    const StatCardsLayout wide = statCardsLayout(620);
    EXPECT_TRUE(wide.wide);
    EXPECT_EQ(wide.columns, 4);
    EXPECT_EQ(wide.cardWidth, (620 - 36) / 4);
    EXPECT_EQ(wide.padding, 16);
}

TEST(DashboardLayoutTest, accountsListTexts)
{
    // Fifteen rows starting at offset 25 are the last of 40, so the range reads 26 to 40.
    AdminAccountsPage page;
    page.summary = SummaryCounts({{QStringLiteral("users"), 40}, {QStringLiteral("unverified"), 3}});
    page.total = 40;
    for (int i = 0; i < 15; ++i) {
        page.users.append(AdminAccount(core::Json{{"email", QStringLiteral("u%1@example.com").arg(i).toStdString()}}));
    }
    EXPECT_EQ(accountsRangeText(page, 25), QStringLiteral("26\u201340 of 40 users"));
    EXPECT_EQ(quickViewText(quickViewChoices()[0], &page), QStringLiteral("All users  40"));
    EXPECT_EQ(quickViewText(quickViewChoices()[1], &page), QStringLiteral("Unverified  3"));
    // A null page stands for counts not loaded yet and reads as 0.
    EXPECT_EQ(quickViewText(quickViewChoices()[1], nullptr), QStringLiteral("Unverified  0"));
    EXPECT_EQ(emptyAccountsTitle(page), QStringLiteral("No users match these filters."));
    // With the total, the rows and the summary all emptied, the title says that there are no users
    // instead of blaming the filters.
    page.total = 0;
    page.users.clear();
    page.summary = SummaryCounts();
    EXPECT_EQ(accountsRangeText(page, 0), QStringLiteral("0 users"));
    EXPECT_EQ(emptyAccountsTitle(page), QStringLiteral("No registered users yet."));
    EXPECT_EQ(filtersButtonText(QStringLiteral("all"), QStringLiteral("active")), QStringLiteral("Filters"));
    // The first argument is the same in both calls, so the second alone is enough to mark the
    // button.
    EXPECT_EQ(filtersButtonText(QStringLiteral("all"), QStringLiteral("email")),
              QStringLiteral("Filters \u00b7 active"));
    EXPECT_EQ(choiceLabel(activityChoices(), QStringLiteral("never")), QStringLiteral("Not recorded"));
    EXPECT_EQ(exportPageButtonText(true), QStringLiteral("Preparing CSV\u2026"));
}

} // namespace
} // namespace bv::admin
