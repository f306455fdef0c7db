#pragma once

#include "core/event_operations.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace bv::core {
struct Tournament;
} // namespace bv::core

namespace bv::store {
class WorkspaceController;
}

namespace bv::players {

// Where an entrant stands with the entry fee: the finance records' status and its names.
using EntryPaymentStatus = core::EntryPaymentStatus;
using core::entryPaymentStatusFromName;
using core::entryPaymentStatusName;
using core::paymentStatusLabel;

// The payment statuses of a tournament's entrants, one per entrant in the order of its player list,
// as the finance records work them out from the workspace; an empty list while payments are not
// tracked. The roster asks it once per refresh, so the finance side can share its work across the
// entrants (club counts, earlier stages of a series).
using EntrantPaymentStatuses = std::function<QList<EntryPaymentStatus>(const store::WorkspaceController& controller,
                                                                       const core::Tournament& tournament)>;

// Without the finance records, no entrant's payment is tracked.
EntrantPaymentStatuses untrackedPayments();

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
