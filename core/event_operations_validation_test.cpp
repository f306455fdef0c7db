#include "core/event_operations_validation.h"

#include "core/errors.h"

#include <gtest/gtest.h>

#include <functional>

using namespace bv::core;

namespace {

const QString PlayerId = QStringLiteral("3f2b8c1e-5d4a-4e6f-9a7b-0c1d2e3f4a5b");
const QString OtherPlayerId = QStringLiteral("9a7b0c1d-2e3f-4a5b-8c1e-3f2b5d4a4e6f");

LedgerTransaction tx(LedgerKind kind, qint64 amount)
{
    return LedgerTransaction::create(kind,
                                     amount,
                                     QStringLiteral("2025-05-01"),
                                     QStringLiteral("Entry fee"),
                                     PaymentMethod::transfer,
                                     QStringLiteral("REF-1"));
}

// Empty when the call passes, else the sentence of its format error.
QString refusal(const std::function<void()>& call)
{
    try {
        call();
    } catch (const FormatError& error) {
        return error.message().isEmpty() ? QStringLiteral("<no sentence>") : error.message();
    }
    return {};
}

FeeBand band(qint64 minimum, qint64 maximum, qint64 amount = 1000, std::optional<qint64> club = std::nullopt)
{
    return FeeBand{minimum, maximum, amount, club};
}

} // namespace

TEST(EventOperationsValidation, datePredicatesRequireRealCalendarValues)
{
    EXPECT_TRUE(isValidIsoDate(QStringLiteral("2024-02-29")));
    EXPECT_FALSE(isValidIsoDate(QStringLiteral("2025-02-29")));
    EXPECT_FALSE(isValidIsoDate(QStringLiteral("2025-02-30")));
    EXPECT_FALSE(isValidIsoDate(QStringLiteral("2025-13-01")));
    EXPECT_FALSE(isValidIsoDate(QStringLiteral("2025-1-01")));
    EXPECT_FALSE(isValidIsoDate(QStringLiteral("2025-01-01 ")));
    EXPECT_TRUE(isValidLocalDateTime(QStringLiteral("2025-05-01T23:59")));
    EXPECT_FALSE(isValidLocalDateTime(QStringLiteral("2025-05-01T24:00")));
    EXPECT_FALSE(isValidLocalDateTime(QStringLiteral("2025-05-01T10:60")));
    EXPECT_FALSE(isValidLocalDateTime(QStringLiteral("2025-05-01 10:00")));
    EXPECT_FALSE(isValidLocalDateTime(QStringLiteral("2025-05-01T10:00:00")));
    EXPECT_FALSE(isValidLocalDateTime(QStringLiteral("2025-02-30T10:00")));
    EXPECT_TRUE(isValidRecordingTime(QStringLiteral("2025-05-01T10:00:00.123Z")));
    EXPECT_TRUE(isValidRecordingTime(QStringLiteral("2025-05-01")));
    EXPECT_FALSE(isValidRecordingTime(QStringLiteral("yesterday")));
    EXPECT_FALSE(isValidRecordingTime(QString()));
}

TEST(EventOperationsValidation, feePolicyChecksInOrder)
{
    struct Case
    {
        const char* name;
        std::function<void(EntryFeePolicy&)> change;
        const char* message;
    };
    const Case cases[] = {
        {"defaults", [](EntryFeePolicy&) {}, ""},
        {"adjacent bands",
         [](EntryFeePolicy& p) {
             p.bands = {band(0, 1599), band(1600, 1799)};
         },
         ""},
        {"descending bands",
         [](EntryFeePolicy& p) {
             p.bands = {band(1600, 1799), band(0, 1599)};
         },
         ""},
        {"gap between bands",
         [](EntryFeePolicy& p) {
             p.bands = {band(0, 1000), band(2000, 4000)};
         },
         ""},
        {"lower-case currency",
         [](EntryFeePolicy& p) { p.currency = QStringLiteral("eur"); },
         "Use a three-letter currency code."},
        {"currency before amounts",
         [](EntryFeePolicy& p) {
             p.currency = QStringLiteral("EU");
             p.fixed = -1;
         },
         "Use a three-letter currency code."},
        {"negative fixed fee", [](EntryFeePolicy& p) { p.fixed = -1; }, "Amount is outside the supported range."},
        {"loyalty discount too large",
         [](EntryFeePolicy& p) { p.loyaltyDiscount = MaxMoneyCents + 1; },
         "Amount is outside the supported range."},
        {"club minimum too large", [](EntryFeePolicy& p) { p.clubMinimum = 2001; }, "Invalid fee policy."},
        {"loyalty after too large", [](EntryFeePolicy& p) { p.loyaltyAfter = 1000; }, "Invalid fee policy."},
        {"too many bands",
         [](EntryFeePolicy& p) {
             for (int i = 0; i < 101; ++i) {
                 p.bands.append(band(i * 10, i * 10 + 9));
             }
         },
         "Invalid fee policy."},
        {"review note too long",
         [](EntryFeePolicy& p) { p.reviewNote = QString(4001, QLatin1Char('x')); },
         "Invalid fee policy."},
        {"unknown title",
         [](EntryFeePolicy& p) { p.exemptTitles.insert(QStringLiteral("NM")); },
         "Invalid exempt title."},
        {"shared boundary",
         [](EntryFeePolicy& p) {
             p.bands = {band(0, 1600), band(1600, 1800)};
         },
         "Rating bands must not overlap."},
        {"same minimum",
         [](EntryFeePolicy& p) {
             p.bands = {band(1000, 1000), band(1000, 1000)};
         },
         "Rating bands must not overlap."},
        {"maximum above 4000", [](EntryFeePolicy& p) { p.bands = {band(0, 4001)}; }, "Rating bands must not overlap."},
        {"negative minimum", [](EntryFeePolicy& p) { p.bands = {band(-1, 100)}; }, "Rating bands must not overlap."},
        {"maximum below minimum",
         [](EntryFeePolicy& p) { p.bands = {band(200, 100)}; },
         "Rating bands must not overlap."},
        {"negative band amount",
         [](EntryFeePolicy& p) { p.bands = {band(0, 100, -1)}; },
         "Amount is outside the supported range."},
        {"negative club amount",
         [](EntryFeePolicy& p) { p.bands = {band(0, 100, 1000, -1)}; },
         "Amount is outside the supported range."},
        {"club above regular",
         [](EntryFeePolicy& p) { p.bands = {band(0, 100, 1000, 1001)}; },
         "Club fee cannot exceed the regular fee."},
        {"club equal to regular", [](EntryFeePolicy& p) { p.bands = {band(0, 100, 1000, 1000)}; }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EntryFeePolicy policy;
        c.change(policy);
        const EntryFeePolicy before = policy;
        EXPECT_EQ(refusal([&] { validateEntryFeePolicy(policy); }), QString::fromUtf8(c.message));
        EXPECT_EQ(policy, before);
    }
}

TEST(EventOperationsValidation, addTransactionGuardsTheLedger)
{
    struct Case
    {
        const char* name;
        std::optional<qint64> fee;
        QList<LedgerTransaction> before;
        std::function<LedgerTransaction(const QList<LedgerTransaction>&)> next;
        const char* message;
    };
    auto make = [](LedgerKind kind, qint64 amount) {
        return [=](const QList<LedgerTransaction>&) {
            return tx(kind, amount);
        };
    };
    const Case cases[] = {
        {"first payment", std::nullopt, {}, make(LedgerKind::payment, 1000), ""},
        {"refund of all payments", std::nullopt, {tx(LedgerKind::payment, 1000)}, make(LedgerKind::refund, 1000), ""},
        {"refund above payments",
         std::nullopt,
         {tx(LedgerKind::payment, 1000)},
         make(LedgerKind::refund, 1001),
         "A refund cannot exceed net payments."},
        {"credit without charges", std::nullopt, {}, make(LedgerKind::credit, 1), "A credit cannot exceed charges."},
        {"credit against fee", 500, {}, make(LedgerKind::credit, 500), ""},
        {"credit against charge", std::nullopt, {tx(LedgerKind::charge, 300)}, make(LedgerKind::credit, 300), ""},
        {"zero amount",
         std::nullopt,
         {},
         make(LedgerKind::payment, 0),
         "Check the transaction amount, date and description."},
        {"negative amount", std::nullopt, {}, make(LedgerKind::payment, -5), "Amount is outside the supported range."},
        {"expense in a registration",
         std::nullopt,
         {},
         make(LedgerKind::expense, 100),
         "Use the tournament expense ledger."},
        {"expense refund in a registration",
         std::nullopt,
         {},
         make(LedgerKind::expenseRefund, 100),
         "Use the tournament expense ledger."},
        {"repeated id",
         std::nullopt,
         {tx(LedgerKind::payment, 100)},
         [](const QList<LedgerTransaction>& before) { return before[0]; },
         "Transaction already recorded."},
        {"payments at the limit",
         std::nullopt,
         {tx(LedgerKind::payment, MaxMoneyCents - 1)},
         make(LedgerKind::payment, 1),
         ""},
        {"payments above the limit",
         std::nullopt,
         {tx(LedgerKind::payment, MaxMoneyCents)},
         make(LedgerKind::payment, 1),
         "Payment total is too large."},
        {"charges above the limit", MaxMoneyCents, {}, make(LedgerKind::charge, 1), "Charge total is too large."},
        {"blank description",
         std::nullopt,
         {},
         [](const QList<LedgerTransaction>&) {
             LedgerTransaction t = tx(LedgerKind::payment, 100);
             t.description = QStringLiteral("   ");
             return t;
         },
         "Check the transaction amount, date and description."},
        {"impossible date",
         std::nullopt,
         {},
         [](const QList<LedgerTransaction>&) {
             LedgerTransaction t = tx(LedgerKind::payment, 100);
             t.date = QStringLiteral("2025-02-30");
             return t;
         },
         "Check the transaction amount, date and description."},
        {"id that is no uuid",
         std::nullopt,
         {},
         [](const QList<LedgerTransaction>&) {
             LedgerTransaction t = tx(LedgerKind::payment, 100);
             t.id = QStringLiteral("receipt-7");
             return t;
         },
         "Check the transaction amount, date and description."},
        {"reference too long",
         std::nullopt,
         {},
         [](const QList<LedgerTransaction>&) {
             LedgerTransaction t = tx(LedgerKind::payment, 100);
             t.reference = QString(501, QLatin1Char('r'));
             return t;
         },
         "Check the transaction amount, date and description."},
        {"unreadable recording time",
         std::nullopt,
         {},
         [](const QList<LedgerTransaction>&) {
             LedgerTransaction t = tx(LedgerKind::payment, 100);
             t.recordedAt = QStringLiteral("now");
             return t;
         },
         "Check the transaction amount, date and description."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EntryRegistration registration(PlayerId);
        registration.fee = c.fee;
        registration.entries = c.before;
        const LedgerTransaction next = c.next(c.before);
        const QString message = refusal([&] { registration.addTransaction(next); });
        EXPECT_EQ(message, QString::fromUtf8(c.message));
        EXPECT_EQ(registration.entries.size(), c.before.size() + (message.isEmpty() ? 1 : 0));
        if (message.isEmpty()) {
            EXPECT_EQ(registration.entries.last(), next);
        }
    }
}

TEST(EventOperationsValidation, billingDetailsLooseAndStrict)
{
    struct Case
    {
        const char* name;
        std::function<void(BillingDetails&)> change;
        bool strict;
        const char* message;
    };
    const auto complete = [](BillingDetails& d) {
        d.name = QStringLiteral("Chess Club");
        d.address = QStringLiteral("Fő utca 1");
        d.country = QStringLiteral("HU");
    };
    const Case cases[] = {
        {"empty, loose", [](BillingDetails&) {}, false, ""},
        {"empty, strict", [](BillingDetails&) {}, true, "Invalid billing details."},
        {"complete, strict", complete, true, ""},
        {"blank name, strict",
         [&](BillingDetails& d) {
             complete(d);
             d.name = QStringLiteral("  ");
         },
         true,
         "Billing name, address and country are required."},
        {"lower-case country",
         [](BillingDetails& d) { d.country = QStringLiteral("hu"); },
         false,
         "Invalid billing details."},
        {"postal code too long",
         [](BillingDetails& d) { d.postalCode = QString(11, QLatin1Char('1')); },
         false,
         "Invalid billing details."},
        {"tax id too long",
         [](BillingDetails& d) { d.taxId = QString(41, QLatin1Char('1')); },
         false,
         "Invalid billing details."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BillingDetails details;
        c.change(details);
        EXPECT_EQ(refusal([&] { validateBillingDetails(details, c.strict); }), QString::fromUtf8(c.message));
    }
}

TEST(EventOperationsValidation, registrationChecksAndLedgerReplay)
{
    struct Case
    {
        const char* name;
        std::function<void(EntryRegistration&)> change;
        const char* message;
    };
    const Case cases[] = {
        {"plain registration", [](EntryRegistration&) {}, ""},
        {"player id that is no uuid",
         [](EntryRegistration& r) { r.playerId = QStringLiteral("p1"); },
         "Invalid registration."},
        {"phone too long",
         [](EntryRegistration& r) { r.phone = QString(101, QLatin1Char('1')); },
         "Invalid registration."},
        {"fee without reason",
         [](EntryRegistration& r) {
             r.fee = 1000;
             r.feeRecordedAt = QStringLiteral("2025-05-01T10:00:00.000Z");
         },
         "The fee needs a reason and recording date."},
        {"negative fee", [](EntryRegistration& r) { r.fee = -1; }, "Amount is outside the supported range."},
        {"recorded fee",
         [](EntryRegistration& r) {
             r.fee = 1000;
             r.feeReason = QStringLiteral("Fixed entry fee");
             r.feeRecordedAt = QStringLiteral("2025-05-01T10:00:00.000Z");
         },
         ""},
        {"bad buyer",
         [](EntryRegistration& r) { r.buyer.country = QStringLiteral("HUN"); },
         "Invalid billing details."},
        {"ledger that could be recorded",
         [](EntryRegistration& r) {
             r.entries = {tx(LedgerKind::payment, 500), tx(LedgerKind::refund, 500)};
         },
         ""},
        {"refund recorded before its payment",
         [](EntryRegistration& r) {
             r.entries = {tx(LedgerKind::refund, 500), tx(LedgerKind::payment, 500)};
         },
         "A refund cannot exceed net payments."},
        {"expense inside a registration",
         [](EntryRegistration& r) { r.entries = {tx(LedgerKind::expense, 500)}; },
         "Use the tournament expense ledger."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EntryRegistration registration(PlayerId);
        c.change(registration);
        EXPECT_EQ(refusal([&] { validateEntryRegistration(registration); }), QString::fromUtf8(c.message));
    }
}

TEST(EventOperationsValidation, historyGuardKeepsRecordedMoney)
{
    EventOperations stored;
    EntryRegistration paid(PlayerId);
    paid.fee = 5000;
    paid.feeReason = QStringLiteral("Fixed entry fee");
    paid.feeRecordedAt = QStringLiteral("2025-05-01T10:00:00.000Z");
    paid.entries = {tx(LedgerKind::payment, 3000)};
    stored.registrations.insert(PlayerId, paid);
    stored.registrations.insert(OtherPlayerId, EntryRegistration(OtherPlayerId));
    stored.expenses = {tx(LedgerKind::expense, 800)};

    struct Case
    {
        const char* name;
        std::function<void(EventOperations&)> change;
        const char* message;
    };
    const Case cases[] = {
        {"unchanged", [](EventOperations&) {}, ""},
        {"status and e-mail",
         [](EventOperations& o) {
             o.registrations.find(PlayerId)->status = EntryStatus::checkedIn;
             o.registrations.find(PlayerId)->email = QStringLiteral("new@example.org");
         },
         ""},
        {"appended entry",
         [](EventOperations& o) { o.registrations.find(PlayerId)->entries.append(tx(LedgerKind::refund, 100)); },
         ""},
        {"appended expense", [](EventOperations& o) { o.expenses.append(tx(LedgerKind::expenseRefund, 100)); }, ""},
        {"registration without money removed", [](EventOperations& o) { o.registrations.remove(OtherPlayerId); }, ""},
        {"currency changed",
         [](EventOperations& o) { o.fees.currency = QStringLiteral("HUF"); },
         "Currency cannot change after recording money."},
        {"fee changed",
         [](EventOperations& o) { o.registrations.find(PlayerId)->fee = 4000; },
         "Recorded fees cannot change. Add a charge or credit."},
        {"fee cleared",
         [](EventOperations& o) { o.registrations.find(PlayerId)->fee.reset(); },
         "Recorded fees cannot change. Add a charge or credit."},
        {"fee reason changed",
         [](EventOperations& o) { o.registrations.find(PlayerId)->feeReason = QStringLiteral("Rating band"); },
         "Recorded fees cannot change. Add a charge or credit."},
        {"registration with money removed",
         [](EventOperations& o) { o.registrations.remove(PlayerId); },
         "Keep the registration with its financial history."},
        {"last entry removed",
         [](EventOperations& o) { o.registrations.find(PlayerId)->entries.clear(); },
         "Recorded transactions cannot be deleted."},
        {"entry description edited",
         [](EventOperations& o) { o.registrations.find(PlayerId)->entries[0].description = QStringLiteral("Cash"); },
         "Recorded transactions cannot be changed. Add a correcting entry."},
        {"entry inserted before the saved one",
         [](EventOperations& o) { o.registrations.find(PlayerId)->entries.prepend(tx(LedgerKind::payment, 10)); },
         "Recorded transactions cannot be changed. Add a correcting entry."},
        {"expense removed", [](EventOperations& o) { o.expenses.clear(); }, "Recorded transactions cannot be deleted."},
        {"expense amount edited",
         [](EventOperations& o) { o.expenses[0].amount = 801; },
         "Recorded transactions cannot be changed. Add a correcting entry."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EventOperations updated = stored;
        c.change(updated);
        EXPECT_EQ(refusal([&] { EventOperations::checkUpdateKeepsHistory(&stored, &updated); }),
                  QString::fromUtf8(c.message));
    }
}

TEST(EventOperationsValidation, historyGuardWithMissingRecords)
{
    EventOperations withoutMoney;
    withoutMoney.registrations.insert(PlayerId, EntryRegistration(PlayerId));
    EventOperations changedCurrency = withoutMoney;
    changedCurrency.fees.currency = QStringLiteral("HUF");
    changedCurrency.registrations.remove(PlayerId);

    EXPECT_EQ(refusal([&] { EventOperations::checkUpdateKeepsHistory(nullptr, nullptr); }), QString());
    EXPECT_EQ(refusal([&] { EventOperations::checkUpdateKeepsHistory(nullptr, &changedCurrency); }), QString());
    EXPECT_EQ(refusal([&] { EventOperations::checkUpdateKeepsHistory(&withoutMoney, &changedCurrency); }), QString());
    EXPECT_EQ(refusal([&] { EventOperations::checkUpdateKeepsHistory(&withoutMoney, nullptr); }),
              QStringLiteral("Keep the existing registration and finance history."));

    EXPECT_FALSE(withoutMoney.hasRecordedMoney());
    EventOperations zeroFee = withoutMoney;
    zeroFee.registrations.find(PlayerId)->fee = 0;
    EXPECT_TRUE(zeroFee.hasRecordedMoney());
    EventOperations expenseOnly;
    expenseOnly.expenses = {tx(LedgerKind::expense, 1)};
    EXPECT_TRUE(expenseOnly.hasRecordedMoney());
}
