/*
 * Turns the service's JSON answers into the dashboard's records. Small helpers look up one key,
 * check its type and throw a FormatError naming it; the fromJson readers are built from them and
 * call the readers of nested records. A failure at any depth therefore abandons the whole record,
 * and the caller gets no half-filled one. A few values are read leniently instead and fall back to
 * empty, 0 or false.
 */
#include "admin/admin_records.h"

#include "core/errors.h"

namespace bv::admin {
namespace {

using core::Json;

[[noreturn]] void unreadable(const char* key)
{
    throw core::FormatError(QStringLiteral("The service sent an answer the dashboard cannot read (\u201c%1\u201d).")
                                .arg(QLatin1String(key)));
}

// Returns a reference into the given object, so it must not outlive that object. A key holding
// null counts as found here; the callers' type checks reject it.
const Json& field(const Json& object, const char* key)
{
    const auto it = object.find(key);
    if (it == object.end()) {
        unreadable(key);
    }
    return *it;
}

bool isPresent(const Json& object, const char* key)
{
    const auto it = object.find(key);
    return it != object.end() && !it->is_null();
}

QString textField(const Json& object, const char* key)
{
    const Json& value = field(object, key);
    if (!value.is_string()) {
        unreadable(key);
    }
    return core::toQString(value.get_ref<const std::string&>());
}

// Missing or null gives none. A present value of the wrong type still fails, so the number
// 20250101 as "oldestActivityDate" is an error and not an absent date.
std::optional<QString> optionalTextField(const Json& object, const char* key)
{
    return isPresent(object, key) ? std::optional<QString>(textField(object, key)) : std::nullopt;
}

// Takes the key separately because the value may lie deeper than the key reported: a bad count
// inside "summary" is reported as "summary". A TypeError from the conversion, as for 7.5, becomes
// the FormatError that callers expect.
qint64 integerOf(const Json& value, const char* key)
{
    try {
        return core::asInt(value);
    } catch (const core::TypeError&) {
        unreadable(key);
    }
}

qint64 integerField(const Json& object, const char* key)
{
    return integerOf(field(object, key), key);
}

std::optional<qint64> optionalIntegerField(const Json& object, const char* key)
{
    return isPresent(object, key) ? std::optional<qint64>(integerField(object, key)) : std::nullopt;
}

bool flagField(const Json& object, const char* key)
{
    const Json& value = field(object, key);
    if (!value.is_boolean()) {
        unreadable(key);
    }
    return value.get<bool>();
}

core::UtcTime timeField(const Json& object, const char* key)
{
    const std::optional<core::UtcTime> time = core::UtcTime::parse(textField(object, key));
    if (!time) {
        unreadable(key);
    }
    return *time;
}

const Json& objectField(const Json& object, const char* key)
{
    const Json& value = field(object, key);
    if (!value.is_object()) {
        unreadable(key);
    }
    return value;
}

// A required list whose every item is an object.
const Json& objectListField(const Json& object, const char* key)
{
    const Json& value = field(object, key);
    if (!value.is_array()) {
        unreadable(key);
    }
    // Checking each item up front lets callers look up keys in the items without testing them
    // again. The error names the list, not the item's position.
    for (const Json& item : value) {
        if (!item.is_object()) {
            unreadable(key);
        }
    }
    return value;
}

QList<AudienceSegment> segmentsField(const Json& object, const char* key)
{
    QList<AudienceSegment> segments;
    for (const Json& item : objectListField(object, key)) {
        segments.append(AudienceSegment::fromJson(item));
    }
    return segments;
}

const Json& requireAnswerObject(const Json& value)
{
    if (!value.is_object()) {
        throw core::FormatError(QStringLiteral("The service sent an answer the dashboard cannot read."));
    }
    return value;
}

// Gives 0 where integerField would throw: for a missing key, for "many" or 7.5, and for an integer
// that asInt refuses. One bad figure then does not cost the whole report.
qint64 lenientCount(const Json& object, const char* key)
{
    const auto it = object.find(key);
    if (it == object.end() || !it->is_number_integer()) {
        return 0;
    }
    try {
        return core::asInt(*it);
    } catch (const core::TypeError&) {
        return 0;
    }
}

} // namespace

SummaryCounts SummaryCounts::fromJson(const Json& value, const char* key)
{
    if (!value.is_object()) {
        unreadable(key);
    }
    QMap<QString, qint64> values;
    for (const auto& [name, count] : value.items()) {
        values.insert(core::toQString(name), integerOf(count, key));
    }
    return SummaryCounts(std::move(values));
}

AudienceSegment AudienceSegment::fromJson(const Json& object)
{
    requireAnswerObject(object);
    AudienceSegment segment;
    segment.key = textField(object, "key");
    segment.label = textField(object, "label");
    segment.users = integerField(object, "users");
    return segment;
}

DownloadCount DownloadCount::fromJson(const Json& object)
{
    requireAnswerObject(object);
    return DownloadCount{optionalIntegerField(object, "period"), optionalIntegerField(object, "total")};
}

DownloadsReport DownloadsReport::fromJson(const Json& object)
{
    requireAnswerObject(object);
    DownloadsReport report;
    report.windows = DownloadCount::fromJson(objectField(object, "windows"));
    report.linux = DownloadCount::fromJson(objectField(object, "linux"));
    report.ios = DownloadCount::fromJson(objectField(object, "ios"));
    report.macos = DownloadCount::fromJson(objectField(object, "macos"));
    report.appleDays = integerField(object, "appleDays");
    report.latestAppleDay = optionalTextField(object, "latestAppleDay");
    report.appleConfigured = flagField(object, "appleConfigured");
    // Unlike appleConfigured, this flag may be missing or mistyped: anything but the boolean true,
    // such as the text "yes", reads as false.
    const auto failed = object.find("appleImportFailed");
    report.appleImportFailed = failed != object.end() && failed->is_boolean() && failed->get<bool>();
    return report;
}

// Keys are read in a fixed order, so with several bad ones the first met is named; an empty object
// fails at "generatedAt".
AdminAnalytics AdminAnalytics::fromJson(const Json& object)
{
    requireAnswerObject(object);
    AdminAnalytics report;
    report.generatedAt = timeField(object, "generatedAt");
    report.days = integerField(object, "days");
    report.summary = SummaryCounts::fromJson(field(object, "summary"), "summary");
    for (const Json& item : objectListField(object, "activity")) {
        ActivityDay day;
        const auto date = item.find("date");
        if (date != item.end() && date->is_string()) {
            day.date = core::toQString(date->get_ref<const std::string&>());
        }
        day.active = lenientCount(item, "active");
        day.registrations = lenientCount(item, "registrations");
        report.activity.append(day);
    }
    report.countries = segmentsField(object, "countries");
    report.billingCountries = segmentsField(object, "billingCountries");
    report.platforms = segmentsField(object, "platforms");
    report.clients = segmentsField(object, "clients");
    report.oldestActivityDate = optionalTextField(object, "oldestActivityDate");
    // Null or missing leaves downloads unset, while a present value that is not an object fails.
    if (isPresent(object, "downloads")) {
        report.downloads = DownloadsReport::fromJson(objectField(object, "downloads"));
    }
    return report;
}

// A value that is not an object is replaced by an empty object, so m_object can be searched by key
// in either case. The type is tested before the move, and the email is read from m_object because
// the parameter may have been moved from by then.
AdminAccount::AdminAccount(Json object)
    : m_object(object.is_object() ? std::move(object) : Json::object())
{
    const auto email = m_object.find("email");
    if (email != m_object.end() && email->is_string()) {
        m_email = core::toQString(email->get_ref<const std::string&>());
    }
}

AdminAccountsPage AdminAccountsPage::fromJson(const Json& object)
{
    requireAnswerObject(object);
    AdminAccountsPage page;
    page.generatedAt = timeField(object, "generatedAt");
    page.summary = SummaryCounts::fromJson(field(object, "summary"), "summary");
    // Checked before a single account is read: a service that pages wrongly could otherwise hand the
    // dashboard tens of thousands of rows to build.
    if (const Json& users = field(object, "users"); users.is_array() && users.size() > std::size_t(MaxPageAccounts)) {
        throw core::FormatError(QStringLiteral("The service sent more accounts than a page holds. Try again."));
    }
    // A "users" value that is not a list passes the size check above and is refused here, as is an
    // item that is not an object.
    for (const Json& item : objectListField(object, "users")) {
        page.users.append(AdminAccount(item));
    }
    page.total = integerField(object, "total");
    // Called for its check alone: the page keeps no activity, but a missing or malformed list
    // still fails the load.
    objectListField(object, "activity");
    return page;
}

} // namespace bv::admin
