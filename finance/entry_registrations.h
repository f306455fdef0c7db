#pragma once

// The registration helpers that the finance pages share: finding an entrant by its library id,
// creating its registration on first use and recording a quoted fee. They change only the tournament
// copy that an update hands them.

#include "core/event_operations.h"
#include "core/utc_time.h"

#include <QString>

namespace bv::core {
struct Tournament;
struct TournamentPlayer;
} // namespace bv::core

namespace bv::finance {

// The entrant whose library id is playerId, or null. An empty id names nobody: entrants that are not
// linked to the library all have one, so it would pick an arbitrary one of them.
const core::TournamentPlayer* findEntrant(const core::Tournament& tournament, const QString& playerId);
// The same inside a change; throws core::StateError "This player is no longer in the tournament."
// when there is no such entrant.
core::TournamentPlayer& requireEntrant(core::Tournament& tournament, const QString& playerId);

// The identity of an entrant's row on the finance pages: "finance-player-" and the library id, or
// for an entrant without one (never saved) "finance-player-entry-" and its place in the player list
// (1 for the first). Pairing numbers do not serve: unnumbered entrants all have 0.
QString financeEntrantKey(const core::Tournament& tournament, qsizetype index);

// The policy's currency, "EUR" for a tournament without an organizer record.
QString feeCurrency(const core::Tournament& tournament);

// The entrant's registration, created with the defaults when missing. Throws core::FormatError
// "Save the player before recording registration details." unless the player's library id is a UUID.
core::EntryRegistration& ensureEntryRegistration(core::EventOperations& operations,
                                                 const core::TournamentPlayer& player);

// Records the quote as the registration's fee, with its reason and the current time. Throws
// core::StateError "The entry fee is already recorded. Add a charge or credit to correct it." when a
// fee is recorded already.
void recordQuotedFee(core::EntryRegistration& registration,
                     const core::EntryFeeQuote& quote,
                     const core::Clock& clock = core::Clock::system());

} // namespace bv::finance
