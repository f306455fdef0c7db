#pragma once

// The rules of the Rounds section as plain functions over the tournament on show and the
// section's view state: which round is shown, which boards are listed, which actions are offered,
// and how a tapped board is entered. The widgets read these and paint; tests check them directly.

#include "core/board_ref.h"
#include "core/round.h"
#include "core/tournament.h"

#include <QList>
#include <QString>

#include <optional>

namespace bv::screens {

// The view state of the Rounds section. It survives rebuilds; a new tournament starts afresh.
struct RoundsViewState
{
    // The round picked in the chooser; none follows the newest round.
    std::optional<qint64> shownRound;
    // The board whose inline result picker is open; at most one.
    std::optional<qint64> openResultBoard;
    // The copy of the tournament taken when "Discard draft" was pressed; the discard runs against it.
    std::optional<core::Tournament> pendingDiscard;
    // The round for which only boards awaiting a result are listed.
    std::optional<qint64> pendingFilterRound;
};

// What the section shows for a tournament with rounds.
struct RoundsView
{
    // Index into the tournament's rounds and that round's number.
    int shownIndex = 0;
    qint64 shownNumber = 0;
    bool shownPublished = false;
    // Indices into the shown round's games, in stored order.
    QList<int> pendingGames;
    QList<int> listedGames;
    bool filterActive = false;
    bool confirmationShows = false;
    // "Round <N> · Draft" or "Round <N> · Published", with the schedule when there is one.
    QString subtitle;

    // The chooser's actions.
    bool showPendingChip = false;
    bool showPublish = false;
    bool showPairNext = false;
    bool pairNextEnabled = false;
    bool showComplete = false;
    bool showDiscard = false;
};

// The index of the round on show: (shownRound, or the number of rounds) minus 1, clamped to the
// rounds that exist, so a pinned number that is gone shows the nearest round. -1 without rounds.
int shownRoundIndex(const core::Tournament& tournament, std::optional<qint64> shownRound);

// The derived view of a tournament that has rounds; busy disables the pairing button.
RoundsView deriveRoundsView(const core::Tournament& tournament, const RoundsViewState& state, bool busy);

// Where the keyboard focus goes after a round action taken from the keyboard (pairing, publishing,
// discarding) took away the button it was on: to the step the round now waits for.
enum class RoundsFocus
{
    publish,
    // The first board still waiting for its result.
    pendingBoard,
    pairNext,
    complete,
    none,
};
RoundsFocus focusAfterRoundAction(const RoundsView& view);

// The planned start of round n from the organizer record: "<date> <time> · <time zone>", or the
// empty text when no start is recorded for it.
QString roundScheduleText(const core::Tournament& tournament, qint64 round);

// The view state after the controller notified: the pending filter ends once its round has no
// pending board left (or is no longer a published round).
void clearStaleFilter(RoundsViewState& state, const core::Tournament& tournament);

// The chooser picked a round: it is pinned, and the picker, the discard confirmation and the filter
// close.
void chooseRound(RoundsViewState& state, qint64 round);
// The pending chip was toggled for round n.
void setPendingFilter(RoundsViewState& state, qint64 round, bool on);
// "Discard draft": hides the confirmation when it shows, else takes the copy that the discard will
// run against.
void toggleDiscardConfirmation(RoundsViewState& state, const core::Tournament& tournament, bool confirmationShows);
// The result button of an inline-entry board: opens its picker, or closes it when it was open.
void toggleResultPicker(RoundsViewState& state, qint64 board);

// How a board of the list is entered.
enum class BoardEntry
{
    // Not editable or a bye board: no button.
    none,
    // The inline result picker under the row.
    inlinePicker,
    // The audited correction page.
    correctionPage,
};

// A row of round r is editable when r is published and either the tournament is no sample, or r
// is the last round of an unfinished tournament (a sample changes only its current round).
bool isRoundEditable(const core::Tournament& tournament, const core::Round& round);
// The entry path of a tapped board, in order: no button when not editable or without Black; the
// picker in a sample tournament; the picker for an open result of the last round of an unfinished
// tournament; otherwise the correction page. Result entry accepts exactly the picker's cases.
BoardEntry
boardEntry(const core::Tournament& tournament, const core::Round& round, const core::Game& game, bool editable);

// Whether a rating-only correction is recorded for the board of the round, so that the row notes
// that standings are unchanged.
bool hasRatingOnlyCorrection(const core::Tournament& tournament, core::BoardRef board);

} // namespace bv::screens
