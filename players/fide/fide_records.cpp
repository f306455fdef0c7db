/*
 * Turns the JSON answers about the FIDE list into records, list status, lookup results and search
 * pages, and derives the texts and the staleness shown for them. The fromJson functions nest: a
 * lookup result or search page reads its players and status through their own fromJson, and each
 * level runs inside readingAnswer, so a wrong value at any depth ends in the same sentence. Times
 * are the exception, as an unreadable one simply counts as absent.
 */
#include "players/fide/fide_records.h"

#include <QDateTime>
#include <QLocale>
#include <QTimeZone>

#include <utility>

namespace bv::players::fide {

using core::Json;

namespace {

// 48 hours, 172,800,000,000 microseconds. The LL on the first factor makes the whole product
// 64-bit; as a 32-bit int it would overflow.
constexpr std::int64_t StaleAfterMicroseconds = 48LL * 3600 * 1000000;

// The readers of core name the value that is wrong; an organizer searching the FIDE directory reads
// one sentence about the answer instead.
template <typename Read>
auto readingAnswer(Read read) -> decltype(read())
{
    try {
        return read();
    } catch (const core::TypeError&) {
        // In nested reads the outer level catches the inner error and throws the same text again.
        // Exceptions of other types pass through unchanged.
        throw core::TypeError(QString::fromUtf8(UnreadableAnswerMessage));
    }
}

// None for a missing key, a value that is not a string, or a text that does not parse, so a bad
// time does not fail the whole answer.
std::optional<core::UtcTime> optionalTime(const Json& object, const char* key)
{
    if (!object.contains(key) || !object[key].is_string()) {
        return std::nullopt;
    }
    return core::UtcTime::parse(core::toQString(object[key].get<std::string>()));
}

// Missing and null both count as false; any other value goes to the strict reader.
bool flagOr(const Json& object, const char* key)
{
    if (!object.contains(key) || object[key].is_null()) {
        return false;
    }
    return core::readBool(object, key);
}

// Reads the HTTP form, such as "Sat, 01 Mar 2025 10:00:00 GMT". The locale is fixed to English
// because the day and month names are English whatever the system's language.
std::optional<QDateTime> httpDate(const QString& text)
{
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    QDateTime parsed = english.toDateTime(text, QStringLiteral("ddd, dd MMM yyyy HH:mm:ss 'GMT'"));
    if (!parsed.isValid()) {
        return std::nullopt;
    }
    // The quoted GMT in the format is plain text to Qt, so the parsed value counts as local time.
    // This relabels the same clock reading as UTC; without it the moment would be off by the local
    // offset.
    parsed.setTimeSpec(Qt::UTC);
    return parsed;
}

} // namespace

FideRecordNotFound::FideRecordNotFound()
    : core::Error(QStringLiteral(
          "This FIDE record is not in the synchronized list. You can still open the official profile or keep the ID."))
{
}

// Rethrowing is the way to learn the type behind an exception_ptr. The pointer must not be null,
// which std::rethrow_exception does not allow.
bool isFideRecordNotFound(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const FideRecordNotFound&) {
        return true;
    } catch (...) {
        return false;
    }
}

FidePlayerRecord FidePlayerRecord::fromJson(const Json& json)
{
    return readingAnswer([&] {
        const Json& object = core::requireObject(json);
        FidePlayerRecord record;
        record.fideId = core::readString(object, "fideId");
        // The one optional field; displayName() supplies a substitute when it is absent.
        record.name = core::readOptionalString(object, "name");
        record.federation = core::readString(object, "federation");
        record.sex = core::readString(object, "sex");
        record.title = core::readString(object, "title");
        record.womenTitle = core::readString(object, "womenTitle");
        record.otherTitles = core::readString(object, "otherTitles");
        record.flag = core::readString(object, "flag");
        record.birthYear = core::readInt(object, "birthYear");
        record.standardRating = core::readInt(object, "standardRating");
        record.rapidRating = core::readInt(object, "rapidRating");
        record.blitzRating = core::readInt(object, "blitzRating");
        record.json = object;
        return record;
    });
}

qint64 FidePlayerRecord::rating(core::RatingCategory category) const
{
    switch (category) {
    case core::RatingCategory::standard:
        return standardRating;
    case core::RatingCategory::rapid:
        return rapidRating;
    case core::RatingCategory::blitz:
        return blitzRating;
    }
    // Reached only for a value outside the enumerators. With no default label, compilers can warn
    // when a category is added but not handled above.
    return 0;
}

QString FidePlayerRecord::displayName() const
{
    // The fallback, such as "FIDE 1503014", applies to an absent name only; a name that is present
    // but empty is returned as it is.
    return name.value_or(QStringLiteral("FIDE ") + fideId);
}

bool FidePlayerRecord::isInactive() const
{
    // Matches the letter in either case and anywhere in the flag, so "wi" counts too.
    return flag.contains(u'i', Qt::CaseInsensitive);
}

QString FidePlayerRecord::titlesText() const
{
    QStringList titles;
    for (const QString& t : {title, womenTitle}) {
        // GM and WGM give "GM · WGM"; the same title in both fields appears once, and two empty
        // ones give an empty text.
        if (!t.isEmpty() && !titles.contains(t)) {
            titles.append(t);
        }
    }
    return titles.join(QStringLiteral(" · "));
}

FideListStatus FideListStatus::fromJson(const Json& json)
{
    return readingAnswer([&] {
        const Json& object = core::requireObject(json);
        FideListStatus status;
        status.playerCount = core::readInt(object, "playerCount");
        status.lastChecked = optionalTime(object, "lastChecked");
        status.lastImported = optionalTime(object, "lastImported");
        status.downloadedAt = optionalTime(object, "downloadedAt");
        // Kept as text because it comes in two forms; sourceDate() parses it when asked.
        if (object.contains("sourceModified") && object["sourceModified"].is_string()) {
            status.sourceModified = core::toQString(object["sourceModified"].get<std::string>());
        }
        status.offline = flagOr(object, "offline");
        status.updateFailed = flagOr(object, "updateFailed");
        status.json = object;
        return status;
    });
}

std::optional<core::UtcTime> FideListStatus::sourceDate() const
{
    if (!sourceModified || sourceModified->isEmpty()) {
        return std::nullopt;
    }
    // ISO is tried first, then the HTTP form. A text that fits neither gives none, as a missing
    // one does.
    if (const auto iso = core::UtcTime::parse(*sourceModified)) {
        return iso;
    }
    if (const auto http = httpDate(*sourceModified)) {
        return core::UtcTime::fromMilliseconds(http->toMSecsSinceEpoch());
    }
    return std::nullopt;
}

QString fideListSourceText(const FideListStatus& status)
{
    if (const auto source = status.sourceDate()) {
        // An ISO text names its date in the zone it was written in; the HTTP form is always UTC.
        const bool iso = core::UtcTime::parse(*status.sourceModified).has_value();
        // For example, 2025-03-01T00:30:00+02:00 is still February 28 in UTC, but the text shown
        // keeps 2025-03-01.
        return QStringLiteral("Source date ") + (iso ? status.sourceModified->left(10) : utcDay(*source));
    }
    if (status.lastImported) {
        return QStringLiteral("Imported ") + utcDay(*status.lastImported);
    }
    return QStringLiteral("Source date unknown");
}

bool isFideListStale(const FideListStatus& status, const core::UtcTime& now)
{
    // A failed update or a list never checked is stale whatever the time. Otherwise the age must
    // exceed the limit: exactly 48 hours is not yet stale.
    if (status.updateFailed || !status.lastChecked) {
        return true;
    }
    return now.microseconds() - status.lastChecked->microseconds() > StaleAfterMicroseconds;
}

FideLookupResult FideLookupResult::fromJson(const Json& json)
{
    return readingAnswer([&] {
        const Json& object = core::requireObject(json);
        FideLookupResult result;
        result.player = FidePlayerRecord::fromJson(core::readObject(object, "player"));
        result.status = FideListStatus::fromJson(core::readObject(object, "status"));
        result.json = object;
        return result;
    });
}

FideSearchPage FideSearchPage::fromJson(const Json& json)
{
    return readingAnswer([&] {
        const Json& object = core::requireObject(json);
        FideSearchPage page;
        // One unreadable player fails the whole page; it is not skipped.
        for (const Json& player : core::readArray(object, "players")) {
            page.players.append(FidePlayerRecord::fromJson(player));
        }
        page.hasMore = core::readBool(object, "hasMore");
        page.status = FideListStatus::fromJson(core::readObject(object, "status"));
        return page;
    });
}

Json offlineResultStatus(const Json& entry)
{
    // Works on a copy, so the entry itself stays unchanged. An entry without a usable status
    // starts from an empty object.
    Json status = entry.is_object() && entry.contains("status") && entry["status"].is_object() ? entry["status"]
                                                                                               : Json::object();
    status["offline"] = true;
    // The entry's own download time replaces one already inside the status.
    if (entry.is_object() && entry.contains("downloadedAt")) {
        status["downloadedAt"] = entry["downloadedAt"];
    }
    return status;
}

QString utcDay(const core::UtcTime& time)
{
    // The first ten characters are the date part, such as 2025-03-01.
    return time.toText().left(10);
}

} // namespace bv::players::fide
