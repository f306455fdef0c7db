#include "players/entrant_payment.h"

namespace bv::players {

EntrantPaymentStatuses untrackedPayments()
{
    return [](const store::WorkspaceController&, const core::Tournament&) {
        return QList<EntryPaymentStatus>();
    };
}

QString paymentStatusText(const std::optional<EntryPaymentStatus>& status)
{
    return status ? paymentStatusLabel(*status) : QStringLiteral("Not tracked");
}

// The list is built on the first call and lives until the program ends, so callers may keep the
// reference.
const QList<PaymentFilterOption>& paymentFilterOptions()
{
    static const QList<PaymentFilterOption> options{
        {QStringLiteral("all"), QStringLiteral("All payments"), std::nullopt},
        {QStringLiteral("unpaid"), QStringLiteral("Unpaid"), EntryPaymentStatus::unpaid},
        {QStringLiteral("partial"), QStringLiteral("Part paid"), EntryPaymentStatus::partial},
        {QStringLiteral("paid"), QStringLiteral("Paid"), EntryPaymentStatus::paid},
        {QStringLiteral("review"), QStringLiteral("Fee review"), EntryPaymentStatus::review},
    };
    return options;
}

} // namespace bv::players
