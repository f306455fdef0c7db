#include "players/entrant_payment.h"

#include <array>
#include <utility>

namespace bv::players {
namespace {

constexpr std::array<std::pair<EntryPaymentStatus, const char*>, 7> Names = {{
    {EntryPaymentStatus::unpaid, "unpaid"},
    {EntryPaymentStatus::partial, "partial"},
    {EntryPaymentStatus::paid, "paid"},
    {EntryPaymentStatus::review, "review"},
    {EntryPaymentStatus::noFee, "noFee"},
    {EntryPaymentStatus::settled, "settled"},
    {EntryPaymentStatus::credit, "credit"},
}};

} // namespace

QString entryPaymentStatusName(EntryPaymentStatus status)
{
    for (const auto& [value, name] : Names) {
        if (value == status) {
            return QString::fromLatin1(name);
        }
    }
    return {};
}

std::optional<EntryPaymentStatus> entryPaymentStatusFromName(const QString& name)
{
    for (const auto& [value, text] : Names) {
        if (name == QLatin1String(text)) {
            return value;
        }
    }
    return std::nullopt;
}

QString paymentStatusLabel(EntryPaymentStatus status)
{
    switch (status) {
    case EntryPaymentStatus::unpaid:
        return QStringLiteral("Unpaid");
    case EntryPaymentStatus::partial:
        return QStringLiteral("Part paid");
    case EntryPaymentStatus::paid:
        return QStringLiteral("Paid");
    case EntryPaymentStatus::review:
        return QStringLiteral("Fee review");
    case EntryPaymentStatus::noFee:
        return QStringLiteral("No fee");
    case EntryPaymentStatus::settled:
        return QStringLiteral("Settled");
    case EntryPaymentStatus::credit:
        return QStringLiteral("Overpaid");
    }
    return {};
}

EntrantPaymentStatus untrackedPayments()
{
    return [](const core::Tournament&, const core::TournamentPlayer&) -> std::optional<EntryPaymentStatus> {
        return std::nullopt;
    };
}

QString paymentStatusText(const std::optional<EntryPaymentStatus>& status)
{
    return status ? paymentStatusLabel(*status) : QStringLiteral("Not tracked");
}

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
