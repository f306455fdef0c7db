/*
 * Turns invoice records into the texts shown in lists and on the issued page, without keeping any
 * state. Amounts pass from draftAmountCents(), which turns a failed sum into "none", through
 * shownAmountCents(), which sets the sign, to amountText(), which formats them. Whether an invoice
 * is cancelled depends on the other invoices, so callers find it out with isCancelledIn() and pass
 * the flag in.
 */
#include "screens/invoices/invoice_list_state.h"

#include "core/errors.h"
#include "core/tournament.h"
#include "finance/money.h"

namespace bv::finance::invoices {
namespace {

const QString Dot = QString::fromUtf8(" · ");

// A missing amount gives a dash without the currency, in either format.
QString amountText(const std::optional<qint64>& cents, const QString& currency, bool withCurrency)
{
    if (!cents) {
        return QString::fromUtf8("—");
    }
    return withCurrency ? formatMoney(*cents, currency) : formatCents(*cents) + QLatin1Char(' ') + currency;
}

} // namespace

QString invoiceCountsText(qsizetype drafts, qsizetype issued)
{
    return QStringLiteral("%1 drafts").arg(drafts) + Dot + QStringLiteral("%1 issued").arg(issued);
}

// The link is stored on the cancelling invoice, so the whole list has to be searched: one call
// costs a pass over all invoices.
bool isCancelledIn(const IssuedInvoice& invoice, const QList<IssuedInvoice>& issued)
{
    for (const IssuedInvoice& other : issued) {
        if (other.originalId == invoice.draft.id) {
            return true;
        }
    }
    return false;
}

QString issuedStatusText(const IssuedInvoice& invoice, bool cancelled)
{
    if (invoice.isCancellation()) {
        return QStringLiteral("Cancellation");
    }
    return cancelled ? QStringLiteral("Cancelled") : QStringLiteral("Issued");
}

std::optional<qint64> draftAmountCents(const InvoiceDraft& draft)
{
    // Only core::Error means "no amount"; other exceptions pass through to the caller.
    try {
        return draft.grossTotal();
    } catch (const core::Error&) {
        return std::nullopt;
    }
}

std::optional<qint64> shownAmountCents(const IssuedInvoice& invoice)
{
    const std::optional<qint64> gross = draftAmountCents(invoice.draft);
    if (!gross) {
        return std::nullopt;
    }
    // The sign is applied for display only: a cancellation whose draft sums to 11900 cents is
    // shown as -11900.
    return invoice.isCancellation() ? -*gross : *gross;
}

QString draftRowTitle(const InvoiceDraft& draft)
{
    return QStringLiteral("Draft") + Dot + draft.buyer.name;
}

QString draftRowSubtitle(const InvoiceDraft& draft)
{
    return amountText(draftAmountCents(draft), draft.currency, false);
}

QString issuedRowSubtitle(const IssuedInvoice& invoice, bool cancelled)
{
    // The line break matters to users of this text: the row delegate splits on it to draw two
    // lines.
    return invoice.draft.buyer.name + Dot + invoice.issueDate + QLatin1Char('\n') + issuedStatusText(invoice, cancelled)
           + Dot + (invoice.draft.test ? QStringLiteral("Test only") : invoice.draft.currency);
}

QString issuedRowAmount(const IssuedInvoice& invoice)
{
    return amountText(shownAmountCents(invoice), invoice.draft.currency, false);
}

bool playerMatchesQuery(const core::TournamentPlayer& player, const QString& query)
{
    // Name and club are searched as one text, so a query may span both: "a n" finds name "Ada"
    // with club "North".
    return (player.name + QLatin1Char(' ') + player.club).toLower().contains(query.toLower());
}

QString issuedPageSubtitle(const IssuedInvoice& invoice)
{
    return invoice.draft.test ? QString::fromUtf8("Test invoice · not valid for tax")
                              : QStringLiteral("Issued invoice");
}

QString issuedPageStatus(const IssuedInvoice& invoice, bool cancelled)
{
    QString status;
    // A cancellation invoice names the number it cancels, whatever the cancelled flag says.
    if (invoice.isCancellation()) {
        status = QStringLiteral("Cancellation of ") + invoice.originalNumber;
    } else {
        status = cancelled ? QStringLiteral("Cancelled") : QStringLiteral("Issued");
    }
    return invoice.issueDate + Dot + status;
}

QString issuedPageAmount(const IssuedInvoice& invoice)
{
    return amountText(shownAmountCents(invoice), invoice.draft.currency, true);
}

} // namespace bv::finance::invoices
