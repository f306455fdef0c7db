/*
 * Checks how typed text resolves to a federation, how it narrows and orders the offers, and how
 * unlisted codes are kept or refused. The expectations use entries of the real federation list, so
 * a change to that list can alter them.
 */
#include "players/federation_rules.h"

#include <QStringList>

#include <gtest/gtest.h>

using namespace bv;

namespace {

// Reduces the offers to their codes, which keep the order and are easy to compare.
QStringList codes(const QList<core::FederationInfo>& infos)
{
    QStringList list;
    for (const core::FederationInfo& info : infos) {
        list.append(info.code);
    }
    return list;
}

TEST(FederationRules, countryNamesCodesAndLabelsResolve)
{
    // Each row is a typed text and the expected code, where an empty code means that nothing may
    // resolve. "ROM" stands for an alias that leads to another code, and the last two rows differ
    // in case, accent and apostrophe but must meet in the same country.
    const std::pair<const char*, const char*> cases[] = {
        {"hungary", "HUN"},
        {"Hungary (HUN)", "HUN"},
        {"HUN", "HUN"},
        {"  hun  ", "HUN"},
        {"FIDE", "FID"},
        {"ROM", "ROU"},
        {"Hung", ""},
        {"", ""},
        {"CÔTE D’IVOIRE", "CIV"},
        {"cote d ivoire", "CIV"},
    };
    for (const auto& [text, code] : cases) {
        const std::optional<core::FederationInfo> info = players::resolveFederation(QString::fromUtf8(text));
        // Qt treats a null and an empty QString as equal, so an unresolved text matches the empty
        // code of its row.
        EXPECT_EQ(info ? info->code : QString(), QString::fromLatin1(code)) << text;
    }
}

// The federation a code or name names comes first (the first offer is the one a submit takes), the
// others in country-name order.
TEST(FederationRules, typedWordsNarrowTheOptionsTheNamedFederationFirst)
{
    const QStringList ger = codes(players::federationOptions(QStringLiteral("ger")));
    ASSERT_FALSE(ger.isEmpty());
    EXPECT_EQ(ger.first(), QStringLiteral("GER"));
    // These three match through their country names, as none of their codes contains "ger".
    EXPECT_TRUE(ger.contains(QStringLiteral("ALG"))) << "Algeria";
    EXPECT_TRUE(ger.contains(QStringLiteral("NIG"))) << "Niger";
    EXPECT_TRUE(ger.contains(QStringLiteral("NGR"))) << "Nigeria";
    // Germany is both the resolved federation and a match for the word, so it would appear twice
    // if the loop did not skip it.
    EXPECT_EQ(ger.count(QStringLiteral("GER")), 1);
    // Algeria comes before Niger by country name.
    EXPECT_LT(ger.indexOf(QStringLiteral("ALG")), ger.indexOf(QStringLiteral("NIG")));
    // value(0) gives an empty string for an empty list, so a failure shows up as a mismatch and
    // not as an out-of-range access.
    EXPECT_EQ(codes(players::federationOptions(QStringLiteral("hungary"))).value(0), QStringLiteral("HUN"));

    // Taken from the list itself, so the checks hold when federations are added.
    const qsizetype all = core::allFederations().size();
    EXPECT_EQ(players::federationOptions(QString()).size(), all);
    EXPECT_EQ(players::federationOptions(QStringLiteral("Germany (GER)")).size(), all)
        << "a chosen federation's label offers the whole list";
    EXPECT_TRUE(players::federationOptions(QStringLiteral("zzz")).isEmpty());
    // Every word must be found, in any order.
    EXPECT_EQ(codes(players::federationOptions(QStringLiteral("arab united"))), QStringList{QStringLiteral("UAE")});
}

TEST(FederationRules, anUnlistedStoredCodeMayStayButNoOtherOne)
{
    EXPECT_EQ(players::initialFederationText(QStringLiteral("hun")), QStringLiteral("Hungary (HUN)"));
    EXPECT_EQ(players::initialFederationText(QStringLiteral("xyz")), QStringLiteral("XYZ"));
    EXPECT_EQ(players::validateFederationText(QStringLiteral("XYZ"), QStringLiteral("XYZ")), QString());
    // Trailing space and lower case still name the code the field started with.
    EXPECT_EQ(players::validateFederationText(QStringLiteral("xyz "), QStringLiteral("XYZ")), QString());
    // An equally unlisted code is refused when it is not the starting one.
    EXPECT_EQ(players::validateFederationText(QStringLiteral("QQQ"), QStringLiteral("XYZ")),
              QStringLiteral("Select a country or enter a FIDE code"));
    EXPECT_EQ(players::validateFederationText(QString(), QStringLiteral("XYZ")), QString());
    EXPECT_EQ(players::savedFederationCode(QStringLiteral("xyz")), QStringLiteral("XYZ"));
    EXPECT_EQ(players::savedFederationCode(QStringLiteral("Hungary (HUN)")), QStringLiteral("HUN"));

    EXPECT_EQ(players::typedFederationCode(QStringLiteral("germany")), QStringLiteral("GER"));
    // An optional without a value would not equal QString(), so this also proves that blank text
    // reports a cleared code.
    EXPECT_EQ(players::typedFederationCode(QStringLiteral(" ")), QString());
    EXPECT_EQ(players::typedFederationCode(QStringLiteral("germ")), std::nullopt);
}

} // namespace
