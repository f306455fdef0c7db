#pragma once

#include "core/round.h"
#include "core/setup_rules.h"
#include "core/tournament.h"

#include <QList>
#include <QString>

#include <ostream>
#include <utility>

// Lets test failures show texts as text.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace bv::pairing::testing {

// Test seam: small hand-made tournaments for the pairing tests.

// Players 1..count with ratings falling from 2400 by 50, names "Player N".
inline core::Tournament tournamentOf(int count, const QString& system = QStringLiteral("dutch"))
{
    core::Tournament t(QStringLiteral("Club Open"));
    core::changePairingSystem(t, system);
    for (int i = 1; i <= count; ++i) {
        core::TournamentPlayer player(QStringLiteral("Player %1").arg(i), i);
        player.rating = 2400 - 50 * i;
        t.players.append(player);
    }
    return t;
}

inline core::Game game(qint64 board, qint64 white, qint64 black, core::GameResult result)
{
    core::Game g;
    g.board = board;
    g.white = white;
    g.black = black;
    g.result = result;
    return g;
}

// A published round of the given games, numbered after the tournament's last.
inline void addRound(core::Tournament& t, QList<core::Game> games, bool published = true)
{
    core::Round round;
    round.number = t.rounds.size() + 1;
    round.games = std::move(games);
    round.published = published;
    t.rounds.append(round);
}

} // namespace bv::pairing::testing
