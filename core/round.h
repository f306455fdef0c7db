#pragma once

#include "core/game_result.h"
#include "core/json.h"

#include <QList>

#include <optional>
#include <string>

namespace bv::core {

// One board of an individual round. A bye is a game whose black is 0.
struct Game
{
    qint64 board = 0;
    // Pairing numbers of the players.
    qint64 white = 0;
    qint64 black = 0;
    GameResult result = GameResult::pending;
    bool rated = true;

    // Keys "board", "white", "black", "result" (the result's name), "rated".
    Json toJson() const;
    // "board", "white", "black" and "result" are required; "rated" defaults to true. Throws TypeError
    // for a missing or mistyped key and InvalidArgumentError for a name that names no result.
    static Game fromJson(const Json& json);

    friend bool operator==(const Game&, const Game&) = default;
};

// One individual round with its boards in board order.
struct Round
{
    qint64 number = 0;
    QList<Game> games;
    // False while the round is an unpublished pairing draft.
    bool published = false;
    // Kept and written back unchanged; false on every round the system pairs itself.
    bool manual = false;
    // How many result corrections the tournament held when the round was paired; none when it held none.
    std::optional<qint64> correctionRevision;
    // Pairing numbers of Baku group A for this round; none when not stored, which differs from empty.
    std::optional<QList<qint64>> acceleratedPlayers;

    // Keys "number", "games", "published", "manual", then "acceleratedPlayers" and
    // "correctionRevision" when set.
    Json toJson() const;
    // Appends exactly toJson().dump() to out, without making the JSON value: a round of a large
    // tournament is written again whenever one of its results changes.
    void appendText(std::string& out) const;
    // "number" and "games" are required. Throws TypeError or InvalidArgumentError as Game::fromJson.
    static Round fromJson(const Json& json);

    friend bool operator==(const Round&, const Round&) = default;
};

} // namespace bv::core
