#pragma once

#include <QList>
#include <QString>

#include <array>
#include <optional>

namespace bv::core {
struct Tournament;
}

namespace bv::shell::search {

// What a search entry stands for; the declared order is a sort key of the ranking.
enum class SearchKind
{
    action,
    tournament,
    player,
};

// The scope chips of the search overlay, in the order they are shown.
enum class SearchScope
{
    all,
    players,
    tournaments,
    actions,
};

inline constexpr std::array<SearchScope, 4> AllSearchScopes = {
    SearchScope::all,
    SearchScope::players,
    SearchScope::tournaments,
    SearchScope::actions,
};

// "All", "Players", "Tournaments", "Actions".
QString searchScopeLabel(SearchScope scope);

// The commands of the palette. The declared order is the order of the command entries and a sort key
// of the ranking.
enum class SearchCommand
{
    newTournament,
    addPlayer,
    tournaments,
    calendar,
    overview,
    players,
    pairings,
    standings,
    reports,
    tournamentDetails,
    importPlayers,
    importRatings,
    importTournament,
    settings,
    account,
    sync,
    appearance,
    crossTable,
    finance,
    invoices,
    billingDetails,
    directory,
    series,
    newTeamTournament,
    feedback,
    help,
    videoTutorials,
};

inline constexpr int SearchCommandCount = 27;

// Every command in declared order.
const std::array<SearchCommand, SearchCommandCount>& allSearchCommands();
// The enumerator's name ("newTournament"), which also forms the entry key.
QString searchCommandName(SearchCommand command);
QString searchCommandLabel(SearchCommand command);
// The hidden words the command is also found by (English and unaccented Hungarian).
QString searchCommandKeywords(SearchCommand command);
// Commands that change the workspace: disabled with "Working…" while the controller is busy.
bool isMutatingCommand(SearchCommand command);
// Commands whose subtitle names the selected tournament.
bool isTournamentScopedCommand(SearchCommand command);

// One findable item. Owned by its index; holds copies of what it shows and its folded texts.
struct SearchEntry
{
    QString key;
    SearchKind kind = SearchKind::action;
    QString title;
    QString subtitle;
    QString foldedTitle;
    // The folded text that every query word must occur in.
    QString searchText;
    // The folded FIDE ID of a player entry, empty otherwise.
    QString foldedId;
    std::optional<QString> tournamentId;
    std::optional<qint64> playerNumber;
    std::optional<QString> playerFederation;
    std::optional<SearchCommand> command;
    // Why the entry cannot be opened now; none means enabled.
    std::optional<QString> disabledReason;

    bool isEnabled() const { return !disabledReason.has_value(); }
};

// A snapshot of the workspace for the global search; never changes after it is built.
struct SearchIndex
{
    std::optional<QString> selectedTournamentId;
    QList<SearchEntry> entries;

    // The entry with that key, or null.
    const SearchEntry* find(const QString& key) const;
};

// The index of the 27 commands (with their disabled reasons for the selection and the busy flag),
// then per tournament in list order its entry followed by one entry per entrant in player order.
SearchIndex buildSearchIndex(const QList<core::Tournament>& tournaments,
                             const std::optional<QString>& selectedTournamentId,
                             bool busy);

} // namespace bv::shell::search
