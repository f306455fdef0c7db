/*
 * Exercises admission, corrections and registration from the library through the public functions,
 * on small tournaments built in memory. The usual start is four players rated 2400 to 2370 with up
 * to three published rounds; a test then changes one thing, makes the call, and compares pairing
 * numbers, games and audit entries. In the tables of refusals the tournament is also compared with
 * a copy taken before the call, which shows that the checks run ahead of the first change.
 * validateTournament closes many of the tests, to show that the changed tournament still holds
 * together as a whole.
 */
#include "core/entrant_registration.h"

#include "core/directory_player.h"
#include "core/errors.h"
#include "core/rules_test_fixtures.h"
#include "core/team_validation.h"
#include "core/tournament_validation.h"

#include <gtest/gtest.h>

#include <functional>

using namespace bv::core;
using namespace bv::core::testing;

namespace {

// Number 0 stands until registration hands out a real one. Without further arguments the entrant
// has no FIDE ID and no library id is set, so it collides with nobody; the federation is the one
// the audit checks expect.
TournamentPlayer entrant(const char* name, qint64 rating, const char* fideId = "", const char* title = "")
{
    TournamentPlayer player(QString::fromUtf8(name), 0);
    player.rating = rating;
    player.fideId = QString::fromUtf8(fideId);
    player.title = QString::fromUtf8(title);
    player.federation = QStringLiteral("HUN");
    return player;
}

// Four entrants rated 2400, 2390, 2380, 2370 (numbers 1-4) with `rounds` published rounds of a
// schedule without repeated opponents.
Tournament swissAfter(int rounds, qint64 plannedRounds = 7)
{
    Tournament t = makeTournament(4, plannedRounds);
    // Three rounds use up all six pairs of four players, so a fourth is bound to repeat one, and
    // tests that need it append their own. The argument rounds may be 0 to 3; beyond that the
    // access with at throws.
    const std::vector<Round> schedule = {
        makeRound(1, {{1, 3, GameResult::white}, {2, 4, GameResult::draw}}),
        makeRound(2, {{4, 1, GameResult::black}, {3, 2, GameResult::white}}),
        makeRound(3, {{1, 2, GameResult::draw}, {3, 4, GameResult::black}}),
    };
    for (int i = 0; i < rounds; ++i) {
        t.rounds.append(schedule.at(static_cast<std::size_t>(i)));
    }
    return t;
}

// Gives the message of the expected error type, or the marker text when the call goes through. An
// exception of an unrelated type passes on and fails the test. Whatever the call changed stays
// changed, so callers can compare the tournament afterwards.
template <typename Error = StateError>
QString refusal(const std::function<void()>& call)
{
    try {
        call();
    } catch (const Error& error) {
        return error.message();
    }
    return QStringLiteral("<no error>");
}

QStringList actions(const Tournament& t)
{
    QStringList list;
    for (const Json& entry : t.audit) {
        list.append(toQString(entry.at("action").get<std::string>()));
    }
    return list;
}

// Sorts a copy by pairing number, so the result does not depend on where an entrant sits in
// t.players. With numbers 1 to n, the name at index i belongs to number i + 1.
QStringList namesByNumber(const Tournament& t)
{
    QList<TournamentPlayer> players = t.players;
    std::sort(players.begin(), players.end(), compareByNumber);
    QStringList names;
    for (const TournamentPlayer& player : players) {
        names.append(player.name);
    }
    return names;
}

} // namespace

// Each case starts from four players with no round, and its change may edit that tournament or
// replace it. With an empty message the entrant must get in; any other message is compared word
// for word, and canAdmitPlayers has to agree in both directions.
TEST(EntrantAdmission, draftsAndClosedRegistrationRefuseWithTheirSentences)
{
    const QString closed = QStringLiteral("Registration is closed for this tournament.");
    const QString draft = QStringLiteral("Discard or publish the draft pairing before admitting a player.");
    struct Case
    {
        const char* name;
        std::function<void(Tournament&)> change;
        QString message; // empty: admitted
    };
    const Case cases[] = {
        {"before round 1", [](Tournament&) {}, {}},
        {"between Swiss rounds", [](Tournament& t) { t = swissAfter(3); }, {}},
        {"draft round 4",
         [](Tournament& t) {
             t = swissAfter(3);
             t.rounds.append(makeRound(4, {{1, 4, GameResult::pending}, {2, 3, GameResult::pending}}, false));
         },
         draft},
        {"round robin that has begun",
         [](Tournament& t) {
             t = swissAfter(1);
             // Round 1 is published here, so it is the system that blocks admission and the
             // general sentence is expected. With a draft round, as in the next case, the draft
             // sentence comes first even for a round robin.
             t.system = QStringLiteral("roundRobin");
         },
         closed},
        {"draft round robin round",
         [](Tournament& t) {
             t = swissAfter(1);
             t.system = QStringLiteral("roundRobin");
             t.rounds[0].published = false;
         },
         draft},
        {"every planned round exists", [](Tournament& t) { t = swissAfter(3, 3); }, closed},
        {"sample tournament", [](Tournament& t) { t.demo = true; }, closed},
        {"finished", [](Tournament& t) { t.finished = true; }, closed},
        {"registration closed", [](Tournament& t) { t.registrationClosed = true; }, closed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tournament t = makeTournament(4);
        c.change(t);
        EXPECT_EQ(canAdmitPlayers(t), c.message.isEmpty());
        const Tournament before = t;
        if (c.message.isEmpty()) {
            EXPECT_NO_THROW(registerEntrants(t, {entrant("Late", 1500)}));
        } else {
            EXPECT_EQ(refusal([&] { registerEntrants(t, {entrant("Late", 1500)}); }), c.message);
            // The admission check runs before anything else, also for an empty list.
            EXPECT_EQ(refusal([&] { registerEntrants(t, {}); }), c.message);
            EXPECT_TRUE(tournamentsEqual(t, before));
        }
    }
}

// A full set of rounds, 3 of 3, still allows corrections, although the same tournament admits
// nobody. A draft, a round robin that has begun and the sample tournament refuse them.
TEST(EntrantAdmission, rankingCorrectionsFollowTheSystemAndTheLastRound)
{
    EXPECT_TRUE(allowsRankingCorrections(makeTournament(4)));
    EXPECT_TRUE(allowsRankingCorrections(swissAfter(3, 3)));
    Tournament t = swissAfter(2);
    t.rounds[1].published = false;
    EXPECT_FALSE(allowsRankingCorrections(t));
    t = swissAfter(1);
    t.system = QStringLiteral("roundRobin");
    EXPECT_FALSE(allowsRankingCorrections(t));
    t = makeTournament(4);
    t.demo = true;
    EXPECT_FALSE(allowsRankingCorrections(t));
}

// Ratings play no part before round 1: the entrant rated 2800 gets 5, the one rated 1000 gets 6
// and the one rated 2000 gets 7, as listed.
TEST(EntrantRegistration, beforeRoundOneEntrantsTakeTheNextNumbersInListOrder)
{
    Tournament t = makeTournament(4);
    registerEntrants(t, {entrant("Strong", 2800), entrant("Weak", 1000), entrant("Middle", 2000)});
    EXPECT_EQ(namesByNumber(t),
              (QStringList{"Player 01", "Player 02", "Player 03", "Player 04", "Strong", "Weak", "Middle"}));
    EXPECT_EQ(actions(t), (QStringList{"Added player", "Added player", "Added player"}));
    EXPECT_EQ(t.audit[1]["detail"], "Weak");
    EXPECT_EQ(t.audit[1]["playerNumber"], 6);
    EXPECT_EQ(t.audit[1]["playerFederation"], "HUN");
    EXPECT_FALSE(t.audit[1].contains("firstEligibleRound"));
    EXPECT_NO_THROW(validateTournament(t));
}

// Late is appended as number 5, gets byes under it and becomes 3 when 2385 is placed between 2390
// and 2380. Old 3 and 4 become 4 and 5, and byes and games must follow.
TEST(EntrantRegistration, aLateEntrantGetsZeroByesAndIsRankedIntoTheField)
{
    Tournament t = swissAfter(3);
    registerEntrants(t, {entrant("Late", 2385)});

    // Ranked between the old 2 and 3, who with 4 move down one.
    EXPECT_EQ(namesByNumber(t), (QStringList{"Player 01", "Player 02", "Late", "Player 03", "Player 04"}));
    for (const Round& round : t.rounds) {
        SCOPED_TRACE(round.number);
        ASSERT_EQ(round.games.size(), 3);
        // Board 3 is the first free one behind two games, white is Late's final number, and 0 as
        // black means no opponent.
        EXPECT_EQ(round.games[2], makeGame(3, 3, 0, GameResult::zeroBye, false));
    }
    // The games played keep their players under the new numbers.
    EXPECT_EQ(t.rounds[0].games[0], makeGame(1, 1, 4, GameResult::white));
    EXPECT_EQ(t.rounds[2].games[1], makeGame(2, 4, 5, GameResult::black));

    // The renumbering is logged before the entrant's own entry, which waits for his final number.
    EXPECT_EQ(actions(t), (QStringList{"Reassigned pairing numbers", "Added player"}));
    const Json& added = t.audit.back();
    EXPECT_EQ(added["detail"], "Late");
    EXPECT_EQ(added["playerNumber"], 3);
    EXPECT_EQ(added["firstEligibleRound"], 4);
    EXPECT_NO_THROW(validateTournament(t));
}

// The two entrants arrive in the opposite order of their strength. Second is provisionally 5 and
// Top 6; ranked, Top becomes 1 and Second 2, and everybody else moves down two.
TEST(EntrantRegistration, anEntrantWhoOutranksEverybodyBecomesNumberOne)
{
    Tournament t = swissAfter(2);
    // The penalty and the older audit entry carry pairing numbers too, so they show whether
    // references outside the rounds move along: players 1 and 4 have to end up as 3 and 6.
    PointAdjustment penalty;
    penalty.points = -1;
    penalty.players = {1, 4};
    t.pointAdjustments = {penalty};
    t.logActivity(QStringLiteral("Added player"), QStringLiteral("Player 01"));
    t.audit.back()["playerNumber"] = 1;
    registerEntrants(t, {entrant("Second", 2500), entrant("Top", 2700, "", "GM")});
    EXPECT_EQ(namesByNumber(t), (QStringList{"Top", "Second", "Player 01", "Player 02", "Player 03", "Player 04"}));
    // Every reference to a number moves with its player.
    EXPECT_EQ(t.pointAdjustments[0].players, (QList<qint64>{3, 6}));
    // Taking the older entry out leaves three: the renumbering at index 0, then the two entrants.
    EXPECT_EQ(t.audit.takeFirst()["playerNumber"], 3);
    // Byes go on new last boards in list order, before the renumbering moves them.
    EXPECT_EQ(t.rounds[1].games[2], makeGame(3, 2, 0, GameResult::zeroBye, false));
    EXPECT_EQ(t.rounds[1].games[3], makeGame(4, 1, 0, GameResult::zeroBye, false));
    // Logged in list order with the final numbers.
    ASSERT_EQ(t.audit.size(), 3);
    EXPECT_EQ(t.audit[1]["detail"], "Second");
    EXPECT_EQ(t.audit[1]["playerNumber"], 2);
    EXPECT_EQ(t.audit[2]["playerNumber"], 1);
    // Keys are the old numbers, listed in the new order. Comparing the dumped text checks that
    // order as well as the pairs.
    EXPECT_EQ(t.audit[0]["pairingNumberMap"].dump(), R"({"6":1,"5":2,"1":3,"2":4,"3":5,"4":6})");
    EXPECT_NO_THROW(validateTournament(t));
}

// At 2395 Late becomes number 2, which lies inside the boundary of 3, yet he is missing from both
// groups. The groups are filled in before he is appended, from players 1 and 2, and then
// renumbered to 1 and 3.
TEST(EntrantRegistration, aLateEntrantKeepsOutOfBakuGroupsAlreadyPaired)
{
    Tournament t = swissAfter(2, 9);
    t.acceleration = QStringLiteral("baku");
    registerEntrants(t, {entrant("Late", 2395)});
    // Two of four round-1 participants formed group A: the old 1 and 2, now 1 and 3.
    EXPECT_EQ(t.bakuBoundary, 3);
    ASSERT_TRUE(t.rounds[0].acceleratedPlayers && t.rounds[1].acceleratedPlayers);
    EXPECT_EQ(*t.rounds[0].acceleratedPlayers, (QList<qint64>{1, 3}));
    EXPECT_EQ(*t.rounds[1].acceleratedPlayers, (QList<qint64>{1, 3}));
    EXPECT_NO_THROW(validateTournament(t));
}

// A match of either the FIDE ID or the library id is enough to refuse. Where the second entrant is
// the offender, the unchanged tournament shows that the first was not added either.
TEST(EntrantRegistration, repeatedIdentitiesRefuseTheWholeList)
{
    struct Case
    {
        const char* name;
        QList<TournamentPlayer> entrants;
        bool refused;
    };
    TournamentPlayer linked = entrant("Linked", 1500);
    linked.directoryId = QStringLiteral("c2b4b0de-0000-4000-8000-000000000001");
    TournamentPlayer linkedAgain = entrant("Linked again", 1400);
    linkedAgain.directoryId = linked.directoryId;
    const Case cases[] = {
        {"same FIDE ID twice in the list", {entrant("A", 1500, "720011"), entrant("B", 1400, "720011")}, true},
        {"FIDE ID already registered", {entrant("A", 1500, "720099")}, true},
        {"same library id twice", {linked, linkedAgain}, true},
        {"empty FIDE IDs never collide", {entrant("A", 1500), entrant("B", 1400), entrant("C", 1300)}, false},
        {"FIDE ID of one equals nothing else", {entrant("A", 1500, "720011"), linked}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tournament t = makeTournament(4);
        t.players[2].fideId = QStringLiteral("720099");
        const Tournament before = t;
        if (c.refused) {
            EXPECT_EQ(refusal([&] { registerEntrants(t, c.entrants); }),
                      QStringLiteral("This player is already registered."));
            EXPECT_TRUE(tournamentsEqual(t, before));
        } else {
            registerEntrants(t, c.entrants);
            EXPECT_EQ(t.players.size(), 4 + c.entrants.size());
        }
    }
}

namespace {

// Two teams of two players, round 1 published; Baku acceleration as asked.
Tournament teamEvent(bool baku = false)
{
    Tournament t(QStringLiteral("Team Cup"));
    t.system = QStringLiteral("teamSwiss");
    t.plannedRounds = 5;
    if (baku) {
        t.acceleration = QStringLiteral("baku");
    }
    for (qint64 number = 1; number <= 4; ++number) {
        t.players.append(TournamentPlayer(QStringLiteral("P%1").arg(number), number));
    }
    TeamSettings settings(2);
    Team home(1, QStringLiteral("Home"));
    home.roster = {1, 2};
    Team away(2, QStringLiteral("Away"));
    away.roster = {3, 4};
    settings.teams = {home, away};
    TeamMatch match(1, 2, {MatchBoard(1, 1, 3, GameResult::white), MatchBoard(2, 2, 4, GameResult::draw)});
    // The optional list names teams, not players: with Baku, the group of round 1 is team 1.
    settings.rounds = {
        createTeamRound(1, {match}, true, baku ? std::optional<QList<qint64>>(QList<qint64>{1}) : std::nullopt)};
    t.teamEvent = settings;
    // The player rounds of a team event are derived from its team rounds, so they have to be built
    // before the fixture is used.
    rebuildIndividualRounds(t);
    return t;
}

} // namespace

// Nobody joins a roster, so the match stays as it is. Deriving the rounds once more on a copy must
// change nothing, which shows that registration left them exactly as derived.
TEST(EntrantRegistration, teamEntrantsAreAppendedAndTheBoardGamesDerivedAgain)
{
    Tournament t = teamEvent();
    ASSERT_NO_THROW(validateTournament(t));
    registerEntrants(t, {entrant("Reserve", 1800), entrant("Second reserve", 1700)});
    EXPECT_EQ(namesByNumber(t), (QStringList{"P1", "P2", "P3", "P4", "Reserve", "Second reserve"}));
    EXPECT_EQ(actions(t), (QStringList{"Added player", "Added player"}));
    EXPECT_FALSE(t.audit[0].contains("playerNumber"));
    Tournament derived = t;
    rebuildIndividualRounds(derived);
    EXPECT_EQ(t.rounds, derived.rounds);
    EXPECT_NO_THROW(validateTournament(t));
}

// Each case edits the player at index 1 of what make builds. The accepted edits in this table
// leave rating and title alone, so no previousRating may be logged.
TEST(EntrantCorrection, refusalsNameTheReason)
{
    const QString unavailable = QStringLiteral("Ranking corrections are unavailable for this tournament.");
    const QString draft = QStringLiteral("Discard or publish the draft pairing before correcting ranking data.");
    struct Case
    {
        const char* name;
        std::function<Tournament()> make;
        std::function<void(TournamentPlayer&)> edit;
        QString message; // empty: accepted
    };
    // swissAfter supplies at most three rounds, and the loop adds the same two pairings up to the
    // count asked for. Five rounds lie past the limit of renumbering and two lie within it, which
    // is what decides the two name cases.
    const auto roundRobin = [](int rounds) {
        return [rounds] {
            Tournament t = swissAfter(std::min(rounds, 3));
            t.system = QStringLiteral("roundRobin");
            while (t.rounds.size() < rounds) {
                t.rounds.append(makeRound(t.rounds.size() + 1, {{1, 2, GameResult::draw}, {3, 4, GameResult::draw}}));
            }
            return t;
        };
    };
    const auto withDraft = [] {
        Tournament t = swissAfter(3);
        t.rounds[2].published = false;
        return t;
    };
    const Case cases[] = {
        {"club after 5 round-robin rounds",
         roundRobin(5),
         [](TournamentPlayer& p) { p.club = QStringLiteral("Új Club"); },
         {}},
        {"rating in a round robin", roundRobin(5), [](TournamentPlayer& p) { p.rating = 2000; }, unavailable},
        {"title in a round robin",
         roundRobin(5),
         [](TournamentPlayer& p) { p.title = QStringLiteral("FM"); },
         unavailable},
        {"name in round robin after 5 rounds",
         roundRobin(5),
         [](TournamentPlayer& p) { p.name = QStringLiteral("X"); },
         {}},
        {"name in round robin after 2 rounds",
         roundRobin(2),
         [](TournamentPlayer& p) { p.name = QStringLiteral("X"); },
         unavailable},
        {"rating under a draft", withDraft, [](TournamentPlayer& p) { p.rating = 2000; }, draft},
        {"federation under a draft", withDraft, [](TournamentPlayer& p) { p.federation = QStringLiteral("AUT"); }, {}},
        {"sample tournament",
         [] {
             Tournament t = makeTournament(4);
             t.demo = true;
             return t;
         },
         [](TournamentPlayer& p) { p.club = QStringLiteral("C"); },
         QStringLiteral("Demo tournaments are read-only.")},
        {"unknown number",
         [] { return makeTournament(4); },
         [](TournamentPlayer& p) { p.number = 9; },
         QStringLiteral("The player is no longer registered.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tournament t = c.make();
        TournamentPlayer edited = t.players[1];
        c.edit(edited);
        if (c.message.isEmpty()) {
            updateRegisteredPlayer(t, edited);
            EXPECT_EQ(t.players[1], edited);
            EXPECT_EQ(t.audit.back()["action"], "Updated player");
            EXPECT_FALSE(t.audit.back().contains("previousRating"));
        } else {
            const Tournament before = t;
            EXPECT_EQ(refusal([&] { updateRegisteredPlayer(t, edited); }), c.message);
            EXPECT_TRUE(tournamentsEqual(t, before));
        }
    }
}

// The same correction is made after two rounds and after four. Below the limit of 4 it moves
// Player 04 from number 4 to 3 and Player 03 the other way; at the limit the new rating and title
// are stored but the numbers stay.
TEST(EntrantCorrection, aTitleChangeRenumbersUntilRoundFourOnly)
{
    // Player 04 (2370) is corrected to a GM rated 2380: level with Player 03 on rating, ahead on title.
    const auto correct = [](Tournament& t) {
        TournamentPlayer edited = t.players[3];
        edited.rating = 2380;
        edited.title = QStringLiteral("GM");
        updateRegisteredPlayer(t, edited);
    };

    Tournament early = swissAfter(2);
    correct(early);
    EXPECT_EQ(namesByNumber(early), (QStringList{"Player 01", "Player 02", "Player 04", "Player 03"}));
    EXPECT_EQ(actions(early), (QStringList{"Reassigned pairing numbers", "Updated player"}));
    const Json& entry = early.audit.back();
    EXPECT_EQ(entry["detail"], "Player 04");
    EXPECT_EQ(entry["playerNumber"], 3);
    EXPECT_EQ(entry["previousRating"], 2370);
    EXPECT_EQ(entry["previousTitle"], "");
    EXPECT_EQ(entry["pairingNumberChanged"], true);
    EXPECT_EQ(early.rounds[0].games[1], makeGame(2, 2, 3, GameResult::draw));
    EXPECT_NO_THROW(validateTournament(early));

    Tournament late = swissAfter(3);
    late.rounds.append(makeRound(4, {{1, 4, GameResult::white}, {2, 3, GameResult::white}}));
    correct(late);
    EXPECT_EQ(namesByNumber(late), (QStringList{"Player 01", "Player 02", "Player 03", "Player 04"}));
    EXPECT_EQ(actions(late), (QStringList{"Updated player"}));
    EXPECT_EQ(late.audit.back()["playerNumber"], 4);
    EXPECT_EQ(late.audit.back()["pairingNumberChanged"], false);
    EXPECT_EQ(late.players[3].title, QStringLiteral("GM"));
}

// 2450 keeps Player 01 on top. The field is still sorted and passed to reassignPairingNumbers, so
// this pins that a call which moves nobody leaves no log entry.
TEST(EntrantCorrection, aRatingChangeThatKeepsTheOrderLogsNoRenumbering)
{
    Tournament t = swissAfter(1);
    TournamentPlayer edited = t.players[0];
    edited.rating = 2450;
    updateRegisteredPlayer(t, edited);
    EXPECT_EQ(actions(t), (QStringList{"Updated player"}));
    EXPECT_EQ(t.audit.back()["playerNumber"], 1);
    EXPECT_EQ(t.audit.back()["pairingNumberChanged"], false);
}

TEST(EntrantCorrection, aTeamEventWithBakuStaysValidAfterAnEdit)
{
    // Its Baku groups live on the team rounds; storing player groups on the derived rounds would make
    // the document disagree with its own derivation.
    Tournament t = teamEvent(true);
    ASSERT_NO_THROW(validateTournament(t));
    TournamentPlayer edited = t.players[2];
    edited.club = QStringLiteral("Vasas");
    edited.rating = 1900;
    updateRegisteredPlayer(t, edited);
    // updateRegisteredPlayer skips fillBakuGroups for a team event, so the derived round still has
    // no player group even though the rating changed.
    EXPECT_FALSE(t.rounds[0].acceleratedPlayers);
    EXPECT_EQ(t.players[2].club, QStringLiteral("Vasas"));
    EXPECT_NO_THROW(validateTournament(t));
}

namespace {

// The plain rating 2100 and the rapid rating 1950 differ, so a test can tell which one was taken.
// The number 1 does not survive registration, which assigns a new one.
DirectoryPlayer record(const char* id, const char* name, const char* fideId = "")
{
    TournamentPlayer player(QString::fromUtf8(name), 1);
    player.fideId = QString::fromUtf8(fideId);
    player.federation = QStringLiteral("AUT");
    player.rating = 2100;
    player.ratings.insert(RatingCategory::rapid, 1950);
    return DirectoryPlayer(QString::fromUtf8(id), player);
}

const char* const IdA = "a0000000-0000-4000-8000-000000000001";
const char* const IdB = "b0000000-0000-4000-8000-000000000002";
const char* const IdC = "c0000000-0000-4000-8000-000000000003";

} // namespace

// Anna is skipped because her FIDE ID is the one given to the first player. Bea and Cili remain
// and take 5 and 6, so the count is 2.
TEST(DirectoryRegistration, skipsPeopleAlreadyRegisteredAndLogsTheCount)
{
    Tournament t = makeTournament(4);
    t.ratingCategory = RatingCategory::rapid;
    t.players[0].fideId = QStringLiteral("720011");
    const QList<DirectoryPlayer> library = {record(IdA, "Anna", "720011"), record(IdB, "Bea"), record(IdC, "Cili")};

    EXPECT_EQ(
        registerDirectoryPlayers(t, library, {QString::fromUtf8(IdA), QString::fromUtf8(IdB), QString::fromUtf8(IdC)}),
        2);
    ASSERT_EQ(t.players.size(), 6);
    EXPECT_EQ(t.players[4].name, QStringLiteral("Bea"));
    EXPECT_EQ(t.players[4].number, 5);
    EXPECT_EQ(t.players[4].directoryId, QString::fromUtf8(IdB));
    EXPECT_EQ(t.players[4].federation, QStringLiteral("AUT"));
    // Rated in the tournament's category.
    EXPECT_EQ(t.players[4].rating, 1950);
    EXPECT_EQ(actions(t), (QStringList{"Added player", "Added player", "Registered directory players"}));
    EXPECT_EQ(t.audit.back()["detail"], "2 players");
    EXPECT_NO_THROW(validateTournament(t));

    // Selecting only people already registered still logs, with 0.
    registerDirectoryPlayers(t, library, {QString::fromUtf8(IdB)});
    // Bea was registered by the first call, so the list of entrants comes out empty; the summary
    // is logged regardless.
    EXPECT_EQ(t.audit.back()["detail"], "0 players");
    EXPECT_EQ(t.players.size(), 6);
}

// Anna is in the library and is built first, then the second id is not found. The whole selection
// is built before anyone is registered, so Anna does not get in either.
TEST(DirectoryRegistration, aRecordDeletedMeanwhileFailsTheWholeSelection)
{
    Tournament t = makeTournament(4);
    const Tournament before = t;
    const QList<DirectoryPlayer> library = {record(IdA, "Anna")};
    EXPECT_EQ(refusal([&] {
                  registerDirectoryPlayers(t, library, {QString::fromUtf8(IdA), QString::fromUtf8(IdB)});
              }),
              QStringLiteral("A selected player is no longer available."));
    EXPECT_TRUE(tournamentsEqual(t, before));
}

// Three entrants meet the library: own carries Anna's FIDE ID and is linked to her record, other
// carries it without the link, and noFide has none. Only other counts as a duplicate.
TEST(DirectoryRegistration, libraryFideIdDuplicatesIgnoreTheEntrantsOwnRecordAndEmptyIds)
{
    const DirectoryPlayer anna = record(IdA, "Anna", "720011");
    TournamentPlayer own = entrant("Anna", 2100, "720011");
    own.directoryId = QString::fromUtf8(IdA);
    TournamentPlayer other = entrant("Anna Again", 2100, "720011");
    TournamentPlayer noFide = entrant("Nobody", 1500);
    EXPECT_FALSE(isDuplicateLibraryFideId(own, anna));
    EXPECT_TRUE(isDuplicateLibraryFideId(other, anna));
    EXPECT_FALSE(isDuplicateLibraryFideId(noFide, record(IdB, "Bea")));
    // The error type is named because this check throws FormatError, not the default StateError.
    // The duplicate is second in the list, so the search has to go past Bea.
    EXPECT_EQ(refusal<FormatError>([&] {
                  requireUniqueLibraryFideId(other, {record(IdB, "Bea"), anna});
              }),
              QStringLiteral("This FIDE ID already exists in the player library. Choose that player."));
    EXPECT_NO_THROW(requireUniqueLibraryFideId(own, {anna}));
    EXPECT_NO_THROW(requireUniqueLibraryFideId(noFide, {record(IdB, "Bea")}));
}

TEST(RatingFor, aCategoryEntryWinsAndThePlainRatingStandsInForStandardOnly)
{
    struct Case
    {
        qint64 rating;
        QList<std::pair<RatingCategory, qint64>> ratings;
        RatingCategory category;
        qint64 expected;
    };
    // The third case is the edge: as soon as one category has an entry, here rapid 1900, the plain
    // 2100 no longer stands in for standard and the result is 0. In the last case the standard
    // entry 2050 wins over the plain 2100.
    const Case cases[] = {
        {2100, {}, RatingCategory::standard, 2100},
        {2100, {}, RatingCategory::rapid, 0},
        {2100, {{RatingCategory::rapid, 1900}}, RatingCategory::standard, 0},
        {2100, {{RatingCategory::rapid, 1900}}, RatingCategory::rapid, 1900},
        {2100, {{RatingCategory::standard, 2050}}, RatingCategory::standard, 2050},
    };
    for (const Case& c : cases) {
        TournamentPlayer player(QStringLiteral("P"), 1);
        player.rating = c.rating;
        for (const auto& [category, value] : c.ratings) {
            player.ratings.insert(category, value);
        }
        EXPECT_EQ(player.ratingFor(c.category), c.expected);
    }
}

TEST(ListFolds, maxNumberFoldIsZeroForNoRecords)
{
    EXPECT_EQ(maxNumberFold(QList<Game>{}), 0);
    // The result is the board of the bye, 2, not the pairing number 3 of the player who has it.
    EXPECT_EQ(maxNumberFold(makeRound(1, {{1, 2, GameResult::draw}, {3, 0, GameResult::bye}}).games), 2);
    const QList<DirectoryPlayer> library = {record(IdA, "Anna"), record(IdB, "Bea")};
    EXPECT_EQ(std::find_if(library.begin(), library.end(), matchesCapturedKey(QString::fromUtf8(IdB)))->player().name,
              QStringLiteral("Bea"));
}
