#pragma once

#include "store/workspace_controller.h"

#include <QList>
#include <QString>

#include <optional>

namespace bv::shell {

// One row of the route table: a path pattern ("<id>" a record id, "<n>" a pairing or round number,
// "<b>" a board number, "*" any rest) and the page it names.
struct RouteDefinition
{
    QString pattern;
    QString pageName;
};

// Every route the workspace pushes on its page stack, in table order.
const QList<RouteDefinition>& workspaceRoutes();
// The row whose pattern the path fits, or none for a path outside the table.
std::optional<RouteDefinition> findRoute(const QString& path);

// The page entry the navigation marks as current, from the name of the top page (none while only the
// sections are shown). Exact comparisons: "/tournaments/" and the selected id (only with a
// selection), "/help", "/feedback", "/admin".
std::optional<store::WorkspaceEntry> currentEntry(const std::optional<QString>& topRouteName,
                                                  const std::optional<QString>& selectedTournamentId);

// The paths the shell and its screens push.
namespace route {
QString newTournament();
QString tournamentSettings(const QString& tournamentId);
// "/tournaments/<id>/players/<n>", or ".../players/new" without a number.
QString tournamentPlayer(const QString& tournamentId, std::optional<qint64> pairingNumber);
QString publication(const QString& tournamentId);
QString savedPlayer(const QString& id);
QString fideProfile(const QString& fideId);
QString seriesDashboard(const QString& id);
QString account();
QString accountDeletion();
QString appearance();
QString help();
QString feedback();
QString admin();
QString licenses();
QString invoices();
QString billingProfile();
} // namespace route

} // namespace bv::shell
