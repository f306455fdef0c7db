#pragma once

#include "core/round.h"
#include "core/tournament_player.h"

#include <QString>

#include <optional>

namespace bv::core {
struct Tournament;
}

namespace bv::standings {

struct StandingRow;

// What one player did in one round, as the cells of the cross table and its report show it.
class PlayerRoundEntry
{
public:
    // game: the round's game in which the player is White or Black, none when the player is not paired.
    PlayerRoundEntry(const core::Tournament& tournament,
                     core::TournamentPlayer player,
                     core::Round round,
                     std::optional<core::Game> game);
    // Finds the player's first game of the round.
    static PlayerRoundEntry of(const core::Tournament& tournament,
                               const core::TournamentPlayer& player,
                               const core::Round& round);

    const std::optional<core::Game>& game() const { return m_game; }

    bool isRoundEntryBye() const;
    bool isRoundEntryForfeit() const;
    // The player's points under the standard 1 / ½ / 0 scoring; none without a game or while pending.
    std::optional<double> roundEntryStandardPoints() const;
    // "Not paired", "Pending", "Bye", or the colour and opponent ("W · #12").
    QString roundEntryPairingText() const;
    // "—" without a result, else the points under the tournament's scoring, forfeits marked "+" or "−".
    QString roundEntryResultText() const;
    // The full description used for tooltips and accessible labels.
    QString describeRoundEntry() const;

private:
    bool isWhite() const;
    qint64 opponentNumber() const;
    double points() const;

    const core::Tournament& m_tournament;
    core::TournamentPlayer m_player;
    core::Round m_round;
    std::optional<core::Game> m_game;
};

// The cross table's search: by name (ignoring case), pairing number ("7" or "#7") or FIDE ID.
bool matchesStandingsFilter(const QString& query, const StandingRow& row);

} // namespace bv::standings
