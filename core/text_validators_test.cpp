/*
 * Pins down which dates, local date-times and recording times the validators accept, by pairing
 * valid texts with near misses that differ in a calendar value or in shape.
 */
#include "core/text_validators.h"

#include <gtest/gtest.h>

using namespace bv::core;

TEST(EventOperationsValidation, datePredicatesRequireRealCalendarValues)
{
    EXPECT_TRUE(isValidIsoDate(QStringLiteral("2024-02-29")));
    EXPECT_FALSE(isValidIsoDate(QStringLiteral("2025-02-29")));
    EXPECT_FALSE(isValidIsoDate(QStringLiteral("2025-02-30")));
    EXPECT_FALSE(isValidIsoDate(QStringLiteral("2025-13-01")));
    // Nine characters: the length check refuses it before a digit is read.
    EXPECT_FALSE(isValidIsoDate(QStringLiteral("2025-1-01")));
    EXPECT_FALSE(isValidIsoDate(QStringLiteral("2025-01-01 ")));
    EXPECT_TRUE(isValidLocalDateTime(QStringLiteral("2025-05-01T23:59")));
    EXPECT_FALSE(isValidLocalDateTime(QStringLiteral("2025-05-01T24:00")));
    EXPECT_FALSE(isValidLocalDateTime(QStringLiteral("2025-05-01T10:60")));
    EXPECT_FALSE(isValidLocalDateTime(QStringLiteral("2025-05-01 10:00")));
    // Seconds make 19 characters, and a local date-time has exactly 16.
    EXPECT_FALSE(isValidLocalDateTime(QStringLiteral("2025-05-01T10:00:00")));
    // Shape and time pass here; the date check refuses the day.
    EXPECT_FALSE(isValidLocalDateTime(QStringLiteral("2025-02-30T10:00")));
    EXPECT_TRUE(isValidRecordingTime(QStringLiteral("2025-05-01T10:00:00.123Z")));
    EXPECT_TRUE(isValidRecordingTime(QStringLiteral("2025-05-01")));
    EXPECT_FALSE(isValidRecordingTime(QStringLiteral("yesterday")));
    EXPECT_FALSE(isValidRecordingTime(QString()));
}
