/*
 * Checks the strict reader for calendar dates and the lenient one for date-times. Texts with a
 * zone are compared as UTC milliseconds, while those without one are compared by their date,
 * because their instant depends on the time zone of the machine running the test.
 */
#include "core/date_parsing.h"

#include <QTimeZone>

#include <gtest/gtest.h>

using namespace bv::core;

TEST(DateParsing, birthDatesMustNameARealDayInTheFixedForm)
{
    EXPECT_EQ(parseBirthDate(QStringLiteral("1990-05-17")), QDate(1990, 5, 17));
    EXPECT_EQ(parseBirthDate(QStringLiteral("2024-02-29")), QDate(2024, 2, 29));
    // Some of these have the wrong form, others the right form but no real day; the last one uses
    // full-width digits.
    for (const char* text : {"1990-5-17", "1990-02-30", "2023-02-29", "2023-13-01", "2023-00-10", "17.05.1990", "",
                             "19900517", "1990-05-17T00:00", " 1990-05-17", "１９９０-05-17"}) {
        EXPECT_FALSE(parseBirthDate(QString::fromUtf8(text)).has_value()) << text;
    }
}

TEST(DateParsing, dateTimesCarryFieldsOverAndHonourZones)
{
    struct Case
    {
        const char* text;
        qint64 utcMillis; // for texts with a zone
    };
    // Several texts name the same instant: 10:41:07 at +01:00 and 08:11:07 at -01:30 are both
    // 09:41:07 UTC. Hour 24 and second 60 carry into the next day.
    const Case zoned[] = {
        {"2024-03-08T09:41:07.123Z", 1709890867123},
        {"2024-03-08T09:41:07.1239Z", 1709890867123},
        {"2024-03-08 09:41:07,5z", 1709890867500},
        {"20240308T094107Z", 1709890867000},
        {"2024-03-08T10:41:07+01:00", 1709890867000},
        {"2024-03-08T08:11:07-0130", 1709890867000},
        {"2024-03-08T09Z", 1709888400000},
        {"2024-03-08T24:00Z", 1709942400000},
        {"2023-12-31T23:59:60Z", 1704067200000},
    };
    for (const Case& c : zoned) {
        const std::optional<QDateTime> value = tryParseDateTime(QString::fromLatin1(c.text));
        ASSERT_TRUE(value.has_value()) << c.text;
        EXPECT_EQ(value->timeSpec(), Qt::UTC) << c.text;
        EXPECT_EQ(value->toMSecsSinceEpoch(), c.utcMillis) << c.text;
    }
    const std::optional<QDateTime> carried = tryParseDateTime(QStringLiteral("2023-02-30"));
    ASSERT_TRUE(carried.has_value());
    EXPECT_EQ(carried->date(), QDate(2023, 3, 2));
    EXPECT_EQ(carried->timeSpec(), Qt::LocalTime);
    // Month 13 carries into January of the next year.
    EXPECT_EQ(tryParseDateTime(QStringLiteral("2023-13-01"))->date(), QDate(2024, 1, 1));
    EXPECT_EQ(tryParseDateTime(QStringLiteral("+002023-06-01"))->date(), QDate(2023, 6, 1));
    for (const char* text : {"", "word", "2023-02", "2023-02-3", "2023-02-03T1", "2023-02-03T10:00+1", "2023/02/03",
                             "2023-02-03T10:00:00.Z", "2023-02-03T"}) {
        EXPECT_FALSE(tryParseDateTime(QString::fromLatin1(text)).has_value()) << text;
    }
}
