#include "core/errors.h"
#include "core/json.h"
#include "core/utc_time.h"
#include "core/uuid.h"

#include <QFuture>
#include <QtConcurrent/QtConcurrentRun>

#include <gtest/gtest.h>

using namespace bv::core;

TEST(Json, writesRealsWithFractionAndKeepsDeclaredOrder)
{
    Json scoring = Json::object();
    scoring["win"] = 1.0;
    scoring["draw"] = 0.5;
    scoring["loss"] = 0.0;
    scoring["count"] = 7;
    EXPECT_EQ(scoring.dump(), R"({"win":1.0,"draw":0.5,"loss":0.0,"count":7})");
}

TEST(Json, canonicalTextSortsKeysRecursively)
{
    const Json a = parseJson(R"({"b":1,"a":{"y":[{"d":1,"c":2}],"x":null}})");
    const Json b = parseJson(R"({"a":{"x":null,"y":[{"c":2,"d":1}]},"b":1})");
    EXPECT_EQ(canonicalText(a), R"({"a":{"x":null,"y":[{"c":2,"d":1}]},"b":1})");
    EXPECT_TRUE(canonicallyEqual(a, b));
    EXPECT_FALSE(canonicallyEqual(a, parseJson(R"({"b":1.0,"a":{"x":null,"y":[{"c":2,"d":1}]}})")));
}

TEST(Json, typedReadersRefuseMistypedValues)
{
    const Json object = parseJson(R"({"version":5.0,"name":"x","flag":true,"n":3})");
    EXPECT_THROW(readInt(object, "version"), TypeError);
    EXPECT_THROW(readInt(object, "missing"), TypeError);
    EXPECT_THROW(readString(object, "flag"), TypeError);
    EXPECT_THROW(readString(object, "flag", QStringLiteral("fallback")), TypeError);
    EXPECT_EQ(readString(object, "absent", QStringLiteral("fallback")), QStringLiteral("fallback"));
    EXPECT_EQ(readInt(object, "n"), 3);
    EXPECT_DOUBLE_EQ(readNumber(object, "n"), 3.0);
    EXPECT_THROW(readArray(object, "name"), TypeError);
    EXPECT_THROW(parseJson("{\"a\":"), FormatError);
}

TEST(Errors, keepTheirTypeAcrossAFuture)
{
    QFuture<void> future = QtConcurrent::run([] { throw StateError(QStringLiteral("Round 3 is not published.")); });
    try {
        future.waitForFinished();
        FAIL() << "no exception";
    } catch (const StateError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Round 3 is not published."));
        EXPECT_STREQ(error.what(), "Round 3 is not published.");
    }
}

TEST(Uuid, version4IsRandomLowerCaseText)
{
    const QString a = newUuidV4();
    EXPECT_TRUE(isUuidText(a));
    EXPECT_EQ(a, a.toLower());
    EXPECT_EQ(a.at(14), QLatin1Char('4'));
    EXPECT_NE(a, newUuidV4());
}

TEST(Uuid, version5MatchesTheReferenceValues)
{
    // Reference values computed independently (RFC 4122 URL namespace).
    EXPECT_EQ(uuidV5(QString::fromLatin1(UrlNamespace), QStringLiteral("https://ratings.fide.com/profile/1503014")),
              QStringLiteral("9892a43a-20a3-5a6d-a4d8-01768a90b29a"));
    EXPECT_EQ(uuidV5(QString::fromLatin1(UrlNamespace), QStringLiteral("python.org")),
              QStringLiteral("7af94e2b-4dd9-50f0-9c9a-8a48519bdef0"));
    EXPECT_THROW(uuidV5(QStringLiteral("nope"), QStringLiteral("x")), InvalidArgumentError);
}

TEST(UtcTime, writesMillisecondsAndMicrosecondsOnlyWhenNotZero)
{
    const auto time = UtcTime::parse(QStringLiteral("2025-03-08T09:41:07.123Z"));
    ASSERT_TRUE(time);
    EXPECT_EQ(time->toText(), QStringLiteral("2025-03-08T09:41:07.123Z"));
    EXPECT_EQ(time->addMicroseconds(456).toText(), QStringLiteral("2025-03-08T09:41:07.123456Z"));
    EXPECT_EQ(UtcTime::fromMicroseconds(0).toText(), QStringLiteral("1970-01-01T00:00:00.000Z"));
    EXPECT_EQ(UtcTime::fromMicroseconds(-1).toText(), QStringLiteral("1969-12-31T23:59:59.999999Z"));
    EXPECT_EQ(UtcTime::parse(QStringLiteral("2025-03-08T10:41:07+01:00"))->toText(),
              QStringLiteral("2025-03-08T09:41:07.000Z"));
    EXPECT_FALSE(UtcTime::parse(QStringLiteral("2025-02-30T00:00:00Z")));
    EXPECT_FALSE(UtcTime::parse(QStringLiteral("yesterday")));
}
