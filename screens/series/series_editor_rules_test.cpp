/*
 * Pins the exact messages and limits of the series editor's field rules. Validators are compared
 * with their full text, where std::nullopt means accepted, and the converters are checked for the
 * markers they give for bad input, NaN and -1.
 */
#include "screens/series/series_editor_rules.h"

#include <gtest/gtest.h>

#include <cmath>

namespace bv::series {
namespace {

TEST(SeriesEditorRules, placementPointsMustBeUpToAHundredDescendingNumbersFromZeroToTenThousand)
{
    const QString list = QStringLiteral("Enter up to 100 points, separated by commas.");
    const QString order = QStringLiteral("Keep points in descending order.");
    // Builds 100, 99, … 1, which is exactly the longest list allowed. Adding ",0" below keeps the
    // order and the range intact, so only the number of parts can fail that case.
    QStringList hundred;
    for (int i = 100; i > 0; --i) {
        hundred.append(QString::number(i));
    }
    struct Case
    {
        QString text;
        std::optional<QString> message;
    };
    // Values stand on both sides of each limit: 10000 passes and 10001 fails, 0 passes and -1
    // fails. "8, 8" shows that equal neighbours are in order.
    const Case cases[] = {
        {QStringLiteral("10, 8, 8, 5"), std::nullopt},
        {QStringLiteral("10, 7.5, 5"), std::nullopt},
        {QStringLiteral(" 10000 "), std::nullopt},
        {QStringLiteral("0"), std::nullopt},
        {hundred.join(QLatin1Char(',')), std::nullopt},
        {hundred.join(QLatin1Char(',')) + QStringLiteral(",0"), list},
        {QStringLiteral("10, 12"), order},
        {QStringLiteral("10,,8"), list},
        {QStringLiteral("10, eight"), list},
        {QString(), list},
        {QStringLiteral("10001"), list},
        {QStringLiteral("-1"), list},
        {QStringLiteral("Infinity"), list},
        {QStringLiteral("NaN"), list},
        {QStringLiteral("1e400"), list},
    };
    for (const Case& c : cases) {
        // The text is printed on failure because the loop would otherwise not tell which case
        // broke.
        EXPECT_EQ(validatePlacementPointsText(c.text), c.message) << c.text.toStdString();
    }
}

TEST(SeriesEditorRules, pointsRoundTripThroughTheirText)
{
    EXPECT_EQ(placementPointsText({10, 8, 6, 5, 4, 3, 2, 1}), QStringLiteral("10, 8, 6, 5, 4, 3, 2, 1"));
    EXPECT_EQ(placementPointsText({10, 7.5, 5}), QStringLiteral("10, 7.5, 5"));
    EXPECT_EQ(applyPlacementPointsText(QStringLiteral("10, 7.5 ,5")), (QList<double>{10, 7.5, 5}));
    const QList<double> broken = applyPlacementPointsText(QStringLiteral("10, eight"));
    // A fatal check, as the next line reads the second element.
    ASSERT_EQ(broken.size(), 2);
    EXPECT_TRUE(std::isnan(broken[1])) << "a part that is no number is kept as one the series check refuses";
}

TEST(SeriesEditorRules, countFieldsTakeWholeNumbersFromZeroTo999)
{
    const QString message = QStringLiteral("Enter a whole number from 0 to 999.");
    // The empty and the blank text are refused too, so a count cannot be left out; 0 has to be
    // typed.
    for (const char* text : {"1000", "-1", "2.5", "", " ", "x"}) {
        EXPECT_EQ(validateSeriesCount(QString::fromLatin1(text)), message) << text;
    }
    EXPECT_EQ(validateSeriesCount(QStringLiteral(" 999 ")), std::nullopt);
    EXPECT_EQ(wholeNumberOrInvalid(QStringLiteral(" 12 ")), 12);
    EXPECT_EQ(wholeNumberOrInvalid(QStringLiteral("2.5")), -1);
    EXPECT_EQ(wholeNumberOrInvalid(QString()), -1);
}

} // namespace
} // namespace bv::series
