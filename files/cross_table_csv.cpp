/*
 * Builds a CSV cross table with one line per player in standings order. The calculator supplies
 * ranks, points and tie-break values, while the games of each round are indexed by player number
 * beforehand, so filling a round cell is a single lookup.
 */
#include "files/cross_table_csv.h"

#include "core/scoring.h"
#include "core/tournament.h"
#include "standings/csv_writer.h"
#include "standings/series_standings.h"
#include "standings/standings_calculator.h"

#include <QHash>
#include <QStringList>

namespace bv::files {

QString buildCrossTableCsv(const core::Tournament& tournament)
{
    standings::StandingsCalculator calculator(tournament);
    const QList<standings::StandingRow> rows = calculator.computeStandings();
    const QStringList omitted = calculator.omittedRatingTieBreaks();

    // Five fixed columns, then one per round and one per tie-break. The row loop below appends its
    // fields in the same order, and a change here needs the same change there.
    QStringList header = {QStringLiteral("Rank"),
                          QStringLiteral("Player"),
                          QStringLiteral("FIDE ID"),
                          QStringLiteral("Rating"),
                          QStringLiteral("Points")};
    for (const core::Round& round : tournament.rounds) {
        header.append(QStringLiteral("Round %1").arg(round.number));
    }
    header.append(tournament.tieBreaks);

    // The first game of every player in every round.
    QList<QHash<qint64, const core::Game*>> games;
    // The maps point into tournament.rounds, which stays unchanged while they are in use.
    games.reserve(tournament.rounds.size());
    for (const core::Round& round : tournament.rounds) {
        QHash<qint64, const core::Game*> byPlayer;
        for (const core::Game& game : round.games) {
            for (const qint64 player : {game.white, game.black}) {
                // Number 0 is never used as a key, and a player's later games in the same round do
                // not replace the first.
                if (player != 0 && !byPlayer.contains(player)) {
                    byPlayer.insert(player, &game);
                }
            }
        }
        games.append(byPlayer);
    }

    QStringList lines = {standings::csvRow(header)};
    for (const standings::StandingRow& row : rows) {
        const qint64 number = row.player.number;
        // Names come from the organizer and from imported files: a spreadsheet must not run one.
        QStringList fields = {QString::number(row.rank),
                              standings::guardCsvCell(row.player.name),
                              standings::guardCsvCell(row.player.fideId),
                              QString::number(row.player.rating),
                              standings::formatCsvNumber(row.points)};
        for (const QHash<qint64, const core::Game*>& round : games) {
            const core::Game* game = round.value(number);
            if (!game) {
                fields.append(QString());
                // The empty field keeps the following columns under their headers.
                continue;
            }
            const bool white = game->white == number;
            // The cell holds the opponent's number, the player's own colour and the result. If 5
            // has White against 12, row 5 starts with "12 W" and row 12 with "5 B". The label is
            // made without regard to the side, so both rows show the same one.
            fields.append(QStringLiteral("%1 %2 %3")
                              .arg(white ? game->black : game->white)
                              .arg(QChar(white ? u'W' : u'B'))
                              .arg(core::gameResultLabel(game->result, tournament.scoring)));
        }
        for (const QString& option : tournament.tieBreaks) {
            // An omitted tie-break is spelled out, while a value that is merely absent from the
            // row leaves the cell empty.
            if (omitted.contains(option)) {
                fields.append(QStringLiteral("Not applied: unrated participant"));
            } else {
                const double* value = row.values.find(option);
                fields.append(value ? standings::formatCsvNumber(*value) : QString());
            }
        }
        lines.append(standings::csvRow(fields));
    }
    // The join puts CRLF between rows and adds none after the last.
    return lines.join(QStringLiteral("\r\n"));
}

QString proposedCrossTableFileName(const core::Tournament& tournament)
{
    return tournament.name + QStringLiteral("-crosstable.csv");
}

} // namespace bv::files
