/*
 * Builds the accounts export in three parts: the CSV text, the file name and the bytes. Accounts
 * are read strictly, apart from the verified flag, so the first mistyped value throws out of
 * buildAccountsCsv and no partial text is returned. Times in cells and the date in the file name
 * both go through csvUtcTimeText, so they agree on the UTC day.
 */
#include "admin/accounts_csv.h"

#include "admin/account_fields.h"
#include "admin/admin_client.h"
#include "files/export_saving.h"
#include "standings/csv_writer.h"

#include <QStringList>

namespace bv::admin {
namespace {

using standings::guardCsvCell;

// A missing or unreadable time leaves the cell blank, and an early one such as 1970 is written as
// it is, where the screens show "Not recorded" for both.
QString timeCell(const AdminAccount& account, const char* key)
{
    const std::optional<core::UtcTime> time = accountDateField(account, key, FieldReading::strict);
    return time ? csvUtcTimeText(*time) : QString();
}

} // namespace

QString csvUtcTimeText(const core::UtcTime& time)
{
    const QString text = time.toText();
    // The year is everything before the month's dash.
    const qsizetype dash = text.indexOf(QLatin1Char('-'), 1);
    // The search for the dash starts at index 1 so that a leading minus sign is not taken for it.
    const int year = text.left(dash).toInt();
    if (year >= 0 && year <= 9999) {
        return text;
    }
    const QString sign = year < 0 ? QStringLiteral("-") : QStringLiteral("+");
    // Year -1 becomes "-0001" and year 10000 becomes "+010000"; the text from the month's dash on
    // is kept unchanged.
    const int digits = year < -9999 || year > 9999 ? 6 : 4;
    return sign + QStringLiteral("%1").arg(std::abs(year), digits, 10, QLatin1Char('0')) + text.mid(dash);
}

QString buildAccountsCsv(const QList<AdminAccount>& accounts, const core::UtcTime& generatedAt)
{
    QStringList rows = {standings::csvRow({QStringLiteral("Email"),
                                           QStringLiteral("Name"),
                                           QStringLiteral("Email verified"),
                                           QStringLiteral("Registered (UTC)"),
                                           QStringLiteral("Last active (UTC)"),
                                           QStringLiteral("Synced tournaments"),
                                           QStringLiteral("Synced players"),
                                           QStringLiteral("Last sync (UTC)"),
                                           QStringLiteral("Report generated (UTC)"),
                                           QStringLiteral("Last known country (network estimate)"),
                                           QStringLiteral("Country observed (UTC)"),
                                           QStringLiteral("Last observed platform"),
                                           QStringLiteral("Last observed client")})};
    // Worked out once, so every row carries the same time.
    const QString generated = csvUtcTimeText(generatedAt);
    constexpr FieldReading strict = FieldReading::strict;
    for (const AdminAccount& account : accounts) {
        // The cells follow the order of the header above, so a new column has to go into both
        // lists at the same place. Guarding comes before csvRow, which puts the added apostrophe
        // inside the quotes. The counts and Yes or No go in unguarded because they cannot hold
        // text from the account.
        rows.append(standings::csvRow({
            guardCsvCell(accountTextField(account, "email", strict)),
            guardCsvCell(accountDisplayName(account, strict)),
            accountFlagField(account, "verified") ? QStringLiteral("Yes") : QStringLiteral("No"),
            guardCsvCell(timeCell(account, "registeredAt")),
            guardCsvCell(timeCell(account, "lastActiveAt")),
            QString::number(accountCountField(account, "tournaments", strict)),
            QString::number(accountCountField(account, "players", strict)),
            guardCsvCell(timeCell(account, "lastSyncAt")),
            guardCsvCell(generated),
            guardCsvCell(accountTextField(account, "country", strict)),
            guardCsvCell(timeCell(account, "countryObservedAt")),
            guardCsvCell(accountPlatformLabel(account, strict)),
            guardCsvCell(accountClientLabel(account, strict)),
        }));
    }
    return standings::csvDocument(rows);
}

QString accountsCsvFileName(const core::UtcTime& generatedAt, bool selectedOnly, qint64 shownOffset)
{
    // The offset counts accounts from 0 and the division drops the remainder, so the first page is
    // 1. For a selection the offset is ignored.
    const QString part =
        selectedOnly ? QStringLiteral("selected") : QStringLiteral("page-%1").arg(shownOffset / AccountsPageSize + 1);
    // The first ten characters are the date, as in "2025-03-08", when the year has four digits and
    // no sign.
    return QStringLiteral("brevanto-users-") + csvUtcTimeText(generatedAt).left(10) + QLatin1Char('-') + part
           + QStringLiteral(".csv");
}

QByteArray accountsCsvBytes(const QString& csv)
{
    return files::exportFileBytes(csv, files::ExportEncoding::utf8WithByteOrderMark);
}

} // namespace bv::admin
