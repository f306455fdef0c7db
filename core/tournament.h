#pragma once

#include "core/event_operations.h"
#include "core/json.h"
#include "core/point_adjustment.h"
#include "core/rating_category.h"
#include "core/result_correction.h"
#include "core/round.h"
#include "core/scoring.h"
#include "core/team_settings.h"
#include "core/tournament_player.h"
#include "core/utc_time.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace bv::core {

// The state a screen shows for a tournament; derived from the document, never stored.
enum class TournamentStatus
{
    draft,
    planned,
    inProgress,
    completed,
};

// "Draft", "Planned", "In progress", "Completed".
QString tournamentStatusLabel(TournamentStatus status);

// The tie-break codes of a new tournament, and of a document that stores none.
QStringList defaultTieBreaks();

// One tournament, or one group of an event split into groups: the central document. Plain data with
// one JSON form, which is what the workspace stores, synchronization exchanges and backups hold.
// Nobody changes a listed document in place: take deepCopy(), change the copy, log, validate, save.
struct Tournament
{
    // Every field but the name takes its default; the id is a new random UUID.
    explicit Tournament(QString name);

    QString id;
    QString name;
    QString city;
    // Host federation. A built tournament gets "HUN"; a document read without the key gets "".
    QString federation = QStringLiteral("HUN");
    // Chief arbiter.
    QString arbiter;
    // "YYYY-MM-DD" or "".
    QString startDate;
    QString endDate;
    // The time control as shown to people.
    QString timeControl = QStringLiteral("90+30");
    // "dutch", "dubov", "roundRobin" or "teamSwiss"; the reader takes any code, validation checks it.
    QString system = QStringLiteral("dutch");
    // "none" or "baku".
    QString acceleration = QStringLiteral("none");
    // UTC time at which the first round was paired, "" before.
    QString startedAt;
    // UUID of the event this tournament is a group of; "" for a stand-alone tournament.
    QString eventId;
    QString groupName;
    // Pairing number that closes Baku group A.
    std::optional<qint64> bakuBoundary;
    bool registrationClosed = false;
    // The time control in encoded form ("5400+30"), or "".
    QString encodedTimeControl;
    // The organizer record: fees, registrations, transactions, expenses.
    std::optional<EventOperations> operations;
    // The team competition of a team tournament.
    std::optional<TeamSettings> teamEvent;
    QStringList deputyArbiters;
    // Scheduled date of round i+1 at index i: "YYYY-MM-DD" or "".
    QStringList roundDates;
    // The schema version the document was read with (1 when built in code). Never written under this
    // name; it only keeps a read document at its version when written again. Only the reader sets it.
    qint64 storedSchemaVersion = 1;
    ScoringRules scoring;
    RatingCategory ratingCategory = RatingCategory::standard;
    qint64 plannedRounds = 7;
    // Colour of the first player of the initial ranking in round 1: true White.
    bool initialWhite = true;
    bool finished = false;
    // The sample tournament.
    bool demo = false;
    // Tie-break codes in order of application.
    QStringList tieBreaks = defaultTieBreaks();
    QList<TournamentPlayer> players;
    // Round 1 first. Of a team tournament they are derived from the team rounds.
    QList<Round> rounds;
    QList<PointAdjustment> pointAdjustments;
    // The activity log, oldest first: JSON objects with at least "id", "at", "action", "detail".
    // Keys the system does not know are kept and written back unchanged.
    QList<Json> audit;
    // Oldest first.
    QList<ResultCorrection> resultCorrections;

    // The JSON form, keys in the order stored files use. "schemaVersion" is requiredSchemaVersion().
    Json toJson() const;
    // Applies the version gates (FormatError with their sentence) before any value is read, then reads
    // every key: TypeError for a missing required key or a value of another JSON type, InvalidArgumentError
    // for an enumeration name that names no value. Older documents are brought to the current form
    // (tie-break codes, a stale Baku boundary, the old sample tournament). Keys it does not know are lost.
    static Tournament fromJson(const Json& json);

    // What a full write-and-read round trip gives: the copy carries the reader's normalisations and the
    // version the writer computed. The rounds, which the round trip gives back unchanged, are shared
    // implicitly (changing either document leaves the other alone); everything else is read afresh.
    Tournament deepCopy() const;

    // The name, or for a group of an event the name, " · " and the group name.
    QString displayName() const;

    // Appends an activity-log entry {"id", "at", "action", "detail"}; callers may add keys to
    // audit.back() before the document is saved.
    void logActivity(const QString& action, const QString& detail = {}, const Clock& clock = Clock::system());

    // The lowest schema version (1..9) whose features the document uses; a read version of 5 or more
    // is kept.
    int requiredSchemaVersion() const;

private:
    struct ReadTag
    {
    };
    explicit Tournament(ReadTag);

    friend bool tournamentsEqual(const Tournament& a, const Tournament& b);
    friend class TournamentText;
    // The JSON form; without lists, "players", "rounds" and "audit" hold empty arrays.
    Json writeJson(bool withLists) const;
    // What reading the three long lists of a document gives.
    struct ReadLists
    {
        QList<TournamentPlayer> players;
        QList<Round> rounds;
        QList<Json> audit;
    };
    // Reads json; with lists, the players, rounds and activity log are those (each log entry must be
    // an object), and json's own lists are not read.
    static Tournament read(const Json& json, ReadLists* lists);
};

// True when the canonical JSON texts (keys sorted recursively) of both documents are equal.
bool tournamentsEqual(const Tournament& a, const Tournament& b);

// One tournament per event, the first of its groups, in input order; a stand-alone tournament is its
// own event.
QList<Tournament> firstGroupPerEvent(const QList<Tournament>& tournaments);

} // namespace bv::core
