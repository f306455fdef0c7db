/*
 * Tests the per-currency sums and their text line on small hand-built stages. The helpers build
 * ledger entries, then registrations holding them, then a stage whose organizer record carries
 * both, so that a test reads as a table of amounts in cents.
 */
#include "series/series_finances.h"

#include "core/errors.h"

#include <gtest/gtest.h>

#include <limits>

namespace bv::series {
namespace {

using core::LedgerKind;

core::LedgerTransaction entry(LedgerKind kind, qint64 cents)
{
    core::LedgerTransaction transaction;
    transaction.kind = kind;
    transaction.amount = cents;
    return transaction;
}

core::EntryRegistration
registration(const QString& id, std::optional<qint64> fee, QList<core::LedgerTransaction> entries)
{
    core::EntryRegistration record(id);
    record.fee = fee;
    record.entries = std::move(entries);
    return record;
}

// The currency is set on the fee settings, which is where the record's currency() is expected to
// find it; registrations are keyed by their player id, so two with one id would not both be kept.
core::Tournament stageIn(const QString& currency,
                         QList<core::EntryRegistration> registrations,
                         QList<core::LedgerTransaction> expenses = {})
{
    core::Tournament stage(QStringLiteral("Stage"));
    core::EventOperations operations;
    operations.fees.emplace().currency = currency;
    for (const core::EntryRegistration& record : registrations) {
        operations.registrations.insert(record.playerId, record);
    }
    operations.expenses = std::move(expenses);
    stage.operations = operations;
    return stage;
}

TEST(SeriesFinances, sumsEachCurrencyInCentsWithoutLettingOneCreditCoverAnothersDebt)
{
    // Ann owes 30.00; Bob paid 10.00 more than charged; Cid was charged and credited back.
    const core::Tournament first =
        stageIn(QStringLiteral("EUR"),
                {registration(QStringLiteral("ann"), 3000, {}),
                 registration(QStringLiteral("bob"), 2000, {entry(LedgerKind::payment, 3000)}),
                 registration(QStringLiteral("cid"),
                              1500,
                              {entry(LedgerKind::charge, 500),
                               entry(LedgerKind::credit, 2000),
                               entry(LedgerKind::payment, 100),
                               entry(LedgerKind::refund, 100)})},
                {entry(LedgerKind::expense, 12050), entry(LedgerKind::expenseRefund, 50)});
    const core::Tournament huf = stageIn(QStringLiteral("HUF"), {registration(QStringLiteral("ann"), 500000, {})});
    // One cent short of the fee, so that an error of a single cent in the sum would show.
    const core::Tournament second =
        stageIn(QStringLiteral("EUR"), {registration(QStringLiteral("dan"), 1000, {entry(LedgerKind::payment, 999)})});
    const core::Tournament noRecord(QStringLiteral("Without organizer record"));

    const QList<SeriesFinanceSums> sums = seriesFinanceSums({huf, noRecord, first, second});
    ASSERT_EQ(sums.size(), 2);
    EXPECT_EQ(sums[0], (SeriesFinanceSums{QStringLiteral("HUF"), 500000, 0, 0}))
        << "first in stage order, first listed";
    // Outstanding is 3000 from ann and 1 from dan, with bob's -1000 and cid's 0 left out. Received
    // is 3000 + (100 - 100) + 999 = 3999, and expenses are 12050 - 50 = 12000.
    EXPECT_EQ(sums[1], (SeriesFinanceSums{QStringLiteral("EUR"), 3001, 3999, 12000}));
    EXPECT_EQ(seriesFinanceLine(sums[1]), QStringLiteral("EUR · Outstanding 30.01 · Received 39.99 · Expenses 120.00"));
    EXPECT_TRUE(seriesFinanceSums({noRecord}).isEmpty());
}

TEST(SeriesFinances, aSumBeyondSixtyFourBitsIsRefusedRatherThanWrapped)
{
    // This is 2^62, which fits on its own; passing the same stage twice makes 2^63, one more than
    // the largest qint64, so the second addition has to throw.
    const qint64 huge = std::numeric_limits<qint64>::max() / 2 + 1;
    const core::Tournament one = stageIn(QStringLiteral("EUR"), {registration(QStringLiteral("a"), huge, {})});
    EXPECT_THROW(seriesFinanceSums({one, one}), core::RangeError);
}

} // namespace
} // namespace bv::series
