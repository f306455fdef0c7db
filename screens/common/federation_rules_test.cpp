/*
 * Checks the text rules of the picker without any widget, against the real federation table. The
 * tests go from resolving one text, through the narrowed offers and their highlight, to the codes
 * that are accepted, reported and saved. Several expectations name countries and their order, so a
 * change to the table can fail them while the rules are unchanged.
 */
#include "screens/common/federation_rules.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace bv::screens {
namespace {

// Reduces federations to their codes, in the same order, so that lists can be compared.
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
    // Each text with the code it must resolve to; an empty code means that nothing may be found.
    // ROM and FIDE are aliases whose federations carry the codes ROU and FID.
    const std::pair<const char*, const char*> cases[] = {
        {"hungary", "HUN"},
        {"Hungary (HUN)", "HUN"},
        {"HUN", "HUN"},
        {"  hun  ", "HUN"},
        {" hun ", "HUN"},
        {"Norway", "NOR"},
        {"germany", "GER"},
        {"FIDE", "FID"},
        {"ROM", "ROU"},
        {"Hung", ""},
        {"XYZ", ""},
        {"", ""},
        {"   ", ""},
        // Accents and punctuation are folded on both sides: the table spells "Curacao" and
        // "Cote d’Ivoire".
        {"Curaçao", "CUR"},
        {"curacao", "CUR"},
        {"CÔTE D’IVOIRE", "CIV"},
        {"Côte d'Ivoire", "CIV"},
        {"cote d ivoire", "CIV"},
        {"Cote d’Ivoire (CIV)", "CIV"},
    };
    for (const auto& [text, code] : cases) {
        // The texts hold accents and a curly apostrophe and must be read as UTF-8; the codes are
        // plain ASCII.
        const std::optional<core::FederationInfo> info = resolveFederation(QString::fromUtf8(text));
        EXPECT_EQ(info ? info->code : QString(), QString::fromLatin1(code)) << text;
    }
}

// The federation a code or name names comes first (the first offer is the one Enter takes), the
// others in country-name order.
TEST(FederationRules, typedWordsNarrowTheOptionsTheNamedFederationFirst)
{
    const QStringList ger = codes(federationOptions(QStringLiteral("ger")));
    ASSERT_GE(ger.size(), 4);
    EXPECT_EQ(ger.first(), QStringLiteral("GER"));
    // Germany also holds the word "ger", so it would appear twice if the search did not skip the
    // resolved federation.
    EXPECT_EQ(ger.count(QStringLiteral("GER")), 1);
    const QStringList others{QStringLiteral("ALG"), QStringLiteral("NIG"), QStringLiteral("NGR")};
    EXPECT_EQ(ger.mid(1, 3), others) << "Algeria, Niger, Nigeria follow in name order";
    QStringList names;
    // The first offer is left out because it stands there for being named, not for its place in
    // the alphabet.
    for (const core::FederationInfo& info : federationOptions(QStringLiteral("ger")).mid(1)) {
        names.append(info.countryName);
    }
    QStringList sorted = names;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(names, sorted);
    EXPECT_EQ(codes(federationOptions(QStringLiteral("hungary"))).value(0), QStringLiteral("HUN"));

    const qsizetype all = core::allFederations().size();
    EXPECT_EQ(federationOptions(QString()).size(), all);
    EXPECT_EQ(federationOptions(QStringLiteral("Germany (GER)")).size(), all)
        << "a chosen federation's label offers the whole list";
    EXPECT_TRUE(federationOptions(QStringLiteral("zzz")).isEmpty());
    // Every word must be found, in any order, accents folded.
    EXPECT_EQ(codes(federationOptions(QStringLiteral("arab united"))), QStringList{QStringLiteral("UAE")});
    EXPECT_EQ(codes(federationOptions(QStringLiteral("ivoire côte"))), QStringList{QStringLiteral("CIV")});
    EXPECT_EQ(codes(federationOptions(QStringLiteral("Curaçao"))), QStringList{QStringLiteral("CUR")});
}

TEST(FederationRules, matchingNeedsEveryFoldedWordOfCountryOrCode)
{
    const core::FederationInfo germany = *core::lookupFederation(QStringLiteral("GER"));
    // The words are passed already folded, as the function expects. "many" and "ger" are both
    // parts of "germany", so they match out of order; "fra" is missing, which is enough to refuse
    // the third case.
    const struct
    {
        QStringList words;
        bool matches;
    } cases[] = {
        {{QStringLiteral("ger")}, true},
        {{QStringLiteral("many"), QStringLiteral("ger")}, true},
        {{QStringLiteral("germany"), QStringLiteral("fra")}, false},
        {{}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(matchesFederationWords(germany, c.words), c.matches) << c.words.join(u' ').toStdString();
    }
}

// Enter takes the highlighted offer: after a federation was chosen the whole list opens on it.
TEST(FederationRules, theHighlightStandsOnTheFederationTheTextNames)
{
    // The exact label gives the whole list, so Hungary is somewhere inside it and its row has to
    // be searched for; a plain 0 would make Enter replace the choice.
    const QList<core::FederationInfo> all = federationOptions(QStringLiteral("Hungary (HUN)"));
    const int hungary = highlightedFederationOption(all, QStringLiteral("Hungary (HUN)"));
    ASSERT_GE(hungary, 0);
    EXPECT_EQ(all[hungary].code, QStringLiteral("HUN"));
    EXPECT_EQ(highlightedFederationOption(federationOptions(QStringLiteral("ger")), QStringLiteral("ger")), 0);
    // "arab" is only part of a name and resolves to nothing, so the highlight falls back to the
    // first offer.
    EXPECT_EQ(highlightedFederationOption(federationOptions(QStringLiteral("arab")), QStringLiteral("arab")), 0);
    EXPECT_EQ(highlightedFederationOption({}, QStringLiteral("zzz")), -1);
}

TEST(FederationRules, anUnlistedStoredCodeMayStayButNoOtherOne)
{
    const QString refused = QStringLiteral("Select a country or enter a FIDE code");
    EXPECT_EQ(initialFederationText(QStringLiteral("hun")), QStringLiteral("Hungary (HUN)"));
    EXPECT_EQ(initialFederationText(QStringLiteral(" xyz")), QStringLiteral("XYZ"));
    EXPECT_EQ(validateFederationText(QStringLiteral("XYZ"), QStringLiteral("XYZ")), std::nullopt);
    // Case and outer spaces are ignored when the text is compared with the stored code.
    EXPECT_EQ(validateFederationText(QStringLiteral("xyz "), QStringLiteral("XYZ")), std::nullopt);
    EXPECT_EQ(validateFederationText(QStringLiteral("QQQ"), QStringLiteral("XYZ")), refused);
    EXPECT_EQ(validateFederationText(QStringLiteral("Hung"), QString()), refused);
    // Emptying the field is allowed even when a code was stored, since having no federation is a
    // valid answer.
    EXPECT_EQ(validateFederationText(QString(), QStringLiteral("XYZ")), std::nullopt);
    EXPECT_EQ(savedFederationCode(QStringLiteral("xyz")), QStringLiteral("XYZ"));
    EXPECT_EQ(savedFederationCode(QStringLiteral("Hungary (HUN)")), QStringLiteral("HUN"));

    EXPECT_EQ(typedFederationCode(QStringLiteral("germany")), QStringLiteral("GER"));
    // Blank text reports an empty code, which clears the federation. The unfinished "germ" below
    // reports no code at all, so the last one stands.
    EXPECT_EQ(typedFederationCode(QStringLiteral(" ")), QString());
    EXPECT_EQ(typedFederationCode(QStringLiteral("germ")), std::nullopt);
}

} // namespace
} // namespace bv::screens
