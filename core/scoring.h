#pragma once

#include "core/game_result.h"
#include "core/json.h"

#include <QString>

#include <initializer_list>
#include <vector>

namespace bv::core {

struct Game;
struct PointAdjustment;
struct Round;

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

// The points one side of a result earns. A forfeit loser earns the absence value, not the loss value;
// the pairing-allocated bye earns the bye value and the requested full-point bye the win value. A bye
// stands on the white side; asking for its black side gives the same value.
double pointsForResult(GameResult result, bool isWhite, const ScoringRules& scoring = {});
// The points of the given player in the game; any number other than White's is taken as Black.
double gamePointsForPlayer(const Game& game, qint64 playerNumber, const ScoringRules& scoring = {});
// Decided over the board: white, draw, black, whiteHalf, blackHalf, doubleLoss.
bool isPlayedGameResult(GameResult result);
bool gameHasResult(const Game& game);
// Published with every game decided; an unpublished round never is, a published round without games is.
bool isRoundPublishedAndComplete(const Round& round);

// The fixed short label of a result ("1–0", "+–−"), with the bye results showing their points under the
// given scoring ("1 bye", "½ bye", "1 requested bye").
QString gameResultLabel(GameResult result, const ScoringRules& scoring = {});
// The longer text of a result ("White wins by forfeit · Black did not play").
QString gameResultDescription(GameResult result);

// The value times ten, rounded half away from zero: 0.25 gives 3.
qint64 pointsToTenths(double value);
// Sums whole tenths of each value and divides once at the end; 0.25 + 0.25 gives 0.6.
double sumInTenths(const std::vector<double>& values);
double sumInTenths(std::initializer_list<double> values);
double tenthsToPoints(qint64 tenths);
// One fold step of summing point assignments: the running total plus the assignment's points, in tenths.
qint64 addAdjustmentTenths(qint64 totalTenths, const PointAdjustment& adjustment);

// The one text form of a point value: whole numbers without a decimal point, otherwise one decimal with
// every ".5" shown as "½" ("2½", "-½", "1.3").
QString formatPoints(double value);

} // namespace bv::core
