#pragma once

#include <QList>
#include <QtGlobal>

namespace bv::core {

struct Tournament;

// FIDE Baku acceleration: for the first half of a Swiss tournament the field is split into an upper
// group A, which is paired with virtual points, and a lower group B.

// The accelerated rounds are 1 to ceil(plannedRounds / 2).
int bakuAcceleratedRoundCount(qint64 plannedRounds);

// Of the accelerated rounds, group A gets a full win's worth of virtual points in the first half
// (rounds 1 to ceil(accelerated / 2)) and half of that afterwards.
int bakuFullVirtualPointRounds(qint64 plannedRounds);

// The 1-based position, among the round-1 participants sorted by number, of the player closing
// group A: min(N, 2 * ceil(N / 4)). Gives 0 when there are no participants.
qint64 bakuBoundaryPosition(qint64 participants);

// When the tournament uses Baku and has no boundary yet, fixes it from the round-1 participants.
void fixBakuBoundary(Tournament& tournament);

// Group A of an individual round as sorted pairing numbers; empty outside the accelerated rounds or
// without Baku acceleration. A group stored on the round wins over the boundary.
QList<qint64> bakuGroupForRound(const Tournament& tournament, qint64 roundNumber);

// Fixes the boundary and stores on every round without a stored group the group it has now, so later
// registrations and renumberings cannot change the groups of rounds already paired.
void fillBakuGroups(Tournament& tournament);

// Group A of a team round as team numbers, and the virtual match points of one team in a team round.
// Both require team settings.
QList<qint64> teamBakuGroupForRound(const Tournament& tournament, qint64 roundNumber);
double teamBakuVirtualPoints(const Tournament& tournament, qint64 teamNumber, qint64 roundNumber);

} // namespace bv::core
