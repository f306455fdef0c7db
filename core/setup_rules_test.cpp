/*
 * Exercises the rules behind the tournament setup form, from reading a time control to listing the
 * groups of one event. The parsing, label and sample checks run over tables of input and expected
 * output. The other tests build a Tournament in memory and change it step by step, so an
 * expectation often depends on fields set many lines earlier, and reordering statements changes
 * what is tested. Warnings and error messages are compared word for word, so rewording one means
 * editing it here too.
 */
#include "core/setup_rules.h"

#include "core/errors.h"
#include "core/tournament.h"

#include <gtest/gtest.h>

using namespace bv::core;

// Each row checks both functions, because the class follows from the minutes and the two must be
// absent together for text that does not read.
TEST(SetupRules, timeControlMinutesAndClass)
{
    struct Case
    {
        const char* text;
        std::optional<int> minutes;
        std::optional<RatingCategory> category;
    };
    // An increment of one second adds one minute over 60 moves, so "15+10" is 15 + 10 = 25. The
    // rows 10, 11, 59 and 60 sit on both sides of the class limits. "0+5" reads because only a
    // total of zero is refused, and "90+" shows that a plus sign needs an increment after it.
    const Case cases[] = {
        {"90+30", 120, RatingCategory::standard},
        {"15+10", 25, RatingCategory::rapid},
        {"3+2", 5, RatingCategory::blitz},
        {"10", 10, RatingCategory::blitz},
        {"11", 11, RatingCategory::rapid},
        {"59", 59, RatingCategory::rapid},
        {"60", 60, RatingCategory::standard},
        {"90 min + 30 sec", 120, RatingCategory::standard},
        {" 90' + 30\" ", 120, RatingCategory::standard},
        {"25MIN+10S", 35, RatingCategory::rapid},
        {"0+5", 5, RatingCategory::blitz},
        {"0+0", std::nullopt, std::nullopt},
        {"5400+30", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
        {"90+30+5", std::nullopt, std::nullopt},
        {"G/90", std::nullopt, std::nullopt},
        {"90+", std::nullopt, std::nullopt},
        {"90 minutes", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(timeControlMinutes(text), c.minutes) << c.text;
        EXPECT_EQ(timeControlCategory(text), c.category) << c.text;
    }
}

TEST(SetupRules, playDurationText)
{
    // Whole hours are written as hours and anything else stays in minutes, hence "90 minutes". The
    // value 59.6 shows that rounding comes before the unit is chosen: it becomes 60 and reads "1
    // hour", not "60 minutes".
    const std::pair<double, const char*> cases[] = {
        {45, "45 minutes"},
        {60, "1 hour"},
        {120, "2 hours"},
        {240, "4 hours"},
        {90, "90 minutes"},
        {59.6, "1 hour"},
    };
    for (const auto& [minutes, text] : cases) {
        EXPECT_EQ(formatPlayDuration(minutes), QString::fromLatin1(text)) << minutes;
    }
}

TEST(SetupRules, warningsForClassAndSchedule)
{
    Tournament tournament(QStringLiteral("Spring Open"));
    // A new tournament starts without a warning. The next expectation relies on its default time
    // control being 90+30.
    EXPECT_TRUE(timeControlWarnings(tournament).isEmpty());

    // 90+30 is 120 minutes, which is at least 60 and therefore standard, so a rapid category
    // conflicts. Comparing the whole list also proves that no schedule warning appears while the
    // dates are unset.
    tournament.ratingCategory = RatingCategory::rapid;
    EXPECT_EQ(timeControlWarnings(tournament),
              QList<QString>{QStringLiteral("90+30 gives each player 2 hours for 60 moves, which FIDE classifies as "
                                            "Standard. The rating category is Rapid.")});

    tournament.ratingCategory = RatingCategory::standard;
    tournament.startDate = QStringLiteral("2024-05-01");
    // The spaces must be ignored, and both end days count, so 1 to 3 May is three days. Two
    // players at 120 minutes make a 240 minute round; three of those fit in a day, which gives 9
    // rounds.
    tournament.endDate = QStringLiteral(" 2024-05-03 ");
    tournament.plannedRounds = 9;
    EXPECT_TRUE(timeControlWarnings(tournament).isEmpty());
    // One round more than fits is enough to warn.
    tournament.plannedRounds = 10;
    EXPECT_EQ(timeControlWarnings(tournament),
              QList<QString>{QStringLiteral("10 rounds of 90+30 over 3 days: a round can take up to 4 hours, so about "
                                            "9 rounds fit. Check the dates or the number of rounds.")});

    // One day, and a control so slow that a single round is the least that fits.
    tournament.timeControl = QStringLiteral("999+999");
    // Equal dates count as one day. Each player has 999 + 999 = 1998 minutes, so a round takes
    // 3996, longer than the day itself, yet the text must still offer one round instead of zero.
    tournament.endDate = tournament.startDate;
    tournament.plannedRounds = 2;
    EXPECT_EQ(timeControlWarnings(tournament).last(),
              QStringLiteral("2 rounds of 999+999 over 1 day: a round can take up to 3996 minutes, so about 1 round "
                             "fits. Check the dates or the number of rounds."));

    // Blitz at 1+0 fits 360 rounds a day.
    tournament.timeControl = QStringLiteral("1+0");
    // The category follows the new control so that no class warning mixes in, and the count of 1
    // below can only be the schedule warning. A round of 1+0 lasts 2 minutes, so 360 rounds fill
    // 720 minutes.
    tournament.ratingCategory = RatingCategory::blitz;
    tournament.plannedRounds = 360;
    EXPECT_TRUE(timeControlWarnings(tournament).isEmpty());
    tournament.plannedRounds = 361;
    EXPECT_EQ(timeControlWarnings(tournament).size(), 1);

    // The end before the start, or a date that does not read, stops the schedule check.
    tournament.endDate = QStringLiteral("2024-04-30");
    // The plan still has 361 rounds, so an empty list here means the schedule check was skipped,
    // not that the rounds fit.
    EXPECT_TRUE(timeControlWarnings(tournament).isEmpty());
    tournament.endDate = QStringLiteral("soon");
    EXPECT_TRUE(timeControlWarnings(tournament).isEmpty());
}

TEST(SetupRules, fieldChecks)
{
    const QString deputies = QStringLiteral("Use up to 100 names, at most 160 characters each.");
    // Both limits are met exactly: 100 names of 160 characters each.
    QStringList hundred(100, QString(160, u'a'));
    EXPECT_EQ(validateDeputyArbitersText(hundred.join(u'\n')), std::nullopt);
    // The separator puts an empty line and a line of spaces between the names. Neither may count
    // as a name, or the limit of 100 would be passed.
    EXPECT_EQ(validateDeputyArbitersText(hundred.join(QStringLiteral("\n\n  \n"))), std::nullopt);
    hundred.append(QStringLiteral("One more"));
    EXPECT_EQ(validateDeputyArbitersText(hundred.join(u'\n')), deputies);
    EXPECT_EQ(validateDeputyArbitersText(QString(161, u'a')), deputies);
    // The text is 164 characters long but 160 after trimming, so the length must be measured on
    // the trimmed name.
    EXPECT_EQ(validateDeputyArbitersText(QStringLiteral("  ") + QString(160, u'a') + QStringLiteral("  ")),
              std::nullopt);

    Tournament tournament(QStringLiteral("Spring Open"));
    setDeputyArbitersFromText(tournament, QStringLiteral("  Kiss Péter \n\n Nagy Éva\n"));
    EXPECT_EQ(tournament.deputyArbiters, (QStringList{QStringLiteral("Kiss Péter"), QStringLiteral("Nagy Éva")}));

    const QString encoded = QStringLiteral("Use an encoded time control such as 5400+30.");
    // Text of spaces alone counts as empty and is accepted.
    EXPECT_EQ(validateEncodedTimeControlText(QStringLiteral("  ")), std::nullopt);
    EXPECT_EQ(validateEncodedTimeControlText(QStringLiteral(" 5400+30 ")), std::nullopt);
    EXPECT_EQ(validateEncodedTimeControlText(QStringLiteral("90 min + 30 sec")), encoded);

    const QString endDate = QStringLiteral("End date must be on or after start date.");
    // The start date is stored with spaces around it and must still be read. The same day is
    // accepted as the end, while an empty end date is refused once the start is valid.
    tournament.startDate = QStringLiteral(" 2024-05-03 ");
    EXPECT_EQ(validateEndDateText(tournament, QStringLiteral("2024-05-02")), endDate);
    EXPECT_EQ(validateEndDateText(tournament, QStringLiteral("2024-05-03")), std::nullopt);
    EXPECT_EQ(validateEndDateText(tournament, QStringLiteral("")), endDate);
    // 30 February does not exist, so there is no start to compare with and even an earlier end
    // date passes.
    tournament.startDate = QStringLiteral("2024-02-30");
    EXPECT_EQ(validateEndDateText(tournament, QStringLiteral("2024-01-01")), std::nullopt);
}

TEST(SetupRules, forcedChanges)
{
    Tournament tournament(QStringLiteral("Spring Open"));
    tournament.acceleration = QStringLiteral("baku");
    // This choice must not survive the change of system, which replaces the list with the defaults
    // of the new one.
    tournament.tieBreaks = {QStringLiteral("ARO")};
    changePairingSystem(tournament, QStringLiteral("roundRobin"));
    EXPECT_EQ(tournament.system, QStringLiteral("roundRobin"));
    EXPECT_EQ(tournament.acceleration, QStringLiteral("none"));
    EXPECT_EQ(tournament.tieBreaks, (QStringList{QStringLiteral("SB"), QStringLiteral("WON"), QStringLiteral("KS")}));
    // Acceleration is set again to show that a change to a Swiss system keeps it; the earlier
    // reset belongs to round robin.
    tournament.acceleration = QStringLiteral("baku");
    changePairingSystem(tournament, QStringLiteral("dubov"));
    EXPECT_EQ(tournament.acceleration, QStringLiteral("baku"));
    EXPECT_EQ(tournament.tieBreaks, defaultTieBreaks());

    // Acceleration is still "baku" from the step above, so the "none" expected below proves that
    // team mode clears it.
    setTeamEventMode(tournament, true);
    EXPECT_EQ(tournament.system, QStringLiteral("teamSwiss"));
    ASSERT_TRUE(tournament.teamEvent.has_value());
    EXPECT_EQ(*tournament.teamEvent, TeamSettings());
    EXPECT_EQ(tournament.acceleration, QStringLiteral("none"));
    // Switching off leads to "dutch", not back to the "dubov" that was set before team mode.
    setTeamEventMode(tournament, false);
    EXPECT_EQ(tournament.system, QStringLiteral("dutch"));
    EXPECT_FALSE(tournament.teamEvent.has_value());

    // One player has just a plain rating, the other also has values stored by category; the change
    // must handle both.
    TournamentPlayer plain(QStringLiteral("Plain"), 1);
    plain.rating = 2000;
    TournamentPlayer rated(QStringLiteral("Rated"), 2);
    rated.rating = 1800;
    rated.ratings.insert(RatingCategory::standard, 1800);
    rated.ratings.insert(RatingCategory::rapid, 1750);
    tournament.players = {plain, rated};
    // The plain 2000 is kept under the old category before the new one is loaded. No rapid value
    // is known for that player, so the rating becomes 0, while the other player gets the stored
    // 1750.
    changeRatingCategory(tournament, RatingCategory::rapid);
    EXPECT_EQ(tournament.ratingCategory, RatingCategory::rapid);
    EXPECT_EQ(tournament.players[0].rating, 0);
    EXPECT_EQ(tournament.players[0].ratingFor(RatingCategory::standard), 2000);
    EXPECT_EQ(tournament.players[1].rating, 1750);
    // Changing back brings 2000 back, so a round trip loses no rating.
    changeRatingCategory(tournament, RatingCategory::standard);
    EXPECT_EQ(tournament.players[0].rating, 2000);
    EXPECT_EQ(tournament.players[1].rating, 1800);

    Round round;
    round.number = 1;
    tournament.rounds = {round};
    // The try block allows the message to be checked as well as the type. ADD_FAILURE reports the
    // case where nothing is thrown.
    try {
        changeRatingCategory(tournament, RatingCategory::blitz);
        ADD_FAILURE() << "ratings changed after pairing";
    } catch (const StateError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Ratings are frozen after pairing starts."));
    }
    // The refused change must leave category and ratings as they were, so the check has to come
    // before the first assignment.
    EXPECT_EQ(tournament.ratingCategory, RatingCategory::standard);
    EXPECT_EQ(tournament.players[0].rating, 2000);
}

TEST(SetupRules, offersAndLabels)
{
    Tournament tournament(QStringLiteral("Spring Open"));
    struct Case
    {
        const char* system;
        const char* label;
        bool koya;
        bool buchholz;
        bool aob;
    };
    // The last row is a code without a label or rules of its own: it is shown unchanged and no
    // tie-break is withheld.
    const Case cases[] = {
        {"dutch", "Swiss · Dutch", false, true, true},
        {"dubov", "Swiss · Dubov (preview)", false, true, true},
        {"teamSwiss", "Swiss · Teams", false, true, true},
        {"roundRobin", "Round robin", true, false, false},
        {"scheveningen", "scheveningen", true, true, true},
    };
    for (const Case& c : cases) {
        tournament.system = QString::fromUtf8(c.system);
        EXPECT_EQ(pairingSystemLabel(tournament), QString::fromUtf8(c.label));
        // The options carry suffixes such as "/C1", so the rule must cover the variants of a
        // tie-break and not just its bare code.
        EXPECT_EQ(isTieBreakAllowedForSystem(tournament, QStringLiteral("KS/L+5")), c.koya) << c.system;
        EXPECT_EQ(isTieBreakAllowedForSystem(tournament, QStringLiteral("BH/C1")), c.buchholz) << c.system;
        EXPECT_EQ(isTieBreakAllowedForSystem(tournament, QStringLiteral("FB")), c.buchholz) << c.system;
        EXPECT_EQ(isTieBreakAllowedForSystem(tournament, QStringLiteral("AOB/F")), c.aob) << c.system;
        EXPECT_TRUE(isTieBreakAllowedForSystem(tournament, QStringLiteral("SB"))) << c.system;
    }

    EXPECT_FALSE(isDemoOrPairingStarted(tournament));
    // One round is enough to lock the fields, even without the sample flag.
    tournament.rounds = {Round()};
    EXPECT_TRUE(isDemoOrPairingStarted(tournament));
    EXPECT_FALSE(isDemoDraft(tournament));
    tournament.rounds.clear();
    tournament.demo = true;
    EXPECT_TRUE(isDemoDraft(tournament));
    EXPECT_TRUE(isDemoOrPairingStarted(tournament));
}

TEST(SetupRules, siblingGroupsOfAnEvent)
{
    // The source group gets distinctive values both in fields a sibling must take over and in
    // fields it must start without, so a wrong copy or a missed reset shows up.
    Tournament open(QStringLiteral("Spring Festival"));
    open.eventId = QStringLiteral("e0e0e0e0-1111-4222-8333-444444444444");
    open.groupName = QStringLiteral("Open");
    open.city = QStringLiteral("Szeged");
    open.timeControl = QStringLiteral("60+30");
    open.plannedRounds = 9;
    open.scoring = ScoringRules{3.0, 1.0, 0.0, 0.0, 3.0};
    open.roundDates = {QStringLiteral("2024-05-01")};
    open.players = {TournamentPlayer(QStringLiteral("Ann"), 1)};
    open.finished = true;
    open.bakuBoundary = 4;
    TeamSettings settings(6);
    settings.teams = {Team(1, QStringLiteral("Alpha"))};
    settings.bakuBoundary = 3;
    settings.matchWin = 3.0;
    TeamPointAdjustment bonus;
    bonus.matchPoints = 1;
    settings.adjustments = {bonus};
    open.teamEvent = settings;

    // The name is trimmed and the id is new, but the event id stays the same, which is what ties
    // the groups together.
    const Tournament juniors = newSiblingGroup(open, QStringLiteral("  Juniors "));
    EXPECT_NE(juniors.id, open.id);
    EXPECT_EQ(juniors.groupName, QStringLiteral("Juniors"));
    EXPECT_EQ(juniors.eventId, open.eventId);
    EXPECT_EQ(juniors.city, QStringLiteral("Szeged"));
    EXPECT_EQ(juniors.timeControl, QStringLiteral("60+30"));
    EXPECT_EQ(juniors.plannedRounds, 9);
    EXPECT_EQ(juniors.scoring, open.scoring);
    EXPECT_EQ(juniors.roundDates, open.roundDates);
    EXPECT_TRUE(juniors.players.isEmpty());
    EXPECT_FALSE(juniors.finished);
    // The boundary must be gone here and again in the team settings below, since each holds its
    // own.
    EXPECT_FALSE(juniors.bakuBoundary.has_value());
    ASSERT_TRUE(juniors.teamEvent.has_value());
    EXPECT_EQ(juniors.teamEvent->boardCount, 6);
    EXPECT_EQ(juniors.teamEvent->matchWin, 3.0);
    EXPECT_TRUE(juniors.teamEvent->teams.isEmpty());
    EXPECT_TRUE(juniors.teamEvent->adjustments.isEmpty());
    EXPECT_FALSE(juniors.teamEvent->bakuBoundary.has_value());

    Tournament alone(QStringLiteral("Other"));
    Tournament seniors = newSiblingGroup(open, QStringLiteral("seniors"));
    Tournament amateurs = newSiblingGroup(open, QStringLiteral("Amateurs"));
    // The groups are passed out of order and the event is looked up through one of its members.
    // The tournament named "Other" shares no event id and must drop out.
    const QList<Tournament> groups = eventGroupsSorted({open, alone, seniors, juniors, amateurs}, juniors);
    QStringList names;
    for (const Tournament& group : groups) {
        names << group.groupName;
    }
    EXPECT_EQ(
        names,
        (QStringList{
            QStringLiteral("Amateurs"), QStringLiteral("Juniors"), QStringLiteral("Open"), QStringLiteral("seniors")}));
    // Without an event id the tournament's own id is used, so it forms a group list of one.
    const QList<Tournament> single = eventGroupsSorted({open, alone}, alone);
    ASSERT_EQ(single.size(), 1);
    EXPECT_EQ(single[0].id, alone.id);

    struct DemoCase
    {
        bool demo;
        const char* eventId;
        const char* groupName;
        bool primary;
    };
    // A sample counts as primary when it has no event or is the "Open" group. Another group of the
    // event does not, nor does a tournament without the sample flag.
    const DemoCase demos[] = {
        {true, "", "", true}, {true, "e", "Open", true}, {true, "e", "U12", false}, {false, "", "", false}};
    for (const DemoCase& c : demos) {
        Tournament demo(QStringLiteral("Sample"));
        demo.demo = c.demo;
        demo.eventId = QString::fromLatin1(c.eventId);
        demo.groupName = QString::fromLatin1(c.groupName);
        EXPECT_EQ(isPrimaryDemoTournament(demo), c.primary) << c.groupName;
    }
}
