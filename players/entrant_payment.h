#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace bv::core {
struct Tournament;
struct TournamentPlayer;
} // namespace bv::core

namespace bv::players {

// Where an entrant stands with the entry fee.
enum class EntryPaymentStatus
{
    unpaid,
    partial,
    paid,
    review,
    noFee,
    settled,
    credit,
};

// The stored name ("partial"); the payment filter's keys are these names.
QString entryPaymentStatusName(EntryPaymentStatus status);
std::optional<EntryPaymentStatus> entryPaymentStatusFromName(const QString& name);
// "Unpaid", "Part paid", "Paid", "Fee review", "No fee", "Settled", "Overpaid".
QString paymentStatusLabel(EntryPaymentStatus status);

// The payment status of an entrant, as the finance screens work it out; none while payments are
// not tracked for the tournament. The roster asks it for every shown row.
using EntrantPaymentStatus =
    std::function<std::optional<EntryPaymentStatus>(const core::Tournament& tournament, const core::TournamentPlayer& entrant)>;

// Until the finance records are kept, no entrant's payment is tracked.
EntrantPaymentStatus untrackedPayments();

// The text of a status in the roster: its label, "Not tracked" without one.
QString paymentStatusText(const std::optional<EntryPaymentStatus>& status);

// The payment filter's options: key and label, "all" first.
struct PaymentFilterOption
{
    QString key;
    QString label;
    std::optional<EntryPaymentStatus> status;
};
const QList<PaymentFilterOption>& paymentFilterOptions();

} // namespace bv::players
