/*
 * Runs the checks of the organizer record on small tables of cases and compares the exact sentence
 * of the error, so both the rule and the order of the checks are pinned. A case starts from a base
 * that should pass, or from a short ledger, applies one change through a callback and states the
 * expected sentence; an empty sentence means the call must succeed. The tests climb from the fee
 * policy through one ledger entry and one registration to the guard on saved history and the
 * record inside its tournament. refusal turns the outcome of a call into a string, while tx, band
 * and eventWithRecord build the data. Bases are made or copied anew for each case, so the cases do
 * not affect one another.
 */
#include "core/event_operations_validation.h"

#include "core/errors.h"
#include "core/json.h"
#include "core/tournament.h"

#include <gtest/gtest.h>

#include <functional>

using namespace bv::core;

namespace {

// Both ids have the form of a uuid because a registration with any other player id, such as "p1"
// below, is refused before its remaining fields matter.
const QString PlayerId = QStringLiteral("3f2b8c1e-5d4a-4e6f-9a7b-0c1d2e3f4a5b");
const QString OtherPlayerId = QStringLiteral("9a7b0c1d-2e3f-4a5b-8c1e-3f2b5d4a4e6f");

// Builds an entry that differs from others only in kind, amount and id. The tests rely on a new id
// for each call: two entries made here may stand in one ledger, and a repeated id has to be copied
// on purpose. Amounts of zero or below must pass through here unrefused, since the cases hand them
// on to the checks under test.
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
std::string refusal(const std::function<void()>& call)
{
    // Catches FormatError alone. An exception of another type leaves this function and fails the
    // test, instead of being taken for a refusal.
    try {
        call();
    } catch (const FormatError& error) {
        // An error without a sentence gets a marker text; returned as an empty string it would
        // look the same as a call that passed.
        return error.message().isEmpty() ? std::string("<no sentence>") : toStdString(error.message());
    }
    return {};
}

// A band with a regular amount of 1000 and no club amount unless the case gives them, so that
// overlap cases need to state only the two rating bounds.
FeeBand band(qint64 minimum, qint64 maximum, qint64 amount = 1000, std::optional<qint64> club = std::nullopt)
{
    return FeeBand{minimum, maximum, amount, club};
}

} // namespace

// Each case changes a default policy, which is itself valid as the first case shows. Most cases
// hold one fault, so the sentence identifies the rule that refused it.
TEST(EventOperationsValidation, feePolicyChecksInOrder)
{
    struct Case
    {
        const char* name;
        std::function<void(EntryFeePolicy&)> change;
        // The whole sentence expected from the check; empty when the policy must be accepted.
        const char* message;
    };
    const Case cases[] = {
        {"defaults", [](EntryFeePolicy&) {}, ""},
        {"adjacent bands",
         [](EntryFeePolicy& p) {
             // Both bounds belong to the band: 1599 is the last rating of the first band and 1600
             // the first of the second, so they touch without sharing a rating.
             p.bands = {band(0, 1599), band(1600, 1799)};
         },
         ""},
        {"descending bands",
         [](EntryFeePolicy& p) {
             // The same two bands the other way round. Overlap must be judged by the ratings and
             // not by the position in the list.
             p.bands = {band(1600, 1799), band(0, 1599)};
         },
         ""},
        {"gap between bands",
         [](EntryFeePolicy& p) {
             // Ratings 1001 to 1999 belong to no band, which is allowed: bands need not cover the
             // whole range.
             p.bands = {band(0, 1000), band(2000, 4000)};
         },
         ""},
        {"lower-case currency",
         [](EntryFeePolicy& p) { p.currency = QStringLiteral("eur"); },
         "Use a three-letter currency code."},
        {"currency before amounts",
         [](EntryFeePolicy& p) {
             // Two faults at once, a two-letter currency and a negative fee. The expected sentence
             // is that of the currency, which fixes the order of the two checks.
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
             // The bands run 0 to 9, 10 to 19 and so on up to 1000 to 1009. None overlap and all
             // lie within 0 to 4000, so their number, 101, is the one thing left to refuse.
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
             // Rating 1600 would fall into both bands. Compare the accepted pair above, where the
             // second band starts one point after the first ends.
             p.bands = {band(0, 1600), band(1600, 1800)};
         },
         "Rating bands must not overlap."},
        {"same minimum",
         [](EntryFeePolicy& p) {
             // Two bands of a single rating with equal minimums, so ordering them by minimum
             // cannot separate them; both claim rating 1000.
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
        // The copy proves that validation leaves the policy as it was. The descending bands are
        // the telling case: sorting them in place would make the comparison fail.
        const EntryFeePolicy before = policy;
        EXPECT_EQ(refusal([&] { validateEntryFeePolicy(policy); }), std::string(c.message));
        EXPECT_EQ(policy, before);
    }
}

// Adds one entry to a ledger that is already filled and checks both the sentence and the ledger
// afterwards. The cases cover the balance rules, the upper limits of the totals, repeated ids and
// the fields of the entry itself.
TEST(EventOperationsValidation, addTransactionGuardsTheLedger)
{
    struct Case
    {
        const char* name;
        // The registration's recorded fee. It counts towards the charges, so it can cover a credit
        // and also use up the limit of the charge total.
        std::optional<qint64> fee;
        QList<LedgerTransaction> before;
        // Receives the entries already in the ledger, because the repeated id case must return one
        // of them; a newly built entry would carry another id.
        std::function<LedgerTransaction(const QList<LedgerTransaction>&)> next;
        const char* message;
    };
    // Returns a callback for the cases that ignore the earlier entries. The kind and amount are
    // captured by value, as the parameters are gone by the time the callback runs.
    auto make = [](LedgerKind kind, qint64 amount) {
        return [=](const QList<LedgerTransaction>&) {
            return tx(kind, amount);
        };
    };
    // The limits are tested on both sides. After a payment of 1000 a refund of 1000 passes and
    // 1001 does not; a fee of 500 covers a credit of 500, and a charge of 300 covers one of 300.
    // Payments may reach MaxMoneyCents exactly, but one cent more is refused, and a fee of
    // MaxMoneyCents leaves no room for a charge of 1.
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
             // Spaces alone count as no description, so a test for an empty string would not be
             // enough.
             t.description = QStringLiteral("   ");
             return t;
         },
         "Check the transaction amount, date and description."},
        {"impossible date",
         std::nullopt,
         {},
         [](const QList<LedgerTransaction>&) {
             LedgerTransaction t = tx(LedgerKind::payment, 100);
             // The text has the right shape, but February 2025 ends on the 28th; the date must
             // exist in the calendar.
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
             // One character over the accepted length, assuming nothing else is wrong with the
             // entry, since a payment of 100 passes every other rule.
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
        // The fee is set without a reason or recording date. Adding an entry does not ask for
        // them; that rule belongs to the check of the whole registration.
        registration.fee = c.fee;
        // Fills the ledger directly, bypassing addTransaction, so that the call below is the only
        // one whose outcome is measured.
        registration.entries = c.before;
        // Built outside refusal, so a sentence caught below can come only from addTransaction and
        // not from making the entry.
        const LedgerTransaction next = c.next(c.before);
        const std::string message = refusal([&] { registration.addTransaction(next); });
        EXPECT_EQ(message, std::string(c.message));
        // A refused entry must leave the ledger at its old length; an accepted one makes it
        // exactly one longer.
        EXPECT_EQ(registration.entries.size(), c.before.size() + (message.empty() ? 1 : 0));
        if (message.empty()) {
            // The new entry goes to the end, unchanged. Order matters, because validation replays
            // the ledger from first to last.
            EXPECT_EQ(registration.entries.last(), next);
        }
    }
}

// Checks a finished registration, whose entries may have come from a file instead of through
// addTransaction. The ledger must therefore be one that could have been recorded entry by entry.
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
             // Only the reason is left out here, while the recording time is given. The negative
             // fee case below lacks both and still gets the amount sentence, so the range is
             // checked before the reason and date.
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
             // Replayed in order, the net payments go from 0 to 500 and back to 0, which is
             // allowed.
             r.entries = {tx(LedgerKind::payment, 500), tx(LedgerKind::refund, 500)};
         },
         ""},
        {"refund recorded before its payment",
         [](EntryRegistration& r) {
             // The same two entries reversed. The final total is again 0, but the refund comes
             // first, when nothing has been paid, so a check of the totals alone would miss it.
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
        EXPECT_EQ(refusal([&] { validateEntryRegistration(registration); }), std::string(c.message));
    }
}

// Compares a saved record with its update. Contact details and status may change and ledgers may
// grow at their end, while recorded fees, entries and the currency stay fixed once money is
// recorded.
TEST(EventOperationsValidation, historyGuardKeepsRecordedMoney)
{
    EventOperations stored;
    EntryRegistration paid(PlayerId);
    paid.fee = 5000;
    paid.feeReason = QStringLiteral("Fixed entry fee");
    paid.feeRecordedAt = QStringLiteral("2025-05-01T10:00:00.000Z");
    paid.entries = {tx(LedgerKind::payment, 3000)};
    stored.registrations.insert(PlayerId, paid);
    // A registration with neither fee nor entries, so that one case can show it may be removed
    // while the paid one may not.
    stored.registrations.insert(OtherPlayerId, EntryRegistration(OtherPlayerId));
    stored.expenses = {tx(LedgerKind::expense, 800)};

    struct Case
    {
        const char* name;
        std::function<void(EventOperations&)> change;
        const char* message;
    };
    // The saved record has no fee policy, so the currency case has to create one; the guard must
    // notice the new currency even then. An entry put before the saved one is refused as a change,
    // not accepted as growth, because saved entries are compared by position.
    const Case cases[] = {
        {"unchanged", [](EventOperations&) {}, ""},
        {"status and e-mail",
         [](EventOperations& o) {
             // Neither field is part of the financial history, so both stay editable after a
             // payment.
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
         [](EventOperations& o) { o.fees.emplace().currency = QStringLiteral("HUF"); },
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
        // Copying keeps the ids of the saved entries. Rebuilding the record with tx would give new
        // ids, and even the unchanged case would then look like an edit.
        EventOperations updated = stored;
        c.change(updated);
        EXPECT_EQ(refusal([&] { EventOperations::checkUpdateKeepsHistory(&stored, &updated); }),
                  std::string(c.message));
    }
}

// Covers the guard when one or both records are null, and what counts as recorded money.
TEST(EventOperationsValidation, historyGuardWithMissingRecords)
{
    EventOperations withoutMoney;
    withoutMoney.registrations.insert(PlayerId, EntryRegistration(PlayerId));
    EventOperations changedCurrency = withoutMoney;
    changedCurrency.fees.emplace().currency = QStringLiteral("HUF");
    // The update now differs in currency and has lost a registration. Both are accepted below,
    // since the saved record holds no money.
    changedCurrency.registrations.remove(PlayerId);

    EXPECT_EQ(refusal([&] { EventOperations::checkUpdateKeepsHistory(nullptr, nullptr); }), std::string());
    // Without a saved record there is no history to keep, so any first record passes.
    EXPECT_EQ(refusal([&] { EventOperations::checkUpdateKeepsHistory(nullptr, &changedCurrency); }), std::string());
    EXPECT_EQ(refusal([&] { EventOperations::checkUpdateKeepsHistory(&withoutMoney, &changedCurrency); }),
              std::string());
    // Dropping the whole record is refused even though it holds no money, which is stricter than
    // removing a single registration from it.
    EXPECT_EQ(refusal([&] { EventOperations::checkUpdateKeepsHistory(&withoutMoney, nullptr); }),
              std::string("Keep the existing registration and finance history."));

    EXPECT_FALSE(withoutMoney.hasRecordedMoney());
    EventOperations zeroFee = withoutMoney;
    // A fee of 0 is still a recorded fee and differs from having none; testing the amount instead
    // of its presence would lose this.
    zeroFee.registrations.find(PlayerId)->fee = 0;
    EXPECT_TRUE(zeroFee.hasRecordedMoney());
    EventOperations expenseOnly;
    // Money outside the registrations counts too: one expense of 1 is enough with no registration
    // at all.
    expenseOnly.expenses = {tx(LedgerKind::expense, 1)};
    EXPECT_TRUE(expenseOnly.hasRecordedMoney());
}

namespace {

// A five-round event with two registered entrants, a paid entry and one expense. Valid as built.
Tournament eventWithRecord()
{
    Tournament tournament(QStringLiteral("Spring Open"));
    tournament.plannedRounds = 5;
    tournament.startDate = QStringLiteral("2025-05-01");
    tournament.endDate = QStringLiteral("2025-05-05");
    TournamentPlayer anna(QStringLiteral("Anna"), 1);
    anna.directoryId = PlayerId;
    TournamentPlayer bela(QStringLiteral("Béla"), 2);
    bela.directoryId = OtherPlayerId;
    // The guest has no directory id and no registration. The bye cases use this player to show
    // that the bye policy also covers players who are not registered.
    TournamentPlayer guest(QStringLiteral("Guest"), 3);
    tournament.players = {anna, bela, guest};

    EventOperations operations;
    EntryRegistration paid(PlayerId);
    paid.fee = 5000;
    paid.feeReason = QStringLiteral("Fixed entry fee");
    paid.feeRecordedAt = QStringLiteral("2025-04-20T10:00:00.000Z");
    paid.entries = {tx(LedgerKind::payment, 5000)};
    operations.registrations.insert(PlayerId, paid);
    operations.registrations.insert(OtherPlayerId, EntryRegistration(OtherPlayerId));
    operations.expenses = {tx(LedgerKind::expense, 500)};
    // Round 2 has no start time, and rounds 4 and 5 are not listed. An empty text keeps the place
    // of its round, since the position in the list gives the round.
    operations.roundStarts = {QStringLiteral("2025-05-01T10:00"), QString(), QStringLiteral("2025-05-02T10:00")};
    tournament.operations = operations;
    return tournament;
}

// Gives the cases short access to the record they change. The tournament must already hold one, as
// those of eventWithRecord do, because nothing is checked here.
EventOperations& ops(Tournament& t)
{
    return *t.operations;
}

} // namespace

// Validates the record against the tournament around it, whose rounds, dates, players and byes
// decide many of the rules. Each case spoils one part of the valid event.
TEST(EventOperationsValidation, recordChecksRunInOrder)
{
    struct Case
    {
        const char* name;
        std::function<void(Tournament&)> change;
        const char* message;
    };
    const Case cases[] = {
        {"valid as built", [](Tournament&) {}, ""},
        {"fee policy first",
         [](Tournament& t) {
             // Together with the empty time zone on the next line this makes two faults; the
             // currency sentence shows that the fee policy is checked first.
             ops(t).fees.emplace().currency = QStringLiteral("eur");
             ops(t).timeZone = QString();
         },
         "Use a three-letter currency code."},
        {"empty time zone", [](Tournament& t) { ops(t).timeZone = QString(); }, "Invalid event operations."},
        {"zone with an offset in its first part",
         [](Tournament& t) { ops(t).timeZone = QStringLiteral("UTC+1"); },
         "Invalid event operations."},
        {"zone with an offset in a later part",
         [](Tournament& t) { ops(t).timeZone = QStringLiteral("Etc/GMT+1"); },
         ""},
        {"zone with a region", [](Tournament& t) { ops(t).timeZone = QStringLiteral("Europe/Budapest"); }, ""},
        {"venue too long",
         [](Tournament& t) { ops(t).venue = QString(501, QLatin1Char('v')); },
         "Invalid event operations."},
        {"more start times than rounds",
         [](Tournament& t) { ops(t).roundStarts = QList<QString>(6, QString()); },
         "Invalid event operations."},
        {"deadline with seconds",
         [](Tournament& t) { ops(t).registrationDeadline = QStringLiteral("2025-04-30T20:00:00"); },
         "Use a valid registration deadline."},
        {"start times going back",
         [](Tournament& t) {
             // The empty second round does not restart the comparison: 09:00 in round 3 is
             // measured against 10:00 in round 1 and refused.
             ops(t).roundStarts = {QStringLiteral("2025-05-01T10:00"), QString(), QStringLiteral("2025-05-01T09:00")};
         },
         "Round times must be valid and chronological."},
        {"two equal start times",
         [](Tournament& t) {
             // Times must rise strictly, so even an equal pair is refused.
             ops(t).roundStarts = {QStringLiteral("2025-05-01T10:00"), QStringLiteral("2025-05-01T10:00")};
         },
         "Round times must be valid and chronological."},
        {"start time with a space",
         [](Tournament& t) { ops(t).roundStarts = {QStringLiteral("2025-05-01 10:00")}; },
         "Round times must be valid and chronological."},
        {"start after the end date",
         [](Tournament& t) { ops(t).roundStarts = {QStringLiteral("2025-05-06T10:00")}; },
         "Round times must fall within the tournament dates."},
        {"start before the start date",
         [](Tournament& t) { ops(t).roundStarts = {QStringLiteral("2025-04-30T10:00")}; },
         "Round times must fall within the tournament dates."},
        {"start against the round date",
         [](Tournament& t) {
             // Round 1 agrees and round 2 has neither date nor time, but round 3 starts on 2 May
             // against a report date of 3 May.
             t.roundDates = {QStringLiteral("2025-05-01"), QString(), QStringLiteral("2025-05-03")};
         },
         "Round schedule and report dates must agree."},
        {"start matching the round dates",
         [](Tournament& t) {
             // Round 2 has a report date and no start time, so there is nothing to compare; rounds
             // 1 and 3 agree.
             t.roundDates = {QStringLiteral("2025-05-01"), QStringLiteral("2025-05-04"), QStringLiteral("2025-05-02")};
         },
         ""},
        {"bye limit above the rounds", [](Tournament& t) { ops(t).byeLimit = 6; }, "Invalid requested-bye policy."},
        {"half-bye round 0", [](Tournament& t) { ops(t).halfByeRounds = {0}; }, "Invalid requested-bye policy."},
        {"three half-point byes over a limit of two",
         [](Tournament& t) {
             ops(t).byeLimit = 2;
             for (const qint64 round : {1, 2, 3}) {
                 t.players[2].byes.insert(round, 0.5);
             }
         },
         "Requested half-point byes do not match the event policy."},
        {"full and zero byes do not count",
         [](Tournament& t) {
             // With a limit of 1 the player has three byes, of which only the one worth 0.5
             // counts, so the limit is reached but not passed.
             ops(t).byeLimit = 1;
             t.players[2].byes.insert(1, 0.5);
             t.players[2].byes.insert(2, 1.0);
             t.players[2].byes.insert(3, 0.0);
         },
         ""},
        {"no limit",
         [](Tournament& t) {
             // Four half-point byes pass because the event as built sets no limit.
             for (const qint64 round : {1, 2, 3, 4}) {
                 t.players[2].byes.insert(round, 0.5);
             }
         },
         ""},
        {"half-point bye outside the allowed rounds",
         [](Tournament& t) {
             ops(t).halfByeRounds = {1, 2};
             // One bye is enough to fail here: round 3 is not among the allowed rounds 1 and 2,
             // whatever the limit on their number.
             t.players[0].byes.insert(3, 0.5);
         },
         "Requested half-point byes do not match the event policy."},
        {"registration key against its player id",
         [](Tournament& t) {
             // Taken as a copy, because the entry that find refers to is removed on the next line.
             EntryRegistration moved = *ops(t).registrations.find(OtherPlayerId);
             ops(t).registrations.remove(OtherPlayerId);
             ops(t).registrations.insert(QStringLiteral("0b3f0a66-8d0c-4a52-9a1e-0d9f7e7c6b5a"), moved);
         },
         "Registration must reference a tournament player."},
        {"registration of a player who left",
         [](Tournament& t) { t.players.removeAt(1); },
         "Registration must reference a tournament player."},
        {"registration checked after its key",
         [](Tournament& t) { ops(t).registrations.find(OtherPlayerId)->phone = QString(101, QLatin1Char('1')); },
         "Invalid registration."},
        {"same transaction in two registrations",
         [](Tournament& t) {
             // Each registration would pass alone. The entries share an id across two
             // registrations, which only a check over the whole record can see.
             ops(t).registrations.find(OtherPlayerId)->entries = ops(t).registrations.find(PlayerId)->entries;
         },
         "Duplicate transaction."},
        {"expense reusing an entry id",
         [](Tournament& t) {
             LedgerTransaction copy = tx(LedgerKind::expense, 100);
             // A proper expense in every other respect. Ids must be unique across registrations
             // and expenses together, not just within one ledger.
             copy.id = ops(t).registrations.find(PlayerId)->entries[0].id;
             ops(t).expenses.append(copy);
         },
         "Invalid expense entry."},
        {"payment in the expense ledger",
         [](Tournament& t) { ops(t).expenses.append(tx(LedgerKind::payment, 100)); },
         "Invalid expense entry."},
        {"expense checked as a transaction",
         [](Tournament& t) { ops(t).expenses.append(tx(LedgerKind::expense, 0)); },
         "Check the transaction amount, date and description."},
        {"lone expense refund",
         [](Tournament& t) { ops(t).expenses = {tx(LedgerKind::expenseRefund, 100)}; },
         "Expense refunds cannot exceed expenses."},
        {"refunds beyond the expenses",
         [](Tournament& t) {
             // The first refund leaves 300 of the 500. The second brings the refunds to 600, so
             // the running total and not the single amount decides.
             ops(t).expenses = {
                 tx(LedgerKind::expense, 500), tx(LedgerKind::expenseRefund, 200), tx(LedgerKind::expenseRefund, 400)};
         },
         "Expense refunds cannot exceed expenses."},
        {"refund of the whole expense",
         [](Tournament& t) {
             ops(t).expenses = {tx(LedgerKind::expense, 500), tx(LedgerKind::expenseRefund, 500)};
         },
         ""},
        {"expenses beyond the money range",
         [](Tournament& t) {
             // Each amount is within range, but their sum is one cent over MaxMoneyCents. This
             // case shares its sentence with the excessive refunds.
             ops(t).expenses = {tx(LedgerKind::expense, MaxMoneyCents), tx(LedgerKind::expense, 1)};
         },
         "Expense refunds cannot exceed expenses."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new event for each case, since the changes remove players and registrations that later
        // cases need.
        Tournament tournament = eventWithRecord();
        c.change(tournament);
        EXPECT_EQ(refusal([&] { tournament.operations->validate(tournament); }), std::string(c.message));
    }
}
