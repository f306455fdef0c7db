#pragma once

// The money of a series' stages, summed by currency in whole cents: what entrants still owe, what
// they paid and what the organizer spent. Currencies are never mixed and no floating point is used.

#include "core/tournament.h"

#include <QList>
#include <QString>

namespace bv::series {

struct SeriesFinanceSums
{
    QString currency;
    // Each registration's charges less its net payments, counted only while positive: one
    // entrant's credit does not reduce another's debt.
    qint64 outstanding = 0;
    qint64 received = 0;
    qint64 expenses = 0;

    friend bool operator==(const SeriesFinanceSums&, const SeriesFinanceSums&) = default;
};

// One sum per fee currency of the stages' organizer records, in the order each currency first
// appears in the stages (stage order); stages without a record count nowhere. Throws
// core::RangeError "Amount is outside the supported range." for a sum beyond 64 bits.
QList<SeriesFinanceSums> seriesFinanceSums(const QList<core::Tournament>& stages);

// "EUR · Outstanding 30.00 · Received 10.00 · Expenses 0.00".
QString seriesFinanceLine(const SeriesFinanceSums& sums);

} // namespace bv::series
