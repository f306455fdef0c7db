/*
 * Reads single values out of an account's JSON object and turns them into text, counts, flags,
 * times and display labels. Every reader starts at valueOf, which makes a missing key and a null
 * look the same, and then deals with the value's type. The name, label and date readers build on
 * accountTextField and hand their reading argument down to it, so that one function decides what a
 * mistyped text does.
 */
#include "admin/account_fields.h"

#include "core/errors.h"

#include <QDateTime>
#include <QLocale>

namespace bv::admin {
namespace {

using core::Json;

[[noreturn]] void wrongType(std::string_view key)
{
    throw core::FormatError(QStringLiteral("The account property \u201c%1\u201d has the wrong type.")
                                .arg(QString::fromUtf8(key.data(), qsizetype(key.size()))));
}

// The result points at the value inside the JSON object rather than at a copy, so the readers use
// it at once and do not keep it.
const Json* valueOf(const AdminAccount& account, std::string_view key)
{
    const Json& object = account.object();
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) {
        return nullptr;
    }
    return &*it;
}

} // namespace

QString accountTextField(const AdminAccount& account, std::string_view key, FieldReading reading)
{
    const Json* value = valueOf(account, key);
    if (!value) {
        return {};
    }
    if (!value->is_string()) {
        if (reading == FieldReading::strict) {
            wrongType(key);
        }
        return {};
    }
    return core::toQString(value->get_ref<const std::string&>());
}

qint64 accountCountField(const AdminAccount& account, std::string_view key, FieldReading reading)
{
    const Json* value = valueOf(account, key);
    if (!value) {
        return 0;
    }
    // asInt throws TypeError for a value it cannot take as an integer. Strict reading turns that
    // into a FormatError naming the key, lenient reading into 0.
    try {
        return core::asInt(*value);
    } catch (const core::TypeError&) {
        if (reading == FieldReading::strict) {
            wrongType(key);
        }
        return 0;
    }
}

// There is no strict form: a mistyped flag, such as the text "true", reads as false even in the
// CSV export.
bool accountFlagField(const AdminAccount& account, std::string_view key)
{
    const Json* value = valueOf(account, key);
    return value && value->is_boolean() && value->get<bool>();
}

std::optional<core::UtcTime> accountDateField(const AdminAccount& account, std::string_view key, FieldReading reading)
{
    const QString text = accountTextField(account, key, reading);
    if (text.isEmpty()) {
        return std::nullopt;
    }
    // Strictness covers only the JSON type. A text that does not parse gives no time in both
    // readings.
    return core::UtcTime::parse(text);
}

QString accountDisplayName(const AdminAccount& account, FieldReading reading)
{
    const QString name = accountTextField(account, "displayName", reading);
    return name.isEmpty() ? accountTextField(account, "email", reading) : name;
}

QString accountClientLabel(const AdminAccount& account, FieldReading reading)
{
    const QString client = accountTextField(account, "client", reading);
    // The match is exact and case-sensitive, and an unlisted text gives "Unknown" without an error
    // even when strict.
    if (client == u"web") {
        return QStringLiteral("Web browser");
    }
    if (client == u"app") {
        return QStringLiteral("Native app");
    }
    return QStringLiteral("Unknown");
}

QString accountPlatformLabel(const AdminAccount& account, FieldReading reading)
{
    const QString platform = accountTextField(account, "platform", reading);
    if (platform == u"ios") {
        return QStringLiteral("iPhone / iPad");
    }
    if (platform == u"macos") {
        return QStringLiteral("Mac");
    }
    if (platform == u"android") {
        return QStringLiteral("Android");
    }
    if (platform == u"windows") {
        return QStringLiteral("Windows");
    }
    if (platform == u"linux") {
        return QStringLiteral("Linux / ChromeOS");
    }
    return QStringLiteral("Unknown");
}

QString adminDateText(const std::optional<core::UtcTime>& time, bool dateOnly, const QTimeZone& zone)
{
    if (!time) {
        return QStringLiteral("Not recorded");
    }
    const QDateTime utc = QDateTime::fromMSecsSinceEpoch(time->milliseconds(), QTimeZone::utc());
    // The year is tested in UTC, before the zone is applied, so the answer is the same for every
    // viewer: 1999-12-31T23:59:59Z stays "Not recorded" even one hour east, where it is already
    // 2000.
    if (utc.date().year() <= 1999) {
        return QStringLiteral("Not recorded");
    }
    const QDateTime local = utc.toTimeZone(zone);
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QString date = english.toString(local.date(), QStringLiteral("d MMM yyyy"));
    if (dateOnly) {
        return date;
    }
    return date + QStringLiteral(" \u00b7 ") + english.toString(local.time(), QStringLiteral("HH:mm"));
}

} // namespace bv::admin
