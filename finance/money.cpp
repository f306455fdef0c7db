/*
 * Turns whole cents into text and back, and does 64-bit arithmetic that throws instead of
 * wrapping. Parsing checks the form of the text first and converts only then; validateMoneyText
 * runs that same parser and returns its message, so a field check and the parser cannot disagree.
 * Bad text raises FormatError, an arithmetic overflow RangeError.
 */
#include "finance/money.h"

#include "core/errors.h"
#include "core/event_operations.h"

namespace bv::finance {
namespace {

const QString AmountOutOfRange = QStringLiteral("Amount is outside the supported range.");

[[noreturn]] void throwOutOfRange()
{
    throw core::RangeError(AmountOutOfRange);
}

// ASCII digits only; QChar::isDigit would also accept those of other scripts.
bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

} // namespace

QString formatCents(qint64 cents)
{
    // The magnitude in unsigned arithmetic, so that the most negative value has one too.
    const quint64 magnitude = cents < 0 ? quint64(0) - quint64(cents) : quint64(cents);
    // The sign is written apart from the units because -5 has 0 units: dividing the signed value
    // would lose the minus of "-0.05".
    const quint64 fraction = magnitude % 100;
    QString text = cents < 0 ? QStringLiteral("-") : QString();
    text += QString::number(magnitude / 100);
    text += QLatin1Char('.');
    if (fraction < 10) {
        text += QLatin1Char('0');
    }
    text += QString::number(fraction);
    return text;
}

QString formatMoney(qint64 cents, const QString& currency)
{
    return formatCents(cents) + QLatin1Char(' ') + currency;
}

qint64 parseMoneyCents(const QString& text)
{
    // The views below point into this string, so it must not change after they are taken.
    QString amount = text.trimmed();
    amount.replace(QLatin1Char(','), QLatin1Char('.'));
    const qsizetype point = amount.indexOf(QLatin1Char('.'));
    const QStringView whole = point < 0 ? QStringView(amount) : QStringView(amount).left(point);
    const QStringView decimals = point < 0 ? QStringView() : QStringView(amount).mid(point + 1);
    const auto allDigits = [](QStringView part) {
        return std::all_of(part.begin(), part.end(), isDigit);
    };
    // Leading zeros count towards the ten digits. A second point ends up in the decimals and fails
    // there, and "1." fails because a point needs decimals after it.
    const bool wellFormed = !whole.isEmpty() && whole.size() <= 10 && allDigits(whole)
                            && (point < 0 || (!decimals.isEmpty() && decimals.size() <= 2 && allDigits(decimals)));
    if (!wellFormed) {
        throw core::FormatError(QStringLiteral("Enter a non-negative amount with at most two decimals."));
    }
    // At most ten digits of units: the value stays far inside 64 bits before the range check.
    qint64 cents = whole.toLongLong() * 100;
    if (!decimals.isEmpty()) {
        // A single decimal means tenths: "1.5" gives 100 + 50, "1.05" gives 100 + 5.
        cents += decimals.size() == 1 ? decimals.toLongLong() * 10 : decimals.toLongLong();
    }
    if (cents > core::MaxMoneyCents) {
        throw core::FormatError(AmountOutOfRange);
    }
    return cents;
}

std::optional<QString> validateMoneyText(const std::optional<QString>& text, MoneyTextRules rules)
{
    const QString trimmed = text.value_or(QString()).trimmed();
    if (rules.allowEmpty && trimmed.isEmpty()) {
        return std::nullopt;
    }
    qint64 cents = 0;
    try {
        cents = parseMoneyCents(trimmed);
    } catch (const core::FormatError& error) {
        return error.message();
    }
    // The parser returns nothing negative, so zero is the one value left to refuse.
    if (rules.positive && cents == 0) {
        return QStringLiteral("Enter an amount greater than zero.");
    }
    return std::nullopt;
}

qint64 addCents(qint64 a, qint64 b)
{
    qint64 sum = 0;
    if (__builtin_add_overflow(a, b, &sum)) {
        throwOutOfRange();
    }
    return sum;
}

qint64 subtractCents(qint64 a, qint64 b)
{
    qint64 difference = 0;
    // Not addCents(a, -b): negating the smallest value would itself overflow.
    if (__builtin_sub_overflow(a, b, &difference)) {
        throwOutOfRange();
    }
    return difference;
}

qint64 multiplyCents(qint64 cents, qint64 factor)
{
    qint64 product = 0;
    if (__builtin_mul_overflow(cents, factor, &product)) {
        throwOutOfRange();
    }
    return product;
}

} // namespace bv::finance
