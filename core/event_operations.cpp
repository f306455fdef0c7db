/*
 * Turns the organizer's registrations, fees and ledgers into JSON and back, and works out from the
 * ledgers what an entrant has paid and still owes. Both directions walk the same tree, from
 * EventOperations down through the fee policy and the registrations to single transactions, with
 * enumerations stored as names. Totals are summed afresh from the entries on each call, so there
 * is no cached figure to keep in step. EntryFeeStanding builds on these totals, adding a quote
 * where no fee is recorded, and reduces the result to one payment status.
 */
#include "core/event_operations.h"

#include "core/errors.h"
#include "core/reader_errors.h"
#include "core/json_fields.h"
#include "core/uuid.h"

#include <array>
#include <limits>
#include <utility>

namespace bv::core {
namespace {

// Inverts a name function by running it over the listed values until one gives the wanted name, so
// each spelling is kept in a single place. "checkedIn" passes over registered and confirmed and
// stops at the third value. The comparison is exact, including case.
template <typename Enum, std::size_t N>
Enum enumFromName(const std::array<Enum, N>& values, QString (*nameOf)(Enum), const QString& name)
{
    for (const Enum value : values) {
        if (nameOf(value) == name) {
            return value;
        }
    }
    throw unknownNameError(name);
}

// A new status has to be added here as well as in entryStatusName; without it the status could be
// written but its name would be refused on reading. The same holds for the two arrays below.
constexpr std::array<EntryStatus, 4> AllEntryStatuses = {
    EntryStatus::registered,
    EntryStatus::confirmed,
    EntryStatus::checkedIn,
    EntryStatus::cancelled,
};
constexpr std::array<LedgerKind, 6> AllLedgerKinds = {
    LedgerKind::charge,
    LedgerKind::credit,
    LedgerKind::payment,
    LedgerKind::refund,
    LedgerKind::expense,
    LedgerKind::expenseRefund,
};
constexpr std::array<PaymentMethod, 4> AllPaymentMethods = {
    PaymentMethod::cash,
    PaymentMethod::transfer,
    PaymentMethod::card,
    PaymentMethod::other,
};

// A document read from outside holds amounts that no check has bounded yet; sums saturate instead of
// overflowing, and the validator refuses such amounts before any save.
qint64 saturatingAdd(qint64 a, qint64 b)
{
    qint64 sum = 0;
    // The builtin reports whether the true sum fits, without the undefined behaviour of a plain
    // signed overflow. An addition can overflow only when both operands have the same sign, so the
    // sign of b gives the direction: the maximum plus 1 stays at the maximum.
    if (__builtin_add_overflow(a, b, &sum)) {
        return b > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
    }
    return sum;
}

qint64 saturatingSubtract(qint64 a, qint64 b)
{
    qint64 difference = 0;
    if (__builtin_sub_overflow(a, b, &difference)) {
        // A difference overflows only when the operands differ in sign, so the test on b is the
        // reverse of the one for addition. The maximum minus -1 stays at the maximum, and the
        // minimum minus 1 stays at the minimum.
        return b < 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
    }
    return difference;
}

// Adds the amounts without a sign; the callers decide which kinds count for and which against. An
// empty ledger, or one without this kind, gives 0.
qint64 sumOfKind(const QList<LedgerTransaction>& entries, LedgerKind kind)
{
    qint64 sum = 0;
    for (const LedgerTransaction& entry : entries) {
        if (entry.kind == kind) {
            sum = saturatingAdd(sum, entry.amount);
        }
    }
    return sum;
}

} // namespace

QString entryStatusName(EntryStatus status)
{
    switch (status) {
    case EntryStatus::registered:
        return QStringLiteral("registered");
    case EntryStatus::confirmed:
        return QStringLiteral("confirmed");
    case EntryStatus::checkedIn:
        return QStringLiteral("checkedIn");
    case EntryStatus::cancelled:
        return QStringLiteral("cancelled");
    }
    // Reached only by a value that is none of the enumerators. With no default label in the
    // switch, compilers can warn when a new enumerator has no case.
    return {};
}

EntryStatus entryStatusFromName(const QString& name)
{
    return enumFromName(AllEntryStatuses, &entryStatusName, name);
}

QString ledgerKindName(LedgerKind kind)
{
    switch (kind) {
    case LedgerKind::charge:
        return QStringLiteral("charge");
    case LedgerKind::credit:
        return QStringLiteral("credit");
    case LedgerKind::payment:
        return QStringLiteral("payment");
    case LedgerKind::refund:
        return QStringLiteral("refund");
    case LedgerKind::expense:
        return QStringLiteral("expense");
    case LedgerKind::expenseRefund:
        return QStringLiteral("expenseRefund");
    }
    return {};
}

LedgerKind ledgerKindFromName(const QString& name)
{
    return enumFromName(AllLedgerKinds, &ledgerKindName, name);
}

QString paymentMethodName(PaymentMethod method)
{
    switch (method) {
    case PaymentMethod::cash:
        return QStringLiteral("cash");
    case PaymentMethod::transfer:
        return QStringLiteral("transfer");
    case PaymentMethod::card:
        return QStringLiteral("card");
    case PaymentMethod::other:
        return QStringLiteral("other");
    }
    return {};
}

PaymentMethod paymentMethodFromName(const QString& name)
{
    return enumFromName(AllPaymentMethods, &paymentMethodName, name);
}

QString enumText(EntryStatus status)
{
    return QStringLiteral("EntryStatus.") + entryStatusName(status);
}

QString enumText(LedgerKind kind)
{
    return QStringLiteral("LedgerKind.") + ledgerKindName(kind);
}

QString enumText(PaymentMethod method)
{
    return QStringLiteral("PaymentMethod.") + paymentMethodName(method);
}

Json BillingDetails::toJson() const
{
    // The number is the count of keys written below. It should grow with them, as should the
    // reservations in the other toJson methods.
    Json json = reservedObject(8);
    json["name"] = toStdString(name);
    json["address"] = toStdString(address);
    json["taxId"] = toStdString(taxId);
    json["email"] = toStdString(email);
    json["country"] = toStdString(country);
    json["bankAccount"] = toStdString(bankAccount);
    json["postalCode"] = toStdString(postalCode);
    json["city"] = toStdString(city);
    return json;
}

// Each field has an empty fallback, so an object without these keys reads as blank details instead
// of failing.
BillingDetails BillingDetails::fromJson(const Json& json)
{
    BillingDetails details;
    details.name = stringOr(json, "name", QString());
    details.address = stringOr(json, "address", QString());
    details.taxId = stringOr(json, "taxId", QString());
    details.email = stringOr(json, "email", QString());
    details.country = stringOr(json, "country", QString());
    details.bankAccount = stringOr(json, "bankAccount", QString());
    details.postalCode = stringOr(json, "postalCode", QString());
    details.city = stringOr(json, "city", QString());
    return details;
}

LedgerTransaction LedgerTransaction::create(LedgerKind kind,
                                            qint64 amount,
                                            const QString& date,
                                            const QString& description,
                                            PaymentMethod method,
                                            const QString& reference,
                                            const Clock& clock)
{
    // Checks nothing and touches no ledger: the amount and texts are taken as given, and the
    // caller still has to add the entry to a registration or to the expenses.
    LedgerTransaction transaction;
    transaction.id = newUuidV4();
    transaction.date = date;
    transaction.description = description;
    transaction.reference = reference;
    // The recording time comes from the clock, while date is the caller's, so a payment received
    // earlier can be entered later under its own day. Passing another clock makes this time
    // predictable; the id stays random.
    transaction.recordedAt = clock.now().toText();
    transaction.kind = kind;
    transaction.amount = amount;
    transaction.method = method;
    return transaction;
}

Json LedgerTransaction::toJson() const
{
    Json json = reservedObject(8);
    json["id"] = toStdString(id);
    json["kind"] = toStdString(ledgerKindName(kind));
    json["amount"] = amount;
    json["date"] = toStdString(date);
    json["description"] = toStdString(description);
    json["method"] = toStdString(paymentMethodName(method));
    json["reference"] = toStdString(reference);
    json["recordedAt"] = toStdString(recordedAt);
    return json;
}

LedgerTransaction LedgerTransaction::fromJson(const Json& json)
{
    // Type checks of every required key come before the enumeration look-ups, so a record that is
    // both incomplete and misnamed fails as incomplete.
    LedgerTransaction transaction;
    transaction.id = readString(json, "id");
    const QString kindName = readString(json, "kind");
    transaction.amount = readInt(json, "amount");
    transaction.date = readString(json, "date");
    transaction.description = readString(json, "description");
    const QString methodName = readString(json, "method");
    transaction.recordedAt = readString(json, "recordedAt");
    // The one key a transaction may lack; it then reads as empty.
    transaction.reference = stringOr(json, "reference", QString());
    transaction.kind = ledgerKindFromName(kindName);
    transaction.method = paymentMethodFromName(methodName);
    return transaction;
}

Json FeeBand::toJson() const
{
    Json json = reservedObject(4);
    json["minimum"] = minimum;
    json["maximum"] = maximum;
    json["amount"] = amount;
    // The key is left out when there is no club fee. Writing 0 instead would turn "no club fee"
    // into a club fee of nothing.
    if (clubAmount) {
        json["clubAmount"] = *clubAmount;
    }
    return json;
}

FeeBand FeeBand::fromJson(const Json& json)
{
    FeeBand band;
    band.minimum = readInt(json, "minimum");
    band.maximum = readInt(json, "maximum");
    band.amount = readInt(json, "amount");
    band.clubAmount = readOptionalInt(json, "clubAmount");
    return band;
}

Json EntryFeePolicy::toJson() const
{
    Json json = reservedObject(8);
    json["currency"] = toStdString(currency);
    json["fixed"] = fixed;
    json["clubMinimum"] = clubMinimum;
    json["loyaltyAfter"] = loyaltyAfter;
    json["loyaltyDiscount"] = loyaltyDiscount;
    json["reviewNote"] = toStdString(reviewNote);
    // Written as a list because the order carries meaning: with bands 0 to 1800 and 1600 to 2000,
    // a rating of 1700 takes whichever comes first.
    json["bands"] = writeRecords(bands);
    json["exemptTitles"] = stringListToJson(exemptTitles.values());
    return json;
}

EntryFeePolicy EntryFeePolicy::fromJson(const Json& json)
{
    EntryFeePolicy policy;
    // The fallbacks here equal the member defaults of EntryFeePolicy and should change together
    // with them. A missing clubMinimum or loyaltyAfter reads as 0, which leaves that rule switched
    // off.
    policy.currency = stringOr(json, "currency", QStringLiteral("EUR"));
    policy.fixed = intOr(json, "fixed", 0);
    policy.clubMinimum = intOr(json, "clubMinimum", 0);
    policy.loyaltyAfter = intOr(json, "loyaltyAfter", 0);
    policy.loyaltyDiscount = intOr(json, "loyaltyDiscount", 0);
    policy.reviewNote = stringOr(json, "reviewNote", QString());
    policy.bands = readRecords<FeeBand>(json, "bands");
    for (const QString& title : stringListOr(json, "exemptTitles")) {
        policy.exemptTitles.insert(title);
    }
    return policy;
}

// The id given here must also be the key under which the registration is stored. The rest starts
// from the defaults: status registered, no fee and an empty ledger.
EntryRegistration::EntryRegistration(QString player)
    : playerId(std::move(player))
{
}

// Charges and credits play no part here. Payments of 5000 and 2000 with a refund of 1500 give
// 5500.
qint64 EntryRegistration::netPaid() const
{
    return saturatingSubtract(sumOfKind(entries, LedgerKind::payment), sumOfKind(entries, LedgerKind::refund));
}

qint64 EntryRegistration::totalCharged() const
{
    // An unconfirmed fee counts as 0, so charges and credits still show before the fee is
    // recorded. A fee of 4000, a charge of 1000 and a credit of 500 give 4500.
    return saturatingSubtract(saturatingAdd(fee.value_or(0), sumOfKind(entries, LedgerKind::charge)),
                              sumOfKind(entries, LedgerKind::credit));
}

// Negative when the entrant has paid too much: 4500 charged against 5500 paid gives -1000.
qint64 EntryRegistration::balanceDue() const
{
    return saturatingSubtract(totalCharged(), netPaid());
}

Json EntryRegistration::toJson() const
{
    Json json = reservedObject(12);
    json["playerId"] = toStdString(playerId);
    json["status"] = toStdString(entryStatusName(status));
    json["email"] = toStdString(email);
    json["phone"] = toStdString(phone);
    json["note"] = toStdString(note);
    json["licenseChecked"] = licenseChecked;
    json["hplChecked"] = hplChecked;
    // A missing key means that no fee is confirmed yet, whereas 0 is a confirmed fee of nothing.
    // paymentStatus tells the two apart, so they must stay distinct in storage.
    if (fee) {
        json["fee"] = *fee;
    }
    json["feeReason"] = toStdString(feeReason);
    json["feeRecordedAt"] = toStdString(feeRecordedAt);
    json["buyer"] = buyer.toJson();
    json["entries"] = writeRecords(entries);
    return json;
}

EntryRegistration EntryRegistration::fromJson(const Json& json)
{
    EntryRegistration registration(readString(json, "playerId"));
    const QString statusName = readString(json, "status");
    registration.email = stringOr(json, "email", QString());
    registration.phone = stringOr(json, "phone", QString());
    registration.note = stringOr(json, "note", QString());
    registration.feeReason = stringOr(json, "feeReason", QString());
    registration.feeRecordedAt = stringOr(json, "feeRecordedAt", QString());
    registration.licenseChecked = boolOr(json, "licenseChecked", false);
    registration.hplChecked = boolOr(json, "hplChecked", false);
    registration.fee = readOptionalInt(json, "fee");
    // An absent or null buyer leaves the details blank.
    if (!isAbsentOrNull(json, "buyer")) {
        registration.buyer = BillingDetails::fromJson(readObject(json, "buyer"));
    }
    // The stored entries go straight into the list in their saved order, not through
    // addTransaction, so its checks are not run on reading.
    registration.entries = readRecords<LedgerTransaction>(json, "entries");
    // Looked up last, so a missing or mistyped key in the registration is reported before an
    // unknown status name.
    registration.status = entryStatusFromName(statusName);
    return registration;
}

qint64 EventOperations::netExpenses() const
{
    qint64 net = 0;
    for (const LedgerTransaction& expense : expenses) {
        // Whatever is not an expense is subtracted, which relies on the list holding only expense
        // and expenseRefund. An expense of 30000 and a refund of 5000 give 25000.
        net = expense.kind == LedgerKind::expense ? saturatingAdd(net, expense.amount)
                                                  : saturatingSubtract(net, expense.amount);
    }
    return net;
}

QString EventOperations::currency() const
{
    return fees ? fees->currency : QStringLiteral("EUR");
}

bool EventOperations::hasRecordedMoney() const
{
    if (!expenses.isEmpty()) {
        return true;
    }
    for (const auto& [key, registration] : registrations) {
        // Tests whether a fee is present, not its size, so a recorded fee of 0 counts as well. So
        // do entries that cancel each other out. A saved fee policy alone does not.
        if (registration.fee || !registration.entries.isEmpty()) {
            return true;
        }
    }
    return false;
}

Json EventOperations::toJson() const
{
    Json json = reservedObject(10);
    if (fees) {
        json["fees"] = fees->toJson();
    }
    // The keys are unique already, so they are appended without the object's linear key search; the
    // reservation matters because an ordered object copies its entries when it grows.
    Json registrationObject = Json::object();
    auto& entries = registrationObject.get_ref<Json::object_t&>();
    entries.reserve(static_cast<std::size_t>(registrations.size()));
    for (const auto& [key, registration] : registrations) {
        entries.emplace_back(toStdString(key), registration.toJson());
    }
    // The reference named entries points into registrationObject, so the filling must be finished
    // before this move.
    json["registrations"] = std::move(registrationObject);
    json["expenses"] = writeRecords(expenses);
    json["timeZone"] = toStdString(timeZone);
    json["registrationDeadline"] = toStdString(registrationDeadline);
    json["venue"] = toStdString(venue);
    json["notes"] = toStdString(notes);
    json["roundStarts"] = stringListToJson(roundStarts);
    json["byeLimit"] = byeLimit;
    json["halfByeRounds"] = intListToJson(halfByeRounds.values());
    return json;
}

EventOperations EventOperations::fromJson(const Json& json)
{
    EventOperations operations;
    // Records written before the policy became optional always hold one; null was never written.
    if (!json.is_object() || json.contains("fees")) {
        operations.fees = EntryFeePolicy::fromJson(readObject(json, "fees"));
    }
    if (!isAbsentOrNull(json, "registrations")) {
        const Json& registrationObject = readObject(json, "registrations");
        for (auto it = registrationObject.begin(); it != registrationObject.end(); ++it) {
            // The map key is the object's key, while playerId is read from the record itself. Both
            // are taken as they stand, and they have to agree.
            operations.registrations.insert(toQString(it.key()),
                                            EntryRegistration::fromJson(itemObject(it.value(), "registrations")));
        }
    }
    operations.expenses = readRecords<LedgerTransaction>(json, "expenses");
    // The fallbacks from here on match the member defaults of EventOperations, so a record lacking
    // these keys reads like a fresh one.
    operations.timeZone = stringOr(json, "timeZone", QStringLiteral("UTC"));
    operations.registrationDeadline = stringOr(json, "registrationDeadline", QString());
    operations.venue = stringOr(json, "venue", QString());
    operations.notes = stringOr(json, "notes", QString());
    operations.roundStarts = stringListOr(json, "roundStarts");
    operations.byeLimit = intOr(json, "byeLimit", 0);
    for (const qint64 round : intListOr(json, "halfByeRounds")) {
        operations.halfByeRounds.insert(round);
    }
    return operations;
}

namespace {

// Serves both look-ups below, which keeps them inverse to each other. A new status needs a row
// here and a larger array size, as well as a case in paymentStatusLabel. The names are read as
// Latin-1.
constexpr std::array<std::pair<EntryPaymentStatus, const char*>, 7> PaymentStatusNames = {{
    {EntryPaymentStatus::review, "review"},
    {EntryPaymentStatus::unpaid, "unpaid"},
    {EntryPaymentStatus::partial, "partial"},
    {EntryPaymentStatus::paid, "paid"},
    {EntryPaymentStatus::noFee, "noFee"},
    {EntryPaymentStatus::settled, "settled"},
    {EntryPaymentStatus::credit, "credit"},
}};

} // namespace

QString entryPaymentStatusName(EntryPaymentStatus status)
{
    for (const auto& [value, name] : PaymentStatusNames) {
        if (value == status) {
            return QString::fromLatin1(name);
        }
    }
    return {};
}

// Unlike the other name readers, this one answers an unknown name with none instead of throwing,
// so the caller must test the result. Case matters: "Partial" matches nothing.
std::optional<EntryPaymentStatus> entryPaymentStatusFromName(const QString& name)
{
    for (const auto& [value, text] : PaymentStatusNames) {
        if (name == QLatin1String(text)) {
            return value;
        }
    }
    return std::nullopt;
}

// Text for display only. It can differ entirely from the stored name, as "Overpaid" does from
// "credit", so it cannot be turned back by entryPaymentStatusFromName.
QString paymentStatusLabel(EntryPaymentStatus status)
{
    switch (status) {
    case EntryPaymentStatus::review:
        return QStringLiteral("Fee review");
    case EntryPaymentStatus::unpaid:
        return QStringLiteral("Unpaid");
    case EntryPaymentStatus::partial:
        return QStringLiteral("Part paid");
    case EntryPaymentStatus::paid:
        return QStringLiteral("Paid");
    case EntryPaymentStatus::noFee:
        return QStringLiteral("No fee");
    case EntryPaymentStatus::settled:
        return QStringLiteral("Settled");
    case EntryPaymentStatus::credit:
        return QStringLiteral("Overpaid");
    }
    return {};
}

qint64 EntryFeeStanding::netPaid() const
{
    return registration ? registration->netPaid() : 0;
}

qint64 EntryFeeStanding::amountDue() const
{
    qint64 due = registration ? registration->balanceDue() : 0;
    const bool feeRecorded = registration && registration->fee.has_value();
    // balanceDue already contains a recorded fee, so adding the quote then would count the fee
    // twice. Without one, a quote of 4000, a charge of 1000 and a payment of 2000 give -1000 from
    // the ledger and 3000 due in all.
    if (!feeRecorded && quote) {
        due = saturatingAdd(due, quote->amount);
    }
    return due;
}

std::optional<qint64> EntryFeeStanding::fee() const
{
    // Presence decides, not the amount: a recorded fee of 0 wins over a quote of 4000.
    if (registration && registration->fee) {
        return registration->fee;
    }
    if (quote) {
        return quote->amount;
    }
    return std::nullopt;
}

EntryPaymentStatus EntryFeeStanding::paymentStatus() const
{
    const std::optional<qint64> charged = fee();
    // Comes before the ledger is looked at, so without a fee or quote the entrant stays in review
    // even if money has been paid.
    if (!charged) {
        return EntryPaymentStatus::review;
    }
    const qint64 due = amountDue();
    const qint64 paid = netPaid();
    // Credits can cause this without any excess payment: a fee of 4000 paid in full and then a
    // credit of 1000 leave -1000 due.
    if (due < 0) {
        return EntryPaymentStatus::credit;
    }
    if (due > 0) {
        // The net payment counts, so 2000 paid and 2000 refunded is unpaid again, not partial.
        return paid > 0 ? EntryPaymentStatus::partial : EntryPaymentStatus::unpaid;
    }
    if (paid > 0) {
        return EntryPaymentStatus::paid;
    }
    // Nothing is due and no net payment remains. A fee of 4000 with a credit of 4000 is settled; a
    // fee of 0 is noFee, even where a charge and an equal credit were entered.
    return *charged == 0 ? EntryPaymentStatus::noFee : EntryPaymentStatus::settled;
}

} // namespace bv::core
