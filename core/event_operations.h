#pragma once

#include "core/json.h"
#include "core/ordered_map.h"
#include "core/utc_time.h"

#include <QList>
#include <QString>

#include <optional>

namespace bv::core {

struct Tournament;

// Money is always whole cents of the policy's currency; every stored amount lies in 0..MaxMoneyCents.
inline constexpr qint64 MaxMoneyCents = 100000000000;

enum class EntryStatus
{
    registered,
    confirmed,
    checkedIn,
    cancelled,
};

// A transaction's direction comes from its kind; amounts are always positive.
enum class LedgerKind
{
    charge,
    credit,
    payment,
    refund,
    expense,
    expenseRefund,
};

enum class PaymentMethod
{
    cash,
    transfer,
    card,
    other,
};

// Stored names ("checkedIn"). The readers throw InvalidArgumentError for a name of no value.
QString entryStatusName(EntryStatus status);
EntryStatus entryStatusFromName(const QString& name);
QString ledgerKindName(LedgerKind kind);
LedgerKind ledgerKindFromName(const QString& name);
QString paymentMethodName(PaymentMethod method);
PaymentMethod paymentMethodFromName(const QString& name);

// The printed forms: the enumeration's name, a full stop and the value's name ("LedgerKind.refund").
QString enumText(EntryStatus status);
QString enumText(LedgerKind kind);
QString enumText(PaymentMethod method);

// A billing identity: a registration's buyer, the organizer's seller profile, an invoice party.
struct BillingDetails
{
    QString name;
    QString address;
    QString taxId;
    QString email;
    QString country; // two upper-case letters, or "" while unknown
    QString bankAccount;
    QString postalCode;
    QString city;

    Json toJson() const;
    static BillingDetails fromJson(const Json& json);

    friend bool operator==(const BillingDetails&, const BillingDetails&) = default;
};

// One money entry. Once saved it is never edited or removed; a mistake is corrected by a further
// entry, which the history guard enforces.
struct LedgerTransaction
{
    QString id;
    QString date; // YYYY-MM-DD
    QString description;
    QString reference;
    QString recordedAt; // UTC ISO-8601 with milliseconds
    LedgerKind kind = LedgerKind::payment;
    qint64 amount = 0;
    PaymentMethod method = PaymentMethod::cash;

    // A new entry: a fresh random id and the clock's current time as its recording time.
    static LedgerTransaction create(LedgerKind kind,
                                    qint64 amount,
                                    const QString& date,
                                    const QString& description,
                                    PaymentMethod method,
                                    const QString& reference,
                                    const Clock& clock = Clock::system());

    Json toJson() const;
    // Keeps the stored id and recording time.
    static LedgerTransaction fromJson(const Json& json);

    friend bool operator==(const LedgerTransaction&, const LedgerTransaction&) = default;
};

struct FeeBand
{
    qint64 minimum = 0; // Elo, inclusive
    qint64 maximum = 0; // Elo, inclusive
    qint64 amount = 0;
    std::optional<qint64> clubAmount; // the fee for members of a club that reaches clubMinimum

    bool containsRating(qint64 rating) const { return minimum <= rating && rating <= maximum; }

    Json toJson() const;
    static FeeBand fromJson(const Json& json);

    friend bool operator==(const FeeBand&, const FeeBand&) = default;
};

struct EntryFeePolicy
{
    QString currency = QStringLiteral("EUR");
    QString reviewNote;
    qint64 fixed = 0;
    qint64 clubMinimum = 0;  // 0 switches the club fee off
    qint64 loyaltyAfter = 0; // 0 switches the loyalty discount off
    qint64 loyaltyDiscount = 0;
    QList<FeeBand> bands; // the first band containing the rating applies
    OrderedSet<QString> exemptTitles;

    Json toJson() const;
    static EntryFeePolicy fromJson(const Json& json);

    friend bool operator==(const EntryFeePolicy&, const EntryFeePolicy&) = default;
};

struct EntryRegistration
{
    QString playerId; // the entrant's library-player id, also the key in the registrations map
    EntryStatus status = EntryStatus::registered;
    QString email;
    QString phone;
    QString note;
    QString feeReason;
    QString feeRecordedAt;
    bool licenseChecked = false;
    bool hplChecked = false;
    std::optional<qint64> fee; // none until the fee is confirmed
    BillingDetails buyer;
    QList<LedgerTransaction> entries; // charge, credit, payment, refund; in recording order

    EntryRegistration() = default;
    explicit EntryRegistration(QString playerId);

    // Payments minus refunds.
    qint64 netPaid() const;
    // Recorded fee plus charges minus credits.
    qint64 totalCharged() const;
    // Positive while the entrant owes money.
    qint64 balanceDue() const;

    // The one way money enters the ledger: checks the entry against the ledger so far and appends it.
    // Throws FormatError with the refusal's sentence and leaves the ledger unchanged.
    void addTransaction(const LedgerTransaction& transaction);

    Json toJson() const;
    static EntryRegistration fromJson(const Json& json);

    friend bool operator==(const EntryRegistration&, const EntryRegistration&) = default;
};

// The organizer record of a tournament, stored under "operations".
struct EventOperations
{
    // None until the organizer saves the entry fees: a record made for a registration, a
    // transaction, an expense or the schedule quotes nothing, so its entrants stay in review
    // instead of getting a fixed fee of 0 that nobody chose.
    std::optional<EntryFeePolicy> fees;
    OrderedMap<QString, EntryRegistration> registrations;
    QList<LedgerTransaction> expenses; // expense and expenseRefund only
    QString timeZone = QStringLiteral("UTC");
    QString registrationDeadline; // YYYY-MM-DDTHH:MM or ""
    QString venue;
    QString notes;
    QList<QString> roundStarts;       // index 0 is round 1; "" for a round without a time
    qint64 byeLimit = 0;              // 0: no limit
    OrderedSet<qint64> halfByeRounds; // empty: every round

    // Checks every rule of the record against its tournament. Throws FormatError with the sentence of
    // the first failing check.
    void validate(const Tournament& tournament) const;

    // The fee policy's currency; "EUR" while no policy is saved.
    QString currency() const;
    // True once a fee, a ledger entry or an expense has been recorded.
    bool hasRecordedMoney() const;
    // The organizer's net spending: expenses minus expense refunds, in cents. Saturates instead of
    // overflowing for a record that no validation has bounded yet.
    qint64 netExpenses() const;

    // The save guard: refuses, with FormatError, an update that drops the record or rewrites recorded
    // money. Either side may be absent (nullptr).
    static void checkUpdateKeepsHistory(const EventOperations* stored, const EventOperations* updated);

    Json toJson() const;
    static EventOperations fromJson(const Json& json);

    friend bool operator==(const EventOperations&, const EventOperations&) = default;
};

// Where an entrant stands with the entry fee; the order is the order of declaration that filters and
// stored names rely on.
enum class EntryPaymentStatus
{
    review,
    unpaid,
    partial,
    paid,
    noFee,
    settled,
    credit,
};

// The stored name ("partial"), by which filters select a status.
QString entryPaymentStatusName(EntryPaymentStatus status);
// None for a name of no status.
std::optional<EntryPaymentStatus> entryPaymentStatusFromName(const QString& name);
// "Fee review", "Unpaid", "Part paid", "Paid", "No fee", "Settled", "Overpaid".
QString paymentStatusLabel(EntryPaymentStatus status);

// An entry quote of the fee policy.
struct EntryFeeQuote
{
    qint64 amount = 0;
    QString reason; // "Fixed entry fee", "Title exemption · GM", ...

    friend bool operator==(const EntryFeeQuote&, const EntryFeeQuote&) = default;
};

// The fee situation of one entrant: the registration (if any), a quote when no fee is recorded, or
// the message of a failed quote.
struct EntryFeeStanding
{
    std::optional<EntryRegistration> registration;
    std::optional<EntryFeeQuote> quote;
    std::optional<QString> error;

    qint64 netPaid() const;
    // A recorded fee overrides the quote.
    qint64 amountDue() const;
    // The recorded fee, else the quoted amount, else none.
    std::optional<qint64> fee() const;
    // Tested in this order: no fee and no quote is review; a negative amount due is credit; a
    // positive one is partial once anything is paid, else unpaid; nothing due with money paid is
    // paid; nothing due and nothing paid is noFee for a fee of 0, else settled (credits cancelled it).
    EntryPaymentStatus paymentStatus() const;

    friend bool operator==(const EntryFeeStanding&, const EntryFeeStanding&) = default;
};

} // namespace bv::core
