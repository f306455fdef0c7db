/*
 * Checks the initials drawn from sample names, then the texts and inset of an item that is created
 * but not shown, as setName and setCollapsed change it.
 */
#include "shell/tournament_switcher_item.h"

#include <gtest/gtest.h>

namespace bv::shell {
namespace {

TEST(TournamentInitials, takeTheFirstTwoWordsThatStartWithALatinLetterOrADigit)
{
    // The samples cover repeated separators, words passed over for their first character, and
    // names that yield one initial or none. A null and an empty QString compare equal, so the last
    // two cases accept either.
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("Budapest Spring Open"), QStringLiteral("BS")},
        // A group name after a middle dot does not count before the first two words.
        {QString::fromUtf16(u"spring open · U18"), QStringLiteral("SO")},
        {QString::fromUtf16(u"Open·Women"), QStringLiteral("OW")},
        {QStringLiteral("2025 Club Championship"), QStringLiteral("2C")},
        {QStringLiteral("#7 - rapid   cup"), QStringLiteral("RC")},
        {QString::fromUtf16(u"Érd Kupa"), QStringLiteral("K")},
        {QStringLiteral("Marathon"), QStringLiteral("M")},
        {QStringLiteral("*** ###"), QString()},
        {QString(), QString()},
    };
    for (const auto& [name, initials] : cases) {
        EXPECT_EQ(tournamentInitials(name), initials) << name.toStdString();
    }
}

TEST(TournamentSwitcherItem, namesTheTournamentInItsTooltipOnlyWhileCollapsed)
{
    TournamentSwitcherItem item;
    item.setName(QStringLiteral("Autumn Open"));
    EXPECT_EQ(item.objectName(), QStringLiteral("switch-tournament"));
    EXPECT_EQ(item.toolTip(), QStringLiteral("Switch tournament"));
    EXPECT_EQ(item.accessibleName(), QStringLiteral("Switch tournament: Autumn Open"));
    // The item starts expanded, so the inset is the fixed 8.
    EXPECT_EQ(item.avatarInset(), 8);
    item.setCollapsed(true);
    EXPECT_EQ(item.toolTip(), QStringLiteral("Switch tournament: Autumn Open"));
    // Unlike the tooltip, the accessible name holds the tournament in both states.
    EXPECT_EQ(item.accessibleName(), QStringLiteral("Switch tournament: Autumn Open"));
    item.setCollapsed(false);
    EXPECT_EQ(item.toolTip(), QStringLiteral("Switch tournament"));
}

} // namespace
} // namespace bv::shell
