#pragma once

#include "core/team_settings.h"

#include <QList>

namespace bv::core {

struct Tournament;

// The rules of a team competition, checked in a fixed order; the first failing check throws
// FormatError with the sentence shown to the organizer. Changes nothing.
void validateTeamCompetition(const Tournament& tournament);

// One side of a match: one slot per board, 0 for an empty board. Throws FormatError.
void validateTeamLineup(const TeamSettings& settings, const Team& team, const QList<qint64>& lineup);

// Replaces the individual rounds of a team tournament with those derived from its team rounds: one
// game per board and an entry for every player who did not play, so that individual standings,
// rating reports and tournament files see a team event like any other. Does nothing without team
// data; never fails.
void rebuildIndividualRounds(Tournament& tournament);

// True while the round is a draft or one of its matches still waits for a result.
bool isTeamRoundIncomplete(const TeamRound& round);

inline bool boardHasHomePlayer(const MatchBoard& board)
{
    return board.homePlayer != 0;
}
inline bool boardHasAwayPlayer(const MatchBoard& board)
{
    return board.awayPlayer != 0;
}
// A lineup slot that holds a player.
inline bool isOccupiedSlot(qint64 playerNumber)
{
    return playerNumber != 0;
}

} // namespace bv::core
