/*
 * Reduces a tournament's entrants to six figures in one pass and turns them into the texts of the
 * statistics tiles. RosterStatistics::compute fixes the as-of date first, because each age depends
 * on it, then gathers counts and sums and divides only where something was counted.
 * rosterStatisticTiles takes that result together with the tournament, whose rating category it
 * needs for a caption. The two width functions are independent of the figures and work out the
 * tile grid.
 */
#include "players/roster_statistics.h"

#include "core/date_parsing.h"
#include "core/tournament.h"

#include <QSet>

#include <cmath>

namespace bv::players {

RosterStatistics RosterStatistics::compute(const core::Tournament& tournament, const QDate& today)
{
    RosterStatistics statistics;
    statistics.playerCount = int(tournament.players.size());
    const std::optional<QDate> start = core::parseBirthDate(tournament.startDate);
    statistics.asOf = start ? *start : today;

    qint64 ratingSum = 0;
    QSet<QString> federations;
    qint64 ageSum = 0;
    for (const core::TournamentPlayer& player : tournament.players) {
        if (player.rating > 0) {
            ++statistics.ratedCount;
            ratingSum += player.rating;
        }
        const QString federation = player.federation.trimmed().toUpper();
        if (!federation.isEmpty()) {
            federations.insert(federation);
        }
        const QString sex = player.sex.trimmed().toUpper();
        if (sex == u"F") {
            ++statistics.women;
        }
        // Other entries, such as "X" or a blank, stay out of both counts, so women is never above
        // recordedSex.
        if (sex == u"F" || sex == u"M") {
            ++statistics.recordedSex;
        }
        const std::optional<QDate> birth = core::parseBirthDate(player.birthDate);
        // The continue skips the rest of the loop body, so a figure that does not need a birth
        // date must be gathered above this point.
        if (!birth || *birth > statistics.asOf) {
            continue;
        }
        // The year difference is one too high until the birthday is reached. At 2025-03-10, a
        // birth on 2000-03-11 gives 25 and then 24, while one on 2000-03-10 stays at 25.
        int age = statistics.asOf.year() - birth->year();
        if (statistics.asOf.month() < birth->month()
            || (statistics.asOf.month() == birth->month() && statistics.asOf.day() < birth->day())) {
            --age;
        }
        if (age <= 120) {
            statistics.ages.append(age);
            ageSum += age;
        }
    }
    statistics.federationCount = int(federations.size());
    if (statistics.ratedCount > 0) {
        statistics.averageRating = double(ratingSum) / statistics.ratedCount;
    }
    if (!statistics.ages.isEmpty()) {
        statistics.averageAge = double(ageSum) / double(statistics.ages.size());
    }
    return statistics;
}

QString StatisticTile::tooltip() const
{
    // The three texts go in with one arg call, so a "%1" inside a label or value is not replaced
    // in turn.
    return QStringLiteral("%1: %2. %3").arg(label, value, caption);
}

QList<StatisticTile> rosterStatisticTiles(const RosterStatistics& s, const core::Tournament& tournament)
{
    // The dash means no data, which is not the same as zero: Women shows a dash when no sex is
    // recorded, but 0 when only "M" is.
    const QString dash = QStringLiteral("—");
    return {
        {QStringLiteral("Players"),
         QString::number(s.playerCount),
         QStringLiteral("All registered players, including withdrawn players")},
        {QStringLiteral("Average rating"),
         s.averageRating ? QString::number(qint64(std::round(*s.averageRating))) : dash,
         QStringLiteral("%1 entry ratings · %2 rated players")
             .arg(core::ratingCategoryLabel(tournament.ratingCategory))
             .arg(s.ratedCount)},
        {QStringLiteral("Rated players"),
         QString::number(s.ratedCount),
         QStringLiteral("Players with an entry rating greater than zero")},
        {QStringLiteral("Average age"),
         s.averageAge ? QString::number(*s.averageAge, 'f', 1) : dash,
         QStringLiteral("%1 complete birth dates · as of %2")
             .arg(s.ages.size())
             .arg(s.asOf.toString(QStringLiteral("yyyy-MM-dd")))},
        {QStringLiteral("Women"),
         s.recordedSex == 0 ? dash : QString::number(s.women),
         QStringLiteral("%1 players with recorded sex; missing values are excluded").arg(s.recordedSex)},
        {QStringLiteral("Federations"),
         QString::number(s.federationCount),
         QStringLiteral("Distinct non-empty federation codes")},
    };
}

int statisticTilesPerLine(qreal width)
{
    if (width >= 760) {
        return 6;
    }
    return width >= 420 ? 3 : 2;
}

qreal statisticTileWidth(qreal width)
{
    const int perLine = statisticTilesPerLine(width);
    // There is one gap fewer than there are tiles: a width of 780 gives 6 tiles and 5 gaps, so
    // (780 - 60) / 6 = 120.
    return (width - (perLine - 1) * 12.0) / perLine;
}

} // namespace bv::players
