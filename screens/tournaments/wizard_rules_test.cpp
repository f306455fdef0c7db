/*
 * Checks the wizard rules together with the status, list row, deletion text and group name
 * functions of the tournament screens. The tests build tournaments in memory, call one function
 * and compare the exact result, so a change of wording or of a default value in the core types can
 * fail them as well as a change of logic. Small helpers look up review rows by label and make
 * rounds with just a number and a published flag. Several tests alter the same tournament step by
 * step, so the order of their statements matters.
 */
#include "screens/tournaments/wizard_rules.h"

#include "core/setup_rules.h"
#include "core/tournament.h"
#include "screens/tournaments/tournament_deletion.h"
#include "screens/tournaments/tournament_list_rows.h"
#include "screens/tournaments/tournament_status.h"
#include "screens/tournaments/wizard_group_setup.h"
#include "shell/theme/workspace_theme.h"

#include <gtest/gtest.h>

namespace bv::screens {
namespace {

// Returns the first row with the label. The marker for a missing row differs from "Not set", so a
// test can tell a row that was left out from one that is shown empty.
QString valueOf(const ReviewCard& card, const QString& label)
{
    for (const ReviewRow& row : card.rows) {
        if (row.label == label) {
            return row.value;
        }
    }
    return QStringLiteral("<absent>");
}

// Keeps the order of the rows, so comparing the result with a list checks both which rows exist
// and how they are arranged.
QStringList labelsOf(const ReviewCard& card)
{
    QStringList labels;
    for (const ReviewRow& row : card.rows) {
        labels.append(row.label);
    }
    return labels;
}

// The round has no pairings or results set here, which is enough where the code under test asks
// whether a round exists or which number it has.
core::Round playedRound(qint64 number, bool published)
{
    core::Round round;
    round.number = number;
    round.published = published;
    return round;
}

TEST(WizardRules, theTieBreakOptionsFollowTheSystem)
{
    EXPECT_EQ(wizardTieBreakCatalogue().size(), 57);
    // A new tournament is expected to be a Swiss one, so no system is set here. The round robin
    // case below has to switch explicitly.
    core::Tournament swiss{QStringLiteral("Open")};
    const QStringList swissOptions = wizardTieBreakOptions(swiss);
    EXPECT_EQ(swissOptions.size(), 52);
    // The counts alone would not notice one code swapped for another, so the loops also check that
    // whole families are missing: KS for Swiss, and BH, FB and AOB for round robin.
    for (const QString& code : swissOptions) {
        EXPECT_FALSE(code.startsWith(QStringLiteral("KS"))) << code.toStdString();
    }
    core::Tournament roundRobin{QStringLiteral("Closed")};
    core::changePairingSystem(roundRobin, QStringLiteral("roundRobin"));
    const QStringList robinOptions = wizardTieBreakOptions(roundRobin);
    EXPECT_EQ(robinOptions.size(), 35);
    for (const QString& code : robinOptions) {
        EXPECT_FALSE(code.startsWith(QStringLiteral("BH")) || code.startsWith(QStringLiteral("FB"))
                     || code.startsWith(QStringLiteral("AOB")))
            << code.toStdString();
    }
    // The catalogue order stands in both lists.
    EXPECT_EQ(robinOptions.first(), QStringLiteral("DE"));
    // KS/L+2 is third from the end of the catalogue. It comes last here because the two AOB codes
    // after it are dropped for round robin.
    EXPECT_EQ(robinOptions.last(), QStringLiteral("KS/L+2"));
}

// The team tie-break order is typed: the text splits at every comma, each piece trimmed and empty
// pieces dropped, keeping order and case; whatever is typed reaches the validator, in the catalogue
// or not.
TEST(WizardRules, aTeamTieBreakTextCommitsItsTrimmedNonEmptyPieces)
{
    // The unknown code with a blank inside stays one piece, as only commas separate. The
    // lower-case entries show that case is not normalised, and the last two texts must give an
    // empty list, not a list holding an empty code.
    const std::pair<const char*, QList<QString>> cases[] = {
        {"EMGSB,, BH:MP ,", {QStringLiteral("EMGSB"), QStringLiteral("BH:MP")}},
        {"EMGSB, BH:MP, MPvGP", {QStringLiteral("EMGSB"), QStringLiteral("BH:MP"), QStringLiteral("MPvGP")}},
        {"  mpvgp ,bh:gp/c1", {QStringLiteral("mpvgp"), QStringLiteral("bh:gp/c1")}},
        {"ZZ9 unknown", {QStringLiteral("ZZ9 unknown")}},
        {"", {}},
        {" , ,, ", {}},
    };
    for (const auto& [text, codes] : cases) {
        EXPECT_EQ(teamTieBreakOrderCodes(QString::fromLatin1(text)), codes) << text;
    }
    const QList<QString> order{QStringLiteral("EMGSB"), QStringLiteral("BH:MP"), QStringLiteral("MPvGP")};
    EXPECT_EQ(teamTieBreakOrderText(order), QStringLiteral("EMGSB, BH:MP, MPvGP"));
    // Formatting and parsing are inverse for codes without commas or outer blanks, so an unchanged
    // text field commits the same order again.
    EXPECT_EQ(teamTieBreakOrderCodes(teamTieBreakOrderText(order)), order);
    EXPECT_EQ(teamTieBreakOrderText({}), QString());
}

TEST(WizardRules, scoringNumbersAlwaysShowAFraction)
{
    // The whole numbers, zero among them, check the added ".0". The others already have a fraction
    // and must come through without a second suffix.
    const std::pair<double, const char*> cases[] = {
        {1, "1.0"}, {0.5, "0.5"}, {0, "0.0"}, {99.9, "99.9"}, {3, "3.0"}, {0.25, "0.25"}, {-0.5, "-0.5"},
    };
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(wizardDecimalText(value), QString::fromLatin1(text)) << value;
    }
}

TEST(WizardRules, theFrameArrangesItselfByWidthHeightAndTextScale)
{
    struct Case
    {
        qreal width;
        qreal height;
        qreal scale;
        bool wide;
        bool shortHeight;
        bool actionsInHeader;
    };
    // The rows sit in pairs around the limits: 850 and 849 for width, 359 and 360 for height. At
    // 599 the page is one short of the width needed for actions in the header. The last row
    // reaches 900 / 1.5 = 600 and is turned down by its text scale alone.
    const Case cases[] = {
        {850, 800, 1, true, false, false},
        {849, 800, 1, false, false, false},
        {1200, 800, 1.5, false, false, false}, // 1200 / 1.5 = 800 is below 850
        {700, 359, 1, false, true, true},
        {700, 360, 1, false, false, false},
        {599, 300, 1, false, true, false},
        {900, 300, 1.5, false, true, false},
    };
    for (const Case& c : cases) {
        const WizardLayout layout = wizardLayout(c.width, c.height, c.scale);
        EXPECT_EQ(layout.wide, c.wide) << c.width << "x" << c.height;
        EXPECT_EQ(layout.shortHeight, c.shortHeight) << c.width << "x" << c.height;
        EXPECT_EQ(layout.actionsInHeader, c.actionsInHeader) << c.width << "x" << c.height;
    }
    // The step list is 212 wide plus the page's side margin.
    EXPECT_EQ(wizardLayout(1000, 800, 1).stepListWidth, 212 + 28);
    // Half of what exceeds 1120 is (1600 - 1120) / 2 = 240, which replaces the minimum margin of
    // 28 seen at width 1000.
    EXPECT_EQ(wizardLayout(1600, 800, 1).stepListWidth, 212 + 240);
}

TEST(WizardRules, anImportedTournamentKeepsARoundCountAboveFifty)
{
    // The values cover both ends of the range: below and at 50, between the bounds, and at and
    // above 99.
    EXPECT_EQ(wizardMaximumRounds(7), 50);
    EXPECT_EQ(wizardMaximumRounds(50), 50);
    EXPECT_EQ(wizardMaximumRounds(60), 60);
    EXPECT_EQ(wizardMaximumRounds(99), 99);
    EXPECT_EQ(wizardMaximumRounds(150), 99);
}

TEST(WizardRules, theReviewListsTheWorkingCopyAsLastWritten)
{
    core::Tournament t{QStringLiteral("Spring Open")};
    t.city = QStringLiteral("Budapest");
    t.startDate = QStringLiteral("2025-04-01");
    t.plannedRounds = 3;
    // There are four dates for three planned rounds, and the second is empty. One list thus covers
    // both reasons for leaving out a row, and rounds 1 and 3 must keep their numbers.
    t.roundDates = {QStringLiteral("2025-04-01"), QString(), QStringLiteral("2025-04-03"), QStringLiteral("2025-04-04")};
    const QList<ReviewCard> cards = wizardReviewCards(t, false, {});
    ASSERT_EQ(cards.size(), 4);
    // The test sets only the city, so HUN is the federation a new tournament starts with.
    EXPECT_EQ(valueOf(cards[0], QStringLiteral("Location")), QString::fromUtf16(u"Budapest · HUN"));
    EXPECT_EQ(valueOf(cards[0], QStringLiteral("End date")), QStringLiteral("Not set"));
    EXPECT_EQ(valueOf(cards[0], QStringLiteral("Chief arbiter")), QStringLiteral("Not set"));
    // Neither a "Groups" nor a "Group" row appears, because no group choice was passed and the
    // event id is empty.
    EXPECT_EQ(labelsOf(cards[1]),
              (QStringList{QStringLiteral("Event format"),
                           QStringLiteral("System"),
                           QStringLiteral("Rounds"),
                           QStringLiteral("Time control"),
                           QStringLiteral("Rating category"),
                           QStringLiteral("Acceleration"),
                           QStringLiteral("Top seed color"),
                           QStringLiteral("Registration"),
                           QStringLiteral("FIDE mode")}));
    // The points and the tie-breaks in the next check are the defaults of a new tournament. The
    // whole-number points also show that the card uses the decimal formatter.
    EXPECT_EQ(valueOf(cards[2], QStringLiteral("Win / draw / loss")), QStringLiteral("1.0 / 0.5 / 0.0"));
    EXPECT_EQ(valueOf(cards[2], QStringLiteral("Tie-break order")), QString::fromUtf16(u"BH/C1 → BH → SB → WON"));
    // Dates of rounds beyond the planned ones and empty dates are not listed.
    EXPECT_EQ(labelsOf(cards[3]),
              (QStringList{QStringLiteral("Encoded time control"),
                           QStringLiteral("Deputy arbiters"),
                           QStringLiteral("Round 1 date"),
                           QStringLiteral("Round 3 date")}));

    // Round robin has no Swiss rows; groups show as chosen, trimmed; a group of an event names it.
    core::changePairingSystem(t, QStringLiteral("roundRobin"));
    // The same tournament is reused after the switch to round robin, so the missing rows can be
    // put down to the system and not to other data.
    QStringList format = labelsOf(wizardReviewCards(t, true, {QStringLiteral(" Open "), QStringLiteral("U18")})[1]);
    EXPECT_FALSE(format.contains(QStringLiteral("Acceleration")));
    EXPECT_FALSE(format.contains(QStringLiteral("Registration")));
    EXPECT_EQ(valueOf(wizardReviewCards(t, true, {QStringLiteral(" Open "), QStringLiteral("U18")})[1],
                      QStringLiteral("Groups")),
              QString::fromUtf16(u"Open · U18"));
    // The event id decides whether the "Group" row is shown, and the group name supplies its
    // value. Passing false for the group choice shows that the row does not depend on it.
    t.eventId = QStringLiteral("event");
    t.groupName = QStringLiteral("Women");
    EXPECT_EQ(valueOf(wizardReviewCards(t, false, {})[1], QStringLiteral("Group")), QStringLiteral("Women"));
}

TEST(WizardRules, aTeamTournamentReviewsItsTeamRulesInsteadOfTheTieBreaks)
{
    core::Tournament t{QStringLiteral("Team league")};
    // Team mode has to be switched on first, as this is what fills the team settings dereferenced
    // in the next lines.
    core::setTeamEventMode(t, true);
    t.teamEvent->boardCount = 6;
    // "GP" differs from the "MP" the card tests for, so the row must read "Game points".
    t.teamEvent->primaryScore = QStringLiteral("GP");
    t.teamEvent->colorSequence = QStringLiteral("WBWBWB");
    const ReviewCard scoring = wizardReviewCards(t, false, {})[2];
    // The individual order must be missing altogether. A "Not set" here would mean that the row
    // was still built for a team event.
    EXPECT_EQ(valueOf(scoring, QStringLiteral("Tie-break order")), QStringLiteral("<absent>"));
    EXPECT_EQ(valueOf(scoring, QStringLiteral("Boards per match")), QStringLiteral("6"));
    EXPECT_EQ(valueOf(scoring, QStringLiteral("Primary score")), QStringLiteral("Game points"));
    // The match points and the bye points below are not set by the test, so they pin the defaults
    // that team mode brings.
    EXPECT_EQ(valueOf(scoring, QStringLiteral("Match win / draw / loss")), QStringLiteral("2.0 / 1.0 / 0.0"));
    EXPECT_EQ(valueOf(scoring, QStringLiteral("Bye match / game points")), QStringLiteral("1.0 / 2.0"));
    EXPECT_EQ(valueOf(scoring, QStringLiteral("Board color sequence")), QStringLiteral("WBWBWB"));
    EXPECT_EQ(valueOf(wizardReviewCards(t, false, {})[1], QStringLiteral("Event format")),
              QStringLiteral("Team tournament"));
}

TEST(TournamentStatus, statusComesFromResultsRoundsAndDates)
{
    core::Tournament t{QStringLiteral("Open")};
    // The date is cleared explicitly so that the draft case does not depend on what a new
    // tournament starts with.
    t.startDate = QString();
    EXPECT_EQ(tournamentStatusOf(t), core::TournamentStatus::draft);
    // February has no 30th day, so this text has the right shape but names no date. It must count
    // as no date, which leaves the tournament a draft.
    t.startDate = QStringLiteral("2025-02-30");
    EXPECT_EQ(tournamentStatusOf(t), core::TournamentStatus::draft);
    t.startDate = QStringLiteral("2025-03-01");
    EXPECT_EQ(tournamentStatusOf(t), core::TournamentStatus::planned);
    // One round is enough for "in progress", even though it is unpublished and holds no results.
    t.rounds.append(playedRound(1, false));
    EXPECT_EQ(tournamentStatusOf(t), core::TournamentStatus::inProgress);
    // The finished flag outranks the rounds, which are still there.
    t.finished = true;
    EXPECT_EQ(tournamentStatusOf(t), core::TournamentStatus::completed);

    core::Tournament team{QStringLiteral("League")};
    team.startDate = QString();
    core::setTeamEventMode(team, true);
    // Team rounds are kept in the team settings and not in the tournament's own list, so the
    // status has to look there too. With the start date empty, the round alone must lift the team
    // event out of draft.
    team.teamEvent->rounds.append(core::createTeamRound(1));
    EXPECT_EQ(tournamentStatusOf(team), core::TournamentStatus::inProgress);

    // The span: an end before the start, or no end, is the start day.
    t.endDate = QStringLiteral("2025-02-27");
    // The end on 27 February lies before the start on 1 March, so the span shrinks to the start
    // day and does not run backwards.
    EXPECT_EQ(tournamentDateSpan(t), (DateSpan{QDate(2025, 3, 1), QDate(2025, 3, 1)}));
    t.endDate = QStringLiteral("2025-03-05");
    EXPECT_EQ(tournamentDateSpan(t), (DateSpan{QDate(2025, 3, 1), QDate(2025, 3, 5)}));
}

TEST(TournamentStatus, coloursFollowTheThemesBrightness)
{
    const theme::WorkspaceTheme light = theme::buildWorkspaceTheme(theme::Brightness::light);
    const theme::WorkspaceTheme dark = theme::buildWorkspaceTheme(theme::Brightness::dark);
    // "In progress" and "completed" have fixed colours for each brightness, checked here by value.
    // "Planned" and "draft" are compared with the scheme, so they follow a change of palette.
    EXPECT_EQ(tournamentStatusColor(light, core::TournamentStatus::inProgress), QColor(0x90, 0x55, 0x00));
    EXPECT_EQ(tournamentStatusColor(dark, core::TournamentStatus::inProgress), QColor(0xFF, 0xCF, 0x85));
    EXPECT_EQ(tournamentStatusColor(light, core::TournamentStatus::completed), QColor(0x25, 0x76, 0x60));
    EXPECT_EQ(tournamentStatusColor(dark, core::TournamentStatus::completed), QColor(0x8D, 0xD7, 0xBC));
    EXPECT_EQ(tournamentStatusColor(dark, core::TournamentStatus::planned), dark.scheme.primary);
    EXPECT_EQ(tournamentStatusColor(light, core::TournamentStatus::draft), light.scheme.onSurfaceVariant);
}

TEST(TournamentListRows, anEventIsOneRowCountingAllItsGroups)
{
    QList<core::Tournament> tournaments;
    // Three tournaments share one event id and differ in their group names. Each has four players,
    // which gives the 12 in the expected facts.
    for (const QString& group : {QStringLiteral("Open"), QStringLiteral("Women"), QStringLiteral("U18")}) {
        core::Tournament t{QStringLiteral("Spring Festival")};
        t.eventId = QStringLiteral("event-1");
        t.groupName = group;
        t.city = QStringLiteral("Pécs");
        t.startDate = QStringLiteral("2025-04-01");
        for (int n = 1; n <= 4; ++n) {
            t.players.append(core::TournamentPlayer(QStringLiteral("P%1").arg(n), n));
        }
        // Only the Women group is finished, hence one of three in the badge.
        t.finished = group == u"Women";
        tournaments.append(t);
    }
    core::Tournament single{QStringLiteral("Club night")};
    single.startDate = QString();
    single.plannedRounds = 7;
    single.rounds = {playedRound(1, true), playedRound(2, false)};
    single.players.append(core::TournamentPlayer(QStringLiteral("A"), 1));
    // The single tournament is placed between the groups, so they are not neighbours in the input.
    // They must still merge into one row, which stands where the first group stood.
    tournaments.insert(1, single);
    core::Tournament fresh{QStringLiteral("Autumn")};
    fresh.startDate = QStringLiteral("2025-10-01");
    fresh.demo = true;
    tournaments.append(fresh);

    const QList<TournamentListRow> rows = tournamentListRows(tournaments);
    // Five tournaments give three rows: the event, the club night and the autumn one.
    ASSERT_EQ(rows.size(), 3);
    EXPECT_TRUE(rows[0].event);
    EXPECT_EQ(rows[0].groupsBadge, QStringLiteral("1/3 groups completed"));
    EXPECT_EQ(rows[0].facts, QString::fromUtf16(u"Pécs · 2025-04-01 · 3 groups · 12 players"));
    EXPECT_FALSE(rows[1].event);
    EXPECT_EQ(rows[1].status, core::TournamentStatus::inProgress);
    // City and date are both empty and leave no separators behind. The round shown is 2 although
    // that round is unpublished, and 7 is the planned count.
    EXPECT_EQ(rows[1].facts, QString::fromUtf16(u"1 players · Round 2 / 7"));
    // Without any rounds the facts end at the player count.
    EXPECT_EQ(rows[2].facts, QString::fromUtf16(u"2025-10-01 · 0 players"));
    EXPECT_EQ(rows[2].status, core::TournamentStatus::planned);
    EXPECT_TRUE(rows[2].demo);

    core::Tournament team{QStringLiteral("League")};
    core::setTeamEventMode(team, true);
    team.startDate = QString();
    team.teamEvent->teams.append(core::Team(1, QStringLiteral("Alpha")));
    // A team event puts its number of teams before the players. The team added here has no
    // players, so the second number is 0.
    EXPECT_EQ(tournamentListRows({team}).first().facts, QString::fromUtf16(u"1 teams · 0 players"));
}

TEST(TournamentListRows, theHeaderActionsWrapWhenNarrowOrScaled)
{
    EXPECT_TRUE(tournamentListActionsBesideTitle(760, 1));
    EXPECT_FALSE(tournamentListActionsBesideTitle(759, 1));
    // The first width comes to 812.5 after division by the scale. The second comes to about 769,
    // which is above 760 and is still refused, so the scale must count for itself and not just
    // through the division.
    EXPECT_TRUE(tournamentListActionsBesideTitle(1000, 16.0 / 13));
    EXPECT_FALSE(tournamentListActionsBesideTitle(1000, 1.3));
}

TEST(TournamentDeletion, textsNameWhatGoesAndWhatStays)
{
    core::Tournament t{QStringLiteral("Spring Open")};
    // With no event, no recorded money and a second argument of 0, the note stays empty.
    DeletionTexts plain = tournamentDeletionTexts(t, 0);
    EXPECT_EQ(plain.title, QStringLiteral("Delete tournament"));
    EXPECT_EQ(plain.item, QStringLiteral("Spring Open"));
    EXPECT_TRUE(plain.explanation.startsWith(QStringLiteral("This removes the tournament, its rounds, results")));
    EXPECT_TRUE(plain.note.isEmpty());
    EXPECT_EQ(plain.acknowledgement, QStringLiteral("I understand that this tournament will be deleted."));

    t.eventId = QStringLiteral("event");
    t.groupName = QStringLiteral("Women");
    // The event id turns the wording from tournament to group. The item then names both, since the
    // tournament name alone would not tell the groups apart.
    DeletionTexts group = tournamentDeletionTexts(t, 0);
    EXPECT_EQ(group.title, QStringLiteral("Delete group"));
    EXPECT_EQ(group.item, QString::fromUtf16(u"Spring Open · Women"));
    EXPECT_EQ(group.explanation,
              QStringLiteral("This removes only this group. Other groups remain. It removes its rounds, results and "
                             "participation history. Players remain in your player library. The deletion is sent to "
                             "your account on the next sync."));
    EXPECT_EQ(group.acknowledgement, QStringLiteral("I understand that this group will be deleted."));

    // Recorded money and a series stage: both notes, an empty line apart, and the financial records named.
    t.eventId.clear();
    core::EventOperations operations;
    // A registration with a fee is enough to count as recorded money, without any payment. The
    // second argument of 1 below brings in the note about the series.
    core::EntryRegistration registration(QStringLiteral("player-1"));
    registration.fee = 2500;
    operations.registrations.insert(QStringLiteral("player-1"), registration);
    t.operations = operations;
    DeletionTexts both = tournamentDeletionTexts(t, 1);
    EXPECT_EQ(both.note,
              QStringLiteral("Recorded fees, payments, refunds and expenses are also deleted. Tournaments with issued "
                             "invoices must be kept.\n\nThis stage is also removed from its series. Overall standings "
                             "will be recalculated and a completed series will reopen."));
    EXPECT_EQ(both.acknowledgement,
              QStringLiteral("I understand that this tournament and its financial records will be deleted."));
}

TEST(GroupSetup, groupNamesAreCheckedAgainstEachOther)
{
    // The first two names differ only in case and outer blanks, so they count as the same and both
    // are rejected, not just the later one. The list includes the name being checked, and that
    // single match must not count as a duplicate, as "U18" shows.
    const QStringList names{QStringLiteral("Open"), QStringLiteral(" open "), QStringLiteral("U18")};
    EXPECT_EQ(validateSetupGroupName(names[0], names), QStringLiteral("Choose a different name for each group."));
    EXPECT_EQ(validateSetupGroupName(names[1], names), QStringLiteral("Choose a different name for each group."));
    EXPECT_EQ(validateSetupGroupName(names[2], names), std::nullopt);
    EXPECT_EQ(validateSetupGroupName(QStringLiteral("  "), names), QStringLiteral("Enter a group name."));
    // The long name occurs once in its list, so the length is what is refused and not a
    // repetition.
    EXPECT_EQ(validateSetupGroupName(QString(61, u'x'), {QString(61, u'x')}), QStringLiteral("Use at most 60 characters."));
    // The text is 62 characters long with its outer blanks and 60 without them, so the limit
    // applies to the trimmed name.
    EXPECT_EQ(validateSetupGroupName(QStringLiteral(" ") + QString(60, u'x') + QStringLiteral(" "), {}), std::nullopt);
}

} // namespace
} // namespace bv::screens
