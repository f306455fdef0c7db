#pragma once

#include "core/json.h"

#include <QString>

#include <initializer_list>
#include <vector>

namespace bv::core {

// The points a tournament awards per kind of result. Values carry one decimal; every total built from
// them goes through whole tenths so that sums stay exact.
struct ScoringRules
{
    double win = 1.0;
    double draw = 0.5;
    double loss = 0.0;
    // A player who did not play: forfeit loss, double forfeit, zero-point bye.
    double absence = 0.0;
    // The pairing-allocated bye.
    double bye = 1.0;

    // Writes the five keys in declared order, each as a real ("1.0").
    Json toJson() const;
    // Any JSON number is taken as a real; a missing or null key takes its standard value, except that
    // a missing "bye" follows "win". Throws TypeError when the value is not an object or a key holds
    // another JSON type.
    static ScoringRules fromJson(const Json& json);

    bool operator==(const ScoringRules&) const = default;
};

// The value times ten, rounded half away from zero: 0.25 gives 3.
qint64 pointsToTenths(double value);
// Sums whole tenths of each value and divides once at the end; 0.25 + 0.25 gives 0.6.
double sumInTenths(const std::vector<double>& values);
double sumInTenths(std::initializer_list<double> values);
double tenthsToPoints(qint64 tenths);

// The one text form of a point value: whole numbers without a decimal point, otherwise one decimal with
// every ".5" shown as "½" ("2½", "-½", "1.3").
QString formatPoints(double value);

} // namespace bv::core
