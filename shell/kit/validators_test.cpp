/*
 * Runs the validators over a table of inputs and compares each result with the full expected
 * sentence. The validators are called while the table is being built, so the loop afterwards only
 * compares. Rewording a message in the validators therefore means changing its rows here as well.
 */
#include "shell/kit/validators.h"

#include <gtest/gtest.h>

namespace bv::kit {
namespace {

// Turns none into a visible marker, so that accepted and refused inputs can be compared as plain
// strings and a failure prints something readable. No validator returns that marker as a sentence.
QString shown(const Validation& v)
{
    return v.value_or(QStringLiteral("<ok>"));
}

// Several rows sit just past a limit. The long address has 250 + 6 = 256 characters, over the 254
// allowed, though its shape is fine. "ÄGY" has the right length and fails only as non-ASCII. "1e1"
// equals the maximum of 10, so it passes the range and fails on shape. The row of twenty nines
// does not fit qint64, so its conversion fails.
TEST(ValidatorsTest, messagesOfEachValidator)
{
    const QString ok = QStringLiteral("<ok>");
    const struct
    {
        Validation result;
        QString expected;
    } cases[] = {
        {validateEmailAddress(QStringLiteral("  ")), ok},
        {validateEmailAddress(QStringLiteral(" arbiter@club.org ")), ok},
        {validateEmailAddress(QStringLiteral("arbiter@club")), QStringLiteral("Enter a valid email address.")},
        {validateEmailAddress(QString(250, u'a') + QStringLiteral("@b.org")),
         QStringLiteral("Enter a valid email address.")},
        {validateLetterCode(QStringLiteral("GER"), 3), ok},
        {validateLetterCode(QStringLiteral("GE1"), 3), QStringLiteral("Use a 3-letter code.")},
        {validateLetterCode(QStringLiteral("ÄGY"), 3), QStringLiteral("Use a 3-letter code.")},
        {validateLetterCode(QString(), 3, true), ok},
        {validateLetterCode(QString(), 3), QStringLiteral("Use a 3-letter code.")},
        {validateText(QStringLiteral("  "), std::nullopt, true), QStringLiteral("Required")},
        {validateText(QStringLiteral("abcdef"), 5), QStringLiteral("Use at most 5 characters.")},
        {validateText(QStringLiteral(" abcde "), 5), ok},
        {validateDecimal(QStringLiteral("2.5"), 10), ok},
        {validateDecimal(QStringLiteral("2.55"), 10), QStringLiteral("Use at most 1 decimal places.")},
        {validateDecimal(QStringLiteral("2.55"), 10, 2), ok},
        {validateDecimal(QStringLiteral("11"), 10), QStringLiteral("Enter a number from 0 to 10.")},
        {validateDecimal(QStringLiteral("-1"), 10), QStringLiteral("Enter a number from 0 to 10.")},
        {validateDecimal(QStringLiteral("inf"), 10), QStringLiteral("Enter a number from 0 to 10.")},
        {validateDecimal(QStringLiteral("1e1"), 10), QStringLiteral("Use at most 1 decimal places.")},
        {validateDecimal(QStringLiteral("99.9"), 99.9), ok},
        {validateDecimal(QStringLiteral("100"), 99.9), QStringLiteral("Enter a number from 0 to 99.9.")},
        {validateDecimal(QStringLiteral("1.25"), 99.9), QStringLiteral("Use at most 1 decimal places.")},
        {validateDecimal(QStringLiteral("-0"), 99.9), ok},
        {validateDecimal(QStringLiteral("-0.5"), 99.9), QStringLiteral("Enter a number from 0 to 99.9.")},
        // A decimal point needs a digit after it.
        {validateDecimal(QStringLiteral("1."), 99.9), QStringLiteral("Use at most 1 decimal places.")},
        {validateWholeNumber(QStringLiteral("007"), 50, 1), ok},
        {validateWholeNumber(QStringLiteral("51"), 50, 1), QStringLiteral("Enter a whole number from 1 to 50.")},
        {validateWholeNumber(QStringLiteral("1.0"), 50, 1), QStringLiteral("Enter a whole number from 1 to 50.")},
        {validateWholeNumber(QStringLiteral("99999999999999999999"), 50, 1),
         QStringLiteral("Enter a whole number from 1 to 50.")},
        {validateWholeNumber(QStringLiteral("9"), 9, 1), ok},
        {validateWholeNumber(QStringLiteral("0"), 9, 1), QStringLiteral("Enter a whole number from 1 to 9.")},
        {validateWholeNumber(QStringLiteral("+3"), 9), QStringLiteral("Enter a whole number from 0 to 9.")},
        {validateWholeNumber(QString(), 9, 0, true), ok},
    };
    int i = 0;
    for (const auto& c : cases) {
        // EXPECT_EQ lets the loop go on after a mismatch, so one run reports all wrong rows. The
        // index counts from 0 in table order and shifts when a row is inserted.
        EXPECT_EQ(shown(c.result), c.expected) << "case " << i;
        ++i;
    }
}

} // namespace
} // namespace bv::kit
