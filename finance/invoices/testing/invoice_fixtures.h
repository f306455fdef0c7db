/*
 * Builds invoice records in layers: seller, buyer and line fill a draft, issued wraps a draft with
 * a number and a time, and cancellationOf derives a second invoice from an issued one. Each value
 * is a constant or comes from an argument, so no clock is read and a test can compare against
 * literals.
 */
#pragma once

// Test seam: invoice records built by hand for the invoice tests.

#include "core/event_operations.h"
#include "finance/invoice_records.h"

#include <QString>

namespace bv::finance::invoices::testing {

// A fixed, valid UUID per number (a tournament, a player, a draft).
inline QString uuid(int n)
{
    // Pads to twelve digits: 1 gives a last group of 000000000001. A negative number would put a
    // minus sign into it.
    return QStringLiteral("00000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0'));
}

inline const QString TournamentA = uuid(9001);
inline const QString TournamentB = uuid(9002);

inline core::BillingDetails seller()
{
    core::BillingDetails s;
    s.name = QString::fromUtf8("Szőke Bűn Sakkegyesület");
    s.address = QString::fromUtf8("Fő utca 12.");
    s.postalCode = QStringLiteral("1011");
    s.city = QStringLiteral("Budapest");
    s.country = QStringLiteral("HU");
    s.taxId = QStringLiteral("18123456-1-41");
    s.bankAccount = QStringLiteral("HU42 1177 3016 1111 1018 0000 0000");
    s.email = QStringLiteral("penztar@example.com");
    return s;
}

// Sets name, address and country only; the other fields keep their defaults, unlike the seller's.
inline core::BillingDetails buyer()
{
    core::BillingDetails b;
    b.name = QString::fromUtf8("Erdős Pál");
    b.address = QStringLiteral("Kossuth tér 3.");
    b.country = QStringLiteral("HU");
    return b;
}

// The gross price is in cents and the rate in percent: 1270 and 27, not 12.70 and 0.27.
inline InvoiceLine
line(const QString& description, qint64 unitGross, qint64 quantity, double vatRate, const QString& exemption = {})
{
    InvoiceLine l;
    l.description = description;
    l.unitGross = unitGross;
    l.quantity = quantity;
    l.vatRate = vatRate;
    l.exemption = exemption;
    return l;
}

// A valid draft of tournament A for player 1: one entry-fee line of 3 × 12.70 EUR at 27 %.
inline InvoiceDraft draft(int number = 1, const QString& tournament = TournamentA)
{
    InvoiceDraft d;
    d.id = uuid(number);
    d.tournamentId = tournament;
    d.playerId = uuid(5001);
    d.seller = seller();
    d.buyer = buyer();
    d.lines = {line(QStringLiteral("Entry fee · Spring Open"), 1270, 3, 27)};
    d.currency = QStringLiteral("EUR");
    d.supplyDate = QStringLiteral("2025-05-01");
    d.dueDate = QStringLiteral("2025-05-15");
    d.paymentMethod = core::PaymentMethod::transfer;
    return d;
}

inline IssuedInvoice issued(const InvoiceDraft& d,
                            const QString& number,
                            const QString& issuedAt = QStringLiteral("2025-05-01T10:00:00.000Z"))
{
    IssuedInvoice i;
    i.draft = d;
    i.number = number;
    i.issuedAt = issuedAt;
    // The first ten characters are the date, "2025-05-01" by default, so issuedAt must start with
    // year, month and day.
    i.issueDate = issuedAt.left(10);
    return i;
}

inline IssuedInvoice cancellationOf(const IssuedInvoice& original, int number, const QString& cancellationNumber)
{
    IssuedInvoice c = issued(original.draft, cancellationNumber, QStringLiteral("2025-05-02T09:00:00.000Z"));
    // The draft is a copy, so the original keeps its id. Pass a number other than the original's,
    // or both share one id. Lines and amounts are carried over without a change of sign.
    c.draft.id = uuid(number);
    c.originalId = original.draft.id;
    c.originalNumber = original.number;
    return c;
}

} // namespace bv::finance::invoices::testing
