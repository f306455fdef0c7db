#pragma once

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace bv::core {
struct Tournament;
}

namespace bv::players {

// The six figures of a tournament's entrants, withdrawn entrants included.
struct RosterStatistics
{
    int playerCount = 0;
    // Entrants with an event rating above 0.
    int ratedCount = 0;
    std::optional<double> averageRating;
    // Distinct non-empty federation codes after trimming and upper-casing.
    int federationCount = 0;
    // Sex "F" after trimming and upper-casing.
    int women = 0;
    // Sex "M" or "F".
    int recordedSex = 0;
    // The start date when it is a real day, else today.
    QDate asOf;
    // Completed years of every readable birth date not after the as-of date, at most 120.
    QList<int> ages;
    std::optional<double> averageAge;

    // today is the local date used when the tournament has no readable start date.
    static RosterStatistics compute(const core::Tournament& tournament, const QDate& today = QDate::currentDate());
};

// One tile of the statistics panel.
struct StatisticTile
{
    QString label;
    QString value;
    QString caption;

    // "<label>: <value>. <caption>"
    QString tooltip() const;
};

// "Players", "Average rating", "Rated players", "Average age", "Women", "Federations", in that order.
QList<StatisticTile> rosterStatisticTiles(const RosterStatistics& statistics, const core::Tournament& tournament);

// Tiles per line for the width inside the card: 6 from 760, 3 from 420, else 2.
int statisticTilesPerLine(qreal width);
// The width of one tile with 12 between tiles.
qreal statisticTileWidth(qreal width);

} // namespace bv::players
