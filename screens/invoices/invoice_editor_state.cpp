/*
 * Turns stored tournament data or a saved draft into editable invoice fields, and turns those
 * fields back into a draft. initialEditorFields fills the starting state, with amounts, quantities
 * and tax rates held as text so that half-typed input can exist. editorTotalCents reads that text
 * leniently for a running total, while buildDraftFromEditor parses it strictly and throws on the
 * first value it can't read. The validators check one field's text at a time, and the remaining
 * functions produce the wording for buttons, notices, section summaries and the review. Nothing
 * here keeps mutable state between calls: results depend on the arguments alone.
 */
#include "screens/invoices/invoice_editor_state.h"

#include "core/errors.h"
#include "core/series.h"
#include "core/tournament.h"
#include "finance/entry_fees.h"
#include "finance/invoice_records.h"
#include "finance/money.h"

#include <QRegularExpression>

#include <algorithm>

namespace bv::finance::invoices {
namespace {

const QString AmountOutOfRange = QStringLiteral("Amount is outside the supported range.");
const QString QuantityMessage = QStringLiteral("Enter a whole number from 1 to 10000.");

// The whole number of a quantity field; none for anything else.
std::optional<qint64> wholeNumber(const QString& text)
{
    // Eighteen digits is the longest run that always fits a qint64, so toLongLong below can't
    // overflow. Signs, decimals and empty text give no value. The 1 to 10000 range isn't applied
    // here: "0" and "20000" both come back as numbers.
    static const QRegularExpression digits(QStringLiteral("^\\d{1,18}$"));
    const QString trimmed = text.trimmed();
    if (!digits.match(trimmed).hasMatch()) {
        return std::nullopt;
    }
    return trimmed.toLongLong();
}

double vatRate(const QString& text)
{
    QString number = text.trimmed();
    number.replace(QLatin1Char(','), QLatin1Char('.'));
    static const QRegularExpression integer(QStringLiteral("^-?\\d{1,15}$"));
    if (integer.match(number).hasMatch()) {
        return double(number.toLongLong());
    }
    bool ok = false;
    const double value = number.toDouble(&ok);
    if (!ok) {
        throw core::FormatError(QStringLiteral("Enter a number from 0 to 100."));
    }
    return value;
}

QString placeLine(const core::BillingDetails& party)
{
    // Trimming removes the joining space when the postal code or the city is missing. With both
    // missing the result is empty, and nonEmpty then drops the line.
    return (party.postalCode + QLatin1Char(' ') + party.city).trimmed();
}

// Blank lines are dropped, but the lines that stay keep their own spacing: the trimmed text is
// used for the test only.
QStringList nonEmpty(const QStringList& lines)
{
    QStringList kept;
    for (const QString& line : lines) {
        if (!line.trimmed().isEmpty()) {
            kept.append(line);
        }
    }
    return kept;
}

} // namespace

// One more than the largest key in use, so rows 1 and 3 give 4 and an empty list gives 1. Once the
// row with the largest key is removed, its number is handed out again, so anything stored by key
// has to go together with its row.
int InvoiceEditorFields::nextRowKey() const
{
    int key = 0;
    for (const InvoiceLineRow& row : rows) {
        key = std::max(key, row.key);
    }
    return key + 1;
}

// Builds the starting fields from the draft if there is one, else from the entrant's registration
// and the seller. The tournament and the player must still be found even for a saved draft;
// otherwise it throws StateError.
InvoiceEditorFields initialEditorFields(const InvoiceEditorSource& source, const core::BillingDetails& seller)
{
    // Static empty lists give the references below something lasting to bind to when the source
    // has no list. Missing tournaments then end in the "no longer available" error instead of a
    // null access.
    static const QList<core::Tournament> noTournaments;
    static const QList<core::Series> noSeries;
    const QList<core::Tournament>& tournaments = source.tournaments ? *source.tournaments : noTournaments;
    const QList<core::Series>& seriesList = source.series ? *source.series : noSeries;
    const auto tournament = std::find_if(tournaments.cbegin(), tournaments.cend(), [&](const core::Tournament& t) {
        return t.id == source.tournamentId;
    });
    if (tournament == tournaments.cend()) {
        throw core::StateError(QStringLiteral("This tournament is no longer available."));
    }
    const auto entrant =
        std::find_if(tournament->players.cbegin(), tournament->players.cend(), [&](const core::TournamentPlayer& p) {
            return p.directoryId == source.playerId;
        });
    // The empty id is refused explicitly, since it would otherwise match a player whose
    // directoryId is empty too.
    if (source.playerId.isEmpty() || entrant == tournament->players.cend()) {
        throw core::StateError(QStringLiteral("This player is no longer in this tournament."));
    }
    // Both pointers may be null: there is no registration without operations. Each later use tests
    // them first.
    const core::EventOperations* operations = tournament->operations ? &*tournament->operations : nullptr;
    const core::EntryRegistration* registration =
        operations ? operations->registrations.find(source.playerId) : nullptr;
    const std::optional<InvoiceDraft>& draft = source.draft;

    InvoiceEditorFields fields;
    fields.seller = seller;
    fields.currency = draft ? draft->currency : (operations ? operations->currency() : QStringLiteral("EUR"));
    fields.series = draft ? draft->series : QStringLiteral("INV");
    fields.timeZone = draft ? draft->timeZone : (operations ? operations->timeZone : QStringLiteral("UTC"));
    fields.language = draft ? draft->language : QStringLiteral("en");

    if (draft) {
        fields.buyer = draft->buyer;
        fields.test = draft->test;
        fields.supplyDate = draft->supplyDate;
        fields.dueDate = draft->dueDate;
        fields.note = draft->note;
        fields.paymentMethod = draft->paymentMethod;
    } else {
        fields.paymentMethod = core::PaymentMethod::transfer;
        if (registration) {
            fields.buyer = registration->buyer;
            // The loop runs to the end, so the last payment in the list decides: cash followed by
            // card gives card. Without payments the bank transfer set above stays.
            for (const core::LedgerTransaction& entry : registration->entries) {
                if (entry.kind == core::LedgerKind::payment) {
                    fields.paymentMethod = entry.method;
                }
            }
        }
        if (fields.buyer.country.isEmpty()) {
            fields.buyer.country = seller.country;
        }
        // A new invoice starts as a test document; only a draft can bring in another value here.
        fields.test = true;
        fields.supplyDate = source.today;
        fields.dueDate = source.today;
    }
    // Applies to drafts as well, so one saved with no buyer name reopens with the entrant's name.
    if (fields.buyer.name.isEmpty()) {
        fields.buyer.name = entrant->name;
    }

    QList<InvoiceLine> lines;
    if (draft) {
        lines = draft->lines;
    } else {
        const core::EntryFeeStanding standing = computeEntryFeeStanding(*tournament, *entrant, seriesList, tournaments);
        // Starts from what the registration has been charged. The quoted fee is added only while
        // no fee is recorded there, so that it isn't billed a second time: 500 cents charged and a
        // quote of 3000 give 3500 without a recorded fee, and 500 with one.
        qint64 amount = registration ? registration->totalCharged() : 0;
        if ((!registration || !registration->fee) && standing.quote) {
            amount = addCents(amount, standing.quote->amount);
        }
        InvoiceLine line;
        line.description = QStringLiteral("Entry fee · ") + tournament->name;
        // A negative balance becomes a price of zero. The rate of 0 set below means "0% tax", not
        // exempt, which needs a negative rate.
        line.unitGross = std::max<qint64>(0, amount);
        line.quantity = 1;
        line.vatRate = 0;
        lines.append(line);
    }
    int key = 0;
    for (const InvoiceLine& line : lines) {
        // Keys are given out from 1 in line order, which fits nextRowKey continuing after the
        // largest.
        fields.rows.append(lineRowOf(line, ++key));
    }
    return fields;
}

QString vatRowText(double rate)
{
    // Fifteen significant digits hide binary rounding noise, and the 'g' format adds no trailing
    // zeros: 27 gives "27" and 27.5 gives "27.5". vatRate can read the result back.
    return QString::number(rate, 'g', 15);
}

InvoiceLineRow lineRowOf(const InvoiceLine& line, int key)
{
    InvoiceLineRow row;
    row.key = key;
    row.description = line.description;
    row.quantity = QString::number(line.quantity);
    row.amount = formatCents(line.unitGross);
    row.vat = vatRowText(line.vatRate);
    row.exemption = line.exemption;
    return row;
}

// Gives no total as soon as one row can't be read or the cents arithmetic throws a core::Error, so
// a partial sum is never shown. No rows at all gives 0.
std::optional<qint64> editorTotalCents(const QList<InvoiceLineRow>& rows)
{
    qint64 total = 0;
    try {
        for (const InvoiceLineRow& row : rows) {
            const std::optional<qint64> quantity = wholeNumber(row.quantity);
            if (!quantity) {
                return std::nullopt;
            }
            total = addCents(total, multiplyCents(parseMoneyCents(row.amount), *quantity));
        }
    } catch (const core::Error&) {
        return std::nullopt;
    }
    return total;
}

// With validate false only the checks of the whole draft are skipped. Amounts, quantities and
// rates must still parse and the total must stay within the limit, or FormatError is thrown.
InvoiceDraft buildDraftFromEditor(const InvoiceEditorFields& fields,
                                  const QString& draftId,
                                  const QString& tournamentId,
                                  const QString& playerId,
                                  bool validate)
{
    InvoiceDraft draft;
    qint64 total = 0;
    for (const InvoiceLineRow& row : fields.rows) {
        InvoiceLine line;
        line.description = row.description;
        line.unitGross = parseMoneyCents(row.amount);
        const std::optional<qint64> quantity = wholeNumber(row.quantity);
        if (!quantity) {
            throw core::FormatError(QuantityMessage);
        }
        line.quantity = *quantity;
        line.vatRate = vatRate(row.vat);
        line.exemption = row.exemption;
        // Both factors are bounded (ten digits of cents, eighteen of quantity), but their product
        // need not be: checked, so that an absurd quantity can never wrap into a small amount.
        qint64 gross = 0;
        // The order of the tests matters: gross is meaningful only if the multiplication didn't
        // overflow, and it joins the running total only after passing the limit itself. The total
        // is tested after every row, so many allowed lines can't add up past the limit.
        if (__builtin_mul_overflow(line.unitGross, line.quantity, &gross) || gross > core::MaxMoneyCents
            || (total += gross) > core::MaxMoneyCents) {
            throw core::FormatError(AmountOutOfRange);
        }
        draft.lines.append(line);
    }
    draft.id = draftId;
    draft.tournamentId = tournamentId;
    draft.playerId = playerId;
    draft.seller = fields.seller;
    draft.buyer = fields.buyer;
    draft.currency = fields.currency;
    draft.series = fields.series;
    draft.timeZone = fields.timeZone;
    draft.language = fields.language;
    draft.supplyDate = fields.supplyDate;
    draft.dueDate = fields.dueDate;
    draft.paymentMethod = fields.paymentMethod;
    draft.note = fields.note;
    draft.test = fields.test;
    // Runs last because it needs the completed draft, parties and dates included.
    if (validate) {
        validateInvoiceDraft(draft);
    }
    return draft;
}

kit::Validation validateBillingName(const QString& text, bool strict)
{
    return kit::validateText(text, 200, strict);
}

kit::Validation validateBillingAddress(const QString& text, bool strict)
{
    return kit::validateText(text, 500, strict);
}

kit::Validation validateBuyerCountry(const QString& text, bool strict)
{
    // The strict flag is passed inverted here, unlike in the text checks around it.
    return kit::validateLetterCode(text, 2, !strict);
}

kit::Validation validateLineDescription(const QString& text, bool strict)
{
    return kit::validateText(text, 500, strict);
}

kit::Validation validateExemptionReason(const QString& text, bool strict)
{
    return kit::validateText(text, 500, strict);
}

kit::Validation validateUnitPriceText(const QString& text)
{
    return validateMoneyText(text);
}

kit::Validation validateQuantityText(const QString& text)
{
    // The upper limit comes before the lower one in this call.
    return kit::validateWholeNumber(text, 10000, 1);
}

kit::Validation validateTaxRateText(const QString& text)
{
    QString number = text;
    // Makes the same comma replacement as vatRate, so "7,5" is judged as the number that will
    // later be parsed.
    number.replace(QLatin1Char(','), QLatin1Char('.'));
    return kit::validateDecimal(number, 100, 3);
}

kit::Validation validateCurrencyText(const QString& text)
{
    return kit::validateLetterCode(text, 3);
}

kit::Validation validateNumberingPrefix(const QString& text)
{
    // One letter plus up to fifteen letters or digits makes the sixteen in the message. Only a
    // trimmed copy is tested; the field's text is left as typed.
    static const QRegularExpression prefix(QStringLiteral("^[A-Za-z][A-Za-z0-9]{0,15}$"));
    if (!prefix.match(text.trimmed()).hasMatch()) {
        return QString::fromUtf8("Use 1–16 letters or digits, starting with a letter.");
    }
    return std::nullopt;
}

kit::Validation validateTimeZoneText(const QString& text)
{
    // Checks the shape only, not whether such a zone exists. "UTC" and "Etc/GMT+2" pass, while
    // "+02:00" fails because the first part takes only letters and underscores.
    static const QRegularExpression zone(QStringLiteral("^[A-Za-z_]+(?:/[A-Za-z0-9_+\\-]+)*$"));
    const QString trimmed = text.trimmed();
    if (trimmed.size() > 100 || !zone.match(trimmed).hasMatch()) {
        return QStringLiteral("Use a time zone such as Europe/Budapest.");
    }
    return std::nullopt;
}

kit::Validation validateInvoiceNote(const QString& text)
{
    return kit::validateText(text, 2000);
}

// Uses the party check's exception as its answer: a FormatError means the seller isn't ready.
// Other exceptions pass through to the caller.
bool canIssueInvoices(const core::BillingDetails& seller, bool signedIn)
{
    if (!signedIn) {
        return false;
    }
    try {
        validateInvoiceParty(seller);
    } catch (const core::FormatError&) {
        return false;
    }
    return true;
}

// Saving takes priority over everything else. When issuing isn't possible the label falls back to
// "Save draft", whether or not it is a test invoice.
QString editorPrimaryActionLabel(bool saving, bool canIssue, bool test)
{
    if (saving) {
        return QString::fromUtf8("Saving…");
    }
    if (canIssue) {
        return test ? QStringLiteral("Review test invoice") : QStringLiteral("Review invoice");
    }
    return QStringLiteral("Save draft");
}

QString editorNoticeText(bool signedIn)
{
    return signedIn ? QStringLiteral("Complete your billing profile before issuing invoices.")
                    : QStringLiteral("Sign in to issue invoices. You can save a draft now.");
}

QString editorNoticeButton(bool signedIn)
{
    return signedIn ? QStringLiteral("Edit billing details") : QStringLiteral("Sign in");
}

QString summaryRowTitle(const InvoiceLineRow& row)
{
    return row.description.isEmpty() ? QStringLiteral("New item") : row.description;
}

// Joins the row's text as typed, without parsing, so it also works for unfinished input. A row
// might read "2 × 12.50 EUR · 27% tax".
QString summaryRowDetail(const InvoiceLineRow& row, const QString& currency)
{
    return row.quantity + QString::fromUtf8(" × ") + row.amount + QLatin1Char(' ') + currency + QString::fromUtf8(" · ")
           + (row.isExempt() ? QStringLiteral("Tax exempt") : row.vat + QStringLiteral("% tax"));
}

QString datesSectionSummary(const InvoiceEditorFields& fields)
{
    return QStringLiteral("Due ") + fields.dueDate + QString::fromUtf8(" · ") + fields.currency
           + QString::fromUtf8(" · ") + fields.series;
}

QString sellerSectionSummary(const core::BillingDetails& seller)
{
    return seller.name.isEmpty() ? QStringLiteral("Billing details not set") : seller.name;
}

QStringList sellerLines(const core::BillingDetails& seller)
{
    // The bank account is listed for the seller only; buyerLines has the same order without it.
    return nonEmpty({seller.name, seller.address, placeLine(seller), seller.country, seller.taxId, seller.bankAccount});
}

QStringList buyerLines(const core::BillingDetails& buyer)
{
    return nonEmpty({buyer.name, buyer.address, placeLine(buyer), buyer.country, buyer.taxId});
}

QString paymentMethodLabel(core::PaymentMethod method)
{
    switch (method) {
    case core::PaymentMethod::cash:
        return QStringLiteral("Cash");
    case core::PaymentMethod::transfer:
        return QStringLiteral("Bank transfer");
    case core::PaymentMethod::card:
        return QStringLiteral("Card");
    case core::PaymentMethod::other:
        return QStringLiteral("Other");
    }
    // Reached only by a value outside the listed methods. With no default case in the switch,
    // compilers can warn when a new method isn't handled.
    return QStringLiteral("Other");
}

// Works from the parsed draft, not the row text, so the review shows the values the draft holds.
// The test note stays unset for a real invoice.
InvoiceReview invoiceReview(const InvoiceDraft& draft)
{
    InvoiceReview review;
    review.title = draft.test ? QStringLiteral("Review test invoice") : QStringLiteral("Review invoice");
    review.action = draft.test ? QStringLiteral("Issue test invoice") : QStringLiteral("Issue invoice");
    if (draft.test) {
        review.testNote = QStringLiteral("Test documents are not valid for tax or payment.");
    }
    review.seller = sellerLines(draft.seller);
    review.buyer = buyerLines(draft.buyer);
    for (const InvoiceLine& line : draft.lines) {
        // A rate below zero marks an exempt line, which shows its exemption reason in place of a
        // percentage; 0 still reads "0% tax".
        const QString treatment =
            line.vatRate >= 0 ? vatRowText(line.vatRate) + QStringLiteral("% tax") : line.exemption;
        review.lines.append({line.description,
                             QString::number(line.quantity) + QString::fromUtf8(" × ") + formatCents(line.unitGross)
                                 + QLatin1Char(' ') + draft.currency + QString::fromUtf8(" · ") + treatment});
    }
    review.total = formatMoney(draft.grossTotal(), draft.currency);
    review.breakdown = QStringLiteral("Net: ") + formatMoney(draft.netTotal(), draft.currency)
                       + QString::fromUtf8(" · Tax: ") + formatMoney(draft.taxTotal(), draft.currency);
    review.dates = QStringLiteral("Supply date: ") + draft.supplyDate + QStringLiteral("\nDue date: ") + draft.dueDate
                   + QLatin1Char('\n') + paymentMethodLabel(draft.paymentMethod);
    review.settings = draft.series + QString::fromUtf8(" · ") + draft.timeZone + QString::fromUtf8(" · ")
                      + (draft.language == u"hu" ? QStringLiteral("Hungarian / English") : QStringLiteral("English"));
    // Any language code other than "hu" is shown as English in the settings above.
    review.note = draft.note;
    return review;
}

} // namespace bv::finance::invoices
