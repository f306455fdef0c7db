/*
 * Checks the finance changes end to end: a test stores a tournament, loads it into a controller,
 * queues a change and compares the outcome text, then reads the listed tournament again to see
 * what was saved. The outcome is "<ok>" or the error's message, so refusals are pinned word for
 * word. Payments and whole saves carry what a page saw earlier, and several tests alter the stored
 * record between that look and the save to prove the refusal. The band proposals are tested as
 * plain functions without a store, and the last test runs a real synchronization against a fake
 * service.
 */
#include "finance/finance_changes.h"

#include "core/errors.h"
#include "finance/entry_fees.h"
#include "finance/entry_registrations.h"
#include "finance/testing/finance_fixtures.h"
#include "store/account_client.h"
#include "store/testing/fake_service.h"
#include "store/testing/workspace_fixture.h"

#include <gtest/gtest.h>

namespace bv::finance {
namespace {

using namespace testing;
using core::LedgerKind;
using store::testing::outcome;

// Kept apart from the entrants' ids, uuidFor(1) to uuidFor(3), and from the ids from 600 up that
// one test gives its tournaments.
const QString OpenId = uuidFor(500);

// The helpers go through the controller at each call, so a check made after a change sees the
// tournament as it is listed then. A test has to call storeAndLoad before it uses any of the other
// helpers that read the tournament.
class FinanceChangesTest : public store::testing::WorkspaceFixture
{
protected:
    // The Spring Open: Ann (Elo 1500), Bob (a GM) and Cid, with the given organizer record.
    core::Tournament springOpen(std::optional<core::EventOperations> operations)
    {
        core::Tournament t(QStringLiteral("Spring Open"));
        t.id = OpenId;
        // The order matters: the entrant at index n has the id uuidFor(n + 1), which pageSaves
        // relies on when it turns an index into an id.
        t.players = {entrant(QStringLiteral("Ann"), 1, 1500),
                     entrant(QStringLiteral("Bob"), 2, 2600, {}, QStringLiteral("GM")),
                     entrant(QStringLiteral("Cid"), 3, 1400)};
        t.operations = std::move(operations);
        return t;
    }

    // A record with a fee in cents, 2500 being 25.00, from which grandmasters are exempt, so Bob
    // owes 0 while Ann and Cid owe the full amount.
    static core::EventOperations fixedFee(qint64 cents)
    {
        core::EventOperations operations;
        // The policy is optional and has to be created before it is filled in; the next line
        // dereferences it. The currency stays at the policy's default, EUR.
        operations.fees.emplace().fixed = cents;
        operations.fees->exemptTitles.insert(QStringLiteral("GM"));
        return operations;
    }

    // Loading must follow storing, since the tests read the controller's list and not the store.
    // Called a second time with an altered copy, it plays the part of a change that arrives from
    // elsewhere.
    void storeAndLoad(core::Tournament t)
    {
        store(std::move(t));
        load();
    }

    // The lookup result is dereferenced unchecked, so the tournament must be loaded already.
    const core::Tournament& listed() { return *controller().listedTournament(OpenId); }

    // Takes the index into the player list, not an id, and quotes against the controller's current
    // series and tournaments, as the queued changes do.
    core::EntryFeeStanding standingOf(int player)
    {
        return computeEntryFeeStanding(
            listed(), listed().players[player], controller().series(), controller().tournaments());
    }

    // The payment the page would save now for the player, with the amount (0: none).
    EntryFeePayment pageSaves(int player, qint64 amount)
    {
        // Stays empty for an amount of 0, which turns the change into a mere confirmation of the
        // fee.
        std::optional<core::LedgerTransaction> payment;
        if (amount > 0) {
            // The note of two blanks is trimmed to nothing, so the description falls back to
            // "Entry fee payment".
            payment = entryFeePaymentTransaction(amount,
                                                 QStringLiteral("2025-05-01"),
                                                 QStringLiteral("  "),
                                                 core::PaymentMethod::cash,
                                                 QString(),
                                                 testClock());
        }
        // The standing is taken at this moment. A test that keeps the result while something else
        // changes the fee, balance or currency holds an outdated view on purpose.
        return EntryFeePayment::seen(uuidFor(player + 1), standingOf(player), feeCurrency(listed()), payment);
    }

    // Reads the newest audit entry and hands out its detail only when asked. The log must not be
    // empty.
    QString lastLog(QString* detail = nullptr)
    {
        const core::Json& entry = listed().audit.last();
        if (detail) {
            *detail = QString::fromStdString(entry["detail"].get<std::string>());
        }
        return QString::fromStdString(entry["action"].get<std::string>());
    }
};

// Follows a fee of 2500 through two payments, 1000 and then 1500, with the fee recorded only by
// the first.
TEST_F(FinanceChangesTest, aPaymentRecordsTheQuotedFeeThenThePayment)
{
    storeAndLoad(springOpen(fixedFee(2500)));
    // No registration exists yet, so the amount due comes from the quote alone.
    EXPECT_EQ(standingOf(0).amountDue(), 2500);
    EXPECT_EQ(outcome(queueEntryFeePayment(controller(), OpenId, pageSaves(0, 1000))), QStringLiteral("<ok>"));

    // Looked up after the change, because the registration is only created by it.
    const core::EntryRegistration* saved = listed().operations->registrations.find(uuidFor(1));
    ASSERT_NE(saved, nullptr);
    // The quoted fee is now stored with its reason, so a later change of the policy no longer
    // moves it.
    EXPECT_EQ(saved->fee, 2500);
    EXPECT_EQ(saved->feeReason, QStringLiteral("Fixed entry fee"));
    ASSERT_EQ(saved->entries.size(), 1);
    EXPECT_EQ(saved->entries[0].amount, 1000);
    EXPECT_EQ(saved->entries[0].description, QStringLiteral("Entry fee payment"));
    QString detail;
    EXPECT_EQ(lastLog(&detail), QStringLiteral("Recorded entry fee payment"));
    EXPECT_EQ(detail, QStringLiteral("Ann"));
    // 1000 of 2500 is paid, which leaves 1500 due.
    EXPECT_EQ(standingOf(0).paymentStatus(), core::EntryPaymentStatus::partial);

    // The rest, with a note that names it.
    const core::LedgerTransaction rest = entryFeePaymentTransaction(1500,
                                                                    QStringLiteral("2025-05-02"),
                                                                    QStringLiteral(" Rest at the desk "),
                                                                    core::PaymentMethod::card,
                                                                    QStringLiteral(" R-1 "));
    // Note and reference both lose their surrounding blanks.
    EXPECT_EQ(rest.description, QStringLiteral("Rest at the desk"));
    EXPECT_EQ(rest.reference, QStringLiteral("R-1"));
    // The standing is read again here. The one seen before the first payment still showed 2500 due
    // and would be refused.
    EXPECT_EQ(outcome(queueEntryFeePayment(
                  controller(), OpenId, EntryFeePayment::seen(uuidFor(1), standingOf(0), QStringLiteral("EUR"), rest))),
              QStringLiteral("<ok>"));
    // 2500 less 1000 less 1500 leaves 0.
    EXPECT_EQ(standingOf(0).paymentStatus(), core::EntryPaymentStatus::paid);
}

// Bob's title exempts him, so his standing shows a fee of 0 and the page has nothing to collect.
TEST_F(FinanceChangesTest, aFeeOfZeroIsConfirmedWithoutAPayment)
{
    storeAndLoad(springOpen(fixedFee(2500)));
    EXPECT_EQ(outcome(queueEntryFeePayment(controller(), OpenId, pageSaves(1, 0))), QStringLiteral("<ok>"));
    const core::EntryRegistration* saved = listed().operations->registrations.find(uuidFor(2));
    ASSERT_NE(saved, nullptr);
    // A recorded 0 differs from no recorded fee: an empty optional would not compare equal to 0,
    // so this also proves that the fee was stored.
    EXPECT_EQ(saved->fee, 0);
    EXPECT_EQ(saved->feeReason, QStringLiteral("Title exemption · GM"));
    EXPECT_TRUE(saved->entries.isEmpty());
    EXPECT_EQ(lastLog(), QStringLiteral("Confirmed entry fee"));
    EXPECT_EQ(standingOf(1).paymentStatus(), core::EntryPaymentStatus::noFee);
}

// Covers each value a payment is compared on: the fee, the currency and the amount due, besides a
// payment above the balance.
TEST_F(FinanceChangesTest, aPaymentIsRefusedWhenWhatThePageShowedNoLongerHolds)
{
    storeAndLoad(springOpen(fixedFee(2500)));
    const QString changed =
        QStringLiteral("The fee or balance changed. Reopen this payment to review the current amount.");
    // The log grows by one entry for each saved change, so comparing its length at the end shows
    // that no refused change left a trace.
    const int before = int(listed().audit.size());

    // Above the balance.
    EXPECT_EQ(outcome(queueEntryFeePayment(controller(), OpenId, pageSaves(0, 2501))),
              QStringLiteral("The payment exceeds the remaining balance."));

    // The policy changes on another page while the payment page is open: both are queued, the
    // policy first; the payment then finds another fee in its copy.
    const EntryFeePayment seen = pageSaves(0, 1000);
    // Starts from the stored policy so that only the amount differs, 3000 instead of 2500.
    core::EntryFeePolicy dearer = editableFeePolicy(listed());
    dearer.fixed = 3000;
    // Both changes are queued before either result is awaited. The queue runs them in order, so
    // the payment, which saw 2500, meets a copy whose fee is already 3000.
    QFuture<void> policy = queueEntryFeePolicy(controller(), OpenId, dearer, editableFeePolicy(listed()));
    QFuture<void> payment = queueEntryFeePayment(controller(), OpenId, seen);
    EXPECT_EQ(outcome(policy), QStringLiteral("<ok>"));
    EXPECT_EQ(outcome(payment), changed);

    // The same for a currency change that leaves the amounts alone.
    const EntryFeePayment inEuro = pageSaves(0, 1000);
    // No money is recorded yet, since both payments so far were refused, so the currency may still
    // change.
    core::EntryFeePolicy forint = editableFeePolicy(listed());
    forint.currency = QStringLiteral("HUF");
    EXPECT_EQ(outcome(queueEntryFeePolicy(controller(), OpenId, forint, editableFeePolicy(listed()))),
              QStringLiteral("<ok>"));
    EXPECT_EQ(outcome(queueEntryFeePayment(controller(), OpenId, inEuro)), changed);

    // And for a payment recorded meanwhile elsewhere, which changes the amount due.
    const EntryFeePayment twice = pageSaves(0, 1000);
    // Both views show 3000 due. Once the first payment of 1000 is saved the balance is 2000, and
    // the second view no longer matches although the fee is the same.
    EXPECT_EQ(outcome(queueEntryFeePayment(controller(), OpenId, pageSaves(0, 1000))), QStringLiteral("<ok>"));
    EXPECT_EQ(outcome(queueEntryFeePayment(controller(), OpenId, twice)), changed);

    // Nothing of the refused ones was saved: two policy updates and the one payment.
    EXPECT_EQ(listed().audit.size(), before + 3);
    // Only the accepted payment is in the entrant's ledger.
    EXPECT_EQ(listed().operations->registrations.find(uuidFor(1))->entries.size(), 1);
}

// Without a policy there is no fee to confirm or pay, and neither the payment page nor the panel
// may make one up.
TEST_F(FinanceChangesTest, withoutEntryFeesNothingCanBePaidOrRecorded)
{
    storeAndLoad(springOpen(std::nullopt));
    const core::EntryFeeStanding review = standingOf(0);
    EXPECT_EQ(review.paymentStatus(), core::EntryPaymentStatus::review);
    // Even a confirmation without money is refused, and with the message about the missing fees
    // rather than the one about a changed balance.
    EXPECT_EQ(outcome(queueEntryFeePayment(controller(), OpenId, pageSaves(0, 0))),
              QStringLiteral("Set the tournament entry fees before recording a payment."));

    // The registration panel answers the same: its quote refuses, and recording a fee of its own
    // accord is refused instead of creating a default record with a permanent fee of 0.
    EXPECT_THROW(quoteEntryFee(listed(), listed().players[0], {}, {}), core::StateError);
    // The quote is written by hand because quoteEntryFee throws here, so no real one can be had.
    EXPECT_EQ(outcome(queuePanelEntryFee(controller(), OpenId, uuidFor(1), {0, QStringLiteral("Fixed entry fee")})),
              QStringLiteral("Set the tournament entry fees before recording a payment."));
    // The refused changes did not leave an empty organizer record behind either.
    EXPECT_FALSE(listed().operations.has_value());
}

// The first change that needs an organizer record makes one without a fee policy: the entrants stay
// in review, instead of every one of them being offered a fixed fee of 0 that nobody set.
TEST_F(FinanceChangesTest, aRecordMadeForARegistrationATransactionOrAnExpenseLeavesTheFeesToBeSet)
{
    // One way of creating the organizer record. The change receives the tournament's id because
    // each case runs on a tournament of its own.
    struct Case
    {
        const char* name;
        std::function<QFuture<void>(store::WorkspaceController&, const QString& id)> change;
    };
    const Case cases[] = {
        {"registration saved",
         [](store::WorkspaceController& c, const QString& id) {
             core::EntryRegistration edited(uuidFor(1));
             edited.email = QStringLiteral("ann@example.com");
             // The base is a registration with the defaults, which is what the panel reads when
             // none is stored yet.
             return queueRegistrationEdits(c, id, uuidFor(1), edited, core::EntryRegistration(uuidFor(1)));
         }},
        {"entrant transaction",
         [](store::WorkspaceController& c, const QString& id) {
             return queueRegistrationTransaction(c, id, uuidFor(2), transaction(LedgerKind::charge, 500));
         }},
        {"expense",
         [](store::WorkspaceController& c, const QString& id) {
             return queueExpense(c, id, transaction(LedgerKind::expense, 5000, QStringLiteral("Hall")));
         }},
    };
    // Each case gets a new id, so the record made by one case cannot serve the next, which has to
    // create its own.
    int next = 600;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        core::Tournament fresh = springOpen(std::nullopt);
        fresh.id = uuidFor(next++);
        const QString id = fresh.id;
        storeAndLoad(fresh);
        // Looks up the case's own tournament, where listed() would look for OpenId.
        const auto shown = [&] { return *controller().listedTournament(id); };
        const auto standing = [&](int player) {
            // Held in a variable so that the player passed along belongs to the same copy as the
            // tournament and outlives the call.
            const core::Tournament t = shown();
            return computeEntryFeeStanding(t, t.players[player], controller().series(), controller().tournaments());
        };
        ASSERT_EQ(outcome(c.change(controller(), id)), QStringLiteral("<ok>"));
        ASSERT_TRUE(shown().operations.has_value());
        // The policy must be missing both in memory and in the JSON; a default policy written
        // there would come back as a fee of 0 after the next load.
        EXPECT_FALSE(shown().operations->fees.has_value());
        EXPECT_FALSE(shown().operations->toJson().contains("fees"));
        // All three entrants are checked, including those whom the change did not touch.
        for (int player = 0; player < 3; ++player) {
            EXPECT_EQ(standing(player).paymentStatus(), core::EntryPaymentStatus::review) << player;
            EXPECT_EQ(standing(player).error,
                      QStringLiteral("Set the tournament entry fees before recording a payment."));
        }
        EXPECT_EQ(outcome(queueEntryFeePayment(
                      controller(), id, EntryFeePayment::seen(uuidFor(1), standing(0), QStringLiteral("EUR"), {}))),
                  QStringLiteral("Set the tournament entry fees before recording a payment."));

        // Saving the fees ends the review.
        core::EntryFeePolicy fees;
        fees.fixed = 3000;
        // With no policy stored, editableFeePolicy gives the default one, and the save accepts
        // that as an unchanged base.
        ASSERT_EQ(outcome(queueEntryFeePolicy(controller(), id, fees, editableFeePolicy(shown()))),
                  QStringLiteral("<ok>"));
        EXPECT_EQ(standing(0).paymentStatus(), core::EntryPaymentStatus::unpaid);
        // The full fixed fee in all three cases: the charge of 500 in the second one went to Bob,
        // not to Ann.
        EXPECT_EQ(standing(0).amountDue(), 3000);
    }
}

// Walks Cid's registration through the panel's cycle of reading, editing, saving and taking the
// saved values as the next base.
TEST_F(FinanceChangesTest, theRegistrationPanelSavesItsEditsThenRecordsTheShownQuote)
{
    storeAndLoad(springOpen(fixedFee(3000)));
    core::EntryRegistration working = registrationWorkingCopy(listed(), uuidFor(3));
    // Nothing is stored for Cid, so the working copy is a registration with the defaults.
    EXPECT_EQ(working, core::EntryRegistration(uuidFor(3)));
    // Copied before the first edit, since the save compares the stored registration with what the
    // panel read and not with what it wants to write.
    core::EntryRegistration base = working;
    working.email = QStringLiteral("cid@example.com");
    working.buyer.name = QStringLiteral("Cid Senior");
    working.buyer.country = QStringLiteral("HU");
    working.status = core::EntryStatus::cancelled;
    working.fee = 99; // the panel never edits the fee; a stray value is not copied
    EXPECT_EQ(outcome(queueRegistrationEdits(controller(), OpenId, uuidFor(3), working, base)), QStringLiteral("<ok>"));
    // The saved values become the next base. The stray fee of 99 in it does no harm, because the
    // comparison looks only at the fields the panel edits.
    base = working;
    const core::EntryRegistration* saved = listed().operations->registrations.find(uuidFor(3));
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->email, QStringLiteral("cid@example.com"));
    EXPECT_EQ(saved->buyer.name, QStringLiteral("Cid Senior"));
    EXPECT_EQ(saved->status, core::EntryStatus::cancelled);
    EXPECT_FALSE(saved->fee);
    // Cancelling also withdraws the entrant from later pairings.
    EXPECT_FALSE(listed().players[2].active);
    EXPECT_EQ(lastLog(), QStringLiteral("Updated registration"));

    // A later status other than cancelled does not bring the entrant back.
    working.status = core::EntryStatus::registered;
    EXPECT_EQ(outcome(queueRegistrationEdits(controller(), OpenId, uuidFor(3), working, base)), QStringLiteral("<ok>"));
    base = working;
    EXPECT_FALSE(listed().players[2].active);

    // Cid is withdrawn but still gets a quote, the fixed 3000.
    const core::EntryFeeQuote shown = quoteEntryFee(listed(), listed().players[2], {}, {});
    EXPECT_EQ(outcome(queuePanelEntryFee(controller(), OpenId, uuidFor(3), shown)), QStringLiteral("<ok>"));
    EXPECT_EQ(listed().operations->registrations.find(uuidFor(3))->fee, 3000);
    EXPECT_EQ(lastLog(), QStringLiteral("Recorded entry fee"));
    // A recorded fee is final: the same quote a second time is refused and does not overwrite it.
    EXPECT_EQ(outcome(queuePanelEntryFee(controller(), OpenId, uuidFor(3), shown)),
              QStringLiteral("The entry fee is already recorded. Add a charge or credit to correct it."));

    // The working copy of a stored registration is a copy, not the listed record.
    core::EntryRegistration copy = registrationWorkingCopy(listed(), uuidFor(3));
    EXPECT_EQ(copy, *listed().operations->registrations.find(uuidFor(3)));

    // A bad buyer is refused by the save; nothing changes.
    working.buyer.country = QStringLiteral("HUN");
    // The base still says HU like the store, so the change passes its own comparison and it is the
    // validation of the save that refuses the three-letter country.
    EXPECT_EQ(outcome(queueRegistrationEdits(controller(), OpenId, uuidFor(3), working, base)),
              QStringLiteral("Invalid billing details."));
    EXPECT_EQ(listed().operations->registrations.find(uuidFor(3))->buyer.country, QStringLiteral("HU"));
}

// Checks the entrants' ledger rules, and the parsing of the dialog's fields that comes before
// them.
TEST_F(FinanceChangesTest, entrantTransactionsAreCheckedAgainstTheLedger)
{
    core::Tournament t = springOpen(std::nullopt);
    // Added without a library id. Had storing left it empty, the lookup with an empty id further
    // down would find Dan instead of nobody.
    core::TournamentPlayer unsaved(QStringLiteral("Dan"), 4);
    t.players.append(unsaved);
    storeAndLoad(t);

    const core::LedgerTransaction payment = buildLedgerTransaction(LedgerKind::payment,
                                                                   QStringLiteral("10,5"),
                                                                   QStringLiteral("2025-05-01"),
                                                                   QStringLiteral(" Cash "),
                                                                   core::PaymentMethod::cash,
                                                                   QString(),
                                                                   testClock());
    // The comma is read as the decimal separator and the single digit as tenths: "10,5" is 10.50,
    // or 1050 cents.
    EXPECT_EQ(payment.amount, 1050);
    EXPECT_EQ(payment.description, QStringLiteral("Cash"));
    EXPECT_EQ(outcome(queueRegistrationTransaction(controller(), OpenId, uuidFor(1), payment)), QStringLiteral("<ok>"));
    EXPECT_TRUE(listed().operations.has_value()); // created with the defaults
    EXPECT_EQ(lastLog(), QStringLiteral("Recorded payment"));
    // The very same transaction with its id unchanged, as when a save is sent twice. It is refused
    // and not counted again.
    EXPECT_EQ(outcome(queueRegistrationTransaction(controller(), OpenId, uuidFor(1), payment)),
              QStringLiteral("Transaction already recorded."));
    // One cent more than the 1050 paid.
    EXPECT_EQ(
        outcome(queueRegistrationTransaction(controller(), OpenId, uuidFor(1), transaction(LedgerKind::refund, 1051))),
        QStringLiteral("A refund cannot exceed net payments."));
    EXPECT_EQ(
        outcome(queueRegistrationTransaction(controller(), OpenId, uuidFor(1), transaction(LedgerKind::expense, 100))),
        QStringLiteral("Use the tournament expense ledger."));

    // The saved entrant Dan got a library id of his own; an unknown id names nobody.
    EXPECT_EQ(
        outcome(queueRegistrationTransaction(controller(), OpenId, QString(), transaction(LedgerKind::payment, 100))),
        QStringLiteral("This player is no longer in the tournament."));

    // The first date has the right form but names no calendar day; the second is a possible day in
    // the wrong form.
    for (const char* date : {"2025-02-30", "1.5.2025"}) {
        try {
            buildLedgerTransaction(LedgerKind::payment,
                                   QStringLiteral("1"),
                                   QString::fromLatin1(date),
                                   QStringLiteral("x"),
                                   core::PaymentMethod::cash,
                                   QString());
            // Reached only when nothing was thrown. The block is written out because the message
            // is checked too, not just the type.
            ADD_FAILURE() << date;
        } catch (const core::FormatError& error) {
            EXPECT_EQ(error.message(), QStringLiteral("Check the transaction amount, date and description."));
        }
    }
    // A third decimal is a fraction of a cent, which is refused instead of being rounded away.
    EXPECT_THROW(buildLedgerTransaction(LedgerKind::payment,
                                        QStringLiteral("0.001"),
                                        QStringLiteral("2025-05-01"),
                                        QStringLiteral("x"),
                                        core::PaymentMethod::cash,
                                        QString()),
                 core::FormatError);
}

// The organizer's expenses and the entrants' payments are separate ledgers, each with a total of
// its own.
TEST_F(FinanceChangesTest, expensesAreRecordedInOrderAndNetted)
{
    storeAndLoad(springOpen(std::nullopt));
    EXPECT_EQ(
        outcome(queueExpense(controller(), OpenId, transaction(LedgerKind::expense, 12000, QStringLiteral("Hall")))),
        QStringLiteral("<ok>"));
    // The record created by the expense has no policy, and the currency then falls back to EUR.
    EXPECT_EQ(feeCurrency(listed()), QStringLiteral("EUR"));
    QString detail;
    EXPECT_EQ(lastLog(&detail), QStringLiteral("Recorded expense"));
    EXPECT_EQ(detail, QStringLiteral("Hall"));
    // One cent above the 12000 spent so far, so the order of the entries counts: a refund can only
    // draw on expenses before it.
    EXPECT_EQ(outcome(queueExpense(controller(), OpenId, transaction(LedgerKind::expenseRefund, 12001))),
              QStringLiteral("Expense refunds cannot exceed expenses."));
    EXPECT_EQ(outcome(queueExpense(controller(), OpenId, transaction(LedgerKind::payment, 1))),
              QStringLiteral("Invalid expense entry."));
    EXPECT_EQ(outcome(queueExpense(controller(), OpenId, transaction(LedgerKind::expenseRefund, 2000))),
              QStringLiteral("<ok>"));
    // 12000 less 2000. The refused entries left no amount behind.
    EXPECT_EQ(listed().operations->netExpenses(), 10000);

    EXPECT_EQ(outcome(queueRegistrationTransaction(
                  controller(), OpenId, uuidFor(1), transaction(LedgerKind::payment, 60000))),
              QStringLiteral("<ok>"));
    EXPECT_EQ(outcome(queueRegistrationTransaction(
                  controller(), OpenId, uuidFor(2), transaction(LedgerKind::payment, 40000))),
              QStringLiteral("<ok>"));
    // 60000 from Ann and 40000 from Bob; Cid adds 0 and the expenses stay out. Payments count even
    // though no fee has been set.
    EXPECT_EQ(sumEntrantNetPaid(listed(), controller().series(), controller().tournaments()), 100000);
}

// Once money is recorded its amounts have meaning only in the currency they were taken in, so the
// currency is locked while the rest of the policy stays editable.
TEST_F(FinanceChangesTest, thePolicyKeepsItsCurrencyOnceMoneyIsRecorded)
{
    storeAndLoad(springOpen(std::nullopt));
    core::EntryFeePolicy edited = editableFeePolicy(listed());
    EXPECT_EQ(edited, core::EntryFeePolicy());
    edited.currency = QStringLiteral("HUF");
    edited.fixed = 500000;
    EXPECT_EQ(outcome(queueEntryFeePolicy(controller(), OpenId, edited, editableFeePolicy(listed()))),
              QStringLiteral("<ok>"));
    EXPECT_EQ(listed().operations->fees->currency, QStringLiteral("HUF"));
    // Starts as a question mark so that the empty text expected below must come from the log
    // entry.
    QString detail = QStringLiteral("?");
    EXPECT_EQ(lastLog(&detail), QStringLiteral("Updated entry fee policy"));
    EXPECT_EQ(detail, QString());

    // The first money in the record. It also stores Ann's fee of 500000.
    EXPECT_EQ(outcome(queueEntryFeePayment(controller(), OpenId, pageSaves(0, 100))), QStringLiteral("<ok>"));
    edited.currency = QStringLiteral("EUR");
    // The base is the policy stored now, so only the currency can be the cause of the refusal.
    EXPECT_EQ(outcome(queueEntryFeePolicy(controller(), OpenId, edited, editableFeePolicy(listed()))),
              QStringLiteral("Currency cannot change after recording money."));
    // Other changes still go through; recorded fees stay as they are.
    edited.currency = QStringLiteral("HUF");
    edited.fixed = 700000;
    EXPECT_EQ(outcome(queueEntryFeePolicy(controller(), OpenId, edited, editableFeePolicy(listed()))),
              QStringLiteral("<ok>"));
    // Ann's fee was recorded under the earlier policy and does not follow the rise to 700000.
    EXPECT_EQ(listed().operations->registrations.find(uuidFor(1))->fee, 500000);
    // The save checks the whole policy.
    edited.bands = {band(1000, 1999, 2000), band(1500, 2500, 3000)};
    // The two bands share the ratings 1500 to 1999, which would give such an entrant two fees.
    EXPECT_EQ(outcome(queueEntryFeePolicy(controller(), OpenId, edited, editableFeePolicy(listed()))),
              QStringLiteral("Rating bands must not overlap."));
}

// The registration panel and the fee editor copy what they edit once and save it whole. When another
// writer (a synchronization, another page) changed it meanwhile, the save is refused and nothing is
// overwritten; changes to what the page does not edit do not stand in its way.
TEST_F(FinanceChangesTest, wholeSavesOfWorkingCopiesRefuseAChangeMadeMeanwhile)
{
    storeAndLoad(springOpen(fixedFee(2500)));
    // Both bases are copies taken before the other device's change, so loading that change below
    // does not alter them.
    const core::EntryFeePolicy policyBase = editableFeePolicy(listed());
    const core::EntryRegistration registrationBase = registrationWorkingCopy(listed(), uuidFor(1));

    // Another device raises the fee and fills in Ann's e-mail; the synchronization stores it.
    core::Tournament remote = listed();
    remote.operations->fees->fixed = 3000;
    core::EntryRegistration ann(uuidFor(1));
    ann.email = QStringLiteral("ann@club.example");
    remote.operations->registrations.insert(uuidFor(1), ann);
    storeAndLoad(remote);
    const int logged = int(listed().audit.size());

    // The editor wants 2000 and started from 2500, but 3000 is stored by now. The stored value is
    // compared with the base, not with the edited one.
    core::EntryFeePolicy edited = policyBase;
    edited.fixed = 2000;
    EXPECT_EQ(outcome(queueEntryFeePolicy(controller(), OpenId, edited, policyBase)),
              QStringLiteral("The entry fees were changed elsewhere, for example by a synchronization. Reopen Entry "
                             "fees to review them."));
    // Only the phone was edited here and only the e-mail elsewhere. The save is still refused,
    // because writing the whole working copy would empty the e-mail again.
    core::EntryRegistration working = registrationBase;
    working.phone = QStringLiteral("+36 1 234 5678");
    EXPECT_EQ(outcome(queueRegistrationEdits(controller(), OpenId, uuidFor(1), working, registrationBase)),
              QStringLiteral("This registration was changed elsewhere, for example by a synchronization. Reopen it "
                             "to review the current details."));
    EXPECT_EQ(listed().operations->fees->fixed, 3000);
    EXPECT_EQ(listed().operations->registrations.find(uuidFor(1))->email, QStringLiteral("ann@club.example"));
    EXPECT_EQ(listed().operations->registrations.find(uuidFor(1))->phone, QString());
    // Neither refused save added a log entry.
    EXPECT_EQ(listed().audit.size(), logged);

    // Reopened on what is stored now, both go through.
    EXPECT_EQ(outcome(queueEntryFeePolicy(controller(), OpenId, edited, editableFeePolicy(listed()))),
              QStringLiteral("<ok>"));
    core::EntryRegistration reopened = registrationWorkingCopy(listed(), uuidFor(1));
    // Taken from the fresh working copy before the phone goes in; it contains the other device's
    // e-mail and so matches the store.
    const core::EntryRegistration reopenedBase = reopened;
    reopened.phone = QStringLiteral("+36 1 234 5678");

    // A payment recorded meanwhile changes the fee and the ledger, which the panel does not edit.
    EXPECT_EQ(outcome(queueEntryFeePayment(controller(), OpenId, pageSaves(0, 500))), QStringLiteral("<ok>"));
    // The payment has stored a fee and a ledger entry that the base lacks. Neither is among the
    // compared fields, so the save goes through.
    EXPECT_EQ(outcome(queueRegistrationEdits(controller(), OpenId, uuidFor(1), reopened, reopenedBase)),
              QStringLiteral("<ok>"));
    const core::EntryRegistration* saved = listed().operations->registrations.find(uuidFor(1));
    EXPECT_EQ(saved->phone, QStringLiteral("+36 1 234 5678"));
    EXPECT_EQ(saved->email, QStringLiteral("ann@club.example"));
    // The reopened copy had no fee and no entries, yet both survive, since the save copies only
    // the edited fields into the stored registration.
    EXPECT_EQ(saved->fee, 2000);
    EXPECT_EQ(saved->entries.size(), 1);
}

// The proposal and the description of the gaps are two views of the same uncovered ratings within
// 0 to 4000, so each case checks them together.
TEST(FeePolicyEditor, proposesTheFirstUncoveredBandAndNamesTheGaps)
{
    core::EntryFeePolicy policy;
    policy.fixed = 2500;
    // Without bands the fixed fee applies to everyone, so no gap is named, yet a first band over
    // the whole range is still proposed.
    EXPECT_EQ(describeUncoveredEloRanges(policy), QString());
    ASSERT_TRUE(nextFreeFeeBand(policy));
    EXPECT_EQ(*nextFreeFeeBand(policy), band(0, 4000, 2500));

    // The cases cover full coverage, a gap at either end, bands out of order and overlapping
    // bands. In the last one 0–1000 and 500–2000 join up to 2000 and the next band starts at 2002,
    // which leaves 2001 as a range of one rating. A proposed band carries the fixed fee of 2500,
    // not the fee of its neighbours.
    const struct
    {
        QList<core::FeeBand> bands;
        const char* gaps;
        std::optional<core::FeeBand> next;
    } cases[] = {
        {{band(0, 1599, 1), band(1600, 4000, 1)}, "", std::nullopt},
        {{band(1000, 4000, 1)}, "0–999", band(0, 999, 2500)},
        {{band(2200, 4000, 1), band(1000, 1999, 1)}, "0–999, 2000–2199", band(0, 999, 2500)},
        {{band(0, 3999, 1)}, "4000", band(4000, 4000, 2500)},
        {{band(0, 1000, 1), band(500, 2000, 1), band(2002, 4000, 1)}, "2001", band(2001, 2001, 2500)},
    };
    for (const auto& c : cases) {
        // Overlapping bands are accepted here, because the editor has to describe a policy that is
        // still being edited; the save is what refuses them.
        policy.bands = c.bands;
        // The ranges are written with an en dash, so the expected text has to be decoded as UTF-8.
        EXPECT_EQ(describeUncoveredEloRanges(policy), QString::fromUtf8(c.gaps));
        EXPECT_EQ(nextFreeFeeBand(policy), c.next);
    }
}

// Two writers: the payment page shows the fee, then a synchronization brings another device's change
// of the fee policy before the organizer saves. The payment must be refused, not recorded against a
// fee nobody saw.
TEST(FinancePayments, aFeeChangedByASynchronizationAfterThePageShowedItIsRefused)
{
    store::testing::FakeService service;
    const QString email = QStringLiteral("ada@example.com");
    const QString password = QStringLiteral("correct horse battery");
    service.addAccount(email, password);
    // Declared before the database and the controller, so it is destroyed after them and the
    // directory is removed only when nothing uses the file any more.
    QTemporaryDir dir;
    auto db = store::DocumentDb::open(dir.filePath(QStringLiteral("brevanto.db")));
    store::WorkspaceRepository repository(*db);
    platform::MemorySecureStore secureStore;
    store::WorkspaceController controller(repository, secureStore, service.baseUrl());

    core::Tournament t(QStringLiteral("Spring Open"));
    t.id = OpenId;
    t.players = {entrant(QStringLiteral("Ann"), 1, 1500)};
    t.operations = core::EventOperations();
    t.operations->fees.emplace().fixed = 2500;
    QList<core::Tournament> batch{t};
    repository.saveTournaments(batch);
    // The order counts: the controller loads the tournament, signs in and then synchronizes, which
    // uploads it and gives the service a record that can be altered below.
    ASSERT_EQ(outcome(controller.loadState()), QStringLiteral("<ok>"));
    ASSERT_EQ(outcome(controller.accountClient().signInWithPassword(email, password)), QStringLiteral("<ok>"));
    ASSERT_EQ(outcome(controller.synchronize()), QStringLiteral("<ok>"));
    ASSERT_TRUE(service.record(QStringLiteral("tournaments"), OpenId).has_value());

    // The page shows 25.00 due.
    const auto listed = [&] {
        // Returns a copy, which stays as it is while a later synchronization replaces the listed
        // tournament.
        return *controller.listedTournament(OpenId);
    };
    // What the payment page would hold if it were opened now, with a payment of the given amount.
    const auto seenNow = [&](qint64 amount) {
        const core::Tournament shown = listed();
        const core::EntryFeeStanding standing =
            computeEntryFeeStanding(shown, shown.players[0], controller.series(), controller.tournaments());
        return EntryFeePayment::seen(
            uuidFor(1),
            standing,
            feeCurrency(shown),
            entryFeePaymentTransaction(
                amount, QStringLiteral("2025-05-01"), QString(), core::PaymentMethod::cash, QString()));
    };
    const EntryFeePayment seen = seenNow(2500);
    EXPECT_EQ(seen.amountDue, 2500);

    // Another device raised the fee to 30.00; this device's synchronization brings it in.
    store::testing::FakeService::Record remote = *service.record(QStringLiteral("tournaments"), OpenId);
    remote.document["operations"]["fees"]["fixed"] = 3000;
    // The raised version marks the record as newer than the one this device already has.
    remote.version += 1;
    service.putRecord(QStringLiteral("tournaments"), OpenId, remote);
    ASSERT_EQ(outcome(controller.synchronize()), QStringLiteral("<ok>"));
    // Makes sure that the new fee has arrived; otherwise the refusal below would prove nothing.
    ASSERT_EQ(listed().operations->fees->fixed, 3000);

    EXPECT_EQ(outcome(queueEntryFeePayment(controller, OpenId, seen)),
              QStringLiteral("The fee or balance changed. Reopen this payment to review the current amount."));
    EXPECT_TRUE(listed().operations->registrations.isEmpty());
    // Nothing waits for upload, so the refused payment cannot reach the other devices either.
    EXPECT_EQ(controller.outboxCount(), 0);

    // Reopened, the page shows the new fee, and the payment goes through.
    EXPECT_EQ(outcome(queueEntryFeePayment(controller, OpenId, seenNow(3000))), QStringLiteral("<ok>"));
    // The fee recorded is the one shown at the second look, 3000, and not the earlier 2500.
    EXPECT_EQ(listed().operations->registrations.find(uuidFor(1))->fee, 3000);
}

} // namespace
} // namespace bv::finance
