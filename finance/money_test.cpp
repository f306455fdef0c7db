/*
 * Pins the exact texts, limits and messages of the money functions. Most tests run a table of
 * inputs through one function, with the input added to the failure output so that the broken row
 * can be identified. Changing a message or a limit in the parser means changing the literals here
 * as well.
 */
#include "finance/money.h"

#include "core/errors.h"

#include <gtest/gtest.h>

#include <limits>

namespace bv::finance {
namespace {

// Returns the message of the refusal. An accepted text gives a marker that equals no message, so
// the comparison fails visibly; an exception of another type is not caught and fails the test.
QString parseFailure(const QString& text)
{
    try {
        parseMoneyCents(text);
    } catch (const core::FormatError& error) {
        return error.message();
    }
    return QStringLiteral("<parsed>");
}

TEST(Money, formatsCentsExactlyWithTwoDigits)
{
    // The last row has no positive counterpart in 64 signed bits, so a plain negation in
    // formatCents would break it. The row for -5 checks that the sign survives when the units are
    // 0.
    const std::pair<qint64, const char*> cases[] = {
        {123405, "1234.05"},
        {5, "0.05"},
        {-250, "-2.50"},
        {0, "0.00"},
        {-5, "-0.05"},
        {100000000000, "1000000000.00"},
        {std::numeric_limits<qint64>::max(), "92233720368547758.07"},
        {std::numeric_limits<qint64>::min(), "-92233720368547758.08"},
    };
    for (const auto& [cents, text] : cases) {
        EXPECT_EQ(formatCents(cents), QString::fromLatin1(text)) << cents;
    }
    EXPECT_EQ(formatMoney(123405, QStringLiteral("EUR")), QStringLiteral("1234.05 EUR"));
}

TEST(Money, parsesAmountFieldsByTheirOneForm)
{
    // "1000000000" is the largest amount accepted, and "0000000001.10" uses all ten digits of
    // units.
    const std::pair<const char*, qint64> accepted[] = {
        {"1.5", 150},
        {"1", 100},
        {"0.07", 7},
        {" 12,5 ", 1250},
        {"0", 0},
        {"25.00", 2500},
        {"1000000000", 100000000000},
        {"0000000001.10", 110},
    };
    for (const auto& [text, cents] : accepted) {
        EXPECT_EQ(parseMoneyCents(QString::fromUtf8(text)), cents) << text;
    }
    const QString malformed = QStringLiteral("Enter a non-negative amount with at most two decimals.");
    // "1,000.00" is refused because its comma is read as a point, which leaves two points.
    // "12345678901" has eleven digits, so it fails on form before the range is looked at.
    for (const char* text : {"12.345",
                             "-3",
                             "1 000",
                             "",
                             "   ",
                             "1.",
                             ".5",
                             "1,000.00",
                             "+1",
                             "12345678901",
                             "1e3",
                             "\xD9\xA3",
                             "1.2.3",
                             "0x10"}) {
        EXPECT_EQ(parseFailure(QString::fromUtf8(text)), malformed) << text;
    }
    // One cent above the limit, then the largest amount that still has a valid form.
    EXPECT_EQ(parseFailure(QStringLiteral("1000000000.01")), QStringLiteral("Amount is outside the supported range."));
    EXPECT_EQ(parseFailure(QStringLiteral("9999999999.99")), QStringLiteral("Amount is outside the supported range."));
}

TEST(Money, validatesAmountFieldsWithTheParsersMessages)
{
    const QString malformed = QStringLiteral("Enter a non-negative amount with at most two decimals.");
    EXPECT_EQ(validateMoneyText(std::nullopt), malformed);
    EXPECT_EQ(validateMoneyText(QStringLiteral("  ")), malformed);
    EXPECT_EQ(validateMoneyText(QStringLiteral("  "), {.allowEmpty = true}), std::nullopt);
    // An allowed empty text is accepted before the check for a positive amount is reached.
    EXPECT_EQ(validateMoneyText(std::nullopt, {.allowEmpty = true, .positive = true}), std::nullopt);
    EXPECT_EQ(validateMoneyText(QStringLiteral("0")), std::nullopt);
    EXPECT_EQ(validateMoneyText(QStringLiteral("0.00"), {.positive = true}),
              QStringLiteral("Enter an amount greater than zero."));
    EXPECT_EQ(validateMoneyText(QStringLiteral("0,01"), {.positive = true}), std::nullopt);
    EXPECT_EQ(validateMoneyText(QStringLiteral("2000000000")),
              QStringLiteral("Amount is outside the supported range."));
}

TEST(Money, checkedSumsRefuseToOverflow)
{
    const qint64 max = std::numeric_limits<qint64>::max();
    EXPECT_EQ(addCents(max - 1, 1), max);
    EXPECT_THROW(addCents(max, 1), core::RangeError);
    EXPECT_THROW(subtractCents(std::numeric_limits<qint64>::min(), 1), core::RangeError);
    // Half the maximum, rounded down, plus one is 2 to the power 62; doubled, it is just one above
    // the maximum.
    EXPECT_THROW(multiplyCents(max / 2 + 1, 2), core::RangeError);
    try {
        multiplyCents(max, -2);
        // Reached only when nothing was thrown; without it the test would pass silently in that
        // case.
        ADD_FAILURE() << "no failure";
    } catch (const core::RangeError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Amount is outside the supported range."));
    }
}

} // namespace
} // namespace bv::finance
