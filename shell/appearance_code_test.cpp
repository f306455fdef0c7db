/*
 * Fixes the code format from both sides: the exact text written for known looks, the inputs that
 * are read or refused, the length limit, and the equality that the comparisons rest on. Many codes
 * are built by codeOf from raw JSON bytes, so that the decoder also meets input which the encoder
 * does not write.
 */
#include "shell/appearance_code.h"

#include <QByteArray>

#include <gtest/gtest.h>

namespace bv::shell {
namespace {

using theme::AppearanceOption;
using theme::WorkspaceAppearance;

// "BV1." and the Base64 of the bytes, in the alphabet and padding given.
QString codeOf(const QByteArray& json, QByteArray::Base64Options options = QByteArray::Base64UrlEncoding
                                                                          | QByteArray::OmitTrailingEquals)
{
    return QStringLiteral("BV1.") + QString::fromLatin1(json.toBase64(options));
}

// The second preset has to be the look with Slate, Blue, Rounded and Solid: a change in the order
// of the presets breaks the tests that compare with it.
WorkspaceAppearance club()
{
    return theme::appearancePresets()[1].appearance;
}

TEST(AppearanceCode, encodesTheCompactJsonOfTheNonDefaultOptionsInOptionOrder)
{
    // The default look is the empty object: "{}" is "e30" without padding.
    EXPECT_EQ(encodeAppearanceCode(WorkspaceAppearance()), QStringLiteral("BV1.e30"));
    EXPECT_EQ(decodeAppearanceCode(QStringLiteral("BV1.e30")), WorkspaceAppearance());

    // Club is stored as base, accent, corners, icons, whatever order its values were set in.
    const WorkspaceAppearance shuffled = WorkspaceAppearance()
                                             .withValue(AppearanceOption::icons, QStringLiteral("Solid"))
                                             .withValue(AppearanceOption::corners, QStringLiteral("Rounded"))
                                             .withValue(AppearanceOption::accent, QStringLiteral("Blue"))
                                             .withValue(AppearanceOption::base, QStringLiteral("Slate"));
    const QString code = encodeAppearanceCode(shuffled);
    // Comparing with literal JSON fixes the order of the keys and the absence of spaces, which a
    // round trip alone would not notice.
    EXPECT_EQ(code, codeOf(R"({"base":"Slate","accent":"Blue","corners":"Rounded","icons":"Solid"})"));
    EXPECT_FALSE(code.contains(u'='));
    EXPECT_EQ(decodeAppearanceCode(code), club());
    // A preset with a value that the decoder refuses would fail here, with its name in the output.
    for (const theme::AppearancePreset& preset : theme::appearancePresets()) {
        EXPECT_EQ(decodeAppearanceCode(encodeAppearanceCode(preset.appearance)), preset.appearance)
            << preset.name.toStdString();
    }
}

TEST(AppearanceCode, decodesOnlyWholeValidCodes)
{
    const QByteArray clubJson = R"({"base":"Slate","accent":"Blue","corners":"Rounded","icons":"Solid"})";
    // Bytes whose Base64 holds "+" and "/" in the standard alphabet: "?>" and "??" in a value.
    const QByteArray oddJson = R"({"base":"Slate","x?>":"??"})";
    struct Case
    {
        const char* what;
        QString text;
        bool valid;
    };
    // Each refused case is meant to fail at one step. mid(4) cuts off "BV1." to put another prefix
    // there. "e30*" has a whole group of four, so only the star is wrong, while "e30ab" has five
    // characters and leaves one over. "{base}" is good Base64 but no JSON, and "[]" and "42" are
    // JSON but no objects.
    const QList<Case> cases = {
        {"surrounding spaces and line breaks", QStringLiteral(" \n") + codeOf(clubJson) + QStringLiteral("\r\n "), true},
        {"prefix in lower case", QStringLiteral("bv1.") + codeOf(clubJson).mid(4), false},
        {"another version", QStringLiteral("BV2.") + codeOf(clubJson).mid(4), false},
        {"padded", codeOf(clubJson, QByteArray::Base64UrlEncoding), true},
        {"standard alphabet", codeOf(clubJson, QByteArray::Base64Encoding), true},
        {"not Base64", QStringLiteral("BV1.e30*"), false},
        {"a lone Base64 character", QStringLiteral("BV1.e30ab"), false},
        {"not UTF-8", codeOf(QByteArray("{\"base\":\"\xff\"}")), false},
        {"not JSON", codeOf("{base}"), false},
        {"a list", codeOf("[]"), false},
        {"a number", codeOf("42"), false},
        {"an unknown key", codeOf(R"({"base":"Slate","sound":"On"})"), false},
        {"a value that is a number", codeOf(R"({"corners":14})"), false},
        {"a value the option does not allow", codeOf(R"({"accent":"Pink"})"), false},
        {"an unknown key whose Base64 needs + and /", codeOf(oddJson, QByteArray::Base64Encoding), false},
        {"empty", QString(), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(decodeAppearanceCode(c.text).has_value(), c.valid) << c.what;
    }
    // The table only tells that some look came back; this tells that it is the right one.
    EXPECT_EQ(decodeAppearanceCode(codeOf(clubJson, QByteArray::Base64Encoding)), club());
    // Guards the test data: if the odd bytes needed neither character, their case would say
    // nothing about the standard alphabet.
    EXPECT_TRUE(codeOf(oddJson, QByteArray::Base64Encoding).contains(u'+')
                || codeOf(oddJson, QByteArray::Base64Encoding).contains(u'/'));
}

TEST(AppearanceCode, anOptionSetToItsDefaultDecodesToALookWithoutIt)
{
    const std::optional<WorkspaceAppearance> decoded =
        decodeAppearanceCode(codeOf(R"({"base":"Neutral","corners":"Square"})"));
    // Stops here on failure, as the next line dereferences the value.
    ASSERT_TRUE(decoded.has_value());
    // The entry for base is gone because "Neutral" is its default, while "Square" is kept because
    // it is not the default of corners.
    EXPECT_EQ(decoded->toJson(), core::Json({{"corners", "Square"}}));
}

TEST(AppearanceCode, fifteenHundredCharactersAreReadAndLongerCodesAreNot)
{
    // Spaces inside the JSON lengthen a valid code: 1106 of them make it exactly 1500 characters.
    auto spaced = [](int spaces) {
        // The JSON without spaces is 16 bytes. With 1106 spaces it is 1122 bytes, or 374 groups of
        // three, which give 1496 Base64 characters and 1500 with the prefix. One space more leaves
        // a single byte over, which takes two characters: 1502.
        return codeOf(QByteArray(R"({"base":"Slate")") + QByteArray(spaces, ' ') + QByteArray("}"));
    };
    const QString exact = spaced(1106);
    ASSERT_EQ(exact.size(), MaximumAppearanceCodeLength);
    EXPECT_TRUE(decodeAppearanceCode(exact).has_value());
    // White space around it does not count.
    EXPECT_TRUE(decodeAppearanceCode(QStringLiteral("\n  ") + exact + QStringLiteral("  ")).has_value());
    // One more space inside is a longer code of the same look, refused for its length.
    const QString longer = spaced(1107);
    ASSERT_GT(longer.size(), MaximumAppearanceCodeLength);
    EXPECT_FALSE(decodeAppearanceCode(longer).has_value());
    // This is 1501 characters, and the length is checked before the Base64 is looked at.
    EXPECT_FALSE(decodeAppearanceCode(exact + u'A').has_value());
}

TEST(AppearanceCode, equalLooksAreEqualAndHashAlikeWhateverTheirOrder)
{
    const WorkspaceAppearance a = WorkspaceAppearance()
                                      .withValue(AppearanceOption::accent, QStringLiteral("Teal"))
                                      .withValue(AppearanceOption::heading, QStringLiteral("Newsreader"));
    const WorkspaceAppearance b = WorkspaceAppearance()
                                      .withValue(AppearanceOption::heading, QStringLiteral("Newsreader"))
                                      .withValue(AppearanceOption::accent, QStringLiteral("Teal"));
    EXPECT_EQ(a, b);
    EXPECT_EQ(qHash(a), qHash(b));
    // Different looks may share a hash in general; this pair guards against a hash that leaves the
    // options out.
    EXPECT_NE(qHash(a), qHash(WorkspaceAppearance()));
    // Setting an option back to its default gives the default look, equal and hashed alike.
    const WorkspaceAppearance back = a.withValue(AppearanceOption::accent, QStringLiteral("Graphite"))
                                         .withValue(AppearanceOption::heading, QStringLiteral("Match interface"));
    // "Graphite" and "Match interface" are the defaults of their options, so setting them must
    // remove the entries rather than store them.
    EXPECT_EQ(back, WorkspaceAppearance());
    EXPECT_EQ(qHash(back), qHash(WorkspaceAppearance()));
}

} // namespace
} // namespace bv::shell
