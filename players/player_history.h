#pragma once

#include "core/round.h"
#include "core/tournament.h"
#include "core/tournament_player.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>
#include <utility>

namespace bv::players {

// One game of a person: the tournament, the person's entry in it, the round and the board. The
// tournament and round belong to the list the history was built from.
struct PlayerGameRecord
{
    const core::Tournament* tournament = nullptr;
    core::TournamentPlayer entry;
    const core::Round* round = nullptr;
    core::Game game;

    // The person played White (any game whose White number is the entry's).
    bool isWhite() const { return game.white == entry.number; }
};

// The entrant on the other side; none for a bye (Black 0) or a number nobody holds any more.
const core::TournamentPlayer* opponentOfGame(const PlayerGameRecord& record);
// An opponent and a result decided over the board (forfeits, byes and pending games are not).
bool hasPlayedOpponent(const PlayerGameRecord& record);
// The points of the person's side under the standard scoring (win 1, draw ½, loss 0, bye 1),
// whatever the tournament scores.
double gamePointsOfRecord(const PlayerGameRecord& record);
// The points of the person's side under the record tournament's own scoring.
double gamePointsInTournament(const PlayerGameRecord& record);

// The entries and published games of one person across the given tournaments. Identity is the
// library id when both entries carry one, else the FIDE ID; names are never compared, and sample
// tournaments only ever combine with sample tournaments. The history keeps the list (implicitly
// shared, so nothing is copied) and a copy of the viewed tournament; its records point into them.
class PlayerHistory
{
public:
    using Entry = std::pair<const core::Tournament*, core::TournamentPlayer>;

    // The viewed tournament replaces the listed one of the same id (keeping its place) or is
    // appended. Games: newest start date first (an empty date last), then tournament id, then the
    // later round first.
    PlayerHistory(const core::Tournament& viewed,
                  const core::TournamentPlayer& entry,
                  const QList<core::Tournament>& tournaments);

    const core::Tournament& viewedTournament() const { return *m_viewed; }
    const core::TournamentPlayer& viewedEntry() const { return m_entry; }
    const QList<Entry>& entries() const { return m_entries; }
    const QList<PlayerGameRecord>& games() const { return m_games; }

    // The games of the viewed tournament, in history order.
    QList<PlayerGameRecord> gamesInCurrentTournament() const;

    // The viewed entry's rank in the standings of the published rounds; none before any result is
    // recorded or when the standings refuse (a state error). Computed once, on first use.
    std::optional<int> tournamentRank() const;

private:
    QList<core::Tournament> m_tournaments;
    std::shared_ptr<const core::Tournament> m_viewed;
    core::TournamentPlayer m_entry;
    QList<Entry> m_entries;
    QList<PlayerGameRecord> m_games;
    mutable std::optional<std::optional<int>> m_rank;
};

// The records of a list that were played against an opponent over the board, in list order.
class PlayedGameTally
{
public:
    explicit PlayedGameTally(const QList<PlayerGameRecord>& records);

    const QList<PlayerGameRecord>& games() const { return m_games; }
    qsizetype size() const { return m_games.size(); }
    bool isEmpty() const { return m_games.isEmpty(); }

    // Standard points exactly 1.
    int countWins() const;
    // The result draw (whiteHalf and blackHalf are not draws).
    int countDraws() const;
    // Standard points exactly 0: double losses and the losing side of a half-point result count.
    int countLosses() const;
    // The rest: the half point of whiteHalf for White and of blackHalf for Black.
    int otherResultCount() const;
    // 100 × standard points ÷ games; none for an empty tally.
    std::optional<double> scorePercentage() const;
    // The White games and the Black games, each a tally of its own.
    PlayedGameTally whiteGames() const;
    PlayedGameTally blackGames() const;
    // The mean entry rating of the opponents, rounded half away from zero; none when the games come
    // from tournaments of different rating categories, when any opponent is unrated, or without games.
    std::optional<qint64> averageOpponentRating() const;

private:
    PlayedGameTally() = default;

    QList<PlayerGameRecord> m_games;
};

} // namespace bv::players
