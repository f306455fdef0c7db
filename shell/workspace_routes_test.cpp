/*
 * Checks two lookups on plain strings: findRoute, from a path to the row that names its page, and
 * currentEntry, from a path to the workspace entry it stands for. The first test walks a table of
 * literal paths and compares page names, the second varies the route and the selected tournament
 * id together. No shell or widget is built.
 */
#include "shell/workspace_routes.h"

#include <gtest/gtest.h>

namespace bv::shell {
namespace {

// The table mixes fixed words with ids in the same place: "/invoice/new" must give the new invoice
// and not the invoice "new", while "/invoice/17" must still reach the invoice.
TEST(WorkspaceRoutes, everyPushedPathFindsItsRow)
{
    const struct
    {
        const char* path;
        const char* page;
    } cases[] = {
        {"/tournaments/new", "Tournament wizard"},
        {"/tournaments/import", "Tournament import"},
        {"/tournaments/0b7e/players/12", "Player"},
        {"/tournaments/0b7e/players/new", "New player"},
        {"/tournaments/0b7e", "Tournament settings"},
        {"/tournaments/0b7e/publication", "Publication"},
        {"/tournaments/0b7e/fide/add", "Add a player from FIDE"},
        {"/directory/select", "Choose from My players"},
        {"/directory/edit", "Edit saved player"},
        {"/directory/55aa", "Saved player"},
        {"/fide/720930", "FIDE profile"},
        {"/series/9/new-stage", "New stage"},
        {"/rounds/3/boards/7/correction", "Result correction"},
        {"/invoice/new", "New invoice"},
        {"/invoice/draft/17", "Invoice draft"},
        {"/invoice/17", "Invoice"},
        {"/teams/rounds/2", "Team round"},
        {"/teams/4", "Team"},
        {"/help", "User manual"},
        {"/licenses", "Licences"},
        {"/admin", "Admin dashboard"},
    };
    for (const auto& c : cases) {
        const auto row = findRoute(QString::fromLatin1(c.path));
        // ASSERT ends the test here because the next line dereferences the row.
        ASSERT_TRUE(row.has_value()) << c.path;
        EXPECT_EQ(row->pageName, QString::fromLatin1(c.page)) << c.path;
    }
    // Round 3 is found in the table above while round "x" has no row, so this part of the path
    // does not accept free text as a tournament id does.
    EXPECT_FALSE(findRoute(QStringLiteral("/rounds/x/boards/1/correction")).has_value());
    EXPECT_FALSE(findRoute(QStringLiteral("/nowhere")).has_value());
}

TEST(WorkspaceRoutes, currentEntryComparesExactly)
{
    using store::WorkspaceEntry;
    const std::optional<QString> selected = QStringLiteral("t1");
    EXPECT_EQ(currentEntry(std::nullopt, selected), std::nullopt);
    EXPECT_EQ(currentEntry(QStringLiteral("/tournaments/t1"), selected), WorkspaceEntry::tournamentSettings);
    // Another tournament's settings, or no selection, do not count.
    EXPECT_EQ(currentEntry(QStringLiteral("/tournaments/t2"), selected), std::nullopt);
    EXPECT_EQ(currentEntry(QStringLiteral("/tournaments/t1"), std::nullopt), std::nullopt);
    // The player's path lies below the selected tournament's own path, and sharing that beginning
    // is not enough.
    EXPECT_EQ(currentEntry(route::tournamentPlayer(QStringLiteral("t1"), 3), selected), std::nullopt);
    EXPECT_EQ(currentEntry(QStringLiteral("/help"), selected), WorkspaceEntry::help);
    EXPECT_EQ(currentEntry(QStringLiteral("/help/more"), selected), std::nullopt);
    EXPECT_EQ(currentEntry(QStringLiteral("/feedback"), selected), WorkspaceEntry::feedback);
    EXPECT_EQ(currentEntry(QStringLiteral("/admin"), selected), WorkspaceEntry::admin);
    // Without a pairing number the path ends in "new", the form the table above expects for the
    // new player page.
    EXPECT_EQ(route::tournamentPlayer(QStringLiteral("t1"), std::nullopt), QStringLiteral("/tournaments/t1/players/new"));
}

} // namespace
} // namespace bv::shell
