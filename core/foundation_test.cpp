/*
 * Pins down the behaviour of the core building blocks that other code stores and compares data
 * with: JSON writing, reading and canonical text, the insertion-ordered map, error types and their
 * wording, UUIDs and UTC times. Many tests run a table of cases through one loop, with the input
 * traced so that a failure names its case. The document reader is held against the JSON library's
 * own parser, on chosen texts and on randomly damaged ones. Exact messages and texts are compared,
 * so a change of wording or number format fails here.
 */
#include "core/errors.h"
#include "core/game_result.h"
#include "core/json.h"
#include "core/json_fields.h"
#include "core/rating_category.h"
#include "core/reader_errors.h"
#include "core/ordered_map.h"
#include "core/utc_time.h"
#include "core/uuid.h"

#include <QFuture>
#include <QtConcurrent/QtConcurrentRun>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

using namespace bv::core;

TEST(Json, writesRealsWithFractionAndKeepsDeclaredOrder)
{
    Json scoring = Json::object();
    scoring["win"] = 1.0;
    scoring["draw"] = 0.5;
    scoring["loss"] = 0.0;
    scoring["count"] = 7;
    // The C++ type decides the form: the doubles keep a fraction even when whole (1.0), while the
    // int 7 is written without one.
    EXPECT_EQ(scoring.dump(), R"({"win":1.0,"draw":0.5,"loss":0.0,"count":7})");
}

TEST(Json, canonicalTextSortsKeysRecursively)
{
    const Json a = parseJson(R"({"b":1,"a":{"y":[{"d":1,"c":2}],"x":null}})");
    const Json b = parseJson(R"({"a":{"x":null,"y":[{"c":2,"d":1}]},"b":1})");
    // Keys are sorted at each level, also in objects that sit inside a list; the order of list
    // items carries meaning and stays.
    EXPECT_EQ(canonicalText(a), R"({"a":{"x":null,"y":[{"c":2,"d":1}]},"b":1})");
    EXPECT_TRUE(canonicallyEqual(a, b));
    // 1 and 1.0 are equal as numbers but differ as canonical text, so they count as different.
    EXPECT_FALSE(canonicallyEqual(a, parseJson(R"({"b":1.0,"a":{"x":null,"y":[{"c":2,"d":1}]}})")));
}

TEST(Json, canonicalEqualityIsEqualityOfTheCanonicalTexts)
{
    struct Case
    {
        Json a;
        Json b;
        bool equal;
    };
    // The number pairs are where a plain comparison and the text disagree. -1 and the largest
    // unsigned value share the same 64 bits, and 0.0 == -0.0 holds in C++, yet their texts differ.
    // A signed and an unsigned 1 both read "1", and NaN is written as null, so those pairs are
    // equal.
    const std::vector<Case> cases = {
        {parseJson(R"({"a":1,"b":[1,{"c":"x","d":null}]})"), parseJson(R"({"b":[1,{"d":null,"c":"x"}],"a":1})"), true},
        {parseJson(R"({"a":1,"b":2})"), parseJson(R"({"a":1,"c":2})"), false},
        {parseJson(R"({"a":1})"), parseJson(R"({"a":1,"b":2})"), false},
        {parseJson("[1,2]"), parseJson("[2,1]"), false},
        {parseJson("[1,2]"), parseJson("[1,2,3]"), false},
        {Json(1), Json(1.0), false},
        {Json(1), Json(1u), true},
        {Json(-1), Json(std::numeric_limits<std::uint64_t>::max()), false},
        {Json(0.0), Json(-0.0), false},
        {Json(0.5), Json(0.5), true},
        {Json(std::nan("")), Json(nullptr), true},
        {Json("a"), Json("b"), false},
        {Json(true), Json(1), false},
        {Json::object(), Json::array(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.a.dump() + " / " + c.b.dump());
        EXPECT_EQ(canonicallyEqual(c.a, c.b), c.equal);
        // Asked both ways round, since the comparison must be symmetric, and then against the
        // texts that define it.
        EXPECT_EQ(canonicallyEqual(c.b, c.a), c.equal);
        EXPECT_EQ(canonicalText(c.a) == canonicalText(c.b), c.equal);
    }
}

TEST(OrderedMap, looksUpThroughItsIndexAfterReplacingAndRemoving)
{
    OrderedMap<QString, int> map;
    for (int i = 0; i < 3000; ++i) {
        map.insert(QString::number(i), i);
    }
    // Inserting an existing key replaces its value and keeps its place, so "1" becomes the front
    // key once "0" is removed.
    map.insert(QStringLiteral("1"), 100);
    ASSERT_TRUE(map.remove(QStringLiteral("0")));
    EXPECT_FALSE(map.remove(QStringLiteral("0")));
    EXPECT_EQ(map.size(), 2999);
    EXPECT_EQ(map.find(QStringLiteral("0")), nullptr);
    EXPECT_EQ(*map.find(QStringLiteral("1")), 100);
    EXPECT_EQ(map.keys().front(), QStringLiteral("1"));
    for (int i = 2; i < 3000; ++i) {
        ASSERT_NE(map.find(QString::number(i)), nullptr);
        EXPECT_EQ(*map.find(QString::number(i)), i);
    }
    *map.find(QStringLiteral("2")) = 7;
    // With "0" gone the keys start "1", "2", so entry 1 is "2"; the value written through the
    // found pointer is seen when iterating.
    EXPECT_EQ(map.begin()[1].second, 7);
    // A removal from the middle moves only the entries after it; a new key goes last.
    ASSERT_TRUE(map.remove(QStringLiteral("1500")));
    map.insert(QStringLiteral("new"), -1);
    EXPECT_EQ(map.find(QStringLiteral("1500")), nullptr);
    EXPECT_EQ(*map.find(QStringLiteral("1501")), 1501);
    EXPECT_EQ(*map.find(QStringLiteral("1499")), 1499);
    EXPECT_EQ(map.keys().back(), QStringLiteral("new"));
    EXPECT_EQ(*map.find(QStringLiteral("new")), -1);
    map.insert(QStringLiteral("1501"), 5);
    // Keys "1" to "1499" fill places 0 to 1498 and "1500" is gone, so "1501" stands at 1499;
    // replacing its value did not move it.
    EXPECT_EQ(map.keys().at(1499), QStringLiteral("1501"));

    OrderedMap<QString, int> reversed;
    const QList<QString> keys = map.keys();
    for (auto it = keys.crbegin(); it != keys.crend(); ++it) {
        reversed.insert(*it, *map.find(*it));
    }
    // The same pairs inserted in the opposite order are equal: equality looks at keys and values,
    // not at their order.
    EXPECT_TRUE(reversed == map);
    // The value of "2" was set to 7 above, so this one differing value must break the equality.
    reversed.insert(QStringLiteral("2"), 2);
    EXPECT_FALSE(reversed == map);
}

TEST(Json, typedReadersRefuseMistypedValues)
{
    const Json object = parseJson(R"({"version":5.0,"name":"x","flag":true,"n":3})");
    // 5.0 is a whole number in value but a real in JSON, and it is refused rather than converted.
    EXPECT_THROW(readInt(object, "version"), TypeError);
    EXPECT_THROW(readInt(object, "missing"), TypeError);
    EXPECT_THROW(readString(object, "flag"), TypeError);
    // The fallback stands in for an absent key; a present value of the wrong type still throws, so
    // damaged data is not hidden behind a default.
    EXPECT_THROW(readString(object, "flag", QStringLiteral("fallback")), TypeError);
    EXPECT_EQ(readString(object, "absent", QStringLiteral("fallback")), QStringLiteral("fallback"));
    EXPECT_EQ(readInt(object, "n"), 3);
    EXPECT_DOUBLE_EQ(readNumber(object, "n"), 3.0);
    EXPECT_THROW(readArray(object, "name"), TypeError);
    EXPECT_THROW(parseJson("{\"a\":"), FormatError);
}

// A refusal names the key and what it must hold, so that whoever reads it can find the value; the
// caller that knows the document (a file, a downloaded record) names that.
TEST(Json, readersSayWhichValueIsWrongAndWhatItMustHold)
{
    // "huge" is 2^63, one above the largest signed 64-bit value. It is still parsed as an integer
    // and so is refused as too large, while 1e30 is a real and is refused as not whole.
    const Json object = parseJson(R"({"fee":"2500","big":1e30,"huge":9223372036854775808,"entries":{},
        "registrations":"x","flag":1,"ratio":"x","roster":[1,"2"],"byes":{"3":7}})");
    struct Case
    {
        const char* name;
        // Returning nothing lets readers with different result types share one table; what they
        // read is dropped, as only the refusal matters.
        std::function<void()> read;
        const char* message;
    };
    const Case cases[] = {
        {"a text for a whole number", [&] { readInt(object, "fee"); }, R"(The value "fee" must be a whole number.)"},
        {"a real for a whole number", [&] { intOr(object, "big", 0); }, R"(The value "big" must be a whole number.)"},
        {"beyond 64 bits", [&] { readOptionalInt(object, "huge"); }, R"(The value "huge" is too large.)"},
        {"an object for a list", [&] { arrayOrEmpty(object, "entries"); }, R"(The value "entries" must be a list.)"},
        {"a text for an object",
         [&] { readObject(object, "registrations"); },
         R"(The value "registrations" must be a group of named values.)"},
        {"a number for true or false", [&] { boolOr(object, "flag", false); }, R"(The value "flag" must be true or false.)"},
        {"a number for a text", [&] { readString(object, "flag"); }, R"(The value "flag" must be a text.)"},
        {"a text for a number", [&] { readNumber(object, "ratio"); }, R"(The value "ratio" must be a number.)"},
        {"a missing key", [&] { readString(object, "name"); }, R"(The value "name" is missing.)"},
        {"an item of a list", [&] { intListOr(object, "roster"); }, R"(Each value in "roster" must be a whole number.)"},
        {"a value of a map", [&] { itemString(object["byes"]["3"], "byes"); }, R"(Each value in "byes" must be a text.)"},
        {"no object at all", [&] { readInt(Json::array(), "fee"); }, "A value must be a group of named values."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.read();
            // Reached when the reader accepts the value, which is the failure here.
            ADD_FAILURE() << "read";
        } catch (const TypeError& error) {
            EXPECT_EQ(error.message(), QString::fromUtf8(c.message));
        }
    }
}

TEST(Json, anUnknownNameIsShownOnOneLineAndCut)
{
    const auto refusal = [](const std::function<void()>& read) {
        try {
            read();
        } catch (const InvalidArgumentError& error) {
            return error.message();
        }
        // A text that matches no expected message, so a name that is wrongly accepted fails the
        // comparison visibly.
        return QStringLiteral("(read)");
    };
    EXPECT_EQ(refusal([] { gameResultFromName(QStringLiteral("win")); }),
              QStringLiteral(R"("win" is not a value this app knows.)"));
    // 107 characters with a line break. The break is shown as a space and the name is cut to 60
    // characters: 7 for "Bullet ", 52 of the x and the ellipsis.
    const QString runaway = QStringLiteral("Bullet\n") + QString(100, u'x');
    EXPECT_EQ(refusal([&] { ratingCategoryFromName(runaway); }),
              QStringLiteral("\"Bullet ") + QString(52, u'x') + QChar(0x2026) + QStringLiteral("\" is not a value this app knows."));
}

TEST(Errors, keepTheirTypeAcrossAFuture)
{
    // Thrown on a pool thread, kept in the future and thrown again by the wait below. Catching
    // StateError there proves that the type arrived as well as the text.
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
    // Position 14 is the version digit: 8 digits, a hyphen, 4 digits and a hyphen come before it.
    EXPECT_EQ(a.at(14), QLatin1Char('4'));
    EXPECT_NE(a, newUuidV4());
}

TEST(Uuid, textIsEightFourFourFourTwelveHexDigitsAndNothingElse)
{
    const struct
    {
        const char16_t* text;
        bool uuid;
    } cases[] = {
        {u"7af94e2b-4dd9-50f0-9c9a-8a48519bdef0", true},
        {u"7AF94E2B-4DD9-50F0-9C9A-8A48519BDEF0", true},
        {u"00000000-0000-0000-0000-000000000000", true},
        {u"7af94e2b-4dd9-50f0-9c9a-8a48519bdef", false},   // short
        {u"7af94e2b-4dd9-50f0-9c9a-8a48519bdef00", false}, // long
        {u"7af94e2b4dd9-50f0-9c9a-8a48519bdef0-", false},  // hyphen out of place
        {u"7af94e2b-4dd9-50f0-9c9a-8a48519bdeg0", false},  // not hex
        {u"7af94e2b-4dd9-50f0-9c9a-8a48519bde f", false},
        {u"{af94e2b-4dd9-50f0-9c9a-8a48519bdef}", false},
        {u"7af94e2b-4dd9-50f0-9c9a-8a48519bdef\u0660", false}, // a digit of another script
        {u"7af94e2b-4dd9-50f0-9c9a-8a48519bde\uff10f", false}, // a full-width digit
        {u"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isUuidText(QString::fromUtf16(c.text)), c.uuid) << QString::fromUtf16(c.text).toStdString();
    }
}

TEST(Uuid, version5MatchesTheReferenceValues)
{
    // Reference values computed independently (RFC 4122 URL namespace).
    EXPECT_EQ(uuidV5(QString::fromLatin1(UrlNamespace), QStringLiteral("https://ratings.fide.com/profile/1503014")),
              QStringLiteral("9892a43a-20a3-5a6d-a4d8-01768a90b29a"));
    EXPECT_EQ(uuidV5(QString::fromLatin1(UrlNamespace), QStringLiteral("python.org")),
              QStringLiteral("7af94e2b-4dd9-50f0-9c9a-8a48519bdef0"));
    // The namespace must itself be UUID text; anything else is refused instead of being hashed as
    // it stands.
    EXPECT_THROW(uuidV5(QStringLiteral("nope"), QStringLiteral("x")), InvalidArgumentError);
}

TEST(UtcTime, writesMillisecondsAndMicrosecondsOnlyWhenNotZero)
{
    const auto time = UtcTime::parse(QStringLiteral("2025-03-08T09:41:07.123Z"));
    ASSERT_TRUE(time);
    EXPECT_EQ(time->toText(), QStringLiteral("2025-03-08T09:41:07.123Z"));
    // .123 s plus 456 µs is .123456 s: six fraction digits appear when there are microseconds
    // left, otherwise three, even if these are zeros.
    EXPECT_EQ(time->addMicroseconds(456).toText(), QStringLiteral("2025-03-08T09:41:07.123456Z"));
    EXPECT_EQ(UtcTime::fromMicroseconds(0).toText(), QStringLiteral("1970-01-01T00:00:00.000Z"));
    // Times before 1970 count down from the epoch, so -1 µs belongs to the last second of 1969
    // with a positive fraction.
    EXPECT_EQ(UtcTime::fromMicroseconds(-1).toText(), QStringLiteral("1969-12-31T23:59:59.999999Z"));
    EXPECT_EQ(UtcTime::parse(QStringLiteral("2025-03-08T10:41:07+01:00"))->toText(),
              QStringLiteral("2025-03-08T09:41:07.000Z"));
    // A day that does not exist is refused, not rolled over into March.
    EXPECT_FALSE(UtcTime::parse(QStringLiteral("2025-02-30T00:00:00Z")));
    EXPECT_FALSE(UtcTime::parse(QStringLiteral("yesterday")));
}

TEST(Json, canonicalKeysFollowUtf16CodeUnitOrder)
{
    // U+1F600 is a surrogate pair (D83D DE00) in UTF-16 and so sorts before U+FF21, though its code
    // point is larger; plain ASCII and shorter prefixes sort first.
    const Json value = parseJson("{\"\xEF\xBC\xA1\":1,\"\xF0\x9F\x98\x80\":2,\"b\":3,\"a\":4,\"ab\":5}");
    // In UTF-8 bytes these two keys sort the other way, EF before F0, so sorting the keys as plain
    // byte strings would fail here.
    EXPECT_EQ(canonicalText(value), "{\"a\":4,\"ab\":5,\"b\":3,\"\xF0\x9F\x98\x80\":2,\"\xEF\xBC\xA1\":1}");
}

TEST(Json, parsingRefusesHostileNestingButNotBracketsInTexts)
{
    EXPECT_THROW(parseJson(std::string(100000, '[') + std::string(100000, ']')), FormatError);
    EXPECT_NO_THROW(parseJson(std::string(200, '[') + std::string(200, ']')));
    // Brackets inside a text do not nest, and the escaped quote does not end that text: 1000
    // brackets and the quote make 1001 characters.
    EXPECT_EQ(parseJson("{\"a\":\"" + std::string(1000, '[') + "\\\"\"}")["a"].get<std::string>().size(), 1001u);
}

// Values built by code: arrays nested levels deep, made without recursion.
Json nestedArrays(int levels)
{
    Json root = Json::array();
    Json* innermost = &root;
    // Starts at 1 because the root is already the first level: nestedArrays(256) is 256 arrays,
    // the innermost empty.
    for (int level = 1; level < levels; ++level) {
        innermost->push_back(Json::array());
        // The pointer stays valid because each array receives a single item and is not touched
        // again after the step inwards.
        innermost = &innermost->back();
    }
    return root;
}

TEST(Json, nestingDepthIsMeasuredWithoutRecursion)
{
    // The limit itself is allowed: 256 levels pass and 257 do not, for texts and for built values
    // alike.
    EXPECT_FALSE(textNestsDeeperThan(std::string(256, '[') + std::string(256, ']'), MaxJsonNestingDepth));
    EXPECT_TRUE(textNestsDeeperThan(std::string(257, '[') + std::string(257, ']'), MaxJsonNestingDepth));
    EXPECT_FALSE(textNestsDeeperThan("[\"[[[\"]", 1));
    EXPECT_FALSE(nestsDeeperThan(Json(1), 0));
    EXPECT_FALSE(nestsDeeperThan(nestedArrays(256), MaxJsonNestingDepth));
    EXPECT_TRUE(nestsDeeperThan(nestedArrays(257), MaxJsonNestingDepth));
    // Four levels: the outer object, the object under "a", the list under "b" and the empty object
    // in it. An empty container counts as a level, a plain value does not.
    Json object = {{"a", {{"b", Json::array({1, Json::object()})}}}};
    EXPECT_FALSE(nestsDeeperThan(object, 4));
    EXPECT_TRUE(nestsDeeperThan(object, 3));
    // Far beyond what a recursive walk survives.
    EXPECT_TRUE(nestsDeeperThan(nestedArrays(1000000), MaxJsonNestingDepth));
}

// The reader of stored documents must give exactly what the library's parser gives: the same
// values of the same JSON types, keys in the same order, duplicates resolved alike, the same errors.
TEST(Json, theDocumentReaderGivesWhatTheParserGives)
{
    std::string manyKeys = "{";
    for (int i = 0; i < 40; ++i) {
        manyKeys += "\"k" + std::to_string(39 - i) + "\":" + std::to_string(i) + ",";
    }
    // Repeats two keys after forty others, and one inside a nested object, so that duplicates are
    // also met in a large object, where both the kept value and its place must agree with the
    // parser.
    manyKeys += "\"k7\":\"again\",\"k0\":[1,{\"k0\":2,\"k0\":3}]}";
    const std::vector<std::string> texts = {
        R"({"name":"Open","players":[{"id":1,"name":"A\u00e9\ud83d\ude00"},{"id":2}],"rounds":[],"audit":{}})",
        R"({"b":1,"a":2,"b":3})",
        manyKeys,
        R"([18446744073709551615,-9223372036854775808,1.0,-0.0,1e300,0,true,false,null,"",[],{}])",
        R"(  "plain"  )",
        "17",
        R"([[[[{"deep":[[]]}]]]])",
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        const Json expected = Json::parse(text);
        const Json read = parseJsonText(text);
        EXPECT_EQ(read.dump(), expected.dump());
        // Equal texts do not prove equal types, since a signed and an unsigned 1 are both written
        // "1"; hence this second check.
        EXPECT_TRUE(identicalJson(read, expected));
    }
    // Texts a byte or two away from these, as damage makes them, read alike or fail alike.
    std::uint32_t seed = 12345;
    // A small linear congruential generator with a fixed seed, so each run damages the texts in
    // the same way and a failure can be repeated. The unsigned arithmetic wraps by definition, and
    // the low 8 bits are dropped because they repeat after short periods.
    const auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    // Characters that matter to a JSON parser are picked byte by byte. The last one takes two
    // bytes in UTF-8, so a single pick can leave half a character and make the text invalid.
    const std::string significant = "{}[]\",:\\0123456789.eE-+tfnul xé";
    for (int round = 0; round < 3000; ++round) {
        std::string text = texts[next() % texts.size()];
        // Makes one or two edits. The check for an empty text keeps the modulo below from dividing
        // by zero once an edit has erased the last byte.
        for (int edit = 0, edits = 1 + static_cast<int>(next() % 2); edit < edits && !text.empty(); ++edit) {
            const std::size_t at = next() % text.size();
            const char c = significant[next() % significant.size()];
            switch (next() % 3) {
            case 0:
                text[at] = c;
                break;
            case 1:
                text.insert(at, 1, c);
                break;
            default:
                text.erase(at, 1);
                break;
            }
        }
        // Reduces a parse to one string, the value written out or the error message. The two
        // cannot be confused, since no JSON text begins with "error: ".
        const auto outcome = [&text](const std::function<Json(const std::string&)>& parse) {
            try {
                return parse(text).dump();
            } catch (const Json::exception& error) {
                return std::string("error: ") + error.what();
            }
        };
        ASSERT_EQ(outcome([](const std::string& t) { return parseJsonText(t); }),
                  outcome([](const std::string& t) { return Json::parse(t); }))
            << text;
    }
    for (const std::string text : {"", "{", R"({"a":1,})", "[1] 2", R"({"a":"\ud800"})", "nul"}) {
        SCOPED_TRACE(text);
        std::string expected;
        try {
            const Json parsed = Json::parse(text);
        } catch (const Json::exception& error) {
            expected = error.what();
        }
        // Guards the list itself: each text must be one that the library refuses, or there is no
        // message to compare.
        ASSERT_FALSE(expected.empty());
        try {
            const Json parsed = parseJsonText(text);
            ADD_FAILURE() << "parsed " << parsed.dump();
        } catch (const Json::parse_error& error) {
            EXPECT_EQ(error.what(), expected);
        }
    }
}

TEST(Json, integersBeyondTheSigned64BitRangeAreNoIntegers)
{
    const Json object =
        parseJson(R"({"big":18446744073709551615,"max":9223372036854775807,"min":-9223372036854775808})");
    // 2^64 - 1 fits an unsigned integer, and a plain conversion to the signed type would turn it
    // into -1; it must be refused instead.
    EXPECT_THROW(readInt(object, "big"), TypeError);
    EXPECT_EQ(readInt(object, "max"), std::numeric_limits<qint64>::max());
    EXPECT_EQ(readInt(object, "min"), std::numeric_limits<qint64>::min());
}

TEST(WholeTextPatterns, refuseATrailingLineBreak)
{
    // A pattern ending in "$" also matches before a final line break; ids and times go into service
    // addresses and stored documents, so the line break must not slip through.
    EXPECT_TRUE(isUuidText(QStringLiteral("7af94e2b-4dd9-50f0-9c9a-8a48519bdef0")));
    EXPECT_FALSE(isUuidText(QStringLiteral("7af94e2b-4dd9-50f0-9c9a-8a48519bdef0\n")));
    EXPECT_FALSE(UtcTime::parse(QStringLiteral("2025-03-08T09:41:07.123Z\n")));
}
