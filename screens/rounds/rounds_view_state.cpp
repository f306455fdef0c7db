/*
 * Works out what the rounds section shows from a tournament and a small view state, and changes
 * that state when the user acts. shownRoundIndex settles the round, deriveRoundsView builds the
 * lists, texts and action flags for it, and focusAfterRoundAction reads nothing but that result.
 * Deriving never writes to the view state; the choose, set, toggle and clear functions do, so a
 * view must be derived again after any of them. isRoundEditable supplies the rule that boardEntry
 * expects in its editable argument.
 */
#include "screens/rounds/rounds_view_state.h"

#include "core/result_corrections.h"
#include "core/scoring.h"

#include <algorithm>

namespace bv::screens {
namespace {

// Compares round numbers, not addresses, so a copy of the round also matches. The empty check must
// come first because last() needs an element.
bool isLastRound(const core::Tournament& tournament, const core::Round& round)
{
    return !tournament.rounds.isEmpty() && tournament.rounds.last().number == round.number;
}

} // namespace

int shownRoundIndex(const core::Tournament& tournament, std::optional<qint64> shownRound)
{
    const qint64 count = tournament.rounds.size();
    if (count == 0) {
        return -1;
    }
    // With 3 rounds, no pinned round gives index 2, a pinned 5 gives 4 and is clamped to 2, and a
    // pinned 0 gives -1 and is clamped to 0. The early return for no rounds keeps the upper bound
    // from falling below the lower one.
    const qint64 wanted = shownRound.value_or(count) - 1;
    return static_cast<int>(std::clamp<qint64>(wanted, 0, count - 1));
}

RoundsView deriveRoundsView(const core::Tournament& tournament, const RoundsViewState& state, bool busy)
{
    RoundsView view;
    const int index = shownRoundIndex(tournament, state.shownRound);
    // Without rounds the default view goes back, whose shownIndex is 0 and not -1, so it must not
    // be used as an index then.
    if (index < 0) {
        return view;
    }
    const core::Round& round = tournament.rounds[index];
    const qint64 count = tournament.rounds.size();
    view.shownIndex = index;
    view.shownNumber = round.number;
    view.shownPublished = round.published;
    for (int i = 0; i < round.games.size(); ++i) {
        if (round.games[i].result == core::GameResult::pending) {
            view.pendingGames.append(i);
        }
    }
    // An unset filter equals no round number. A filter with nothing left to list counts as off, so
    // the full list appears even before clearStaleFilter has run.
    view.filterActive = state.pendingFilterRound == round.number && !view.pendingGames.isEmpty();
    if (view.filterActive) {
        view.listedGames = view.pendingGames;
    } else {
        view.listedGames.reserve(round.games.size());
        for (int i = 0; i < round.games.size(); ++i) {
            view.listedGames.append(i);
        }
    }
    // A copy without rounds never matches, and a round published since the copy hides it.
    view.confirmationShows = state.pendingDiscard && !state.pendingDiscard->rounds.isEmpty()
                             && state.pendingDiscard->rounds.last().number == round.number && !round.published;

    view.subtitle = round.published ? QStringLiteral("Round %1 · Published").arg(round.number)
                                    : QStringLiteral("Round %1 · Draft").arg(round.number);
    const QString schedule = roundScheduleText(tournament, round.number);
    if (!schedule.isEmpty()) {
        view.subtitle += QStringLiteral(" · ") + schedule;
    }

    // Relies on rounds being numbered 1 to count without gaps, as does the clamped index above.
    const bool atLast = round.number == count;
    view.showPendingChip = round.published && !view.pendingGames.isEmpty();
    view.showPublish = !round.published;
    view.showDiscard = !round.published;
    // Looks for pending games in the shown round alone, while completing needs all rounds done.
    // The two are never offered together: with 5 planned rounds, 4 existing ones can allow
    // pairing, and only 5 can allow completing.
    view.showPairNext = round.published && view.pendingGames.isEmpty() && atLast && count < tournament.plannedRounds;
    view.pairNextEnabled = view.showPairNext && !busy;
    const bool allComplete = std::all_of(tournament.rounds.cbegin(),
                                         tournament.rounds.cend(),
                                         [](const core::Round& r) { return core::isRoundPublishedAndComplete(r); });
    view.showComplete = atLast && allComplete && tournament.plannedRounds == count && !tournament.finished;
    return view;
}

RoundsFocus focusAfterRoundAction(const RoundsView& view)
{
    // A draft comes first, then open results, then the next step. While busy, a disabled pairing
    // button is passed over and the answer is none, since showComplete cannot be set alongside it.
    if (view.showPublish) {
        return RoundsFocus::publish;
    }
    if (view.shownPublished && !view.pendingGames.isEmpty()) {
        return RoundsFocus::pendingBoard;
    }
    if (view.showPairNext && view.pairNextEnabled) {
        return RoundsFocus::pairNext;
    }
    if (view.showComplete) {
        return RoundsFocus::complete;
    }
    return RoundsFocus::none;
}

QString roundScheduleText(const core::Tournament& tournament, qint64 round)
{
    // Round numbers start at 1 and the list at 0. With 2 recorded starts, round 2 reads entry 1
    // and round 3 yields the empty text.
    if (!tournament.operations || round < 1 || tournament.operations->roundStarts.size() < round) {
        return {};
    }
    // Taken by value, so replacing the first T with a space leaves the organizer record as it was.
    QString start = tournament.operations->roundStarts[round - 1];
    if (start.isEmpty()) {
        return {};
    }
    const qsizetype t = start.indexOf(u'T');
    if (t >= 0) {
        start[t] = u' ';
    }
    return start + QStringLiteral(" · ") + tournament.operations->timeZone;
}

void clearStaleFilter(RoundsViewState& state, const core::Tournament& tournament)
{
    if (!state.pendingFilterRound) {
        return;
    }
    // Searches for the filter's own round, which need not be the one on show. The early return
    // above makes dereferencing the optional valid here.
    const bool stillPending =
        std::any_of(tournament.rounds.cbegin(), tournament.rounds.cend(), [&state](const core::Round& round) {
            return round.published && round.number == *state.pendingFilterRound
                   && std::any_of(round.games.cbegin(), round.games.cend(), [](const core::Game& game) {
                          return game.result == core::GameResult::pending;
                      });
        });
    if (!stillPending) {
        state.pendingFilterRound.reset();
    }
}

void chooseRound(RoundsViewState& state, qint64 round)
{
    state.shownRound = round;
    // The open board is stored without its round, so keeping it would open the picker on the same
    // board number of the newly chosen round.
    state.openResultBoard.reset();
    state.pendingDiscard.reset();
    state.pendingFilterRound.reset();
}

void setPendingFilter(RoundsViewState& state, qint64 round, bool on)
{
    state.pendingFilterRound = on ? std::optional<qint64>(round) : std::nullopt;
    // Switching the filter changes which rows are listed, and the row holding the open picker may
    // be gone.
    state.openResultBoard.reset();
}

void toggleDiscardConfirmation(RoundsViewState& state, const core::Tournament& tournament, bool confirmationShows)
{
    // Decides by what is visible, not by whether a copy exists. A leftover copy can be hidden
    // because its round no longer matches, and then a press replaces it with a fresh one instead
    // of merely clearing it.
    if (confirmationShows) {
        state.pendingDiscard.reset();
    } else {
        state.pendingDiscard = tournament.deepCopy();
    }
}

void toggleResultPicker(RoundsViewState& state, qint64 board)
{
    // With board 3 open, tapping 5 moves the picker to 5, and tapping 5 again closes it. An empty
    // optional equals no board, so the first tap opens.
    if (state.openResultBoard == board) {
        state.openResultBoard.reset();
    } else {
        state.openResultBoard = board;
    }
}

bool isRoundEditable(const core::Tournament& tournament, const core::Round& round)
{
    if (!round.published) {
        return false;
    }
    // Outside a sample, published rounds stay editable even after the tournament is finished;
    // boardEntry then sends their boards to the correction page.
    return !tournament.demo || (isLastRound(tournament, round) && !tournament.finished);
}

BoardEntry
boardEntry(const core::Tournament& tournament, const core::Round& round, const core::Game& game, bool editable)
{
    if (!editable || game.black == 0) {
        return BoardEntry::none;
    }
    // Needs no check for the last round or a finished tournament, provided editable came from
    // isRoundEditable, which has already applied both to samples.
    if (tournament.demo) {
        return BoardEntry::inlinePicker;
    }
    if (game.result == core::GameResult::pending && isLastRound(tournament, round) && !tournament.finished) {
        return BoardEntry::inlinePicker;
    }
    // Reached, for example, by a board of the last round that already has a result, or by a
    // pending board of an earlier round.
    return BoardEntry::correctionPage;
}

bool hasRatingOnlyCorrection(const core::Tournament& tournament, core::BoardRef board)
{
    // The matcher is built once for the board and tried on each recorded correction; with none
    // recorded the answer is false.
    const auto matches = core::isRatingOnlyCorrectionOf(board.round, board.board);
    return std::any_of(tournament.resultCorrections.cbegin(), tournament.resultCorrections.cend(), matches);
}

} // namespace bv::screens
