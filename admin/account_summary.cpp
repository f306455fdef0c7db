/*
 * Puts together the label and value rows of the details panel and the plain-text support summary.
 * Both take their values from the account field readers without naming a reading, so the lenient
 * default applies and a mistyped value ends as its fallback text. The workspace, platform and
 * client texts come from the same functions in both, so the two agree on them. Times are converted
 * to the zone that the caller passes.
 */
#include "admin/account_summary.h"

#include "admin/account_fields.h"

#include <QStringList>

namespace bv::admin {
namespace {

// The text reader gives an empty string for a missing, null or mistyped value alike, so this one
// test covers all three.
QString orText(const QString& text, const QString& fallback)
{
    return text.isEmpty() ? fallback : text;
}

} // namespace

QString syncedWorkspaceText(const AdminAccount& account)
{
    // The first arg fills %1 and the second %2, so the order of the calls matters. A missing count
    // shows as 0.
    return QStringLiteral("%1 tournaments \u00b7 %2 players")
        .arg(accountCountField(account, "tournaments"))
        .arg(accountCountField(account, "players"));
}

QList<DetailsRow> accountDetailsRows(const AdminAccount& account, const QTimeZone& zone)
{
    auto date = [&](const char* key) {
        return adminDateText(accountDateField(account, key), false, zone);
    };
    // Rows are told apart by position as well as by label: the tests expect City at index 8 and
    // the last synced change at 10. A row put in between moves those after it.
    return {
        {QStringLiteral("Email"),
         accountFlagField(account, "verified") ? QStringLiteral("Verified") : QStringLiteral("Not verified")},
        {QStringLiteral("Registered"), date("registeredAt")},
        {QStringLiteral("Last sign-in"), date("lastSignInAt")},
        {QStringLiteral("Last active"), date("lastActiveAt")},
        {QStringLiteral("Last known country"), orText(accountTextField(account, "country"), QStringLiteral("Unknown"))},
        {QStringLiteral("Country observed"), date("countryObservedAt")},
        {QStringLiteral("Last observed platform"), accountPlatformLabel(account)},
        {QStringLiteral("Last observed client"), accountClientLabel(account)},
        {QStringLiteral("City"), orText(accountTextField(account, "city"), QStringLiteral("Not recorded"))},
        {QStringLiteral("Synced workspace"), syncedWorkspaceText(account)},
        {QStringLiteral("Last synced change"), date("lastSyncAt")},
    };
}

QString buildSupportSummary(const AdminAccount& account, const QTimeZone& zone)
{
    // Name falls back to the email, so the two lines can be equal. The Email line has no fallback
    // and ends after its label when there is no email.
    const QStringList lines = {
        QStringLiteral("Brevanto \u00b7 Account support"),
        QStringLiteral("Name: ") + accountDisplayName(account),
        QStringLiteral("Email: ") + accountTextField(account, "email"),
        QStringLiteral("Email verified: ")
            + (accountFlagField(account, "verified") ? QStringLiteral("Yes") : QStringLiteral("No")),
        QStringLiteral("Last active: ") + adminDateText(accountDateField(account, "lastActiveAt"), false, zone),
        QStringLiteral("Last known country: ")
            + orText(accountTextField(account, "country"), QStringLiteral("Unknown")),
        QStringLiteral("Last observed device: ") + accountPlatformLabel(account) + QStringLiteral(" \u00b7 ")
            + accountClientLabel(account),
        QStringLiteral("Synced workspace: ") + syncedWorkspaceText(account),
        QStringLiteral("Last synced change: ") + adminDateText(accountDateField(account, "lastSyncAt"), false, zone),
        QStringLiteral("Timestamps use the administrator\u2019s device time zone."),
    };
    return lines.join(QLatin1Char('\n'));
}

} // namespace bv::admin
