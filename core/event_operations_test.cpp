/*
 * Tests the money side of an event record: ledger sums, the amount due and payment status derived
 * from them, and the JSON form in which the record is stored. Small helpers build ledger entries,
 * registrations and fee standings from a few numbers, and the tests compare the results with
 * totals worked out by hand. The JSON tests read text into objects and write it back, comparing
 * exact text, so key order and written defaults are part of what they fix. Reading is lenient
 * about ranges and text forms but strict about JSON types, required fields and enumeration names.
 * Sums therefore have to stay defined even for extreme amounts.
 */
#include "core/event_operations.h"

#include "core/errors.h"
#include "core/uuid.h"

#include <gtest/gtest.h>

#include <limits>

using namespace bv::core;

namespace {

// Serves as both the player id of a registration and its key in the registrations map, which have
// to agree.
const QString PlayerId = QStringLiteral("3f2b8c1e-5d4a-4e6f-9a7b-0c1d2e3f4a5b");

// Only kind and amount vary. The clock is fixed, so the recording time is the same for each entry
// and can be compared as text, while the id is drawn anew on each call. Two calls with equal
// arguments therefore give entries that differ in their id.
LedgerTransaction entry(LedgerKind kind, qint64 amount)
{
    return LedgerTransaction::create(kind,
                                     amount,
                                     QStringLiteral("2025-05-01"),
                                     QStringLiteral("Entry"),
                                     PaymentMethod::cash,
                                     QString(),
                                     FixedClock(UtcTime::fromMilliseconds(1746093600000)));
}

// A fee of nullopt means that no fee was recorded, which is not the same as a recorded fee of 0.
// Several tests depend on that difference.
EntryRegistration registrationWith(std::optional<qint64> fee, const QList<LedgerTransaction>& entries)
{
    EntryRegistration registration(PlayerId);
    registration.fee = fee;
    registration.entries = entries;
    return registration;
}

// A standing of the registration (if any) and a quote of that amount (if any).
EntryFeeStanding standingWith(const std::optional<EntryRegistration>& registration, std::optional<qint64> quote)
{
    EntryFeeStanding standing;
    standing.registration = registration;
    // A quote and an error exclude each other here. The error is set only when neither a quote nor
    // a recorded fee exists; a recorded fee without a quote leaves both unset, since the fee then
    // decides the amount by itself.
    if (quote) {
        standing.quote = EntryFeeQuote{*quote, QStringLiteral("Fixed entry fee")};
    } else if (!registration || !registration->fee) {
        standing.error = QStringLiteral("No fee band covers this rating.");
    }
    return standing;
}

} // namespace

TEST(EntryRegistration, sumsFollowTheKindOfEachEntry)
{
    // Each kind moves one of two sums. Payments less refunds give 3000 - 1000 = 2000 paid; the fee
    // plus charges less credits gives 5000 + 500 - 200 = 5300 charged. The balance is their
    // difference, 5300 - 2000 = 3300.
    const EntryRegistration mixed = registrationWith(5000,
                                                     {entry(LedgerKind::payment, 3000),
                                                      entry(LedgerKind::refund, 1000),
                                                      entry(LedgerKind::charge, 500),
                                                      entry(LedgerKind::credit, 200)});
    EXPECT_EQ(mixed.netPaid(), 2000);
    EXPECT_EQ(mixed.totalCharged(), 5300);
    EXPECT_EQ(mixed.balanceDue(), 3300);

    const EntryRegistration empty = registrationWith(std::nullopt, {});
    EXPECT_EQ(empty.netPaid(), 0);
    EXPECT_EQ(empty.totalCharged(), 0);
    EXPECT_EQ(empty.balanceDue(), 0);
    // An unrecorded fee is left out of the JSON instead of being written as null or 0, so that
    // reading it back cannot turn it into a fee of zero.
    EXPECT_FALSE(empty.toJson().contains("fee"));

    const EntryRegistration overpaid = registrationWith(1000, {entry(LedgerKind::payment, 1500)});
    // The balance is not clamped at zero: 1000 charged less 1500 paid gives -500, and the sign is
    // what marks an overpayment.
    EXPECT_EQ(overpaid.balanceDue(), -500);
}

TEST(EntryFeeStanding, amountDueUsesTheQuoteOnlyWithoutRecordedFee)
{
    struct Case
    {
        const char* name;
        std::optional<EntryRegistration> registration;
        std::optional<qint64> quote;
        qint64 netPaid;
        qint64 amountDue;
    };
    // Without a recorded fee the quote stands in for it, so 4000 quoted less 1000 paid leaves
    // 3000. Once a fee is recorded the quote is ignored, even one of 9999, and a fee of 0 counts
    // as recorded. A failed quote also gives 0 due, so the amount alone cannot tell a free entry
    // from one whose fee is still undecided; the payment status does that.
    const Case cases[] = {
        {"quote alone", std::nullopt, 4000, 0, 4000},
        {"registration without fee",
         registrationWith(std::nullopt, {entry(LedgerKind::payment, 1000)}),
         4000,
         1000,
         3000},
        {"recorded fee overrides quote", registrationWith(4000, {entry(LedgerKind::payment, 4000)}), 9999, 4000, 0},
        {"recorded fee of zero overrides quote", registrationWith(0, {}), 4000, 0, 0},
        {"failed quote", std::nullopt, std::nullopt, 0, 0},
    };
    for (const Case& c : cases) {
        // Names the table row in the output of a failed expectation, as all rows share the same
        // two checks.
        SCOPED_TRACE(c.name);
        const EntryFeeStanding standing = standingWith(c.registration, c.quote);
        EXPECT_EQ(standing.netPaid(), c.netPaid);
        EXPECT_EQ(standing.amountDue(), c.amountDue);
    }
}

TEST(LedgerTransaction, createDrawsIdAndRecordingTime)
{
    const LedgerTransaction transaction = entry(LedgerKind::payment, 2500);
    EXPECT_TRUE(isUuidText(transaction.id));
    // The fixed clock's 1746093600000 milliseconds since the epoch, written in UTC with
    // milliseconds.
    EXPECT_EQ(transaction.recordedAt, QStringLiteral("2025-05-01T10:00:00.000Z"));
    EXPECT_NE(entry(LedgerKind::payment, 2500).id, transaction.id);
    // The id is random and has to be spliced into the expected text. The rest is fixed, including
    // the key order and the empty reference, which is written and not left out.
    EXPECT_EQ(transaction.toJson().dump(),
              "{\"id\":\"" + toStdString(transaction.id)
                  + R"(","kind":"payment","amount":2500,"date":"2025-05-01","description":"Entry","method":"cash",)"
                    R"("reference":"","recordedAt":"2025-05-01T10:00:00.000Z"})");
}

TEST(EventOperations, minimalRecordReadsAsDefaults)
{
    EventOperations withPolicy;
    // An empty "fees" object still means that a policy exists, with every field at its default.
    // The expected value therefore needs a policy created explicitly, since a default record has
    // none.
    withPolicy.fees.emplace();
    const EventOperations read = EventOperations::fromJson(parseJson(R"({"fees":{}})"));
    EXPECT_EQ(read, withPolicy);
    // Defaults are written out in full, so a record read from a minimal document grows when it is
    // stored again.
    EXPECT_EQ(read.toJson().dump(),
              R"({"fees":{"currency":"EUR","fixed":0,"clubMinimum":0,"loyaltyAfter":0,"loyaltyDiscount":0,)"
              R"("reviewNote":"","bands":[],"exemptTitles":[]},"registrations":{},"expenses":[],"timeZone":"UTC",)"
              R"("registrationDeadline":"","venue":"","notes":"","roundStarts":[],"byeLimit":0,"halfByeRounds":[]})");
    // For these fields null reads like an absent key. This does not extend to "fees" itself, where
    // null is refused as a type error.
    const EventOperations nulls = EventOperations::fromJson(
        parseJson(R"({"fees":{"currency":null,"bands":null},"registrations":null,"timeZone":null,"byeLimit":null})"));
    EXPECT_EQ(nulls, withPolicy);
}

// A record made before the organizer set any fees has no policy, so that its entrants stay in review:
// it is written without "fees" and read back without one, while a record with a policy keeps it.
TEST(EventOperations, aRecordWithoutAFeePolicyKeepsHavingNone)
{
    EventOperations bare;
    bare.venue = QStringLiteral("Town hall");
    EXPECT_FALSE(bare.fees.has_value());
    // Callers can ask for the currency without checking for a policy first; it falls back to EUR.
    EXPECT_EQ(bare.currency(), QStringLiteral("EUR"));
    const Json written = bare.toJson();
    EXPECT_FALSE(written.contains("fees"));
    // The JSON object keeps the order of writing, so "registrations" comes first exactly when
    // "fees" was left out.
    EXPECT_EQ(written.begin().key(), "registrations");
    EXPECT_EQ(EventOperations::fromJson(written), bare);

    const EventOperations empty = EventOperations::fromJson(parseJson(R"({})"));
    EXPECT_FALSE(empty.fees.has_value());
    EXPECT_EQ(empty, EventOperations());

    // A policy whose fixed fee is 0 is still a policy. It must not be taken for a missing one when
    // the record is written again.
    const EventOperations stored = EventOperations::fromJson(parseJson(R"({"fees":{"currency":"HUF","fixed":0}})"));
    // Asserted, not merely expected, because the next line dereferences the optional.
    ASSERT_TRUE(stored.fees.has_value());
    EXPECT_EQ(stored.fees->fixed, 0);
    EXPECT_EQ(stored.currency(), QStringLiteral("HUF"));
    EXPECT_EQ(stored.toJson().begin().key(), "fees");
}

TEST(EventOperations, setsCollapseRepeatsInFirstOrder)
{
    // A repeat is dropped and the first occurrence keeps its place: 3, 3, 5, 3 becomes 3, 5. The
    // same holds for the titles, so the written order does not depend on sorting.
    const EventOperations read =
        EventOperations::fromJson(parseJson(R"({"fees":{"exemptTitles":["GM","IM","GM"]},"halfByeRounds":[3,3,5,3]})"));
    EXPECT_EQ(read.halfByeRounds.values(), (QList<qint64>{3, 5}));
    EXPECT_EQ(read.toJson()["halfByeRounds"].dump(), "[3,5]");
    EXPECT_EQ(read.toJson()["fees"]["exemptTitles"].dump(), R"(["GM","IM"])");
}

TEST(EventOperations, registrationDefaultsAndRecordedZeroFee)
{
    // Optional fields such as buyer and reference are absent here and take their defaults. The
    // reader also accepts "p", "t" and "r" as ids and recording time; checking the form of such
    // texts is left to validation.
    const EntryRegistration read = EntryRegistration::fromJson(
        parseJson(R"({"playerId":"p","status":"checkedIn","fee":0,"entries":[{"id":"t","kind":"refund","amount":5,)"
                  R"("date":"2025-01-01","description":"d","method":"card","recordedAt":"r"}]})"));
    EXPECT_EQ(read.status, EntryStatus::checkedIn);
    // Compared with an optional holding 0, so that an empty optional would fail. A plain test for
    // a zero amount could hide the loss of a recorded fee.
    EXPECT_EQ(read.fee, std::optional<qint64>(0));
    EXPECT_EQ(read.buyer, BillingDetails());
    // Stops the test when the list is empty, since the lines below index its first element.
    ASSERT_EQ(read.entries.size(), 1);
    EXPECT_EQ(read.entries[0].reference, QString());
    EXPECT_EQ(read.entries[0].method, PaymentMethod::card);
    EXPECT_EQ(
        read.toJson().dump(),
        R"({"playerId":"p","status":"checkedIn","email":"","phone":"","note":"","licenseChecked":false,)"
        R"("hplChecked":false,"fee":0,"feeReason":"","feeRecordedAt":"",)"
        R"("buyer":{"name":"","address":"","taxId":"","email":"","country":"","bankAccount":"","postalCode":"","city":""},)"
        R"("entries":[{"id":"t","kind":"refund","amount":5,"date":"2025-01-01","description":"d","method":"card",)"
        R"("reference":"","recordedAt":"r"}]})");
}

TEST(EventOperations, fullRecordReadsBackToTheSameJson)
{
    EventOperations operations;
    // Creates the policy and sets its currency in one step. It has to come before the lines that
    // reach through the optional with an arrow.
    operations.fees.emplace().currency = QStringLiteral("HUF");
    operations.fees->fixed = 500000;
    operations.fees->clubMinimum = 4;
    // The second band has no club amount, and its JSON must lack the "clubAmount" key instead of
    // carrying a null or a zero.
    operations.fees->bands = {FeeBand{0, 1599, 400000, 300000}, FeeBand{1600, 4000, 600000, std::nullopt}};
    operations.fees->exemptTitles.insert(QStringLiteral("GM"));
    EntryRegistration registration(PlayerId);
    registration.status = EntryStatus::confirmed;
    registration.email = QStringLiteral("anna@example.org");
    registration.fee = 400000;
    registration.feeReason = QStringLiteral("Rating band 0–1599");
    registration.feeRecordedAt = QStringLiteral("2025-04-30T08:00:00.000Z");
    registration.buyer.name = QStringLiteral("Kovács Anna");
    registration.buyer.country = QStringLiteral("HU");
    registration.entries = {entry(LedgerKind::payment, 400000)};
    operations.registrations.insert(registration.playerId, registration);
    operations.expenses = {entry(LedgerKind::expense, 120000)};
    operations.timeZone = QStringLiteral("Europe/Budapest");
    operations.registrationDeadline = QStringLiteral("2025-04-30T20:00");
    // The empty text holds the place of a round whose start is not set. Dropping it would shift
    // the starts of later rounds, since the position gives the round.
    operations.roundStarts = {QStringLiteral("2025-05-01T10:00"), QString()};
    operations.byeLimit = 2;
    operations.halfByeRounds = {1, 2};

    const Json written = operations.toJson();
    const EventOperations read = EventOperations::fromJson(written);
    // Equality of the objects shows that no compared field is lost; equality of the two dumps also
    // fixes the order of keys and elements.
    EXPECT_EQ(read, operations);
    EXPECT_EQ(read.toJson().dump(), written.dump());
    EXPECT_EQ(
        written["fees"]["bands"].dump(),
        R"([{"minimum":0,"maximum":1599,"amount":400000,"clubAmount":300000},{"minimum":1600,"maximum":4000,"amount":600000}])");
}

TEST(EventOperations, readerRefusesMistypedAndIncompleteRecords)
{
    // A complete entry used as the control at the end: the refused entries in the table differ
    // from it by a missing or bad field. Its kind is payment although it is placed among the
    // expenses, which the reader accepts because only validation ties kinds to lists.
    const std::string tx =
        R"({"id":"t","kind":"payment","amount":5,"date":"d","description":"x","method":"cash","recordedAt":"r"})";
    struct Case
    {
        std::string input;
        // Type stands for a wrong JSON type or a missing required field, InvalidArgument for a
        // text that has the right type but names no enumeration value.
        enum Kind
        {
            Type,
            InvalidArgument
        } expected;
    };
    // Some rows mark fine distinctions. "fees" may be absent but not null, a list element may not
    // be null, and an amount of 5.0 is refused although it equals 5, because amounts must be JSON
    // integers. The status "paid" is a payment status and not an entry status, so it is an invalid
    // argument.
    const Case cases[] = {
        {R"([])", Case::Type},
        {R"({"fees":null})", Case::Type},
        {R"({"fees":[]})", Case::Type},
        {R"({"fees":{"fixed":1.5}})", Case::Type},
        {R"({"fees":{"bands":[{"minimum":0,"maximum":10}]}})", Case::Type},
        {R"({"fees":{"exemptTitles":[1]}})", Case::Type},
        {R"({"fees":{},"registrations":{"p":{"status":"registered"}}})", Case::Type},
        {R"({"fees":{},"registrations":{"p":{"playerId":"p"}}})", Case::Type},
        {R"({"fees":{},"registrations":{"p":7}})", Case::Type},
        {R"({"fees":{},"registrations":[]})", Case::Type},
        {R"({"fees":{},"registrations":{"p":{"playerId":"p","status":"paid"}}})", Case::InvalidArgument},
        {R"({"fees":{},"registrations":{"p":{"playerId":"p","status":"registered","buyer":"x"}}})", Case::Type},
        {R"({"fees":{},"expenses":[1]})", Case::Type},
        {R"({"fees":{},"expenses":[{"id":"t","kind":"payment","amount":5,"date":"d","description":"x","method":"cash"}]})",
         Case::Type},
        {R"({"fees":{},"expenses":[{"id":"t","kind":"gift","amount":5,"date":"d","description":"x","method":"cash","recordedAt":"r"}]})",
         Case::InvalidArgument},
        {R"({"fees":{},"expenses":[{"id":"t","kind":"expense","amount":5,"date":"d","description":"x","method":"cheque","recordedAt":"r"}]})",
         Case::InvalidArgument},
        {R"({"fees":{},"expenses":[{"id":"t","kind":"expense","amount":5.0,"date":"d","description":"x","method":"cash","recordedAt":"r"}]})",
         Case::Type},
        {R"({"fees":{},"roundStarts":[null]})", Case::Type},
        {R"({"fees":{},"halfByeRounds":["1"]})", Case::Type},
        {R"({"fees":{},"byeLimit":true})", Case::Type},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        const Json json = parseJson(c.input);
        if (c.expected == Case::Type) {
            EXPECT_THROW(EventOperations::fromJson(json), TypeError);
        } else {
            EXPECT_THROW(EventOperations::fromJson(json), InvalidArgumentError);
        }
    }
    // Without this accepted record, the expense rows above could pass merely because the reader
    // refused every expense.
    EXPECT_NO_THROW(EventOperations::fromJson(parseJson(R"({"fees":{},"expenses":[)" + tx + "]}")));
}

TEST(EventOperations, enumerationNamesAndTexts)
{
    EXPECT_EQ(enumText(EntryStatus::checkedIn), QStringLiteral("EntryStatus.checkedIn"));
    EXPECT_EQ(enumText(LedgerKind::expenseRefund), QStringLiteral("LedgerKind.expenseRefund"));
    EXPECT_EQ(enumText(PaymentMethod::transfer), QStringLiteral("PaymentMethod.transfer"));
    EXPECT_EQ(ledgerKindFromName(QStringLiteral("expenseRefund")), LedgerKind::expenseRefund);
    // Names match case-sensitively, so "Registered" is refused although "registered" is a status.
    EXPECT_THROW(entryStatusFromName(QStringLiteral("Registered")), InvalidArgumentError);
}

// Both ends belong to the band, so neighbouring bands have to be written as 1600 to 1799 and 1800
// upwards; sharing a bound would put one rating into two bands.
TEST(FeeBand, containsRatingIncludesBothBounds)
{
    const FeeBand band{1600, 1799, 3000, std::nullopt};
    EXPECT_FALSE(band.containsRating(1599));
    EXPECT_TRUE(band.containsRating(1600));
    EXPECT_TRUE(band.containsRating(1799));
    EXPECT_FALSE(band.containsRating(1800));
}

TEST(EntryRegistration, sumsOfUncheckedAmountsSaturate)
{
    // Read documents are not range-checked until they are validated; the sums must still be defined.
    const qint64 huge = std::numeric_limits<qint64>::max();
    // Fee plus charge would be twice the largest value, and so would the two payments. Both sums
    // stop at the maximum, and their difference is then 0.
    EntryRegistration registration = registrationWith(
        huge, {entry(LedgerKind::charge, huge), entry(LedgerKind::payment, huge), entry(LedgerKind::payment, huge)});
    EXPECT_EQ(registration.totalCharged(), huge);
    EXPECT_EQ(registration.netPaid(), huge);
    EXPECT_EQ(registration.balanceDue(), 0);
    registration.entries = {entry(LedgerKind::refund, huge), entry(LedgerKind::refund, huge)};
    // The lower limit is the negated maximum, one above the smallest qint64, so that the sum can
    // itself be negated without overflow. The balance then subtracts this negative sum from the
    // recorded fee and saturates at the top again.
    EXPECT_EQ(registration.netPaid(), -huge);
    EXPECT_EQ(registration.balanceDue(), huge);
}

TEST(EntryFeeStanding, paymentStatusFollowsTheOrderOfItsTests)
{
    struct Case
    {
        const char* name;
        std::optional<EntryRegistration> registration;
        std::optional<qint64> quote;
        EntryPaymentStatus status;
    };
    // Several rows satisfy more than one plausible test, so the order decides. Money received does
    // not lift an entry out of review while there is neither fee nor quote. Paying 2000 and
    // getting 2000 back counts as unpaid, not partial, since the net is 0. A payment of 100
    // against a quote of 0 leaves -100 and so a credit. A fee of 5000 credited away is settled,
    // not noFee, because a fee did exist.
    const Case cases[] = {
        {"no fee and no quote", std::nullopt, std::nullopt, EntryPaymentStatus::review},
        {"registration without fee, payments, no quote",
         registrationWith(std::nullopt, {entry(LedgerKind::payment, 2000)}),
         std::nullopt,
         EntryPaymentStatus::review},
        {"overpaid",
         registrationWith(2000, {entry(LedgerKind::payment, 2500)}),
         std::nullopt,
         EntryPaymentStatus::credit},
        {"payment without fee against a quote of 0",
         registrationWith(std::nullopt, {entry(LedgerKind::payment, 100)}),
         0,
         EntryPaymentStatus::credit},
        {"part paid",
         registrationWith(2000, {entry(LedgerKind::payment, 500)}),
         std::nullopt,
         EntryPaymentStatus::partial},
        {"quoted, nothing paid", std::nullopt, 2500, EntryPaymentStatus::unpaid},
        {"paid and refunded in full",
         registrationWith(2000, {entry(LedgerKind::payment, 2000), entry(LedgerKind::refund, 2000)}),
         std::nullopt,
         EntryPaymentStatus::unpaid},
        {"paid in full",
         registrationWith(2000, {entry(LedgerKind::payment, 2000)}),
         std::nullopt,
         EntryPaymentStatus::paid},
        {"recorded fee of 0", registrationWith(0, {}), std::nullopt, EntryPaymentStatus::noFee},
        {"quote of 0", std::nullopt, 0, EntryPaymentStatus::noFee},
        {"credited away",
         registrationWith(5000, {entry(LedgerKind::credit, 5000)}),
         std::nullopt,
         EntryPaymentStatus::settled},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(standingWith(c.registration, c.quote).paymentStatus(), c.status);
    }
    EXPECT_EQ(paymentStatusLabel(EntryPaymentStatus::settled), QStringLiteral("Settled"));
    // The label shown for a status can differ from its stored name: credit reads "Overpaid".
    EXPECT_EQ(paymentStatusLabel(EntryPaymentStatus::credit), QStringLiteral("Overpaid"));
    EXPECT_EQ(paymentStatusLabel(EntryPaymentStatus::review), QStringLiteral("Fee review"));
    EXPECT_EQ(entryPaymentStatusName(EntryPaymentStatus::noFee), QStringLiteral("noFee"));
    EXPECT_EQ(entryPaymentStatusFromName(QStringLiteral("credit")), EntryPaymentStatus::credit);
    // An unknown payment status name gives an empty optional, unlike entryStatusFromName, which
    // throws.
    EXPECT_EQ(entryPaymentStatusFromName(QStringLiteral("Credit")), std::nullopt);
}

TEST(EventOperations, netExpensesNetsRefundsAndSaturates)
{
    EventOperations operations;
    EXPECT_EQ(operations.netExpenses(), 0);
    // Refunds of expenses count against them: 12000 - 2000 = 10000.
    operations.expenses = {entry(LedgerKind::expense, 12000), entry(LedgerKind::expenseRefund, 2000)};
    EXPECT_EQ(operations.netExpenses(), 10000);
    // A record read from outside before any check: no overflow, whatever its amounts.
    const qint64 huge = std::numeric_limits<qint64>::max();
    operations.expenses = {entry(LedgerKind::expense, huge), entry(LedgerKind::expense, huge)};
    EXPECT_EQ(operations.netExpenses(), huge);
}
