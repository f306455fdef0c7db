/*
 * Writes a team tournament as CSV text, either its team standings or the board results of one
 * round. Both functions build the header row first, append one string per record through csvRow
 * and let csvDocument join them. Names taken from the tournament pass through guardCsvCell, while
 * numbers and fixed words do not. A team or player number in the round that the tournament does
 * not hold ends the export with an exception, so no partial text is returned.
 */
#include "reports/team_csv.h"

#include "core/errors.h"
#include "core/scoring.h"
#include "core/tournament.h"
#include "reports/team_report_texts.h"
#include "standings/csv_writer.h"
#include "standings/team_standings_calculator.h"

#include <QHash>
#include <QStringList>

namespace bv::reports {
namespace {

using standings::csvRow;
using standings::formatCsvNumber;
using standings::guardCsvCell;

// Number 0 stands for the bye and is answered before the search. The team settings are
// dereferenced unchecked, so the caller must have made sure that they exist.
QString teamName(const core::Tournament& tournament, qint64 number)
{
    if (number == 0) {
        return QStringLiteral("Bye");
    }
    for (const core::Team& team : tournament.teamEvent->teams) {
        if (team.number == number) {
            return team.name;
        }
    }
    throw core::StateError(QStringLiteral("The report names a team that is not registered."));
}

} // namespace

QString teamStandingsCsv(const core::Tournament& tournament)
{
    standings::TeamStandingsCalculator calculator(tournament);
    const QList<QString>& codes = tournament.teamEvent->tieBreaks;
    QStringList header{
        QStringLiteral("Rank"), QStringLiteral("Team"), QStringLiteral("Match points"), QStringLiteral("Game points")};
    for (const QString& code : codes) {
        header.append(guardCsvCell(code));
    }
    QStringList rows{csvRow(header)};
    for (const standings::TeamStandingRow& row : calculator.computeTeamStandings()) {
        QStringList fields{QString::number(row.rank),
                           guardCsvCell(row.team.name),
                           formatCsvNumber(row.matchPoints),
                           formatCsvNumber(row.gamePoints)};
        // Runs over the same code list as the header loop, which keeps each value under its own
        // column.
        for (const QString& code : codes) {
            fields.append(calculator.teamTieBreakText(row.team.number, code));
        }
        rows.append(csvRow(fields));
    }
    return standings::csvDocument(rows);
}

QString teamBoardResultsCsv(const core::Tournament& tournament, const core::TeamRound& round)
{
    // Has to come before the loop over the matches, because teamName dereferences the team
    // settings.
    if (!tournament.teamEvent) {
        throw core::StateError(QStringLiteral("This tournament has no team competition."));
    }
    // Indexed once so that each board needs two hash lookups instead of two searches through the
    // player list. If a number occurred twice, the later player would win.
    QHash<qint64, QString> players;
    for (const core::TournamentPlayer& player : tournament.players) {
        players.insert(player.number, player.name);
    }
    const auto playerName = [&](qint64 number) {
        if (number == 0) {
            return QStringLiteral("Empty board");
        }
        const auto it = players.constFind(number);
        if (it == players.constEnd()) {
            throw core::StateError(QStringLiteral("Round %1 names a player who is not registered.").arg(round.number));
        }
        return guardCsvCell(*it);
    };
    const QString roundNumber = QString::number(round.number);
    QStringList rows{csvRow({QStringLiteral("Round"),
                             QStringLiteral("Team with White on board 1"),
                             QStringLiteral("Opponent"),
                             QStringLiteral("Board"),
                             QStringLiteral("White"),
                             QStringLiteral("Black"),
                             QStringLiteral("Result"),
                             QStringLiteral("Rated")})};
    for (const core::TeamMatch& match : round.matches) {
        const QString home = guardCsvCell(teamName(tournament, match.home));
        if (match.away == 0) {
            // A bye has no boards, so its single row leaves board, White and Black empty but still
            // fills all eight columns. Without a stored bye type it reports U.
            rows.append(csvRow({roundNumber,
                                home,
                                QStringLiteral("Bye"),
                                QString(),
                                QString(),
                                QString(),
                                match.byeType.value_or(QStringLiteral("U")),
                                QStringLiteral("false")}));
            continue;
        }
        const QString away = guardCsvCell(teamName(tournament, match.away));
        for (const core::MatchBoard& board : match.boards) {
            const core::GameResult result = effectiveBoardResult(match, board);
            // Players are stored by team and written by colour. With homeWhite false, home player
            // 12 and away player 7, White is 7 and Black is 12.
            const qint64 white = board.homeWhite ? board.homePlayer : board.awayPlayer;
            const qint64 black = board.homeWhite ? board.awayPlayer : board.homePlayer;
            // Tests the effective result rather than the board's own, so a rated board whose
            // effective result was not played is written as false.
            const bool rated = board.rated && core::isPlayedGameResult(result);
            rows.append(csvRow({roundNumber,
                                home,
                                away,
                                QString::number(board.board),
                                playerName(white),
                                playerName(black),
                                teamResultLabel(result),
                                rated ? QStringLiteral("true") : QStringLiteral("false")}));
        }
    }
    return standings::csvDocument(rows);
}

} // namespace bv::reports
