/*
 * Drives a whole workspace shell through its sidebar, snackbar and page stack, and checks what the
 * user would see together with the state behind it. Each test first calls the fixture's start,
 * then acts by mouse clicks or direct calls, and lets pending work finish with settle or spinUntil
 * before it checks. Platform answers such as the browser's success or the dark setting are fixture
 * fields that a test sets before the step that reads them. The display overrides are shared by the
 * whole process, so the test that changes them has to restore them.
 */
#include "shell/workspace_shell.h"

#include "shell/sidebar_nav_item.h"
#include "shell/snackbar.h"
#include "shell/theme/display_settings.h"
#include "shell/tournament_switcher_item.h"
#include "shell/theme/workspace_theme.h"
#include "shell/workspace_shell_test_fixture.h"

#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace bv::shell {
namespace {

using store::testing::spinUntil;
using testing::IdA;
using testing::IdB;
using testing::tournament;
using testing::WorkspaceShellTest;

TEST_F(WorkspaceShellTest, routesMarkTheCurrentEntryAndSectionsCloseThem)
{
    start({tournament(IdA, QStringLiteral("A Open")), tournament(IdB, QStringLiteral("B Open"))});
    controller->selectTournament(IdA);
    settle();
    shell->selectSection(2);
    settle();
    shell->openHelp();
    settle();
    EXPECT_EQ(shell->currentEntry(), store::WorkspaceEntry::help);
    EXPECT_NE(child(QStringLiteral("userManualPage")), nullptr);
    // A page on the stack leaves the tab of the section under it selected.
    EXPECT_TRUE(nav(2)->isSelected());
    // Choosing a section by its tab takes the help page away, so neither an entry nor a route name
    // remains.
    QTest::mouseClick(nav(3), Qt::LeftButton);
    settle();
    EXPECT_EQ(shell->currentEntry(), std::nullopt);
    EXPECT_EQ(shell->currentRouteName(), std::nullopt);
    EXPECT_TRUE(nav(3)->isSelected());

    QTest::mouseClick(child(QStringLiteral("nav--1")), Qt::LeftButton);
    settle();
    EXPECT_EQ(shell->currentEntry(), store::WorkspaceEntry::tournamentSettings);
    EXPECT_TRUE(child<SidebarNavItem>(QStringLiteral("nav--1"))->isSelected());
    // Tournament settings has a sidebar entry of its own, so unlike the help page it takes the
    // mark away from the section's tab.
    EXPECT_FALSE(nav(3)->isSelected());
    shell->selectSection(3);
    // IdA is still the selected tournament, so a route that names IdB must not mark an entry.
    shell->pushRoute(QStringLiteral("/tournaments/") + IdB);
    settle();
    EXPECT_EQ(shell->currentEntry(), std::nullopt);

    // The feedback page opens once, and marks its sidebar entry.
    shell->selectSection(6);
    QTest::mouseClick(child(QStringLiteral("sidebar-feedback")), Qt::LeftButton);
    settle();
    EXPECT_EQ(shell->currentEntry(), store::WorkspaceEntry::feedback);
    // The page is already open from the click, so this second request must not add another; the
    // count below stays at one.
    shell->openFeedbackPage();
    settle();
    EXPECT_EQ(shell->findChildren<QWidget*>(QStringLiteral("feedbackPage")).size(), 1);
}

TEST_F(WorkspaceShellTest, aSecondMessageReplacesTheFirstAtOnce)
{
    start();
    auto* snackbar = child<Snackbar>(QStringLiteral("workspace-snackbar"));
    ASSERT_NE(snackbar, nullptr);
    // The times are chosen to overlap. The second message comes 100 ms after the first, and the
    // check 100 ms later falls at 200 ms, past the first one's 150 ms but only 100 ms into the
    // second's. A timer left over from the first would have cleared the text by then.
    snackbar->setDuration(std::chrono::milliseconds(150));
    shell->showMessage(QStringLiteral("First"));
    EXPECT_EQ(shell->currentMessage(), QStringLiteral("First"));
    QTest::qWait(100);
    shell->showMessage(QStringLiteral("Second"));
    EXPECT_EQ(shell->currentMessage(), QStringLiteral("Second"));
    // The second gets its own full time, not what was left of the first.
    QTest::qWait(100);
    EXPECT_EQ(shell->currentMessage(), QStringLiteral("Second"));
    EXPECT_TRUE(spinUntil([&] { return shell->currentMessage().isEmpty(); }, 2000));
}

TEST_F(WorkspaceShellTest, videoTutorialsThatCannotOpenOfferRetry)
{
    start();
    browserWorks = false;
    shell->openVideoTutorials();
    // The fixture records the address even when the browser refuses, so the failed attempt counts
    // as one and the retry makes it two.
    ASSERT_EQ(openedUrls.size(), 1);
    EXPECT_EQ(openedUrls[0], QUrl(QStringLiteral("https://site.example/en/tutorials/")));
    EXPECT_EQ(shell->currentMessage(), QStringLiteral("Could not open the video tutorials. Please try again."));
    auto* retry = child<QPushButton>(QStringLiteral("workspaceSnackbarAction"));
    ASSERT_NE(retry, nullptr);
    EXPECT_EQ(retry->text(), QStringLiteral("Retry"));
    browserWorks = true;
    QTest::mouseClick(retry, Qt::LeftButton);
    EXPECT_EQ(openedUrls.size(), 2);
    // A retry that succeeds leaves no message behind, neither the old failure nor a new one.
    EXPECT_TRUE(shell->currentMessage().isEmpty());
}

TEST_F(WorkspaceShellTest, themeSwitchOffersTheOtherBrightness)
{
    // Set before start, so the switch is dark from its first tooltip. The tooltip names the theme
    // that a click leads to, not the one in use: dark offers light, and after the click light
    // offers dark.
    platformDark = true;
    start();
    auto* theme = child<QToolButton>(QStringLiteral("theme-switch"));
    EXPECT_EQ(theme->toolTip(), QStringLiteral("Switch to light theme"));
    QTest::mouseClick(theme, Qt::LeftButton);
    ASSERT_TRUE(spinUntil([&] { return controller->themeMode() == store::ThemeMode::light; }, 2000));
    settle();
    EXPECT_EQ(theme->toolTip(), QStringLiteral("Switch to dark theme"));
}

TEST_F(WorkspaceShellTest, collapsingTheSidebarNarrowsItAndIsKept)
{
    start({tournament(IdA, QStringLiteral("Spring Open"))});
    auto* sidebar = child(QStringLiteral("workspace-sidebar"));
    const theme::WorkspaceMetrics metrics = theme::metricsOf();
    // The expected widths are computed from the theme's current metrics instead of fixed pixels,
    // so the test holds for compact controls and extra spacing as well.
    const NavigationMetrics navigation{metrics.compactControls, qRound(metrics.extraSpacing)};
    EXPECT_EQ(sidebar->width(), sidebarWidth(navigation, false));
    auto* toggle = child<QToolButton>(QStringLiteral("toggle-sidebar"));
    EXPECT_EQ(toggle->toolTip(), QStringLiteral("Collapse sidebar"));
    QTest::mouseClick(toggle, Qt::LeftButton);
    // Reduced motion: the new width at once.
    ASSERT_TRUE(spinUntil([&] { return sidebar->width() == collapsedSidebarWidth(navigation); }, 2000));
    EXPECT_TRUE(controller->sidebarCollapsed());
    settle();
    EXPECT_EQ(toggle->toolTip(), QStringLiteral("Expand sidebar"));
    // The controller's flag alone would not prove that the choice is kept, so the stored setting
    // is read too.
    EXPECT_EQ(m_repository.setting(QStringLiteral("sidebarCollapsed")), core::Json(true));
}

// The labels fade out while the sidebar narrows and fade in while it widens; with reduce motion
// both happen at once. The tournament entry fades with them.
TEST_F(WorkspaceShellTest, collapsingTheSidebarFadesItsLabelsUnlessMotionIsReduced)
{
    // The environment's reduce-motion override is put back whatever happens here.
    const QString environment = qEnvironmentVariable("BREVANTO_REDUCE_MOTION");
    // Only "1" and "0" count as an override; an unset variable or any other text gives nullopt,
    // which leaves motion without one.
    const std::optional<bool> reduced = environment == QLatin1String("1")   ? std::optional<bool>(true)
                                        : environment == QLatin1String("0") ? std::optional<bool>(false)
                                                                            : std::nullopt;
    // Stands before the first ASSERT, because a failed ASSERT returns from the test at once and
    // the guard still runs then.
    const auto restore = qScopeGuard([&] { theme::DisplaySettings::instance().setOverrides(std::nullopt, reduced); });
    // Motion is switched on explicitly, otherwise an environment that reduces it would skip the
    // fades measured below.
    theme::DisplaySettings::instance().setOverrides(std::nullopt, false);

    start({tournament(IdA, QStringLiteral("Spring Open"))});
    controller->selectTournament(IdA);
    settle();
    SidebarNavItem* item = nav(section::Tournaments);
    auto* switcher = child<TournamentSwitcherItem>(QStringLiteral("switch-tournament"));
    auto* toggle = child<QToolButton>(QStringLiteral("toggle-sidebar"));
    ASSERT_NE(item, nullptr);
    ASSERT_NE(switcher, nullptr);
    ASSERT_NE(toggle, nullptr);
    EXPECT_EQ(item->labelOpacity(), 1.0);
    EXPECT_EQ(switcher->textOpacity(), 1.0);

    struct Case
    {
        bool collapse;
        qreal target;
    };
    // The order matters, since each click toggles. The sidebar starts expanded, so the first click
    // fades the labels from 1 to 0 and the second from 0 back to 1, which leaves it expanded for
    // the last part.
    for (const Case c : {Case{true, 0.0}, Case{false, 1.0}}) {
        QTest::mouseClick(toggle, Qt::LeftButton);
        // On its way: between shown and gone, not a jump.
        EXPECT_TRUE(QTest::qWaitFor([&] { return item->labelOpacity() > 0 && item->labelOpacity() < 1; }, 2000))
            << c.collapse;
        EXPECT_TRUE(QTest::qWaitFor([&] { return item->labelOpacity() == c.target; }, 2000)) << c.collapse;
        EXPECT_TRUE(QTest::qWaitFor([&] { return switcher->textOpacity() == c.target; }, 2000)) << c.collapse;
        EXPECT_EQ(controller->sidebarCollapsed(), c.collapse);
    }

    theme::DisplaySettings::instance().setOverrides(std::nullopt, true);
    QTest::mouseClick(toggle, Qt::LeftButton);
    // Read straight after the click without any waiting: with reduced motion the opacity has to be
    // final by the time the click returns.
    EXPECT_EQ(item->labelOpacity(), 0.0);
    EXPECT_EQ(switcher->textOpacity(), 0.0);
    QTest::mouseClick(toggle, Qt::LeftButton);
    EXPECT_EQ(item->labelOpacity(), 1.0);
}

} // namespace
} // namespace bv::shell
