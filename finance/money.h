#pragma once

// Money of the finance records: whole cents in 64-bit integers, one currency per amount, never
// floating point. The texts of amounts, the parser of amount fields and checked sums.

#include <QString>
#include <QtGlobal>

#include <optional>

namespace bv::finance {

// "-" when negative, the whole units without grouping, ".", the cents as two digits: 123405 gives
// "1234.05", -250 gives "-2.50". Exact over the whole 64-bit range.
QString formatCents(qint64 cents);
// formatCents, a blank and the currency code: "1234.05 EUR".
QString formatMoney(qint64 cents, const QString& currency);

// The amount of a field: the text trimmed, each "," read as ".", then up to ten digits optionally
// followed by a point and one or two digits ("12,5" gives 1250). Throws core::FormatError "Enter a
// non-negative amount with at most two decimals." for any other text, and "Amount is outside the
// supported range." above core::MaxMoneyCents.
qint64 parseMoneyCents(const QString& text);

// The message of an amount field, or none when it is acceptable: an empty (or missing) text is
// accepted only with allowEmpty; otherwise parseMoneyCents' messages, and "Enter an amount greater
// than zero." for 0 when positive is asked.
struct MoneyTextRules
{
    bool allowEmpty = false;
    bool positive = false;
};
std::optional<QString> validateMoneyText(const std::optional<QString>& text, MoneyTextRules rules = {});

// Sums of amounts that may come from stored or downloaded records, whose values no check has
// bounded yet: a result outside the 64-bit range throws core::RangeError "Amount is outside the
// supported range." instead of overflowing.
qint64 addCents(qint64 a, qint64 b);
qint64 subtractCents(qint64 a, qint64 b);
qint64 multiplyCents(qint64 cents, qint64 factor);

} // namespace bv::finance
