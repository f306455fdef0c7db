/*
 * Drives the correction page for a single board and checks which timing question, impact text and
 * result choices it offers, and what a save leaves in the stored tournament. Six of the tests
 * build a tournament with played(), hand it to start(), push the page with open() and then find
 * widgets by object name; the team test builds the page directly from its options. The future kept
 * by open() finishes once a save succeeds and stays unfinished when it fails, so tests wait on it
 * or on the page's error. Results are read through listed() after the save, which shows the stored
 * state and not the page's own copy.
 */
#include "screens/rounds/board_correction_page.h"

#include "core/result_corrections.h"
#include "screens/common/choice_chip.h"
#include "screens/testing/shell_fixture.h"
#include "shell/kit/fields.h"
#include "shell/kit/notes.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace bv::screens {
namespace {

using core::CorrectionTiming;
using core::GameResult;
using pairing::testing::addRound;
using pairing::testing::game;
using pairing::testing::tournamentOf;

// Four players, `rounds` published rounds of two decided boards, the last one a draft when asked.
core::Tournament played(int rounds, const QString& system = QStringLiteral("dutch"), bool lastDraft = false)
{
    core::Tournament t = tournamentOf(4, system);
    // Five planned rounds keep a tournament of three or four played rounds unfinished, so its
    // latest round is not the final one. The round robin test lowers the number to 3 to get the
    // opposite case.
    t.plannedRounds = 5;
    const QList<QList<core::Game>> schedule = {
        {game(1, 1, 2, GameResult::white), game(2, 3, 4, GameResult::draw)},
        {game(1, 3, 1, GameResult::black), game(2, 2, 4, GameResult::white)},
        {game(1, 1, 4, GameResult::draw), game(2, 2, 3, GameResult::black)},
    };
    // The schedule holds three rounds and repeats: five rounds use entries 0, 1, 2, 0, 1, so
    // rounds 4 and 5 have the games of rounds 1 and 2.
    for (int r = 0; r < rounds; ++r) {
        const bool draft = lastDraft && r == rounds - 1;
        QList<core::Game> games = schedule[r % 3];
        // A draft has no results yet, so its games are reset to pending before the round is added
        // as unpublished.
        if (draft) {
            for (core::Game& g : games) {
                g.result = GameResult::pending;
            }
        }
        addRound(t, games, !draft);
    }
    return t;
}

// Opens the page in the shell and offers short ways to read and type into its widgets. One page at
// a time is followed: a second open() replaces the future of the first.
class BoardCorrectionPageTest : public testing::ShellFixture
{
protected:
    // Pushes the page for the tournament as it is stored at this moment, so a later change to the
    // store is unknown to the page. The result is null when the page does not show up before
    // settle() gives up.
    BoardCorrectionPage* open(qint64 round, qint64 board)
    {
        m_result = pushBoardCorrectionPage(*shell, listed(), {round, board});
        BoardCorrectionPage* page = nullptr;
        settle([&] { return (page = find<BoardCorrectionPage>(QStringLiteral("boardCorrectionPage"))) != nullptr; });
        // The step reports its defaults after its first frame.
        QTest::qWait(5);
        return page;
    }

    // Call it only while the page is on screen: the button is used without a null check.
    bool saveEnabled() const { return find<QPushButton>(QStringLiteral("saveCorrectionButton"))->isEnabled(); }
    // A missing label reads as "<hidden>", so one EXPECT_EQ can check either a text or its
    // absence, and a failure prints what was found.
    QString text(const QString& key) const
    {
        auto* label = find<QLabel>(key);
        return label ? label->text() : QStringLiteral("<hidden>");
    }
    // Types with key events, as a user would, after emptying the field, so that prefilled text
    // such as the default reason is replaced and not extended. The assertion inside leaves only
    // this helper; the calling test goes on.
    void retype(const QString& field, const QString& text)
    {
        auto* edit = find<QLineEdit>(field);
        ASSERT_NE(edit, nullptr);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
    }

    // Finishes with true after a successful save.
    QFuture<QVariant> m_result;
};

// Round 3 is followed by two paired rounds, so the effect of a correction depends on when the
// error was reported and the page has to ask. The test then walks through the inputs that block
// the save, one at a time, before it saves.
TEST_F(BoardCorrectionPageTest, anEarlierSwissRoundAsksWhenTheErrorWasReportedBeforeItSaves)
{
    start({played(5)});
    open(3, 1);
    // Round 3 is schedule entry 2, whose first game is player 1 against player 4 with a draw; the
    // next two expectations follow from it.
    EXPECT_EQ(text(QStringLiteral("correctionBoard")), QString::fromUtf16(u"Round 3 · Board 1"));
    EXPECT_EQ(text(QStringLiteral("correctionPlayers")), QString::fromUtf16(u"Player 1 — Player 4"));
    // Nothing is chosen yet, so the stored result stands on both sides of the arrow.
    EXPECT_EQ(text(QStringLiteral("correction-comparison")), QString::fromUtf16(u"½–½ → ½–½"));
    const QStringList titles = {QStringLiteral("correction-timing-withinDeadline"),
                                QStringLiteral("correction-timing-beforeNextRoundEnd"),
                                QStringLiteral("correction-timing-ratingOnly")};
    // No timing is preselected. The impact text depends on that answer, which is why it is still
    // hidden below.
    for (const QString& key : titles) {
        auto* option = find<QPushButton>(key);
        ASSERT_NE(option, nullptr) << key.toStdString();
        EXPECT_FALSE(option->isChecked());
    }
    EXPECT_EQ(find<QPushButton>(titles[0])->accessibleName(), QStringLiteral("Before round 4 was paired"));
    EXPECT_EQ(text(QStringLiteral("correction-impact")), QStringLiteral("<hidden>"));
    EXPECT_EQ(find<QLineEdit>(QStringLiteral("correctionReasonField"))->text(), QStringLiteral("Recording error"));

    click(QStringLiteral("correction-result-white"));
    // A changed result alone is not enough: the save also waits for a timing.
    EXPECT_EQ(text(QStringLiteral("correction-comparison")), QString::fromUtf16(u"½–½ → 1–0"));
    EXPECT_FALSE(saveEnabled()) << "no timing yet";
    click(QStringLiteral("correction-timing-beforeNextRoundEnd"));
    EXPECT_TRUE(saveEnabled());
    EXPECT_EQ(
        text(QStringLiteral("correction-impact")),
        QStringLiteral("Standings will update. Existing pairings stay unchanged. The next new pairing will use the "
                       "corrected result."));
    // The organizer chose a timing after the deadline, so no sentence may claim that the deadline
    // was met.
    EXPECT_EQ(text(QStringLiteral("correctionDeadlineConfirmation")), QStringLiteral("<hidden>"));

    // An impossible reported time is named and blocks the save; a blank reason too.
    click(find<kit::ExpandableSection>(QStringLiteral("correctionReportedBlock"))->headerButton());
    // There is no month 13. The result and the timing are already valid here, so the time alone
    // disables the save.
    retype(QStringLiteral("correctionReportedAtField"), QStringLiteral("2026-13-01 10:00"));
    EXPECT_EQ(text(QStringLiteral("correctionReportedAtError")), QStringLiteral("Enter a valid local date and time."));
    EXPECT_FALSE(saveEnabled());
    // Day 30 looks plausible by itself, but February 2026 has 28 days, so the check has to follow
    // the calendar.
    retype(QStringLiteral("correctionReportedAtField"), QStringLiteral("2026-02-30 10:00"));
    EXPECT_FALSE(saveEnabled());
    retype(QStringLiteral("correctionReportedAtField"), QStringLiteral("2026-03-01 10:00"));
    EXPECT_TRUE(saveEnabled());
    EXPECT_EQ(text(QStringLiteral("correctionReportedAtError")), QStringLiteral("<hidden>"));
    EXPECT_EQ(find<kit::ExpandableSection>(QStringLiteral("correctionReportedBlock"))->headerButton()->text(),
              QString::fromUtf16(u"Reported earlier · Change time"));
    // Three spaces count as a blank reason. The next reason ends in a space, which must be gone
    // from the stored correction below.
    retype(QStringLiteral("correctionReasonField"), QStringLiteral("   "));
    EXPECT_FALSE(saveEnabled());
    retype(QStringLiteral("correctionReasonField"), QStringLiteral("Wrong score sheet "));
    // Picking the stored result again disables the save: there is nothing to correct.
    click(QStringLiteral("correction-result-draw"));
    EXPECT_FALSE(saveEnabled());
    click(QStringLiteral("correction-result-white"));
    ASSERT_TRUE(saveEnabled());

    click(QStringLiteral("saveCorrectionButton"));
    ASSERT_TRUE(settle([&] { return m_result.isFinished(); }));
    EXPECT_EQ(m_result.result(), QVariant(true));
    ASSERT_EQ(listed().resultCorrections.size(), 1);
    const core::ResultCorrection& correction = listed().resultCorrections.first();
    EXPECT_EQ(correction.reason, QStringLiteral("Wrong score sheet"));
    EXPECT_EQ(correction.actor, QStringLiteral("Local organizer"));
    EXPECT_EQ(correction.timing, CorrectionTiming::beforeNextRoundEnd);
    // The field holds local time and the store holds UTC text. Building the expected value from a
    // local QDateTime lets the test pass in whatever time zone it runs.
    EXPECT_EQ(correction.reportedAt,
              core::UtcTime::fromMilliseconds(QDateTime(QDate(2026, 3, 1), QTime(10, 0)).toMSecsSinceEpoch()).toText());
    // Indexes start at 0, so this is round 3, board 1. With this timing the stored game itself
    // changes, unlike after a rating-only correction.
    EXPECT_EQ(listed().rounds[2].games[0].result, GameResult::white);

    // The board's history now names the correction.
    open(3, 1);
    auto* history = find(QStringLiteral("correctionHistory"));
    ASSERT_NE(history, nullptr);
    auto* title = history->findChild<QLabel*>(QStringLiteral("correctionHistoryTitle"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), QString::fromUtf16(u"½–½ → 1–0"));
    // Only the start is compared, because what follows the separator is not fixed by the test.
    EXPECT_TRUE(history->findChild<QLabel*>(QStringLiteral("correctionHistorySubtitle"))
                    ->text()
                    .startsWith(QStringLiteral("Wrong score sheet\nLocal organizer · ")));
}

// Three of five planned rounds are played and no later round is paired, so no pairing can be
// affected. The page settles on withinDeadline by itself and states in a sentence what saving
// confirms.
TEST_F(BoardCorrectionPageTest, theLastRoundOfAnUnfinishedSwissNeedsNoQuestionAndMayBeCleared)
{
    start({played(3)});
    open(3, 2);
    EXPECT_EQ(find(QStringLiteral("correctionTimingQuestion")), nullptr);
    EXPECT_EQ(text(QStringLiteral("correction-impact")),
              QStringLiteral("Standings will update. No existing pairings will change."));
    EXPECT_EQ(text(QStringLiteral("correctionDeadlineConfirmation")),
              QStringLiteral("Saving confirms that the error was reported within the announced deadline or before "
                             "results were published."));
    // The clear choice sits in the collapsed section of other results, which has to be opened
    // before the chip can be clicked.
    click(find<kit::ExpandableSection>(QStringLiteral("otherResults"))->headerButton());
    auto* clear = find<ChoiceChip>(QStringLiteral("correction-result-pending"));
    ASSERT_NE(clear, nullptr);
    EXPECT_EQ(clear->text(), QStringLiteral("Clear result"));
    click(clear);
    // Board 2 of round 3 holds a Black win, so pending is a real change, and no timing has to be
    // picked first.
    EXPECT_TRUE(saveEnabled());
    click(QStringLiteral("saveCorrectionButton"));
    ASSERT_TRUE(settle([&] { return m_result.isFinished(); }));
    EXPECT_EQ(listed().rounds[2].games[1].result, GameResult::pending);
    EXPECT_EQ(listed().resultCorrections.first().timing, CorrectionTiming::withinDeadline);
}

// played() publishes rounds 1 and 2 and leaves round 3 as a draft. That draft was paired from the
// old result, so a correction within the deadline discards it.
TEST_F(BoardCorrectionPageTest, aCorrectionWithinTheDeadlineRemovesTheNextRoundsDraft)
{
    start({played(3, QStringLiteral("dutch"), true)});
    open(2, 1);
    click(QStringLiteral("correction-timing-withinDeadline"));
    EXPECT_EQ(text(QStringLiteral("correction-impact")),
              QStringLiteral("Standings will update. The round 3 draft will be removed; create a new preview before "
                             "publishing."));
    click(QStringLiteral("correction-result-draw"));
    click(QStringLiteral("saveCorrectionButton"));
    ASSERT_TRUE(settle([&] { return m_result.isFinished(); }));
    // The save that turns the Black win on round 2, board 1 into a draw also drops the draft,
    // leaving two of the three rounds.
    EXPECT_EQ(listed().rounds.size(), 2);
    EXPECT_EQ(listed().rounds[1].games[0].result, GameResult::draw);
}

// The page's copy is the concurrency check: anything stored while it is open fails the save, and the
// page stays with the organizer's input.
TEST_F(BoardCorrectionPageTest, aChangeStoredWhileThePageIsOpenFailsTheSaveAndKeepsTheInput)
{
    start({played(3)});
    BoardCorrectionPage* page = open(3, 1);
    click(QStringLiteral("correction-result-black"));
    // The city has nothing to do with the board, yet the save must fail: a change elsewhere in the
    // tournament is enough.
    ASSERT_EQ(store::testing::outcome(controller->updateTournament(
                  [](core::Tournament& t) { t.city = QStringLiteral("Pécs"); }, listed().id)),
              QStringLiteral("<ok>"));
    click(QStringLiteral("saveCorrectionButton"));
    // A failed save leaves the future unfinished, so the test waits for the error text instead.
    ASSERT_TRUE(settle([&] { return !page->error().isEmpty(); }));
    EXPECT_EQ(page->error(), QStringLiteral("The tournament changed. Reopen the result and review the correction."));
    EXPECT_EQ(find<kit::ErrorNote>(QStringLiteral("correctionError"))->text(), page->error());
    // The page must be ready for another try: no longer saving, the choice kept, and the button
    // back to its usual label.
    EXPECT_FALSE(page->isSaving());
    EXPECT_EQ(page->chosen(), GameResult::black);
    EXPECT_FALSE(m_result.isFinished());
    EXPECT_TRUE(listed().resultCorrections.isEmpty());
    EXPECT_EQ(find<QPushButton>(QStringLiteral("saveCorrectionButton"))->text(), QStringLiteral("Save correction"));
}

// A rating-only correction is stored directly, without the page. Opening the same board afterwards
// must then fix the timing to ratingOnly without asking.
TEST_F(BoardCorrectionPageTest, afterARatingOnlyCorrectionOnlyTheRatingReportCanChange)
{
    start({played(4)});
    const core::Tournament screen = listed();
    // The old game is read from the same copy that is passed as the screen's tournament, and the
    // new one has the same players, 3 and 1, with a draw in place of the Black win.
    ASSERT_EQ(store::testing::outcome(rounds::recordResultCorrection(*controller,
                                                                     screen,
                                                                     core::publishedGameJson(screen, 2, 1),
                                                                     QStringLiteral("Appeal upheld"),
                                                                     game(1, 3, 1, GameResult::draw).toJson(),
                                                                     QDateTime::currentDateTime().addSecs(-60),
                                                                     2,
                                                                     CorrectionTiming::ratingOnly)),
              QStringLiteral("<ok>"));
    // The stored game is unchanged; its row notes the rating correction.
    EXPECT_EQ(listed().rounds[1].games[0].result, GameResult::black);

    BoardCorrectionPage* page = open(2, 1);
    EXPECT_EQ(find(QStringLiteral("correctionTimingQuestion")), nullptr);
    EXPECT_EQ(page->report().timing, CorrectionTiming::ratingOnly);
    // The page starts from the result the rating report now holds.
    EXPECT_EQ(page->before(), GameResult::draw);
    // The section is opened first, so the missing clear choice is not merely folded away.
    click(find<kit::ExpandableSection>(QStringLiteral("otherResults"))->headerButton());
    EXPECT_EQ(find(QStringLiteral("correction-result-pending")), nullptr);
    EXPECT_EQ(text(QStringLiteral("correction-impact")),
              QStringLiteral("Only the rating report will change after the tournament ends. Standings and pairings "
                             "stay unchanged."));
    auto* subtitle =
        find(QStringLiteral("correctionHistory"))->findChild<QLabel*>(QStringLiteral("correctionHistorySubtitle"));
    ASSERT_NE(subtitle, nullptr);
    EXPECT_TRUE(subtitle->text().endsWith(QStringLiteral("\nRating report only")));
}

// Four players need three rounds in a round robin, so round 3 ends the event. There is no later
// pairing to ask about, and the impact text speaks of final standings and of reports already made.
TEST_F(BoardCorrectionPageTest, theLastRoundOfAFinishedRoundRobinUpdatesTheFinalStandings)
{
    core::Tournament t = played(3, QStringLiteral("roundRobin"));
    t.plannedRounds = 3;
    t.finished = true;
    start({t});
    BoardCorrectionPage* page = open(3, 1);
    EXPECT_EQ(find(QStringLiteral("correctionTimingQuestion")), nullptr);
    EXPECT_EQ(page->report().timing, CorrectionTiming::withinDeadline);
    EXPECT_EQ(text(QStringLiteral("correction-impact")),
              QStringLiteral("Final standings will update. Create new reports and update any shared results."));
    // The timing is withinDeadline as in the unfinished Swiss, but here the page shows no deadline
    // sentence.
    EXPECT_EQ(text(QStringLiteral("correctionDeadlineConfirmation")), QStringLiteral("<hidden>"));
}

// Checks the page on its own, outside the shell. The team tournament is not stored anywhere; the
// page gets it through its options.
TEST_F(BoardCorrectionPageTest, aTeamBoardShowsItsPlayersByColourAndNeverOffersClear)
{
    start({played(1)});
    core::Tournament team = tournamentOf(4);
    team.teamEvent = core::TeamSettings{};
    team.system = QStringLiteral("teamSwiss");
    core::Team home;
    home.number = 1;
    home.name = QStringLiteral("Home");
    home.roster = {1, 2};
    core::Team away;
    away.number = 2;
    away.name = QStringLiteral("Away");
    away.roster = {3, 4};
    team.teamEvent->teams = {home, away};
    // On board 2 the away player has White.
    team.teamEvent->rounds = {
        core::createTeamRound(1,
                              {core::TeamMatch(1,
                                               2,
                                               {core::MatchBoard(1, 1, 3, GameResult::white, true, true),
                                                core::MatchBoard(2, 2, 4, GameResult::draw, true, false)})},
                              true)};
    // Board numbers count within a match, so the home team has to be given along with round and
    // board.
    BoardCorrectionPage::Options options;
    options.tournament = team;
    options.round = 1;
    options.board = 2;
    options.homeTeam = 1;
    // The test does not save, so a finished future is enough here.
    options.onSave = [](const core::Json&, const core::Json&, CorrectionTiming, const QString&, const QDateTime&) {
        return QtFuture::makeReadyFuture();
    };
    BoardCorrectionPage page(options);
    page.resize(800, 900);
    page.show();
    QTest::qWait(5);
    // White comes first: away player 4 has White on this board, although home player 2 is listed
    // first in the match.
    EXPECT_EQ(page.findChild<QLabel*>(QStringLiteral("correctionPlayers"))->text(),
              QString::fromUtf16(u"Player 4 — Player 2"));
    EXPECT_EQ(page.before(), GameResult::draw);
    EXPECT_EQ(page.findChild<QWidget*>(QStringLiteral("correction-result-pending")), nullptr);
}

} // namespace
} // namespace bv::screens
