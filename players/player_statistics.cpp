/*
 * Turns a player's game records and recorded ratings into totals, chart points and display texts.
 * Free functions read the history or the records passed in and keep no state between calls. For a
 * rating chart, the entries gathered for one category go on to the point builder and to the check
 * that decides whether the category is offered. The text helpers below them word single results,
 * points, percentages and ratings.
 */
#include "players/player_statistics.h"

#include "core/date_parsing.h"
#include "core/scoring.h"

#include <QDateTime>
#include <QMap>
#include <QTimeZone>

#include <algorithm>
#include <cmath>
#include <vector>

namespace bv::players {

double tournamentPoints(const QList<PlayerGameRecord>& records)
{
    std::vector<double> points;
    points.reserve(std::size_t(records.size()));
    for (const PlayerGameRecord& record : records) {
        points.push_back(gamePointsInTournament(record));
    }
    return core::sumInTenths(points);
}

QList<ChartPoint> cumulativePointsByRound(const PlayerHistory& history)
{
    QList<PlayerGameRecord> decided;
    for (const PlayerGameRecord& record : history.gamesInCurrentTournament()) {
        if (record.game.result != core::GameResult::pending) {
            decided.append(record);
        }
    }
    // The sort is stable, so records with the same round number keep the order the history gave
    // them; each still gets its own point.
    std::stable_sort(decided.begin(), decided.end(), [](const PlayerGameRecord& a, const PlayerGameRecord& b) {
        return a.round->number < b.round->number;
    });
    QList<ChartPoint> points;
    // Whole tenths keep the running total exact: 1, 0.5 and 1 add up to 10, 15 and 25 tenths and
    // are plotted as 1, 1.5 and 2.5.
    qint64 tenths = 0;
    for (const PlayerGameRecord& record : decided) {
        tenths += core::pointsToTenths(gamePointsInTournament(record));
        points.append({QStringLiteral("R%1").arg(record.round->number), QString(), core::tenthsToPoints(tenths), {}});
    }
    return points;
}

QList<core::RatingHistoryEntry> recordedRatingsAcrossTournaments(const PlayerHistory& history,
                                                                 core::RatingCategory category)
{
    // The order decides who wins on equal dates, because insert replaces the value already under a
    // key. The viewed entry is skipped in the loop and appended last.
    QList<const core::TournamentPlayer*> order;
    for (const PlayerHistory::Entry& entry : history.entries()) {
        if (entry.first->id != history.viewedTournament().id) {
            order.append(&entry.second);
        }
    }
    order.append(&history.viewedEntry());
    // Keyed by date text, so a later tournament's record of the same day replaces an earlier one.
    QMap<QString, core::RatingHistoryEntry> byDate;
    for (const core::TournamentPlayer* player : order) {
        for (const core::RatingHistoryEntry& entry : player->ratingHistory) {
            if (entry.category == category) {
                byDate.insert(entry.date, entry);
            }
        }
    }
    // A QMap returns its values in ascending key order, here the order of the date texts.
    return byDate.values();
}

QList<ChartPoint> recordedRatingPoints(const QList<core::RatingHistoryEntry>& entries)
{
    QList<ChartPoint> points;
    for (const core::RatingHistoryEntry& entry : entries) {
        if (entry.value <= 0) {
            continue;
        }
        QString note = QStringLiteral("Manual entry");
        if (entry.source == u"fide-list") {
            note = QStringLiteral("FIDE list");
        } else if (entry.source == u"csv") {
            note = QStringLiteral("CSV import");
        }
        std::optional<double> x;
        // A date that does not parse leaves x empty, yet the point stays in the list. Midnight in
        // UTC keeps x independent of the machine's time zone.
        if (const std::optional<QDate> date = core::parseBirthDate(entry.date)) {
            x = double(date->startOfDay(QTimeZone::utc()).toMSecsSinceEpoch());
        }
        points.append({entry.date, note, double(entry.value), x});
    }
    return points;
}

bool isRatingCategoryOffered(const QList<core::RatingHistoryEntry>& entries)
{
    // The same test as in recordedRatingPoints, so an offered category yields at least the two
    // points a line needs.
    return std::count_if(entries.cbegin(), entries.cend(), [](const core::RatingHistoryEntry& entry) {
               return entry.value > 0;
           }) > 1;
}

QString historyResultLabel(const PlayerGameRecord& record)
{
    const core::GameResult result = record.game.result;
    // Checked before the pending test, so a record without an opponent gets the scoring's label
    // whatever its result is.
    if (!opponentOfGame(record)) {
        return core::gameResultLabel(result, record.tournament->scoring);
    }
    if (result == core::GameResult::pending) {
        return QStringLiteral("Pending");
    }
    if (core::isPlayedGameResult(result)) {
        return core::formatPoints(gamePointsOfRecord(record));
    }
    // Forfeits are worded from this player's side: whiteForfeit is a win when the player had White
    // and a loss when the player had Black.
    const bool white = record.isWhite();
    if (result == core::GameResult::whiteForfeit) {
        return white ? QStringLiteral("Win by forfeit") : QStringLiteral("Loss by forfeit");
    }
    if (result == core::GameResult::blackForfeit) {
        return white ? QStringLiteral("Loss by forfeit") : QStringLiteral("Win by forfeit");
    }
    return QStringLiteral("Double forfeit");
}

QString historyPointsLine(const PlayerGameRecord& record)
{
    const double points = gamePointsInTournament(record);
    return core::formatPoints(points) + (points == 1.0 ? QStringLiteral(" pt") : QStringLiteral(" pts"));
}

QString percentageText(std::optional<double> percentage)
{
    if (!percentage) {
        return QStringLiteral("—");
    }
    // 62.5 becomes "63%".
    return QString::number(qint64(std::round(*percentage))) + u'%';
}

QString ratingText(qint64 rating)
{
    return rating < 1 ? QStringLiteral("—") : QString::number(rating);
}

} // namespace bv::players
