/*
 * Gathers one person's entries and published games across tournaments, and derives rank, score and
 * opponent figures from them. The constructor does the gathering, using the entrant's number
 * within each tournament to pick the games. Records point into the tournaments they came from, so
 * those have to stay alive while records are used. A tally keeps just the games actually played
 * against an opponent, and its figures rely on that.
 */
#include "players/player_history.h"

#include "core/errors.h"
#include "core/player_identity.h"
#include "core/scoring.h"
#include "standings/standings_calculator.h"

#include <QSet>

#include <algorithm>
#include <cmath>

namespace bv::players {

// Numbers count only within a tournament, so the opponent is looked up in the record's own one.
// The pointer leads into that tournament's players. Null means that black is 0, that the record
// has no tournament, or that no player has the number.
const core::TournamentPlayer* opponentOfGame(const PlayerGameRecord& record)
{
    if (record.game.black == 0 || !record.tournament) {
        return nullptr;
    }
    const qint64 other = record.isWhite() ? record.game.black : record.game.white;
    for (const core::TournamentPlayer& player : record.tournament->players) {
        if (player.number == other) {
            return &player;
        }
    }
    return nullptr;
}

bool hasPlayedOpponent(const PlayerGameRecord& record)
{
    // Both halves are needed: a game may name an opponent and still have a result that does not
    // count as played.
    return opponentOfGame(record) && core::isPlayedGameResult(record.game.result);
}

double gamePointsOfRecord(const PlayerGameRecord& record)
{
    // Takes no account of the tournament's scoring, which keeps games from differently scored
    // tournaments comparable; gamePointsInTournament applies that scoring.
    return core::pointsForResult(record.game.result, record.isWhite());
}

double gamePointsInTournament(const PlayerGameRecord& record)
{
    return core::gamePointsForPlayer(record.game, record.entry.number, record.tournament->scoring);
}

PlayerHistory::PlayerHistory(const core::Tournament& viewed,
                             const core::TournamentPlayer& entry,
                             const QList<core::Tournament>& tournaments)
    : m_tournaments(tournaments)
    , m_viewed(std::make_shared<const core::Tournament>(viewed))
    , m_entry(entry)
{
    // The viewed version takes the place of the listed tournament with the same id, so the history
    // agrees with what the page shows. Listed A, B, C with B viewed gives A, the viewed B, C.
    QList<const core::Tournament*> ordered;
    ordered.reserve(m_tournaments.size() + 1);
    bool placed = false;
    for (const core::Tournament& tournament : std::as_const(m_tournaments)) {
        if (tournament.id == viewed.id) {
            // A second listed tournament of that id is dropped, or its games would count twice.
            if (!placed) {
                ordered.append(m_viewed.get());
                placed = true;
            }
            continue;
        }
        ordered.append(&tournament);
    }
    // A viewed tournament that is not listed still belongs to the history.
    if (!placed) {
        ordered.append(m_viewed.get());
    }

    for (const core::Tournament* tournament : ordered) {
        // Sample tournaments hold made-up people; they never mix with real ones.
        if (tournament->demo != m_viewed->demo) {
            continue;
        }
        const core::TournamentPlayer* person = nullptr;
        // Here the person is already known, so no identity comparison is made that could pick
        // someone else.
        if (tournament == m_viewed.get()) {
            person = &m_entry;
        } else {
            for (const core::TournamentPlayer& candidate : tournament->players) {
                // The first match ends the search, so a tournament contributes at most one entry.
                if (core::isSamePlayerIdentity(candidate, m_entry)) {
                    person = &candidate;
                    break;
                }
            }
        }
        if (!person) {
            continue;
        }
        // Added before the rounds are looked at: a tournament without published games still counts
        // as an entry.
        m_entries.append({tournament, *person});
        for (const core::Round& round : tournament->rounds) {
            if (!round.published) {
                continue;
            }
            for (const core::Game& game : round.games) {
                // The person's number in this tournament is compared, which can differ from the
                // number in the viewed one.
                if (game.white == person->number || game.black == person->number) {
                    m_games.append({tournament, *person, &round, game});
                }
            }
        }
    }
    // Later start dates come first, and within a tournament later rounds. The id in between keeps
    // tournaments of the same date from mixing their rounds. The sort is stable, so games equal in
    // all three keep their order.
    std::stable_sort(m_games.begin(), m_games.end(), [](const PlayerGameRecord& a, const PlayerGameRecord& b) {
        if (a.tournament->startDate != b.tournament->startDate) {
            return a.tournament->startDate > b.tournament->startDate;
        }
        if (a.tournament->id != b.tournament->id) {
            return a.tournament->id < b.tournament->id;
        }
        return a.round->number > b.round->number;
    });
}

QList<PlayerGameRecord> PlayerHistory::gamesInCurrentTournament() const
{
    QList<PlayerGameRecord> current;
    for (const PlayerGameRecord& record : m_games) {
        if (record.tournament->id == m_viewed->id) {
            current.append(record);
        }
    }
    return current;
}

std::optional<int> PlayerHistory::tournamentRank() const
{
    // The outer optional tells whether the rank was worked out, the inner one whether there is a
    // rank. That way "no rank" is remembered too and the standings are not calculated again.
    if (m_rank) {
        return *m_rank;
    }
    const QList<PlayerGameRecord> current = gamesInCurrentTournament();
    const bool anyResult = std::any_of(current.cbegin(), current.cend(), [](const PlayerGameRecord& record) {
        return record.game.result != core::GameResult::pending;
    });
    // Stores an empty inner value, which marks the work as done. Assigning nullopt would clear the
    // outer optional instead, and the returns below could not read it.
    m_rank = std::optional<int>();
    if (!anyResult) {
        return *m_rank;
    }
    // Draft pairings never move a rank: the standings see the published rounds only.
    core::Tournament copy = m_viewed->deepCopy();
    // Removed from a deep copy, so the viewed tournament and the rounds that records point to stay
    // as they are.
    copy.rounds.removeIf([](const core::Round& round) {
        return !round.published;
    });
    try {
        standings::StandingsCalculator calculator(copy);
        const QList<standings::StandingRow> rows = calculator.computeStandings();
        for (const standings::StandingRow& row : rows) {
            if (row.player.number == m_entry.number) {
                m_rank = row.rank;
                break;
            }
        }
    } catch (const core::StateError&) {
        // Standings that cannot be calculated for this state mean no rank; other kinds of error
        // pass on to the caller.
        m_rank = std::optional<int>();
    }
    return *m_rank;
}

PlayedGameTally::PlayedGameTally(const QList<PlayerGameRecord>& records)
{
    for (const PlayerGameRecord& record : records) {
        if (hasPlayedOpponent(record)) {
            m_games.append(record);
        }
    }
}

int PlayedGameTally::countWins() const
{
    return int(std::count_if(m_games.cbegin(), m_games.cend(), [](const PlayerGameRecord& record) {
        // A win is recognised by its full point, so the colour is already accounted for.
        return gamePointsOfRecord(record) == 1.0;
    }));
}

int PlayedGameTally::countDraws() const
{
    return int(std::count_if(m_games.cbegin(), m_games.cend(), [](const PlayerGameRecord& record) {
        // Asks for the result itself and not for half a point, so another result worth 0.5 is left
        // to otherResultCount.
        return record.game.result == core::GameResult::draw;
    }));
}

int PlayedGameTally::countLosses() const
{
    return int(std::count_if(m_games.cbegin(), m_games.cend(), [](const PlayerGameRecord& record) {
        return gamePointsOfRecord(record) == 0.0;
    }));
}

int PlayedGameTally::otherResultCount() const
{
    // What the three counts leave over: 10 games with 4 wins, 3 draws and 2 losses give 1.
    return int(m_games.size()) - countWins() - countDraws() - countLosses();
}

std::optional<double> PlayedGameTally::scorePercentage() const
{
    // No games means no percentage, which also avoids a division by zero.
    if (m_games.isEmpty()) {
        return std::nullopt;
    }
    std::vector<double> points;
    points.reserve(std::size_t(m_games.size()));
    for (const PlayerGameRecord& record : m_games) {
        points.push_back(gamePointsOfRecord(record));
    }
    // Two wins, a draw and a loss make 100 * 2.5 / 4 = 62.5.
    return 100.0 * core::sumInTenths(points) / double(m_games.size());
}

PlayedGameTally PlayedGameTally::whiteGames() const
{
    PlayedGameTally part;
    // Copied straight into the part's list, since these games passed the played-opponent test when
    // this tally was built.
    std::copy_if(m_games.cbegin(), m_games.cend(), std::back_inserter(part.m_games), [](const PlayerGameRecord& r) {
        return r.isWhite();
    });
    return part;
}

PlayedGameTally PlayedGameTally::blackGames() const
{
    PlayedGameTally part;
    std::copy_if(m_games.cbegin(), m_games.cend(), std::back_inserter(part.m_games), [](const PlayerGameRecord& r) {
        return !r.isWhite();
    });
    return part;
}

std::optional<qint64> PlayedGameTally::averageOpponentRating() const
{
    // Ratings of different categories are not comparable, so games from, say, a standard and a
    // blitz tournament together give no average.
    QSet<int> categories;
    for (const PlayerGameRecord& record : m_games) {
        categories.insert(int(record.tournament->ratingCategory));
    }
    if (categories.size() > 1) {
        return std::nullopt;
    }
    qint64 sum = 0;
    qint64 count = 0;
    for (const PlayerGameRecord& record : m_games) {
        // Not checked for null because the constructor admitted only records whose opponent was
        // found.
        const core::TournamentPlayer* opponent = opponentOfGame(record);
        // One unrated opponent makes the average meaningless.
        if (opponent->rating == 0) {
            return std::nullopt;
        }
        // A negative rating enters neither the sum nor the count, so it does not pull the average
        // down.
        if (opponent->rating > 0) {
            sum += opponent->rating;
            ++count;
        }
    }
    if (count == 0) {
        return std::nullopt;
    }
    // Halves round away from zero: 2000 and 1901 average 1950.5 and give 1951.
    return qint64(std::round(double(sum) / double(count)));
}

} // namespace bv::players
