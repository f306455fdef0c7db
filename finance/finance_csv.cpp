/*
 * Turns a tournament and its optional organizer record into one of two CSV texts and hands that
 * text to the save dialog. exportFinanceCsv picks the record, or an empty default, and its flag
 * picks the row builder. Both builders guard user-typed texts before csvRow joins the cells.
 * saveFinanceCsv builds the whole text before it opens the dialog, so an amount that cannot be
 * computed ends in a failed future and no file.
 */
#include "finance/finance_csv.h"

#include "core/errors.h"
#include "core/tournament.h"
#include "files/export_saving.h"
#include "finance/entry_registrations.h"
#include "finance/money.h"
#include "standings/csv_writer.h"

#include <QHash>
#include <QPromise>
#include <QStringList>

namespace bv::finance {
namespace {

using standings::csvRow;
using standings::guardCsvCell;

QString yesNo(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// Walks the players, not the registrations: an entrant without a registration still gets a row,
// and a registration whose player is not in the list gets none. Two players with the same
// directoryId show the same registration.
QString registrationsCsv(const core::Tournament& tournament, const core::EventOperations& operations)
{
    const QString currency = operations.currency();
    QStringList rows;
    rows.reserve(tournament.players.size() + 1);
    rows.append(csvRow({QStringLiteral("Player ID"),
                        QStringLiteral("Player"),
                        QStringLiteral("Status"),
                        QStringLiteral("Entry fee"),
                        QStringLiteral("Fee reason"),
                        QStringLiteral("Charged"),
                        QStringLiteral("Paid"),
                        QStringLiteral("Balance"),
                        QStringLiteral("Currency"),
                        QStringLiteral("Email"),
                        QStringLiteral("License checked"),
                        QStringLiteral("HPL checked")}));
    QHash<QString, const core::EntryRegistration*> byId;
    byId.reserve(operations.registrations.size());
    for (const auto& [key, registration] : operations.registrations) {
        byId.insert(key, &registration);
    }
    for (const core::TournamentPlayer& player : tournament.players) {
        // A player without a directoryId is not looked up, so a registration stored under an empty
        // key cannot attach itself to everyone lacking an id.
        const core::EntryRegistration* registration =
            player.directoryId.isEmpty() ? nullptr : byId.value(player.directoryId, nullptr);
        // The row keeps all twelve columns, with status registered and amounts of 0.00, but an
        // empty fee cell because there is no fee to show.
        if (!registration) {
            rows.append(csvRow({player.directoryId,
                                guardCsvCell(player.name),
                                core::entryStatusName(core::EntryStatus::registered),
                                QString(),
                                QString(),
                                formatCents(0),
                                formatCents(0),
                                formatCents(0),
                                currency,
                                QString(),
                                yesNo(false),
                                yesNo(false)}));
            continue;
        }
        const qint64 charged = registration->totalCharged();
        const qint64 paid = registration->netPaid();
        // The balance is charged minus paid, so a positive figure is still owed and a negative one
        // is overpaid: 20.00 charged and 25.00 paid give -5.00. A registration without a fee gets
        // an empty fee cell, which keeps it apart from a fee of 0.00.
        rows.append(csvRow({player.directoryId,
                            guardCsvCell(player.name),
                            core::entryStatusName(registration->status),
                            registration->fee ? formatCents(*registration->fee) : QString(),
                            guardCsvCell(registration->feeReason),
                            formatCents(charged),
                            formatCents(paid),
                            formatCents(subtractCents(charged, paid)),
                            currency,
                            guardCsvCell(registration->email),
                            yesNo(registration->licenseChecked),
                            yesNo(registration->hplChecked)}));
    }
    return standings::csvDocument(rows);
}

QString transactionsCsv(const core::Tournament& tournament, const core::EventOperations& operations)
{
    const QString currency = operations.currency();
    QStringList rows;
    rows.append(csvRow({QStringLiteral("Player ID"),
                        QStringLiteral("Player"),
                        QStringLiteral("Transaction ID"),
                        QStringLiteral("Type"),
                        QStringLiteral("Date"),
                        QStringLiteral("Recorded at"),
                        QStringLiteral("Amount"),
                        QStringLiteral("Currency"),
                        QStringLiteral("Method"),
                        QStringLiteral("Description"),
                        QStringLiteral("Reference")}));
    // The first entrant of each library id names the rows of its registration.
    QHash<QString, QString> names;
    for (const core::TournamentPlayer& player : tournament.players) {
        // QHash::insert would overwrite, so the contains check is what keeps the first name when
        // an id occurs twice.
        if (!player.directoryId.isEmpty() && !names.contains(player.directoryId)) {
            names.insert(player.directoryId, player.name);
        }
    }
    // Serves registrations and expenses alike. The amount goes out as stored, with no sign added
    // for refunds or expenses, so the direction has to be taken from the Type column.
    const auto transactionRow = [&](const QString& playerId, const QString& name, const core::LedgerTransaction& t) {
        return csvRow({playerId,
                       guardCsvCell(name),
                       t.id,
                       core::ledgerKindName(t.kind),
                       t.date,
                       t.recordedAt,
                       formatCents(t.amount),
                       currency,
                       core::paymentMethodName(t.method),
                       guardCsvCell(t.description),
                       guardCsvCell(t.reference)});
    };
    for (const auto& [key, registration] : operations.registrations) {
        // Empty when no player carries this id; the rows are still written, so the money stays in
        // the file.
        const QString name = names.value(registration.playerId);
        // The fee is a field of the registration and not one of its entries, so its row is made up
        // here: the id is "fee:" plus the player id, and the date is the first ten characters of
        // the timestamp, 2025-04-30T09:00:00.000Z giving 2025-04-30.
        if (registration.fee) {
            rows.append(csvRow({registration.playerId,
                                guardCsvCell(name),
                                QStringLiteral("fee:") + registration.playerId,
                                QStringLiteral("entryFee"),
                                registration.feeRecordedAt.left(10),
                                registration.feeRecordedAt,
                                formatCents(*registration.fee),
                                currency,
                                QString(),
                                guardCsvCell(registration.feeReason),
                                QString()}));
        }
        for (const core::LedgerTransaction& transaction : registration.entries) {
            rows.append(transactionRow(registration.playerId, name, transaction));
        }
    }
    for (const core::LedgerTransaction& expense : operations.expenses) {
        rows.append(transactionRow(QString(), QString(), expense));
    }
    return standings::csvDocument(rows);
}

} // namespace

QString exportFinanceCsv(const core::Tournament& tournament, bool transactions)
{
    // Takes the place of an absent organizer record, so the builders need no null case. It is
    // const, so all calls can share it.
    static const core::EventOperations defaults;
    const core::EventOperations& operations = tournament.operations ? *tournament.operations : defaults;
    return transactions ? transactionsCsv(tournament, operations) : registrationsCsv(tournament, operations);
}

QString financeCsvFileName(const core::Tournament& tournament, bool transactions)
{
    return tournament.id + (transactions ? QStringLiteral("-transactions.csv") : QStringLiteral("-registrations.csv"));
}

QFuture<void> saveFinanceCsv(platform::FileDialogs& dialogs, const core::Tournament& tournament, bool transactions)
{
    QString text;
    try {
        text = exportFinanceCsv(tournament, transactions);
    } catch (const core::Error& error) {
        // A balance beyond the 64-bit range in a record no check has bounded: reported, not written.
        QPromise<void> promise;
        // The future returned here is already finished; the error comes out when the caller waits
        // on it, with its concrete type, such as core::RangeError, intact.
        promise.start();
        promise.setException(error);
        promise.finish();
        return promise.future();
    }
    // The byte-order mark lets spreadsheet programs recognise UTF-8, which matters for names and
    // fee reasons outside ASCII.
    return files::saveExportFile(dialogs,
                                 financeCsvFileName(tournament, transactions),
                                 text,
                                 files::ExportEncoding::utf8WithByteOrderMark,
                                 QStringLiteral("CSV files (*.csv)"));
}

} // namespace bv::finance
