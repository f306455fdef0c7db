/*
 * Applies finance changes to a tournament copy: payments, registration edits, ledger entries,
 * expenses and the entry fee policy. The queue functions capture their input by value and pass a
 * lambda to updateTournament; when it runs, it calls the matching function here on the copy it
 * receives. Changes based on something the user was shown carry that state along, and several
 * compare it with the copy and throw core::StateError if it has moved on. Each change that
 * succeeds ends with an activity log entry. The remaining functions prepare working copies, build
 * transactions or derive figures without changing the tournament.
 */
#include "finance/finance_changes.h"

#include "core/errors.h"
#include "core/event_operations_validation.h"
#include "core/series.h"
#include "core/tournament.h"
#include "finance/entry_fees.h"
#include "finance/entry_registrations.h"
#include "finance/money.h"
#include "store/workspace_controller.h"

#include <algorithm>

namespace bv::finance {
namespace {

// Creates an empty record on first use, so callers can write to it without testing for one. The
// reference points into copy and must not outlive it.
core::EventOperations& organizerRecord(core::Tournament& copy)
{
    if (!copy.operations) {
        copy.operations = core::EventOperations();
    }
    return *copy.operations;
}

// The walk over the bands in order of minimum: each range of 0..4000 that no band covers.
QList<std::pair<qint64, qint64>> uncoveredRanges(const core::EntryFeePolicy& policy)
{
    // Sorts a copy, since the order of the bands in the policy is the user's and must not change.
    QList<core::FeeBand> sorted = policy.bands;
    std::stable_sort(sorted.begin(), sorted.end(), [](const core::FeeBand& a, const core::FeeBand& b) {
        return a.minimum < b.minimum;
    });
    QList<std::pair<qint64, qint64>> ranges;
    // The lowest rating not yet known to be covered. With bands 0–1499 and 1600–2000 it goes from
    // 0 to 1500, the second band then leaves the gap 1500–1599, and it ends at 2001, which adds
    // 2001–4000.
    qint64 next = 0;
    for (const core::FeeBand& band : sorted) {
        if (next < band.minimum) {
            ranges.append({next, band.minimum - 1});
        }
        // A band reaching the top of the 64-bit range (no check has bounded it yet) covers the rest.
        next = std::max(next, band.maximum < std::numeric_limits<qint64>::max() ? band.maximum + 1 : band.maximum);
    }
    // A band ending at 4000 has moved next to 4001, so no range is added.
    if (next <= 4000) {
        ranges.append({next, 4000});
    }
    return ranges;
}

} // namespace

// Captures the fee, balance and currency as they stood when the payment was opened.
// recordEntryFeePayment compares all three with fresh values, so they must come from the standing
// the user actually saw. An empty payment means that the fee is only being confirmed.
EntryFeePayment EntryFeePayment::seen(const QString& playerId,
                                      const core::EntryFeeStanding& standing,
                                      const QString& currency,
                                      std::optional<core::LedgerTransaction> payment)
{
    EntryFeePayment seen;
    seen.playerId = playerId;
    seen.fee = standing.fee();
    seen.amountDue = standing.amountDue();
    seen.currency = currency;
    seen.payment = std::move(payment);
    return seen;
}

core::LedgerTransaction entryFeePaymentTransaction(qint64 amount,
                                                   const QString& date,
                                                   const QString& note,
                                                   core::PaymentMethod method,
                                                   const QString& reference,
                                                   const core::Clock& clock)
{
    // A note of nothing but spaces counts as empty and gets the standard description; any other
    // note is stored trimmed.
    const QString description = note.trimmed().isEmpty() ? QStringLiteral("Entry fee payment") : note.trimmed();
    return core::LedgerTransaction::create(
        core::LedgerKind::payment, amount, date, description, method, reference.trimmed(), clock);
}

// Recomputes the standing from current data, refuses if it differs from what was seen, records the
// quoted fee if none is recorded yet, and then adds the payment. A throw can come after the fee
// has been written, so a caller must discard the copy when this fails.
void recordEntryFeePayment(core::Tournament& copy,
                           const EntryFeePayment& payment,
                           const QList<core::Series>& seriesList,
                           const QList<core::Tournament>& tournaments,
                           const core::Clock& clock)
{
    const core::TournamentPlayer& entrant = requireEntrant(copy, payment.playerId);
    const core::EntryFeeStanding fresh = computeEntryFeeStanding(copy, entrant, seriesList, tournaments);
    // If the payment was opened with 2500 due and another payment of 1000 has arrived since, the
    // fresh balance is 1500 and the change is refused, so the same debt is not paid twice.
    if (fresh.fee() != payment.fee || fresh.amountDue() != payment.amountDue || feeCurrency(copy) != payment.currency) {
        throw core::StateError(
            QStringLiteral("The fee or balance changed. Reopen this payment to review the current amount."));
    }
    if (!fresh.fee()) {
        // Neither a recorded fee nor a quote: there is nothing to record a payment against.
        throw core::StateError(
            fresh.error.value_or(QStringLiteral("Set the tournament entry fees before recording a payment.")));
    }
    const qint64 due = fresh.amountDue();
    // Creating the organizer record or the registration touches only copy.operations, so the
    // entrant reference into the player list stays valid.
    core::EntryRegistration& registration = ensureEntryRegistration(organizerRecord(copy), entrant);
    if (!registration.fee) {
        // There is a fee but no recorded one, so it came from the quote, which is therefore
        // present. Recording it with the payment fixes the amount the user agreed to.
        recordQuotedFee(registration, *fresh.quote, clock);
    }
    // Without a payment the amount is 0: the balance check is skipped, no transaction is added,
    // and the log says that the fee was confirmed.
    const qint64 amount = payment.payment ? payment.payment->amount : 0;
    if (amount > 0) {
        // Paying the exact balance is allowed: with 1500 due, 1500 passes and 1501 is refused.
        if (due < amount) {
            throw core::StateError(QStringLiteral("The payment exceeds the remaining balance."));
        }
        registration.addTransaction(*payment.payment);
    }
    copy.logActivity(amount > 0 ? QStringLiteral("Recorded entry fee payment") : QStringLiteral("Confirmed entry fee"),
                     entrant.name,
                     clock);
}

// Gives a panel its own record to edit, with the defaults if nothing is stored yet. Nothing is
// added to the tournament here; that waits until the edits are applied.
core::EntryRegistration registrationWorkingCopy(const core::Tournament& tournament, const QString& playerId)
{
    const core::EntryRegistration* stored =
        tournament.operations && !playerId.isEmpty() ? tournament.operations->registrations.find(playerId) : nullptr;
    // Through the JSON form, as every copy of a record is made.
    return stored ? core::EntryRegistration::fromJson(stored->toJson()) : core::EntryRegistration(playerId);
}

// Compares just the fields that applyRegistrationEdits writes. Fee and transactions are left out,
// so a payment recorded while the panel is open does not block saving its edits. A field added to
// one of the two functions belongs in the other as well, or a concurrent change to it would be
// overwritten unnoticed.
bool sameRegistrationEdits(const core::EntryRegistration& a, const core::EntryRegistration& b)
{
    return a.status == b.status && a.email == b.email && a.phone == b.phone && a.note == b.note && a.buyer == b.buyer
           && a.licenseChecked == b.licenseChecked && a.hplChecked == b.hplChecked;
}

void applyRegistrationEdits(core::Tournament& copy,
                            const QString& playerId,
                            const core::EntryRegistration& edited,
                            const core::EntryRegistration& base,
                            const core::Clock& clock)
{
    core::EventOperations& operations = organizerRecord(copy);
    core::TournamentPlayer& entrant = requireEntrant(copy, playerId);
    // A registration that is still missing has the defaults, as the panel's working copy had.
    const core::EntryRegistration* stored = operations.registrations.find(playerId);
    // The comparison is with base, the state the user started from, not with edited, which is
    // expected to differ.
    if (!sameRegistrationEdits(stored ? *stored : core::EntryRegistration(playerId), base)) {
        throw core::StateError(QStringLiteral("This registration was changed elsewhere, for example by a "
                                              "synchronization. Reopen it to review the current details."));
    }
    // Called only after the comparison because it may insert a registration, after which the
    // stored pointer must not be used.
    core::EntryRegistration& registration = ensureEntryRegistration(operations, entrant);
    // Fields are copied one by one instead of replacing the record, which would discard a fee or
    // transactions added since the panel was opened.
    registration.status = edited.status;
    registration.email = edited.email;
    registration.phone = edited.phone;
    registration.note = edited.note;
    registration.buyer = edited.buyer;
    registration.licenseChecked = edited.licenseChecked;
    registration.hplChecked = edited.hplChecked;
    // Cancelling also deactivates the player. The reverse is not automatic: changing the status
    // back leaves active as it is.
    if (edited.status == core::EntryStatus::cancelled) {
        entrant.active = false;
    }
    copy.logActivity(QStringLiteral("Updated registration"), entrant.name, clock);
}

// Records the quote exactly as it was shown, without recomputing it as recordEntryFeePayment does.
// A fee recorded in the meantime still stops it, through recordQuotedFee.
void recordPanelEntryFee(core::Tournament& copy,
                         const QString& playerId,
                         const core::EntryFeeQuote& shown,
                         const core::Clock& clock)
{
    // Unlike the other changes, this one does not create a missing organizer record, because
    // without one there are no entry fees to record.
    if (!copy.operations) {
        throw core::StateError(QStringLiteral("Set the tournament entry fees before recording a payment."));
    }
    const core::TournamentPlayer& entrant = requireEntrant(copy, playerId);
    core::EntryRegistration& registration = ensureEntryRegistration(*copy.operations, entrant);
    recordQuotedFee(registration, shown, clock);
    copy.logActivity(QStringLiteral("Recorded entry fee"), entrant.name, clock);
}

// Adds a transaction of any ledger kind and, unlike recordEntryFeePayment, does not compare its
// amount with the balance. The kind's name completes the log text.
void recordRegistrationTransaction(core::Tournament& copy,
                                   const QString& playerId,
                                   const core::LedgerTransaction& transaction,
                                   const core::Clock& clock)
{
    core::EventOperations& operations = organizerRecord(copy);
    const core::TournamentPlayer& entrant = requireEntrant(copy, playerId);
    ensureEntryRegistration(operations, entrant).addTransaction(transaction);
    copy.logActivity(QStringLiteral("Recorded ") + core::ledgerKindName(transaction.kind), entrant.name, clock);
}

core::LedgerTransaction buildLedgerTransaction(core::LedgerKind kind,
                                               const QString& amountText,
                                               const QString& date,
                                               const QString& description,
                                               core::PaymentMethod method,
                                               const QString& reference,
                                               const core::Clock& clock)
{
    const core::LedgerTransaction transaction = core::LedgerTransaction::create(
        kind, parseMoneyCents(amountText), date, description.trimmed(), method, reference.trimmed(), clock);
    // The result of the call is not used, so an exception is the only way it can keep the
    // transaction from being returned.
    core::validateLedgerTransaction(transaction);
    return transaction;
}

// Expenses belong to the tournament and not to an entrant, so the log entry carries the
// description where other changes put a name.
void recordExpense(core::Tournament& copy, const core::LedgerTransaction& transaction, const core::Clock& clock)
{
    organizerRecord(copy).expenses.append(transaction);
    copy.logActivity(QStringLiteral("Recorded expense"), transaction.description, clock);
}

qint64 sumEntrantNetPaid(const core::Tournament& tournament,
                         const QList<core::Series>& seriesList,
                         const QList<core::Tournament>& tournaments)
{
    qint64 total = 0;
    for (const core::EntryFeeStanding& standing : EntryFeeStandings(tournament, seriesList, tournaments).all()) {
        total = addCents(total, standing.netPaid());
    }
    return total;
}

// Supplies both the policy to edit and the value saveEntryFeePolicy compares with its base. A
// tournament without fees yields the default policy both times, so a first save passes that
// comparison.
core::EntryFeePolicy editableFeePolicy(const core::Tournament& tournament)
{
    return tournament.operations && tournament.operations->fees
               ? core::EntryFeePolicy::fromJson(tournament.operations->fees->toJson())
               : core::EntryFeePolicy();
}

// Suggests the lowest uncovered range as a new band, priced at the policy's fixed amount. Without
// bands that is 0–4000; with a single band 0–1499 it is 1500–4000. Null means that no gap is left.
std::optional<core::FeeBand> nextFreeFeeBand(const core::EntryFeePolicy& policy)
{
    const QList<std::pair<qint64, qint64>> ranges = uncoveredRanges(policy);
    if (ranges.isEmpty()) {
        return std::nullopt;
    }
    core::FeeBand band;
    band.minimum = ranges.first().first;
    band.maximum = ranges.first().second;
    band.amount = policy.fixed;
    return band;
}

QString describeUncoveredEloRanges(const core::EntryFeePolicy& policy)
{
    // A policy without bands gives an empty text, although uncoveredRanges would report 0–4000 for
    // it. Full coverage gives an empty text too, so the result alone does not tell the two apart.
    if (policy.bands.isEmpty()) {
        return {};
    }
    QStringList parts;
    for (const auto& [first, last] : uncoveredRanges(policy)) {
        // A gap of one rating is written as a single number, such as 1500, and not as 1500–1500.
        parts.append(first == last ? QString::number(first)
                                   : QString::number(first) + QStringLiteral("–") + QString::number(last));
    }
    return parts.join(QStringLiteral(", "));
}

void saveEntryFeePolicy(core::Tournament& copy,
                        const core::EntryFeePolicy& edited,
                        const core::EntryFeePolicy& base,
                        const core::Clock& clock)
{
    if (editableFeePolicy(copy) != base) {
        throw core::StateError(QStringLiteral("The entry fees were changed elsewhere, for example by a "
                                              "synchronization. Reopen Entry fees to review them."));
    }
    core::EventOperations& operations = organizerRecord(copy);
    // Must run before operations.fees is replaced, since currency() reads the policy and would
    // then return the new currency. While no money is recorded, the currency may change freely.
    if (operations.hasRecordedMoney() && operations.currency() != edited.currency) {
        throw core::StateError(QStringLiteral("Currency cannot change after recording money."));
    }
    operations.fees = edited;
    copy.logActivity(QStringLiteral("Updated entry fee policy"), QString(), clock);
}

QFuture<void>
queueEntryFeePayment(store::WorkspaceController& controller, const QString& tournamentId, EntryFeePayment payment)
{
    // The lambda holds the controller by reference, so the controller must outlive the queued
    // update. Series and tournaments are read when the lambda runs, not when it is queued, so the
    // balance is checked against the data of that moment.
    return controller.updateTournament(
        [&controller, payment = std::move(payment)](core::Tournament& copy) {
            recordEntryFeePayment(copy, payment, controller.series(), controller.tournaments(), controller.clock());
        },
        tournamentId,
        false);
}

QFuture<void> queueRegistrationEdits(store::WorkspaceController& controller,
                                     const QString& tournamentId,
                                     const QString& playerId,
                                     core::EntryRegistration edited,
                                     core::EntryRegistration base)
{
    // Both versions travel with the change, so base is compared with the registration as it is
    // when the update runs.
    return controller.updateTournament(
        [&controller, playerId, edited = std::move(edited), base = std::move(base)](core::Tournament& copy) {
            applyRegistrationEdits(copy, playerId, edited, base, controller.clock());
        },
        tournamentId);
}

QFuture<void> queuePanelEntryFee(store::WorkspaceController& controller,
                                 const QString& tournamentId,
                                 const QString& playerId,
                                 core::EntryFeeQuote shown)
{
    return controller.updateTournament(
        [&controller, playerId, shown = std::move(shown)](core::Tournament& copy) {
            recordPanelEntryFee(copy, playerId, shown, controller.clock());
        },
        tournamentId);
}

QFuture<void> queueRegistrationTransaction(store::WorkspaceController& controller,
                                           const QString& tournamentId,
                                           const QString& playerId,
                                           core::LedgerTransaction transaction)
{
    // The transaction was built beforehand, so its own values stay fixed; the clock read here
    // serves the log entry.
    return controller.updateTournament(
        [&controller, playerId, transaction = std::move(transaction)](core::Tournament& copy) {
            recordRegistrationTransaction(copy, playerId, transaction, controller.clock());
        },
        tournamentId);
}

QFuture<void>
queueExpense(store::WorkspaceController& controller, const QString& tournamentId, core::LedgerTransaction transaction)
{
    return controller.updateTournament(
        [&controller, transaction = std::move(transaction)](core::Tournament& copy) {
            recordExpense(copy, transaction, controller.clock());
        },
        tournamentId);
}

QFuture<void> queueEntryFeePolicy(store::WorkspaceController& controller,
                                  const QString& tournamentId,
                                  core::EntryFeePolicy edited,
                                  core::EntryFeePolicy base)
{
    // The base policy goes along so that a policy saved between opening the page and running this
    // update is detected, not overwritten.
    return controller.updateTournament(
        [&controller, edited = std::move(edited), base = std::move(base)](core::Tournament& copy) {
            saveEntryFeePolicy(copy, edited, base, controller.clock());
        },
        tournamentId);
}

} // namespace bv::finance
