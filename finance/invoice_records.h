#pragma once

// The invoice records: a draft for one entrant of one tournament, its lines, and an issued invoice as
// the service returns it. Their JSON form is stored locally and exchanged with the service, so every
// key, type and default is a format. Amounts are gross integer cents (tax included); the net of a line
// is extracted with exact integer arithmetic and rounded on its own, and the tax total is what the net
// total leaves of the gross total.

#include "core/event_operations.h"
#include "core/json.h"

#include <QList>
#include <QString>

namespace bv::finance {

struct InvoiceLine
{
    QString description;
    qint64 unitGross = 0; // cents, tax included
    qint64 quantity = 1;
    double vatRate = 0; // percent, at most three decimals; -1 exempts the line from tax
    QString exemption;  // the reason shown on an exempt line

    // Writes every key; vatRate as the number it holds (27, 5.5, -1).
    core::Json toJson() const;
    // Throws core::TypeError for a missing, null or mistyped required key.
    static InvoiceLine fromJson(const core::Json& json);

    bool isExempt() const { return vatRate < 0; }
    // The rate times 1000, rounded to the nearest integer (27 gives 27000, 5.5 gives 5500). Throws
    // core::RangeError "Amount is outside the supported range." for a rate that is not finite or too
    // large to convert.
    qint64 rateThousandths() const;
    // unitGross × quantity. Throws core::RangeError for a product beyond the 64-bit range.
    qint64 grossAmount() const;
    // The net of a gross amount: gross ÷ (1 + rate/100) rounded half up to a whole cent, the gross
    // itself when exempt or at 0 %. Throws core::RangeError for a negative gross or an unusable rate.
    qint64 netAmount(qint64 gross) const;

    friend bool operator==(const InvoiceLine&, const InvoiceLine&) = default;
};

struct InvoiceDraft
{
    QString id; // a random version-4 UUID; the request id of the issue request and the stores' key
    QString tournamentId;
    QString playerId; // the entrant's library id
    core::BillingDetails seller;
    core::BillingDetails buyer;
    QList<InvoiceLine> lines;
    QString currency;
    QString series = QStringLiteral("INV");
    QString timeZone = QStringLiteral("UTC");
    QString language = QStringLiteral("en"); // "en" or "hu"
    QString supplyDate;                      // YYYY-MM-DD
    QString dueDate;                         // YYYY-MM-DD
    core::PaymentMethod paymentMethod = core::PaymentMethod::transfer;
    QString note;
    bool test = false;

    core::Json toJson() const;
    // Throws core::TypeError for a missing, null or mistyped required key and
    // core::InvalidArgumentError for a payment method of no name.
    static InvoiceDraft fromJson(const core::Json& json);

    // The sums of the lines, each line's net rounded on its own; gross = net + tax always. They throw
    // core::RangeError "Amount is outside the supported range." when a sum of a record that no check
    // has bounded (stored, or read from the service) leaves the 64-bit range.
    qint64 grossTotal() const;
    qint64 netTotal() const;
    qint64 taxTotal() const;

    friend bool operator==(const InvoiceDraft&, const InvoiceDraft&) = default;
};

struct IssuedInvoice
{
    InvoiceDraft draft;
    QString number;
    QString issuedAt; // as the service sends it; lists sort by it
    QString issueDate;
    QString originalId;     // on a cancellation invoice: the cancelled invoice's id
    QString originalNumber; // and its number

    bool isCancellation() const { return !originalId.isEmpty(); }

    // The draft's keys, then number, issuedAt, issueDate, originalId and originalNumber.
    core::Json toJson() const;
    static IssuedInvoice fromJson(const core::Json& json);

    friend bool operator==(const IssuedInvoice&, const IssuedInvoice&) = default;
};

// The check of a party an invoice names, the billing profile as its seller included: the limits of
// core::validateBillingDetails and a country of two capital letters, else core::FormatError
// "Invalid billing details."; then a name and an address that are not blank, else "Billing name,
// address and country are required.".
void validateInvoiceParty(const core::BillingDetails& details);
// The check before a draft is issued or printed. Throws core::FormatError with the first failing
// rule's sentence: validateInvoiceParty's (seller, then buyer), "Complete the invoice fields,
// currency and numbering prefix.", each line's sentence, then "Amount is outside the supported
// range." and "Invoice total must be positive." for the gross total.
void validateInvoiceDraft(const InvoiceDraft& draft);
// Throws core::FormatError "Amount is outside the supported range." or "Check invoice line, quantity
// and tax treatment.".
void validateInvoiceLine(const InvoiceLine& line);

} // namespace bv::finance
