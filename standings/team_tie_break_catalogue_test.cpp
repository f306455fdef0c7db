/*
 * Checks the option list and the descriptions against the real team grammar, so a change to the
 * parser can fail these tests as well as a change to the texts.
 */
#include "standings/team_tie_break_catalogue.h"

#include "core/team_settings.h"
#include "core/tie_break_code.h"

#include <gtest/gtest.h>

namespace bv::standings {
namespace {

TEST(TeamTieBreakCatalogue, offersOnlyOptionsTheTeamGrammarAcceptsOnceEach)
{
    const QStringList& catalogue = teamTieBreakCatalogue();
    for (const QString& option : catalogue) {
        EXPECT_TRUE(core::isValidTeamTieBreakOption(option)) << option.toStdString();
        EXPECT_EQ(catalogue.count(option), 1) << option.toStdString();
        // An equal text would mean the option was refused or its bare code, such as "TPN", has no
        // phrase.
        EXPECT_NE(describeTeamTieBreakOption(option), option) << option.toStdString();
    }
    // The default order of a new team competition can be picked from the catalogue.
    for (const QString& option : core::TeamSettings::defaultTieBreaks()) {
        // Spelling counts here, because the lookup compares whole option texts.
        EXPECT_TRUE(catalogue.contains(option)) << option.toStdString();
    }
}

TEST(TeamTieBreakCatalogue, describesCodesWithTheirModifiers)
{
    // EMGSB and EGMSB together catch swapped score letters, "mpvgp" covers lower-case input, and
    // the last two rows are refused texts that must come back unchanged.
    const std::pair<const char*, const char*> cases[] = {
        {"EMGSB", "Sonneborn–Berger: opponents’ match points × game points scored against them"},
        {"EGMSB", "Sonneborn–Berger: opponents’ game points × match points scored against them"},
        {"BH:MP/C1", "Buchholz of match points, cut 1 (drops the lowest opponent)"},
        {"BH:GP/M2", "Buchholz of game points, median 2 (drops the 2 highest and 2 lowest opponents)"},
        {"EMMSB/C2/P",
         "Sonneborn–Berger: opponents’ match points × match points scored against them, cut 2 (drops the lowest 2 "
         "opponents), forfeits count as played"},
        {"TPN/R", "Team pairing number, reversed"},
        {"AOB:GP/F", "Average of opponents’ Buchholz of game points, with fore Buchholz"},
        {"mpvgp", "The other score (game points after match points, and the reverse)"},
        {"BH:XP", "BH:XP"},
        {"Nonsense", "Nonsense"},
    };
    for (const auto& [option, expected] : cases) {
        // The expected texts contain characters outside ASCII, such as × and the curly apostrophe,
        // so both sides are decoded as UTF-8.
        EXPECT_EQ(describeTeamTieBreakOption(QString::fromUtf8(option)), QString::fromUtf8(expected)) << option;
    }
}

} // namespace
} // namespace bv::standings
