#pragma once

#include <QHash>

namespace bv::core {
struct Tournament;
}

namespace bv::files {

// Every player's total over all rounds held, point assignments included, by pairing number: what
// standings::playerPointsThroughRound gives for each player, in one walk over the games instead of one
// walk per player (a 2000-player open would otherwise scan its 15000 games 2000 times).
QHash<qint64, double> playerPointsByNumber(const core::Tournament& tournament);

} // namespace bv::files
