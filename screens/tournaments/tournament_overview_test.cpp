/*
 * Checks the overview in two layers: the derived facts and layout rules by plain calls, then the
 * section inside a running workspace. The fact tests change a small tournament step by step, so
 * each expected text can be traced to a round, a result or a date. The section tests look widgets
 * up by object name and do so again after each change, because a refresh replaces the whole
 * content.
 */
#include "screens/common/progress_line_chart.h"
#include "screens/rounds/board_list_view.h"
#include "screens/testing/standings_fixture.h"
#include "screens/tournaments/tournament_overview.h"
#include "screens/tournaments/tournament_overview_rules.h"

#include "core/testing/tournament_fixtures.h"
#include "screens/tournaments/tournament_status.h"
#include "shell/kit/badges.h"
#include "shell/kit/list_row.h"
#include "shell/kit/page.h"
#include "shell/theme/display_settings.h"
#include "shell/theme/testing/appearance_restorer.h"
#include "shell/theme/theme_style.h"
#include "shell/theme/workspace_theme.h"

#include <QApplication>
#include <QLabel>
#include <QScopeGuard>

namespace bv::screens {
namespace {

using core::GameResult;
using testing::game;
using testing::round;
using testing::smallTournament;

// Four starts on successive days, so the date in the subtitle tells which round was used: 3 May
// for the third, 4 May for the fourth.
core::Tournament withSchedule(core::Tournament t)
{
    core::EventOperations operations;
    operations.timeZone = QStringLiteral("Europe/Budapest");
    operations.roundStarts = {QStringLiteral("2026-05-01T10:00"),
                              QStringLiteral("2026-05-02T10:00"),
                              QStringLiteral("2026-05-03T10:00"),
                              QStringLiteral("2026-05-04T10:00")};
    t.operations = operations;
    return t;
}

TEST(OverviewFacts, aTournamentWithoutRoundsShowsNoPairingsAndNoChart)
{
    core::Tournament t(QStringLiteral("Spring Cup"));
    t.plannedRounds = 9;
    // An empty city is left out of the subtitle together with its separator, so the text below
    // begins with the time control.
    t.city = QString();
    // Seven players are more than the standings card holds, so the check for five rows shows the
    // cut. It also shows that players are ranked before any round exists.
    for (int j = 1; j <= 7; ++j) {
        t.players.append(core::TournamentPlayer(QStringLiteral("Player %1").arg(j), j));
    }
    const OverviewFacts facts = overviewFacts(t);
    EXPECT_EQ(facts.players, 7);
    EXPECT_EQ(facts.roundTile, QStringLiteral("0 / 9"));
    EXPECT_EQ(facts.resultsTile, QString::fromUtf16(u"—"));
    EXPECT_EQ(facts.boardsHeading, QStringLiteral("Pairings"));
    EXPECT_TRUE(facts.boards.isEmpty());
    EXPECT_EQ(facts.top.size(), 5);
    EXPECT_TRUE(facts.chart.isEmpty());
    EXPECT_EQ(facts.scheduleRound, 1);
    // No city, no schedule: time control and system only.
    EXPECT_EQ(facts.subtitle, QString::fromUtf16(u"90+30 · Swiss · Dutch"));
}

TEST(OverviewFacts, theNewestRoundGivesTheTilesBoardsAndScheduleAndOnlyPublishedRoundsAreCharted)
{
    core::Tournament t = withSchedule(smallTournament());
    t.city = QStringLiteral("Kecskemét");
    // Round 3 is an unpublished draft: the boards and the "Results" tile are its, the chart is not.
    OverviewFacts facts = overviewFacts(t);
    EXPECT_EQ(facts.boardsHeading, QStringLiteral("Round 3"));
    EXPECT_EQ(facts.resultsTile, QStringLiteral("0 / 2"));
    EXPECT_EQ(facts.roundTile, QStringLiteral("3 / 5"));
    EXPECT_EQ(facts.pendingGames, 2);
    EXPECT_EQ(facts.scheduleRound, 3);
    // Both games of round 3 are pending, so the schedule part is still the start of that round.
    EXPECT_EQ(facts.subtitle,
              QString::fromUtf16(u"Kecskemét · 90+30 · Swiss · Dutch · 2026-05-03 10:00 · Europe/Budapest"));
    ASSERT_EQ(facts.chart.size(), 2);
    // The second point carries three decided games at position 2; its label comes from the round
    // number.
    EXPECT_EQ(facts.chart[1], (ChartPoint{QStringLiteral("Round 2"), QString(), 3, 2.0}));

    // Round 3 complete: the schedule is the fourth round's start.
    for (core::Game& g : t.rounds[2].games) {
        g.result = GameResult::draw;
    }
    t.rounds[2].published = true;
    facts = overviewFacts(t);
    EXPECT_EQ(facts.scheduleRound, 4);
    EXPECT_TRUE(facts.subtitle.endsWith(QString::fromUtf16(u"2026-05-04 10:00 · Europe/Budapest")));
    EXPECT_EQ(facts.chart.size(), 3);

    // With one published round there is one point, which the section does not chart.
    core::Tournament one = smallTournament();
    // Keeps only the first round.
    one.rounds.resize(1);
    EXPECT_EQ(overviewFacts(one).chart.size(), 1);
}

TEST(OverviewFacts, aRoundOfEightBoardsShowsTheFirstSix)
{
    // Sixteen players make eight boards, two more than are shown. The expected positions count
    // from 0.
    const core::Tournament t = core::fixtures::makeTournament(16, 1);
    ASSERT_EQ(t.rounds.last().games.size(), 8);
    EXPECT_EQ(overviewFacts(t).boards, (QList<int>{0, 1, 2, 3, 4, 5}));
}

TEST(OverviewLayout, tilesAndColumnsFollowTheWidth)
{
    struct Case
    {
        qreal width;
        qreal scale;
        int perRow;
        bool compact;
    };
    // Pairs on both sides of a limit: 559 and 560 for the compact form, 239 for fewer than three a
    // row. The last case shows the text scale at work: 300 / 1.5 = 200 falls below 240, though 300
    // itself would hold three tiles.
    const QList<Case> cases{
        {1000, 1, 3, false},
        {559, 1, 3, true},
        {560, 1, 3, false},
        {239, 1, 2, true},
        {300, 1.5, 2, true},
    };
    for (const Case& c : cases) {
        const OverviewTileLayout layout = overviewTileLayout(c.width, c.scale);
        EXPECT_EQ(layout.perRow, c.perRow) << c.width;
        EXPECT_EQ(layout.compact, c.compact) << c.width;
        EXPECT_EQ(layout.gap, c.compact ? 6 : 12);
        // Expected from the unscaled width: for 300 at 1.5 it is (300 - 6) / 2 = 147. None of the
        // cases is narrow enough to reach the lower limit of 0.
        EXPECT_DOUBLE_EQ(layout.tileWidth, (c.width - (c.perRow - 1) * layout.gap) / c.perRow);
    }
    EXPECT_FALSE(overviewHasTwoColumns(849));
    EXPECT_TRUE(overviewHasTwoColumns(850));
}

class OverviewSectionTest : public testing::StandingsFixture
{
    // Made before the test installs a theme, ended after it: the look of the application returns.
    theme::testing::AppearanceRestorer m_appearance;

protected:
    // Finds the section by object name on each call, so a test that needs it asserts that it is
    // there before going on.
    TournamentOverviewSection* section() const { return find<TournamentOverviewSection>(QStringLiteral("overview")); }
};

TEST_F(OverviewSectionTest, showsTheCardsAndOpensAPlayerFromTheStandings)
{
    const core::Tournament t = core::fixtures::makeTournament(16, 3);
    // At 1400 pixels the section is well past the 850 that two columns need. Three rounds are
    // enough for the chart, which wants at least two points.
    start({t}, shell::section::Overview, QSize(1400, 900));
    ASSERT_NE(section(), nullptr);
    EXPECT_TRUE(section()->showsTwoColumns());
    auto* boards = find<BoardListView>(QStringLiteral("overview-boards"));
    ASSERT_NE(boards, nullptr);
    EXPECT_EQ(boards->model()->rowCount(), 6);
    EXPECT_NE(find<ProgressLineChart>(QStringLiteral("overview-results-chart")), nullptr);
    EXPECT_EQ(find<ProgressLineChart>(QStringLiteral("overview-results-chart"))->accessibleName(),
              QStringLiteral("Recorded results"));
    // Read from the section's own facts, so the test does not depend on who leads in the generated
    // tournament.
    const qint64 leader = section()->facts().top.first().player.number;
    auto* row = find<kit::KitListRow>(QStringLiteral("overview-standing-%1").arg(leader));
    ASSERT_NE(row, nullptr);
    click(row);
    QTest::qWait(5);
    // The route names the same pairing number as the row, which shows that the tap reached
    // onOpenPlayer with the right player.
    EXPECT_EQ(shell->currentRouteName(), QStringLiteral("/tournaments/%1/players/%2").arg(t.id).arg(leader));
}

TEST_F(OverviewSectionTest, aNarrowWindowStacksTheCardsAndAStoredResultShowsAtOnce)
{
    core::Tournament t = smallTournament();
    // Drops the draft third round, so the newest one is complete and the tile starts at 3 / 3.
    t.rounds.resize(2);
    start({t}, shell::section::Overview, QSize(700, 900));
    ASSERT_NE(section(), nullptr);
    EXPECT_FALSE(section()->showsTwoColumns());
    EXPECT_EQ(section()->facts().resultsTile, QStringLiteral("3 / 3"));
    changeStored([](core::Tournament& stored) {
        // One game decided and one pending, so the refreshed tile must read 1 / 2. The new text
        // cannot be mistaken for the old one while the test waits.
        stored.rounds.append(round(3, {game(1, 1, 3, GameResult::white), game(2, 2, 4, GameResult::pending)}));
    });
    ASSERT_TRUE(settle([&] { return section()->facts().resultsTile == QStringLiteral("1 / 2"); }));
    // Looked up only after the wait, as the refresh deletes the earlier labels. The first match is
    // the title of the boards card, because arrange() adds that card before the others.
    auto* title = section()->findChild<QLabel*>(QStringLiteral("overview-card-title"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), QStringLiteral("Round 3"));
}

// Switched to dark at 150 % while shown, and back, the section is what it would be built in that
// theme: its title and card titles at the new size, the status badge in the new colour and the
// tiles in the form the new text size gives them.
TEST_F(OverviewSectionTest, theTitlesBadgeAndTilesFollowASwitchOfThemeAndTextSizeWhileShown)
{
    core::Tournament t = smallTournament();
    start({t}, shell::section::Overview, QSize(1000, 900));
    ASSERT_NE(section(), nullptr);
    auto* application = qobject_cast<QApplication*>(QCoreApplication::instance());
    // A copy, so it still holds the first theme after others have been applied, and the guard can
    // put it back.
    const theme::WorkspaceTheme standard = theme::themeOf();
    // Whatever fails, the next test starts at the standard size and theme.
    const auto restore = qScopeGuard([application, standard] {
        theme::DisplaySettings::instance().setOverrides(std::nullopt, true);
        theme::applyTheme(*application, standard);
    });
    for (const auto& [brightness, scale] :
         {std::pair{theme::Brightness::dark, 1.5}, std::pair{theme::Brightness::light, 1.0}}) {
        // The scale is set before the theme is built and applied, so both are in force when the
        // section builds itself again.
        theme::DisplaySettings::instance().setOverrides(scale, true);
        const theme::WorkspaceTheme installed = theme::buildWorkspaceTheme(brightness);
        theme::applyTheme(*application, installed);
        // Gives the event loop time for the rebuild. The widgets are looked up after it in each
        // pass, since those of the pass before are gone.
        QTest::qWait(5);
        auto* header = find<kit::PageHeader>(QStringLiteral("overview-header"));
        ASSERT_NE(header, nullptr);
        EXPECT_EQ(header->titleLabel()->font().pixelSize(), installed.font(theme::TextRole::headlineMedium).pixelSize())
            << scale;
        EXPECT_EQ(header->titleLabel()->palette().color(QPalette::WindowText), installed.colors.foreground) << scale;
        const QList<QLabel*> titles = section()->findChildren<QLabel*>(QStringLiteral("overview-card-title"));
        ASSERT_FALSE(titles.isEmpty());
        // Each card has its own title label under the same name, so all are checked and not just
        // the first.
        for (const QLabel* title : titles) {
            EXPECT_EQ(title->font().pixelSize(), installed.font(theme::TextRole::titleMedium).pixelSize())
                << title->text().toStdString() << " at " << scale;
        }
        auto* badge = find<kit::IconStatusBadge>(QStringLiteral("tournament-status-badge"));
        ASSERT_NE(badge, nullptr);
        const core::TournamentStatus status = tournamentStatusOf(t);
        // A badge made directly with the installed theme serves as the measure, so the test needs
        // no colour of its own and holds however the badge derives its border.
        const kit::IconStatusBadge fresh(
            badge->label(), tournamentStatusIcon(status), tournamentStatusColor(installed, status));
        EXPECT_EQ(badge->borderColor(), fresh.borderColor()) << scale;
        auto* tiles = find<OverviewTiles>(QStringLiteral("overview-tiles"));
        ASSERT_NE(tiles, nullptr);
        // Compared at the width the tiles really have, which the side padding can make smaller
        // than that of the section.
        EXPECT_EQ(tiles->tileLayout().compact, overviewTileLayout(tiles->width(), scale).compact) << scale;
    }
}

TEST_F(OverviewSectionTest, aTournamentWithoutRoundsSaysNoPairings)
{
    core::Tournament t(QStringLiteral("Spring Cup"));
    // One player is enough for a standings row, even before the first round. The 1 in the row's
    // object name below is this pairing number, not the rank.
    t.players.append(core::TournamentPlayer(QStringLiteral("Anna"), 1));
    start({t}, shell::section::Overview);
    EXPECT_NE(find(QStringLiteral("overview-no-pairings")), nullptr);
    // Without rounds there are no chart points, so the results card is not made at all, while the
    // boards card shows its empty state.
    EXPECT_EQ(find(QStringLiteral("overview-results-card")), nullptr);
    EXPECT_NE(find(QStringLiteral("overview-standing-1")), nullptr);
}

} // namespace
} // namespace bv::screens
