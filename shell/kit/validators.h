#pragma once

// The shared field validators of the forms: each returns the user-facing sentence when the text
// is not acceptable, none when it is.

#include <QString>

#include <optional>

namespace bv::kit {

using Validation = std::optional<QString>;

// "Enter a valid email address." unless empty or a plausible address of at most 254 characters.
Validation validateEmailAddress(const QString& text);
// "Use a <n>-letter code." unless exactly n ASCII letters (or empty when allowed).
Validation validateLetterCode(const QString& text, int letters, bool allowEmpty = false);
// "Required" or "Use at most <max> characters.".
Validation validateText(const QString& text, std::optional<int> maximum = std::nullopt, bool required = false);
// "Enter a number from 0 to <max>." or "Use at most <d> decimal places.".
Validation validateDecimal(const QString& text, double maximum, int decimals = 1);
// "Enter a whole number from <min> to <max>.".
Validation validateWholeNumber(const QString& text, qint64 maximum, qint64 minimum = 0, bool allowEmpty = false);

} // namespace bv::kit
