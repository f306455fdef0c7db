#pragma once

#include "core/tournament.h"

#include <QList>
#include <QString>

#include <initializer_list>
#include <ostream>
#include <tuple>

// Lets failing expectations show texts instead of bytes.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

// Small documents for the tests of the tournament rules.
namespace bv::core::testing {

inline Game makeGame(qint64 board, qint64 white, qint64 black, GameResult result, bool rated = true)
{
    Game game;
    game.board = board;
    game.white = white;
    game.black = black;
    game.result = result;
    game.rated = rated;
    return game;
}

// Pairs (white, black, result) on boards 1, 2, ... in the given order.
inline Round
makeRound(qint64 number, std::initializer_list<std::tuple<qint64, qint64, GameResult>> pairs, bool published = true)
{
    Round round;
    round.number = number;
    round.published = published;
    qint64 board = 1;
    for (const auto& [white, black, result] : pairs) {
        round.games.append(makeGame(board++, white, black, result));
    }
    return round;
}

// Entrants numbered 1..count, named "Player 01"..., rated from 2400 downwards in steps of 10.
inline Tournament makeTournament(int count, qint64 plannedRounds = 7)
{
    Tournament tournament(QStringLiteral("Spring Open"));
    tournament.plannedRounds = plannedRounds;
    for (int i = 1; i <= count; ++i) {
        TournamentPlayer player(QStringLiteral("Player %1").arg(i, 2, 10, QLatin1Char('0')), i);
        player.rating = 2400 - 10 * (i - 1);
        tournament.players.append(player);
    }
    return tournament;
}

} // namespace bv::core::testing
