#pragma once

#include "core/json.h"

#include <QList>
#include <QString>

namespace bv::core {

struct Round;
struct Tournament;
struct TournamentPlayer;

// How a stage result turns into series points. Stored by name.
enum class SeriesScoring
{
    // A stage counts with the player's tournament points.
    gamePoints,
    // A stage counts with the placement points of the player's final place.
    placement,
};

// "gamePoints", "placement".
QString seriesScoringName(SeriesScoring scoring);
// "Tournament points", "Placement points".
QString seriesScoringLabel(SeriesScoring scoring);
// Throws InvalidArgumentError when the text names no value.
SeriesScoring seriesScoringFromName(const QString& name);

// A sequence of tournaments (its stages) with shared entrants and the rules of its overall standings.
struct Series
{
    QString id;
    QString name;
    QString description;
    SeriesScoring scoring = SeriesScoring::gamePoints;
    // How many of a player's best stage results count; 0 counts all.
    qint64 bestResults = 0;
    // Completed stages a player needs to be ranked.
    qint64 minimumEvents = 0;
    // Planned stages; 0 when unspecified.
    qint64 plannedEvents = 0;
    // Stages that mark a player's attendance milestone; 0 when off.
    qint64 milestoneEvents = 0;
    // While false the overall standings rank no player as eligible.
    bool scoringConfirmed = true;
    // The version the series was read with; once 2 the series keeps being written at 2.
    qint64 storedSchemaVersion = 1;
    bool finished = false;
    // Series points by final place in a stage, first place first.
    QList<double> placementPoints{10.0, 8.0, 6.0, 5.0, 4.0, 3.0, 2.0, 1.0};
    // Library record ids of the entrants.
    QList<QString> playerIds;
    // Stage tournament ids in stage order.
    QList<QString> tournamentIds;

    // The lowest version its fields need: 2 for attendance rules or unconfirmed scoring, or when read at 2.
    qint64 schemaVersion() const;

    // Writes every key, "schemaVersion" first.
    Json toJson() const;
    // Throws FormatError("Unsupported tournament series version.") unless "schemaVersion" is 1 or 2,
    // before anything else is read; TypeError for a missing required key or a mistyped value;
    // InvalidArgumentError for an unknown "scoring" name.
    static Series fromJson(const Json& json);

    // Throws FormatError with the sentence the series editor shows at the first rule that fails.
    void validate() const;

    friend bool operator==(const Series&, const Series&) = default;
};

// A new series with a random id and the standard rules.
Series createSeries(const QString& name);

// The series' stage tournaments in stage order: for each stage id every listed tournament with that id
// that is not a sample tournament. Ids without such a tournament are skipped.
QList<Tournament> listSeriesStageTournaments(const Series& series, const QList<Tournament>& tournaments);

// Whether the round shows the player taking part: published, with a game of the player that was played
// over the board, a pairing-allocated bye or a forfeit the player won. Forfeit losses, double forfeits
// and requested byes do not count.
bool roundCountsForPlayer(const TournamentPlayer& player, const Round& round);

} // namespace bv::core
