#pragma once

#include "core/ordered_map.h"
#include "core/round.h"
#include "core/tournament_player.h"
#include "standings/csv_writer.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace bv::core {
struct Series;
struct Tournament;
} // namespace bv::core

namespace bv::standings {

// One entrant of a series' overall standings, identified across stages by the library id.
struct SeriesStandingRow
{
    QString entrantId;
    core::TournamentPlayer player;
    // Stage tournament id to the stage value, in the order the stages were credited.
    core::OrderedMap<QString, double> pointsByStage;
    // The stages whose values count toward the total; the others are shown as dropped.
    QStringList countedStages;
    double total = 0.0;
    // 1-based; 0 for an entrant that is not eligible.
    int rank = 0;
    bool eligible = true;
};

// The organizer's player library by record id: the player of each record.
using PlayerLibrary = QHash<QString, core::TournamentPlayer>;

// The overall standings of a series from the individual standings of its finished stages. Passes on the
// errors of the stages' standings.
QList<SeriesStandingRow> computeSeriesStandings(const core::Series& series,
                                                const QList<core::Tournament>& tournaments,
                                                const PlayerLibrary& library);
// The overall standings as CSV text: a header row and one row per entrant, rows separated by CRLF with no line
// end after the last row. Stage names, player names and FIDE IDs carry the spreadsheet-formula guard.
QString seriesStandingsCsv(const core::Series& series,
                           const QList<core::Tournament>& tournaments,
                           const PlayerLibrary& library);

} // namespace bv::standings
