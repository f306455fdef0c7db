/*
 * Turns a picked search entry into a plain value saying what to do, without doing it, so the
 * mapping can be tested without a window. Entries take one of two paths: those for a tournament or
 * player are answered from their ids, action entries from their command through one switch. The
 * result is empty when the entry is disabled or lacks the id or command its path needs. No state
 * is kept between calls.
 */
#include "shell/shell_actions.h"

#include "shell/workspace_layout.h"

namespace bv::shell {

std::optional<SearchResultAction> searchResultAction(const search::SearchEntry& entry, bool signedIn)
{
    using Kind = SearchResultAction::Kind;
    using search::SearchCommand;
    // Checked before the kind, so a disabled tournament or player yields nothing either.
    if (!entry.isEnabled()) {
        return std::nullopt;
    }
    SearchResultAction action;
    if (entry.kind != search::SearchKind::action) {
        // Required for a player too, because the player's page is opened within the tournament.
        if (!entry.tournamentId) {
            return std::nullopt;
        }
        action.tournamentId = *entry.tournamentId;
        // A player entry with tournament "t9" but no number still opens t9 itself.
        if (entry.kind == search::SearchKind::player && entry.playerNumber) {
            action.kind = Kind::openPlayer;
            action.playerNumber = *entry.playerNumber;
        } else {
            action.kind = Kind::openTournament;
        }
        return action;
    }
    if (!entry.command) {
        return std::nullopt;
    }
    auto select = [](int index) {
        SearchResultAction selected;
        selected.kind = Kind::selectSection;
        selected.section = index;
        return selected;
    };
    // The section stays at its default 0 here and names no target; the kind alone says what to do.
    auto run = [](Kind kind) {
        SearchResultAction ran;
        ran.kind = kind;
        return ran;
    };
    // There is no default case, so a compiler that warns about unhandled enumerators points out a
    // new command. A value matching no case reaches the final return and gives no action.
    switch (*entry.command) {
    case SearchCommand::newTournament:
        return run(Kind::newTournament);
    case SearchCommand::addPlayer:
        return run(Kind::addPlayer);
    case SearchCommand::tournaments:
        return select(section::Tournaments);
    case SearchCommand::calendar:
        return select(section::Calendar);
    case SearchCommand::overview:
        return select(section::Overview);
    case SearchCommand::players:
        return select(section::Players);
    case SearchCommand::pairings:
        return select(section::Rounds);
    case SearchCommand::standings:
        return select(section::Standings);
    case SearchCommand::reports:
        return select(section::Reports);
    case SearchCommand::tournamentDetails:
        return run(Kind::tournamentSettings);
    case SearchCommand::importPlayers:
        return run(Kind::importPlayers);
    case SearchCommand::importRatings:
        return run(Kind::importRatings);
    case SearchCommand::importTournament:
        return run(Kind::importTournament);
    case SearchCommand::settings:
        return select(section::Settings);
    case SearchCommand::account:
        return run(Kind::account);
    case SearchCommand::sync:
        return run(signedIn ? Kind::synchronize : Kind::account);
    case SearchCommand::appearance:
        return run(Kind::toggleTheme);
    case SearchCommand::crossTable:
        return run(Kind::crossTable);
    case SearchCommand::finance:
        return select(section::Finance);
    case SearchCommand::invoices:
        // Runs whatever signedIn says, unlike billingDetails below.
        return run(Kind::invoices);
    case SearchCommand::billingDetails:
        return run(signedIn ? Kind::billingDetails : Kind::account);
    case SearchCommand::directory:
        return select(section::PlayerLibrary);
    case SearchCommand::series:
        return select(section::Series);
    case SearchCommand::newTeamTournament:
        return run(Kind::newTeamTournament);
    case SearchCommand::feedback:
        return run(Kind::feedback);
    case SearchCommand::help:
        return run(Kind::help);
    case SearchCommand::videoTutorials:
        return run(Kind::videoTutorials);
    }
    return std::nullopt;
}

} // namespace bv::shell
