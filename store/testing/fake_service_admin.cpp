// The stand-in's administrator endpoints: the capability check, the accounts and the generated
// analytics of the dashboard.

#include "store/testing/fake_service.h"

#include "store/testing/fake_service_bodies.h"

#include <QDate>
#include <QDateTime>

#include <algorithm>

namespace bv::store::testing {

using core::Json;
using fake::detail;
using fake::dump;
using fake::queryParameters;
using fake::textOf;

// Lets a grant recorded for the token itself win over the account's flag, in both directions: a
// token set to false is refused even when its account is an administrator. The account's flag
// counts only for a token with no entry of its own, and an account never given a flag reads as
// false.
bool FakeService::holdsAdminCapability(const Request& request, const QString& email) const
{
    // Dropping seven characters removes the "Bearer " prefix; a shorter or absent header leaves an
    // empty token, which then falls back to the account's flag.
    const QString token = QString::fromLatin1(request.header("authorization").mid(7));
    const auto grant = m_tokenAdmins.constFind(token);
    return grant != m_tokenAdmins.constEnd() ? *grant : m_admins.value(email);
}

namespace {

// Treats a missing time and one that does not parse alike, as no time at all, so an account with a
// malformed "lastActiveAt" is listed by the "never" filter.
std::optional<QDateTime> accountTime(const Json& account, const char* key)
{
    const QString text = textOf(account, key);
    if (text.isEmpty()) {
        return std::nullopt;
    }
    const QDateTime time = QDateTime::fromString(text, Qt::ISODateWithMs);
    return time.isValid() ? std::optional<QDateTime>(time) : std::nullopt;
}

bool activeWithin(const Json& account, const QDateTime& now, int days)
{
    const std::optional<QDateTime> last = accountTime(account, "lastActiveAt");
    // The bound is inclusive: for 7 days, exactly 604800 seconds ago still counts. A time later
    // than now gives a negative difference and counts as active too.
    return last && last->secsTo(now) <= qint64(days) * 86400;
}

// A small deterministic spread of a day's figures, so overlapping periods agree.
qint64 dayFigure(qint64 dayNumber, int base, int spread)
{
    // Julian day 0 was a Monday, so remainders 5 and 6 are Saturday and Sunday, the days whose
    // figures drop by a third of the base.
    const qint64 weekday = dayNumber % 7;
    // With base 24 and spread 19 this gives 24 to 42 on weekdays and 16 to 34 at weekends. The
    // spread must not be zero, since it is a divisor.
    return base + (dayNumber * 37 % spread) + (weekday == 5 || weekday == 6 ? -base / 3 : 0);
}

Json segment(const char* key, const char* label, qint64 users)
{
    return Json{{"key", key}, {"label", label}, {"users", users}};
}

} // namespace

// Does not look at the token itself, so holdsAdminCapability has to be asked before a request gets
// here. The method is tested before the path: a POST to an unknown path answers 405, not 404.
FakeService::Answer FakeService::handleAdmin(const Request& request)
{
    if (request.method != "GET") {
        return Answer{405, dump(detail("Method not allowed")), {}};
    }
    const QHash<QString, QString> parameters = queryParameters(request.encodedQuery);
    if (request.path == u"admin/analytics") {
        const QString days = parameters.value(QStringLiteral("days"));
        // Comparing the text instead of a number rejects a missing value and forms such as "07",
        // and means the toInt calls below cannot fail.
        if (days != u"7" && days != u"30" && days != u"90" && days != u"365") {
            return Answer{400, dump(detail("Choose a period of 7, 30, 90 or 365 days.")), {}};
        }
        const Json answer = m_analyticsAnswer ? m_analyticsAnswer(days.toInt()) : sampleAnalytics(days.toInt(), m_adminTime);
        return Answer{200, dump(answer), {}};
    }
    if (request.path != u"admin/dashboard") {
        return Answer{404, dump(detail("Not found")), {}};
    }
    const QString activity = parameters.value(QStringLiteral("activity"));
    const QString sort = parameters.value(QStringLiteral("sort"));
    const QString focus = parameters.value(QStringLiteral("focus"));
    // toInt gives 0 for unreadable text, which would pass as a valid offset, hence the flag. The
    // limit needs none, because 0 is already below its minimum of 1.
    bool offsetRead = false;
    const int offset = parameters.value(QStringLiteral("offset")).toInt(&offsetRead);
    const int limit = parameters.value(QStringLiteral("limit")).toInt();
    // Every parameter is required, since a missing one reads as empty and matches no allowed
    // value. Only "query" may be empty, so its presence is tested with contains.
    if (!QStringList{QStringLiteral("all"), QStringLiteral("7d"), QStringLiteral("30d"), QStringLiteral("never")}.contains(activity)
        || !QStringList{QStringLiteral("active"), QStringLiteral("registered"), QStringLiteral("email")}.contains(sort)
        || (focus != u"all" && focus != u"unverified") || parameters.value(QStringLiteral("tier")) != u"all"
        || !parameters.contains(QStringLiteral("query")) || !offsetRead || offset < 0 || limit < 1 || limit > 100) {
        return Answer{400, dump(detail("Malformed dashboard request.")), {}};
    }
    const QDateTime now = QDateTime::fromString(m_adminTime, Qt::ISODateWithMs);
    // Trimming makes a search of nothing but spaces the same as no search.
    const QString query = parameters.value(QStringLiteral("query")).trimmed();

    QList<Json> matching;
    qint64 active7 = 0;
    qint64 unverified = 0;
    for (const Json& account : m_adminAccounts) {
        // Anything but a boolean true, a missing key included, counts as unverified. The key is
        // tested first because the const account can only be indexed by a key it holds.
        const bool verified = account.contains("verified") && account["verified"] == Json(true);
        // Both counters run before the filters below, so the summary describes all accounts
        // whatever the search, while "total" counts the matching ones.
        active7 += activeWithin(account, now, 7) ? 1 : 0;
        unverified += verified ? 0 : 1;
        if (!query.isEmpty() && !textOf(account, "email").contains(query, Qt::CaseInsensitive)
            && !textOf(account, "displayName").contains(query, Qt::CaseInsensitive)) {
            continue;
        }
        // An account without a last activity fails both windows and passes "never"; "all" excludes
        // nothing here.
        if ((activity == u"7d" && !activeWithin(account, now, 7)) || (activity == u"30d" && !activeWithin(account, now, 30))
            || (activity == u"never" && accountTime(account, "lastActiveAt"))) {
            continue;
        }
        if (focus == u"unverified" && verified) {
            continue;
        }
        matching.append(account);
    }
    const char* timeKey = sort == u"registered" ? "registeredAt" : "lastActiveAt";
    // A stable sort keeps equal accounts in the order they were set, so consecutive pages, each
    // sorted afresh, neither repeat nor lose one.
    std::stable_sort(matching.begin(), matching.end(), [&](const Json& a, const Json& b) {
        if (sort == u"email") {
            return textOf(a, "email") < textOf(b, "email");
        }
        // Newest first; accounts without the time last.
        const std::optional<QDateTime> ta = accountTime(a, timeKey);
        const std::optional<QDateTime> tb = accountTime(b, timeKey);
        if (ta && tb) {
            return *ta > *tb;
        }
        // Two accounts that both lack the time must compare as equal, giving false either way
        // round, or the ordering would be invalid for the sort.
        return ta.has_value() && !tb.has_value();
    });

    Json users = Json::array();
    // A broken service (the fault WholeList) answers every matching account on any page.
    const qsizetype first = m_wholeList ? 0 : offset;
    // Widening the offset before adding keeps a huge one from overflowing int. With 45 matches,
    // offset 40 and limit 25, the page is rows 40 to 44; an offset past the end yields an empty
    // page with the total intact.
    const qsizetype end = m_wholeList ? matching.size() : std::min<qsizetype>(matching.size(), qsizetype(offset) + limit);
    for (qsizetype i = first; i < end; ++i) {
        users.push_back(matching[i]);
    }
    Json answer = Json::object();
    answer["generatedAt"] = m_adminTime.toStdString();
    answer["summary"] = Json{{"users", m_adminAccounts.size()}, {"active7", active7}, {"unverified", unverified}};
    answer["users"] = users;
    answer["total"] = matching.size();
    answer["activity"] = Json::array();
    return Answer{200, dump(answer), {}};
}

// Walks two adjacent periods in one pass, the earlier one feeding only the "previous" figures.
// Needs at least one day, because today's figure is read from the last activity entry.
Json FakeService::sampleAnalytics(int days, const QString& generatedAt)
{
    // Converting to UTC before taking the date keeps the day boundaries independent of the offset
    // in generatedAt.
    const QDate today = QDateTime::fromString(generatedAt, Qt::ISODateWithMs).toUTC().date();
    const QDate oldest = today.addDays(-399);
    Json activity = Json::array();
    qint64 active = 0;
    qint64 registrations = 0;
    qint64 previousActive = 0;
    qint64 previousRegistrations = 0;
    // Oldest day first: for 7 days, i from 13 to 7 is the previous period and 6 to 0 the current
    // one, ending today.
    for (int i = 2 * days - 1; i >= 0; --i) {
        const QDate date = today.addDays(-i);
        const bool retained = date >= oldest;
        const qint64 dayNumber = date.toJulianDay();
        // Only activity expires; registrations keep counting. For 365 days, the previous period
        // therefore has activity on just its latest 35 days (i from 365 to 399).
        const qint64 dayActive = retained ? dayFigure(dayNumber, 24, 19) : 0;
        const qint64 dayRegistrations = dayFigure(dayNumber, 3, 5) - 1;
        if (i >= days) {
            // Active users are three times the busiest day, not a sum over days, whereas
            // registrations are added up.
            previousActive = std::max(previousActive, dayActive * 3);
            previousRegistrations += dayRegistrations;
            continue;
        }
        active = std::max(active, dayActive * 3);
        registrations += dayRegistrations;
        activity.push_back(Json{{"date", date.toString(Qt::ISODate).toStdString()},
                                {"active", dayActive},
                                {"registrations", dayRegistrations}});
    }
    const qint64 activeToday = activity.back()["active"].get<qint64>();
    Json answer = Json::object();
    answer["generatedAt"] = generatedAt.toStdString();
    answer["days"] = days;
    answer["summary"] = Json{{"active", active},
                             {"previousActive", previousActive},
                             {"registrations", registrations},
                             {"previousRegistrations", previousRegistrations},
                             {"activeToday", activeToday}};
    answer["activity"] = activity;
    // The shares of each list below add up to 100 percent, but each division rounds down, so the
    // users may fall short: an active of 126 splits into 89 and 36 clients.
    const qint64 a = active;
    answer["countries"] = Json::array({segment("HU", "Hungary", a * 30 / 100),
                                       segment("DE", "Germany", a * 16 / 100),
                                       segment("AT", "Austria", a * 10 / 100),
                                       segment("SK", "Slovakia", a * 8 / 100),
                                       segment("RO", "Romania", a * 7 / 100),
                                       segment("CZ", "Czechia", a * 6 / 100),
                                       segment("PL", "Poland", a * 5 / 100),
                                       segment("HR", "Croatia", a * 4 / 100),
                                       segment("unknown", "Unknown", a * 14 / 100)});
    answer["billingCountries"] = Json::array({segment("HU", "Hungary", a * 22 / 100),
                                              segment("DE", "Germany", a * 9 / 100),
                                              segment("AT", "Austria", a * 5 / 100),
                                              segment("unknown", "Unknown", a * 64 / 100)});
    answer["platforms"] = Json::array({segment("windows", "Windows", a * 46 / 100),
                                       segment("macos", "Mac", a * 17 / 100),
                                       segment("ios", "iPhone / iPad", a * 15 / 100),
                                       segment("android", "Android", a * 12 / 100),
                                       segment("linux", "Linux / ChromeOS", a * 6 / 100),
                                       segment("unknown", "Unknown", a * 4 / 100)});
    answer["clients"] =
        Json::array({segment("app", "Native app", a * 71 / 100), segment("web", "Web browser", a * 29 / 100)});
    answer["oldestActivityDate"] = oldest.toString(Qt::ISODate).toStdString();
    // Period figures grow with the days yet stay below the fixed totals up to 365 days (3285 of
    // 4180 for windows). The null period for macos gives the client a platform with a total only.
    answer["downloads"] = Json{{"windows", Json{{"period", days * 9}, {"total", 4180}}},
                               {"linux", Json{{"period", days}, {"total", 512}}},
                               {"ios", Json{{"period", days * 2}, {"total", 906}}},
                               {"macos", Json{{"period", nullptr}, {"total", 377}}},
                               {"appleDays", std::min(days, 28)},
                               {"latestAppleDay", today.addDays(-2).toString(Qt::ISODate).toStdString()},
                               {"appleConfigured", true},
                               {"appleImportFailed", false}};
    return answer;
}

// Each field is computed from the index alone, cycling at its own pace, so the same arguments give
// the same accounts and a larger count only appends. The remainders used as indexes must match the
// lengths of these tables.
QList<Json> FakeService::sampleAccounts(int count, const QString& now)
{
    static const char* const names[] = {"Zsófia Kovács", "Lukas Bauer", "", "Ana Popescu", "Tomáš Novák",
                                        "Marta Wiśniewska", "Ivan Horvat", "Eszter Nagy", "Jonas Weber", ""};
    static const char* const countries[] = {"HU", "DE", "AT", "", "RO", "SK", "CZ", "PL", "HR"};
    static const char* const platforms[] = {"windows", "macos", "ios", "android", "linux", ""};
    static const char* const clients[] = {"app", "web", "app", ""};
    static const char* const cities[] = {"Budapest", "München", "", "Cluj-Napoca", "Brno"};
    const QDateTime end = QDateTime::fromString(now, Qt::ISODateWithMs).toUTC();
    auto at = [&](qint64 hoursBefore) {
        return end.addSecs(-hoursBefore * 3600).toString(Qt::ISODateWithMs).toStdString();
    };
    QList<Json> accounts;
    for (int i = 0; i < count; ++i) {
        const QString name = QString::fromUtf8(names[i % 10]);
        // The index keeps addresses unique although the names repeat every ten accounts: the local
        // part is "lukas.1" for the second account and "player2" for the nameless third.
        const QString local = name.isEmpty() ? QStringLiteral("player%1").arg(i)
                                             : name.section(u' ', 0, 0).toLower() + QStringLiteral(".%1").arg(i);
        Json account = Json::object();
        account["email"] = (local + QStringLiteral("@example.com")).toStdString();
        account["displayName"] = name.toStdString();
        account["verified"] = i % 5 != 3;
        // Between 20 and 719 days ago, plus up to 23 hours. Account 65, for example, gets 20 + 715
        // % 700 = 35 days and 17 hours.
        account["registeredAt"] = at(24 * (20 + i * 11 % 700) + i % 24);
        account["lastSignInAt"] = at(24 * (i * 3 % 40) + 5);
        // One account in nine has neither activity nor sync time, which gives the "never" filter
        // and the end of the activity sort something to show.
        if (i % 9 != 4) {
            account["lastActiveAt"] = at(24 * (i * 3 % 40) + i % 12);
            account["lastSyncAt"] = at(24 * (i * 3 % 40) + 20);
        }
        account["tournaments"] = i * 7 % 23;
        account["players"] = i * 13 % 180;
        account["country"] = countries[i % 9];
        account["countryObservedAt"] = at(24 * (i * 3 % 40) + 2);
        account["platform"] = platforms[i % 6];
        account["client"] = clients[i % 4];
        account["city"] = cities[i % 5];
        accounts.append(account);
    }
    return accounts;
}

} // namespace bv::store::testing
