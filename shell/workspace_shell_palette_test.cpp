/*
 * Drives the search palette of the workspace shell with key and mouse events, then reads the
 * outcome from the shell, the controller and the overlay's state. The tests start the fixture's
 * shell, open the palette by shortcut or openSearch(), and find its widgets by object name. A
 * result is run with Return in the input or directly by handing its key to openSearchResult().
 * Checks of a changed section or route come after settle(), and focus is polled with spinUntil,
 * since it moves through the event loop.
 */
#include "shell/workspace_shell.h"

#include "shell/search/global_search_overlay.h"
#include "shell/workspace_shell_test_fixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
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

TEST_F(WorkspaceShellTest, controlKTogglesThePaletteAndEscapeRestoresFocus)
{
    start({tournament(IdA, QStringLiteral("Spring Open"))});
    auto* toggle = child<QToolButton>(QStringLiteral("toggle-sidebar"));
    toggle->setFocus();
    ASSERT_TRUE(spinUntil([&] { return toggle->hasFocus(); }, 2000));

    // Runs while the palette is closed, so a shortcut that ignored the extra Shift would show up
    // as an open palette.
    QTest::keyClick(toggle, Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_FALSE(shell->isSearchOpen());
    QTest::keyClick(toggle, Qt::Key_K, Qt::ControlModifier);
    ASSERT_TRUE(shell->isSearchOpen());
    auto* input = child<QLineEdit>(QStringLiteral("global-search-input"));
    ASSERT_NE(input, nullptr);
    ASSERT_TRUE(spinUntil([&] { return input->hasFocus(); }, 2000));
    // Control+K again closes it.
    QTest::keyClick(input, Qt::Key_K, Qt::ControlModifier);
    EXPECT_FALSE(shell->isSearchOpen());
    EXPECT_TRUE(spinUntil([&] { return toggle->hasFocus(); }, 2000));

    // Meta+K opens it too; Escape closes it and gives focus back.
    QTest::keyClick(toggle, Qt::Key_K, Qt::MetaModifier);
    ASSERT_TRUE(shell->isSearchOpen());
    // The palette was closed in between, so the field is looked up again and the test does not
    // rely on the earlier pointer still naming the field in use.
    input = child<QLineEdit>(QStringLiteral("global-search-input"));
    QTest::keyClick(input, Qt::Key_Escape);
    EXPECT_FALSE(shell->isSearchOpen());
    EXPECT_TRUE(spinUntil([&] { return toggle->hasFocus(); }, 2000));
}

TEST_F(WorkspaceShellTest, arrowsWrapOverDisabledRowsAndEnterOpens)
{
    start();
    shell->openSearch();
    auto* overlay = child<search::GlobalSearchOverlay>(QStringLiteral("global-search-backdrop"));
    ASSERT_NE(overlay, nullptr);
    auto* input = child<QLineEdit>(QStringLiteral("global-search-input"));
    // "Tournament ..." commands: enabled ones and ones disabled without a selection.
    QTest::keyClicks(input, QStringLiteral("tournament"));
    const auto& results = overlay->state().results();
    ASSERT_GE(results.size(), 3);
    int enabled = 0;
    int lastEnabled = -1;
    for (int i = 0; i < results.size(); ++i) {
        if (results[i].isEnabled()) {
            ++enabled;
            lastEnabled = i;
        }
    }
    // Without a disabled row among the results the arrow checks below would prove nothing about
    // skipping.
    ASSERT_LT(enabled, results.size());
    const int first = overlay->state().highlight();
    EXPECT_TRUE(results[first].isEnabled());
    // Up from the first enabled row must wrap to the last enabled one, not to the last row. With
    // rows enabled, disabled, enabled, disabled, lastEnabled is 2: Up goes from 0 to 2, past row
    // 3, and Down returns to 0.
    QTest::keyClick(input, Qt::Key_Up);
    EXPECT_EQ(overlay->state().highlight(), lastEnabled);
    QTest::keyClick(input, Qt::Key_Down);
    EXPECT_EQ(overlay->state().highlight(), first);
    // With text selected the arrows act on the text.
    input->selectAll();
    QTest::keyClick(input, Qt::Key_Down);
    EXPECT_EQ(overlay->state().highlight(), first);
    input->deselect();

    // keyClicks types after the text already there; without clearing, the query would become
    // "tournamentcalendar".
    input->clear();
    QTest::keyClicks(input, QStringLiteral("calendar"));
    ASSERT_EQ(overlay->state().results().first().command, search::SearchCommand::calendar);
    QTest::keyClick(input, Qt::Key_Return);
    EXPECT_FALSE(shell->isSearchOpen());
    settle();
    EXPECT_EQ(controller->section(), 12);
}

TEST_F(WorkspaceShellTest, disabledResultOpensNothingAndKeepsThePaletteOpen)
{
    start();
    shell->openSearch();
    auto* input = child<QLineEdit>(QStringLiteral("global-search-input"));
    // Nothing is selected here, so the cross table command is listed but disabled, and Return must
    // leave the palette as it is.
    QTest::keyClicks(input, QStringLiteral("cross table"));
    QTest::keyClick(input, Qt::Key_Return);
    EXPECT_TRUE(shell->isSearchOpen());
    // openSearchResult() must hold the same rule as Return: the key of a disabled command and a
    // key that matches no result both change nothing.
    shell->openSearchResult(QStringLiteral("action:crossTable"));
    shell->openSearchResult(QStringLiteral("action:nothing"));
    EXPECT_TRUE(shell->isSearchOpen());
    EXPECT_EQ(controller->section(), 0);
}

TEST_F(WorkspaceShellTest, playerResultSelectsItsTournamentAndOpensThePlayer)
{
    start({tournament(IdA, QStringLiteral("A Open")), tournament(IdB, QStringLiteral("B Open"))});
    controller->selectTournament(IdA);
    settle();
    shell->openSearch();
    // The key carries the tournament id and the entrant's number. IdA is selected at this point,
    // so the route can name IdB only if the result also switched the tournament.
    shell->openSearchResult(QStringLiteral("player:%1:2").arg(IdB));
    settle();
    EXPECT_FALSE(shell->isSearchOpen());
    EXPECT_EQ(controller->selectedTournamentId(), IdB);
    EXPECT_EQ(controller->section(), 1);
    EXPECT_EQ(shell->currentRouteName(), QStringLiteral("/tournaments/%1/players/2").arg(IdB));
}

TEST_F(WorkspaceShellTest, metaNOpensTheWizardUnlessThePaletteIsOpen)
{
    start();
    auto* toggle = child<QToolButton>(QStringLiteral("toggle-sidebar"));
    toggle->setFocus();
    // Control+N is not the shortcut, and the route stays nullopt, which stands for no page being
    // open.
    QTest::keyClick(toggle, Qt::Key_N, Qt::ControlModifier);
    settle();
    EXPECT_EQ(shell->currentRouteName(), std::nullopt);
    shell->openSearch();
    QTest::keyClick(child<QLineEdit>(QStringLiteral("global-search-input")), Qt::Key_N, Qt::MetaModifier);
    settle();
    EXPECT_EQ(shell->currentRouteName(), std::nullopt);
    shell->closeSearch();
    QTest::keyClick(toggle, Qt::Key_N, Qt::MetaModifier);
    settle();
    EXPECT_EQ(shell->currentRouteName(), QStringLiteral("/tournaments/new"));
}

TEST_F(WorkspaceShellTest, footerCountsAndShowMoreBuildsTheNextForty)
{
    // 41 entrants are one more than the first batch of 40, the smallest number that needs "Show
    // more".
    start({tournament(IdA, QStringLiteral("Open"), 41)});
    shell->openSearch();
    auto* overlay = child<search::GlobalSearchOverlay>(QStringLiteral("global-search-backdrop"));
    auto* input = child<QLineEdit>(QStringLiteral("global-search-input"));
    QTest::keyClicks(input, QStringLiteral("open player"));
    // The scope chip keeps the entrants alone.
    QTest::mouseClick(child<QPushButton>(QStringLiteral("globalSearchScopePlayers")), Qt::LeftButton);
    EXPECT_EQ(overlay->state().scope(), search::SearchScope::players);
    EXPECT_EQ(child<QLabel>(QStringLiteral("globalSearchCount"))->text(),
              QString::fromUtf16(u"41 results · On this device"));
    auto* more = child<QPushButton>(QStringLiteral("globalSearchShowMore"));
    ASSERT_TRUE(more->isVisible());
    EXPECT_EQ(overlay->state().visibleCount(), 40);
    QTest::mouseClick(more, Qt::LeftButton);
    // The visible count is a limit, not the number of rows: it grows from 40 to 80 although 41
    // results exist, and the button hides because 80 covers them.
    EXPECT_EQ(overlay->state().visibleCount(), 80);
    EXPECT_FALSE(more->isVisible());
    // "Clear search" returns to the empty query and keeps the focus in the field.
    QTest::mouseClick(child<QToolButton>(QStringLiteral("globalSearchClearButton")), Qt::LeftButton);
    EXPECT_TRUE(input->text().isEmpty());
    // The scope survives the clearing, so the empty query lists the 41 entrants and no commands.
    EXPECT_EQ(overlay->state().results().size(), 41);
    EXPECT_TRUE(spinUntil([&] { return input->hasFocus(); }, 2000));
}

} // namespace
} // namespace bv::shell
