/*
 * Turns the records of a team competition into JSON and back, and derives the defaults that depend
 * on the board count. TeamSettings is the root: its toJson and fromJson pass teams, rounds and
 * assignments on to their record types, and a round goes on to its matches and their boards.
 * Readers throw on a mistyped or missing required key, while optional keys fall back to a default.
 * Writers keep a fixed key order and leave out optional values that are not set.
 */
#include "core/team_settings.h"

#include "core/errors.h"
#include "core/reader_errors.h"
#include "core/json_fields.h"

#include <utility>

namespace bv::core {
namespace {

// A bye round is stored as the decimal text of the round number. An optional sign is accepted, as
// integer parsing of older writers did; anything else is refused rather than guessed.
qint64 parseByeRound(const QString& text)
{
    bool ok = false;
    // Base 10 with surrounding blanks removed: " 3" and "+3" both give 3, while an empty text,
    // "third" or a number too large for qint64 leaves ok false. The range is not judged here, so
    // "0" and "-1" are read too.
    const qint64 value = text.trimmed().toLongLong(&ok, 10);
    if (!ok) {
        throw FormatError(QStringLiteral("Invalid team bye round: ") + text);
    }
    return value;
}

} // namespace

// Without a given colour the board number decides: board 1 gives the home player White, board 2
// Black. A given value wins even if it breaks that pattern.
MatchBoard::MatchBoard(qint64 boardNumber,
                       qint64 home,
                       qint64 away,
                       GameResult boardResult,
                       bool isRated,
                       std::optional<bool> homeHasWhite)
    : board(boardNumber)
    , homePlayer(home)
    , awayPlayer(away)
    , result(boardResult)
    , rated(isRated)
    , homeWhite(homeHasWhite.value_or(boardNumber % 2 != 0))
{
}

Json MatchBoard::toJson() const
{
    Json json = reservedObject(6);
    json["board"] = board;
    json["homePlayer"] = homePlayer;
    json["awayPlayer"] = awayPlayer;
    json["result"] = toStdString(gameResultName(result));
    json["rated"] = rated;
    json["homeWhite"] = homeWhite;
    return json;
}

MatchBoard MatchBoard::fromJson(const Json& json)
{
    // Read into locals because the evaluation order of constructor arguments is unspecified; this
    // way the first bad key in this order is the one reported.
    const qint64 boardNumber = readInt(json, "board");
    const qint64 home = readInt(json, "homePlayer");
    const qint64 away = readInt(json, "awayPlayer");
    const GameResult boardResult = gameResultFromName(readString(json, "result"));
    return MatchBoard(
        boardNumber, home, away, boardResult, boolOr(json, "rated", true), optionalBool(json, "homeWhite"));
}

TeamMatch::TeamMatch(qint64 homeTeam,
                     qint64 awayTeam,
                     QList<MatchBoard> matchBoards,
                     std::optional<QString> bye,
                     std::optional<QString> forfeitingSide)
    : home(homeTeam)
    , away(awayTeam)
    , boards(std::move(matchBoards))
    , byeType(std::move(bye))
    , forfeited(std::move(forfeitingSide))
{
}

Json TeamMatch::toJson() const
{
    Json json = reservedObject(5);
    json["home"] = home;
    json["away"] = away;
    json["boards"] = writeRecords(boards);
    if (byeType) {
        json["byeType"] = toStdString(*byeType);
    }
    if (forfeited) {
        json["forfeited"] = toStdString(*forfeited);
    }
    return json;
}

TeamMatch TeamMatch::fromJson(const Json& json)
{
    const qint64 homeTeam = readInt(json, "home");
    const qint64 awayTeam = readInt(json, "away");
    return TeamMatch(homeTeam,
                     awayTeam,
                     readRecords<MatchBoard>(json, "boards"),
                     readOptionalString(json, "byeType"),
                     readOptionalString(json, "forfeited"));
}

Json TeamRound::toJson() const
{
    Json json = reservedObject(5);
    json["number"] = number;
    json["matches"] = writeRecords(matches);
    json["published"] = published;
    // An empty list is still written as [], since leaving it out would turn it into an absent one
    // on reading.
    if (acceleratedTeams) {
        json["acceleratedTeams"] = intListToJson(*acceleratedTeams);
    }
    if (correctionRevision) {
        json["correctionRevision"] = *correctionRevision;
    }
    return json;
}

TeamRound TeamRound::fromJson(const Json& json)
{
    const qint64 roundNumber = readInt(json, "number");
    // The result is dropped; the call is there to throw. readRecords below would take a missing
    // list as empty and hide the gap.
    readArray(json, "matches"); // required, unlike the other lists of the team records
    return createTeamRound(roundNumber,
                           readRecords<TeamMatch>(json, "matches"),
                           boolOr(json, "published", false),
                           optionalIntList(json, "acceleratedTeams"),
                           readOptionalInt(json, "correctionRevision"));
}

TeamRound createTeamRound(qint64 number,
                          QList<TeamMatch> matches,
                          bool published,
                          std::optional<QList<qint64>> acceleratedTeams,
                          std::optional<qint64> correctionRevision)
{
    TeamRound round;
    round.number = number;
    round.matches = std::move(matches);
    round.published = published;
    round.acceleratedTeams = std::move(acceleratedTeams);
    round.correctionRevision = correctionRevision;
    return round;
}

Team::Team(qint64 teamNumber, QString teamName)
    : number(teamNumber)
    , name(std::move(teamName))
{
}

Json Team::toJson() const
{
    Json json = reservedObject(7);
    json["number"] = number;
    json["name"] = toStdString(name);
    json["roster"] = intListToJson(roster);
    json["strength"] = strength;
    json["nickname"] = toStdString(nickname);
    json["active"] = active;
    // Starts as an empty object so that a team without byes writes {} and not null. JSON keys are
    // text, so round 3 becomes "3", which parseByeRound turns back into a number.
    Json byeObject = Json::object();
    for (const auto& [round, kind] : byes) {
        byeObject[std::to_string(round)] = toStdString(kind);
    }
    json["byes"] = std::move(byeObject);
    return json;
}

Team Team::fromJson(const Json& json)
{
    Team team(readInt(json, "number"), readString(json, "name"));
    team.roster = intListOr(json, "roster");
    team.strength = intOr(json, "strength", 0);
    team.nickname = stringOr(json, "nickname", QString());
    team.active = boolOr(json, "active", true);
    if (!isAbsentOrNull(json, "byes")) {
        const Json& byeObject = readObject(json, "byes");
        for (auto it = byeObject.begin(); it != byeObject.end(); ++it) {
            const qint64 round = parseByeRound(toQString(it.key()));
            team.byes.insert(round, itemString(it.value(), "byes"));
        }
    }
    return team;
}

Json TeamPointAdjustment::toJson() const
{
    Json json = reservedObject(5);
    json["type"] = toStdString(type);
    json["matchPoints"] = matchPoints;
    json["gamePoints"] = gamePoints;
    json["round"] = round;
    json["teams"] = intListToJson(teams);
    return json;
}

TeamPointAdjustment TeamPointAdjustment::fromJson(const Json& json)
{
    // No key is required: an empty object gives an addition of 0 points for the whole event.
    TeamPointAdjustment adjustment;
    adjustment.type = stringOr(json, "type", QString());
    adjustment.matchPoints = numberOr(json, "matchPoints", 0);
    adjustment.gamePoints = numberOr(json, "gamePoints", 0);
    adjustment.round = intOr(json, "round", 0);
    adjustment.teams = intListOr(json, "teams");
    return adjustment;
}

// The board count sets the colours and half a point per board as bye game points, so 5 boards give
// "WBWBW" and 2.5. These replace the member initialisers in the class, which fit four boards.
TeamSettings::TeamSettings(qint64 boards)
    : boardCount(boards)
    , colorSequence(defaultColorSequence(boards))
    , byeGamePoints(static_cast<double>(boards) / 2.0)
{
}

QString TeamSettings::defaultColorSequence(qint64 boards)
{
    QString sequence;
    // Index 0 stands for board 1, so White falls on odd boards as in the MatchBoard constructor. A
    // count of 0 or less gives an empty sequence.
    for (qint64 index = 0; index < boards; ++index) {
        sequence.append(index % 2 == 0 ? QLatin1Char('W') : QLatin1Char('B'));
    }
    return sequence;
}

QList<QString> TeamSettings::defaultTieBreaks()
{
    return {QStringLiteral("EMGSB"), QStringLiteral("BH:MP"), QStringLiteral("MPvGP")};
}

Json TeamSettings::toJson() const
{
    Json json = reservedObject(16);
    json["colorSequence"] = toStdString(colorSequence);
    json["boardCount"] = boardCount;
    json["primaryScore"] = toStdString(primaryScore);
    json["colorPreference"] = toStdString(colorPreference);
    json["useSecondaryForColor"] = useSecondaryForColor;
    json["fixedBoardOrder"] = fixedBoardOrder;
    json["matchWin"] = matchWin;
    json["matchDraw"] = matchDraw;
    json["matchLoss"] = matchLoss;
    json["byeMatchPoints"] = byeMatchPoints;
    json["byeGamePoints"] = byeGamePoints;
    if (bakuBoundary) {
        json["bakuBoundary"] = *bakuBoundary;
    }
    if (!adjustments.isEmpty()) {
        json["adjustments"] = writeRecords(adjustments);
    }
    json["teams"] = writeRecords(teams);
    json["rounds"] = writeRecords(rounds);
    // Must be written even when empty: the reader takes a missing key as the default tie-breaks,
    // so a cleared list would come back filled.
    json["tieBreaks"] = stringListToJson(tieBreaks);
    return json;
}

TeamSettings TeamSettings::fromJson(const Json& json)
{
    const std::optional<QString> sequence = readOptionalString(json, "colorSequence");
    // The constructor needs the count that was read, since it derives the colours and bye points
    // once; assigning boardCount later would leave those of four boards. Stored values then
    // replace the derived ones below.
    TeamSettings settings(intOr(json, "boardCount", 4));
    if (sequence) {
        settings.colorSequence = *sequence;
    }
    // The fallbacks from here on repeat the member initialisers of the class and must change
    // together with them, or an empty object would read as something other than a default
    // TeamSettings.
    settings.primaryScore = stringOr(json, "primaryScore", QStringLiteral("MP"));
    settings.colorPreference = stringOr(json, "colorPreference", QStringLiteral("A"));
    settings.useSecondaryForColor = boolOr(json, "useSecondaryForColor", true);
    settings.fixedBoardOrder = boolOr(json, "fixedBoardOrder", true);
    settings.matchWin = numberOr(json, "matchWin", 2);
    settings.matchDraw = numberOr(json, "matchDraw", 1);
    settings.matchLoss = numberOr(json, "matchLoss", 0);
    settings.byeMatchPoints = numberOr(json, "byeMatchPoints", 1);
    // Missing or null keeps half the board count from the constructor, for example 3.0 with 6
    // boards.
    if (const std::optional<double> byeGame = optionalNumber(json, "byeGamePoints")) {
        settings.byeGamePoints = *byeGame;
    }
    settings.bakuBoundary = readOptionalInt(json, "bakuBoundary");
    settings.adjustments = readRecords<TeamPointAdjustment>(json, "adjustments");
    settings.teams = readRecords<Team>(json, "teams");
    settings.rounds = readRecords<TeamRound>(json, "rounds");
    if (!isAbsentOrNull(json, "tieBreaks")) {
        settings.tieBreaks = stringListOr(json, "tieBreaks");
    }
    return settings;
}

const Team& findTeamByNumber(const TeamSettings& settings, qint64 number)
{
    for (const Team& team : settings.teams) {
        if (team.number == number) {
            // The reference points into settings.teams, so it must not be kept once that list
            // changes.
            return team;
        }
    }
    throw StateError();
}

Team& findTeamByNumber(TeamSettings& settings, qint64 number)
{
    // as_const picks the const overload; without it this function would call itself without end.
    return const_cast<Team&>(findTeamByNumber(std::as_const(settings), number));
}

} // namespace bv::core
