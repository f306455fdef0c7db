/*
 * Chooses the label, icon and colour of a payment status badge from the status and the theme's
 * brightness and colour scheme.
 */
#include "screens/players/payment_status_badge.h"

#include "shell/theme/workspace_theme.h"

namespace bv::players {

PaymentStatusBadgeLook
paymentStatusBadgeLook(EntryPaymentStatus status, const theme::WorkspaceTheme& theme, const QString& reviewText)
{
    const bool dark = theme.isDark();
    // Shared by unpaid and partial, which differ by icon and label.
    const QColor amber = dark ? QColor(0xFF, 0xCB, 0x80) : QColor(0x8F, 0x51, 0x00);
    PaymentStatusBadgeLook look;
    look.label = status == EntryPaymentStatus::review ? reviewText : paymentStatusLabel(status);
    // Has no default case, so compilers that check enum switches can report a status added later
    // without a look.
    switch (status) {
    case EntryPaymentStatus::paid:
        look.icon = QStringLiteral("check_circle");
        look.filledIcon = true;
        look.color = dark ? QColor(0x88, 0xE0, 0xB5) : QColor(0x17, 0x6B, 0x45);
        break;
    case EntryPaymentStatus::unpaid:
        look.icon = QStringLiteral("schedule");
        look.color = amber;
        break;
    case EntryPaymentStatus::partial:
        look.icon = QStringLiteral("timelapse");
        look.color = amber;
        break;
    case EntryPaymentStatus::review:
        look.icon = QStringLiteral("error");
        look.color = theme.scheme.error;
        break;
    case EntryPaymentStatus::credit:
        look.icon = QStringLiteral("account_balance_wallet");
        look.color = theme.scheme.primary;
        break;
    // Same icon as paid, but unfilled and in the outline colour, so that neither reads as a
    // payment received.
    case EntryPaymentStatus::noFee:
    case EntryPaymentStatus::settled:
        look.icon = QStringLiteral("check_circle");
        look.color = theme.scheme.outline;
        break;
    }
    // Applies to the theme's colours too, whatever alpha they carry.
    look.color.setAlpha(255);
    return look;
}

} // namespace bv::players
