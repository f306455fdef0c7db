/*
 * Checks the federation table from two sides: lookups by typed text and the complete sorted list.
 * The two are tied together, since each listed row must equal what a lookup of its own code
 * returns, so a row that is wrong in one path shows up against the other. The expected rows and
 * codes are literals here, so adding or dropping a federation means changing the code list as
 * well.
 */
#include "core/federations.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace bv::core;

TEST(Federations, lookupNormalisesCaseBlanksAndAliases)
{
    struct Case
    {
        const char16_t* text;
        const char16_t* code;
        const char16_t* countryName;
        const char16_t* flagCode;
    };
    const Case cases[] = {
        {u"  ger ", u"GER", u"Germany", u"de"},
        {u"fide", u"FID", u"FIDE", u"fide"},
        {u"FID", u"FID", u"FIDE", u"fide"},
        {u"rom", u"ROU", u"Romania", u"ro"},
        {u"HUN", u"HUN", u"Hungary", u"hu"},
        {u"civ", u"CIV", u"Cote d’Ivoire", u"ci"},
        {u"ENG", u"ENG", u"England", u"gb-eng"},
        {u"sco", u"SCO", u"Scotland", u"gb-sct"},
        {u"WLS", u"WLS", u"Wales", u"gb-wls"},
        {u"KOS", u"KOS", u"Kosovo", u"xk"},
        {u"tpe", u"TPE", u"Chinese Taipei", u"tw"},
        {u"MAC", u"MAC", u"Macau, China", u"mo"},
        {u"HKG", u"HKG", u"Hong Kong, China", u"hk"},
        {u"GCI", u"GCI", u"Guernsey", u"gg"},
        {u"TUR", u"TUR", u"Turkiye", u"tr"},
        {u"USA", u"USA", u"United States of America", u"us"},
        {u"AFG", u"AFG", u"Afghanistan", u"af"},
        {u"ZIM", u"ZIM", u"Zimbabwe", u"zw"},
    };
    for (const Case& c : cases) {
        const auto info = lookupFederation(QString::fromUtf16(c.text));
        // Stops the test on a missing row, because the comparison below dereferences the optional.
        ASSERT_TRUE(info.has_value()) << QString::fromUtf16(c.text).toStdString();
        // The extra parentheses keep the commas inside the braces from splitting the macro's
        // arguments.
        EXPECT_EQ(*info,
                  (FederationInfo{
                      QString::fromUtf16(c.code), QString::fromUtf16(c.countryName), QString::fromUtf16(c.flagCode)}));
    }
    // Blanks are cut at the ends but not inside, so "G ER" fails; an alias must match whole, so
    // "ROMA" is not read as "ROM".
    for (const char16_t* text : {u"", u"   ", u"XYZ", u"GE", u"GERM", u"G ER", u"ROMA"}) {
        EXPECT_FALSE(lookupFederation(QString::fromUtf16(text)).has_value()) << QString::fromUtf16(text).toStdString();
    }
}

TEST(Federations, listHoldsEveryCodeSortedByCountryName)
{
    const QList<FederationInfo>& all = allFederations();
    QStringList codes;
    for (const FederationInfo& info : all) {
        codes << info.code;
        // Every listed row is what a lookup of its code gives.
        EXPECT_EQ(lookupFederation(info.code), info);
        EXPECT_FALSE(info.flagCode.isEmpty());
    }
    // The list comes in country order, so the codes are sorted before they meet the alphabetical
    // text; a missing, extra or repeated code changes the joined string.
    codes.sort();
    const QString expected = QStringLiteral(
        "AFG ALB ALG AND ANG ANT ARG ARM ARU AUS AUT AZE BAH BAN BAR BDI BEL BER BHU BIH BIZ BLR BOL BOT BRA BRN BRU "
        "BUL BUR CAF CAM CAN CAY CHA CHI CHN CIV CMR COD COL COM CPV CRC CRO CUB CUR CYP CZE DEN DJI DMA DOM ECU EGY "
        "ENG ERI ESA ESP EST ETH FAI FID FIJ FIN FRA GAB GAM GCI GEO GEQ GER GHA GRE GRL GRN GUA GUI GUM GUY HAI HKG "
        "HON HUN INA IND IOM IRI IRL IRQ ISL ISR ISV ITA IVB JAM JCI JOR JPN KAZ KEN KGZ KIR KOR KOS KSA KUW LAO LAT "
        "LBA LBN LBR LCA LES LIE LTU LUX MAC MAD MAR MAS MAW MDA MDV MEX MGL MHL MKD MLI MLT MNC MNE MOZ MRI MTN MYA "
        "NAM NCA NCL NED NEP NGR NIG NOR NRU NZL OMA PAK PAN PAR PER PHI PLE PLW PNG POL POR PUR QAT ROU RSA RUS RWA "
        "SCO SEN SEY SGP SKN SLE SLO SMR SOL SOM SRB SRI SSD STP SUD SUI SUR SVK SWE SWZ SYR TAN TGA THA TJK TKM TLS "
        "TOG TPE TTO TUN TUR UAE UGA UKR URU USA UZB VAN VEN VIE VIN WLS YEM ZAM ZIM");
    EXPECT_EQ(codes.join(u' '), expected);

    EXPECT_TRUE(std::is_sorted(all.begin(), all.end(), [](const FederationInfo& a, const FederationInfo& b) {
        return a.countryName < b.countryName;
    }));
    // Index of a country name, or the size of the list when the name is absent.
    const auto position = [&all](const char16_t* name) {
        return std::find_if(all.begin(), all.end(), [name](const FederationInfo& f) { return f.countryName == name; })
               - all.begin();
    };
    // Code-unit order puts capitals before small letters: "I" (0x49) sorts ahead of "a" (0x61), so
    // FIDE precedes Faroe Islands, where an order ignoring case would put it between them and
    // Fiji.
    EXPECT_LT(position(u"FIDE"), position(u"Faroe Islands"));
    EXPECT_LT(position(u"FIDE"), position(u"Fiji"));
    EXPECT_GT(position(u"Cote d’Ivoire"), position(u"Costa Rica"));
    // Built once: every call hands out the same list.
    EXPECT_EQ(&allFederations(), &all);
}
