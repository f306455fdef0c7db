#pragma once

#include <QDate>
#include <QFuture>
#include <QString>

#include <optional>

namespace bv::platform {
class FileDialogs;
}

namespace bv::store {
class WorkspaceController;
}

namespace bv::players {

// The two file imports of the selected tournament's entrants. Each completes with the number of
// players it changed, with none when the organizer cancelled the file dialog, or fails with the
// sentence to show; a failure stores nothing.

// Adds the players of a CSV list (strict UTF-8, at most 4 MB) as new entrants and logs "Imported
// players". Refused with "Player import is closed for this tournament." before the dialog when the
// tournament admits nobody; the parser's and the registration's sentences pass through.
QFuture<std::optional<int>> importPlayersFromCsv(store::WorkspaceController& controller,
                                                 platform::FileDialogs& dialogs,
                                                 const QDate& today = QDate::currentDate());

// Updates the entrants' ratings and federations from an official FIDE TXT list (at most 150 MB)
// and logs "Updated FIDE ratings". Refused with "Ratings are locked for this tournament." before
// the dialog for a sample tournament or one with a round. The file is read and searched in a
// worker; only the few matching lines come back to the queued change, so the window stays
// responsive on a full FIDE list.
QFuture<std::optional<int>> updateRatingsFromTxtFile(store::WorkspaceController& controller,
                                                     platform::FileDialogs& dialogs,
                                                     const QDate& today = QDate::currentDate());

// "<n> players added." and "<n> players updated.".
QString playersAddedMessage(int count);
QString playersUpdatedMessage(int count);

} // namespace bv::players
