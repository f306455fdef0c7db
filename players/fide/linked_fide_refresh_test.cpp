/*
 * Tests the daily check from the stored workspace to the requests at a fake FIDE service, and then
 * the update rules on plain values. The service tests store tournaments, load the workspace, run
 * the check and read the tournaments and the controller's check state back. Time comes from the
 * fixture's clock, so day changes and waiting times are set rather than waited for. The last test
 * needs no controller: it builds a LinkedFideRun by hand and applies it directly.
 */
#include "players/fide/linked_fide_refresh.h"

#include "players/fide/linked_fide_check_triggers.h"

#include "core/directory_player.h"
#include "core/round.h"
#include "core/team_settings.h"
#include "core/tournament.h"
#include "players/fide/testing/fake_fide_service.h"
#include "players/fide/testing/workspace_service_fixture.h"
#include "store/testing/event_loop_waits.h"

#include <gtest/gtest.h>

namespace bv::players::fide {
namespace {

using core::Json;
using core::RatingCategory;
using core::Tournament;
using core::TournamentPlayer;
using store::testing::FakeService;
using store::testing::outcome;

// Starts from a generated record, so that the fields a test does not care about are filled too. A
// rapid or blitz rating left out is sent as 0.
Json fidePlayer(const QString& id, const QString& name, qint64 standard, qint64 rapid = 0, qint64 blitz = 0)
{
    Json player = testing::generatedFidePlayer(1);
    player["fideId"] = core::toStdString(id);
    player["name"] = core::toStdString(name);
    player["standardRating"] = standard;
    player["rapidRating"] = rapid;
    player["blitzRating"] = blitz;
    return player;
}

// Sets the plain rating only. The standard rating is read from it as long as none was recorded, as
// the signature expected in the last test shows: 1850 appears twice, followed by two zeros.
TournamentPlayer entrant(const QString& name, qint64 number, const QString& fideId, qint64 rating)
{
    TournamentPlayer player(name, number);
    player.fideId = fideId;
    player.rating = rating;
    return player;
}

class LinkedFideRefreshTest : public testing::WorkspaceServiceFixture
{
protected:
    // Waits for the check to end, so that the lines after it see the updated workspace. A check
    // that ends with an error fails the test here.
    void run() { ASSERT_EQ(outcome(checkLinkedFidePlayers(*controller)), QStringLiteral("<ok>")); }
    // Counts the requests the service has recorded for single players. A test that wants to count
    // from a certain point clears the requests first.
    int lookups() const { return static_cast<int>(service.requestsTo("GET", QStringLiteral("fide/players/")).size()); }
    // The ID must belong to a listed tournament, since the result is dereferenced without a test.
    const Tournament& listed(const QString& id) const { return *controller->listedTournament(id); }

    // Joins action and detail with a bar, so that one comparison covers both parts of a log entry.
    static QStringList logActions(const Tournament& t)
    {
        QStringList actions;
        for (const Json& entry : t.audit) {
            actions.append(core::toQString(entry["action"].get<std::string>()) + u'|'
                           + core::toQString(entry["detail"].get<std::string>()));
        }
        return actions;
    }
};

// Each entrant stands for one case: Alpha gains in standard, Beta in standard and rapid, Gamma
// already has the fetched rating and Local has no FIDE ID. That is why the log below speaks of 2
// players although three IDs are fetched.
TEST_F(LinkedFideRefreshTest, changedRatingsReachOpenTournamentsAndMyPlayersButNotStartedOnes)
{
    fide.setPlayers({fidePlayer(QStringLiteral("1001"), QStringLiteral("Alpha, A"), 2200),
                     fidePlayer(QStringLiteral("1002"), QStringLiteral("Beta, B"), 2300, 2250),
                     fidePlayer(QStringLiteral("1003"), QStringLiteral("Gamma, G"), 1500)});
    Tournament open(QStringLiteral("Open"));
    open.players = {entrant(QStringLiteral("Alpha, A"), 1, QStringLiteral("1001"), 2000),
                    entrant(QStringLiteral("Beta, B"), 2, QStringLiteral("1002"), 1900),
                    entrant(QStringLiteral("Gamma, G"), 3, QStringLiteral("1003"), 1500),
                    entrant(QStringLiteral("Local, L"), 4, QString(), 1950)};
    // Alpha is entered here as well, with the same ID and the same old rating, to show that the
    // fetched record does not reach a tournament with a round.
    Tournament started(QStringLiteral("Started"));
    started.players = {entrant(QStringLiteral("Alpha, A"), 1, QStringLiteral("1001"), 2000),
                       entrant(QStringLiteral("Zeta, Z"), 2, QString(), 1000)};
    core::Round round;
    round.number = 1;
    // The round is not even published: its presence with a game is enough for the tournament to
    // count as started.
    round.published = false;
    core::Game game;
    game.board = 1;
    game.white = 1;
    game.black = 2;
    round.games.append(game);
    started.rounds.append(round);
    storeTournament(open);
    storeTournament(started);
    load();

    run();
    const Tournament& updated = listed(open.id);
    // Beta (2300) now ranks first, Alpha (2200) second: the field is renumbered by ranking.
    ASSERT_EQ(updated.players.size(), 4);
    // Beta entered as number 2 with 1900 and moves to number 1 with 2300, which shows that the new
    // ratings were in place before the renumbering.
    EXPECT_EQ(updated.players[0].name, QStringLiteral("Beta, B"));
    EXPECT_EQ(updated.players[0].number, 1);
    EXPECT_EQ(updated.players[0].rating, 2300);
    EXPECT_EQ(updated.players[0].ratingFor(RatingCategory::rapid), 2250);
    EXPECT_EQ(updated.players[1].name, QStringLiteral("Alpha, A"));
    EXPECT_EQ(updated.players[1].rating, 2200);
    EXPECT_TRUE(logActions(updated).contains(QStringLiteral("Updated FIDE ratings automatically|2 matching FIDE IDs")));
    // The last history entry must carry the day of the fixture's clock and the source that marks
    // automatic updates.
    const core::RatingHistoryEntry dated = updated.players[1].ratingHistory.last();
    EXPECT_EQ(dated.date, QStringLiteral("2025-03-05"));
    EXPECT_EQ(dated.source, QStringLiteral("fide-list"));

    EXPECT_EQ(listed(started.id).players[0].rating, 2000);
    // Saving the tournament stored its FIDE entrants in My players, whose records follow the list too.
    int libraryUpdated = 0;
    for (const core::DirectoryPlayer& record : controller->libraryPlayers()) {
        if (record.player().fideId == u"1001") {
            EXPECT_EQ(record.player().rating, 2200);
            ++libraryUpdated;
        }
    }
    // Alpha plays in both tournaments but has one record in My players. The update reaches that
    // record although one of the two tournaments has started.
    EXPECT_EQ(libraryUpdated, 1);
    EXPECT_TRUE(controller->lastFideCheckSignature().has_value());
    EXPECT_EQ(lookups(), 3); // the started tournament's players are not looked up
}

// The data stays the same through all three runs, so the signature can only change with the day.
// The second run must leave it as it is, and one second past midnight UTC is enough for the third
// to replace it.
TEST_F(LinkedFideRefreshTest, anUnchangedWorkspaceIsCheckedOncePerUtcDay)
{
    load();
    run();
    ASSERT_TRUE(controller->lastFideCheckSignature().has_value());
    EXPECT_TRUE(controller->lastFideCheckSignature()->startsWith(QStringLiteral("[\"2025-03-05\",")));
    const QString first = *controller->lastFideCheckSignature();
    run();
    EXPECT_EQ(controller->lastFideCheckSignature(), first);
    clock.set(*core::UtcTime::parse(QStringLiteral("2025-03-06T00:00:01Z")));
    run();
    EXPECT_NE(controller->lastFideCheckSignature(), first);
}

// The ten known players have the IDs 2001 to 2010, fetched ratings from 2499 down to 2490 and a
// stored rating of 1000. A rating above 2400 therefore tells an updated player from one not
// reached yet, and the unknown entrant with 1800 stays below that line.
TEST_F(LinkedFideRefreshTest, anUnknownIdIsSkippedAndALostConnectionAppliesWhatCameAndWaitsFifteenMinutes)
{
    QList<Json> list;
    Tournament open(QStringLiteral("Ten"));
    for (int i = 1; i <= 10; ++i) {
        const QString id = QString::number(2000 + i);
        list.append(fidePlayer(id, QStringLiteral("Player, %1").arg(i), 2500 - i));
        open.players.append(entrant(QStringLiteral("Player, %1").arg(i), i, id, 1000));
    }
    open.players.append(entrant(QStringLiteral("Unknown, U"), 11, QStringLiteral("999999"), 1800));
    fide.setPlayers(list);
    storeTournament(open);
    load();
    // Drops the requests made while storing and loading, so that lookups() counts those of the
    // check alone.
    service.clearRequests();
    // The third lookup fails at the service.
    service.addFault({"GET", QStringLiteral("fide/players/"), FakeService::FaultKind::Status500, 2, 1, 0});
    run();
    // The failure ends the loop at once: the remaining IDs are not asked for in this run.
    EXPECT_EQ(lookups(), 3);
    const Tournament& updated = listed(open.id);
    int changed = 0;
    for (const TournamentPlayer& player : updated.players) {
        changed += player.rating > 2400 ? 1 : 0;
    }
    // The two records that arrived before the failure are applied, not thrown away.
    EXPECT_EQ(changed, 2);
    // The failed run leaves a waiting time and no signature. Both matter: the one holds the next
    // attempt back, the other lets it pass once the time is over.
    EXPECT_EQ(controller->nextFideCheckTime(), clock.now().addSeconds(15 * 60));
    EXPECT_FALSE(controller->lastFideCheckSignature().has_value());

    // 14 minutes are 840 seconds, short of the 900 to wait, so this run sends nothing. The 61
    // seconds added below make 901, and the next run goes through.
    clock.advanceSeconds(14 * 60);
    run();
    EXPECT_EQ(lookups(), 3);
    clock.advanceSeconds(61);
    service.clearFaults();
    run();
    EXPECT_FALSE(controller->nextFideCheckTime().has_value());
    ASSERT_TRUE(controller->lastFideCheckSignature().has_value()); // the unknown ID is no failure
    for (const TournamentPlayer& player : listed(open.id).players) {
        if (player.fideId == u"999999") {
            EXPECT_EQ(player.rating, 1800);
        } else {
            EXPECT_GT(player.rating, 2400) << player.name.toStdString();
        }
    }
}

// The delayed answer keeps the first check running when the second call comes. Both futures must
// end well on a single lookup, and the registration must be gone afterwards, or a later check
// would wait for one that is over.
TEST_F(LinkedFideRefreshTest, checksStartedWhileOneRunsShareIt)
{
    fide.setPlayers({fidePlayer(QStringLiteral("1001"), QStringLiteral("Alpha, A"), 2200)});
    Tournament open(QStringLiteral("Open"));
    open.players = {entrant(QStringLiteral("Alpha, A"), 1, QStringLiteral("1001"), 2000)};
    storeTournament(open);
    load();
    service.addFault({"GET", QStringLiteral("fide/players/"), FakeService::FaultKind::Delay, 0, 1, 100});
    QFuture<void> first = checkLinkedFidePlayers(*controller);
    QFuture<void> second = checkLinkedFidePlayers(*controller);
    ASSERT_TRUE(controller->runningFideCheck().has_value());
    EXPECT_EQ(outcome(first), QStringLiteral("<ok>"));
    EXPECT_EQ(outcome(second), QStringLiteral("<ok>"));
    EXPECT_FALSE(controller->runningFideCheck().has_value());
    EXPECT_EQ(lookups(), 1);
    EXPECT_EQ(listed(open.id).players.first().rating, 2200);
}

TEST_F(LinkedFideRefreshTest, theChecksStartAfterTheFirstFrameAndFollowTheForeground)
{
    load();
    // The triggers are built after the first load, and the load that follows sends a change
    // notification they must ignore, because no frame was reported yet.
    LinkedFideCheckTriggers triggers(*controller);
    load();
    EXPECT_EQ(triggers.checksRequested(), 0); // nothing before the first frame
    triggers.onFirstFrame();
    EXPECT_EQ(triggers.checksRequested(), 1);
    // Lets the first check finish before the next load, so that the two do not overlap.
    ASSERT_TRUE(store::testing::spinUntil([&] { return controller->lastFideCheckSignature().has_value(); }));
    load();
    EXPECT_EQ(triggers.checksRequested(), 2); // every change notification
    // In the background the tick adds nothing to the count; coming back adds one at once, without
    // waiting for the next tick.
    triggers.setForeground(false);
    triggers.onHourlyTick();
    EXPECT_EQ(triggers.checksRequested(), 2);
    triggers.setForeground(true); // resumed
    EXPECT_EQ(triggers.checksRequested(), 3);
    triggers.onHourlyTick();
    EXPECT_EQ(triggers.checksRequested(), 4);
    ASSERT_EQ(outcome(controller->queueTail()), QStringLiteral("<ok>"));
}

TEST(LinkedFideRulesTest, playersFollowTheFetchedRatingsUnlessEditedMeanwhile)
{
    LinkedFideRun run;
    run.day = QStringLiteral("2025-03-05");
    // The fetched record has 1850 standard, 1900 rapid and no blitz. Against a player with 1850
    // only the rapid rating is new.
    run.results.insert(QStringLiteral("1001"),
                       FideLookupResult::fromJson(Json{{"player", fidePlayer(QStringLiteral("1001"), QStringLiteral("A"), 1850, 1900)},
                                                       {"status", {{"playerCount", 1}}}}));
    TournamentPlayer player = entrant(QStringLiteral("A"), 1, QStringLiteral("1001"), 1850);
    EXPECT_EQ(playerRatingSignature(player), QStringLiteral("[\"1001\",1850,1850,0,0]"));
    // Stands for the plan of a real run: the player had this signature under the key "t/1" when
    // the lookups began.
    run.signatures.insert(QStringLiteral("t/1"), playerRatingSignature(player));

    // Equal standard rating, a new rapid rating: history gains rapid, the main rating stays.
    TournamentPlayer copy = player;
    EXPECT_TRUE(applyFideRecordToPlayer(run, copy, QStringLiteral("t/1"), RatingCategory::standard));
    EXPECT_EQ(copy.rating, 1850);
    EXPECT_EQ(copy.ratingFor(RatingCategory::rapid), 1900);
    EXPECT_FALSE(applyFideRecordToPlayer(run, copy, QStringLiteral("t/1"), RatingCategory::standard)); // signature moved

    // In a rapid tournament the main rating follows the rapid list.
    TournamentPlayer rapid = player;
    EXPECT_TRUE(applyFideRecordToPlayer(run, rapid, QStringLiteral("t/1"), RatingCategory::rapid));
    EXPECT_EQ(rapid.rating, 1900);

    TournamentPlayer edited = player;
    edited.rating = 1860;
    EXPECT_FALSE(applyFideRecordToPlayer(run, edited, QStringLiteral("t/1"), RatingCategory::standard));
    // The comparison covers the whole player, so a refused update must not leave a trace in the
    // rating history either.
    EXPECT_EQ(edited, [&] { TournamentPlayer e = player; e.rating = 1860; return e; }());
    // No signature was filed under "t/9", as for a player who entered after the run began: the
    // fetched record is not applied although the ID matches.
    TournamentPlayer unkeyed = player;
    EXPECT_FALSE(applyFideRecordToPlayer(run, unkeyed, QStringLiteral("t/9"), RatingCategory::standard));

    // A team tournament keeps its numbers; nothing changed gives no log entry.
    Tournament team(QStringLiteral("Team"));
    // With this tournament ID the entrants get the keys "t/1" and "t/2". Zed falls under the
    // signature filed for "t/1" but has no FIDE ID, and is left out for that reason.
    team.id = QStringLiteral("t");
    team.teamEvent = core::TeamSettings();
    team.players = {entrant(QStringLiteral("Zed"), 1, QString(), 1000), player};
    team.players[1].number = 2;
    run.signatures.insert(QStringLiteral("t/2"), playerRatingSignature(team.players[1]));
    EXPECT_TRUE(hasFideRatingUpdates(run, team));
    EXPECT_TRUE(applyFideRatingsToTournament(run, team));
    // By rating, A with 1850 would come before Zed with 1000. Keeping number 2 shows that the
    // renumbering was skipped.
    EXPECT_EQ(team.players[1].number, 2);
    EXPECT_EQ(team.players[1].name, QStringLiteral("A"));
    EXPECT_EQ(core::toQString(team.audit.last()["detail"].get<std::string>()), QStringLiteral("1 matching FIDE IDs"));
    const qsizetype entries = team.audit.size();
    // The first call recorded the rapid rating and so changed the signature. The second call finds
    // nobody to update and must not add a log entry.
    EXPECT_FALSE(applyFideRatingsToTournament(run, team));
    EXPECT_EQ(team.audit.size(), entries);
}

} // namespace
} // namespace bv::players::fide
