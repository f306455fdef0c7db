#pragma once

#include <QString>

#include <optional>

namespace bv::core {

// One labelled value of a progress series (a player's points after each round, recorded ratings,
// the results recorded per round), as the statistics compute it and the progress chart draws it.
struct ChartPoint
{
    // Drawn under the first and the last point.
    QString label;
    QString note;
    double value = 0;
    // Where the point sits on the x axis (a date in ms, a round number); none places it by index.
    std::optional<double> position;

    friend bool operator==(const ChartPoint&, const ChartPoint&) = default;
};

} // namespace bv::core
