/*
 * Moves a series between memory and JSON, checks it against its limits and links it to tournaments
 * and rounds. Reading and checking are separate steps: fromJson settles the version, the value
 * types and the scoring name, while ranges, duplicates, id form and point order wait for validate,
 * so a series can be read and still fail there. The version it was read with stays in the series
 * and feeds back into toJson through schemaVersion. The two functions at the end work on their
 * arguments alone and change nothing.
 */
#include "core/series.h"

#include "core/errors.h"
#include "core/reader_errors.h"
#include "core/json_fields.h"
#include "core/scoring.h"
#include "core/tournament.h"
#include "core/uuid.h"

#include <QSet>

#include <algorithm>
#include <cmath>

namespace bv::core {
namespace {

const QString UnsupportedVersion = QStringLiteral("Unsupported tournament series version.");

// Keeps document order and repeated entries; validate refuses the repeats later.
QList<QString> readStringList(const Json& object, std::string_view key)
{
    QList<QString> list;
    for (const Json& element : readArray(object, key)) {
        list.append(itemString(element, key));
    }
    return list;
}

// Stops at the first repeat. The comparison is exact, so letter case matters.
bool hasDuplicates(const QList<QString>& values)
{
    QSet<QString> seen;
    for (const QString& value : values) {
        if (seen.contains(value)) {
            return true;
        }
        seen.insert(value);
    }
    return false;
}

// The whole text must be the 8-4-4-4-12 form: a trailing line break is no part of an id.
bool isStrictUuid(const QString& text)
{
    // 36 is 32 hex digits plus 4 hyphens. The length alone does not settle it: 35 id characters
    // and a line break also make 36, and isUuidText has to refuse those.
    return text.size() == 36 && isUuidText(text);
}

} // namespace

// These texts are stored in documents, so changing one makes saved series unreadable. The empty
// result is reached just for a value outside the enumerators.
QString seriesScoringName(SeriesScoring scoring)
{
    switch (scoring) {
    case SeriesScoring::gamePoints:
        return QStringLiteral("gamePoints");
    case SeriesScoring::placement:
        return QStringLiteral("placement");
    }
    return {};
}

QString seriesScoringLabel(SeriesScoring scoring)
{
    switch (scoring) {
    case SeriesScoring::gamePoints:
        return QStringLiteral("Tournament points");
    case SeriesScoring::placement:
        return QStringLiteral("Placement points");
    }
    return {};
}

// Looks the name up through seriesScoringName, so both directions share one spelling. A new
// enumerator must join this list too, or its own written name is refused on reading. Letter case
// matters.
SeriesScoring seriesScoringFromName(const QString& name)
{
    for (const SeriesScoring scoring : {SeriesScoring::gamePoints, SeriesScoring::placement}) {
        if (seriesScoringName(scoring) == name) {
            return scoring;
        }
    }
    throw unknownNameError(name);
}

qint64 Series::schemaVersion() const
{
    // One field is enough: plannedEvents = 1 gives 2 even for a series read at 1. Best results,
    // placement scoring and the finished flag do not raise the version.
    const bool needsTwo =
        storedSchemaVersion >= 2 || minimumEvents > 0 || plannedEvents > 0 || milestoneEvents > 0 || !scoringConfirmed;
    return needsTwo ? 2 : 1;
}

Json Series::toJson() const
{
    Json json = Json::object();
    // The version is computed here rather than copied from storedSchemaVersion, so a rule set
    // after reading is reflected at once.
    json["schemaVersion"] = schemaVersion();
    json["id"] = toStdString(id);
    json["name"] = toStdString(name);
    json["description"] = toStdString(description);
    json["minimumEvents"] = minimumEvents;
    json["plannedEvents"] = plannedEvents;
    json["milestoneEvents"] = milestoneEvents;
    json["scoringConfirmed"] = scoringConfirmed;
    json["scoring"] = toStdString(seriesScoringName(scoring));
    json["bestResults"] = bestResults;
    json["finished"] = finished;
    Json points = Json::array();
    for (double value : placementPoints) {
        points.push_back(value);
    }
    json["placementPoints"] = std::move(points);
    json["playerIds"] = stringListToJson(playerIds);
    json["tournamentIds"] = stringListToJson(tournamentIds);
    return json;
}

Series Series::fromJson(const Json& json)
{
    requireObject(json);
    const auto version = json.find("schemaVersion");
    // The end check must come first, since the iterator is dereferenced next. Text such as "1" and
    // the fraction form 1.0 are not integers and are refused.
    if (version == json.end() || !version->is_number_integer()) {
        throw FormatError(UnsupportedVersion);
    }
    const qint64 schemaVersion = version->get<qint64>();
    if (schemaVersion != 1 && schemaVersion != 2) {
        throw FormatError(UnsupportedVersion);
    }
    Series series;
    series.id = readString(json, "id");
    series.name = readString(json, "name");
    series.description = stringOr(json, "description", QString());
    series.scoring = seriesScoringFromName(readString(json, "scoring"));
    series.bestResults = readInt(json, "bestResults");
    series.minimumEvents = intOr(json, "minimumEvents", 0);
    series.plannedEvents = intOr(json, "plannedEvents", 0);
    series.milestoneEvents = intOr(json, "milestoneEvents", 0);
    // A document without this key counts as confirmed; a false default would lift each such
    // version 1 series to version 2 when written.
    series.scoringConfirmed = boolOr(json, "scoringConfirmed", true);
    series.finished = boolOr(json, "finished", false);
    // A new Series already holds eight default points. Without the clear, reading [3,2] would give
    // ten entries.
    series.placementPoints.clear();
    for (const Json& element : readArray(json, "placementPoints")) {
        series.placementPoints.append(asNumber(element));
    }
    series.playerIds = readStringList(json, "playerIds");
    series.tournamentIds = readStringList(json, "tournamentIds");
    series.storedSchemaVersion = schemaVersion;
    return series;
}

void Series::validate() const
{
    const QString general = QStringLiteral("Check the series name, points, best results and participants.");
    const auto inCountRange = [](qint64 value) {
        return value >= 0 && value <= 999;
    };
    const bool pointsOk = !placementPoints.isEmpty() && placementPoints.size() <= 100
                          && std::all_of(placementPoints.begin(), placementPoints.end(), [](double value) {
                                 return std::isfinite(value) && value >= 0.0 && value <= 10000.0;
                             });
    // Each rule here shares the general message. Blank names are caught on the trimmed text, but
    // the 160 limit counts the name as stored, outer spaces included. Empty player and stage lists
    // pass; an empty points list does not.
    const bool valid = !name.trimmed().isEmpty() && name.size() <= 160 && description.size() <= 4000
                       && inCountRange(minimumEvents) && inCountRange(plannedEvents) && inCountRange(milestoneEvents)
                       && inCountRange(bestResults) && pointsOk && playerIds.size() <= 2000
                       && tournamentIds.size() <= 999 && !hasDuplicates(playerIds) && !hasDuplicates(tournamentIds)
                       && std::all_of(playerIds.begin(), playerIds.end(), isStrictUuid)
                       && std::all_of(tournamentIds.begin(), tournamentIds.end(), isStrictUuid) && isStrictUuid(id);
    if (!valid) {
        throw FormatError(general);
    }
    // Runs after the general rules, so {1, 10001} reports the range and not the order. Equal
    // neighbours pass: {10, 8, 8, 5} is accepted, {10, 12} fails at i = 1.
    for (qsizetype i = 1; i < placementPoints.size(); ++i) {
        if (placementPoints[i] > placementPoints[i - 1]) {
            throw FormatError(QStringLiteral("Placement points must be in descending order."));
        }
    }
}

// The name is taken unchecked; a blank one is refused when validate runs.
Series createSeries(const QString& name)
{
    Series series;
    series.id = newUuidV4();
    series.name = name;
    return series;
}

QList<Tournament> listSeriesStageTournaments(const Series& series, const QList<Tournament>& tournaments)
{
    QList<Tournament> stages;
    // The ids drive the outer loop, which gives stage order whatever the order of the tournaments.
    // The inner loop runs on after a match, so further tournaments with that id are added too.
    for (const QString& id : series.tournamentIds) {
        for (const Tournament& tournament : tournaments) {
            if (tournament.id == id && !tournament.demo) {
                stages.append(tournament);
            }
        }
    }
    return stages;
}

bool roundCountsForPlayer(const TournamentPlayer& player, const Round& round)
{
    if (!round.published) {
        return false;
    }
    return std::any_of(round.games.begin(), round.games.end(), [&player](const Game& game) {
        const bool isWhite = game.white == player.number;
        // Black 0 is the empty side of a bye, never a player.
        const bool isBlack = game.black != 0 && game.black == player.number;
        if (!isWhite && !isBlack) {
            return false;
        }
        // A played game or bye counts for whichever side the player holds, while a forfeit counts
        // for the winning side: with whiteForfeit, player 3 as White counts and as Black does not.
        return isPlayedGameResult(game.result) || game.result == GameResult::bye
               || (game.result == GameResult::whiteForfeit && isWhite)
               || (game.result == GameResult::blackForfeit && isBlack);
    });
}

} // namespace bv::core
