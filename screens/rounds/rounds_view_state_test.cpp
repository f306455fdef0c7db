/*
 * Checks the functions that turn a tournament and a small RoundsViewState into what the rounds
 * screen shows, which control takes the focus and where a tapped board leads. Two helpers build
 * the inputs: one makes a tournament, the other a state. Most tests pass both to deriveRoundsView
 * and compare fields of the returned view. Functions that change the state work on it in place, so
 * those tests check the stored fields, derive the view again, or do both. The state names rounds
 * by number from 1, while shownRoundIndex and the tournament's round list count from 0.
 */
#include "screens/rounds/rounds_view_state.h"

#include "pairing/testing/small_tournaments.h"

#include <gtest/gtest.h>

namespace bv::screens {
namespace {

using core::GameResult;
using pairing::testing::addRound;
using pairing::testing::game;
using pairing::testing::tournamentOf;

// Four players, `rounds` rounds of two boards; the last round's boards get `lastResults`.
core::Tournament played(int rounds,
                        int planned,
                        bool lastPublished = true,
                        GameResult lastFirst = GameResult::white,
                        GameResult lastSecond = GameResult::draw)
{
    // Rounds before the last are published with both results entered, so a draft or an open board
    // can occur in the last round alone. played(2, 5, false, pending, pending) gives a finished
    // first round and an unpublished second one with two open boards.
    core::Tournament t = tournamentOf(4);
    t.plannedRounds = planned;
    for (int r = 1; r <= rounds; ++r) {
        const bool last = r == rounds;
        addRound(
            t,
            {game(1, 1, 2, last ? lastFirst : GameResult::white), game(2, 3, 4, last ? lastSecond : GameResult::black)},
            !last || lastPublished);
    }
    return t;
}

// Without a round the state follows the newest one. A filter names the round whose open boards are
// wanted, and `discard` is the tournament copy that a discard confirmation was opened for.
RoundsViewState showing(std::optional<qint64> round,
                        std::optional<qint64> filter = std::nullopt,
                        std::optional<core::Tournament> discard = std::nullopt)
{
    RoundsViewState state;
    state.shownRound = round;
    state.pendingFilterRound = filter;
    state.pendingDiscard = std::move(discard);
    return state;
}

TEST(RoundsViewStateTest, theShownRoundFollowsTheNewestUnlessPinnedAndClampsAPinThatIsGone)
{
    const core::Tournament t = played(4, 7);
    // Four rounds give the indexes 0 to 3. With no pin the newest wins, and a pin of 5 falls back
    // to it as well, although the plan of seven rounds would allow a round 5.
    EXPECT_EQ(shownRoundIndex(t, std::nullopt), 3);
    EXPECT_EQ(shownRoundIndex(t, 2), 1);
    EXPECT_EQ(shownRoundIndex(t, 5), 3);
    EXPECT_EQ(shownRoundIndex(t, 0), 0);
    // A tournament without rounds yields -1, so a caller has to test for it before using the
    // result as an index.
    EXPECT_EQ(shownRoundIndex(tournamentOf(4), std::nullopt), -1);
    // The view reports the clamped number: pinned to 5 with four rounds, it says 4.
    EXPECT_EQ(deriveRoundsView(t, showing(5), false).shownNumber, 4);
}

// Which of the chooser's actions a round offers, by the round's state and the tournament's plan.
TEST(RoundsViewStateTest, offersOnlyTheActionsTheRoundAllows)
{
    struct Case
    {
        const char* name;
        core::Tournament tournament;
        std::optional<qint64> shown;
        bool busy;
        // The flags stand in the order in which the loop compares them, and the rows below fill
        // them by position. A new flag needs a value at the same place in each row.
        bool chip, publish, pairNext, pairEnabled, complete, discard;
    };
    // With all five planned rounds complete, this tournament would offer completion, as the row
    // for the last planned round shows. The finished flag is the one difference, and it takes that
    // offer away.
    core::Tournament finished = played(5, 5);
    finished.finished = true;
    // Some rows differ from a neighbour in one input. A draft with two open boards shows no
    // pending chip, since publishing comes first. While busy, the pairing button stays in place
    // but is disabled. With 4 of 4 rounds complete but round 2 on show, nothing is offered,
    // because the actions belong to the newest round.
    const Case cases[] = {
        {"draft round",
         played(2, 5, false, GameResult::pending, GameResult::pending),
         {},
         false,
         false,
         true,
         false,
         false,
         false,
         true},
        {"published with a pending board",
         played(2, 5, true, GameResult::white, GameResult::pending),
         {},
         false,
         true,
         false,
         false,
         false,
         false,
         false},
        {"published and complete, rounds left", played(2, 5), {}, false, false, false, true, true, false, false},
        {"pairing while busy", played(2, 5), {}, true, false, false, true, false, false, false},
        {"last planned round complete", played(5, 5), {}, false, false, false, false, false, true, false},
        {"completed tournament", finished, {}, false, false, false, false, false, false, false},
        {"five of seven rounds complete", played(5, 7), {}, false, false, false, true, true, false, false},
        {"an earlier round on show", played(4, 4), 2, false, false, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RoundsView view = deriveRoundsView(c.tournament, showing(c.shown), c.busy);
        EXPECT_EQ(view.showPendingChip, c.chip);
        EXPECT_EQ(view.showPublish, c.publish);
        EXPECT_EQ(view.showPairNext, c.pairNext);
        EXPECT_EQ(view.pairNextEnabled, c.pairEnabled);
        EXPECT_EQ(view.showComplete, c.complete);
        EXPECT_EQ(view.showDiscard, c.discard);
    }
}

TEST(RoundsViewStateTest, theFocusAfterARoundActionGoesToTheStepTheRoundWaitsFor)
{
    struct Case
    {
        const char* name;
        core::Tournament tournament;
        bool busy;
        RoundsFocus focus;
    };
    // The third and fourth rows hold the same tournament and differ in the busy flag alone: a
    // disabled pairing button gets no focus, so the answer becomes none.
    const Case cases[] = {
        {"a new draft", played(2, 5, false, GameResult::pending, GameResult::pending), false, RoundsFocus::publish},
        {"published with a result to enter",
         played(2, 5, true, GameResult::white, GameResult::pending),
         false,
         RoundsFocus::pendingBoard},
        {"complete with rounds left", played(2, 5), false, RoundsFocus::pairNext},
        {"still pairing", played(2, 5), true, RoundsFocus::none},
        {"the last planned round complete", played(5, 5), false, RoundsFocus::complete},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The focus is worked out from the derived view and not from the tournament, so it can't
        // point to an action that the view leaves out.
        EXPECT_EQ(focusAfterRoundAction(deriveRoundsView(c.tournament, showing({}), c.busy)), c.focus);
    }
}

TEST(RoundsViewStateTest, thePendingFilterListsOpenBoardsAndEndsWithTheLastMissingResult)
{
    // In round 2 the first board is open and the second is a draw, so the filter has one board to
    // keep and one to drop.
    core::Tournament t = played(2, 5, true, GameResult::pending, GameResult::draw);
    RoundsViewState state;
    setPendingFilter(state, 2, true);
    RoundsView view = deriveRoundsView(t, state, false);
    EXPECT_TRUE(view.filterActive);
    // These are positions in the round's game list, not board numbers: the open game is board 1
    // and is listed as 0.
    EXPECT_EQ(view.pendingGames, QList<int>{0});
    EXPECT_EQ(view.listedGames, QList<int>{0});

    // A filter for another round than the one on show lists every board.
    EXPECT_FALSE(deriveRoundsView(t, showing(1, 2), false).filterActive);

    clearStaleFilter(state, t);
    // The filter survives the cleanup while its round still has an open board. The result set on
    // the next line closes the last one, and the same call then removes the filter.
    EXPECT_EQ(state.pendingFilterRound, 2);
    t.rounds[1].games[0].result = GameResult::black;
    clearStaleFilter(state, t);
    EXPECT_FALSE(state.pendingFilterRound.has_value());
    view = deriveRoundsView(t, state, false);
    EXPECT_FALSE(view.filterActive);
    // With the filter gone, both games are listed again, in their stored order.
    EXPECT_EQ(view.listedGames, (QList<int>{0, 1}));
    EXPECT_FALSE(view.showPendingChip);
}

TEST(RoundsViewStateTest, theDiscardConfirmationShowsForTheCopysDraftOnly)
{
    // Three rounds, the third a draft with two open boards: a discard confirmation can apply to
    // round 3 and to no other.
    const core::Tournament t = played(3, 5, false, GameResult::pending, GameResult::pending);
    RoundsViewState state;
    // The toggle is told whether the confirmation shows at present. Here the answer is false, so
    // it stores a copy of the tournament; called again with true, it drops the copy.
    toggleDiscardConfirmation(state, t, deriveRoundsView(t, state, false).confirmationShows);
    ASSERT_TRUE(state.pendingDiscard.has_value());
    EXPECT_TRUE(core::tournamentsEqual(*state.pendingDiscard, t));
    EXPECT_TRUE(deriveRoundsView(t, state, false).confirmationShows);

    // Pressed again, the confirmation goes away.
    toggleDiscardConfirmation(state, t, deriveRoundsView(t, state, false).confirmationShows);
    EXPECT_FALSE(state.pendingDiscard.has_value());

    // Choosing another round hides it too.
    toggleDiscardConfirmation(state, t, false);
    // The picker and the filter are set as well, so that the call to chooseRound has three things
    // to clear and a new pin to store.
    state.openResultBoard = 1;
    state.pendingFilterRound = 3;
    chooseRound(state, 2);
    EXPECT_FALSE(state.pendingDiscard.has_value());
    EXPECT_FALSE(state.openResultBoard.has_value());
    EXPECT_FALSE(state.pendingFilterRound.has_value());
    EXPECT_EQ(state.shownRound, 2);

    // The copy's last round must be the round on show, and still a draft.
    state = showing(std::nullopt, std::nullopt, t);
    // The copy's draft is round 3 but the view is pinned to round 2, so the confirmation stays
    // hidden although the copy is still there.
    EXPECT_FALSE(deriveRoundsView(t, showing(2, std::nullopt, t), false).confirmationShows);
    // The copy still holds a draft, but the live round has been published meanwhile, and that is
    // enough to hide the confirmation.
    core::Tournament published = t;
    published.rounds.last().published = true;
    EXPECT_FALSE(deriveRoundsView(published, state, false).confirmationShows);
    // A copy without rounds has no last round to match, and the answer must be false.
    EXPECT_FALSE(deriveRoundsView(t, showing(std::nullopt, std::nullopt, tournamentOf(4)), false).confirmationShows);
}

TEST(RoundsViewStateTest, theSubtitleCarriesTheRoundsPlannedStartWhenThereIsOne)
{
    core::Tournament t = played(3, 5);
    EXPECT_EQ(deriveRoundsView(t, {}, false).subtitle, QString::fromUtf16(u"Round 3 · Published"));
    t.operations = core::EventOperations{};
    t.operations->timeZone = QStringLiteral("Europe/Budapest");
    // Starts belong to rounds by position, so the third entry is the one for round 3. The empty
    // second entry means round 2 has no start, and its subtitle then leaves out the time zone too.
    t.operations->roundStarts = {QStringLiteral("2026-03-01T10:00"), QString(), QStringLiteral("2026-03-02T15:30")};
    EXPECT_EQ(deriveRoundsView(t, {}, false).subtitle,
              QString::fromUtf16(u"Round 3 · Published · 2026-03-02 15:30 · Europe/Budapest"));
    EXPECT_EQ(deriveRoundsView(t, showing(2), false).subtitle, QString::fromUtf16(u"Round 2 · Published"));
    // Round numbers outside the list, 4 of three on one side and 0 on the other, give an empty
    // text.
    EXPECT_EQ(roundScheduleText(t, 4), QString());
    EXPECT_EQ(roundScheduleText(t, 0), QString());
    const core::Tournament draft = played(1, 5, false, GameResult::pending, GameResult::pending);
    EXPECT_EQ(deriveRoundsView(draft, {}, false).subtitle, QString::fromUtf16(u"Round 1 · Draft"));
}

// The entry path of a tapped board, in the order the rules are tried.
TEST(RoundsViewStateTest, routesATappedBoardToThePickerTheCorrectionPageOrNothing)
{
    struct Case
    {
        const char* name;
        bool demo;
        bool finished;
        int roundNumber; // of three
        bool lastPublished;
        GameResult result;
        qint64 black;
        BoardEntry expected;
    };
    // The demo flag changes two outcomes. An entered result of the current round opens the picker
    // instead of the correction page, and an earlier or finished round leads nowhere. A draft
    // round and a bye, which has 0 as its black player, lead nowhere for an ordinary tournament
    // too.
    const Case cases[] = {
        {"open result of the current round", false, false, 3, true, GameResult::pending, 2, BoardEntry::inlinePicker},
        {"entered result of the current round",
         false,
         false,
         3,
         true,
         GameResult::white,
         2,
         BoardEntry::correctionPage},
        {"earlier round", false, false, 2, true, GameResult::white, 2, BoardEntry::correctionPage},
        {"open board of an earlier round", false, false, 2, true, GameResult::pending, 2, BoardEntry::correctionPage},
        {"finished tournament", false, true, 3, true, GameResult::pending, 2, BoardEntry::correctionPage},
        {"bye board", false, false, 3, true, GameResult::bye, 0, BoardEntry::none},
        {"draft round", false, false, 3, false, GameResult::pending, 2, BoardEntry::none},
        {"sample, current round entered", true, false, 3, true, GameResult::white, 2, BoardEntry::inlinePicker},
        {"sample, earlier round", true, false, 2, true, GameResult::white, 2, BoardEntry::none},
        {"sample, finished", true, true, 3, true, GameResult::white, 2, BoardEntry::none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        core::Tournament t = tournamentOf(4);
        for (int r = 1; r <= 3; ++r) {
            addRound(t, {game(1, 1, c.black, c.result)}, r < 3 || c.lastPublished);
        }
        t.demo = c.demo;
        t.finished = c.finished;
        // The reference is taken once all three rounds are in the list, as adding a round may move
        // the ones already stored.
        const core::Round& round = t.rounds[c.roundNumber - 1];
        EXPECT_EQ(boardEntry(t, round, round.games[0], isRoundEditable(t, round)), c.expected);
    }
}

TEST(RoundsViewStateTest, theResultButtonTogglesOnePickerAtATime)
{
    RoundsViewState state;
    toggleResultPicker(state, 3);
    EXPECT_EQ(state.openResultBoard, 3);
    toggleResultPicker(state, 5);
    EXPECT_EQ(state.openResultBoard, 5);
    toggleResultPicker(state, 5);
    EXPECT_FALSE(state.openResultBoard.has_value());
    // Turning on the filter changes which boards are listed, so a picker left open on one of them
    // has to close.
    state.openResultBoard = 2;
    setPendingFilter(state, 1, true);
    EXPECT_FALSE(state.openResultBoard.has_value());
}

} // namespace
} // namespace bv::screens
