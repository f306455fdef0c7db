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
// Loose for a registration's buyer; strict for invoice parties and the billing profile, which need a
// name, an address and a country.
void validateBillingDetails(const BillingDetails& details, bool strict = false);

} // namespace bv::core
