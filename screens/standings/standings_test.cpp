/*
 * Checks the standings from the plain functions up to the running shell. The first tests call the
 * ranking, layout and text functions directly with tables of cases. The later ones open the
 * section or the point assignment pages through start(), act by clicks, routes or changeStored(),
 * and then compare widgets found by object name with the stored tournament from listed(). Where
 * the interface catches up later, settle() polls a condition before the checks go on. A report
 * action has to be set before start(), and pages are looked up anew after steps that may rebuild
 * them.
 */
#include "core/testing/tournament_fixtures.h"
#include "screens/rounds/point_assignment_pages.h"
#include "screens/rounds/round_chooser.h"
#include "screens/standings/standings_layout.h"
#include "screens/standings/standings_section.h"
#include "screens/testing/standings_fixture.h"
#include "shell/kit/fields.h"
#include "shell/kit/notes.h"
#include "shell/theme/display_settings.h"
#include "shell/theme/testing/appearance_restorer.h"
#include "shell/theme/theme_style.h"
#include "shell/theme/workspace_theme.h"
#include "standings/tie_break_catalogue.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPromise>
#include <QPushButton>
#include <QScopeGuard>
#include <QToolButton>

namespace bv::screens {
namespace {

using core::GameResult;
using testing::game;
using testing::round;
using testing::smallTournament;

// Builds the expected or stored adjustment of a test. Round 0 stands for the whole event and an
// empty player list for all players, as the titles in the list page show; assignment(1.5, 0) reads
// "1½ points · Whole event · All players".
core::PointAdjustment assignment(double points, qint64 round, QList<qint64> players = {})
{
    core::PointAdjustment a;
    a.points = points;
    a.round = round;
    a.players = std::move(players);
    return a;
}

// Seven finished rounds of four players; round 3 of the copy is what the edge cases look at.
core::Tournament finishedTournament()
{
    // The same two games repeat in each round: player 1 beats player 2, players 3 and 4 draw.
    // After r rounds the points are therefore r, 0, r/2 and r/2, so after round 3 they are 3, 0,
    // 1.5 and 1.5.
    core::Tournament t(QStringLiteral("Final Cup"));
    t.plannedRounds = 7;
    t.tieBreaks = {QStringLiteral("BH")};
    for (int j = 1; j <= 4; ++j) {
        core::TournamentPlayer player(QStringLiteral("Player %1").arg(j), j);
        // Ratings run from 1990 down to 1960, so all four players are rated and no two are level.
        player.rating = 2000 - 10 * j;
        t.players.append(player);
    }
    for (int r = 1; r <= 7; ++r) {
        t.rounds.append(round(r, {game(1, 1, 2, GameResult::white), game(2, 3, 4, GameResult::draw)}));
    }
    // Belongs to the tournament as a whole; a copy trimmed to fewer rounds must lose it, which the
    // report test checks.
    t.finished = true;
    return t;
}

TEST(StandingsThroughRound, trimsACopyToTheRoundsShownAndNamesItsStage)
{
    const core::Tournament t = finishedTournament();
    struct Case
    {
        std::optional<qint64> round;
        qint64 shown;
        // What the chooser has to show as selected. None stays none, so the section goes on
        // following the newest round, while a number past the end becomes the last round held.
        std::optional<qint64> chosen;
        const char* stage;
    };
    const QList<Case> cases{
        {std::nullopt, 7, std::nullopt, "Final"},
        {7, 7, 7, "Final"},
        {3, 3, 3, "After round 3"},
        // Beyond the rounds held (a draft discarded meanwhile): the last round, shown as chosen.
        {12, 7, 7, "Final"},
    };
    // Each case ranks from the same tournament, so a call that trimmed its argument instead of a
    // copy would spoil the cases after it as well as the size check below.
    for (const Case& c : cases) {
        const StandingsThroughRound s = standingsThroughRound(t, c.round);
        EXPECT_EQ(s.shownRounds, c.shown);
        EXPECT_EQ(s.ranked.rounds.size(), c.shown);
        EXPECT_EQ(s.chosen, c.chosen);
        EXPECT_EQ(s.stage, QString::fromUtf8(c.stage));
    }
    // The listed tournament is left alone.
    EXPECT_EQ(t.rounds.size(), 7);
    EXPECT_TRUE(t.finished);
    // Player 1 has won three games by then, so only three of the seven wins may count.
    EXPECT_EQ(standingsThroughRound(t, 3).rows.first().points, 3);

    // One open game in round 3 is enough to turn "After round 3" into "In progress", even though
    // rounds 4 to 7 are already there.
    core::Tournament pending = t;
    pending.rounds[2].games[0].result = GameResult::pending;
    EXPECT_EQ(standingsThroughRound(pending, 3).stage, QStringLiteral("Round 3 / In progress"));

    // With no round chosen the newest one decides the stage, here a third round that is still a
    // draft.
    const StandingsThroughRound draft = standingsThroughRound(smallTournament(), std::nullopt);
    EXPECT_EQ(draft.stage, QStringLiteral("Round 3 / Draft"));
}

TEST(StandingsThroughRound, countsAnAssignmentFromItsRoundOnAndLeavesUnratedTieBreaksOut)
{
    core::Tournament t = finishedTournament();
    // Player 4 draws each game. Through round 4 that is 4 · 0.5 = 2 points without the assignment;
    // through round 5 it is 2.5 plus the assigned 2, which makes 4.5.
    t.pointAdjustments = {assignment(2, 5, {4})};
    auto pointsOf = [](const StandingsThroughRound& s, qint64 number) {
        for (const standings::StandingRow& row : s.rows) {
            if (row.player.number == number) {
                return row.points;
            }
        }
        // No expected value is negative, so a player who is not in the rows fails the comparison
        // instead of passing as 0 points.
        return -1.0;
    };
    EXPECT_EQ(pointsOf(standingsThroughRound(t, 4), 4), 2.0);
    EXPECT_EQ(pointsOf(standingsThroughRound(t, 5), 4), 4.5);

    core::Tournament none(QStringLiteral("No rounds"));
    // Players without any round still get ranked. The assignment for round 0 counts before the
    // first game, so player 3 leads with 1 point although players 1 and 2 have higher ratings.
    none.players = t.players;
    none.pointAdjustments = {assignment(1, 0, {3})};
    const StandingsThroughRound before = standingsThroughRound(none, std::nullopt);
    EXPECT_EQ(before.stage, QStringLiteral("Before round 1"));
    EXPECT_EQ(before.rows.first().player.number, 3);
    EXPECT_EQ(before.rows.size(), 4);

    // One unrated participant is enough to leave ARO out of the ranking; the note names it, and an
    // empty list gives an empty note so that nothing is announced without cause.
    const StandingsThroughRound small = standingsThroughRound(smallTournament(), std::nullopt);
    EXPECT_EQ(small.omitted, QStringList{QStringLiteral("ARO")});
    EXPECT_EQ(omittedTieBreaksNote(small.omitted),
              QStringLiteral("Not used for ranking because a participant has no rating: ARO."));
    EXPECT_EQ(omittedTieBreaksNote({}), QString());
}

TEST(StandingsLine, isWideFromTheScaledWidthAndTheNumberOfOptions)
{
    struct Case
    {
        qreal width;
        qreal scale;
        int options;
        bool wide;
    };
    // The pairs sit directly on either side of the limit: 540 without options, 610 with four, and
    // 540 · 1.5 = 810 at the larger text size. A change of the limit by a single unit shows up
    // here.
    const QList<Case> cases{
        {539, 1, 0, false},
        {540, 1, 0, true},
        {609, 1, 4, false},
        {610, 1, 4, true},
        {809, 1.5, 0, false},
        {810, 1.5, 0, true},
        // A scale below 1 counts as 1.
        {539, 0.8, 0, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(standingsLineLayout(c.width, c.scale, c.options).wide, c.wide) << c.width << " " << c.options;
    }
    // At 1000 the columns reach their full 118 each, and the player column takes the rest: 1000 −
    // 52 − 68 − 472 = 408.
    const StandingsLineLayout wide = standingsLineLayout(1000, 1, 4);
    EXPECT_EQ(wide.rankWidth, 52);
    EXPECT_EQ(wide.pointsWidth, 68);
    EXPECT_EQ(wide.tieBreakWidth, 118);
    EXPECT_EQ(wide.playerWidth, 1000 - 52 - 68 - 4 * 118);
    // With less room the tie-break columns shrink first: 700 − 298 leaves 402 for four columns, or
    // 100.5 each, which is below the full 118.
    EXPECT_EQ(standingsLineLayout(700, 1, 4).tieBreakWidth, (700 - 298) / 4.0);
    // A narrow line has no tie-break columns, so their width is 0. The points column still grows
    // with the text size, 58 · 1.25 = 72.5.
    const StandingsLineLayout narrow = standingsLineLayout(400, 1.25, 2);
    EXPECT_EQ(narrow.rankWidth, 50);
    EXPECT_EQ(narrow.pointsWidth, 58 * 1.25);
    EXPECT_EQ(narrow.tieBreakWidth, 0);
    EXPECT_EQ(narrow.pointsSize, 17);
}

TEST(StandingsLine, writesTieBreakValuesAndPoints)
{
    EXPECT_EQ(standingsTieBreakText(12.5, false), QStringLiteral("12.50"));
    EXPECT_EQ(standingsTieBreakText(0, false), QStringLiteral("0.00"));
    // Negative zero would print as "-0.00" with ordinary number formatting, so the sign has to be
    // dropped.
    EXPECT_EQ(standingsTieBreakText(-0.0, false), QStringLiteral("0.00"));
    // The flag for an omitted option wins over the value: even a usable 1875 is written as a dash.
    EXPECT_EQ(standingsTieBreakText(1875, true), QString::fromUtf16(u"—"));
    EXPECT_EQ(standingsPointsAccessibleName(1), QStringLiteral("1 point"));
    EXPECT_EQ(standingsPointsAccessibleName(0), QStringLiteral("0 points"));
    EXPECT_EQ(standingsPointsAccessibleName(2.5), QString::fromUtf16(u"2½ points"));
    standings::StandingRow row;
    row.values.insert(QStringLiteral("BH"), 6.5);
    // The row does hold a value for ARO; the dash comes from the list of omitted options passed as
    // the last argument.
    row.values.insert(QStringLiteral("ARO"), 1900);
    EXPECT_EQ(standingsTieBreakLine({QStringLiteral("BH"), QStringLiteral("ARO")}, row, {QStringLiteral("ARO")}),
              QString::fromUtf16(u"BH 6.50 · ARO —"));
    // Counts in half points, unlike standingsPointsAccessibleName() above, which takes points: 5
    // here and 2.5 there both give "2½ points". Mixing the two units would double or halve what is
    // shown.
    EXPECT_EQ(standings::formatPointCount(1), QString::fromUtf16(u"½ point"));
    EXPECT_EQ(standings::formatPointCount(2), QStringLiteral("1 point"));
    EXPECT_EQ(standings::formatPointCount(5), QString::fromUtf16(u"2½ points"));
}

TEST(StandingsLayout, theNarrowTieBreakLineWrapsBetweenParts)
{
    struct Case
    {
        // Widths of the parts in order; the expected result holds the number of parts on each
        // line, not their positions.
        QList<qreal> parts;
        qreal width;
        QList<int> lines;
    };
    // Separators 10 wide.
    const QList<Case> cases{
        {{}, 100, {}},
        {{40, 40}, 90, {2}},
        {{40, 40}, 89, {1, 1}},
        {{60, 50, 30, 80}, 100, {1, 2, 1}},
        // A part wider than the line stands alone (and is cut when painted).
        {{150, 20}, 100, {1, 1}},
    };
    // A separator counts only between parts on the same line. 40 + 10 + 40 fills 90 exactly and
    // still fits, but not 89. For 60, 50, 30, 80 in 100: 60 + 10 + 50 = 120 breaks, 50 + 10 + 30 =
    // 90 stays together, and 80 goes to a third line.
    for (const Case& c : cases) {
        EXPECT_EQ(standingsTieBreakLineSplit(c.parts, 10, c.width), c.lines) << c.width << c.parts.size();
    }
    const StandingsLineLayout narrow = standingsLineLayout(400, 1, 4);
    // The heights below mean something only for a narrow line, so the test stops if 400 ever
    // counts as wide.
    ASSERT_FALSE(narrow.wide);
    EXPECT_DOUBLE_EQ(standingsLineHeight(narrow, 4), 64);
    // Three lines of tie-breaks raise the narrow height from 64 to 96. A wide line keeps its
    // values in columns, so the same 3 leaves it at 56.
    EXPECT_DOUBLE_EQ(standingsLineHeight(narrow, 4, 3), 96);
    EXPECT_DOUBLE_EQ(standingsLineHeight(standingsLineLayout(1000, 1, 4), 4, 3), 56);
}

class StandingsSectionTest : public testing::StandingsFixture
{
    // Made before the test installs a theme, ended after it: the look of the application returns.
    theme::testing::AppearanceRestorer m_appearance;

protected:
    // Looks the section up on each call, because selecting another tournament replaces it and a
    // kept pointer would dangle.
    StandingsSection* section() const { return find<StandingsSection>(QStringLiteral("standings")); }
    QString subtitle() const
    {
        // An absent label reads as an empty text and fails the comparison; the section itself must
        // be open when this is called.
        auto* label = section()->findChild<QLabel*>(QStringLiteral("pageSubtitle"));
        return label ? label->text() : QString();
    }
    // The pairing number identifies the player whatever the order, so tests can follow who stands
    // in a row. The row must lie within the model's row count.
    qint64 numberAt(int row) const { return section()->model().row(row).player.number; }
};

TEST_F(StandingsSectionTest, showsTheStageTheNoteAndTheRankedRows)
{
    // The returned future is already finished, so no report is running and both buttons can be
    // expected enabled.
    reportAction = [](const core::Tournament&) {
        return QtFuture::makeReadyFuture();
    };
    start({smallTournament()}, shell::section::Standings);
    ASSERT_NE(section(), nullptr);
    EXPECT_EQ(subtitle(), QStringLiteral("Round 3 / Draft"));
    auto* note = find<QLabel>(QStringLiteral("standings-omitted-note"));
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->text(), QStringLiteral("Not used for ranking because a participant has no rating: ARO."));
    ASSERT_EQ(section()->model().rowCount(), 5);
    EXPECT_EQ(numberAt(0), 1);
    // The omitted option keeps its place in the row and shows a dash, so the columns stay the same
    // for all players.
    EXPECT_EQ(section()->model().tieBreakText(0, QStringLiteral("ARO")), QString::fromUtf16(u"—"));
    EXPECT_NE(find(QStringLiteral("standings-round-chooser")), nullptr);
    EXPECT_EQ(find(QStringLiteral("standings-no-players")), nullptr);
    EXPECT_TRUE(find<QPushButton>(QStringLiteral("save-report-pdf"))->isEnabled());
    EXPECT_TRUE(find<QPushButton>(QStringLiteral("print-report"))->isEnabled());
}

TEST_F(StandingsSectionTest, theChosenRoundRanksThroughItAndTheReportGetsThatCopy)
{
    // Holds a copy of its own, since the action receives the tournament only by reference; being
    // optional, it also tells whether the action has run.
    std::optional<core::Tournament> reported;
    reportAction = [&reported](const core::Tournament& t) {
        reported = t;
        return QtFuture::makeReadyFuture();
    };
    start({finishedTournament()}, shell::section::Standings);
    ASSERT_NE(section(), nullptr);
    EXPECT_EQ(subtitle(), QStringLiteral("Final"));
    // Attached before the round changes, so it watches the model's signals during the new ranking;
    // in Fatal mode an inconsistent change ends the run at once.
    QAbstractItemModelTester rankedRows(const_cast<StandingsModel*>(&section()->model()),
                                        QAbstractItemModelTester::FailureReportingMode::Fatal);
    // The checks follow without settle(): choosing a round ranks before the call returns.
    section()->setStandingsRound(3);
    EXPECT_EQ(subtitle(), QStringLiteral("After round 3"));
    EXPECT_EQ(section()->model().row(0).points, 3);
    click(QStringLiteral("save-report-pdf"));
    ASSERT_TRUE(settle([&] { return reported.has_value(); }));
    // The report must get the trimmed copy, not the stored tournament with its seven rounds, and
    // must not present round 3 as a finished event.
    EXPECT_EQ(reported->rounds.size(), 3);
    EXPECT_FALSE(reported->finished);

    // A stored change ranks again at once, through the same round.
    changeStored([](core::Tournament& t) { t.pointAdjustments.append(assignment(5, 0, {4})); });
    // Through round 3 player 4 has 1.5 points from draws; the 5 assigned ones make 6.5 and pass
    // the 3 points of player 1. The wait is needed because the change arrives through the store.
    ASSERT_TRUE(settle([&] { return numberAt(0) == 4; }));
    EXPECT_EQ(subtitle(), QStringLiteral("After round 3"));
    EXPECT_EQ(section()->standingsRound(), 3);

    // Following the latest round again.
    section()->setStandingsRound(std::nullopt);
    EXPECT_EQ(subtitle(), QStringLiteral("Final"));
}

TEST_F(StandingsSectionTest, theChooserSetsTheRoundAndAnotherTournamentFollowsTheNewestAgain)
{
    core::Tournament second = finishedTournament();
    // The players and games match those of the first tournament, so the name is what tells below
    // whose copy was ranked.
    second.name = QStringLiteral("Second Cup");
    start({finishedTournament(), second}, shell::section::Standings);
    auto* chooser = find<RoundChooser>(QStringLiteral("standings-round-chooser"));
    ASSERT_NE(chooser, nullptr);
    section()->setStandingsRound(2);
    // Found again instead of using the pointer from above, so the check holds even if the section
    // replaces its chooser when the round changes.
    EXPECT_EQ(find<RoundChooser>(QStringLiteral("standings-round-chooser"))->effectiveRound(), 2);
    controller->selectTournament(second.id);
    controller->setSection(shell::section::Standings);
    // The section may be gone for a moment while the shell builds the new one, and a new one has
    // no ranked copy before its first ranking, so both are tested before the name is read.
    ASSERT_TRUE(settle(
        [&] { return section() != nullptr && section()->ranked() && section()->ranked()->name == second.name; }));
    // The round 2 chosen for the first tournament must not carry over to the second.
    EXPECT_EQ(section()->standingsRound(), std::nullopt);
    EXPECT_EQ(subtitle(), QStringLiteral("Final"));
}

TEST_F(StandingsSectionTest, aTournamentWithoutPlayersSaysSoAndOffersNoReport)
{
    reportAction = [](const core::Tournament&) {
        return QtFuture::makeReadyFuture();
    };
    start({core::Tournament(QStringLiteral("Empty Cup"))}, shell::section::Standings);
    EXPECT_NE(find(QStringLiteral("standings-no-players")), nullptr);
    // The empty state takes the place of the table and the chooser, so neither may be found.
    EXPECT_EQ(find(QStringLiteral("standings-table")), nullptr);
    EXPECT_EQ(find(QStringLiteral("standings-round-chooser")), nullptr);
    EXPECT_EQ(subtitle(), QStringLiteral("Before round 1"));
    // The report buttons stay visible but disabled, while point assignments remain reachable
    // without players.
    EXPECT_FALSE(find<QPushButton>(QStringLiteral("save-report-pdf"))->isEnabled());
    EXPECT_FALSE(find<QPushButton>(QStringLiteral("print-report"))->isEnabled());
    EXPECT_TRUE(find<QPushButton>(QStringLiteral("standings-point-assignments"))->isEnabled());
}

TEST_F(StandingsSectionTest, aFailedReportIsShownAndTheActionsComeBack)
{
    // Shared because std::function needs a callable that can be copied and QPromise can only be
    // moved. The test keeps its own reference so it can end the report later.
    auto promise = std::make_shared<QPromise<void>>();
    reportAction = [promise](const core::Tournament&) {
        promise->start();
        return promise->future();
    };
    start({smallTournament()}, shell::section::Standings);
    click(QStringLiteral("save-report-pdf"));
    // The future is started but not finished, so the report still runs; saving a PDF must block
    // printing as well.
    EXPECT_FALSE(find<QPushButton>(QStringLiteral("print-report"))->isEnabled());
    // The exception has to be stored before finish(), which completes the future and hands the
    // failure on to the section.
    promise->setException(std::make_exception_ptr(core::StateError(QStringLiteral("The printer is offline."))));
    promise->finish();
    ASSERT_TRUE(settle([&] { return find<QPushButton>(QStringLiteral("print-report"))->isEnabled(); }));
    EXPECT_EQ(shell->currentMessage(), QStringLiteral("The printer is offline."));
}

TEST_F(StandingsSectionTest, aNarrowLineWrapsItsTieBreaksInsteadOfCuttingThem)
{
    core::Tournament t = core::fixtures::makeTournament(20, 5);
    t.tieBreaks = {QStringLiteral("BH/C1"), QStringLiteral("BH"), QStringLiteral("SB"), QStringLiteral("WON")};
    start({t}, shell::section::Standings, QSize(430, 800));
    ASSERT_NE(section(), nullptr);
    QListView* list = section()->list();
    ASSERT_LT(list->viewport()->width(), 430);
    // Four parts do not fit the width beside a flag on one line: the line grows by a line of text.
    const QRect first = list->visualRect(section()->model().index(0));
    // 80 lies midway between the 64 and the 96 that the height test expects for a narrow line,
    // which is one more line of text.
    EXPECT_GE(first.height(), 80);
    // QRect::bottom() is the last row of pixels inside the rectangle, hence the + 1. The second
    // line must start right below the grown first one, with neither overlap nor gap.
    EXPECT_EQ(list->visualRect(section()->model().index(1)).top(), first.bottom() + 1);
}

// Switched to dark at 150 % while shown, and back, the header line, the lines and the note take the
// heights and the size the new text size gives a section built in it.
TEST_F(StandingsSectionTest, theHeaderLineLinesAndNoteFollowASwitchOfThemeAndTextSizeWhileShown)
{
    start({smallTournament()}, shell::section::Standings);
    ASSERT_NE(section(), nullptr);
    auto* headerLine = section()->findChild<StandingsHeaderLine*>();
    ASSERT_NE(headerLine, nullptr);
    // Taken before any switch; the second pass must come back to exactly this height.
    const int standardHeight = headerLine->height();
    auto* application = qobject_cast<QApplication*>(QCoreApplication::instance());
    const theme::WorkspaceTheme standard = theme::themeOf();
    // Whatever fails, the next test starts at the standard size and theme.
    const auto restore = qScopeGuard([application, standard] {
        // The guard also runs when a failed ASSERT returns from the middle of the loop.
        theme::DisplaySettings::instance().setOverrides(std::nullopt, true);
        theme::applyTheme(*application, standard);
    });
    for (const auto& [brightness, scale] :
         {std::pair{theme::Brightness::dark, 1.5}, std::pair{theme::Brightness::light, 1.0}}) {
        // The scale is set before the theme is built, because buildWorkspaceTheme() receives only
        // the brightness and its fonts must already have the new size.
        theme::DisplaySettings::instance().setOverrides(scale, true);
        const theme::WorkspaceTheme installed = theme::buildWorkspaceTheme(brightness);
        theme::applyTheme(*application, installed);
        // The widget takes its new height only when the layout has run, so the test waits until
        // the real height agrees with the size hint.
        ASSERT_TRUE(settle([&] { return headerLine->height() == headerLine->sizeHint().height(); })) << scale;
        if (scale > 1) {
            EXPECT_GT(headerLine->height(), standardHeight);
        } else {
            EXPECT_EQ(headerLine->height(), standardHeight);
        }
        QListView* list = section()->list();
        QStyleOptionViewItem option;
        // Only the width matters here, since the height is what the delegate is asked for. It must
        // be the viewport's width, which leaves out the scroll bar.
        option.rect = QRect(0, 0, list->viewport()->width(), 0);
        option.widget = list;
        const QModelIndex first = section()->model().index(0);
        // Compares the height the list has laid out with a freshly computed one; a list that kept
        // its old row heights after the switch would differ.
        EXPECT_EQ(list->visualRect(first).height(), list->itemDelegate()->sizeHint(option, first).height()) << scale;
        auto* note = find<QLabel>(QStringLiteral("standings-omitted-note"));
        ASSERT_NE(note, nullptr);
        EXPECT_EQ(note->font().pixelSize(), installed.font(theme::TextRole::bodySmall).pixelSize()) << scale;
    }
}

TEST_F(StandingsSectionTest, aRowOpensThePlayersPage)
{
    const core::Tournament t = smallTournament();
    start({t}, shell::section::Standings);
    QListView* list = section()->list();
    const QRect second = list->visualRect(section()->model().index(1));
    // Read before the click, as the click leaves the standings for the player's page.
    const qint64 number = numberAt(1);
    // visualRect() gives viewport coordinates, so the click goes to the viewport and not to the
    // list itself.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second.center());
    QTest::qWait(5);
    EXPECT_EQ(shell->currentRouteName(), QStringLiteral("/tournaments/%1/players/%2").arg(t.id).arg(number));
}

class PointAssignmentPagesTest : public testing::StandingsFixture
{
protected:
    // Null while the page is not open; the tests wait on that to see pages open and close. The
    // same goes for editor().
    PointAssignmentsPage* listPage() const
    {
        return find<PointAssignmentsPage>(QStringLiteral("point-assignments-page"));
    }
    PointAssignmentEditorPage* editor() const
    {
        return find<PointAssignmentEditorPage>(QStringLiteral("point-assignment-editor"));
    }
    // Titles in the order the labels are found; the list page must be open.
    QStringList titles() const
    {
        QStringList result;
        for (QLabel* label : listPage()->findChildren<QLabel*>(QStringLiteral("point-assignment-title"))) {
            result.append(label->text());
        }
        return result;
    }
    // Returns nothing because a fatal gtest assertion may only stand in a void function.
    void openList()
    {
        click(QStringLiteral("standings-point-assignments"));
        ASSERT_TRUE(settle([&] { return listPage() != nullptr; }));
    }
    // Replaces both texts and leaves round and players as they are; the editor must be open.
    void fill(const QString& points, const QString& reason)
    {
        editor()->findChild<QLineEdit*>(QStringLiteral("point-assignment-points"))->setText(points);
        editor()->findChild<QPlainTextEdit*>(QStringLiteral("point-assignment-reason"))->setPlainText(reason);
    }
    // Finds the field by the start of its label, and the first match counts. The fallback text
    // differs from an empty error, so a field that was not found cannot be taken for a valid one.
    QString fieldError(const QString& label) const
    {
        for (kit::LabeledField* field : editor()->findChildren<kit::LabeledField*>()) {
            if (field->label() && field->label()->text().startsWith(label)) {
                return field->error();
            }
        }
        return QStringLiteral("<no field>");
    }
};

TEST_F(PointAssignmentPagesTest, aNewAssignmentForEveryPlayerIsSavedAndListed)
{
    start({smallTournament()}, shell::section::Standings);
    openList();
    EXPECT_NE(find(QStringLiteral("no-point-assignments")), nullptr);
    click(QStringLiteral("add-point-assignment"));
    ASSERT_TRUE(settle([&] { return editor() != nullptr; }));
    EXPECT_EQ(shell->currentRouteName(), QStringLiteral("/points/new"));
    EXPECT_EQ(editor()->findChild<QLineEdit*>(QStringLiteral("point-assignment-points"))->text(),
              QStringLiteral("0.0"));
    // The round choices follow the planned rounds (5), not the three held.
    EXPECT_EQ(editor()->findChild<QComboBox*>(QStringLiteral("point-assignment-round"))->count(), 6);
    EXPECT_EQ(find(QStringLiteral("remove-point-assignment")), nullptr);

    // Checked only when saving: bad points and an empty reason stop it.
    fill(QStringLiteral("0.05"), QStringLiteral("  "));
    click(QStringLiteral("save-point-assignment"));
    // 0.05 lies within the range but between two steps of 0.1, and two spaces count as no reason.
    // Both errors appear together, and nothing reaches the store.
    EXPECT_EQ(fieldError(QStringLiteral("Assigned points")), QStringLiteral("Enter -9.9 to 99.9 in steps of 0.1."));
    EXPECT_EQ(fieldError(QStringLiteral("Reason")), QStringLiteral("Required"));
    EXPECT_FALSE(editor()->isSaving());
    EXPECT_TRUE(listed().pointAdjustments.isEmpty());

    // The blanks around the number must be accepted and dropped.
    fill(QStringLiteral(" 1.5 "), QStringLiteral("Fair-play prize"));
    click(QStringLiteral("save-point-assignment"));
    ASSERT_TRUE(settle([&] { return editor() == nullptr && listPage() != nullptr; }));
    ASSERT_EQ(listed().pointAdjustments.size(), 1);
    // assignment() sets no reason, yet the stored value equals it: the reason entered in the form
    // is not part of this comparison.
    EXPECT_EQ(listed().pointAdjustments[0], assignment(1.5, 0));
    ASSERT_TRUE(settle([&] { return titles().size() == 1; }));
    EXPECT_EQ(titles().first(), QString::fromUtf16(u"1½ points · Whole event · All players"));
}

TEST_F(PointAssignmentPagesTest, anAssignmentIsEditedAndRemovedWithAReason)
{
    core::Tournament t = smallTournament();
    t.pointAdjustments = {assignment(1, 0, {2}), assignment(-0.5, 2, {3, 5}), assignment(2, 1, {1})};
    start({t}, shell::section::Standings);
    openList();
    ASSERT_EQ(titles().size(), 3);
    // The number is the position counted from 0, so 2 opens the third assignment: 2 points in
    // round 1 for player 1.
    click(QStringLiteral("edit-point-assignment-2"));
    ASSERT_TRUE(settle([&] { return editor() != nullptr; }));
    EXPECT_EQ(shell->currentRouteName(), QStringLiteral("/points/2"));
    EXPECT_EQ(editor()->points(), 2);
    EXPECT_EQ(editor()->round(), 1);
    EXPECT_EQ(editor()->selectedPlayers(), QList<qint64>{1});
    auto* players = editor()->findChild<QListWidget*>(QStringLiteral("point-assignment-players"));
    // Rows count from 0 and players from 1, so item 3 is player 4.
    players->item(3)->setCheckState(Qt::Checked);
    EXPECT_EQ(editor()->selectedPlayers(), (QList<qint64>{1, 4}));

    // A removal needs a reason too.
    fill(QStringLiteral("2.0"), QString());
    click(QStringLiteral("remove-point-assignment"));
    EXPECT_EQ(fieldError(QStringLiteral("Reason")), QStringLiteral("Required"));
    EXPECT_EQ(listed().pointAdjustments.size(), 3);

    fill(QStringLiteral("2.0"), QStringLiteral("Awarded twice"));
    // The removal goes through although player 4 was ticked and not saved; the form's other
    // changes do not hold it up.
    click(QStringLiteral("remove-point-assignment"));
    ASSERT_TRUE(settle([&] { return editor() == nullptr; }));
    EXPECT_EQ(listed().pointAdjustments.size(), 2);
    // The newest audit entry stands last, and the removal must have added one.
    EXPECT_EQ(listed().audit.back()["action"], "Removed point assignment");
    ASSERT_TRUE(settle([&] { return titles().size() == 2; }));
}

TEST_F(PointAssignmentPagesTest, anEditorWhoseAssignmentChangedMeanwhileRefusesAndKeepsTheForm)
{
    core::Tournament t = smallTournament();
    t.pointAdjustments = {assignment(1, 0, {2}), assignment(-0.5, 2, {3})};
    start({t}, shell::section::Standings);
    openList();
    click(QStringLiteral("edit-point-assignment-0"));
    ASSERT_TRUE(settle([&] { return editor() != nullptr; }));
    // A synchronization removes the first assignment: position 0 now holds the other one.
    changeStored([](core::Tournament& stored) { stored.pointAdjustments.removeFirst(); });
    fill(QStringLiteral("3"), QStringLiteral("Correction"));
    click(QStringLiteral("save-point-assignment"));
    // Waits for both conditions, because the refusal arrives only after the save has been tried.
    ASSERT_TRUE(settle([&] { return !editor()->isSaving() && !editor()->error().isEmpty(); }));
    EXPECT_EQ(editor()->error(), standings::pointAssignmentChangedMessage());
    // The other assignment now at position 0 must be neither overwritten nor removed, and what was
    // typed stays in the form for another try.
    EXPECT_EQ(listed().pointAdjustments, QList<core::PointAdjustment>{assignment(-0.5, 2, {3})});
    EXPECT_EQ(editor()->findChild<QLineEdit*>(QStringLiteral("point-assignment-points"))->text(), QStringLiteral("3"));
    EXPECT_TRUE(editor()->findChild<QPushButton*>(QStringLiteral("save-point-assignment"))->isEnabled());
}

TEST_F(PointAssignmentPagesTest, theEditorRoutesOpenTheirAssignmentAndAPositionNoLongerThereSaysSo)
{
    core::Tournament t = smallTournament();
    t.pointAdjustments = {assignment(1, 0, {2}), assignment(-0.5, 2, {3})};
    start({t}, shell::section::Standings);
    // The route carries the position counted from 0, so this opens the second assignment.
    shell->pushRoute(QStringLiteral("/points/1"));
    ASSERT_TRUE(settle([&] { return editor() != nullptr; }));
    EXPECT_EQ(editor()->points(), -0.5);
    EXPECT_EQ(editor()->round(), 2);
    // Closed first, so that the next route starts without an editor left from this one.
    shell->closePage(editor());
    ASSERT_TRUE(settle([&] { return editor() == nullptr; }));
    // Only positions 0 and 1 exist; a route past them ends in a message.
    shell->pushRoute(QStringLiteral("/points/7"));
    ASSERT_TRUE(
        settle([&] { return shell->currentMessage() == QStringLiteral("The point assignment no longer exists."); }));
}

TEST_F(PointAssignmentPagesTest, aFinishedTournamentListsWithoutOfferingChanges)
{
    core::Tournament t = finishedTournament();
    t.pointAdjustments = {assignment(1, 0)};
    start({t}, shell::section::Standings);
    openList();
    EXPECT_EQ(titles(), QStringList{QStringLiteral("1 points · Whole event · All players")});
    // The assignments can still be read, but neither adding nor editing is offered once the
    // tournament is finished.
    EXPECT_EQ(find(QStringLiteral("add-point-assignment")), nullptr);
    EXPECT_EQ(find(QStringLiteral("edit-point-assignment-0")), nullptr);
}

TEST_F(PointAssignmentPagesTest, aDemoTournamentListsWithoutOfferingChanges)
{
    core::Tournament t = smallTournament();
    t.pointAdjustments = {assignment(1, 0)};
    // The demo flag alone withholds the changes here; the same small tournament without it offers
    // them in the tests above.
    t.demo = true;
    start({t}, shell::section::Standings);
    openList();
    EXPECT_EQ(titles().size(), 1);
    EXPECT_EQ(find(QStringLiteral("add-point-assignment")), nullptr);
    EXPECT_EQ(find(QStringLiteral("edit-point-assignment-0")), nullptr);
}

TEST(PointAssignmentForm, requiredTextIsTrimmed)
{
    // Returns the error text, or none when the text will do. A line break counts as blank just
    // like a space, while blanks around real text are no error.
    EXPECT_EQ(validateRequiredText(QStringLiteral(" \n ")), QStringLiteral("Required"));
    EXPECT_EQ(validateRequiredText(QString()), QStringLiteral("Required"));
    EXPECT_EQ(validateRequiredText(QStringLiteral(" x ")), std::nullopt);
}

} // namespace
} // namespace bv::screens
