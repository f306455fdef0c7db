/*
 * Checks and applies an organizer's changes to a team tournament, and queues them on the workspace
 * controller. The synchronous functions take a tournament, throw before or instead of saving, and
 * write the log; the functions returning a QFuture wrap them in lambdas that run later. Team data
 * goes through controller.updateTournament on the tournament selected at the time of the call,
 * while match and board edits go through queueStoredTournamentEdit and are first compared with the
 * copy the screen showed. Team rounds are the source from which rebuildIndividualRounds derives
 * the individual rounds, so a change is followed by a rebuild. Details are added to a log entry
 * through audit.back() right after logActivity, before another entry is logged.
 */
#include "rounds/team_round_operations.h"

#include "core/errors.h"
#include "core/json.h"
#include "core/scoring.h"
#include "core/team_validation.h"
#include "core/tournament.h"
#include "rounds/stored_edit.h"
#include "store/workspace_controller.h"

#include <QStringList>

#include <algorithm>

namespace bv::rounds {

using core::FormatError;
using core::Json;
using core::StateError;
using core::Team;
using core::TeamMatch;
using core::TeamPointAdjustment;
using core::TeamRound;
using core::TeamSettings;
using core::Tournament;

namespace {

// Gives every refusal in editTeamMatch the same sentence. Because it does not return, code after a
// failed check may rely on the condition, for example dereference the round pointer that was just
// tested.
[[noreturn]] void matchChanged()
{
    throw StateError(
        QStringLiteral("The tournament changed. Review the current match before changing its lineup or status."));
}

// The single refusal of applyTeamBoardResult. As with matchChanged, not returning is what lets the
// caller use both board pointers after the check.
[[noreturn]] void gameChanged()
{
    throw StateError(QStringLiteral("This game changed. Review the current board before entering a result."));
}

// A fresh record read from the team's JSON form, so nothing of the caller's value is shared.
Team copyOf(const Team& team)
{
    return Team::fromJson(team.toJson());
}

// A JSON null in the log stands for no assignment: as the previous value it marks an addition, as
// the new value a removal.
Json jsonOrNull(const std::optional<TeamPointAdjustment>& assignment)
{
    return assignment ? assignment->toJson() : Json(nullptr);
}

// Whether a team point assignment counts in a team round whose pairing is already published.
bool affectsPairingHistory(const TeamSettings& settings, const TeamPointAdjustment& assignment)
{
    // Round 0 means all rounds, so such an assignment counts as soon as one round is published.
    // Otherwise it counts from its own round on: with rounds 1 to 3 published, an assignment for
    // round 2 counts (2 <= 3) and one for round 5 does not.
    return std::any_of(settings.rounds.cbegin(), settings.rounds.cend(), [&](const TeamRound& round) {
        return round.published && (assignment.round == 0 || assignment.round <= round.number);
    });
}

// Returns null when there is no team event or no round yet. The pointer leads into the
// tournament's own list, so it must not be kept across a change to that list. It is a template so
// that the stored tournament and the const screen copy share one lookup.
template <typename T>
auto* lastTeamRound(T& tournament)
{
    using RoundPointer = decltype(&tournament.teamEvent->rounds.last());
    // A plain nullptr would give the deduced return type nothing to point to, so the null is
    // converted to the same pointer type as the other return.
    if (!tournament.teamEvent || tournament.teamEvent->rounds.isEmpty()) {
        return RoundPointer(nullptr);
    }
    return &tournament.teamEvent->rounds.last();
}

// The board of the home team's match in the published last round of a tournament open for results.
template <typename T>
auto* findEditableTeamBoard(T& tournament, qint64 round, qint64 team, qint64 board, qint64& away)
{
    using BoardPointer = decltype(&tournament.teamEvent->rounds.last().matches.first().boards.first());
    auto* last = lastTeamRound(tournament);
    // A draft round, an older round, a demo and a finished tournament all count as not editable
    // and give null, the same answer as a board that does not exist.
    if (!last || last->number != round || !last->published || tournament.demo || tournament.finished) {
        return BoardPointer(nullptr);
    }
    for (auto& match : last->matches) {
        // Matches are looked up by their home team alone; the number of an away team finds nothing
        // here.
        if (match.home != team) {
            continue;
        }
        // A bye (away 0) has no opponent to play and a forfeited match takes no board results, so
        // the search ends instead of going on to other matches.
        if (match.away == 0 || match.forfeited) {
            return BoardPointer(nullptr);
        }
        for (auto& candidate : match.boards) {
            if (candidate.board == board) {
                // The opponent is written only when the board is found. Callers must test the
                // returned pointer before they use this value.
                away = match.away;
                return &candidate;
            }
        }
        return BoardPointer(nullptr);
    }
    return BoardPointer(nullptr);
}

// homeWhite is set per board, so colour and side have to be combined: with home player 4, away
// player 9 and homeWhite false, White is 9 and blackOf gives 4.
qint64 whiteOf(const core::MatchBoard& board)
{
    return board.homeWhite ? board.homePlayer : board.awayPlayer;
}

qint64 blackOf(const core::MatchBoard& board)
{
    return board.homeWhite ? board.awayPlayer : board.homePlayer;
}

QString selectedId(const store::WorkspaceController& controller)
{
    // No selection names no listed tournament, which the controller refuses as deleted.
    return controller.selectedTournamentId().value_or(QString());
}

} // namespace

// The check for a team event comes first, so a caller that gets true may dereference teamEvent, as
// registerTeam does.
bool canAdmitTeams(const Tournament& tournament)
{
    if (!tournament.teamEvent || tournament.demo || tournament.finished || tournament.registrationClosed) {
        return false;
    }
    const QList<TeamRound>& rounds = tournament.teamEvent->rounds;
    // A draft counts as a round here. With 5 planned rounds, 4 published ones still admit a team,
    // while 5 rounds, or 4 whose last is a draft, do not.
    return rounds.size() < tournament.plannedRounds && (rounds.isEmpty() || rounds.constLast().published);
}

// A number without a registered team falls back to its digits, so text can still be built for an
// assignment that names an unknown team.
QString teamNameOrBye(const Tournament& tournament, qint64 team)
{
    if (team == 0) {
        return QStringLiteral("Bye");
    }
    if (tournament.teamEvent) {
        for (const Team& entry : tournament.teamEvent->teams) {
            if (entry.number == team) {
                return entry.name;
            }
        }
    }
    return QString::number(team);
}

QString describeTeamPointAssignment(const Tournament& tournament, const TeamPointAdjustment& assignment)
{
    // An empty type marks a plain standings adjustment; otherwise the type code is shown as the
    // result awarded.
    const QString kind = assignment.type.isEmpty() ? QStringLiteral("Standings adjustment")
                                                   : QStringLiteral("Result %1 award").arg(assignment.type);
    const QString round =
        assignment.round != 0 ? QStringLiteral("Round %1").arg(assignment.round) : QStringLiteral("All rounds");
    QStringList names;
    for (const qint64 team : assignment.teams) {
        names.append(teamNameOrBye(tournament, team));
    }
    // An empty team list means that the assignment applies to all teams, not to none.
    const QString teams = names.isEmpty() ? QStringLiteral("All teams") : names.join(QStringLiteral(", "));
    const QString separator = QStringLiteral(" \u00b7 ");
    return kind + separator + round + separator + teams + separator + core::formatPoints(assignment.matchPoints)
           + QStringLiteral(" MP / ") + core::formatPoints(assignment.gamePoints) + QStringLiteral(" GP");
}

void toggleTeamSelection(QList<qint64>& selection, qint64 team)
{
    // removeAll returns how many entries it took out. Zero means the team was not selected, and
    // only then is it appended, so the selection gains no duplicates.
    if (!selection.removeAll(team)) {
        selection.append(team);
    }
}

// Checks everything on a trial copy before touching the caller's tournament, so a validation error
// leaves that one as it was. Writes its own log entry; when called through saveTeamDetails, a
// second, general entry follows.
void registerTeam(Tournament& tournament, const Team& team, const core::Clock& clock)
{
    if (!canAdmitTeams(tournament)) {
        throw StateError(QStringLiteral("Close the draft round or reopen registration before adding a team."));
    }
    const TeamSettings& settings = *tournament.teamEvent;
    qint64 largest = 0;
    for (const Team& entry : settings.teams) {
        if (entry.number == team.number) {
            throw FormatError(QStringLiteral("This team pairing number already exists."));
        }
        largest = std::max(largest, entry.number);
    }
    // Before the first round any unused number will do. Afterwards the number must lie above all
    // others: with teams 1 to 6 and 8, number 7 is refused although it is free, while 9 or 12
    // passes.
    if (!settings.rounds.isEmpty() && team.number <= largest) {
        throw FormatError(QStringLiteral("Late teams must receive a new final pairing number."));
    }
    // One lambda serves the trial and the real tournament, so what is validated is exactly what is
    // then applied. It includes the rebuild, so validation sees the individual rounds that go with
    // the new team.
    const auto add = [&team](Tournament& target) {
        target.teamEvent->teams.append(copyOf(team));
        // A late team sat out every round already paired.
        for (TeamRound& round : target.teamEvent->rounds) {
            // Away team 0 and an empty board list make this a bye, which the result, forfeit and
            // lineup edits refuse.
            round.matches.append(TeamMatch(team.number, 0, {}, QStringLiteral("Z")));
        }
        core::rebuildIndividualRounds(target);
    };
    Tournament trial = tournament.deepCopy();
    add(trial);
    core::validateTeamCompetition(trial);
    add(tournament);
    tournament.logActivity(QStringLiteral("Registered team"), team.name, clock);
}

// Does not touch the matches of team rounds. That is enough for updateRegisteredTeam, which allows
// a new number only while no round exists. Renumbering 3 to 7 turns an assignment for teams 1, 3
// into one for 1, 7.
void renumberTeamReferences(TeamSettings& settings, qint64 previousNumber, qint64 newNumber)
{
    if (previousNumber == newNumber) {
        return;
    }
    for (TeamPointAdjustment& assignment : settings.adjustments) {
        std::replace(assignment.teams.begin(), assignment.teams.end(), previousNumber, newNumber);
    }
    if (settings.bakuBoundary == previousNumber) {
        settings.bakuBoundary = newNumber;
    }
}

// Replaces the whole team record, not single fields, so the caller must pass complete data. As in
// registerTeam, the change is tried on a deep copy first and a failed validation leaves the
// tournament unchanged.
void updateRegisteredTeam(Tournament& tournament, qint64 previousNumber, const Team& team, const core::Clock& clock)
{
    if (!tournament.teamEvent) {
        throw FormatError(QStringLiteral("Missing team competition data."));
    }
    const QList<TeamRound>& rounds = tournament.teamEvent->rounds;
    if (tournament.demo || (!rounds.isEmpty() && !rounds.constLast().published)) {
        throw StateError(QStringLiteral("Publish or discard the draft round before editing team details."));
    }
    // Drafts were refused just above, so an existing round here means that the last one is
    // published and its pairing relied on the team data.
    const bool started = !rounds.isEmpty();
    const bool renumbered = team.number != previousNumber;
    if (renumbered && started) {
        throw FormatError(QStringLiteral("Team pairing numbers are fixed after play starts."));
    }
    const QList<Team>& teams = tournament.teamEvent->teams;
    const auto found = std::find_if(
        teams.cbegin(), teams.cend(), [previousNumber](const Team& t) { return t.number == previousNumber; });
    if (found == teams.cend()) {
        throw FormatError(QStringLiteral("Unknown team."));
    }
    // The position is kept as an index because the same replacement runs on two tournaments; an
    // iterator would belong to only one of them.
    const qsizetype position = found - teams.cbegin();
    // This must be a copy: the entry it comes from is overwritten by replace, and the old strength
    // is still needed for the log.
    const Team previous = *found;
    // The new roster must begin with the old one. Old 11, 12, 13 accepts 11, 12, 13, 20 but
    // refuses 11, 13, 12 or 11, 12. The size test has to come first, since std::equal reads as
    // many entries of the new roster as the old one has.
    if (started
        && (team.roster.size() < previous.roster.size()
            || !std::equal(previous.roster.cbegin(), previous.roster.cend(), team.roster.cbegin()))) {
        throw FormatError(QStringLiteral("After play starts, keep the existing roster order and append new reserves."));
    }
    const auto replace = [&](Tournament& target) {
        target.teamEvent->teams[position] = copyOf(team);
        renumberTeamReferences(*target.teamEvent, previousNumber, team.number);
    };
    Tournament trial = tournament.deepCopy();
    replace(trial);
    core::validateTeamCompetition(trial);
    replace(tournament);
    core::rebuildIndividualRounds(tournament);
    tournament.logActivity(QStringLiteral("Updated team"), team.name, clock);
    Json& entry = tournament.audit.back();
    entry["previousStrength"] = previous.strength;
    entry["newStrength"] = team.strength;
    if (renumbered) {
        entry["pairingNumberChanged"] = true;
    }
    // A strength changed after play started differs from the one earlier rounds were paired with,
    // so the log entry is marked. Before the first round no pairing has used it.
    if (started && previous.strength != team.strength) {
        entry["historicalPairingDataChanged"] = true;
    }
}

// The two optional values choose the action: no index adds, both replace, an index alone removes,
// and neither is an argument error. All checks come before the first change, so a refusal they
// raise leaves the list intact.
void applyTeamPointAssignment(Tournament& tournament,
                              std::optional<int> index,
                              std::optional<TeamPointAdjustment> assignment,
                              const QString& reason,
                              const core::Clock& clock)
{
    if (!tournament.teamEvent) {
        throw FormatError(QStringLiteral("Missing team competition data."));
    }
    TeamSettings& settings = *tournament.teamEvent;
    std::optional<TeamPointAdjustment> previous;
    if (index) {
        // The index refers to the list the editor showed; a list changed underneath must not lose or
        // overwrite another assignment.
        if (*index < 0 || *index >= settings.adjustments.size()) {
            throw StateError(QStringLiteral("The point assignment no longer exists."));
        }
        // Copied before the list changes, because the entry may be removed or overwritten while
        // the flag and the log still need it.
        previous = settings.adjustments.at(*index);
    } else if (!assignment) {
        throw core::InvalidArgumentError(QStringLiteral("A new point assignment needs a value."));
    }
    // Both the old and the new value count, and the test runs before the edit. With rounds 1 to 3
    // published, moving an assignment from round 2 to round 5 is historical: the new value no
    // longer matters to those rounds, but the old one did.
    const bool historical = (previous && affectsPairingHistory(settings, *previous))
                            || (assignment && affectsPairingHistory(settings, *assignment));
    if (!index) {
        settings.adjustments.append(*assignment);
    } else if (!assignment) {
        settings.adjustments.removeAt(*index);
    } else {
        settings.adjustments[*index] = *assignment;
    }
    core::rebuildIndividualRounds(tournament);
    tournament.logActivity(assignment ? QStringLiteral("Updated team point assignment")
                                      : QStringLiteral("Removed team point assignment"),
                           reason,
                           clock);
    Json& entry = tournament.audit.back();
    entry["previousAssignment"] = jsonOrNull(previous);
    entry["newAssignment"] = jsonOrNull(assignment);
    entry["historicalPairingDataChanged"] = historical;
}

bool editTeamMatch(Tournament& stored,
                   const Tournament& screenCopy,
                   qint64 round,
                   qint64 team,
                   const std::function<void(Tournament&, TeamMatch&)>& change,
                   const QString& logText,
                   bool requirePublished,
                   const core::Clock& clock)
{
    // Compares the whole tournament, so even an unrelated change made since the screen was filled
    // refuses the edit. Board results use a narrower comparison in applyTeamBoardResult.
    if (!core::tournamentsEqual(stored, screenCopy) || stored.demo || stored.finished) {
        matchChanged();
    }
    TeamRound* last = lastTeamRound(stored);
    if (!last || last->number != round || (requirePublished && !last->published)) {
        matchChanged();
    }
    // Finds the match from either side, so a change that is meant for the home team alone has to
    // check that itself, as the forfeit does.
    const auto match = std::find_if(last->matches.begin(), last->matches.end(), [team](const TeamMatch& m) {
        return m.home == team || m.away == team;
    });
    // One decided board is enough to refuse: a lineup or forfeit change would otherwise alter a
    // match that already holds a result.
    if (match == last->matches.end() || match->away == 0 || match->forfeited
        || std::any_of(match->boards.cbegin(), match->boards.cend(), [](const core::MatchBoard& board) {
               return board.result != core::GameResult::pending;
           })) {
        matchChanged();
    }
    // Runs before logText is logged, so entries the change writes itself come first. If it throws,
    // the exception passes through and the queued edit is not saved. The change must also rebuild
    // the individual rounds, which is not done here.
    change(stored, *match);
    stored.logActivity(logText, QString(), clock);
    return true;
}

// Compares just this board in both copies instead of the whole tournament, so a result entered
// meanwhile on another board does not block this one.
bool applyTeamBoardResult(Tournament& stored,
                          const Tournament& screenCopy,
                          qint64 round,
                          qint64 team,
                          qint64 board,
                          core::GameResult result,
                          const core::Clock& clock)
{
    qint64 storedAway = 0;
    qint64 shownAway = 0;
    core::MatchBoard* target = findEditableTeamBoard(stored, round, team, board, storedAway);
    const core::MatchBoard* shown = findEditableTeamBoard(screenCopy, round, team, board, shownAway);
    // The null tests come first because the rest reads both boards. Players are compared as
    // persons through samePlayerIdentity, since equal pairing numbers in two copies need not mean
    // the same person. A stored result is accepted only if it equals the one being entered; a
    // different one is refused rather than overwritten.
    if (!target || !shown || stored.id != screenCopy.id || storedAway != shownAway
        || shown->result != core::GameResult::pending || shown->homeWhite != target->homeWhite
        || shown->rated != target->rated || !samePlayerIdentity(stored, whiteOf(*target), screenCopy, whiteOf(*shown))
        || !samePlayerIdentity(stored, blackOf(*target), screenCopy, blackOf(*shown))
        || (target->result != core::GameResult::pending && target->result != result)) {
        gameChanged();
    }
    // Someone already stored this result, or pending was entered on a pending board. Returning
    // false tells the queued edit that there is nothing to save, and no log entry is written.
    if (target->result == result) {
        return false;
    }
    target->result = result;
    stored.logActivity(QStringLiteral("Team board result change"),
                       QStringLiteral("Round %1, team %2, board %3").arg(round).arg(team).arg(board),
                       clock);
    Json& entry = stored.audit.back();
    // The shown board is known to be pending here, and so is the stored one: any other stored
    // value was either refused or returned above.
    entry["previousResult"] = core::toStdString(core::gameResultName(shown->result));
    entry["newResult"] = core::toStdString(core::gameResultName(result));
    // The board belongs to the last round, so no later round has been paired from its result.
    entry["historicalPairingDataChanged"] = false;
    core::rebuildIndividualRounds(stored);
    stored.logActivity(QStringLiteral("Recorded team board result"), QString(), clock);
    return true;
}

// The selected id is read now, while the change runs later, so selecting another tournament in
// between does not redirect the edit. The controller is captured by reference and must outlive the
// queued action. If change throws, neither the rebuild nor the log entry happens.
QFuture<void> updateTeamTournament(store::WorkspaceController& controller,
                                   std::function<void(Tournament&)> change,
                                   const QString& logText)
{
    return controller.updateTournament(
        [&controller, change = std::move(change), logText](Tournament& tournament) {
            change(tournament);
            core::rebuildIndividualRounds(tournament);
            tournament.logActivity(logText, QString(), controller.clock());
        },
        selectedId(controller));
}

// Clears just the finished flag. The other conditions for admitting teams or editing matches still
// apply.
QFuture<void> reopenTeamTournament(store::WorkspaceController& controller)
{
    return updateTeamTournament(
        controller,
        [](Tournament& tournament) { tournament.finished = false; },
        QStringLiteral("Reopened team tournament"));
}

QFuture<void> updateTeamParticipation(store::WorkspaceController& controller, qint64 team, const QString& byeType)
{
    return updateTeamTournament(
        controller,
        [team, byeType](Tournament& tournament) {
            if (!tournament.teamEvent) {
                throw FormatError(QStringLiteral("Missing team competition data."));
            }
            TeamSettings& settings = *tournament.teamEvent;
            // The next round follows all existing ones, a draft included: with 3 rounds the bye is
            // stored under 4. It is computed inside the action, from the tournament as it is when
            // the change runs.
            const qint64 next = settings.rounds.size() + 1;
            Team& entry = core::findTeamByNumber(settings, team);
            if (byeType.isEmpty()) {
                entry.byes.remove(next);
            } else {
                entry.byes.insert(next, byeType);
            }
        },
        QStringLiteral("Updated team participation"));
}

QFuture<void> setTeamActive(store::WorkspaceController& controller, qint64 team, bool active)
{
    return updateTeamTournament(
        controller,
        [team, active](Tournament& tournament) {
            if (!tournament.teamEvent) {
                throw FormatError(QStringLiteral("Missing team competition data."));
            }
            // Only the flag changes; the team keeps its entry, number and roster, so earlier
            // matches still refer to it.
            core::findTeamByNumber(*tournament.teamEvent, team).active = active;
        },
        active ? QStringLiteral("Reactivated team") : QStringLiteral("Withdrew team"));
}

QFuture<void>
saveTeamDetails(store::WorkspaceController& controller, const Team& team, std::optional<qint64> previousNumber)
{
    // The presence of a previous number decides between adding and replacing; the number inside
    // team does not, since it may be the new one in a renumbering.
    if (!previousNumber) {
        return updateTeamTournament(
            controller,
            [&controller, team](Tournament& tournament) { registerTeam(tournament, team, controller.clock()); },
            QStringLiteral("Added team"));
    }
    return updateTeamTournament(
        controller,
        [&controller, team, previous = *previousNumber](Tournament& tournament) {
            updateRegisteredTeam(tournament, previous, team, controller.clock());
        },
        QStringLiteral("Updated team"));
}

QFuture<void> saveTeamPointAssignment(store::WorkspaceController& controller,
                                      std::optional<int> index,
                                      std::optional<TeamPointAdjustment> assignment,
                                      const QString& reason)
{
    // Goes to the controller directly instead of through updateTeamTournament, because
    // applyTeamPointAssignment already rebuilds the rounds and logs the change with its reason.
    return controller.updateTournament(
        [&controller, index, assignment = std::move(assignment), reason](Tournament& tournament) {
            applyTeamPointAssignment(tournament, index, assignment, reason, controller.clock());
        },
        selectedId(controller));
}

QFuture<void> editCurrentTeamMatch(store::WorkspaceController& controller,
                                   const Tournament& screenCopy,
                                   qint64 round,
                                   qint64 team,
                                   std::function<void(Tournament&, TeamMatch&)> change,
                                   const QString& logText,
                                   bool requirePublished)
{
    // The action runs after this function has returned, so the screen copy and the other arguments
    // are captured by value. The controller is a reference and must still exist then.
    return queueStoredTournamentEdit(
        controller,
        screenCopy.id,
        [&controller, screen = screenCopy, round, team, change = std::move(change), logText, requirePublished](
            Tournament& stored) {
            return editTeamMatch(stored, screen, round, team, change, logText, requirePublished, controller.clock());
        });
}

// Passes true for requirePublished, so a match of a draft round cannot be forfeited.
QFuture<void> updateTeamMatchForfeit(store::WorkspaceController& controller,
                                     const Tournament& screenCopy,
                                     qint64 round,
                                     qint64 team,
                                     const QString& side)
{
    return editCurrentTeamMatch(
        controller,
        screenCopy,
        round,
        team,
        [&controller, round, team, side](Tournament& stored, TeamMatch& match) {
            // The home check is needed because editTeamMatch also finds a match by its away team.
            // The throw comes before any change to the match.
            const bool knownSide = side == u"home" || side == u"away" || side == u"both";
            if (!knownSide || match.home != team) {
                throw StateError(QStringLiteral("Invalid team forfeit."));
            }
            const std::optional<QString> previous = match.forfeited;
            match.forfeited = side;
            stored.logActivity(QStringLiteral("Team match status change"),
                               QStringLiteral("Round %1, team %2").arg(round).arg(team),
                               controller.clock());
            Json& entry = stored.audit.back();
            // Normally null, since editTeamMatch refuses a match that already has a forfeit.
            entry["previousForfeit"] = previous ? Json(core::toStdString(*previous)) : Json(nullptr);
            entry["newForfeit"] = core::toStdString(side);
            entry["historicalPairingDataChanged"] = false;
            core::rebuildIndividualRounds(stored);
        },
        QStringLiteral("Updated team match status"),
        true);
}

// Leaves requirePublished at its default of false, so a lineup can be set in a draft round as well
// as in a published one while no board has a result.
QFuture<void> updateTeamLineup(store::WorkspaceController& controller,
                               const Tournament& screenCopy,
                               qint64 round,
                               qint64 team,
                               const QList<qint64>& lineup)
{
    return editCurrentTeamMatch(
        controller,
        screenCopy,
        round,
        team,
        [round, team, lineup](Tournament& stored, TeamMatch& match) {
            TeamSettings& settings = *stored.teamEvent;
            if (round < 1 || round > settings.rounds.size()) {
                throw StateError(QStringLiteral("Unknown team round."));
            }
            if (match.away == 0) {
                throw StateError(QStringLiteral("A team bye has no board lineup."));
            }
            if (std::any_of(match.boards.cbegin(), match.boards.cend(), [](const core::MatchBoard& board) {
                    return board.result != core::GameResult::pending;
                })) {
                throw StateError(QStringLiteral("Clear board results before changing the lineup."));
            }
            // Must come before the loop, so that a lineup it rejects leaves the boards untouched.
            core::validateTeamLineup(settings, core::findTeamByNumber(settings, team), lineup);
            const bool home = match.home == team;
            // Writes only this team's side; the opponents and colours stay. For an away team,
            // lineup 12, 0, 15 sets awayPlayer on the first three boards to 12, 0 and 15, where 0
            // leaves the seat empty. The loop ends with the shorter list, so neither is read past
            // its end.
            for (qsizetype i = 0; i < match.boards.size() && i < lineup.size(); ++i) {
                (home ? match.boards[i].homePlayer : match.boards[i].awayPlayer) = lineup.at(i);
            }
            core::rebuildIndividualRounds(stored);
        },
        QStringLiteral("Updated team lineup"));
}

// Returns the answer of applyTeamBoardResult to the queue, so a result that is already stored
// finishes without saving.
QFuture<void> setTeamBoardResult(store::WorkspaceController& controller,
                                 const Tournament& screenCopy,
                                 qint64 round,
                                 qint64 team,
                                 qint64 board,
                                 core::GameResult result)
{
    return queueStoredTournamentEdit(
        controller, screenCopy.id, [&controller, screen = screenCopy, round, team, board, result](Tournament& stored) {
            return applyTeamBoardResult(stored, screen, round, team, board, result, controller.clock());
        });
}

} // namespace bv::rounds
