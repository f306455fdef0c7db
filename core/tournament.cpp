/*
 * Converts a tournament document to and from its JSON form, and builds copying and comparison on
 * that conversion. toJson() and fromJson() are thin entries to writeJson() and read(), which both
 * have a mode that leaves the players, rounds and activity log out of the JSON. deepCopy() uses
 * that mode to pass these lists along separately, and tournamentsEqual() uses it to compare them
 * element by element. A new stored field must be added to both writeJson() and read(), or it is
 * lost on the next save or copy.
 */
#include "core/tournament.h"

#include "core/json_fields.h"
#include "core/reader_errors.h"
#include "core/schema_versions.h"
#include "core/uuid.h"

#include <QSet>

#include <cmath>

namespace bv::core {
namespace {

template <typename Record>
Json listJson(const QList<Record>& records)
{
    Json list = Json::array();
    for (const Record& record : records) {
        list.push_back(record.toJson());
    }
    return list;
}

// All or nothing: an exception from one element's fromJson() leaves this function, and no partial
// list is returned.
template <typename Record>
QList<Record> readList(const Json& array)
{
    QList<Record> records;
    records.reserve(static_cast<qsizetype>(array.size()));
    for (const Json& element : array) {
        records.append(Record::fromJson(element));
    }
    return records;
}

} // namespace

QString tournamentStatusLabel(TournamentStatus status)
{
    switch (status) {
    case TournamentStatus::draft:
        return QStringLiteral("Draft");
    case TournamentStatus::planned:
        return QStringLiteral("Planned");
    case TournamentStatus::inProgress:
        return QStringLiteral("In progress");
    case TournamentStatus::completed:
        return QStringLiteral("Completed");
    }
    // Reached only for a value outside the enumeration, which gives an empty label.
    return {};
}

QStringList defaultTieBreaks()
{
    return {QStringLiteral("BH/C1"), QStringLiteral("BH"), QStringLiteral("SB"), QStringLiteral("WON")};
}

Tournament::Tournament(QString tournamentName)
    : id(newUuidV4())
    , name(std::move(tournamentName))
{
}

// Used by read(). It leaves the id empty instead of drawing a random UUID that the stored id would
// replace at once; the other fields start from their member defaults until read() assigns them.
Tournament::Tournament(ReadTag)
{
}

Json Tournament::toJson() const
{
    return writeJson(true);
}

Json Tournament::writeJson(bool withLists) const
{
    // Computed once, up front: the same number is written as "schemaVersion" and decides below
    // whether "ratingCategory" is written.
    const int version = requiredSchemaVersion();
    Json json = Json::object();
    json["schemaVersion"] = version;
    // The event id governs both keys, so a group name without an event id is not written.
    if (!eventId.isEmpty()) {
        json["eventId"] = toStdString(eventId);
        json["groupName"] = toStdString(groupName);
    }
    if (teamEvent) {
        json["teamEvent"] = teamEvent->toJson();
    }
    if (!pointAdjustments.isEmpty()) {
        json["pointAdjustments"] = listJson(pointAdjustments);
    }
    if (operations) {
        json["operations"] = operations->toJson();
    }
    json["id"] = toStdString(id);
    json["name"] = toStdString(name);
    json["city"] = toStdString(city);
    json["federation"] = toStdString(federation);
    json["arbiter"] = toStdString(arbiter);
    json["startDate"] = toStdString(startDate);
    json["endDate"] = toStdString(endDate);
    json["timeControl"] = toStdString(timeControl);
    // Below version 3 the key is left out, and read() then falls back to the standard category.
    if (version >= 3) {
        json["ratingCategory"] = toStdString(ratingCategoryName(ratingCategory));
    }
    json["plannedRounds"] = plannedRounds;
    json["system"] = toStdString(system);
    json["acceleration"] = toStdString(acceleration);
    if (bakuBoundary) {
        json["bakuBoundary"] = *bakuBoundary;
    }
    // Written only when true; read() takes a missing key as false, so nothing is lost.
    if (registrationClosed) {
        json["registrationClosed"] = true;
    }
    if (!encodedTimeControl.isEmpty()) {
        json["encodedTimeControl"] = toStdString(encodedTimeControl);
    }
    if (!deputyArbiters.isEmpty()) {
        json["deputyArbiters"] = stringListToJson(deputyArbiters);
    }
    if (!roundDates.isEmpty()) {
        json["roundDates"] = stringListToJson(roundDates);
    }
    json["scoring"] = scoring.toJson();
    json["initialWhite"] = initialWhite;
    json["finished"] = finished;
    json["demo"] = demo;
    json["startedAt"] = toStdString(startedAt);
    json["tieBreaks"] = stringListToJson(tieBreaks);
    json["players"] = withLists ? listJson(players) : Json::array();
    json["rounds"] = withLists ? listJson(rounds) : Json::array();
    Json log = Json::array();
    if (withLists) {
        for (const Json& entry : audit) {
            log.push_back(entry);
        }
    }
    json["audit"] = std::move(log);
    if (!resultCorrections.isEmpty()) {
        json["resultCorrections"] = listJson(resultCorrections);
    }
    return json;
}

Tournament Tournament::fromJson(const Json& json)
{
    return read(json, nullptr);
}

Tournament Tournament::read(const Json& json, ReadLists* lists)
{
    const int version = checkSchemaVersionGates(json);

    // Read in this order, so that the first missing or malformed key decides the failure.
    Tournament t{ReadTag{}};
    t.id = readString(json, "id");
    t.name = readString(json, "name");
    t.eventId = stringOr(json, "eventId", {});
    t.groupName = stringOr(json, "groupName", {});
    t.city = stringOr(json, "city", {});
    t.federation = stringOr(json, "federation", {});
    t.arbiter = stringOr(json, "arbiter", {});
    t.startDate = stringOr(json, "startDate", {});
    t.endDate = stringOr(json, "endDate", {});
    t.timeControl = stringOr(json, "timeControl", QStringLiteral("90+30"));
    // Only a missing or null key means standard. A name that is present but unknown still throws.
    t.ratingCategory = isAbsentOrNull(json, "ratingCategory")
        ? RatingCategory::standard
        : ratingCategoryFromName(readString(json, "ratingCategory"));
    t.plannedRounds = readInt(json, "plannedRounds");
    t.system = stringOr(json, "system", QStringLiteral("dutch"));
    t.acceleration = stringOr(json, "acceleration", QStringLiteral("none"));
    t.bakuBoundary = readOptionalInt(json, "bakuBoundary");
    t.registrationClosed = boolOr(json, "registrationClosed", false);
    if (!isAbsentOrNull(json, "teamEvent")) {
        t.teamEvent = TeamSettings::fromJson(readObject(json, "teamEvent"));
    }
    t.pointAdjustments = readList<PointAdjustment>(arrayOrEmpty(json, "pointAdjustments"));
    if (!isAbsentOrNull(json, "operations")) {
        t.operations = EventOperations::fromJson(readObject(json, "operations"));
    }
    t.encodedTimeControl = stringOr(json, "encodedTimeControl", {});
    t.deputyArbiters = stringListOr(json, "deputyArbiters");
    t.roundDates = stringListOr(json, "roundDates");
    // Without a "scoring" key the rules are read from an empty object, so their defaults come from
    // ScoringRules::fromJson() and are not repeated here.
    t.scoring = ScoringRules::fromJson(isAbsentOrNull(json, "scoring") ? Json::object() : readObject(json, "scoring"));
    t.initialWhite = boolOr(json, "initialWhite", true);
    t.finished = boolOr(json, "finished", false);
    t.demo = boolOr(json, "demo", false);
    t.startedAt = stringOr(json, "startedAt", {});
    // Only a missing or null key brings in the default codes. A stored empty array stays an empty
    // list.
    t.tieBreaks = isAbsentOrNull(json, "tieBreaks") ? defaultTieBreaks() : stringListOr(json, "tieBreaks");
    if (version < 5) {
        t.tieBreaks = migrateTieBreakCodes(t.tieBreaks);
    }
    // The lists are moved out, so one ReadLists serves a single read. In this mode the "players"
    // and "rounds" keys of json are not looked at.
    if (lists) {
        t.players = std::move(lists->players);
        t.rounds = std::move(lists->rounds);
    } else {
        // readArray() makes both keys required, whereas a missing "audit" further down simply
        // gives an empty log.
        t.players = readList<TournamentPlayer>(readArray(json, "players"));
        t.rounds = readList<Round>(readArray(json, "rounds"));
    }
    t.resultCorrections = readList<ResultCorrection>(arrayOrEmpty(json, "resultCorrections"));
    if (lists) {
        // The result is dropped because the call is made for its check alone: an entry that is not
        // an object fails here just as it does in the other branch.
        for (const Json& entry : lists->audit) {
            itemObject(entry, "audit");
        }
        t.audit = std::move(lists->audit);
    } else {
        const Json& log = arrayOrEmpty(json, "audit");
        t.audit.reserve(static_cast<qsizetype>(log.size()));
        for (const Json& entry : log) {
            t.audit.append(itemObject(entry, "audit"));
        }
    }

    // Runs after all the lists and settings are in place, so it works on the whole document.
    // storedSchemaVersion still holds its default of 1 during this call.
    normaliseReadTournament(t);
    t.storedSchemaVersion = version;
    return t;
}

// Gives the result of fromJson(toJson()) without writing the rounds and the log as JSON. Each
// player still goes through its own JSON form, so whatever the reader changes in a player shows up
// in the copy. Since it runs the reader, it can also throw what the reader throws.
Tournament Tournament::deepCopy() const
{
    ReadLists lists;
    lists.players.reserve(players.size());
    for (const TournamentPlayer& player : players) {
        lists.players.append(TournamentPlayer::fromJson(player.toJson()));
    }
    // Round::fromJson(round.toJson()) == round for every round, and a log entry reads back as itself.
    lists.rounds = rounds;
    lists.audit = audit;
    return read(writeJson(false), &lists);
}

QString Tournament::displayName() const
{
    if (eventId.isEmpty()) {
        return name;
    }
    return name + QStringLiteral(" · ") + groupName;
}

// The entry goes to the end, which is what keeps the log oldest first; nothing here sorts by "at".
void Tournament::logActivity(const QString& action, const QString& detail, const Clock& clock)
{
    Json entry = Json::object();
    entry["id"] = toStdString(newUuidV4());
    entry["at"] = toStdString(clock.now().toText());
    entry["action"] = toStdString(action);
    entry["detail"] = toStdString(detail);
    audit.append(std::move(entry));
}

namespace {

// Element by element: lists of JSON arrays compare canonically exactly when their elements do. An
// element pair that surely has the same form is not written at all.
template <typename Record, typename SurelySame>
bool sameListForms(const QList<Record>& a, const QList<Record>& b, SurelySame surelySame)
{
    if (a.size() != b.size()) {
        return false;
    }
    // Implicitly shared lists point to the same data, as the rounds do after deepCopy() while
    // neither side has changed them. With the sizes already equal, the same pointer means the same
    // elements.
    if (a.constData() == b.constData()) {
        return true;
    }
    for (qsizetype i = 0; i < a.size(); ++i) {
        // surelySame may return true only when the JSON forms are certain to match. A false costs
        // time but not correctness, because the JSON comparison then decides.
        if (!surelySame(a.at(i), b.at(i)) && !canonicallyEqual(a.at(i).toJson(), b.at(i).toJson())) {
            return false;
        }
    }
    return true;
}

} // namespace

// storedSchemaVersion is compared only through the "schemaVersion" that writeJson() computes, so
// two documents with the same content are unequal if they would be written at different versions.
bool tournamentsEqual(const Tournament& a, const Tournament& b)
{
    // The document without its three long lists, then the lists: the same keys either way.
    if (!canonicallyEqual(a.writeJson(false), b.writeJson(false))) {
        return false;
    }
    // Every field of a round and its games is written exactly (integers, flags, result names).
    const auto sameRound = [](const Round& x, const Round& y) { return x == y; };
    if (!sameListForms(a.rounds, b.rounds, sameRound) || !sameListForms(a.players, b.players, surelySameForm)) {
        return false;
    }
    // Log entries are JSON already, so they are compared directly and not through sameListForms(),
    // which calls toJson() on its elements.
    if (a.audit.size() != b.audit.size()) {
        return false;
    }
    if (a.audit.constData() == b.audit.constData()) {
        return true;
    }
    for (qsizetype i = 0; i < a.audit.size(); ++i) {
        if (!canonicallyEqual(a.audit.at(i), b.audit.at(i))) {
            return false;
        }
    }
    return true;
}

QList<Tournament> firstGroupPerEvent(const QList<Tournament>& tournaments)
{
    QList<Tournament> result;
    QSet<QString> seen;
    for (const Tournament& tournament : tournaments) {
        // A stand-alone tournament has no event id and is keyed by its own id; keyed by the empty
        // event id, all of them would collapse into one. For a group of event E, a stand-alone S
        // and a second group of E, the result is the first group and S.
        const QString& key = tournament.eventId.isEmpty() ? tournament.id : tournament.eventId;
        if (!seen.contains(key)) {
            seen.insert(key);
            result.append(tournament);
        }
    }
    return result;
}

} // namespace bv::core
