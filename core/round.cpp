#include "core/round.h"

#include "core/json_fields.h"

namespace bv::core {

Json Game::toJson() const
{
    Json json = Json::object();
    json["board"] = board;
    json["white"] = white;
    json["black"] = black;
    json["result"] = toStdString(gameResultName(result));
    json["rated"] = rated;
    return json;
}

Game Game::fromJson(const Json& json)
{
    Game game;
    game.board = readInt(json, "board");
    game.white = readInt(json, "white");
    game.black = readInt(json, "black");
    game.result = gameResultFromName(readString(json, "result"));
    game.rated = boolOr(json, "rated", true);
    return game;
}

Json Round::toJson() const
{
    Json json = Json::object();
    json["number"] = number;
    Json list = Json::array();
    for (const Game& game : games) {
        list.push_back(game.toJson());
    }
    json["games"] = std::move(list);
    json["published"] = published;
    json["manual"] = manual;
    if (acceleratedPlayers) {
        json["acceleratedPlayers"] = intListToJson(*acceleratedPlayers);
    }
    if (correctionRevision) {
        json["correctionRevision"] = *correctionRevision;
    }
    return json;
}

Round Round::fromJson(const Json& json)
{
    Round round;
    round.number = readInt(json, "number");
    const Json& games = readArray(json, "games");
    round.games.reserve(static_cast<qsizetype>(games.size()));
    for (const Json& game : games) {
        round.games.append(Game::fromJson(game));
    }
    round.published = boolOr(json, "published", false);
    round.correctionRevision = readOptionalInt(json, "correctionRevision");
    round.manual = boolOr(json, "manual", false);
    round.acceleratedPlayers = optionalIntList(json, "acceleratedPlayers");
    return round;
}

} // namespace bv::core
