/*
 * Compares both finance CSV files with complete expected texts built around one shared fixture.
 * ledgerTournament packs the awkward cases into four entrants and two expenses, and returns a
 * fresh object on each call, so a test may alter its own. The save tests drive saveFinanceCsv
 * through a fake dialog, and one reads the written file back. A change to the fixture usually has
 * to be carried into both expected texts.
 */
#include "finance/finance_csv.h"

#include "core/errors.h"
#include "finance/testing/finance_fixtures.h"
#include "platform/fake/fake_file_dialogs.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <limits>

namespace bv::finance {
namespace {

using namespace testing;
using core::LedgerKind;

const char* const RegistrationsHeader =
    "Player ID,Player,Status,Entry fee,Fee reason,Charged,Paid,Balance,Currency,Email,License checked,HPL checked";
const char* const TransactionsHeader =
    "Player ID,Player,Transaction ID,Type,Date,Recorded at,Amount,Currency,Method,Description,Reference";

// The offset of 900 keeps transaction ids clear of the players' 1 to 4 and the tournament's 100,
// so a swapped id column shows up.
core::LedgerTransaction withId(core::LedgerTransaction t, int n)
{
    t.id = uuidFor(900 + n);
    return t;
}

core::Tournament ledgerTournament()
{
    core::Tournament t(QStringLiteral("Open"));
    t.id = uuidFor(100);
    // The first three names each test a different cell rule: a leading =, a minus hidden behind a
    // space, and a comma with double quotes. The first two get an apostrophe in front; the third
    // is quoted, with its inner quotes doubled.
    const core::TournamentPlayer ann = entrant(QStringLiteral("=SUM(A1)"), 1, 1500);
    const core::TournamentPlayer bob = entrant(QStringLiteral(" -Bob"), 2, 1500);
    core::TournamentPlayer cid = entrant(QStringLiteral("Cid, the \"Kid\""), 3, 1500);
    core::TournamentPlayer dan = entrant(QStringLiteral("Dan"), 4, 1500);
    // Without a directoryId Dan cannot be matched to a registration, so he takes the default row
    // and appears in no transaction.
    dan.directoryId.clear();
    t.players = {ann, bob, cid, dan};
    t.operations = core::EventOperations();
    // Differs from the EUR that applies without an organizer record, which shows that the currency
    // is read from the fees.
    t.operations->fees.emplace().currency = QStringLiteral("HUF");
    // Bob's registration first: the transactions file follows the record's order, not the players'.
    core::EntryRegistration bobs = registration(
        bob, 2000, {withId(transaction(LedgerKind::payment, 2500, QStringLiteral("Cash at the desk")), 1)});
    bobs.email = QStringLiteral("bob@example.com");
    bobs.licenseChecked = true;
    t.operations->registrations.insert(bob.directoryId, bobs);
    // "Hall - paid" has its minus in the middle and must come out without an apostrophe, unlike
    // the fee reason and email below, which begin with + and @.
    core::EntryRegistration anns =
        registration(ann, 2500, {withId(transaction(LedgerKind::payment, 2500, QStringLiteral("Hall - paid")), 2)});
    anns.feeReason = QStringLiteral("+Elo 1500 · 1000–1599");
    anns.email = QStringLiteral("@ann");
    anns.status = core::EntryStatus::checkedIn;
    anns.hplChecked = true;
    t.operations->registrations.insert(ann.directoryId, anns);
    // No fee, only a charge of 500: the Entry fee cell stays empty while Charged shows 5.00, and
    // the transactions file gets no fee row for this entrant.
    core::EntryRegistration cids = registration(
        cid,
        std::nullopt,
        {withId(transaction(
                    LedgerKind::charge, 500, QStringLiteral("Late entry, \"rush\""), QStringLiteral("=HYPERLINK()")),
                3)});
    cids.status = core::EntryStatus::cancelled;
    t.operations->registrations.insert(cid.directoryId, cids);
    core::LedgerTransaction hall = withId(transaction(LedgerKind::expense, 12000, QStringLiteral("Hall")), 4);
    hall.method = core::PaymentMethod::transfer;
    hall.reference = QStringLiteral("R-17");
    core::LedgerTransaction back =
        withId(transaction(LedgerKind::expenseRefund, 2000, QStringLiteral("Deposit back")), 5);
    t.operations->expenses = {hall, back};
    return t;
}

TEST(FinanceCsv, registrationsListEveryEntrantInPlayerOrder)
{
    // The balances cover settled, overpaid and owing: 25.00 - 25.00 = 0.00 for Ann, 20.00 - 25.00
    // = -5.00 for Bob and 5.00 - 0.00 = 5.00 for Cid.
    const QString expected =
        QString::fromUtf8(RegistrationsHeader) + QStringLiteral("\r\n") + uuidFor(1)
        + QStringLiteral(",'=SUM(A1),checkedIn,25.00,'+Elo 1500 · 1000–1599,25.00,25.00,0.00,HUF,'@ann,false,true\r\n")
        + uuidFor(2)
        + QStringLiteral(
            ",' -Bob,registered,20.00,Fixed entry fee,20.00,25.00,-5.00,HUF,bob@example.com,true,false\r\n")
        + uuidFor(3) + QStringLiteral(",\"Cid, the \"\"Kid\"\"\",cancelled,,,5.00,0.00,5.00,HUF,,false,false\r\n")
        + QStringLiteral(",Dan,registered,,,0.00,0.00,0.00,HUF,,false,false");
    EXPECT_EQ(exportFinanceCsv(ledgerTournament(), false), expected);
}

TEST(FinanceCsv, transactionsListFeesAndEntriesByRegistrationThenExpenses)
{
    const QString recorded = QStringLiteral("2025-04-30T09:00:00.000Z");
    const QString at = QStringLiteral("2025-05-01T10:00:00.000Z");
    const QString expected =
        QString::fromUtf8(TransactionsHeader) + QStringLiteral("\r\n") + uuidFor(2) + QStringLiteral(",' -Bob,fee:")
        + uuidFor(2) + QStringLiteral(",entryFee,2025-04-30,") + recorded
        + QStringLiteral(",20.00,HUF,,Fixed entry fee,\r\n") + uuidFor(2) + QStringLiteral(",' -Bob,") + uuidFor(901)
        + QStringLiteral(",payment,2025-05-01,") + at + QStringLiteral(",25.00,HUF,cash,Cash at the desk,\r\n")
        + uuidFor(1) + QStringLiteral(",'=SUM(A1),fee:") + uuidFor(1) + QStringLiteral(",entryFee,2025-04-30,")
        + recorded + QStringLiteral(",25.00,HUF,,'+Elo 1500 · 1000–1599,\r\n") + uuidFor(1)
        + QStringLiteral(",'=SUM(A1),") + uuidFor(902) + QStringLiteral(",payment,2025-05-01,") + at
        + QStringLiteral(",25.00,HUF,cash,Hall - paid,\r\n") + uuidFor(3) + QStringLiteral(",\"Cid, the \"\"Kid\"\"\",")
        + uuidFor(903) + QStringLiteral(",charge,2025-05-01,") + at
        + QStringLiteral(",5.00,HUF,cash,\"Late entry, \"\"rush\"\"\",'=HYPERLINK()\r\n") + QStringLiteral(",,")
        + uuidFor(904) + QStringLiteral(",expense,2025-05-01,") + at
        + QStringLiteral(",120.00,HUF,transfer,Hall,R-17\r\n") + QStringLiteral(",,") + uuidFor(905)
        + QStringLiteral(",expenseRefund,2025-05-01,") + at + QStringLiteral(",20.00,HUF,cash,Deposit back,");
    EXPECT_EQ(exportFinanceCsv(ledgerTournament(), true), expected);
}

TEST(FinanceCsv, withoutOrganizerRecordOrEntrants)
{
    core::Tournament t(QStringLiteral("Open"));
    EXPECT_EQ(exportFinanceCsv(t, false), QString::fromUtf8(RegistrationsHeader));
    EXPECT_EQ(exportFinanceCsv(t, true), QString::fromUtf8(TransactionsHeader));
    // An entrant without a registration adds a row to the registrations only; the transactions
    // stay at the bare header because there is no fee and no payment.
    t.players = {entrant(QStringLiteral("Ann"), 1, 1500)};
    EXPECT_EQ(exportFinanceCsv(t, false),
              QString::fromUtf8(RegistrationsHeader) + QStringLiteral("\r\n") + uuidFor(1)
                  + QStringLiteral(",Ann,registered,,,0.00,0.00,0.00,EUR,,false,false"));
    EXPECT_EQ(exportFinanceCsv(t, true), QString::fromUtf8(TransactionsHeader));
}

TEST(FinanceCsv, savesWithAByteOrderMarkUnderTheTournamentsId)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const core::Tournament t = ledgerTournament();
    platform::FakeFileDialogs dialogs;
    const QString path = dir.filePath(QStringLiteral("chosen.csv"));
    // Only one answer is queued. The first save uses it up, and the second save below runs without
    // one, which the fake treats as cancelling.
    dialogs.queueSaveAnswer(path);
    QFuture<void> saved = saveFinanceCsv(dialogs, t, false);
    // qWaitFor keeps the event loop running while the save completes; the waitForFinished after it
    // rethrows a stored failure, which isFinished alone would hide.
    ASSERT_TRUE(QTest::qWaitFor([&] { return saved.isFinished(); }, 5000));
    saved.waitForFinished();
    ASSERT_EQ(dialogs.saveRequests().size(), 1);
    EXPECT_EQ(dialogs.saveRequests()[0].proposedName, uuidFor(100) + QStringLiteral("-registrations.csv"));
    EXPECT_EQ(dialogs.saveRequests()[0].nameFilters, QStringList{QStringLiteral("CSV files (*.csv)")});
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The P ends the \xBF escape. A hex escape takes in every hex digit that follows, so a header
    // starting with a letter from A to F would need a split literal.
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBFPlayer ID,"));
    EXPECT_EQ(bytes.mid(3), exportFinanceCsv(t, false).toUtf8());
    EXPECT_FALSE(bytes.endsWith("\n"));

    // Cancelled: nothing written, no failure.
    QFuture<void> cancelled = saveFinanceCsv(dialogs, t, true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return cancelled.isFinished(); }, 5000));
    EXPECT_NO_THROW(cancelled.waitForFinished());
    EXPECT_EQ(dialogs.saveRequests()[1].proposedName, uuidFor(100) + QStringLiteral("-transactions.csv"));
}

TEST(FinanceCsv, aBalanceBeyondTheRangeOfAnUncheckedRecordIsRefusedNotWritten)
{
    core::Tournament t = ledgerTournament();
    core::EntryRegistration& bobs = *t.operations->registrations.find(uuidFor(2));
    // The largest fee against a refund of the same size: the balance would be twice 2^63-1, which
    // qint64 cannot hold. Both are set directly on the record, so no validation stops them
    // earlier.
    bobs.fee = std::numeric_limits<qint64>::max();
    bobs.entries = {transaction(LedgerKind::refund, std::numeric_limits<qint64>::max())};
    EXPECT_THROW(exportFinanceCsv(t, false), core::RangeError);
    platform::FakeFileDialogs dialogs;
    QFuture<void> saved = saveFinanceCsv(dialogs, t, false);
    // Finished on return without an event loop, since the failure comes before the dialog; the
    // empty request list confirms that nobody was asked for a path.
    ASSERT_TRUE(saved.isFinished());
    EXPECT_THROW(saved.waitForFinished(), core::RangeError);
    EXPECT_TRUE(dialogs.saveRequests().isEmpty());
}

} // namespace
} // namespace bv::finance
