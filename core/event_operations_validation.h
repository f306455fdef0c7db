#pragma once

#include "core/event_operations.h"

#include <QString>

namespace bv::core {

// The rules of the organizer record. Every check throws FormatError with the sentence the organizer
// sees; the first failing check ends the operation. EventOperations::validate,
// EventOperations::checkUpdateKeepsHistory and EntryRegistration::addTransaction are defined with
// these checks.

void validateEntryFeePolicy(const EntryFeePolicy& policy);
void validateEntryRegistration(const EntryRegistration& registration);
void validateLedgerTransaction(const LedgerTransaction& transaction);
// Loose for a registration's buyer; strict for invoice parties and the billing profile, which need a
// name, an address and a country.
void validateBillingDetails(const BillingDetails& details, bool strict = false);

// YYYY-MM-DD naming a real calendar day (no 30 February, no month 13).
bool isValidIsoDate(const QString& text);
// YYYY-MM-DDTHH:MM naming a real day and time of day (no hour 24, no minute 60).
bool isValidLocalDateTime(const QString& text);
// A recording time: an ISO-8601 date, optionally with time, fraction and zone.
bool isValidRecordingTime(const QString& text);

// Throws FormatError(message) unless the condition holds.
void requireValid(bool condition, const QString& message);

} // namespace bv::core
