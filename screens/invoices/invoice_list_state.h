#pragma once

// The texts and rules of the invoices list and the issued invoice page: the counts line, the rows of
// drafts and issued invoices with their status, amounts (negated on a cancellation invoice) and the
// player search of "Choose player".

#include "finance/invoice_records.h"

#include <QList>
#include <QString>

namespace bv::core {
struct TournamentPlayer;
}

namespace bv::finance::invoices {

// "<n> drafts · <m> issued" (plural for any count).
QString invoiceCountsText(qsizetype drafts, qsizetype issued);

// Whether some invoice of the list is the cancellation of this one.
bool isCancelledIn(const IssuedInvoice& invoice, const QList<IssuedInvoice>& issued);
// "Cancellation" for a cancellation invoice, else "Cancelled" when cancelled, else "Issued".
QString issuedStatusText(const IssuedInvoice& invoice, bool cancelled);

// The gross total, negated for a cancellation invoice; none for a stored record whose sum leaves the
// range of amounts.
std::optional<qint64> shownAmountCents(const IssuedInvoice& invoice);
std::optional<qint64> draftAmountCents(const InvoiceDraft& draft);

// "Draft · <buyer>" and "<gross> <currency>".
QString draftRowTitle(const InvoiceDraft& draft);
QString draftRowSubtitle(const InvoiceDraft& draft);
// "<buyer> · <issue date>" and "<status> · <currency>" (or "· Test only"), and the amount text.
QString issuedRowSubtitle(const IssuedInvoice& invoice, bool cancelled);
QString issuedRowAmount(const IssuedInvoice& invoice);

// Whether a player matches the query of "Choose player": name, a blank and club, in lower case,
// contain the query in lower case (as typed, not trimmed); an empty query matches everybody.
bool playerMatchesQuery(const core::TournamentPlayer& player, const QString& query);

// The issued invoice page: its subtitle, the status line and the amount with the currency.
QString issuedPageSubtitle(const IssuedInvoice& invoice);
QString issuedPageStatus(const IssuedInvoice& invoice, bool cancelled);
QString issuedPageAmount(const IssuedInvoice& invoice);

} // namespace bv::finance::invoices
