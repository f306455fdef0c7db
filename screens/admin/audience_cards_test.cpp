/*
 * Shows the audience cards in real windows, feeds them small segment lists and checks what a click
 * or key press does to the models, charts and labels. Each test fills its card through
 * setSegments, waits for the window to be exposed and then acts on child widgets, because row
 * positions and widths are settled by layout. Later steps build on the state left by earlier ones,
 * so their order matters.
 */
#include "screens/admin/chart_legend_item.h"
#include "screens/admin/client_apps_card.h"
#include "screens/admin/countries_card.h"
#include "screens/admin/devices_card.h"
#include "screens/admin/donut_chart.h"
#include "screens/admin/segment_list_model.h"
#include "screens/admin/segment_list_view.h"
#include "screens/admin/stacked_share_bar.h"
#include "shell/kit/icons.h"

#include <QAbstractButton>
#include <QAbstractItemModelTester>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace bv::admin {
namespace {

// The arguments fill key, label and users by position. Both literals are read as Latin-1, so keep
// them to plain ASCII.
AudienceSegment segment(const char* key, const char* label, qint64 users)
{
    return {QString::fromLatin1(key), QString::fromLatin1(label), users};
}

class AudienceCardsTest : public ::testing::Test
{
protected:
    void SetUp() override { kit::setAssetsFolder(QStringLiteral(BV_ASSETS_DIR)); }
};

TEST_F(AudienceCardsTest, aPlatformRowHighlightsItsSegmentUntilChosenAgain)
{
    DevicesCard card;
    card.resize(420, 600);
    card.setSegments({segment("windows", "Windows", 6), segment("ios", "iPhone / iPad", 2)});
    card.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&card));
    // In Fatal mode the tester aborts the run as soon as the model breaks the item model contract.
    // It stays attached, so the later setSegments call is checked too.
    QAbstractItemModelTester tester(card.list()->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    // With nothing highlighted the centre shows the sum, 6 + 2 = 8.
    EXPECT_EQ(card.chart()->value(), QStringLiteral("8"));
    EXPECT_EQ(card.chart()->caption(), QStringLiteral("active users"));
    EXPECT_EQ(card.chart()->accessibleName(),
              QStringLiteral("Device distribution: Windows, 6 users; iPhone / iPad, 2 users"));

    // visualRect answers in viewport coordinates, which is why the clicks go to the viewport and
    // not to the list itself.
    const QRect windowsRow = card.list()->visualRect(card.list()->model()->index(0, 0));
    QTest::mouseClick(card.list()->viewport(), Qt::LeftButton, {}, windowsRow.center());
    EXPECT_EQ(card.highlightedPlatform(), QStringLiteral("windows"));
    EXPECT_EQ(card.chart()->value(), QStringLiteral("6"));
    EXPECT_EQ(card.chart()->caption(), QStringLiteral("Windows"));
    EXPECT_TRUE(card.list()->model()->index(0, 0).data(SegmentListModel::HighlightedRole).toBool());
    // Arc 1 is iOS, the segment that is not highlighted, so it is the one that fades.
    EXPECT_DOUBLE_EQ(card.chart()->chartPainter().arcs()[1].opacity, 0.22);
    QTest::mouseClick(card.list()->viewport(), Qt::LeftButton, {}, windowsRow.center());
    EXPECT_FALSE(card.highlightedPlatform().has_value());

    // The keyboard chooses rows as well; a new report without the platform clears it.
    card.list()->setFocus();
    // Making a row current does not choose it; the Space key below does.
    card.list()->setCurrentIndex(card.list()->model()->index(1, 0));
    QTest::keyClick(card.list(), Qt::Key_Space);
    EXPECT_EQ(card.highlightedPlatform(), QStringLiteral("ios"));
    // The new list has no "ios" key, so the highlight has nothing left to refer to.
    card.setSegments({segment("windows", "Windows", 9)});
    EXPECT_FALSE(card.highlightedPlatform().has_value());
}

TEST_F(AudienceCardsTest, countriesShowSixThenAllAndSwitchToTheBillingProfile)
{
    CountriesCard card;
    card.resize(420, 800);
    // Eight countries with 10 down to 3 users add up to 52; the 8 unknown accounts bring the total
    // to 60, as the coverage text expects.
    QList<AudienceSegment> countries;
    for (int i = 0; i < 8; ++i) {
        countries.append({QStringLiteral("C%1").arg(i), QStringLiteral("Country %1").arg(i), 10 - i});
    }
    countries.append(segment("unknown", "Unknown", 8));
    card.setSegments(countries, {segment("HU", "Hungary", 3)});
    card.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&card));
    QAbstractItemModelTester tester(card.model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    // Six countries, one row grouping the other two and the unknown row make 8.
    EXPECT_EQ(card.model()->rowCount(), 8);
    EXPECT_EQ(card.findChild<QLabel*>(QStringLiteral("countries-coverage"))->text(),
              QStringLiteral("52 of 60 active users have a country"));
    auto* toggle = card.findChild<QAbstractButton*>(QStringLiteral("countries-toggle"));
    EXPECT_EQ(toggle->text(), QStringLiteral("Show all countries"));
    QTest::mouseClick(toggle, Qt::LeftButton);
    // Unfolded, the eight countries stand alone beside the unknown row, which makes 9.
    EXPECT_EQ(card.model()->rowCount(), 9);
    EXPECT_EQ(toggle->text(), QStringLiteral("Show fewer countries"));

    QTest::mouseClick(card.findChild<QAbstractButton*>(QStringLiteral("countries-billing")), Qt::LeftButton);
    EXPECT_TRUE(card.useBillingCountries());
    // Switching the source keeps the "show all" choice, although a single billing country leaves
    // nothing to unfold and the toggle is hidden.
    EXPECT_TRUE(card.showAllCountries());
    EXPECT_EQ(card.model()->rowCount(), 1);
    EXPECT_FALSE(toggle->isVisibleTo(&card));
    EXPECT_TRUE(card.findChild<QLabel*>(QStringLiteral("countries-note"))
                    ->text()
                    .startsWith(QStringLiteral("Country supplied")));
    // Choosing the chosen chip keeps it chosen.
    auto* billing = card.findChild<QAbstractButton*>(QStringLiteral("countries-billing"));
    // A second click would uncheck a plain checkable button; the card has to check it again.
    QTest::mouseClick(billing, Qt::LeftButton);
    EXPECT_TRUE(billing->isChecked());
    EXPECT_EQ(card.model()->index(0, 0).data(Qt::AccessibleTextRole).toString(),
              QStringLiteral("Hungary: 3 users, 100%"));
}

// A client with 0 users gets no part in the bar but keeps its legend entry, so there is 1 part and
// 2 entries. The one part holds 5 of 5 users and spans the full width.
TEST_F(AudienceCardsTest, clientsBarSplitsBySharesAndTheLegendListsEveryClient)
{
    ClientAppsCard card;
    card.resize(500, 300);
    card.setSegments({segment("web", "Web browser", 5), segment("app", "Native app", 0)});
    card.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&card));
    const QList<StackedShareBar::Part> parts = card.bar()->parts();
    ASSERT_EQ(parts.size(), 1);
    EXPECT_DOUBLE_EQ(parts[0].rect.width(), card.bar()->width());
    EXPECT_EQ(parts[0].tooltip, QStringLiteral("Web browser: 5 users \u00b7 100%"));
    ASSERT_EQ(card.legendItems().size(), 2);
    EXPECT_EQ(card.legendItems()[1]->text(), QStringLiteral("Native app  0 \u00b7 0%"));

    // Without clients the total is 0: the bar is hidden and the existing legend entries are
    // removed.
    card.setSegments({});
    EXPECT_FALSE(card.bar()->isVisibleTo(&card));
    EXPECT_TRUE(card.legendItems().isEmpty());
}

} // namespace
} // namespace bv::admin
