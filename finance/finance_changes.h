#pragma once

// The changes of a tournament's organizer record that the finance pages ask for: recording an entry
// fee payment, editing a registration, recording an entrant's transaction or an organizer expense,
// and saving the fee policy. Each change works on the tournament copy that
// WorkspaceController::updateTournament hands it; the queue* functions queue it there, on the
// controller's serialized action queue, where the repository validates and saves the copy. A change
// that throws saves nothing.

#include "core/event_operations.h"
#include "core/utc_time.h"

#include <QFuture>
#include <QList>
#include <QString>

#include <optional>

namespace bv::core {
struct Series;
struct Tournament;
} // namespace bv::core

namespace bv::store {
class WorkspaceController;
}

namespace bv::finance {

// What the organizer saw when saving an entry-fee payment, and the payment itself. The change
// compares what it saw with the fee standing it finds in the copy, so a payment is never recorded
// against a fee, balance or currency other than the one shown.
struct EntryFeePayment
{
    QString playerId;          // the entrant's library id
    std::optional<qint64> fee; // the standing's fee: recorded, else quoted, else none
    qint64 amountDue = 0;
    QString currency;
    // Absent when only confirming a fee that leaves nothing to pay.
    std::optional<core::LedgerTransaction> payment;

    // The values of a standing seen on the page.
    static EntryFeePayment seen(const QString& playerId,
                                const core::EntryFeeStanding& standing,
                                const QString& currency,
                                std::optional<core::LedgerTransaction> payment);
};

// The payment of a payment page: kind payment, the trimmed note as description ("Entry fee payment"
// when it is empty), a new id and the current time as recording time.
core::LedgerTransaction entryFeePaymentTransaction(qint64 amount,
                                                   const QString& date,
                                                   const QString& note,
                                                   core::PaymentMethod method,
                                                   const QString& reference,
                                                   const core::Clock& clock = core::Clock::system());

// Records the quoted fee when none is recorded yet, then adds the payment, and logs "Recorded entry
// fee payment" (or "Confirmed entry fee" without a payment) with the entrant's name. Throws
// core::StateError "The fee or balance changed. Reopen this payment to review the current amount."
// when the copy's standing differs from the one seen, "The payment exceeds the remaining balance."
// when the payment is above the amount due, the refusals of ensureEntryRegistration and
// EntryRegistration::addTransaction, and core::StateError "This player is no longer in the
// tournament." for an entrant that is gone.
void recordEntryFeePayment(core::Tournament& copy,
                           const EntryFeePayment& payment,
                           const QList<core::Series>& seriesList,
                           const QList<core::Tournament>& tournaments,
                           const core::Clock& clock = core::Clock::system());

// The registration panel's working copy: the stored registration of the entrant, or a new one with
// the defaults.
core::EntryRegistration registrationWorkingCopy(const core::Tournament& tournament, const QString& playerId);

// Whether two registrations agree on what the registration panel edits: status, e-mail, phone, note,
// buyer and both checks.
bool sameRegistrationEdits(const core::EntryRegistration& a, const core::EntryRegistration& b);

// Saves the panel's edits into the entrant's registration (created when missing, with a default
// organizer record when the tournament has none): status, e-mail, phone, note, buyer and both checks;
// fee, fee reason, recording time and transactions stay as stored. A cancelled registration
// withdraws the entrant from later pairings (a later status never undoes that). Logs "Updated
// registration". base is the registration as the panel last read or saved it: the panel saves its
// working copy whole, so when the stored edit fields differ from base (another device's change came
// in by a synchronization, or another page saved), the save is refused with core::StateError "This
// registration was changed elsewhere, for example by a synchronization. Reopen it to review the
// current details." instead of overwriting that change unseen.
void applyRegistrationEdits(core::Tournament& copy,
                            const QString& playerId,
                            const core::EntryRegistration& edited,
                            const core::EntryRegistration& base,
                            const core::Clock& clock = core::Clock::system());

// Records the quote that the registration panel showed as the entrant's fee and logs "Recorded entry
// fee". The panel quotes with quoteEntryFee, like the payment page; so that both give one answer, a
// tournament without an organizer record is refused here too with "Set the tournament entry fees
// before recording a payment." instead of getting a default record and a permanent fee of 0.
void recordPanelEntryFee(core::Tournament& copy,
                         const QString& playerId,
                         const core::EntryFeeQuote& shown,
                         const core::Clock& clock = core::Clock::system());

// Adds a payment, refund, charge or credit to the entrant's registration (the organizer record and
// the registration are created when missing) and logs "Recorded " with the kind's name. Throws the
// refusals of EntryRegistration::addTransaction.
void recordRegistrationTransaction(core::Tournament& copy,
                                   const QString& playerId,
                                   const core::LedgerTransaction& transaction,
                                   const core::Clock& clock = core::Clock::system());

// A transaction of the transaction dialog from its fields: the amount parsed (parseMoneyCents), a new
// id and the current recording time, then checked with core::validateLedgerTransaction, whose
// FormatError it passes on.
core::LedgerTransaction buildLedgerTransaction(core::LedgerKind kind,
                                               const QString& amountText,
                                               const QString& date,
                                               const QString& description,
                                               core::PaymentMethod method,
                                               const QString& reference,
                                               const core::Clock& clock = core::Clock::system());

// Appends an organizer expense (an organizer record is created when missing) and logs "Recorded
// expense" with its description. The save refuses a kind other than expense or expenseRefund and
// refunds beyond the expenses before them.
void recordExpense(core::Tournament& copy,
                   const core::LedgerTransaction& transaction,
                   const core::Clock& clock = core::Clock::system());

// The entrants' payments less refunds, summed over the tournament's players. Throws core::RangeError
// when the sum leaves the 64-bit range (records no check has bounded yet).
qint64 sumEntrantNetPaid(const core::Tournament& tournament,
                         const QList<core::Series>& seriesList,
                         const QList<core::Tournament>& tournaments);

// The policy the fee editor starts from: the tournament's, or the default one.
core::EntryFeePolicy editableFeePolicy(const core::Tournament& tournament);
// The first Elo range 0..4000 that no band covers, as a band at the fixed fee without a club fee;
// none when every rating is covered.
std::optional<core::FeeBand> nextFreeFeeBand(const core::EntryFeePolicy& policy);
// The uncovered Elo ranges ("0–999, 2000–2199", a single rating alone: "4000"); empty without bands.
QString describeUncoveredEloRanges(const core::EntryFeePolicy& policy);

// Makes the edited policy the tournament's (with a default organizer record when it has none) and
// logs "Updated entry fee policy". Throws core::StateError "Currency cannot change after recording
// money." when the record holds money in another currency. base is the policy the editor started
// from (editableFeePolicy when it opened): when the stored policy is no longer that one, the save is
// refused with core::StateError "The entry fees were changed elsewhere, for example by a
// synchronization. Reopen Entry fees to review them." rather than overwriting that change unseen.
void saveEntryFeePolicy(core::Tournament& copy,
                        const core::EntryFeePolicy& edited,
                        const core::EntryFeePolicy& base,
                        const core::Clock& clock = core::Clock::system());

// The changes above, queued on the controller for the tournament with the given id; the controller's
// series and tournaments at the time the change runs are the ones the fee is quoted against. The
// futures fail with the change's or the save's error; nothing is saved then.
QFuture<void>
queueEntryFeePayment(store::WorkspaceController& controller, const QString& tournamentId, EntryFeePayment payment);
QFuture<void> queueRegistrationEdits(store::WorkspaceController& controller,
                                     const QString& tournamentId,
                                     const QString& playerId,
                                     core::EntryRegistration edited,
                                     core::EntryRegistration base);
QFuture<void> queuePanelEntryFee(store::WorkspaceController& controller,
                                 const QString& tournamentId,
                                 const QString& playerId,
                                 core::EntryFeeQuote shown);
QFuture<void> queueRegistrationTransaction(store::WorkspaceController& controller,
                                           const QString& tournamentId,
                                           const QString& playerId,
                                           core::LedgerTransaction transaction);
QFuture<void>
queueExpense(store::WorkspaceController& controller, const QString& tournamentId, core::LedgerTransaction transaction);
QFuture<void> queueEntryFeePolicy(store::WorkspaceController& controller,
                                  const QString& tournamentId,
                                  core::EntryFeePolicy edited,
                                  core::EntryFeePolicy base);

} // namespace bv::finance
