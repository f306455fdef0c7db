/*
 * Works out who is accelerated under the "baku" setting and how many virtual points a team gets
 * for it. The planned rounds decide which rounds are accelerated, and a boundary number decides
 * who belongs to the group: entrants numbered up to it. A group already stored in a round takes
 * precedence over a computed one. Players use the boundary kept in the tournament, which can be
 * fixed here; teams use the one in their team settings, which is only read here.
 */
#include "core/baku_acceleration.h"

#include "core/errors.h"
#include "core/team_settings.h"
#include "core/tournament.h"

#include <QSet>

#include <algorithm>

namespace bv::core {

namespace {

bool usesBaku(const Tournament& tournament)
{
    return tournament.acceleration == QLatin1String("baku");
}

// Returns null when there is no such round. The pointer refers into tournament.rounds, so it must
// not be kept across a change to that list.
const Round* findRound(const Tournament& tournament, qint64 number)
{
    for (const Round& round : tournament.rounds) {
        if (round.number == number) {
            return &round;
        }
    }
    return nullptr;
}

// Who plays round 1: once it is paired, the players of its games (the pairing-allocated bye counts,
// requested byes do not); before that, every active entrant who has not asked for a round-1 bye.
QList<qint64> roundOneParticipants(const Tournament& tournament)
{
    QList<qint64> participants;
    if (const Round* first = findRound(tournament, 1)) {
        QSet<qint64> seen;
        const auto add = [&](qint64 number) {
            if (!seen.contains(number)) {
                seen.insert(number);
                participants.append(number);
            }
        };
        for (const Game& game : first->games) {
            if (game.black != 0 || game.result == GameResult::bye) {
                add(game.white);
            }
            if (game.black != 0) {
                add(game.black);
            }
        }
        return participants;
    }
    for (const TournamentPlayer& player : tournament.players) {
        if (player.active && !player.byes.contains(1)) {
            participants.append(player.number);
        }
    }
    return participants;
}

// Sorts its own copy and returns the number found at the boundary position, not the position
// itself. With ten participants that is the sixth lowest number. The empty case must leave early,
// because position 0 would index -1.
std::optional<qint64> boundaryOf(QList<qint64> participants)
{
    if (participants.isEmpty()) {
        return std::nullopt;
    }
    std::sort(participants.begin(), participants.end());
    return participants.at(bakuBoundaryPosition(participants.size()) - 1);
}

const TeamSettings& requireTeamSettings(const Tournament& tournament)
{
    if (!tournament.teamEvent) {
        throw StateError(QStringLiteral("Missing team competition data."));
    }
    return *tournament.teamEvent;
}

} // namespace

// Half the planned rounds, rounded up: 9 gives 5.
int bakuAcceleratedRoundCount(qint64 plannedRounds)
{
    return plannedRounds <= 0 ? 0 : static_cast<int>((plannedRounds + 1) / 2);
}

// The first half of the accelerated rounds, rounded up: 9 planned rounds give 5 accelerated ones,
// of which 3 carry full points.
int bakuFullVirtualPointRounds(qint64 plannedRounds)
{
    return (bakuAcceleratedRoundCount(plannedRounds) + 1) / 2;
}

// Twice a quarter of the field, the quarter rounded up, so the result is even: 10 gives 2 * 3 = 6.
// The cap matters only for a single participant, where 2 would exceed the field.
qint64 bakuBoundaryPosition(qint64 participants)
{
    if (participants <= 0) {
        return 0;
    }
    return std::min(participants, 2 * ((participants + 3) / 4));
}

// A boundary once set is never moved, so later changes to the entrants do not shift the cut-off.
// With no participants it stays unset, and a later call can still fix it.
void fixBakuBoundary(Tournament& tournament)
{
    if (!usesBaku(tournament) || tournament.bakuBoundary) {
        return;
    }
    tournament.bakuBoundary = boundaryOf(roundOneParticipants(tournament));
}

// Without a fixed boundary this computes a provisional one from the current participants and does
// not store it, so the answer can change until fixBakuBoundary has run.
QList<qint64> bakuGroupForRound(const Tournament& tournament, qint64 roundNumber)
{
    if (!usesBaku(tournament) || roundNumber < 1 || roundNumber > bakuAcceleratedRoundCount(tournament.plannedRounds)) {
        return {};
    }
    if (const Round* round = findRound(tournament, roundNumber); round && round->acceleratedPlayers) {
        QList<qint64> stored = *round->acceleratedPlayers;
        std::sort(stored.begin(), stored.end());
        return stored;
    }
    const QList<qint64> participants = roundOneParticipants(tournament);
    const std::optional<qint64> boundary = tournament.bakuBoundary ? tournament.bakuBoundary : boundaryOf(participants);
    if (!boundary) {
        return {};
    }
    // Only round 1 is limited to its participants, so the set stays empty for other rounds. An
    // entrant who missed round 1 but is numbered within the boundary joins the group from round 2.
    const QSet<qint64> roundOne =
        roundNumber == 1 ? QSet<qint64>(participants.cbegin(), participants.cend()) : QSet<qint64>();
    QList<qint64> group;
    for (const TournamentPlayer& player : tournament.players) {
        if (player.number <= *boundary && (roundNumber != 1 || roundOne.contains(player.number))) {
            group.append(player.number);
        }
    }
    std::sort(group.begin(), group.end());
    return group;
}

void fillBakuGroups(Tournament& tournament)
{
    if (!usesBaku(tournament) || tournament.rounds.isEmpty()) {
        return;
    }
    // Fixed before the loop so that all groups filled below use the same cut-off. Rounds beyond
    // the accelerated ones get an empty group, which counts as filled on the next call.
    fixBakuBoundary(tournament);
    for (qsizetype i = 0; i < tournament.rounds.size(); ++i) {
        if (!tournament.rounds.at(i).acceleratedPlayers) {
            QList<qint64> group = bakuGroupForRound(tournament, tournament.rounds.at(i).number);
            tournament.rounds[i].acceleratedPlayers = std::move(group);
        }
    }
}

// Throws StateError without team data, even when acceleration is off. A stored group is returned
// in its stored order, a computed one in the order of settings.teams; neither is sorted.
QList<qint64> teamBakuGroupForRound(const Tournament& tournament, qint64 roundNumber)
{
    const TeamSettings& settings = requireTeamSettings(tournament);
    if (!usesBaku(tournament) || roundNumber < 1 || roundNumber > bakuAcceleratedRoundCount(tournament.plannedRounds)) {
        return {};
    }
    for (const TeamRound& round : settings.rounds) {
        if (round.number == roundNumber && round.acceleratedTeams) {
            return *round.acceleratedTeams;
        }
    }
    // The team pairing of round 1 fixes the boundary; until then no team is accelerated.
    if (!settings.bakuBoundary) {
        return {};
    }
    QList<qint64> group;
    for (const Team& team : settings.teams) {
        if (team.number > *settings.bakuBoundary) {
            continue;
        }
        if (roundNumber == 1 && (!team.active || team.byes.contains(1))) {
            continue;
        }
        group.append(team.number);
    }
    return group;
}

// With 9 planned rounds and matchWin 2, a team in the group gets 2 points in rounds 1 to 3 and 1
// point in rounds 4 and 5. Later the group is empty, so the result is 0.
double teamBakuVirtualPoints(const Tournament& tournament, qint64 teamNumber, qint64 roundNumber)
{
    const TeamSettings& settings = requireTeamSettings(tournament);
    if (!teamBakuGroupForRound(tournament, roundNumber).contains(teamNumber)) {
        return 0;
    }
    return roundNumber <= bakuFullVirtualPointRounds(tournament.plannedRounds) ? settings.matchWin
                                                                               : settings.matchWin / 2;
}

} // namespace bv::core
