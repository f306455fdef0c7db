/*
 * Checks the mapping from search entries to actions by building entries by hand and comparing the
 * returned values. A table covers commands whose action does not depend on signedIn, the next test
 * the two that do, and the last one entries that name a tournament or player and a disabled one.
 */
#include "shell/shell_actions.h"

#include "shell/search/search_index.h"
#include "shell/workspace_layout.h"

#include <gtest/gtest.h>

namespace bv::shell {
namespace {

using Kind = SearchResultAction::Kind;
using search::SearchCommand;

// Leaves entry.kind at its default. The tests rely on that default being the action kind: with
// another kind the missing tournamentId would already give an empty result.
search::SearchEntry commandEntry(SearchCommand command)
{
    search::SearchEntry entry;
    entry.key = QStringLiteral("action:") + search::searchCommandName(command);
    entry.command = command;
    return entry;
}

TEST(SearchResultAction, commandsSelectSectionsOrRunTheirAction)
{
    // Rows that run an action expect section 0, the default of SearchResultAction, so a section
    // set by mistake would fail as well.
    const struct
    {
        SearchCommand command;
        Kind kind;
        int section;
    } cases[] = {
        {SearchCommand::tournaments, Kind::selectSection, section::Tournaments},
        {SearchCommand::calendar, Kind::selectSection, section::Calendar},
        {SearchCommand::overview, Kind::selectSection, section::Overview},
        {SearchCommand::players, Kind::selectSection, section::Players},
        {SearchCommand::pairings, Kind::selectSection, section::Rounds},
        {SearchCommand::standings, Kind::selectSection, section::Standings},
        {SearchCommand::reports, Kind::selectSection, section::Reports},
        {SearchCommand::settings, Kind::selectSection, section::Settings},
        {SearchCommand::finance, Kind::selectSection, section::Finance},
        {SearchCommand::directory, Kind::selectSection, section::PlayerLibrary},
        {SearchCommand::series, Kind::selectSection, section::Series},
        {SearchCommand::newTournament, Kind::newTournament, 0},
        {SearchCommand::newTeamTournament, Kind::newTeamTournament, 0},
        {SearchCommand::addPlayer, Kind::addPlayer, 0},
        {SearchCommand::tournamentDetails, Kind::tournamentSettings, 0},
        {SearchCommand::appearance, Kind::toggleTheme, 0},
        {SearchCommand::crossTable, Kind::crossTable, 0},
        {SearchCommand::help, Kind::help, 0},
        {SearchCommand::videoTutorials, Kind::videoTutorials, 0},
    };
    for (const auto& c : cases) {
        const auto action = searchResultAction(commandEntry(c.command), true);
        // Stops the test here, since the next lines dereference the optional.
        ASSERT_TRUE(action.has_value());
        // The command's name is printed so that a failing row of the table can be told from the
        // others.
        EXPECT_EQ(action->kind, c.kind) << search::searchCommandName(c.command).toStdString();
        EXPECT_EQ(action->section, c.section) << search::searchCommandName(c.command).toStdString();
    }
}

TEST(SearchResultAction, signedOutSyncAndBillingOpenTheAccountPage)
{
    // The same two commands are tried with both values of signedIn, which shows that the flag
    // alone changes the result.
    EXPECT_EQ(searchResultAction(commandEntry(SearchCommand::sync), false)->kind, Kind::account);
    EXPECT_EQ(searchResultAction(commandEntry(SearchCommand::billingDetails), false)->kind, Kind::account);
    EXPECT_EQ(searchResultAction(commandEntry(SearchCommand::sync), true)->kind, Kind::synchronize);
    EXPECT_EQ(searchResultAction(commandEntry(SearchCommand::billingDetails), true)->kind, Kind::billingDetails);
}

TEST(SearchResultAction, entriesOfTournamentsAndPlayersAndDisabledOnes)
{
    search::SearchEntry player;
    player.kind = search::SearchKind::player;
    player.tournamentId = QStringLiteral("t9");
    player.playerNumber = 4;
    // Passing false also shows that opening a player needs no signed-in account.
    const auto open = searchResultAction(player, false);
    ASSERT_TRUE(open.has_value());
    EXPECT_EQ(open->kind, Kind::openPlayer);
    EXPECT_EQ(open->tournamentId, QStringLiteral("t9"));
    EXPECT_EQ(open->playerNumber, 4);

    search::SearchEntry tournament;
    tournament.kind = search::SearchKind::tournament;
    tournament.tournamentId = QStringLiteral("t9");
    EXPECT_EQ(searchResultAction(tournament, false)->kind, Kind::openTournament);

    search::SearchEntry disabled = commandEntry(SearchCommand::overview);
    // The reason is what disables the entry: the same overview command without one selects its
    // section in the table above.
    disabled.disabledReason = QStringLiteral("Select a tournament first");
    EXPECT_FALSE(searchResultAction(disabled, true).has_value());
}

} // namespace
} // namespace bv::shell
