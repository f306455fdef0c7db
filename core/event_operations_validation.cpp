/*
 * Checks the registrations, ledgers, fee policy and schedule of an event, and guards recorded
 * money against later change. EventOperations::validate judges one state against its tournament
 * and passes each part to the smaller validators, while checkUpdateKeepsHistory compares a stored
 * state with its successor. New ledger entries and stored ledgers go through the same entry check,
 * so both obey the same rules. The code relies on requireValid not returning when its condition is
 * false: later lines dereference, index and add on the strength of earlier checks.
 */
#include "core/event_operations_validation.h"

#include "core/errors.h"
#include "core/json.h"
#include "core/text_validators.h"
#include "core/tournament.h"
#include "core/uuid.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace bv::core {
namespace {

// Both ends are included. Zero is a valid fee, so ledger entries, which must be positive, exclude
// it separately.
bool inMoneyRange(qint64 amount)
{
    return amount >= 0 && amount <= MaxMoneyCents;
}

const QString AmountOutOfRange = QStringLiteral("Amount is outside the supported range.");

// A stored ledger may only grow at its end; what was saved stays exactly as it was.
void requireAppendOnly(const QList<LedgerTransaction>& stored, const QList<LedgerTransaction>& updated)
{
    // Has to come first, as it guarantees that updated[i] exists for each stored index. With 3
    // stored and 5 updated entries, the first 3 are compared in place and the last 2 count as
    // additions; reordering old entries fails like a change.
    requireValid(updated.size() >= stored.size(), QStringLiteral("Recorded transactions cannot be deleted."));
    for (qsizetype i = 0; i < stored.size(); ++i) {
        // Every field appears in the JSON form, so comparing the fields compares the forms.
        requireValid(stored[i] == updated[i],
                     QStringLiteral("Recorded transactions cannot be changed. Add a correcting entry."));
    }
}

} // namespace

void validateLedgerTransaction(const LedgerTransaction& transaction)
{
    // Checked apart from the other fields so that a negative or too large amount gets its own
    // message. An amount of 0 passes here and is refused by the next check.
    requireValid(inMoneyRange(transaction.amount), AmountOutOfRange);
    requireValid(transaction.amount > 0 && isUuidText(transaction.id) && isValidIsoDate(transaction.date)
                     && !isBlank(transaction.description) && transaction.description.size() <= 500
                     && transaction.reference.size() <= 500 && isValidRecordingTime(transaction.recordedAt),
                 QStringLiteral("Check the transaction amount, date and description."));
}

namespace {

// Running sums with the same signs as netPaid() and totalCharged() of a registration. The
// additions are plain, without saturation, so in a replay each entry must pass checkNewEntry
// first; that keeps both sums between 0 and MaxMoneyCents.
struct LedgerTotals
{
    qint64 netPaid = 0;
    qint64 totalCharged = 0;

    void add(const LedgerTransaction& transaction)
    {
        switch (transaction.kind) {
        case LedgerKind::payment:
            netPaid += transaction.amount;
            break;
        case LedgerKind::refund:
            netPaid -= transaction.amount;
            break;
        case LedgerKind::charge:
            totalCharged += transaction.amount;
            break;
        case LedgerKind::credit:
            totalCharged -= transaction.amount;
            break;
        // Expenses belong to the event and not to an entrant, so they move neither sum.
        case LedgerKind::expense:
        case LedgerKind::expenseRefund:
            break;
        }
    }
};

// The checks of one new ledger entry against the totals of the entries before it.
void checkNewEntry(const LedgerTransaction& transaction, const LedgerTotals& totals, bool idKnown)
{
    // Runs before any arithmetic: it bounds the amount, so the subtractions from MaxMoneyCents
    // below cannot overflow.
    validateLedgerTransaction(transaction);
    requireValid(transaction.kind != LedgerKind::expense && transaction.kind != LedgerKind::expenseRefund,
                 QStringLiteral("Use the tournament expense ledger."));
    requireValid(!idKnown, QStringLiteral("Transaction already recorded."));
    switch (transaction.kind) {
    case LedgerKind::refund:
        // With 2000 net paid, a refund of 2000 is accepted and leaves 0, while 2001 is refused.
        // Net payments can therefore never go below zero, whatever the order of later entries.
        requireValid(transaction.amount <= totals.netPaid, QStringLiteral("A refund cannot exceed net payments."));
        break;
    case LedgerKind::credit:
        // The recorded fee is part of the charges, so a fee of 5000 can be credited away in full
        // without a separate charge entry.
        requireValid(transaction.amount <= totals.totalCharged, QStringLiteral("A credit cannot exceed charges."));
        break;
    case LedgerKind::payment:
        // Written as a subtraction on the limit instead of a sum, so that the comparison itself
        // stays in range.
        requireValid(totals.netPaid <= MaxMoneyCents - transaction.amount,
                     QStringLiteral("Payment total is too large."));
        break;
    case LedgerKind::charge:
        requireValid(totals.totalCharged <= MaxMoneyCents - transaction.amount,
                     QStringLiteral("Charge total is too large."));
        break;
    // Already refused above; listed so that the switch covers every kind.
    case LedgerKind::expense:
    case LedgerKind::expenseRefund:
        break;
    }
}

} // namespace

void EntryRegistration::addTransaction(const LedgerTransaction& transaction)
{
    const bool known = std::any_of(
        entries.cbegin(), entries.cend(), [&](const LedgerTransaction& entry) { return entry.id == transaction.id; });
    // The totals come from the whole ledger and include the recorded fee. The entry is appended
    // only after the check, so a refused one leaves the ledger as it was.
    checkNewEntry(transaction, LedgerTotals{netPaid(), totalCharged()}, known);
    entries.append(transaction);
}

void validateBillingDetails(const BillingDetails& details)
{
    // The end is matched with \z because a dollar sign would also accept a line break after the
    // two letters. An empty country is allowed and bypasses the pattern.
    static const QRegularExpression countryPattern(QStringLiteral("^[A-Z]{2}\\z"));
    const bool countryOk = details.country.isEmpty() || countryPattern.match(details.country).hasMatch();
    requireValid(details.name.size() <= 200 && details.address.size() <= 500 && details.taxId.size() <= 40
                     && details.email.size() <= 254 && details.bankAccount.size() <= 100
                     && details.postalCode.size() <= 10 && details.city.size() <= 100 && countryOk,
                 QStringLiteral("Invalid billing details."));
}

void validateEntryFeePolicy(const EntryFeePolicy& policy)
{
    // Unlike the country of the billing details, the currency has no empty form: exactly three
    // capital letters are needed.
    static const QRegularExpression currencyPattern(QStringLiteral("^[A-Z]{3}\\z"));
    static const QSet<QString> titles = {QStringLiteral("GM"),
                                         QStringLiteral("WGM"),
                                         QStringLiteral("IM"),
                                         QStringLiteral("WIM"),
                                         QStringLiteral("FM"),
                                         QStringLiteral("WFM"),
                                         QStringLiteral("CM"),
                                         QStringLiteral("WCM")};
    requireValid(currencyPattern.match(policy.currency).hasMatch(),
                 QStringLiteral("Use a three-letter currency code."));
    requireValid(inMoneyRange(policy.fixed) && inMoneyRange(policy.loyaltyDiscount), AmountOutOfRange);
    requireValid(policy.clubMinimum >= 0 && policy.clubMinimum <= 2000 && policy.loyaltyAfter >= 0
                     && policy.loyaltyAfter <= 999 && policy.bands.size() <= 100 && policy.reviewNote.size() <= 4000,
                 QStringLiteral("Invalid fee policy."));
    for (const QString& title : policy.exemptTitles) {
        requireValid(titles.contains(title), QStringLiteral("Invalid exempt title."));
    }
    // Sorted in a copy, since the policy is constant and its bands may be listed in any order.
    QList<FeeBand> sorted = policy.bands;
    std::stable_sort(
        sorted.begin(), sorted.end(), [](const FeeBand& a, const FeeBand& b) { return a.minimum < b.minimum; });
    for (qsizetype i = 0; i < sorted.size(); ++i) {
        const FeeBand& band = sorted[i];
        requireValid(inMoneyRange(band.amount), AmountOutOfRange);
        // After sorting by minimum, comparing each band with the one before it is enough to find
        // any overlap. Bounds are inclusive, so 0 to 1599 followed by 1600 to 4000 passes, while 0
        // to 1600 followed by 1600 to 4000 fails. Gaps between bands are allowed.
        requireValid(band.minimum >= 0 && band.maximum <= 4000 && band.maximum >= band.minimum
                         && (i == 0 || band.minimum > sorted[i - 1].maximum),
                     QStringLiteral("Rating bands must not overlap."));
        if (band.clubAmount) {
            requireValid(inMoneyRange(*band.clubAmount), AmountOutOfRange);
            requireValid(*band.clubAmount <= band.amount, QStringLiteral("Club fee cannot exceed the regular fee."));
        }
    }
}

void validateEntryRegistration(const EntryRegistration& registration)
{
    requireValid(isUuidText(registration.playerId) && registration.email.size() <= 254
                     && registration.phone.size() <= 100 && registration.note.size() <= 4000
                     && registration.feeReason.size() <= 1000 && registration.entries.size() <= 10000,
                 QStringLiteral("Invalid registration."));
    // A recorded fee of 0 also enters this branch and needs its reason and recording time like any
    // other.
    if (registration.fee) {
        requireValid(inMoneyRange(*registration.fee), AmountOutOfRange);
        requireValid(!registration.feeReason.isEmpty() && isValidRecordingTime(registration.feeRecordedAt),
                     QStringLiteral("The fee needs a reason and recording date."));
    }
    validateBillingDetails(registration.buyer);
    // A stored ledger is valid exactly when it could have been recorded entry by entry.
    // Replayed with running totals, entry by entry as addTransaction would take them, so that a long
    // ledger is checked in linear time.
    LedgerTotals totals;
    // The fee counts as the first charge. Without one the sum starts at 0, and a credit is
    // accepted only after a charge that covers it.
    totals.totalCharged = registration.fee.value_or(0);
    QSet<QString> ids;
    for (const LedgerTransaction& entry : registration.entries) {
        // The check must see the totals and ids from before this entry; adding first would count
        // it twice and report its own id as a duplicate. Order in the list matters too: payment
        // 2000 then refund 2000 passes, but the refund first fails because nothing has been paid
        // yet.
        checkNewEntry(entry, totals, ids.contains(entry.id));
        totals.add(entry);
        ids.insert(entry.id);
    }
}

// Compares only what was already stored; additions in the updated state are left to validate. A
// null pointer means that the state does not exist, so a first save has nothing to keep, but a
// stored state may not be removed.
void EventOperations::checkUpdateKeepsHistory(const EventOperations* stored, const EventOperations* updated)
{
    if (stored == nullptr) {
        return;
    }
    requireValid(updated != nullptr, QStringLiteral("Keep the existing registration and finance history."));
    // Amounts are bare integers without a currency of their own, so changing it would silently
    // give recorded money another meaning.
    if (stored->hasRecordedMoney()) {
        requireValid(stored->currency() == updated->currency(),
                     QStringLiteral("Currency cannot change after recording money."));
    }
    for (const auto& [key, before] : stored->registrations) {
        // A registration with neither a fee nor entries has no financial history and may be
        // changed or dropped freely.
        if (!before.fee && before.entries.isEmpty()) {
            continue;
        }
        const EntryRegistration* after = updated->registrations.find(key);
        requireValid(after != nullptr, QStringLiteral("Keep the registration with its financial history."));
        // A registration stored without a fee may gain one later. Once recorded, the amount,
        // reason and time are fixed together, and corrections go through the ledger.
        if (before.fee) {
            requireValid(after->fee == before.fee && after->feeReason == before.feeReason
                             && after->feeRecordedAt == before.feeRecordedAt,
                         QStringLiteral("Recorded fees cannot change. Add a charge or credit."));
        }
        requireAppendOnly(before.entries, after->entries);
    }
    requireAppendOnly(stored->expenses, updated->expenses);
}

void EventOperations::validate(const Tournament& tournament) const
{
    // A missing policy is a valid state, not an error.
    if (fees) {
        validateEntryFeePolicy(*fees);
    }

    // Tests only the form of the name: "UTC" and "Europe/Budapest" match, but so does a
    // well-formed name of no real zone.
    static const QRegularExpression zonePattern(QStringLiteral("^[A-Za-z_]+(?:/[A-Za-z0-9_+\\-]+)*\\z"));
    requireValid(registrations.size() <= 2000 && expenses.size() <= 10000
                     && roundStarts.size() <= tournament.plannedRounds && venue.size() <= 500 && notes.size() <= 8000
                     && timeZone.size() <= 100 && zonePattern.match(timeZone).hasMatch(),
                 QStringLiteral("Invalid event operations."));
    requireValid(registrationDeadline.isEmpty() || isValidLocalDateTime(registrationDeadline),
                 QStringLiteral("Use a valid registration deadline."));

    QString previousStart;
    for (qsizetype i = 0; i < roundStarts.size(); ++i) {
        const QString& start = roundStarts[i];
        // An unset start is skipped but keeps its index, which must stay in step with roundDates.
        // previousStart is left alone, so the next set start is still compared with the last one
        // before the gap.
        if (start.isEmpty()) {
            continue;
        }
        // The times are compared as text, which orders them correctly because the year comes first
        // and the parts have fixed widths, as in 2025-05-01T10:00. Equal starts are refused.
        requireValid(isValidLocalDateTime(start) && (previousStart.isEmpty() || start > previousStart),
                     QStringLiteral("Round times must be valid and chronological."));
        previousStart = start;
        // The first ten characters are the date, in the form used by the tournament dates. An
        // empty start or end date leaves that side open.
        const QString date = start.left(10);
        requireValid((tournament.startDate.isEmpty() || date >= tournament.startDate)
                         && (tournament.endDate.isEmpty() || date <= tournament.endDate),
                     QStringLiteral("Round times must fall within the tournament dates."));
        // roundDates may be shorter than roundStarts or have empty places; such rounds have no
        // report date to agree with.
        if (i < tournament.roundDates.size() && !tournament.roundDates[i].isEmpty()) {
            requireValid(date == tournament.roundDates[i],
                         QStringLiteral("Round schedule and report dates must agree."));
        }
    }

    bool byePolicyOk = byeLimit >= 0 && byeLimit <= tournament.plannedRounds;
    // An empty set of rounds passes, and one round outside 1 to plannedRounds makes the whole
    // policy invalid.
    for (const qint64 round : halfByeRounds) {
        byePolicyOk = byePolicyOk && round >= 1 && round <= tournament.plannedRounds;
    }
    requireValid(byePolicyOk, QStringLiteral("Invalid requested-bye policy."));

    for (const TournamentPlayer& player : tournament.players) {
        qint64 halfByes = 0;
        for (const auto& [round, points] : player.byes) {
            // Exact comparison works here because 0.5 has an exact binary form. Byes worth other
            // points are neither counted nor restricted.
            if (points != 0.5) {
                continue;
            }
            ++halfByes;
            // An empty set means that any round is allowed, not that none is.
            requireValid(halfByeRounds.isEmpty() || halfByeRounds.contains(round),
                         QStringLiteral("Requested half-point byes do not match the event policy."));
        }
        // A limit of 0 means no limit. With a limit of 2, a player's third half-point bye is
        // refused.
        requireValid(byeLimit == 0 || halfByes <= byeLimit,
                     QStringLiteral("Requested half-point byes do not match the event policy."));
    }

    // Collected once so that each registration is looked up in a set instead of a search through
    // the players. Players without a directory id are left out and cannot be matched by a
    // registration.
    QSet<QString> directoryIds;
    for (const TournamentPlayer& player : tournament.players) {
        if (!player.directoryId.isEmpty()) {
            directoryIds.insert(player.directoryId);
        }
    }
    // Ids must be unique across the whole event. validateEntryRegistration finds repeats within
    // one ledger; this set also finds them between registrations and, further down, between
    // registrations and expenses, so it has to be filled before the expenses are checked.
    QSet<QString> transactionIds;
    for (const auto& [key, registration] : registrations) {
        requireValid(key == registration.playerId && directoryIds.contains(key),
                     QStringLiteral("Registration must reference a tournament player."));
        validateEntryRegistration(registration);
        for (const LedgerTransaction& entry : registration.entries) {
            requireValid(!transactionIds.contains(entry.id), QStringLiteral("Duplicate transaction."));
            transactionIds.insert(entry.id);
        }
    }

    // The limits hold after each expense, not just at the end. An expense of 12000 followed by a
    // refund of 2000 leaves 10000, while the same refund listed first would give -2000 and is
    // refused.
    qint64 balance = 0;
    for (const LedgerTransaction& expense : expenses) {
        validateLedgerTransaction(expense);
        requireValid(!transactionIds.contains(expense.id)
                         && (expense.kind == LedgerKind::expense || expense.kind == LedgerKind::expenseRefund),
                     QStringLiteral("Invalid expense entry."));
        transactionIds.insert(expense.id);
        // Each amount is within the money range, so the running balance cannot overflow.
        balance += expense.kind == LedgerKind::expense ? expense.amount : -expense.amount;
        requireValid(balance >= 0 && balance <= MaxMoneyCents,
                     QStringLiteral("Expense refunds cannot exceed expenses."));
    }
}

} // namespace bv::core
