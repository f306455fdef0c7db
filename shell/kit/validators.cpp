/*
 * Checks the text of form fields and returns none or the sentence to show. Each validator judges a
 * trimmed copy, so blanks around a value are accepted but remain in the caller's text. The
 * functions share no changing state and can be called in any order.
 */
#include "shell/kit/validators.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>

namespace bv::kit {
namespace {

// Numbers in messages: integers without a fraction, others as typed by the caller.
QString number(double value)
{
    // 10.0 becomes "10", while 99.9 keeps its fraction. The cast needs a whole value that fits
    // qint64.
    return value == std::floor(value) ? QString::number(static_cast<qint64>(value)) : QString::number(value);
}

} // namespace

Validation validateEmailAddress(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("^[^\\s@]+@[^\\s@]+\\.[^\\s@]+$"));
    const QString trimmed = text.trimmed();
    // Empty text passes, so a mandatory address needs a separate check.
    if (trimmed.isEmpty() || (trimmed.size() <= 254 && pattern.match(trimmed).hasMatch())) {
        return std::nullopt;
    }
    return QStringLiteral("Enter a valid email address.");
}

Validation validateLetterCode(const QString& text, int letters, bool allowEmpty)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() && allowEmpty) {
        return std::nullopt;
    }
    const bool letterOnly = std::all_of(trimmed.cbegin(), trimmed.cend(), [](QChar c) {
        // ASCII ranges rather than QChar::isLetter, which would let "Ä" through.
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
    });
    if (trimmed.size() == letters && letterOnly) {
        return std::nullopt;
    }
    return QStringLiteral("Use a %1-letter code.").arg(letters);
}

Validation validateText(const QString& text, std::optional<int> maximum, bool required)
{
    const QString trimmed = text.trimmed();
    if (required && trimmed.isEmpty()) {
        return QStringLiteral("Required");
    }
    if (maximum && trimmed.size() > *maximum) {
        return QStringLiteral("Use at most %1 characters.").arg(*maximum);
    }
    return std::nullopt;
}

Validation validateDecimal(const QString& text, double maximum, int decimals)
{
    const QString trimmed = text.trimmed();
    bool ok = false;
    const double value = trimmed.toDouble(&ok);
    // The range is tested before the shape, so "-0.5" gets the range sentence. "-0" passes, since
    // negative zero is not below 0 and the pattern below allows the sign.
    if (!ok || !std::isfinite(value) || value < 0 || value > maximum) {
        return QStringLiteral("Enter a number from 0 to %1.").arg(number(maximum));
    }
    const QRegularExpression shape(QStringLiteral("^-?\\d+(\\.\\d{1,%1})?$").arg(decimals));
    if (!shape.match(trimmed).hasMatch()) {
        return QStringLiteral("Use at most %1 decimal places.").arg(decimals);
    }
    return std::nullopt;
}

Validation validateWholeNumber(const QString& text, qint64 maximum, qint64 minimum, bool allowEmpty)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() && allowEmpty) {
        return std::nullopt;
    }
    static const QRegularExpression digits(QStringLiteral("^\\d+$"));
    bool ok = false;
    const qint64 value = trimmed.toLongLong(&ok);
    // Both tests are needed: toLongLong alone would accept "+3", and the digits alone would accept
    // a number too large for qint64, for which ok is false.
    if (digits.match(trimmed).hasMatch() && ok && value >= minimum && value <= maximum) {
        return std::nullopt;
    }
    return QStringLiteral("Enter a whole number from %1 to %2.").arg(minimum).arg(maximum);
}

} // namespace bv::kit
