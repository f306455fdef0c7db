/*
 * Sums outstanding, received and spent cents per currency over a series' stages, and formats one
 * such sum as a line of text. For each stage with a record, a linear search finds the entry of its
 * currency or appends a zeroed one, into which its registrations and expenses then accumulate.
 */
#include "series/series_finances.h"

#include "finance/money.h"

#include <algorithm>

namespace bv::series {

QList<SeriesFinanceSums> seriesFinanceSums(const QList<core::Tournament>& stages)
{
    QList<SeriesFinanceSums> sums;
    for (const core::Tournament& stage : stages) {
        if (!stage.operations) {
            continue;
        }
        const core::EventOperations& record = *stage.operations;
        auto found = std::find_if(sums.begin(), sums.end(), [&record](const SeriesFinanceSums& entry) {
            return entry.currency == record.currency();
        });
        if (found == sums.end()) {
            sums.append(SeriesFinanceSums{record.currency(), 0, 0, 0});
            // Appending can reallocate the list and invalidate iterators, so the new entry's
            // position is taken again.
            found = sums.end() - 1;
        }
        for (const auto& [playerId, registration] : record.registrations) {
            static_cast<void>(playerId);
            const qint64 paid = registration.netPaid();
            const qint64 owed = finance::subtractCents(registration.totalCharged(), paid);
            // A charge of 2000 with 3000 paid gives -1000, which is skipped here, while the full
            // 3000 still counts as received.
            if (owed > 0) {
                found->outstanding = finance::addCents(found->outstanding, owed);
            }
            found->received = finance::addCents(found->received, paid);
        }
        found->expenses = finance::addCents(found->expenses, record.netExpenses());
    }
    return sums;
}

QString seriesFinanceLine(const SeriesFinanceSums& sums)
{
    return sums.currency + QStringLiteral(" · Outstanding ") + finance::formatCents(sums.outstanding)
           + QStringLiteral(" · Received ") + finance::formatCents(sums.received) + QStringLiteral(" · Expenses ")
           + finance::formatCents(sums.expenses);
}

} // namespace bv::series
