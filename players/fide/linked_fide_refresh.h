#pragma once

#include "core/rating_category.h"
#include "players/fide/fide_records.h"

#include <QFuture>
#include <QHash>
#include <QString>

namespace bv::core {
struct Tournament;
struct TournamentPlayer;
} // namespace bv::core

namespace bv::store {
class WorkspaceController;
}

namespace bv::players::fide {

// The JSON text, without spaces, of [FIDE ID, plain rating, standard, rapid, blitz]: what the daily
// check compares to see whether a player changed since it looked.
QString playerRatingSignature(const core::TournamentPlayer& player);

// What one run of the daily check of FIDE-linked players works with: the records it fetched by FIDE
// ID, the signatures of the players when it started (keyed "player/" + record id for "My players",
// tournament id + "/" + pairing number for entrants) and the day that dates the ratings.
struct LinkedFideRun
{
    QHash<QString, FideLookupResult> results;
    QHash<QString, QString> signatures;
    QString day;
};

// Records every rating of the fetched record that differs, dated with the run's day and marked
// "fide-list", and sets the plain rating to the one of the category. A player without a fetched
// record, or edited since the run started (its signature changed), is left alone. True when the
// player changed.
bool applyFideRecordToPlayer(const LinkedFideRun& run,
                             core::TournamentPlayer& player,
                             const QString& key,
                             core::RatingCategory category);
// Applies the records to every entrant in the tournament's rating category. When any changed, an
// individual tournament is renumbered by the initial ranking order (a team tournament keeps its
// numbers, which its rosters use) and the log gets "Updated FIDE ratings automatically" with the count
// of players changed. True when the tournament changed.
bool applyFideRatingsToTournament(const LinkedFideRun& run, core::Tournament& tournament);
// Whether an entrant of the tournament has a FIDE ID the run fetched.
bool hasFideRatingUpdates(const LinkedFideRun& run, const core::Tournament& tournament);

// The daily check of FIDE-linked players: once per UTC day and change of the data it looks at, it
// looks every linked FIDE ID up at the service (through the day cache, never the downloaded copy)
// and records the ratings that changed in "My players" and in the tournaments that have not started.
// After a failed lookup or update it waits 15 minutes. A change of account ends it silently. Never
// fails.
QFuture<void> refreshLinkedFideRatings(store::WorkspaceController& controller);
// Starts the check unless one runs, in which case the caller waits for that one.
QFuture<void> checkLinkedFidePlayers(store::WorkspaceController& controller);

} // namespace bv::players::fide
