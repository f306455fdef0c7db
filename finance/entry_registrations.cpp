/*
 * Finds entrants by directoryId and sets up the registrations kept under that same id. A finance
 * change calls requireEntrant for a mutable entrant, passes it to ensureEntryRegistration to get
 * the stored registration, and may then call recordQuotedFee on the result. The functions keep no
 * state of their own and report a refused change by throwing.
 */
#include "finance/entry_registrations.h"

#include "core/errors.h"
#include "core/tournament.h"
#include "core/uuid.h"

namespace bv::finance {

const core::TournamentPlayer* findEntrant(const core::Tournament& tournament, const QString& playerId)
{
    if (playerId.isEmpty()) {
        return nullptr;
    }
    // If two entrants shared an id, the first in the list would win. The pointer refers into the
    // list itself, so it lasts only until the list changes.
    for (const core::TournamentPlayer& player : tournament.players) {
        if (player.directoryId == playerId) {
            return &player;
        }
    }
    return nullptr;
}

core::TournamentPlayer& requireEntrant(core::Tournament& tournament, const QString& playerId)
{
    const core::TournamentPlayer* found = findEntrant(tournament, playerId);
    if (!found) {
        throw core::StateError(QStringLiteral("This player is no longer in the tournament."));
    }
    // The const lookup is turned into an index because the non-const operator[] may detach a
    // shared list, which would leave the found pointer aimed at the old buffer.
    return tournament.players[found - tournament.players.constData()];
}

QString financeEntrantKey(const core::Tournament& tournament, qsizetype index)
{
    const QString& id = tournament.players.at(index).directoryId;
    if (!id.isEmpty()) {
        return QStringLiteral("finance-player-") + id;
    }
    return QStringLiteral("finance-player-entry-") + QString::number(index + 1);
}

QString feeCurrency(const core::Tournament& tournament)
{
    return tournament.operations ? tournament.operations->currency() : QStringLiteral("EUR");
}

core::EntryRegistration& ensureEntryRegistration(core::EventOperations& operations,
                                                 const core::TournamentPlayer& player)
{
    if (!core::isUuidText(player.directoryId)) {
        throw core::FormatError(QStringLiteral("Save the player before recording registration details."));
    }
    if (core::EntryRegistration* stored = operations.registrations.find(player.directoryId)) {
        return *stored;
    }
    operations.registrations.insert(player.directoryId, core::EntryRegistration(player.directoryId));
    // Looks the entry up again so that the caller's edits reach the stored registration, not the
    // temporary passed to insert.
    return *operations.registrations.find(player.directoryId);
}

void recordQuotedFee(core::EntryRegistration& registration, const core::EntryFeeQuote& quote, const core::Clock& clock)
{
    // Checked before the first assignment, so a refused quote leaves the earlier amount, reason
    // and time together.
    if (registration.fee) {
        throw core::StateError(
            QStringLiteral("The entry fee is already recorded. Add a charge or credit to correct it."));
    }
    registration.fee = quote.amount;
    registration.feeReason = quote.reason;
    registration.feeRecordedAt = clock.now().toText();
}

} // namespace bv::finance
