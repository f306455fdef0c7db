/*
 * Holds the table of page paths, the lookup that turns a path into its row, and the functions that
 * build those paths. A builder's path is meant to fit one pattern in the table, so a changed path
 * format has to be changed in both places. Lookup takes the first fitting row, which makes the
 * table's order part of its meaning. The navigation mark does not use the table: it compares the
 * top page's name with the builders' results.
 */
#include "shell/workspace_routes.h"

#include <QRegularExpression>

namespace bv::shell {
namespace {

// Turns a table pattern into an expression for the whole path. For
// "/tournaments/<id>/players/<n>", "/tournaments/t1/players/12" fits but
// "/tournaments/t1/players/x" does not.
QRegularExpression patternExpression(const QString& pattern)
{
    // Escaping comes first so that the fixed text is taken literally and the expressions put in
    // afterwards stay intact. It also puts a backslash before "<", ">" and "*", which is why the
    // searches below include it.
    QString expression = QRegularExpression::escape(pattern);
    // An id is one non-empty segment; excluding the slash keeps "/tournaments/<id>" from taking
    // "/tournaments/t1/groups".
    expression.replace(QStringLiteral("\\<id\\>"), QStringLiteral("[^/]+"));
    expression.replace(QStringLiteral("\\<n\\>"), QStringLiteral("[0-9]+"));
    expression.replace(QStringLiteral("\\<b\\>"), QStringLiteral("[0-9]+"));
    // Unlike an id, the rest may contain slashes, but it needs at least one character: "/teams/"
    // alone does not fit.
    expression.replace(QStringLiteral("\\*"), QStringLiteral(".+"));
    // Anchoring at both ends stops a pattern from fitting just a part of a longer path, such as
    // "/account" within "/account/delete".
    return QRegularExpression(QRegularExpression::anchoredPattern(expression));
}

} // namespace

const QList<RouteDefinition>& workspaceRoutes()
{
    // Fixed paths come before the patterns that would also fit them ("/tournaments/new" before
    // "/tournaments/<id>").
    static const QList<RouteDefinition> routes{
        {QStringLiteral("/tournaments/new"), QStringLiteral("Tournament wizard")},
        {QStringLiteral("/tournaments/import"), QStringLiteral("Tournament import")},
        {QStringLiteral("/tournaments/<id>"), QStringLiteral("Tournament settings")},
        {QStringLiteral("/tournaments/<id>/players/new"), QStringLiteral("New player")},
        {QStringLiteral("/tournaments/<id>/players/<n>"), QStringLiteral("Player")},
        {QStringLiteral("/tournaments/<id>/fide/add"), QStringLiteral("Add a player from FIDE")},
        {QStringLiteral("/tournaments/<id>/publication"), QStringLiteral("Publication")},
        {QStringLiteral("/tournaments/<id>/groups"), QStringLiteral("Groups")},
        {QStringLiteral("/tournaments/<id>/delete"), QStringLiteral("Delete tournament")},
        {QStringLiteral("/directory/select"), QStringLiteral("Choose from My players")},
        {QStringLiteral("/directory/edit"), QStringLiteral("Edit saved player")},
        {QStringLiteral("/directory/<id>"), QStringLiteral("Saved player")},
        {QStringLiteral("/fide/select"), QStringLiteral("Choose a FIDE player")},
        {QStringLiteral("/fide/<id>"), QStringLiteral("FIDE profile")},
        {QStringLiteral("/series/edit"), QStringLiteral("Edit series")},
        {QStringLiteral("/series/<id>"), QStringLiteral("Series dashboard")},
        {QStringLiteral("/series/<id>/new-stage"), QStringLiteral("New stage")},
        {QStringLiteral("/series/<id>/entrants"), QStringLiteral("Series entrants")},
        {QStringLiteral("/series/<id>/delete"), QStringLiteral("Delete series")},
        {QStringLiteral("/points"), QStringLiteral("Point assignments")},
        {QStringLiteral("/points/new"), QStringLiteral("New point assignment")},
        {QStringLiteral("/points/<n>"), QStringLiteral("Edit point assignment")},
        {QStringLiteral("/rounds/<n>/boards/<b>/correction"), QStringLiteral("Result correction")},
        {QStringLiteral("/invoice/new"), QStringLiteral("New invoice")},
        {QStringLiteral("/invoices"), QStringLiteral("Invoices")},
        {QStringLiteral("/payment/<id>"), QStringLiteral("Payment")},
        {QStringLiteral("/profile/billing"), QStringLiteral("Billing details")},
        {QStringLiteral("/account"), QStringLiteral("Account")},
        {QStringLiteral("/help"), QStringLiteral("User manual")},
        {QStringLiteral("/feedback"), QStringLiteral("Feedback & bugs")},
        {QStringLiteral("/admin"), QStringLiteral("Admin dashboard")},
        {QStringLiteral("/licenses"), QStringLiteral("Licences")},
        // The further pages of the finance, team, settings and account screens.
        {QStringLiteral("/fees"), QStringLiteral("Entry fees")},
        {QStringLiteral("/expenses"), QStringLiteral("Expenses")},
        {QStringLiteral("/expense"), QStringLiteral("Expense")},
        {QStringLiteral("/schedule"), QStringLiteral("Round schedule")},
        {QStringLiteral("/transaction"), QStringLiteral("Transaction")},
        {QStringLiteral("/settings/appearance"), QStringLiteral("Appearance")},
        {QStringLiteral("/account/delete"), QStringLiteral("Delete account")},
        {QStringLiteral("/registration/*"), QStringLiteral("Registration")},
        {QStringLiteral("/invoice/draft/*"), QStringLiteral("Invoice draft")},
        {QStringLiteral("/invoice/*"), QStringLiteral("Invoice")},
        {QStringLiteral("/teams/rounds/*"), QStringLiteral("Team round")},
        {QStringLiteral("/teams/adjustments/*"), QStringLiteral("Team point assignments")},
        {QStringLiteral("/teams/*"), QStringLiteral("Team")},
    };
    return routes;
}

std::optional<RouteDefinition> findRoute(const QString& path)
{
    for (const RouteDefinition& definition : workspaceRoutes()) {
        // The first fit ends the search, so "/series/edit" gives the edit page and never reaches
        // the "<id>" row. The comparison is case-sensitive, and a trailing slash is not ignored.
        if (patternExpression(definition.pattern).match(path).hasMatch()) {
            return definition;
        }
    }
    return std::nullopt;
}

// Gives an entry for four pages only; for other names, including the subpages of a tournament,
// nothing is marked.
std::optional<store::WorkspaceEntry> currentEntry(const std::optional<QString>& topRouteName,
                                                  const std::optional<QString>& selectedTournamentId)
{
    if (!topRouteName) {
        return std::nullopt;
    }
    const QString& name = *topRouteName;
    // The selection is tested before it is read, since reading an empty optional is undefined.
    // With "a" selected, "/tournaments/a" matches, while "/tournaments/b" and
    // "/tournaments/a/groups" do not.
    if (selectedTournamentId && name == route::tournamentSettings(*selectedTournamentId)) {
        return store::WorkspaceEntry::tournamentSettings;
    }
    // Comparing with the builder's result keeps the mark in step with the path that is pushed.
    if (name == route::help()) {
        return store::WorkspaceEntry::help;
    }
    if (name == route::feedback()) {
        return store::WorkspaceEntry::feedback;
    }
    if (name == route::admin()) {
        return store::WorkspaceEntry::admin;
    }
    return std::nullopt;
}

namespace route {

QString newTournament()
{
    return QStringLiteral("/tournaments/new");
}

// The id is appended as it is, so it must be non-empty and free of slashes to fit the "<id>" row.
// currentEntry relies on this exact form.
QString tournamentSettings(const QString& tournamentId)
{
    return QStringLiteral("/tournaments/") + tournamentId;
}

// A number held in the optional is used even when it is 0; only an empty optional gives "new". A
// negative number would not fit the "<n>" row, which takes digits alone.
QString tournamentPlayer(const QString& tournamentId, std::optional<qint64> pairingNumber)
{
    // Both values go in with one arg call, so a "%2" inside the id is not taken for the second
    // placeholder.
    return QStringLiteral("/tournaments/%1/players/%2")
        .arg(tournamentId, pairingNumber ? QString::number(*pairingNumber) : QStringLiteral("new"));
}

QString publication(const QString& tournamentId)
{
    return QStringLiteral("/tournaments/%1/publication").arg(tournamentId);
}

// The words "select" and "edit" have rows of their own ahead of "/directory/<id>", so as ids they
// would lead to those pages.
QString savedPlayer(const QString& id)
{
    return QStringLiteral("/directory/") + id;
}

QString fideProfile(const QString& fideId)
{
    return QStringLiteral("/fide/") + fideId;
}

QString seriesDashboard(const QString& id)
{
    return QStringLiteral("/series/") + id;
}

QString account()
{
    return QStringLiteral("/account");
}

QString accountDeletion()
{
    return QStringLiteral("/account/delete");
}

QString appearance()
{
    return QStringLiteral("/settings/appearance");
}

QString help()
{
    return QStringLiteral("/help");
}

QString feedback()
{
    return QStringLiteral("/feedback");
}

QString admin()
{
    return QStringLiteral("/admin");
}

QString licenses()
{
    return QStringLiteral("/licenses");
}

QString invoices()
{
    return QStringLiteral("/invoices");
}

QString billingProfile()
{
    return QStringLiteral("/profile/billing");
}

} // namespace route
} // namespace bv::shell
