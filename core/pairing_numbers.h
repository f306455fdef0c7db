#pragma once

#include <QList>
#include <QString>

#include <functional>

namespace bv::core {

struct Tournament;
struct TournamentPlayer;

// The position of a title in the initial ranking order, strongest first: GM, IM, WGM, FM, WIM, CM,
// WFM, WCM, then every other text. A title outside the list (as imported files may carry) ranks with
// the untitled players, never ahead of a GM.
int titleRank(const QString& title);

// The initial ranking order: higher plain rating, then stronger title, then name by character codes,
// then the lower current pairing number. Negative when a ranks ahead of b, 0 only for the same entrant.
int compareInitialRanking(const TournamentPlayer& a, const TournamentPlayer& b);

// Whether the captured player ranks ahead of the one tested; registration uses it to find where a late
// entrant goes.
std::function<bool(const TournamentPlayer&)> ranksAheadOf(const TournamentPlayer& player);

// Renumbers the entrants of an individual tournament 1..n, by the initial ranking order or, when given,
// by the order of the given list (every registered entrant exactly once), and rewrites every reference
// to a pairing number: games, stored Baku groups and boundary, point assignments, and the
// "playerNumber" of earlier activity-log entries. After a round exists and when a number changed, it
// logs "Reassigned pairing numbers" with the map of old to new numbers.
// Throws StateError for a team tournament, whose roster numbers are identities, and changes nothing.
void reassignPairingNumbers(Tournament& tournament);
void reassignPairingNumbers(Tournament& tournament, const QList<TournamentPlayer>& order);

} // namespace bv::core
