/*
 * Reads and writes invoice lines, drafts and issued invoices as JSON, derives their totals and
 * validates them. Amounts are whole cents that include tax; net is worked out per line, and tax is
 * what remains. Totals are computed on demand and not stored. Reading does not bound the figures:
 * validateInvoiceDraft is the separate step for that, settling parties and fields first, then each
 * line, and the sum last.
 */
#include "finance/invoice_records.h"

#include "core/errors.h"
#include "core/event_operations_validation.h"
#include "core/json_fields.h"
#include "core/text_validators.h"
#include "core/uuid.h"
#include "finance/money.h"

#include <QRegularExpression>

#include <gmpxx.h>

#include <cmath>

namespace bv::finance {
namespace {

const QString AmountOutOfRange = QStringLiteral("Amount is outside the supported range.");

bool inMoneyRange(qint64 amount)
{
    return amount >= 0 && amount <= core::MaxMoneyCents;
}

// A rate is written back as it was read: a whole number without a fraction part.
core::Json rateJson(double rate)
{
    // 9.0e15 lies just below 2^53, up to which doubles hold every whole number, so the cast loses
    // nothing. 27.0 is written as 27, while 5.5 stays a fraction.
    if (std::isfinite(rate) && rate == std::trunc(rate) && std::fabs(rate) < 9.0e15) {
        return static_cast<qint64>(rate);
    }
    return rate;
}

// gmpxx has no constructor from long long, and long has only 32 bits on some platforms, so the
// value is brought in as one 8-byte word.
mpz_class toMpz(qint64 value)
{
    mpz_class result;
    mpz_import(result.get_mpz_t(), 1, 1, sizeof(quint64), 0, 0, &value);
    // mpz_import reads the bits as unsigned; a negative value is not passed here.
    return result;
}

qint64 toInt64(const mpz_class& value)
{
    // mpz_export drops the sign and would write past magnitude for a value of more than one word,
    // so both cases are refused first. 63 bits allow exactly up to 2^63-1.
    if (value < 0 || mpz_sizeinbase(value.get_mpz_t(), 2) > 63) {
        throw core::RangeError(AmountOutOfRange);
    }
    // Must start at 0, because mpz_export writes nothing for a zero value.
    quint64 magnitude = 0;
    mpz_export(&magnitude, nullptr, 1, sizeof(quint64), 0, 0, value.get_mpz_t());
    return static_cast<qint64>(magnitude);
}

} // namespace

core::Json InvoiceLine::toJson() const
{
    core::Json json = core::reservedObject(5);
    json["description"] = core::toStdString(description);
    json["unitGross"] = unitGross;
    json["quantity"] = quantity;
    json["vatRate"] = rateJson(vatRate);
    json["exemption"] = core::toStdString(exemption);
    return json;
}

// Only exemption may be missing. Negative or huge figures are not refused for their size here;
// validateInvoiceLine does that.
InvoiceLine InvoiceLine::fromJson(const core::Json& json)
{
    core::requireObject(json);
    InvoiceLine line;
    line.description = core::readString(json, "description");
    line.unitGross = core::readInt(json, "unitGross");
    line.quantity = core::readInt(json, "quantity");
    line.vatRate = core::readNumber(json, "vatRate");
    line.exemption = core::stringOr(json, "exemption", QString());
    return line;
}

// Turns the percentage into whole thousandths, 27 into 27000 and 5.5 into 5500, so the tax can be
// computed in integers. The limit is tested first because llround gives no dependable result for
// NaN or a value out of range.
qint64 InvoiceLine::rateThousandths() const
{
    const double scaled = vatRate * 1000;
    if (!std::isfinite(scaled) || std::fabs(scaled) > 9.0e15) {
        throw core::RangeError(AmountOutOfRange);
    }
    return std::llround(scaled);
}

qint64 InvoiceLine::grossAmount() const
{
    return multiplyCents(unitGross, quantity);
}

// Takes the tax out of a tax-inclusive gross. For 2000 at 27 percent the divisor is 127000 and the
// numerator 200000000 + 63500; the division gives 1575, leaving 425 as tax. An exempt line keeps
// its whole gross as net.
qint64 InvoiceLine::netAmount(qint64 gross) const
{
    if (gross < 0) {
        throw core::RangeError(AmountOutOfRange);
    }
    if (isExempt()) {
        return gross;
    }
    // gross × 100000 / (100000 + rate × 1000), rounded half up: the integer division of the numerator
    // raised by half the divisor. Exact for every 64-bit gross.
    const mpz_class divisor = toMpz(100000) + toMpz(rateThousandths());
    // The product needs more than 64 bits once gross passes about 9.2e13, hence the big integers.
    const mpz_class numerator = toMpz(gross) * 100000 + divisor / 2;
    return toInt64(numerator / divisor);
}

core::Json InvoiceDraft::toJson() const
{
    core::Json json = core::reservedObject(15);
    json["id"] = core::toStdString(id);
    json["tournamentId"] = core::toStdString(tournamentId);
    json["playerId"] = core::toStdString(playerId);
    json["seller"] = seller.toJson();
    json["buyer"] = buyer.toJson();
    json["lines"] = core::writeRecords(lines);
    json["currency"] = core::toStdString(currency);
    json["series"] = core::toStdString(series);
    json["timeZone"] = core::toStdString(timeZone);
    json["language"] = core::toStdString(language);
    json["supplyDate"] = core::toStdString(supplyDate);
    json["dueDate"] = core::toStdString(dueDate);
    json["paymentMethod"] = core::toStdString(core::paymentMethodName(paymentMethod));
    json["note"] = core::toStdString(note);
    json["test"] = test;
    return json;
}

InvoiceDraft InvoiceDraft::fromJson(const core::Json& json)
{
    core::requireObject(json);
    InvoiceDraft draft;
    draft.id = core::readString(json, "id");
    draft.tournamentId = core::readString(json, "tournamentId");
    draft.playerId = core::readString(json, "playerId");
    draft.seller = core::BillingDetails::fromJson(core::readObject(json, "seller"));
    draft.buyer = core::BillingDetails::fromJson(core::readObject(json, "buyer"));
    for (const core::Json& line : core::readArray(json, "lines")) {
        draft.lines.append(InvoiceLine::fromJson(line));
    }
    draft.currency = core::readString(json, "currency");
    // These defaults satisfy validateInvoiceDraft; a changed one must still match its patterns and
    // language list.
    draft.series = core::stringOr(json, "series", QStringLiteral("INV"));
    draft.timeZone = core::stringOr(json, "timeZone", QStringLiteral("UTC"));
    draft.language = core::stringOr(json, "language", QStringLiteral("en"));
    draft.supplyDate = core::readString(json, "supplyDate");
    draft.dueDate = core::readString(json, "dueDate");
    const QString method = core::readString(json, "paymentMethod");
    draft.note = core::stringOr(json, "note", QString());
    draft.test = core::readBool(json, "test");
    draft.paymentMethod = core::paymentMethodFromName(method);
    return draft;
}

qint64 InvoiceDraft::grossTotal() const
{
    qint64 total = 0;
    for (const InvoiceLine& line : lines) {
        total = addCents(total, line.grossAmount());
    }
    return total;
}

// Rounds each line and adds the results, which can differ from rounding the total: two lines of
// 1000 at 27 percent give 787 + 787 = 1574, whereas one line of 2000 gives 1575.
qint64 InvoiceDraft::netTotal() const
{
    qint64 total = 0;
    for (const InvoiceLine& line : lines) {
        total = addCents(total, line.netAmount(line.grossAmount()));
    }
    return total;
}

// Taken as the difference and not computed from the rates, so net and tax add up to the gross
// exactly. Two lines of 1000 at 27 percent give 2000 - 1574 = 426.
qint64 InvoiceDraft::taxTotal() const
{
    return subtractCents(grossTotal(), netTotal());
}

core::Json IssuedInvoice::toJson() const
{
    core::Json json = draft.toJson();
    json["number"] = core::toStdString(number);
    json["issuedAt"] = core::toStdString(issuedAt);
    json["issueDate"] = core::toStdString(issueDate);
    json["originalId"] = core::toStdString(originalId);
    json["originalNumber"] = core::toStdString(originalNumber);
    return json;
}

// The draft is read from the same object, since toJson writes both levels flat. The two original
// fields may be missing and are then empty.
IssuedInvoice IssuedInvoice::fromJson(const core::Json& json)
{
    IssuedInvoice invoice;
    invoice.draft = InvoiceDraft::fromJson(json);
    invoice.number = core::readString(json, "number");
    invoice.issuedAt = core::readString(json, "issuedAt");
    invoice.issueDate = core::readString(json, "issueDate");
    invoice.originalId = core::stringOr(json, "originalId", QString());
    invoice.originalNumber = core::stringOr(json, "originalNumber", QString());
    return invoice;
}

void validateInvoiceLine(const InvoiceLine& line)
{
    qint64 gross = 0;
    // gross is tested only after the multiplication has run without overflow. A price of 0 passes
    // with any quantity, so the quantity limits below are still needed.
    const bool grossInRange = inMoneyRange(line.unitGross)
                              && !__builtin_mul_overflow(line.unitGross, line.quantity, &gross) && inMoneyRange(gross);
    core::requireValid(grossInRange, AmountOutOfRange);
    // The range test comes before rateThousandths, which throws on huge values. The last part
    // allows at most three decimals: 5.125 gives 5125 and passes, 5.5555 gives 5555.5 against 5556
    // and fails. The one negative rate accepted is -1, which needs an exemption text.
    const bool rateOk = std::isfinite(line.vatRate)
                        && (line.vatRate == -1 || (line.vatRate >= 0 && line.vatRate <= 100))
                        && std::fabs(line.vatRate * 1000 - double(line.rateThousandths())) < 0.000001;
    core::requireValid(!core::isBlank(line.description) && line.description.size() <= 500 && line.quantity >= 1
                           && line.quantity <= 10000 && rateOk && line.exemption.size() <= 500
                           && (line.vatRate != -1 || !core::isBlank(line.exemption)),
                       QStringLiteral("Check invoice line, quantity and tax treatment."));
}

// Stricter than validateBillingDetails alone: the country may not be empty, nor the name or
// address blank.
void validateInvoiceParty(const core::BillingDetails& details)
{
    core::validateBillingDetails(details);
    // What the loose check lets through besides two capital letters is no country at all.
    core::requireValid(!details.country.isEmpty(), QStringLiteral("Invalid billing details."));
    core::requireValid(!core::isBlank(details.name) && !core::isBlank(details.address),
                       QStringLiteral("Billing name, address and country are required."));
}

void validateInvoiceDraft(const InvoiceDraft& draft)
{
    validateInvoiceParty(draft.seller);
    validateInvoiceParty(draft.buyer);

    // \z matches only at the very end, where $ would also accept a trailing line feed.
    static const QRegularExpression currencyPattern(QStringLiteral("^[A-Z]{3}\\z"));
    static const QRegularExpression seriesPattern(QStringLiteral("^[A-Z][A-Z0-9]{0,15}\\z"));
    core::requireValid(core::isUuidText(draft.id) && core::isUuidText(draft.tournamentId)
                           && core::isUuidText(draft.playerId) && core::isValidIsoDate(draft.supplyDate)
                           && core::isValidIsoDate(draft.dueDate) && currencyPattern.match(draft.currency).hasMatch()
                           && seriesPattern.match(draft.series).hasMatch() && !draft.timeZone.isEmpty()
                           && draft.timeZone.size() <= 100 && (draft.language == u"en" || draft.language == u"hu")
                           && !draft.lines.isEmpty() && draft.lines.size() <= 100 && draft.note.size() <= 2000,
                       QStringLiteral("Complete the invoice fields, currency and numbering prefix."));
    for (const InvoiceLine& line : draft.lines) {
        validateInvoiceLine(line);
    }
    // Every line is within the money range and there are at most 100, so the sum cannot overflow.
    const qint64 gross = draft.grossTotal();
    // Zero is inside the money range, so a draft whose lines are all free is refused only by the
    // second check.
    core::requireValid(inMoneyRange(gross), AmountOutOfRange);
    core::requireValid(gross > 0, QStringLiteral("Invoice total must be positive."));
}

} // namespace bv::finance
