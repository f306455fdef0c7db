#pragma once

#include "core/game_result.h"
#include "core/team_settings.h"

#include <QFuture>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace bv::core {
class Clock;
struct Tournament;
} // namespace bv::core

namespace bv::store {
class WorkspaceController;
}

namespace bv::rounds {

// The changes an organizer makes to a team tournament between and during its rounds. Team-data
// operations change the controller's copy of the selected tournament (which the repository validates
// before storing it); match operations are stored edits that run on the stored tournament and refuse
// when it no longer equals the copy the screen showed. Each one rebuilds the individual rounds from
// the team rounds and writes its activity-log entries. The futures fail with the operation's
// StateError or FormatError; nothing is saved then.

// ---- Helpers of the team screens

// True for a team tournament that is no demo, not finished, open for registration, with rounds still
// to pair and no draft team round.
bool canAdmitTeams(const core::Tournament& tournament);

// "Bye" for 0, otherwise the team's name (its number when no such team is registered).
QString teamNameOrBye(const core::Tournament& tournament, qint64 team);

// One line: "Result W award" or "Standings adjustment", the round or "All rounds", the teams or
// "All teams", and the points, e.g. "Standings adjustment · Round 2 · Team 1, Team 3 · -1 MP / 0 GP".
QString describeTeamPointAssignment(const core::Tournament& tournament, const core::TeamPointAdjustment& assignment);

// Removes a selected team from the selection, adds any other.
void toggleTeamSelection(QList<qint64>& selection, qint64 team);

// ---- The changes themselves, on one tournament (the parts the operations below queue); their log
// entries carry the clock's time

// Adds a team, giving it a zero-point bye match in every team round already paired. Throws
// StateError("Close the draft round or reopen registration before adding a team.") when teams
// cannot be admitted, FormatError for a number in use or a late team not numbered after every
// other, and the team competition's validation errors; the tournament is unchanged then.
void registerTeam(core::Tournament& tournament, const core::Team& team, const core::Clock& clock);

// Replaces the team registered under previousNumber. Once play has started the number is fixed and
// the roster may only gain reserves at its end. Throws StateError for a demo or a draft round,
// FormatError for the rules above, an unknown team or the validation; the tournament is unchanged then.
void updateRegisteredTeam(core::Tournament& tournament,
                          qint64 previousNumber,
                          const core::Team& team,
                          const core::Clock& clock);

// Moves the references to a renumbered team: the team lists of point assignments and the Baku boundary.
void renumberTeamReferences(core::TeamSettings& settings, qint64 previousNumber, qint64 newNumber);

// Adds (no index), replaces (index and assignment) or removes (index, no assignment) a team point
// assignment and logs it with the reason and whether it changed data a published pairing used.
// Throws StateError("The point assignment no longer exists.") for an index outside the list.
void applyTeamPointAssignment(core::Tournament& tournament,
                              std::optional<int> index,
                              std::optional<core::TeamPointAdjustment> assignment,
                              const QString& reason,
                              const core::Clock& clock);

// The stored edit of a match of the last team round on the stored tournament: proceeds only when it
// equals the screen copy, is neither a demo nor finished, its last team round is the given round (and
// published when asked), and the team's match there is an undecided match between two teams without
// a forfeit. Then applies the change, logs logText and returns true; otherwise throws
// StateError("The tournament changed. Review the current match before changing its lineup or status.").
bool editTeamMatch(core::Tournament& stored,
                   const core::Tournament& screenCopy,
                   qint64 round,
                   qint64 team,
                   const std::function<void(core::Tournament&, core::TeamMatch&)>& change,
                   const QString& logText,
                   bool requirePublished,
                   const core::Clock& clock);

// Enters a board result of the home team's match on the stored tournament when the screen showed the
// same pending board between the same players; false when the stored board already has the result.
// Throws StateError("This game changed. Review the current board before entering a result.") otherwise.
bool applyTeamBoardResult(core::Tournament& stored,
                          const core::Tournament& screenCopy,
                          qint64 round,
                          qint64 team,
                          qint64 board,
                          core::GameResult result,
                          const core::Clock& clock);

// ---- Operations through the workspace controller, logged with its clock

// Runs change on a copy of the selected tournament, rebuilds its individual rounds, logs logText and
// saves the copy.
QFuture<void> updateTeamTournament(store::WorkspaceController& controller,
                                   std::function<void(core::Tournament&)> change,
                                   const QString& logText);

QFuture<void> reopenTeamTournament(store::WorkspaceController& controller);
// The team's requested bye ("F", "H" or "Z") for the next team round; an empty code removes it.
QFuture<void> updateTeamParticipation(store::WorkspaceController& controller, qint64 team, const QString& byeType);
// Withdraws (false) or reactivates (true) a team.
QFuture<void> setTeamActive(store::WorkspaceController& controller, qint64 team, bool active);
// Registers the team (no previous number) or replaces the one registered under the previous number.
QFuture<void>
saveTeamDetails(store::WorkspaceController& controller, const core::Team& team, std::optional<qint64> previousNumber);
QFuture<void> saveTeamPointAssignment(store::WorkspaceController& controller,
                                      std::optional<int> index,
                                      std::optional<core::TeamPointAdjustment> assignment,
                                      const QString& reason);

// A stored edit of the team's match in the last team round (see editTeamMatch).
QFuture<void> editCurrentTeamMatch(store::WorkspaceController& controller,
                                   const core::Tournament& screenCopy,
                                   qint64 round,
                                   qint64 team,
                                   std::function<void(core::Tournament&, core::TeamMatch&)> change,
                                   const QString& logText,
                                   bool requirePublished = false);
// Records that the home team's match of the published last round was forfeited by "home", "away" or
// "both"; StateError("Invalid team forfeit.") for another side or when the team is not the home team.
QFuture<void> updateTeamMatchForfeit(store::WorkspaceController& controller,
                                     const core::Tournament& screenCopy,
                                     qint64 round,
                                     qint64 team,
                                     const QString& side);
// Seats the team's players on the boards of its match of the last team round: one player number or 0
// per board. Fails with the lineup check's FormatError.
QFuture<void> updateTeamLineup(store::WorkspaceController& controller,
                               const core::Tournament& screenCopy,
                               qint64 round,
                               qint64 team,
                               const QList<qint64>& lineup);
// Enters one board result of the home team's match (see applyTeamBoardResult).
QFuture<void> setTeamBoardResult(store::WorkspaceController& controller,
                                 const core::Tournament& screenCopy,
                                 qint64 round,
                                 qint64 team,
                                 qint64 board,
                                 core::GameResult result);

} // namespace bv::rounds
