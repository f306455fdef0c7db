#pragma once

// Plugs the FIDE directory screens into the workspace shell and gives the other screens their
// entries: the FIDE player page ("/fide/<id>"), the FIDE search page ("/fide/select", and
// "/tournaments/<id>/fide/add" for a tournament's "Add from FIDE"), and the "FIDE database" tab of
// the player library.

#include "core/directory_player.h"
#include "players/fide/fide_records.h"

#include <QFuture>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace bv::shell {
class ShellScreens;
class ShellHost;
} // namespace bv::shell

namespace bv::players::fide {

// Registers the FIDE pages. Until the player library has a screen of its own, its section shows
// the FIDE database tab, so that the directory can be searched.
void installFideScreens(shell::ShellScreens& screens);

// Pushes the FIDE player page of the ID as "/fide/<id>"; "Open saved player" pushes the saved
// player's page "/directory/<record id>".
QFuture<QVariant> openFidePlayerPage(shell::ShellHost& shell, const QString& fideId);

// Pushes the FIDE search ("/fide/select" without a tournament, else the tournament's
// "/tournaments/<id>/fide/add") with the initial query; completes with the record handed back by
// the FIDE player page, or none when the organizer closed the search.
QFuture<std::optional<FideLookupResult>> openFindFidePlayerPage(shell::ShellHost& shell,
                                                                const QString& initialQuery,
                                                                std::optional<QString> tournamentId = std::nullopt);

// The FIDE search panel of the player library's FIDE database view: the search over the workspace's
// directory client, the given FIDE IDs marked as saved; choosing a row opens its FIDE player page.
// The caller owns the widget.
QWidget* createFideSearchPanel(shell::ShellHost& shell, const QSet<QString>& savedFideIds);
// Tells a panel made by createFideSearchPanel that the saved players changed.
void setFideSearchPanelSavedIds(QWidget* panel, const QSet<QString>& savedFideIds);

// The "FIDE database" tab of the player library: the FIDE search with the saved players' FIDE IDs
// marked; choosing a row opens its FIDE player page.
QWidget* createFideDatabaseTab(shell::ShellHost& shell, QWidget* parent = nullptr);

} // namespace bv::players::fide
