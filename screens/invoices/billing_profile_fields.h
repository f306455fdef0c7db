#pragma once

// The eight fields of the billing profile form, in their order: the label, the longest text, the
// field's own check and how its text is stored.

#include "core/event_operations.h"
#include "shell/kit/validators.h"

#include <QList>
#include <QString>

namespace bv::finance::invoices {

struct BillingField
{
    enum class Check
    {
        none,
        country, // two letters, or empty; stored in capitals
        email,   // an e-mail address, or empty
    };

    QString key; // the BillingDetails JSON key, also the field's object name after "billing-"
    QString label;
    int maximum = 0;
    bool twoLines = false;
    Check check = Check::none;
};

// name, taxId, address, country, postalCode, city, email, bankAccount.
const QList<BillingField>& billingFields();

// "Use at most <n> characters.", then "Use a 2-letter code." or "Enter a valid email address.".
kit::Validation validateBillingField(const BillingField& field, const QString& text);

QString billingFieldText(const core::BillingDetails& details, const QString& key);
// Stores the text trimmed (the country in capitals).
void setBillingFieldText(core::BillingDetails& details, const BillingField& field, const QString& text);

} // namespace bv::finance::invoices
