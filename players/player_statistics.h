#pragma once

#include "core/chart_point.h"
#include "core/rating_category.h"
#include "core/tournament_player.h"
#include "players/player_history.h"

#include <QList>
#include <QString>

#include <optional>

namespace bv::players {

// A point of a player chart; for charts over time its position is the recording date in
// milliseconds since the epoch.
using core::ChartPoint;

// The figures of a player profile, all computed again from the history on every build.

// The tournament points of the records (byes and forfeits as the tournament scores them, pending
// games 0); point assignments are not added.
double tournamentPoints(const QList<PlayerGameRecord>& records);

// The running total of tournament points after each round with a result, in round order, labelled
// "R" and the round number.
QList<ChartPoint> cumulativePointsByRound(const PlayerHistory& history);

// The recorded ratings of a category from every tournament of the history, the viewed entry's last
// so that its records win over another tournament's of the same date; sorted by date.
QList<core::RatingHistoryEntry> recordedRatingsAcrossTournaments(const PlayerHistory& history,
                                                                 core::RatingCategory category);
// The recorded values above 0 as chart points: the date, the value, the date's time as x and the
// source as note ("FIDE list", "CSV import", "Manual entry").
QList<ChartPoint> recordedRatingPoints(const QList<core::RatingHistoryEntry>& entries);
// A category is offered when more than one of its recorded values is above 0.
bool isRatingCategoryOffered(const QList<core::RatingHistoryEntry>& entries);

// The result text of a game: the bye's label under the tournament's scoring, "Pending", the
// standard points ("1", "½", "0"), "Win by forfeit", "Loss by forfeit" or "Double forfeit".
QString historyResultLabel(const PlayerGameRecord& record);
// The tournament points of the game and "pt" or "pts" ("½ pts", "1 pt", "3 pts").
QString historyPointsLine(const PlayerGameRecord& record);

// A percentage rounded half away from zero with "%", or "—".
QString percentageText(std::optional<double> percentage);

// A rating as shown: the number, or "—" below 1.
QString ratingText(qint64 rating);

} // namespace bv::players
