#pragma once

// The text exports of a team tournament as the team reports tab saves them: every file proposed
// under teamReportFileName in the save dialog titled "Save report", written as UTF-8 without a
// byte-order mark; and the tournament's JSON file for sharing.

#include <QFuture>
#include <QString>

namespace bv::core {
struct Tournament;
}

namespace bv::platform {
class FileDialogs;
}

namespace bv::reports {

// Offers the text in the save dialog titled "Save report" under teamReportFileName(tournament,
// suffix) and no file-type filter, and writes it when a path is chosen; nothing on cancel. Fails
// with the saving's core::StateError sentences (an empty text, a file that cannot be written).
QFuture<void> saveTeamTextExport(platform::FileDialogs& dialogs,
                                 const core::Tournament& tournament,
                                 const QString& suffix,
                                 const QString& text);

// The tournament as a file meant to be shared with other organizers and arbiters: its JSON document
// without the organizer's record (registrations with e-mail addresses, phone numbers and billing
// details, payments, expenses, the fee policy) and without the activity-log entries of those
// money matters, indented by two blanks. It reads back as a tournament. Throws core::FormatError
// "This tournament exceeds the 4 MB backup limit." for a document no import could read back.
QString teamSharingJson(const core::Tournament& tournament);

} // namespace bv::reports
