/*
 * Checks the roster figures and the tile grid through their public functions. Entrants are built
 * in memory, run through RosterStatistics::compute and then rosterStatisticTiles, and compared
 * mainly by the texts a user would see. Start dates or an explicit today fix the as-of date, so no
 * expected age depends on the clock.
 */
#include "players/roster_statistics.h"

#include "core/tournament.h"

#include <gtest/gtest.h>

using namespace bv;

namespace {

core::TournamentPlayer entrant(qint64 number, qint64 rating, const QString& birth, const QString& sex, const QString& fed)
{
    core::TournamentPlayer player(QStringLiteral("P%1").arg(number), number);
    player.rating = rating;
    player.birthDate = birth;
    player.sex = sex;
    player.federation = fed;
    return player;
}

// Keeps the value texts in tile order, so one comparison covers all the tiles and their order.
QStringList values(const QList<players::StatisticTile>& tiles)
{
    QStringList shown;
    for (const players::StatisticTile& tile : tiles) {
        shown.append(tile.value);
    }
    return shown;
}

TEST(RosterStatistics, anEmptyTournamentShowsDashesWhereNoValueExists)
{
    core::Tournament t(QStringLiteral("Open"));
    t.startDate = QStringLiteral("2025-03-10");
    const QList<players::StatisticTile> tiles = players::rosterStatisticTiles(players::RosterStatistics::compute(t), t);
    EXPECT_EQ(values(tiles), (QStringList{QStringLiteral("0"), QStringLiteral("—"), QStringLiteral("0"),
                                          QStringLiteral("—"), QStringLiteral("—"), QStringLiteral("0")}));
    EXPECT_EQ(tiles[3].caption, QStringLiteral("0 complete birth dates · as of 2025-03-10"));
    EXPECT_EQ(tiles[1].caption, QStringLiteral("Standard entry ratings · 0 rated players"));
    EXPECT_EQ(tiles[0].tooltip(),
              QStringLiteral("Players: 0. All registered players, including withdrawn players"));
}

TEST(RosterStatistics, everyFigureCountsWithdrawnEntrantsAndExcludesMissingValues)
{
    core::Tournament t(QStringLiteral("Open"));
    t.startDate = QStringLiteral("2025-03-10");
    // Against 2025-03-10 the first entrant is one day short of 25 and the second turns 25. The
    // third is born a day after the start, the fourth would be 135, and the fifth has no real
    // birth date, so two ages remain.
    t.players = {
        entrant(1, 1500, QStringLiteral("2000-03-11"), QStringLiteral(" f "), QStringLiteral("hun")),
        entrant(2, 1501, QStringLiteral("2000-03-10"), QStringLiteral("F"), QStringLiteral("HUN ")),
        entrant(3, 0, QStringLiteral("2025-03-11"), QStringLiteral("m"), QString()),
        entrant(4, 0, QStringLiteral("1890-01-01"), QStringLiteral("X"), QStringLiteral("AUT")),
        entrant(5, 0, QStringLiteral("2000-02-30"), QString(), QStringLiteral("  ")),
    };
    // This entrant is rated, has a birth date and counts as a woman, so leaving out withdrawn
    // entrants would change several of the figures below.
    t.players[1].active = false;
    const players::RosterStatistics s = players::RosterStatistics::compute(t);
    EXPECT_EQ(s.playerCount, 5);
    EXPECT_EQ(s.ratedCount, 2);
    EXPECT_EQ(s.ages, (QList<int>{24, 25})) << "born after the start, above 120 or on no real day: left out";
    EXPECT_EQ(s.women, 2);
    EXPECT_EQ(s.recordedSex, 3);
    EXPECT_EQ(s.federationCount, 2);
    const QList<players::StatisticTile> tiles = players::rosterStatisticTiles(s, t);
    // The rating average is 3001 / 2 = 1500.5, which std::round takes up to 1501. The ages give 49
    // / 2 = 24.5.
    EXPECT_EQ(values(tiles), (QStringList{QStringLiteral("5"), QStringLiteral("1501"), QStringLiteral("2"),
                                          QStringLiteral("24.5"), QStringLiteral("2"), QStringLiteral("2")}));
    EXPECT_EQ(tiles[4].caption, QStringLiteral("3 players with recorded sex; missing values are excluded"));
}

TEST(RosterStatistics, withoutAReadableStartDateAgesAreTakenToday)
{
    core::Tournament t(QStringLiteral("Open"));
    t.startDate = QStringLiteral("2025-13-01");
    t.players = {entrant(1, 0, QStringLiteral("2000-06-15"), QString(), QString())};
    // Month 13 makes the start date unreadable, so the passed day counts. It is the day before the
    // 26th birthday, hence 25.
    const players::RosterStatistics s = players::RosterStatistics::compute(t, QDate(2026, 6, 14));
    EXPECT_EQ(s.asOf, QDate(2026, 6, 14));
    EXPECT_EQ(s.ages, QList<int>{25});
}

TEST(RosterStatistics, tilesWrapBySixThreeOrTwo)
{
    // The first four widths sit on each limit and one below it.
    const std::pair<qreal, int> cases[] = {{760, 6}, {759, 3}, {420, 3}, {419, 2}, {200, 2}};
    for (const auto& [width, perLine] : cases) {
        EXPECT_EQ(players::statisticTilesPerLine(width), perLine) << width;
    }
    EXPECT_DOUBLE_EQ(players::statisticTileWidth(780), 120.0);
    // Three tiles leave two gaps: (432 - 24) / 3 = 136.
    EXPECT_DOUBLE_EQ(players::statisticTileWidth(432), 136.0);
}

} // namespace
