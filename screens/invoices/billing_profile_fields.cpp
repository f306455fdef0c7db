/*
 * Describes the billing form as a table, so that one piece of code can build, check, fill and
 * store its fields. Texts are read and written through the JSON form of BillingDetails, which lets
 * a field's key pick the member without a branch for each.
 */
#include "screens/invoices/billing_profile_fields.h"

namespace bv::finance::invoices {

// Built on the first call and shared afterwards. The order matters beyond layout: the page matches
// its inputs to these entries by position.
const QList<BillingField>& billingFields()
{
    using Check = BillingField::Check;
    // Each row gives key, label, longest text, whether it takes two lines, and the extra check.
    static const QList<BillingField> fields{
        {QStringLiteral("name"), QStringLiteral("Legal name"), 200, false, Check::none},
        {QStringLiteral("taxId"), QString::fromUtf8("Tax ID · optional"), 40, false, Check::none},
        {QStringLiteral("address"), QStringLiteral("Billing address"), 500, true, Check::none},
        {QStringLiteral("country"), QString::fromUtf8("Country code · 2 letters"), 2, false, Check::country},
        {QStringLiteral("postalCode"), QStringLiteral("Postal code"), 10, false, Check::none},
        {QStringLiteral("city"), QStringLiteral("City"), 100, false, Check::none},
        {QStringLiteral("email"), QString::fromUtf8("Billing email · optional"), 254, false, Check::email},
        {QStringLiteral("bankAccount"), QStringLiteral("Bank account"), 100, false, Check::none},
    };
    return fields;
}

kit::Validation validateBillingField(const BillingField& field, const QString& text)
{
    // Length goes first and its error wins. A country of "DEU" is told about the limit of 2
    // characters, while "D1" fits and fails on the letter check instead.
    if (kit::Validation length = kit::validateText(text, field.maximum)) {
        return length;
    }
    switch (field.check) {
    case BillingField::Check::country:
        return kit::validateLetterCode(text, 2, true);
    case BillingField::Check::email:
        return kit::validateEmailAddress(text);
    // Listing this case rather than using a default lets the compiler point out a newly added
    // check that is not handled.
    case BillingField::Check::none:
        break;
    }
    return std::nullopt;
}

// A key that is missing or holds something other than a string reads as empty text instead of
// throwing.
QString billingFieldText(const core::BillingDetails& details, const QString& key)
{
    const core::Json json = details.toJson();
    const std::string name = key.toStdString();
    return json.contains(name) && json[name].is_string() ? QString::fromStdString(json[name].get<std::string>())
                                                         : QString();
}

// Stores the normalised text, so " de " in the country field becomes "DE". It does not validate;
// callers check the text first.
void setBillingFieldText(core::BillingDetails& details, const BillingField& field, const QString& text)
{
    const QString value = field.check == BillingField::Check::country ? text.trimmed().toUpper() : text.trimmed();
    core::Json json = details.toJson();
    // Replaces this one key and then rebuilds the details from the JSON, which keeps the other
    // keys as toJson wrote them. Cleared text is stored as an empty string, not removed.
    json[field.key.toStdString()] = value.toStdString();
    details = core::BillingDetails::fromJson(json);
}

} // namespace bv::finance::invoices
