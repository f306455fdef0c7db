#pragma once

#include "core/event_operations.h"

namespace bv::core {

// The rules of the organizer record. Every check throws FormatError with the sentence the organizer
// sees; the first failing check ends the operation. EventOperations::validate,
// EventOperations::checkUpdateKeepsHistory and EntryRegistration::addTransaction are defined with
// these checks, over the text checks of core/text_validators.h.

void validateEntryFeePolicy(const EntryFeePolicy& policy);
void validateEntryRegistration(const EntryRegistration& registration);
void validateLedgerTransaction(const LedgerTransaction& transaction);
// The limits of every billing record's fields, and a country that is empty or two capital letters:
// all that a registration's buyer must meet. Throws FormatError("Invalid billing details."). An
// invoice's parties are checked strictly by finance::validateInvoiceParty.
void validateBillingDetails(const BillingDetails& details);

} // namespace bv::core
