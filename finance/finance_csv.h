#pragma once

// The two finance CSV files of a tournament: registrations (one row per entrant with its status, fee
// and balance) and transactions (recorded entry fees, the entrants' transactions, then the organizer's
// expenses). Amounts are written with formatCents; user texts get the spreadsheet-formula guard.

#include <QFuture>
#include <QString>

namespace bv::core {
struct Tournament;
}

namespace bv::platform {
class FileDialogs;
}

namespace bv::finance {

// The CSV text, without byte-order mark: the transactions file when transactions is set, else the
// registrations file. A header row, CR LF between rows and none after the last. Reads the tournament
// only.
QString exportFinanceCsv(const core::Tournament& tournament, bool transactions);

// The proposed file name: the tournament id, "-transactions.csv" or "-registrations.csv".
QString financeCsvFileName(const core::Tournament& tournament, bool transactions);

// Offers the file in the save dialog, which offers CSV files only, and writes it as UTF-8 after a
// byte-order mark. Completes
// normally when the organizer cancels; fails with files::saveExportFile's core::StateError when the
// file cannot be written.
QFuture<void> saveFinanceCsv(platform::FileDialogs& dialogs, const core::Tournament& tournament, bool transactions);

} // namespace bv::finance
