/*
 * Turns games and rounds into JSON and back. Writing has two paths: toJson builds a JSON value,
 * while appendText writes the same bytes straight into a string, so a key, its place or its
 * condition must change in both together. Both take the result names from tables built on first
 * use. Reading goes from the round through its games to the lookup of the result name, and an
 * exception on the way leaves the caller without a partial round.
 */
#include "core/round.h"

#include "core/errors.h"
#include "core/reader_errors.h"
#include "core/json_fields.h"

#include <array>
#include <charconv>
#include <iterator>
#include <string>

namespace bv::core {
namespace {

// The stored names of the results in UTF-8, indexed by the enumeration's value: every board of a
// large tournament writes and reads one, so they are converted once.
const std::array<std::string, AllGameResults.size()>& storedResultNames()
{
    // Built on the first call and shared afterwards. Storing by enumeration value needs the values
    // to run from 0 to size - 1 without gaps, or the write would leave the array.
    static const auto names = [] {
        std::array<std::string, AllGameResults.size()> texts;
        for (const GameResult result : AllGameResults) {
            texts[static_cast<std::size_t>(result)] = toStdString(gameResultName(result));
        }
        return texts;
    }();
    return names;
}

Json storedResultName(GameResult result)
{
    // A negative value turns into a huge unsigned index, so the one comparison below catches
    // values on both sides of the table.
    const auto index = static_cast<std::size_t>(result);
    const auto& names = storedResultNames();
    return index < names.size() ? Json(names[index]) : Json(toStdString(gameResultName(result)));
}

// The dumped text of each stored result name, quotes and escapes included.
const std::array<std::string, AllGameResults.size()>& storedResultTexts()
{
    static const auto texts = [] {
        std::array<std::string, AllGameResults.size()> out;
        for (const GameResult result : AllGameResults) {
            // Dumping the value that toJson stores keeps quoting and escaping alike on both
            // writing paths.
            out[static_cast<std::size_t>(result)] = storedResultName(result).dump();
        }
        return out;
    }();
    return texts;
}

void appendInteger(std::string& out, qint64 value)
{
    // The longest value, the smallest qint64, takes a sign and 19 digits, 20 characters, so
    // std::to_chars cannot run out of room and its error code needs no check. It writes no
    // terminating zero, hence the append by range.
    char digits[24];
    const auto end = std::to_chars(std::begin(digits), std::end(digits), value).ptr;
    out.append(digits, end);
}

void appendBool(std::string& out, bool value)
{
    out += value ? "true" : "false";
}

// As gameResultFromName(readString(json, "result")).
GameResult readResult(const Json& json)
{
    const Json& value = requireKey(json, "result");
    if (!value.is_string()) {
        throw TypeError(QStringLiteral("The value \"result\" must be a text."));
    }
    const std::string& name = value.get_ref<const std::string&>();
    const auto& names = storedResultNames();
    // The position in the table is the enumeration value, which reverses storedResultNames. The
    // comparison is exact: "blackForfeit" is found, "BlackForfeit" falls through to the exception.
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] == name) {
            return static_cast<GameResult>(i);
        }
    }
    throw unknownNameError(toQString(name));
}

} // namespace

Json Game::toJson() const
{
    Json json = Json::object();
    json["board"] = board;
    json["white"] = white;
    json["black"] = black;
    json["result"] = storedResultName(result);
    json["rated"] = rated;
    return json;
}

Game Game::fromJson(const Json& json)
{
    Game game;
    game.board = readInt(json, "board");
    game.white = readInt(json, "white");
    game.black = readInt(json, "black");
    game.result = readResult(json);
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
    // An unset list leaves the key out while an empty one is written as [], so that reading can
    // tell them apart.
    if (acceleratedPlayers) {
        json["acceleratedPlayers"] = intListToJson(*acceleratedPlayers);
    }
    if (correctionRevision) {
        json["correctionRevision"] = *correctionRevision;
    }
    return json;
}

void Round::appendText(std::string& out) const
{
    const auto& results = storedResultTexts();
    out += "{\"number\":";
    appendInteger(out, number);
    out += ",\"games\":[";
    for (qsizetype i = 0; i < games.size(); ++i) {
        const Game& game = games.at(i);
        out += i == 0 ? "{\"board\":" : ",{\"board\":";
        appendInteger(out, game.board);
        out += ",\"white\":";
        appendInteger(out, game.white);
        out += ",\"black\":";
        appendInteger(out, game.black);
        out += ",\"result\":";
        const auto index = static_cast<std::size_t>(game.result);
        out += index < results.size() ? results[index] : storedResultName(game.result).dump();
        out += ",\"rated\":";
        appendBool(out, game.rated);
        out += '}';
    }
    out += "],\"published\":";
    appendBool(out, published);
    out += ",\"manual\":";
    appendBool(out, manual);
    // These two keys follow the order of toJson, which is the reverse of their declaration in
    // Round.
    if (acceleratedPlayers) {
        out += ",\"acceleratedPlayers\":[";
        for (qsizetype i = 0; i < acceleratedPlayers->size(); ++i) {
            if (i > 0) {
                out += ',';
            }
            appendInteger(out, acceleratedPlayers->at(i));
        }
        out += ']';
    }
    if (correctionRevision) {
        out += ",\"correctionRevision\":";
        appendInteger(out, *correctionRevision);
    }
    out += '}';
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
    // A missing key and null both give no list; [] gives an empty one.
    round.acceleratedPlayers = optionalIntList(json, "acceleratedPlayers");
    return round;
}

} // namespace bv::core
