#pragma once

#include "players/fide/fide_records.h"

#include <QFuture>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace bv::shell {
class ShellHost;
}

namespace bv::players {

// What the FIDE directory screens lend the player screens. The application hands them to
// installPlayersScreens; a hook left empty leaves its control out (the player library then says that
// the FIDE search is not available). The FIDE pages themselves are routes of the FIDE screens, pushed
// with ShellHost::pushRoute: "/fide/<FIDE ID>" (the FIDE player page) and
// "/tournaments/<id>/fide/add" (the search that registers the chosen players in the tournament). The
// player screens register "/directory/<id>" (a saved player's page) for the FIDE pages to push.
struct FideScreenHooks
{
    // The FIDE database view of the player library: the search panel over the controller's FIDE
    // directory client, with an empty query, its rows of the given FIDE IDs marked as saved. The
    // library owns the widget and keeps it alive while it switches views, so the query, filters and
    // page survive.
    std::function<QWidget*(shell::ShellHost& shell, const QSet<QString>& savedFideIds)> searchPanel;
    // Tells a panel made above that the saved players changed; may be empty.
    std::function<void(QWidget* panel, const QSet<QString>& savedFideIds)> setSavedFideIds;
    // Pushes "/fide/select", the FIDE search in selection mode starting on the query; completes with
    // the chosen record, or none when the organizer leaves the page. A failure carries the sentence
    // to show on the player page.
    std::function<QFuture<std::optional<fide::FideLookupResult>>(shell::ShellHost& shell,
                                                                  const QString& initialQuery)>
        pickFidePlayer;
};

} // namespace bv::players
