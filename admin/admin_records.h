#pragma once

// The records of the administrator dashboard, read once from the service's answers and never
// changed: a newer answer replaces the whole record. A reader that meets a missing required key or
// a value of the wrong type throws core::FormatError with a sentence naming the key, so a load that
// reads a malformed answer fails with a text the dashboard can show.

#include "core/json.h"
#include "core/utc_time.h"

#include <QList>
#include <QMap>
#include <QString>

#include <optional>

namespace bv::admin {

// Integer counts by key ("users", "active7", ...). A key the answer lacks counts as 0.
class SummaryCounts
{
public:
    SummaryCounts() = default;
    explicit SummaryCounts(QMap<QString, qint64> values)
        : m_values(std::move(values))
    {
    }
    qint64 value(const QString& key) const { return m_values.value(key, 0); }
    bool contains(const QString& key) const { return m_values.contains(key); }
    const QMap<QString, qint64>& values() const { return m_values; }

    // Throws FormatError naming `key` unless the value is an object whose every value is an integer.
    static SummaryCounts fromJson(const core::Json& value, const char* key);

private:
    QMap<QString, qint64> m_values;
};

// One audience group of the analytics (a country, a platform, a client) with its active accounts.
struct AudienceSegment
{
    QString key;
    QString label;
    qint64 users = 0;

    static AudienceSegment fromJson(const core::Json& object);
};

// Recorded installer downloads of one platform: within the period and in total, each none when the
// service has no figure.
struct DownloadCount
{
    std::optional<qint64> period;
    std::optional<qint64> total;

    static DownloadCount fromJson(const core::Json& object);
};

// Installer downloads: Windows and Linux count download starts, iOS and macOS first-time App Store
// downloads; appleDays is the number of days of the period an App Store report covers.
struct DownloadsReport
{
    DownloadCount windows;
    DownloadCount linux;
    DownloadCount ios;
    DownloadCount macos;
    qint64 appleDays = 0;
    std::optional<QString> latestAppleDay;
    bool appleConfigured = false;
    bool appleImportFailed = false;

    static DownloadsReport fromJson(const core::Json& object);
};

// One UTC day of the activity report, oldest first. The report's reader checks only that each item
// is an object: a "date" that is not a text reads as empty (so the day counts as unavailable) and an
// "active" or "registrations" that is not an integer as 0.
struct ActivityDay
{
    QString date; // "YYYY-MM-DD"
    qint64 active = 0;
    qint64 registrations = 0;
};

// The answer of "admin/analytics".
struct AdminAnalytics
{
    core::UtcTime generatedAt;
    qint64 days = 0;
    SummaryCounts summary;
    QList<ActivityDay> activity;
    QList<AudienceSegment> countries;
    QList<AudienceSegment> billingCountries;
    QList<AudienceSegment> platforms;
    QList<AudienceSegment> clients;
    std::optional<QString> oldestActivityDate;
    std::optional<DownloadsReport> downloads;

    static AdminAnalytics fromJson(const core::Json& object);
};

// One account of the accounts list: the service's JSON object, read by key when needed (see
// account_fields.h). Two accounts are the same account when their "email" texts are equal.
class AdminAccount
{
public:
    AdminAccount() = default;
    explicit AdminAccount(core::Json object);

    const core::Json& object() const { return m_object; }
    // The "email" text; empty when it is missing or not a text (this identity never throws).
    const QString& email() const { return m_email; }

private:
    core::Json m_object = core::Json::object();
    QString m_email;
};

// The most accounts an answer of "admin/dashboard" may list: ten times the page of 25 that the
// dashboard asks for. More comes from a service that ignores the page and is refused whole.
inline constexpr int MaxPageAccounts = 250;

// The answer of "admin/dashboard": one page (at most 25) of the accounts that match the request.
// fromJson refuses an answer of more than MaxPageAccounts with a FormatError sentence.
struct AdminAccountsPage
{
    core::UtcTime generatedAt;
    SummaryCounts summary;
    QList<AdminAccount> users;
    qint64 total = 0;

    static AdminAccountsPage fromJson(const core::Json& object);
};

} // namespace bv::admin
