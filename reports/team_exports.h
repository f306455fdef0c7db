#pragma once

// The text exports of a team tournament as the team reports tab saves them: every file proposed
// under teamReportFileName in the save dialog titled "Save report", written as UTF-8 without a
// byte-order mark.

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

} // namespace bv::reports
