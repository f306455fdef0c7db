#pragma once

#include "core/errors.h"
#include "core/json.h"
#include "core/rating_category.h"
#include "core/utc_time.h"

#include <QList>
#include <QString>

#include <exception>
#include <optional>

namespace bv::players::fide {

// The lookup of a FIDE ID that the directory's list does not hold. Remembered for the rest of the
// UTC day, so asking again the same day sends no request.
class FideRecordNotFound : public core::Error
{
public:
    FideRecordNotFound();
    void raise() const override { throw *this; }
    FideRecordNotFound* clone() const override { return new FideRecordNotFound(*this); }
};

// Whether a failure is the directory's answer that it does not list the FIDE ID.
bool isFideRecordNotFound(const std::exception_ptr& error);

// The sentence shown when an answer of the directory cannot be read as the record it should be.
inline constexpr char UnreadableAnswerMessage[] = "The FIDE directory sent an answer that cannot be read.";

// One player of the public FIDE rating list, read from the directory's JSON map. Every key but
// "name" is required; a missing key or a value of another type fails the read with TypeError.
struct FidePlayerRecord
{
    QString fideId;
    // Absent when the list holds none; displayName() then shows the FIDE ID.
    std::optional<QString> name;
    QString federation;
    QString sex;
    QString title;
    QString womenTitle;
    QString otherTitles;
    QString flag;
    qint64 birthYear = 0;
    qint64 standardRating = 0;
    qint64 rapidRating = 0;
    qint64 blitzRating = 0;
    // The map as received, kept for the day cache and the offline rows.
    core::Json json;

    // Throws TypeError with UnreadableAnswerMessage.
    static FidePlayerRecord fromJson(const core::Json& json);

    qint64 rating(core::RatingCategory category) const;
    // The name, or "FIDE " and the ID when the list gives none.
    QString displayName() const;
    // A flag holding the letter i in either case marks a player that FIDE lists as inactive.
    bool isInactive() const;
    // Title and women's title, empty ones dropped and a repeated one once, joined with " · ".
    QString titlesText() const;
};

// The state of the FIDE list behind an answer. Date texts that do not parse read as none.
struct FideListStatus
{
    qint64 playerCount = 0;
    std::optional<core::UtcTime> lastChecked;
    std::optional<core::UtcTime> lastImported;
    std::optional<core::UtcTime> downloadedAt;
    std::optional<QString> sourceModified;
    bool offline = false;
    bool updateFailed = false;
    core::Json json;

    // "playerCount" is required; throws TypeError with UnreadableAnswerMessage.
    static FideListStatus fromJson(const core::Json& json);

    // The publication time of the FIDE source file: ISO-8601, else the HTTP-date form of a
    // Last-Modified header ("Tue, 05 Mar 2024 10:00:00 GMT") as UTC, else none.
    std::optional<core::UtcTime> sourceDate() const;
};

// "Source date " and the source file's date, else "Imported " and the import date, else
// "Source date unknown".
QString fideListSourceText(const FideListStatus& status);
// Stale when the service's last refresh failed, when it never checked, or when its last check lies
// more than 48 hours before now (exactly 48 hours is not stale).
bool isFideListStale(const FideListStatus& status, const core::UtcTime& now);

// The answer for one FIDE ID: {"player", "status"}, both required.
struct FideLookupResult
{
    FidePlayerRecord player;
    FideListStatus status;
    core::Json json;

    static FideLookupResult fromJson(const core::Json& json);
};

// One page of search results: {"players", "hasMore", "status"}, all required.
struct FideSearchPage
{
    QList<FidePlayerRecord> players;
    bool hasMore = false;
    FideListStatus status;

    static FideSearchPage fromJson(const core::Json& json);
};

// The status of an answer from the downloaded copy: the "status" map of the list's catalogue entry
// with "offline" true and that entry's "downloadedAt".
core::Json offlineResultStatus(const core::Json& entry);

// The current UTC date as "YYYY-MM-DD".
QString utcDay(const core::UtcTime& time);

} // namespace bv::players::fide
