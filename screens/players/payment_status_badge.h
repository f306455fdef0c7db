#pragma once

// How an entrant's payment status is painted: the roster's status button and, later, every badge of
// the finance pages take their label, icon and colour from here.

#include "players/entrant_payment.h"

#include <QColor>
#include <QString>

namespace bv::theme {
class WorkspaceTheme;
}

namespace bv::players {

struct PaymentStatusBadgeLook
{
    QString label;
    QString icon;
    bool filledIcon = false;
    // Opaque.
    QColor color;
};

// The outlined badge of a status: reviewText for review ("Fee review" on the status button, "Needs
// review" in the finance rows), paymentStatusLabel otherwise. Paid is green and unpaid or part paid
// amber, each in a shade per brightness; review takes the theme's error colour, credit its primary
// colour, no fee and settled its outline colour.
PaymentStatusBadgeLook paymentStatusBadgeLook(EntryPaymentStatus status,
                                              const theme::WorkspaceTheme& theme,
                                              const QString& reviewText = QStringLiteral("Fee review"));

} // namespace bv::players
