/*
 * Pins down what the team screens of a tournament offer in a given state: round actions, board
 * controls, roster chips, the team editor, point assignments and lineups. The tests build a
 * tournament from fixtures, change its fields directly and compare the values that the rule
 * functions return. The round tests start from league() and first call teamRoundsView, which
 * settles the shown round; that view is then passed to teamMatchCard or isTeamMatchEditable, and
 * is made again once the round or tournament it describes has changed. Tests share no state, as
 * each builds its own tournament.
 */
#include "teams/team_workspace_rules.h"

#include "core/result_corrections.h"
#include "core/team_validation.h"
#include "pairing/team/testing/team_fixtures.h"
#include "standings/team_standings_calculator.h"

#include <gtest/gtest.h>

// GoogleTest finds PrintTo through argument-dependent lookup, so this overload has to stand in the
// global namespace, where QString lives, and not in bv::teams. It makes a failed comparison show
// the quoted text.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace bv::teams {
namespace {

using core::GameResult;
using core::Tournament;
namespace fixtures = bv::pairing::team::fixtures;

// Four teams of four boards and five players: round 1 played and published; round 2 published with
// the first match still open on every board and the second forfeited by its home team.
Tournament league()
{
    // The last argument is the roster size and the second the number of boards, so each team has
    // one reserve. Players are numbered through the teams: 1 to 5 belong to team 1, 6 to 10 to
    // team 2.
    Tournament t = fixtures::makeTeamTournament(4, 4, 3, 5);
    fixtures::addRound(t, {{1, 2, 'W'}, {3, 4, 'D'}});
    fixtures::addRound(t, {{1, 3, 'D'}, {4, 2, 'h'}});
    // The fixture writes round 2 with a drawn first match; only its boards are reopened here. The
    // forfeited match 4 against 2 keeps its results, so these four boards are all that round 2
    // still waits for.
    for (core::MatchBoard& board : t.teamEvent->rounds[1].matches[0].boards) {
        board.result = GameResult::pending;
    }
    // Has to follow the loop, because the boards were changed directly after addRound had written
    // them.
    core::rebuildIndividualRounds(t);
    return t;
}

TEST(TeamRoundsRules, whatTheShownRoundOffersFollowsItsStateAndTheTournaments)
{
    // One row per state. An empty change leaves league() as it is, and an empty chosen means that
    // the user has picked no round, which shows the last one. The publish value is also the
    // expectation for showDiscard, since both actions belong to a draft.
    struct Case
    {
        const char* name;
        std::function<void(Tournament&)> change;
        std::optional<qint64> chosen;
        bool publish, pairNext, complete;
        qint64 shown;
    };
    const Case cases[] = {
        {"published with results missing", {}, std::nullopt, false, false, false, 2},
        {"a draft",
         [](Tournament& t) { t.teamEvent->rounds.last().published = false; },
         std::nullopt,
         true,
         false,
         false,
         2},
        {"all decided",
         [](Tournament& t) {
             // Filling these four boards is enough to complete the round, since the forfeited
             // match counts as decided. With a further round planned, that turns on pairing the
             // next one.
             for (core::MatchBoard& b : t.teamEvent->rounds[1].matches[0].boards) {
                 b.result = GameResult::draw;
             }
         },
         std::nullopt,
         false,
         true,
         false,
         2},
        {"last planned round decided",
         [](Tournament& t) {
             for (core::MatchBoard& b : t.teamEvent->rounds[1].matches[0].boards) {
                 b.result = GameResult::draw;
             }
             // Two rounds exist and two are now planned, so the same decided round offers
             // completing the tournament in place of pairing another round.
             t.plannedRounds = 2;
         },
         std::nullopt,
         false,
         false,
         true,
         2},
        {"an earlier round", {}, 1, false, false, false, 1},
        {"a chosen round after the last", {}, 9, false, false, false, 2},
        {"a finished tournament",
         [](Tournament& t) {
             t.finished = true;
             // The draft matters here: without it the round would have missing results and offer
             // nothing anyway. As a draft it would offer publishing and discarding, so the
             // expected false values can only come from the finished flag.
             t.teamEvent->rounds.last().published = false;
         },
         std::nullopt,
         false,
         false,
         false,
         2},
        {"the sample tournament",
         [](Tournament& t) {
             t.demo = true;
             // A draft for the same reason as in the finished case: there has to be something for
             // the demo flag to suppress.
             t.teamEvent->rounds.last().published = false;
         },
         std::nullopt,
         false,
         false,
         false,
         2},
    };
    for (const Case& c : cases) {
        // Built anew for each row, because the changes write into the tournament and would
        // otherwise pile up.
        Tournament t = league();
        // Calling an empty std::function throws, and the rows without a change hold one.
        if (c.change) {
            c.change(t);
        }
        const TeamRoundsView view = teamRoundsView(t, c.chosen);
        EXPECT_EQ(view.showPublish, c.publish) << c.name;
        EXPECT_EQ(view.showDiscard, c.publish) << c.name;
        EXPECT_EQ(view.showPairNext, c.pairNext) << c.name;
        EXPECT_EQ(view.showComplete, c.complete) << c.name;
        EXPECT_EQ(view.shownNumber, c.shown) << c.name;
    }
    EXPECT_EQ(teamRoundsView(league(), std::nullopt).subtitle, QString::fromUtf8("Round 2 · Published"));
    // Without any rounds the view must still be obtainable, with a count of zero.
    EXPECT_EQ(teamRoundsView(fixtures::makeTeamTournament(2), std::nullopt).count, 0);
}

// What a board or match card offers: result menus in published rounds (removing a result and the
// match status only in the last round), lineups while no board has a result, corrections only for
// recorded results of published rounds, nothing to change in the sample tournament.
TEST(TeamRoundsRules, boardsOfferOnlyWhatTheirOperationCanDo)
{
    Tournament t = league();
    const standings::TeamStandingsCalculator calculator(t);
    const TeamRoundsView last = teamRoundsView(t, std::nullopt);
    // The 3 is not a match or board number. It comes back as the last part of menuKey and
    // statusKey below, so a different value gives different keys for the same board.
    const TeamMatchCardView open = teamMatchCard(t, last, t.teamEvent->rounds[1].matches[0], 3, calculator);
    // Stops the test here if the count is wrong, since the lines below index into the list.
    ASSERT_EQ(open.boards.size(), 4);
    EXPECT_EQ(open.boards[0].control, BoardControl::resultMenu);
    EXPECT_TRUE(open.boards[0].notEnteredEnabled);
    // The key joins round 2, match 1, board 1, the current result and the 3 passed above. A
    // changed result therefore changes the key too.
    EXPECT_EQ(open.boards[0].menuKey, QStringLiteral("team-result-2-1-1-pending-3"));
    EXPECT_TRUE(open.showLineups);
    EXPECT_TRUE(open.showMatchOptions);
    EXPECT_TRUE(open.showCorrectMatch);
    EXPECT_EQ(open.statusKey, QStringLiteral("match-forfeit-2-1--3"));

    // A forfeited match: the forfeit on every board, nothing to enter.
    const TeamMatchCardView forfeited = teamMatchCard(t, last, t.teamEvent->rounds[1].matches[1], 0, calculator);
    for (const TeamBoardView& board : forfeited.boards) {
        EXPECT_EQ(board.control, BoardControl::fixedLabel);
    }
    // The expected value depends on the colours of the board. Home team 4 forfeits, so the value
    // names its opponent's colour: blackForfeit where the home team has White, whiteForfeit where
    // it has Black.
    EXPECT_EQ(forfeited.boards[0].result,
              t.teamEvent->rounds[1].matches[1].boards[0].homeWhite ? GameResult::blackForfeit
                                                                    : GameResult::whiteForfeit);
    EXPECT_FALSE(forfeited.showLineups);
    EXPECT_FALSE(forfeited.showMatchOptions);
    // The forfeit takes the place of the count of boards awaiting results.
    EXPECT_EQ(forfeited.summary.hint, QStringLiteral("Forfeit"));

    // One board decided: its correction, the others' menus; no lineup or status any more.
    t.teamEvent->rounds[1].matches[0].boards[1].result = GameResult::draw;
    const TeamMatchCardView started =
        teamMatchCard(t, teamRoundsView(t, std::nullopt), t.teamEvent->rounds[1].matches[0], 0, calculator);
    EXPECT_EQ(started.boards[1].control, BoardControl::correctionChip);
    EXPECT_EQ(started.boards[0].control, BoardControl::resultMenu);
    EXPECT_FALSE(started.showLineups);
    EXPECT_FALSE(started.showMatchOptions);
    // Four boards less the one just drawn leaves three. A single result is also enough to withdraw
    // the lineups and the match status.
    EXPECT_EQ(started.summary.hint, QStringLiteral("3 / 4 boards awaiting results"));

    // An earlier published round holding a board without a result: its menu, without "Not entered";
    // its recorded results keep their corrections.
    t.teamEvent->rounds[0].matches[0].boards[2].result = GameResult::pending;
    // Rounds are chosen by number, counted from 1, while the list is indexed from 0: round 1 is
    // rounds[0].
    const TeamRoundsView earlier = teamRoundsView(t, 1);
    const TeamMatchCardView old = teamMatchCard(t, earlier, t.teamEvent->rounds[0].matches[0], 0, calculator);
    EXPECT_EQ(old.boards[2].control, BoardControl::resultMenu);
    // The board is already pending, and taking a result away is reserved for the last round, so
    // the menu can only add one.
    EXPECT_FALSE(old.boards[2].notEnteredEnabled);
    EXPECT_EQ(old.boards[0].control, BoardControl::correctionChip);
    EXPECT_FALSE(old.showLineups);
    EXPECT_FALSE(old.showMatchOptions);
    EXPECT_TRUE(old.showCorrectMatch);

    // A draft: fixed labels and lineups, no correction.
    t.teamEvent->rounds[1].published = false;
    const TeamMatchCardView draft =
        teamMatchCard(t, teamRoundsView(t, std::nullopt), t.teamEvent->rounds[1].matches[0], 0, calculator);
    // Board 1 has no result yet, but results are entered only after publication, so it gets a
    // label and not a menu.
    EXPECT_EQ(draft.boards[0].control, BoardControl::fixedLabel);
    EXPECT_FALSE(draft.showCorrectMatch);
    EXPECT_FALSE(draft.showMatchOptions);

    // The sample tournament: labels only.
    t.teamEvent->rounds[1].published = true;
    // The round was just published again, so it would offer menus and a correction as before. Only
    // the demo flag explains their absence.
    t.demo = true;
    const TeamMatchCardView sample =
        teamMatchCard(t, teamRoundsView(t, std::nullopt), t.teamEvent->rounds[1].matches[0], 0, calculator);
    for (const TeamBoardView& board : sample.boards) {
        EXPECT_EQ(board.control, BoardControl::fixedLabel);
    }
    EXPECT_FALSE(sample.showCorrectMatch || sample.showLineups || sample.showMatchOptions);
}

// A shown round is editable in a tournament that can be edited when it is published or is the last
// round; an earlier round that is still a draft (an imported one) is not.
TEST(TeamRoundsRules, aRoundIsEditableWhenItIsPublishedOrTheLast)
{
    struct Case
    {
        const char* name;
        qint64 chosen;
        bool firstPublished, lastPublished, finished, demo;
        bool editable;
    };
    // The two draft rows carry the rule: a draft is editable as the last round and not as an
    // earlier one. The finished and sample rows use published rounds that are editable otherwise,
    // so their false comes from the flag alone.
    const Case cases[] = {
        {"an earlier published round", 1, true, true, false, false, true},
        {"the published last round", 2, true, true, false, false, true},
        {"the last round as a draft", 2, true, false, false, false, true},
        {"an earlier draft", 1, false, true, false, false, false},
        {"an earlier published round of a finished tournament", 1, true, true, true, false, false},
        {"the last round of a finished tournament", 2, true, true, true, false, false},
        {"an earlier published round of the sample", 1, true, true, false, true, false},
    };
    for (const Case& c : cases) {
        Tournament t = league();
        t.teamEvent->rounds[0].published = c.firstPublished;
        t.teamEvent->rounds[1].published = c.lastPublished;
        t.finished = c.finished;
        t.demo = c.demo;
        EXPECT_EQ(isTeamMatchEditable(t, teamRoundsView(t, c.chosen)), c.editable) << c.name;
    }
}

TEST(TeamRoundsRules, aRatingOnlyCorrectionOfTheMatchIsNoted)
{
    Tournament t = league();
    // The 3 picks the match of teams 3 and 4 in round 1, which is matches[1] below. The match of
    // teams 1 and 2 stays uncorrected as the counterexample.
    const core::Json before = core::publishedGameJson(t, 1, 3);
    core::Json after = before;
    // Only the rated flag of the first board differs between before and after; the result stays,
    // which is what makes this a correction for rating only.
    after["boards"][0]["rated"] = false;
    const auto at = *core::UtcTime::parse(QStringLiteral("2026-03-02T09:30:00.000Z"));
    core::applyResultCorrection(t,
                                1,
                                before,
                                after,
                                QStringLiteral("Unrated opponent"),
                                QStringLiteral("Arbiter"),
                                at,
                                core::CorrectionTiming::ratingOnly,
                                at);
    // Created after the correction, so that it is built from the corrected tournament.
    const standings::TeamStandingsCalculator calculator(t);
    const TeamRoundsView earlier = teamRoundsView(t, 1);
    EXPECT_TRUE(teamMatchCard(t, earlier, t.teamEvent->rounds[0].matches[1], 0, calculator).ratingNote);
    EXPECT_FALSE(teamMatchCard(t, earlier, t.teamEvent->rounds[0].matches[0], 0, calculator).ratingNote);
}

TEST(TeamRostersRules, theSearchMatchesNamesAbbreviationsExactNumbersAndRosterPlayers)
{
    // With two players a team, team n holds players 2n-1 and 2n: team 3 has 5 and 6, team 13 has
    // 25 and 26. The added player 99 is on no roster.
    Tournament t = fixtures::makeTeamTournament(13, 2, 3, 2);
    t.teamEvent->teams[12].name = QStringLiteral("Knights");
    t.teamEvent->teams[0].nickname = QStringLiteral("ALP");
    t.players[4].name = QStringLiteral("Zsófia Horváth");
    t.players.append(core::TournamentPlayer(QStringLiteral("Free Agent 3"), 99));
    const core::TeamSettings& s = *t.teamEvent;
    struct Case
    {
        const char* query;
        QList<qint64> teams;
    };
    const Case cases[] = {
        {"", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}},
        // The number itself, and the teams of players 3, 13 and 23; not team 13 (Knights, players 25, 26).
        {"3", {2, 3, 7, 12}},
        {"alp", {1}},    // the abbreviation
        {"knig", {13}},  // the name
        {"zsófia", {3}}, // a roster player (player 5 is team 3's first)
        {"player 26", {13}},
        {"nobody", {}},
    };
    for (const Case& c : cases) {
        QList<qint64> listed;
        for (const core::Team& team : s.teams) {
            // The typed text passes through rosterQuery first, which is what lets "alp" find the
            // nickname ALP.
            if (teamMatchesSearch(t, team, rosterQuery(QString::fromUtf8(c.query)))) {
                listed.append(team.number);
            }
        }
        EXPECT_EQ(listed, c.teams) << c.query;
    }
    EXPECT_TRUE(isListedUnassignedPlayer(t, t.players.last(), QString()));
    // Surrounding blanks and capitals do not count once rosterQuery has prepared the text: " AGENT
    // " finds "Free Agent 3".
    EXPECT_TRUE(isListedUnassignedPlayer(t, t.players.last(), rosterQuery(QStringLiteral(" AGENT "))));
    EXPECT_FALSE(isListedUnassignedPlayer(t, t.players.last(), QStringLiteral("zsófia")));
    // The first player is on team 1, so even an empty query does not list him among the
    // unassigned.
    EXPECT_FALSE(isListedUnassignedPlayer(t, t.players.first(), QString()));
}

TEST(TeamRostersRules, rosterCardsCountReservesAndShowTheirChips)
{
    // With four boards the reserves are the players beyond four: 6 gives 2, and 5 gives 1 in the
    // singular. At four or fewer the part about reserves is dropped and does not show zero or a
    // negative number.
    const std::pair<qsizetype, const char*> sizes[] = {{6, "6 players · 2 reserves"},
                                                       {5, "5 players · 1 reserve"},
                                                       {4, "4 players"},
                                                       {3, "3 players"},
                                                       {0, "0 players"}};
    for (const auto& [size, text] : sizes) {
        EXPECT_EQ(rosterSummary(size, 4), QString::fromUtf8(text));
    }
    // Three players for four boards, so the roster is one short and the incomplete chip is
    // expected throughout.
    Tournament t = fixtures::makeTeamTournament(2, 4, 3, 3);
    core::Team& team = t.teamEvent->teams[0];
    EXPECT_EQ(rosterChips(t, team), (QList<RosterChip>{{QStringLiteral("Incomplete roster"), true}}));
    team.active = false;
    for (const auto& [code, kind] :
         {std::pair{"H", "Draw bye"}, std::pair{"F", "Full bye"}, std::pair{"Z", "Zero bye"}}) {
        // The key is the round number. No round exists yet, so round 1 is the next one. Each pass
        // replaces the previous code, and exactly one bye chip is expected, between the withdrawal
        // and the incomplete roster.
        team.byes.insert(1, QString::fromLatin1(code));
        EXPECT_EQ(rosterChips(t, team),
                  (QList<RosterChip>{{QStringLiteral("Withdrawn"), false},
                                     {QString::fromUtf8("Round 1 · ") + QString::fromLatin1(kind), false},
                                     {QStringLiteral("Incomplete roster"), true}}));
    }
    // A bye stored for a later round is not the next round's.
    team.byes = {};
    team.byes.insert(2, QStringLiteral("H"));
    // Only the withdrawn and incomplete chips remain, because the next round is still round 1.
    EXPECT_EQ(rosterChips(t, team).size(), 2);
}

TEST(TeamRostersRules, participationIsOfferedBetweenRoundsAndTheImportedFullByeOnlyWhileStored)
{
    Tournament t = league();
    // Round 2 is published but lacks results; that does not hold participation back, whereas a
    // draft does.
    EXPECT_TRUE(showsParticipation(t));
    EXPECT_TRUE(showsByeChoice(t));
    t.teamEvent->rounds.last().published = false;
    EXPECT_FALSE(showsParticipation(t));
    t.teamEvent->rounds.last().published = true;
    // Both planned rounds now exist, so there is no next round to request a bye for, although
    // participation can still be changed.
    t.plannedRounds = 2;
    EXPECT_TRUE(showsParticipation(t));
    EXPECT_FALSE(showsByeChoice(t));
    t.finished = true;
    EXPECT_FALSE(showsParticipation(t));

    // A stored F adds its own entry in front of the three regular choices. Without it the list
    // starts with "Pair normally".
    const QList<ParticipationChoice> imported = participationChoices(QStringLiteral("F"));
    ASSERT_EQ(imported.size(), 4);
    EXPECT_EQ(imported[0], (ParticipationChoice{QStringLiteral("F"), QStringLiteral("Full bye (imported)"), false}));
    const QList<ParticipationChoice> plain = participationChoices(QString());
    ASSERT_EQ(plain.size(), 3);
    EXPECT_EQ(plain[0].label, QStringLiteral("Pair normally"));
    EXPECT_EQ(plain[2], (ParticipationChoice{QStringLiteral("Z"), QStringLiteral("Requested zero bye"), true}));

    QSet<qint64> expanded{2};
    // Only team 2 is open, so not all listed teams are expanded and the toggle opens the rest.
    toggleAllRosters(expanded, {1, 2, 3});
    EXPECT_EQ(expanded, (QSet<qint64>{1, 2, 3}));
    EXPECT_TRUE(allRostersExpanded(expanded, {1, 2, 3}));
    // Both listed teams are open now, so the toggle closes them. Team 3 is not in the list and
    // keeps its state.
    toggleAllRosters(expanded, {1, 2});
    EXPECT_EQ(expanded, (QSet<qint64>{3}));
}

TEST(TeamEditorRules, newTeamsTakeTheNextNumberAndPlayersOfOtherTeamsAreNeverAvailable)
{
    Tournament t = fixtures::makeTeamTournament(3, 2, 3, 2);
    // Leaves the numbers 1, 2 and 7. The new team gets 8, one above the highest, and neither fills
    // the gap at 3 nor follows the count.
    t.teamEvent->teams[2].number = 7;
    EXPECT_EQ(newTeamWorkingCopy(t).number, 8);
    EXPECT_EQ(newTeamWorkingCopy(fixtures::makeTeamTournament(0)).number, 1);
    EXPECT_TRUE(newTeamWorkingCopy(t).active);

    t.players.append(core::TournamentPlayer(QStringLiteral("Late Entry"), 50));
    core::Team edited = t.teamEvent->teams[0];
    // Changes the working copy only; in the tournament player 1 is still on team 1. Availability
    // has to follow the copy for the edited team and the stored rosters for the others.
    edited.roster.removeAll(1);
    // Looks the player up by number and asks the rule about him. A number that no player has also
    // gives false.
    const auto available = [&](qint64 number, const QString& query = {}) {
        for (const core::TournamentPlayer& p : t.players) {
            if (p.number == number) {
                return isAvailableForTeam(t, edited, p, query);
            }
        }
        return false;
    };
    EXPECT_TRUE(available(1));  // removed from the working copy, offered again at once
    EXPECT_FALSE(available(2)); // on the working copy
    EXPECT_FALSE(available(3)); // on another team
    EXPECT_TRUE(available(50));
    EXPECT_TRUE(available(50, QStringLiteral("late")));
    EXPECT_FALSE(available(50, QStringLiteral("early")));

    EXPECT_TRUE(teamNumberEditable(t) && teamStrengthEditable(t) && rosterReorderable(t) && rosterExtendable(t));
    // A published round: it fixes team numbers and roster order, while strength and adding players
    // stay open.
    fixtures::addRound(t, {{1, 2, 'W'}, {3, 0, 'U'}});
    EXPECT_FALSE(teamNumberEditable(t) || rosterReorderable(t));
    EXPECT_TRUE(teamStrengthEditable(t) && rosterExtendable(t));
    t.teamEvent->rounds.last().published = false;
    // A draft closes these two as well, until it is published.
    EXPECT_FALSE(teamStrengthEditable(t) || rosterExtendable(t));

    for (const auto& [text, valid] : {std::pair{"12", true},
                                      std::pair{" 3 ", true},
                                      std::pair{"-2", true},
                                      std::pair{"2.5", false},
                                      std::pair{"", false},
                                      std::pair{"x", false}}) {
        // The function returns a message for a bad text and nothing for a good one, hence the
        // negation. Whole numbers pass, even negative or with blanks around them; fractions,
        // letters and an empty text do not.
        EXPECT_EQ(validateTeamNumberText(QString::fromLatin1(text)).has_value(), !valid) << text;
    }
}

TEST(TeamPointAssignmentRules, typesRoundsAndStartingTexts)
{
    ASSERT_EQ(teamPointAssignmentTypes().size(), 9);
    EXPECT_EQ(teamPointAssignmentTypes().first(),
              (QPair<QString, QString>{QString(), QStringLiteral("Standings bonus / penalty")}));
    EXPECT_EQ(teamPointAssignmentTypes().last(),
              (QPair<QString, QString>{QStringLiteral("-"), QStringLiteral("Forfeit loss award")}));
    EXPECT_NE(teamPointAssignmentExplanation(QString()), teamPointAssignmentExplanation(QStringLiteral("W")));
    const QList<QPair<qint64, QString>> rounds = teamPointAssignmentRounds(5);
    // Five rounds give six entries, because "All rounds" comes before them.
    ASSERT_EQ(rounds.size(), 6);
    EXPECT_EQ(rounds.first().second, QStringLiteral("All rounds"));
    EXPECT_EQ(rounds.last(), (QPair<qint64, QString>{5, QStringLiteral("Round 5")}));
    for (const auto& [value, text] :
         {std::pair{0.0, "0.0"}, std::pair{1.5, "1.5"}, std::pair{-1.0, "-1.0"}, std::pair{99.9, "99.9"}}) {
        // One decimal is kept even for whole values, so 0 becomes "0.0".
        EXPECT_EQ(pointFieldText(value), QString::fromLatin1(text));
    }
}

TEST(TeamLineupRules, theStartingLineupIsTheTeamsSideOfEveryBoard)
{
    Tournament t = fixtures::makeTeamTournament(2, 3, 3, 4);
    // The false leaves the round a draft. Team 2 is at home and team 1 away, so the two lineups
    // below are read from opposite sides of the boards.
    fixtures::addRound(t, {{2, 1, 'D'}}, false);
    const std::optional<core::TeamMatch> match = teamMatchOf(t, 1, 1);
    ASSERT_TRUE(match.has_value());
    // Three boards take the first three of four players: 1 to 3 for team 1, 5 to 7 for team 2. The
    // reserves 4 and 8 do not appear.
    EXPECT_EQ(lineupOf(*match, 1), (QList<qint64>{1, 2, 3}));
    EXPECT_EQ(lineupOf(*match, 2), (QList<qint64>{5, 6, 7}));
    // The round comes before the team in the arguments. Round 2 does not exist, so there is no
    // match to return.
    EXPECT_FALSE(teamMatchOf(t, 2, 1).has_value());
}

TEST(TeamMatchSummaryRules, theNamesStandBesideTheScoreFrom300LogicalPixels)
{
    EXPECT_FALSE(isWideMatchSummary(299, 1));
    EXPECT_TRUE(isWideMatchSummary(300, 1));
    // The width is divided by the scale and compared without tolerance: 450 / 1.5 is exactly 300
    // and wide, while a scale larger by a billionth falls just below 300 and is not.
    EXPECT_FALSE(isWideMatchSummary(450, 1.5 + 1e-9));
    EXPECT_TRUE(isWideMatchSummary(450, 1.5));
}

} // namespace
} // namespace bv::teams
