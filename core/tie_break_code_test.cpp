/*
 * Tests both parsers, the individual formatter and the validity checks through tables and single
 * examples. The refusal tables compare the whole message, sentence plus option as typed, which
 * fixes both the kind of refusal and that the text is quoted unchanged; each row must also fail
 * the matching validity check. The accepting tests look at canonical text, a parse of that text,
 * and the fields that modifiers set.
 */
#include "core/tie_break_code.h"

#include "core/errors.h"

#include <gtest/gtest.h>

using namespace bv::core;

namespace {

// The message of the FormatError the parse throws, or "" when it parses.
template <typename Parse>
QString failureOf(Parse parse, const QString& text)
{
    // An accepted option gives an empty string, which cannot equal an expected message because
    // each sentence in the tables is non-empty; a wrong acceptance therefore shows as a mismatch.
    // Other exception types are not caught.
    try {
        parse(text);
        return {};
    } catch (const FormatError& error) {
        return error.message();
    }
}

// One table row: the option as typed and the start of the message; the expected text is sentence
// plus option.
struct Refusal
{
    const char16_t* option;
    const char16_t* sentence;
};

} // namespace

TEST(TieBreakCode, individualRefusalsQuoteTheOptionAsGiven)
{
    // Rows with similar options tell the checks apart. "KS/L5/L5" repeats a text and stops at the
    // repeat search, while "KS/L5/L+5" differs as text and stops at the Koya flag. "KS/L-99999"
    // has five digits and reaches the range check; "KS/L123456" has six and is not read as a
    // limit. "WON/C1" is a real cut on the wrong code, "BH/C3" is no cut at all.
    const Refusal cases[] = {
        {u"", u"Unsupported individual tie-break: "},
        {u"XX", u"Unsupported individual tie-break: "},
        {u"MP", u"Unsupported individual tie-break: "},
        {u"BH /C1", u"Unsupported individual tie-break: "},
        {u" bh/x ", u"Unsupported tie-break option: "},
        {u"BH/C1/C1", u"Repeated tie-break option: "},
        {u"BH/P/p", u"Repeated tie-break option: "},
        {u"KS/L5/L5", u"Repeated tie-break option: "},
        {u"BH/C1/C2", u"Invalid tie-break modifier: "},
        {u"BH/C1/M1", u"Invalid tie-break modifier: "},
        {u"SB/M1", u"Invalid tie-break modifier: "},
        {u"PS/M2", u"Invalid tie-break modifier: "},
        {u"WON/C1", u"Invalid tie-break modifier: "},
        {u"BH/C3", u"Unsupported tie-break option: "},
        {u"WON/P", u"Unsupported tie-break option: "},
        {u"RTNG/P", u"Unsupported tie-break option: "},
        {u"BH/F", u"Unsupported tie-break option: "},
        {u"SB/R", u"Unsupported tie-break option: "},
        {u"BH/L5", u"Unsupported tie-break option: "},
        {u"BH/", u"Unsupported tie-break option: "},
        {u"KS/L", u"Unsupported tie-break option: "},
        {u"KS/L+", u"Unsupported tie-break option: "},
        {u"KS/L123456", u"Unsupported tie-break option: "},
        {u"KS/L1x", u"Unsupported tie-break option: "},
        {u"KS/L+-1", u"Unsupported tie-break option: "},
        {u"KS/L20001", u"Koya limit is outside supported range: "},
        {u"KS/L-99999", u"Koya limit is outside supported range: "},
        {u"KS/L5/L+5", u"Repeated Koya limit: "},
    };
    for (const Refusal& c : cases) {
        const QString option = QString::fromUtf16(c.option);
        // The option is appended untrimmed and in its own case, so " bh/x " must come back with
        // both blanks.
        EXPECT_EQ(failureOf(parseTieBreakOption, option), QString::fromUtf16(c.sentence) + option)
            << option.toStdString();
        EXPECT_FALSE(isValidTieBreakOption(option)) << option.toStdString();
    }
}

TEST(TieBreakCode, individualOptionsParseAndFormatCanonically)
{
    struct Case
    {
        const char16_t* option;
        const char16_t* canonical;
    };
    // Rows cover trimming, case, reordering and the sign of a limit. "KS/L-0" negates 0 and stays
    // 0, so it prints as "L0"; "KS/L00042" uses all five digits, reads as 42 and prints as "L+42";
    // the bounds of plus and minus 20000 are themselves allowed.
    const Case cases[] = {
        {u"  bh/c1 \t", u"BH/C1"},
        {u"BH", u"BH"},
        {u"ARO/M2", u"ARO/M2"},
        {u"fb/p/m1", u"FB/M1/P"},
        {u"SB/P/C2", u"SB/C2/P"},
        {u"DE/P", u"DE/P"},
        {u"AOB/F", u"AOB/F"},
        {u"TPN/R", u"TPN/R"},
        {u"RTNG/R", u"RTNG/R"},
        {u"KS", u"KS"},
        {u"KS/L0", u"KS/L0"},
        {u"KS/L-0", u"KS/L0"},
        {u"KS/L+0", u"KS/L0"},
        {u"KS/L5", u"KS/L+5"},
        {u"ks/l+20000", u"KS/L+20000"},
        {u"KS/L-20000", u"KS/L-20000"},
        {u"KS/L00042", u"KS/L+42"},
    };
    for (const Case& c : cases) {
        const QString option = QString::fromUtf16(c.option);
        // Ends the test at a refused option, since the parse on the next line would throw.
        ASSERT_TRUE(isValidTieBreakOption(option)) << option.toStdString();
        const TieBreakSpec spec = parseTieBreakOption(option);
        EXPECT_EQ(formatTieBreakOption(spec), QString::fromUtf16(c.canonical)) << option.toStdString();
        // The canonical text parses back to the same value.
        EXPECT_EQ(parseTieBreakOption(formatTieBreakOption(spec)), spec) << option.toStdString();
    }
}

TEST(TieBreakCode, individualFieldsCarryTheModifiers)
{
    // Cut count and median flag both come from the one modifier M2, its digit and its letter.
    const TieBreakSpec median = parseTieBreakOption(QStringLiteral("bh/m2/p"));
    EXPECT_EQ(median.code(), QStringLiteral("BH"));
    EXPECT_EQ(median.cutCount(), 2);
    EXPECT_TRUE(median.isMedian());
    EXPECT_TRUE(median.forfeitsAsPlayed());
    EXPECT_FALSE(median.hasKoyaLimit());

    // Both limits read 0, so the flag alone makes the two specs unequal.
    const TieBreakSpec zero = parseTieBreakOption(QStringLiteral("KS/L0"));
    const TieBreakSpec none = parseTieBreakOption(QStringLiteral("KS"));
    EXPECT_TRUE(zero.hasKoyaLimit());
    EXPECT_EQ(zero.koyaLimit(), 0);
    EXPECT_FALSE(none.hasKoyaLimit());
    EXPECT_FALSE(zero == none);

    const TieBreakSpec negative = parseTieBreakOption(QStringLiteral("KS/L-350"));
    EXPECT_EQ(negative.koyaLimit(), -350);
    EXPECT_EQ(formatTieBreakOption(negative), QStringLiteral("KS/L-350"));

    const TieBreakSpec reversed = parseTieBreakOption(QStringLiteral("rtng/r"));
    EXPECT_TRUE(reversed.isReversed());
    EXPECT_EQ(reversed.cutCount(), 0);
}

TEST(TieBreakCode, teamRefusalsQuoteTheOptionAsGiven)
{
    // The order of checks decides the sentence. "XX:MP" has a valid qualifier and fails on its
    // code; "TPN:MP" passes both and fails because TPN takes no qualifier. "BH/C1/C2" reaches the
    // cut branch, but "TPN/C1" does not and ends as an unsupported modifier. "BH/K5" reads as a
    // factor of 5 and is still refused, because only SSSC takes one; "SSSC/K1234567" is one digit
    // too long.
    const Refusal cases[] = {
        {u"WIN", u"Team wins require MP: "},
        {u"WIN:GP", u"Team wins require MP: "},
        {u"won", u"Team wins require MP: "},
        {u"TPN:MP", u"Unexpected team score qualifier: "},
        {u"SSSC:GP", u"Unexpected team score qualifier: "},
        {u"BH:XP", u"Unsupported team tie-break: "},
        {u"BH:MP:GP", u"Unsupported team tie-break: "},
        {u" BH", u"Unsupported team tie-break: "},
        {u"MP", u"Unsupported team tie-break: "},
        {u"GP", u"Unsupported team tie-break: "},
        {u"", u"Unsupported team tie-break: "},
        {u"DE", u"Unsupported team tie-break: "},
        {u"XX:MP", u"Unsupported team tie-break: "},
        {u"BH/C1/C1", u"Duplicate team tie-break option: "},
        {u"BH/C1/C2", u"Invalid team cut: "},
        {u"PS/M1", u"Invalid team cut: "},
        {u"EMGSB/M1", u"Invalid team cut: "},
        {u"WON:MP/C1", u"Unsupported team tie-break modifier: "},
        {u"TPN/C1", u"Unsupported team tie-break modifier: "},
        {u"PS/P", u"Unsupported team tie-break modifier: "},
        {u"BH/F", u"Unsupported team tie-break modifier: "},
        {u"RTNG/R", u"Unsupported team tie-break: "},
        {u"BH/R", u"Unsupported team tie-break modifier: "},
        {u"SSSC/K0", u"Unsupported team tie-break modifier: "},
        {u"SSSC/K1234567", u"Unsupported team tie-break modifier: "},
        {u"SSSC/K", u"Unsupported team tie-break modifier: "},
        {u"BH/K5", u"Unsupported team tie-break modifier: "},
        {u"SSSC/K5/K6", u"Duplicate SSSC factor: "},
        {u"KS/L5/L+5", u"Duplicate Koya limit: "},
        {u"KS/L-20001", u"Koya limit is outside supported range: "},
        {u"KS/L123456", u"Unsupported team tie-break modifier: "},
        {u"BH/L5", u"Unsupported team tie-break modifier: "},
    };
    for (const Refusal& c : cases) {
        const QString option = QString::fromUtf16(c.option);
        EXPECT_EQ(failureOf(parseTeamTieBreakOption, option), QString::fromUtf16(c.sentence) + option)
            << option.toStdString();
        EXPECT_FALSE(isValidTeamTieBreakOption(option)) << option.toStdString();
    }
}

TEST(TieBreakCode, teamOptionsParseIntoTheirFields)
{
    // Upper-casing applies to the code as well, so the mixed-case spelling comes out as MPVGP.
    const TeamTieBreakSpec mpvgp = parseTeamTieBreakOption(QStringLiteral("MPvGP"));
    EXPECT_EQ(mpvgp.code(), QStringLiteral("MPVGP"));
    EXPECT_TRUE(mpvgp.scoreQualifier().isEmpty());

    const TeamTieBreakSpec wins = parseTeamTieBreakOption(QStringLiteral("win:mp"));
    EXPECT_EQ(wins.code(), QStringLiteral("WIN"));
    EXPECT_EQ(wins.scoreQualifier(), QStringLiteral("MP"));

    const TeamTieBreakSpec buchholz = parseTeamTieBreakOption(QStringLiteral("BH:GP/M2/P"));
    EXPECT_EQ(buchholz.scoreQualifier(), QStringLiteral("GP"));
    EXPECT_EQ(buchholz.cutCount(), 2);
    EXPECT_TRUE(buchholz.isMedian());
    EXPECT_TRUE(buchholz.forfeitsAsPlayed());

    // Modifiers may come in any order; K10 fills the factor while F and P set their own flags.
    const TeamTieBreakSpec sssc = parseTeamTieBreakOption(QStringLiteral("SSSC/K10/F/P"));
    EXPECT_EQ(sssc.ssscFactor(), 10);
    EXPECT_TRUE(sssc.useForeBuchholz());
    EXPECT_TRUE(sssc.forfeitsAsPlayed());
    // Six digits is the longest factor accepted.
    EXPECT_EQ(parseTeamTieBreakOption(QStringLiteral("SSSC/K999999")).ssscFactor(), 999999);
    EXPECT_FALSE(parseTeamTieBreakOption(QStringLiteral("SSSC")).ssscFactor().has_value());

    // The bound itself passes; one lower, -20001, is in the refusal table.
    EXPECT_EQ(parseTeamTieBreakOption(QStringLiteral("KS:MP/L-20000")).koyaLimit(), -20000);
    EXPECT_TRUE(parseTeamTieBreakOption(QStringLiteral("TPN/R")).isReversed());
    // EDEBT takes P through the shared EDE prefix.
    EXPECT_TRUE(parseTeamTieBreakOption(QStringLiteral("EDEBT/P")).forfeitsAsPlayed());
    EXPECT_EQ(parseTeamTieBreakOption(QStringLiteral("EGGSB/C1")).cutCount(), 1);
    // An empty qualifier after the colon counts as none.
    EXPECT_TRUE(parseTeamTieBreakOption(QStringLiteral("BH:")).scoreQualifier().isEmpty());

    // Acceptance alone is checked here, for codes with and without a qualifier.
    for (const char16_t* option : {u"EMGSB", u"BH:MP", u"MPvGP", u"AOB:GP/F", u"PS:MP/C2", u"EDE/P", u"BBE", u"TBR"}) {
        EXPECT_TRUE(isValidTeamTieBreakOption(QString::fromUtf16(option))) << QString::fromUtf16(option).toStdString();
    }
}
