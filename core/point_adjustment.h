#pragma once

#include "core/json.h"

#include <QList>

namespace bv::core {

// An individual point assignment: points added to (or taken from) the listed players' scores.
struct PointAdjustment
{
    // One decimal, may be negative.
    double points = 0.0;
    // Counts in the standings after this round and every later one; 0 counts in every standings.
    qint64 round = 0;
    // Pairing numbers it applies to; empty applies it to every player.
    QList<qint64> players;

    // Keys "points" (a real), "round", "players".
    Json toJson() const;
    // "points" (any number) is required; "round" defaults to 0 and "players" to empty. Throws TypeError.
    static PointAdjustment fromJson(const Json& json);

    friend bool operator==(const PointAdjustment&, const PointAdjustment&) = default;
};

} // namespace bv::core
