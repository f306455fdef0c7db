/*
 * Checks the rules for group names: trimming, the limits on their count, duplicates, the shared
 * key and the listing order, and also when groups may be configured. Refused inputs are run
 * through tables, and each must throw StateError with the exact message.
 */
#include "core/group_names.h"

#include "core/errors.h"
#include "core/setup_rules.h"
#include "core/tournament.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace bv::core;

TEST(GroupNames, trimsAcceptedNames)
{
    EXPECT_EQ(normalizeGroupNames({QStringLiteral("  A "), QStringLiteral("B\t")}),
              QStringList({QStringLiteral("A"), QStringLiteral("B")}));
    QStringList many;
    // 64 names are the most that is accepted; the next test uses 65 to check the other side of the
    // limit.
    for (int i = 0; i < 64; ++i) {
        many.append(QStringLiteral("Group %1").arg(i));
    }
    EXPECT_EQ(normalizeGroupNames(many).size(), 64);
}

TEST(GroupNames, refusesTooFewTooManyEmptyOrRepeatedNames)
{
    QStringList tooMany;
    for (int i = 0; i < 65; ++i) {
        tooMany.append(QStringLiteral("Group %1").arg(i));
    }
    // The rows cover no names, one name, 65 names, a blank one and two pairs that differ only in
    // case or blanks. The last pair needs lower-casing that also handles letters outside ASCII.
    const QList<QStringList> refused = {
        {},
        {QStringLiteral("Only")},
        tooMany,
        {QStringLiteral("A"), QStringLiteral("   ")},
        {QStringLiteral("Open"), QStringLiteral(" open ")},
        {QStringLiteral("Ärzte"), QStringLiteral("äRZTE")},
    };
    for (const QStringList& names : refused) {
        try {
            normalizeGroupNames(names);
            ADD_FAILURE() << names.join(QLatin1Char('|')).toStdString();
        } catch (const StateError& error) {
            EXPECT_EQ(error.message(), QStringLiteral("Enter between 2 and 64 unique group names."));
        }
    }
}

TEST(GroupNames, configurationOnlyBeforeTheTournamentStarts)
{
    Tournament fresh(QStringLiteral("Open"));
    EXPECT_NO_THROW(checkGroupConfigurationAllowed(fresh, &fresh));
    EXPECT_NO_THROW(checkGroupConfigurationAllowed(fresh, nullptr));

    Tournament started = fresh;
    started.rounds.append(Round());
    Tournament grouped = fresh;
    grouped.eventId = QStringLiteral("3f2b8c1e-0d4a-4e5b-9c6d-7e8f9a0b1c2d");
    Tournament demo = fresh;
    demo.demo = true;
    // Each pair holds the stored tournament and the listed version. The last two have a fresh
    // stored tournament, so only the listed version can cause the refusal.
    const std::pair<const Tournament*, const Tournament*> refused[] = {
        {&started, &fresh}, {&grouped, &fresh}, {&demo, &demo}, {&fresh, &started}, {&fresh, &grouped}};
    for (const auto& [tournament, listed] : refused) {
        try {
            checkGroupConfigurationAllowed(*tournament, listed);
            ADD_FAILURE();
        } catch (const StateError& error) {
            EXPECT_EQ(error.message(), QStringLiteral("Configure groups before starting the tournament."));
        }
    }
}

TEST(GroupNames, oneKeyForEveryComparison)
{
    EXPECT_EQ(groupNameKey(QStringLiteral("  Open ")), groupNameKey(QStringLiteral("oPEN")));
    // Only outer blanks are ignored; a blank inside the name makes it a different name.
    EXPECT_NE(groupNameKey(QStringLiteral("Open A")), groupNameKey(QStringLiteral("OpenA")));
    EXPECT_TRUE(isBlankGroupName(QStringLiteral(" \t ")));
    EXPECT_FALSE(isBlankGroupName(QStringLiteral(" U8 ")));
}

// The groups of an event are listed in one order whatever order the records come in: the workspace
// lists tournaments by their random ids, so the list order changes from one workspace to the next.
TEST(GroupNames, eventGroupsKeepOneOrderWhateverTheListOrder)
{
    Tournament open(QStringLiteral("Festival"));
    open.eventId = QStringLiteral("3f2b8c1e-0d4a-4e5b-9c6d-7e8f9a0b1c2d");
    open.groupName = QStringLiteral("Open");
    Tournament women = newSiblingGroup(open, QStringLiteral("Women"));
    Tournament juniors = newSiblingGroup(open, QStringLiteral("u12"));
    Tournament other(QStringLiteral("Other"));
    QList<Tournament> listed{women, other, juniors, open};
    // std::next_permutation visits every order only when it starts from the sorted one and uses
    // the same comparison. The four tournaments give 24 orders, after which it returns false and
    // the loop ends.
    std::sort(listed.begin(), listed.end(), [](const Tournament& a, const Tournament& b) { return a.id < b.id; });
    do {
        QStringList names;
        for (const Tournament& group : eventGroupsSorted(listed, women)) {
            names.append(group.groupName);
        }
        // "u12" stands between Open and Women because case is ignored; by plain character order
        // the lower-case name would come last. The tournament Other belongs to no event and must
        // not appear.
        EXPECT_EQ(names, (QStringList{QStringLiteral("Open"), QStringLiteral("u12"), QStringLiteral("Women")}));
    } while (std::next_permutation(
        listed.begin(), listed.end(), [](const Tournament& a, const Tournament& b) { return a.id < b.id; }));
}
