/*
 * Adds up what each entrant earned in the finished stages of a series and ranks the entrants by
 * total. Rows are keyed by library id: the listed entrants come first, then others found in a
 * stage. Crediting must be complete before the best results are chosen, and totals and eligibility
 * must be set before the rows are sorted and ranked. The CSV export runs the same calculation and
 * adds a column for each stage, finished or not.
 */
#include "standings/series_standings.h"

#include "core/scoring.h"
#include "core/series.h"
#include "core/tournament.h"
#include "standings/result_points.h"
#include "standings/standings_calculator.h"

#include <algorithm>

namespace bv::standings {

QList<SeriesStandingRow> computeSeriesStandings(const core::Series& series,
                                                const QList<core::Tournament>& tournaments,
                                                const PlayerLibrary& library)
{
    QList<SeriesStandingRow> rows;
    QHash<QString, qsizetype> rowById;
    // The index is taken before the append, so it is the new row's position. Indexes stay valid
    // when the list grows, but not once it is sorted, so rowById is used only while stages are
    // being credited.
    auto createRow = [&](const QString& id, const core::TournamentPlayer& player) {
        SeriesStandingRow row;
        row.entrantId = id;
        row.player = player;
        rowById.insert(id, rows.size());
        rows.append(row);
    };
    // An id missing from the library gets no row here, and a repeated id gets just one.
    for (const QString& id : series.playerIds) {
        const auto found = library.constFind(id);
        if (found != library.constEnd() && !rowById.contains(id)) {
            createRow(id, *found);
        }
    }

    const QList<core::Tournament> stages = core::listSeriesStageTournaments(series, tournaments);
    for (const core::Tournament& stageTournament : stages) {
        const core::Tournament* stage = &stageTournament;
        if (!stage->finished) {
            continue;
        }
        StandingsCalculator calculator(*stage);
        for (const StandingRow& standing : calculator.computeStandings()) {
            const core::TournamentPlayer& player = standing.player;
            // Without a library id the player cannot be matched with the same person in another
            // stage.
            if (player.directoryId.isEmpty()) {
                continue;
            }
            // A player who was entered but has no counting round gets no stage value, not even a
            // zero, so the stage does not help to reach minimumEvents.
            const bool tookPart =
                std::any_of(stage->rounds.cbegin(), stage->rounds.cend(), [&](const core::Round& round) {
                    return core::roundCountsForPlayer(player, round);
                });
            if (!tookPart) {
                continue;
            }
            // The library's record wins; the stage's own record is used when the library does not
            // have the id.
            if (!rowById.contains(player.directoryId)) {
                createRow(player.directoryId, library.value(player.directoryId, player));
            }
            double value = standing.points;
            if (series.scoring == core::SeriesScoring::placement) {
                // Ranks start at 1 and the list at 0. With values 10, 8, 6, rank 2 earns 8 and
                // rank 4 earns nothing; two players sharing rank 2 both earn 8.
                const qsizetype position = standing.rank - 1;
                value =
                    position >= 0 && position < series.placementPoints.size() ? series.placementPoints[position] : 0.0;
            }
            rows[rowById.value(player.directoryId)].pointsByStage.insert(stage->id, value);
        }
    }

    for (SeriesStandingRow& row : rows) {
        QList<QPair<QString, double>> values;
        for (const auto& entry : row.pointsByStage) {
            values.append({entry.first, entry.second});
        }
        // Equal values are ordered by the stage's place in the series, so the cut below drops the
        // later one: of 10, 8, 8 with two counting, the first 8 stays.
        std::stable_sort(values.begin(), values.end(), [&](const auto& a, const auto& b) {
            if (a.second != b.second) {
                return a.second > b.second;
            }
            return series.tournamentIds.indexOf(a.first) < series.tournamentIds.indexOf(b.first);
        });
        // A bestResults of 0 means that every stage counts.
        if (series.bestResults != 0 && values.size() > series.bestResults) {
            values.resize(series.bestResults);
        }
        // Credited stages count toward the minimum even if their value was dropped. Until the
        // scoring is confirmed nobody is eligible.
        row.eligible = row.pointsByStage.size() >= series.minimumEvents && series.scoringConfirmed;
        row.countedStages.clear();
        row.total = 0.0;
        for (const auto& [id, value] : values) {
            row.countedStages.append(id);
            row.total += value;
        }
    }

    // Eligible rows come first, so the ranking below can use the row index without counting
    // ineligible entrants.
    std::stable_sort(rows.begin(), rows.end(), [](const SeriesStandingRow& a, const SeriesStandingRow& b) {
        if (a.eligible != b.eligible) {
            return a.eligible;
        }
        if (a.total != b.total) {
            return a.total > b.total;
        }
        return a.player.name < b.player.name;
    });
    for (qsizetype i = 0; i < rows.size(); ++i) {
        SeriesStandingRow& row = rows[i];
        if (!row.eligible) {
            row.rank = 0;
        } else if (i == 0) {
            row.rank = 1;
        } else if (std::abs(row.total - rows[i - 1].total) < 1e-6) {
            row.rank = rows[i - 1].rank;
        } else {
            row.rank = static_cast<int>(i) + 1;
        }
    }
    return rows;
}

QString
seriesStandingsCsv(const core::Series& series, const QList<core::Tournament>& tournaments, const PlayerLibrary& library)
{
    // Headings and fields are both written from this list, which keeps the columns aligned.
    const QList<core::Tournament> stages = core::listSeriesStageTournaments(series, tournaments);
    QStringList lines;
    QStringList header = {QStringLiteral("Rank"),
                          QStringLiteral("Player"),
                          QStringLiteral("FIDE ID"),
                          QStringLiteral("Total"),
                          QStringLiteral("Completed events"),
                          QStringLiteral("Eligible")};
    // Stage and player names are the organizer's texts: a spreadsheet must not run one as a formula.
    for (const core::Tournament& stage : stages) {
        header.append(guardCsvCell(stage.name));
    }
    lines.append(csvRow(header));
    for (const SeriesStandingRow& row : computeSeriesStandings(series, tournaments, library)) {
        QStringList fields = {QString::number(row.rank),
                              guardCsvCell(row.player.name),
                              guardCsvCell(row.player.fideId),
                              formatCsvNumber(row.total),
                              QString::number(row.pointsByStage.size()),
                              row.eligible ? QStringLiteral("true") : QStringLiteral("false")};
        for (const core::Tournament& stage : stages) {
            // A stage without credit leaves an empty field, whereas a credited zero is written as
            // a number.
            const double* value = row.pointsByStage.find(stage.id);
            if (value == nullptr) {
                fields.append(QString());
            } else if (row.countedStages.contains(stage.id)) {
                fields.append(formatCsvNumber(*value));
            } else {
                fields.append(formatCsvNumber(*value) + QStringLiteral(" (dropped)"));
            }
        }
        lines.append(csvRow(fields));
    }
    return csvDocument(lines);
}

} // namespace bv::standings
