#pragma once

// The rules of the invoice editor, apart from its widgets: the fields a new invoice or a continued
// draft starts with, the line rows as typed, the checks of each field (lax for "Save draft", strict
// for reviewing, issuing and the draft PDF), the draft built from the fields, and the texts of the
// summary, the notice, the primary action and the review dialog.

#include "core/event_operations.h"
#include "finance/invoice_records.h"
#include "shell/kit/validators.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace bv::core {
struct Series;
struct Tournament;
} // namespace bv::core

namespace bv::finance::invoices {

// One line as typed. The key ties a row to its editor for the life of the page, so removing a row
// keeps the texts of the others.
struct InvoiceLineRow
{
    int key = 0;
    QString description;
    QString quantity = QStringLiteral("1");
    QString amount = QStringLiteral("0.00"); // the gross unit price, point or comma as the decimal sign
    QString vat = QStringLiteral("0");       // percent; "-1" exempts the line from tax
    QString exemption;

    bool isExempt() const { return vat == u"-1"; }
    friend bool operator==(const InvoiceLineRow&, const InvoiceLineRow&) = default;
};

inline constexpr int MaxInvoiceLines = 100;

// Everything the editor edits, as it stands.
struct InvoiceEditorFields
{
    core::BillingDetails seller;
    core::BillingDetails buyer;
    QString currency = QStringLiteral("EUR");
    QString series = QStringLiteral("INV");
    QString timeZone = QStringLiteral("UTC");
    QString language = QStringLiteral("en");
    QString supplyDate;
    QString dueDate;
    QString note;
    core::PaymentMethod paymentMethod = core::PaymentMethod::transfer;
    QList<InvoiceLineRow> rows;
    bool test = true;

    // A new row's key: one above the largest in use.
    int nextRowKey() const;
    friend bool operator==(const InvoiceEditorFields&, const InvoiceEditorFields&) = default;
};

// What the editor starts from besides the seller.
struct InvoiceEditorSource
{
    const QList<core::Tournament>* tournaments = nullptr;
    const QList<core::Series>* series = nullptr;
    QString tournamentId;
    QString playerId;
    std::optional<InvoiceDraft> draft;
    QString today; // YYYY-MM-DD, the local date
};

// The fields of a new invoice (one entry-fee line priced from the entrant's fee standing, the
// currency and time zone of the organizer record, the buyer of the registration, the method of the
// last payment, a test document) or of a continued draft. Throws core::StateError "This tournament
// is no longer available." or "This player is no longer in this tournament." when the tournament or
// the entrant (the first player with that library id) cannot be found.
InvoiceEditorFields initialEditorFields(const InvoiceEditorSource& source, const core::BillingDetails& seller);

// A stored line as a row: the unit price as formatCents, the rate as its number text ("27",
// "5.5", "-1").
InvoiceLineRow lineRowOf(const InvoiceLine& line, int key);
QString vatRowText(double rate);

// The sum of amount × quantity over the rows; none while any of them does not parse (or the sum
// leaves the 64-bit range).
std::optional<qint64> editorTotalCents(const QList<InvoiceLineRow>& rows);

// The draft of the fields. Throws core::FormatError: the amount parser's sentences, "Amount is
// outside the supported range." for a line or a total beyond the money range, and, when validate is
// set, validateInvoiceDraft's sentences.
InvoiceDraft buildDraftFromEditor(const InvoiceEditorFields& fields,
                                  const QString& draftId,
                                  const QString& tournamentId,
                                  const QString& playerId,
                                  bool validate = true);

// The checks of the fields; strict is the issuing form of a check that "Save draft" relaxes.
kit::Validation validateBillingName(const QString& text, bool strict);
kit::Validation validateBillingAddress(const QString& text, bool strict);
kit::Validation validateBuyerCountry(const QString& text, bool strict);
kit::Validation validateLineDescription(const QString& text, bool strict);
kit::Validation validateExemptionReason(const QString& text, bool strict);
kit::Validation validateUnitPriceText(const QString& text);
kit::Validation validateQuantityText(const QString& text);
// A comma reads as a point; 0 to 100 with at most three decimals.
kit::Validation validateTaxRateText(const QString& text);
kit::Validation validateCurrencyText(const QString& text);
// "Use 1–16 letters or digits, starting with a letter."
kit::Validation validateNumberingPrefix(const QString& text);
// "Use a time zone such as Europe/Budapest."
kit::Validation validateTimeZoneText(const QString& text);
kit::Validation validateInvoiceNote(const QString& text);

// Whether the seller passes the strict billing check, and whether issuing is offered at all.
bool canIssueInvoices(const core::BillingDetails& seller, bool signedIn);

// "Saving…", "Review test invoice", "Review invoice" or "Save draft".
QString editorPrimaryActionLabel(bool saving, bool canIssue, bool test);
// The notice shown while issuing is not offered, and its button.
QString editorNoticeText(bool signedIn);
QString editorNoticeButton(bool signedIn);

// The summary card's entry of a row: the description (or "New item") and
// "2 × 12.50 EUR · 27% tax" (or "· Tax exempt"), all as typed.
QString summaryRowTitle(const InvoiceLineRow& row);
QString summaryRowDetail(const InvoiceLineRow& row, const QString& currency);
// "Due 2025-05-15 · EUR · INV".
QString datesSectionSummary(const InvoiceEditorFields& fields);
// The seller's legal name, or "Billing details not set".
QString sellerSectionSummary(const core::BillingDetails& seller);

// The non-empty lines of a party: name, address, postal code and city, country, tax id and (for a
// seller) the bank account.
QStringList sellerLines(const core::BillingDetails& seller);
QStringList buyerLines(const core::BillingDetails& buyer);

// "Cash", "Bank transfer", "Card", "Other".
QString paymentMethodLabel(core::PaymentMethod method);

// The review dialog's texts of a checked draft.
struct InvoiceReview
{
    QString title;  // "Review test invoice" / "Review invoice"
    QString action; // "Issue test invoice" / "Issue invoice"
    QString testNote;
    QStringList seller;
    QStringList buyer;
    QList<std::pair<QString, QString>> lines; // description, "1 × 25.00 EUR · 27% tax"
    QString total;                            // "38.10 EUR"
    QString breakdown;                        // "Net: 30.00 EUR · Tax: 8.10 EUR"
    QString dates;                            // "Supply date: …\nDue date: …\nBank transfer"
    QString settings;                         // "INV · UTC · English"
    QString note;
};
InvoiceReview invoiceReview(const InvoiceDraft& draft);

} // namespace bv::finance::invoices
