#pragma once

#include "shell/search/search_index.h"

#include <QString>

#include <optional>

namespace bv::shell {

// What the shell does for a picked search result.
struct SearchResultAction
{
    enum class Kind
    {
        selectSection,
        openTournament, // select section 0, then the tournament
        openPlayer,     // as openTournament, then section 1 and the player's page
        newTournament,
        newTeamTournament,
        addPlayer,
        tournamentSettings,
        importPlayers,
        importRatings,
        importTournament,
        account,
        synchronize,
        toggleTheme,
        crossTable,
        invoices,
        billingDetails,
        feedback,
        help,
        videoTutorials,
    };

    Kind kind = Kind::selectSection;
    int section = 0;
    QString tournamentId;
    qint64 playerNumber = 0;
};

// The action of an entry; none for a disabled entry. Signed out, "sync" and "billingDetails" open the
// account page instead.
std::optional<SearchResultAction> searchResultAction(const search::SearchEntry& entry, bool signedIn);

} // namespace bv::shell
