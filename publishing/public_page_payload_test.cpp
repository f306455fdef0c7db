/*
 * Tests the public page payload with two hand-built tournaments, one individual and one for teams,
 * whose data is chosen to hit the special cases. Two golden tests compare the complete text with
 * stored files, so member order and number format count as well as values; the other tests pin
 * down single rules and the small helpers for texts, dates and games. The fixtures are returned by
 * value, so a test may edit its own without touching another. A change to a fixture means working
 * out the expected numbers again and rewriting its golden file.
 */
#include "publishing/public_page_payload.h"

#include "core/scoring.h"
#include "core/team_validation.h"
#include "core/tournament.h"

#include <QFile>

#include <gtest/gtest.h>

namespace bv::publishing {
namespace {

using core::Game;
using core::GameResult;
using core::Json;
using core::MatchBoard;
using core::Round;
using core::Team;
using core::TeamMatch;
using core::TeamSettings;
using core::Tournament;
using core::TournamentPlayer;

TournamentPlayer player(qint64 number, const QString& name, qint64 rating)
{
    TournamentPlayer p(name, number);
    p.rating = rating;
    return p;
}

Round round(qint64 number, bool published, QList<Game> games)
{
    Round r;
    r.number = number;
    r.published = published;
    r.games = std::move(games);
    return r;
}

Game game(qint64 board, qint64 white, qint64 black, GameResult result)
{
    Game g;
    g.board = board;
    g.white = white;
    g.black = black;
    g.result = result;
    return g;
}

// Five entrants over four rounds, the third an unpublished draft: titles, an unrated entrant (so
// the rating tie-break is left out), a withdrawn one, texts with control characters, a bye, a
// pending game and a point assignment, plus the private fields that must never be published.
Tournament springOpen()
{
    // The tab must come out as a single blank in the published name.
    Tournament t(QStringLiteral("Spring Open\t2024"));
    t.id = QStringLiteral("5b0c2f1e-8d3a-4c1b-9e2f-0a1b2c3d4e5f");
    t.city = QStringLiteral("Győr");
    t.startDate = QStringLiteral("2024-02-29");
    // A date with a time attached is longer than ten characters, so the payload holds "" for the
    // end date.
    t.endDate = QStringLiteral("2024-05-01T10:00");
    t.arbiter = QStringLiteral("IA Kovács Anna");
    t.plannedRounds = 4;
    // ARO stands in the middle on purpose of position: when it is excluded, its null must sit
    // between two real values.
    t.tieBreaks = {QStringLiteral("BH/C1"), QStringLiteral("ARO"), QStringLiteral("SB")};
    // Round 1 has a good date and round 2 has month 13, so the second is published as "".
    t.roundDates = {QStringLiteral("2024-02-29"), QStringLiteral("2024-13-01")};

    TournamentPlayer first = player(1, QStringLiteral("Almási Zoltán"), 2650);
    first.title = QStringLiteral("GM");
    first.federation = QStringLiteral("HUN");
    first.club = QStringLiteral("Aquaprofit\tNagykanizsa");
    first.fideId = QStringLiteral("700037");
    first.birthDate = QStringLiteral("1976-08-29");
    first.sex = QStringLiteral("m");
    TournamentPlayer second = player(2, QStringLiteral("Bérczes Dávid"), 2500);
    second.title = QStringLiteral("IM");
    second.federation = QStringLiteral("HUN");
    // A requested bye for a later round is private, and no byes member may appear in the payload.
    second.byes.insert(4, 0.5);
    // The rating of 0 is what makes the calculator leave out ARO. The two line breaks in the name
    // form one control run and become one blank.
    TournamentPlayer third = player(3, QStringLiteral("Carlsen\n\nfan"), 0);
    third.federation = QStringLiteral("NOR");
    third.club = QStringLiteral("   ");
    TournamentPlayer fourth = player(4, QStringLiteral("Papp Dóra"), 2200);
    fourth.title = QStringLiteral("WFM");
    fourth.active = false;
    // The name consists of control characters alone and is cleaned to "", yet the name member is
    // still written.
    TournamentPlayer fifth = player(5, QString::fromUtf16(u"\u0001\u0002"), 1900);
    // Tests reach players by position, so player 3 is players[2]; keep this order.
    t.players = {first, second, third, fourth, fifth};

    // Round 4 is published but follows the draft round 3, and player 5 wins in it. If it were
    // counted by mistake, that player's score would rise from 1.5 to 2.5.
    t.rounds = {
        round(1,
              true,
              {game(1, 1, 3, GameResult::white), game(2, 4, 2, GameResult::draw), game(3, 5, 0, GameResult::bye)}),
        round(2,
              true,
              {game(1, 2, 1, GameResult::pending), game(2, 3, 5, GameResult::black), game(3, 4, 0, GameResult::halfBye)}),
        round(3, false, {game(1, 1, 5, GameResult::pending), game(2, 2, 3, GameResult::pending)}),
        round(4, true, {game(1, 5, 1, GameResult::white)}),
    };
    // The half point is taken from player 5 even when no round is shown, which the draft test uses
    // to tell adjustments from game points.
    core::PointAdjustment penalty;
    penalty.points = -0.5;
    penalty.round = 0;
    penalty.players = {5};
    t.pointAdjustments = {penalty};
    // Puts a recognisable text into the activity log so that the privacy test can search for it.
    t.logActivity(QStringLiteral("Paired round 1"), QStringLiteral("private detail"));
    return t;
}

Team team(qint64 number, const QString& name, QList<qint64> roster)
{
    Team t(number, name);
    t.roster = std::move(roster);
    return t;
}

// Three two-board teams of one event group: a match won by the home team with a typed point
// assignment over its result, a pairing-allocated bye, a match forfeited by the home side, a
// withdrawn team and an unpublished third round.
Tournament teamCup()
{
    Tournament t(QStringLiteral("Team Cup"));
    t.id = QStringLiteral("0d6f3b1a-2c4e-4f5a-8b9c-1d2e3f4a5b6c");
    t.eventId = QStringLiteral("9a8b7c6d-5e4f-4a3b-9c2d-1e0f9a8b7c6d");
    // The group name reaches the payload because eventId is set above.
    t.groupName = QStringLiteral("Open");
    t.system = QStringLiteral("teamSwiss");
    t.city = QStringLiteral("Szeged");
    t.federation = QStringLiteral("HUN");
    t.startDate = QStringLiteral("2025-05-01");
    t.endDate = QStringLiteral("2025-05-02");
    t.arbiter = QStringLiteral("IA Kiss Judit");
    t.plannedRounds = 3;
    t.roundDates = {QStringLiteral("2025-05-01"), QStringLiteral("2025-05-02"), QStringLiteral("2025-05-02")};
    const QString names[] = {QStringLiteral("Alpha One"),
                             QStringLiteral("Alpha Two"),
                             QStringLiteral("Bravo One"),
                             QStringLiteral("Bravo Two"),
                             QStringLiteral("Charlie One"),
                             QStringLiteral("Charlie Two")};
    for (qint64 n = 1; n <= 6; ++n) {
        // Ratings fall by 50 from 2250 for player 1 to 2000 for player 6, so no entrant is
        // unrated.
        TournamentPlayer p = player(n, names[n - 1], 2300 - 50 * n);
        p.federation = QStringLiteral("HUN");
        t.players.append(p);
    }
    TeamSettings settings(2);
    settings.teams = {team(1, QStringLiteral("Alpha"), {1, 2}),
                      team(2, QStringLiteral("Bravo\r\nSC"), {3, 4}),
                      team(3, QStringLiteral("Charlie"), {5, 6})};
    settings.teams[2].active = false;
    // In round 2 Bravo forfeits at home while both boards are still pending, so the results
    // published for those boards can come from the forfeit alone. The third round is a draft and
    // must vanish from both round lists.
    settings.rounds = {
        core::createTeamRound(1,
                              {TeamMatch(1,
                                         2,
                                         {MatchBoard(1, 1, 3, GameResult::white, true, true),
                                          MatchBoard(2, 2, 4, GameResult::draw, true, false)}),
                               TeamMatch(3, 0, {}, QStringLiteral("U"))},
                              true),
        core::createTeamRound(2,
                              {TeamMatch(2,
                                         3,
                                         {MatchBoard(1, 3, 5, GameResult::pending, true, true),
                                          MatchBoard(2, 4, 6, GameResult::pending, true, false)},
                                         std::nullopt,
                                         QStringLiteral("home")),
                               TeamMatch(1, 0, {}, QStringLiteral("H"))},
                              true),
        core::createTeamRound(3, {TeamMatch(1, 3, {MatchBoard(1, 1, 5), MatchBoard(2, 2, 6)})}, false),
    };
    // Applies to Alpha's win in round 1 and differs from the computed points, so the test can see
    // which of the two was written.
    core::TeamPointAdjustment bonus;
    bonus.type = QStringLiteral("W");
    bonus.matchPoints = 3;
    bonus.gamePoints = 2;
    bonus.round = 1;
    bonus.teams = {1};
    settings.adjustments = {bonus};
    // The settings are copied into the tournament, so they must be complete by now, and the
    // rebuild below needs the event in place.
    t.teamEvent = settings;
    core::rebuildIndividualRounds(t);
    return t;
}

// Returns an empty array if the file cannot be opened. The payload text ends in a line break and
// is never empty, so a missing golden file fails the comparison.
QByteArray golden(const char* name)
{
    QFile file(QStringLiteral(BV_SOURCE_DIR "/publishing/testdata/%1").arg(QLatin1String(name)));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The payload's text as the golden files hold it; BV_UPDATE_GOLDEN=1 rewrites them.
void expectGolden(const Json& payload, const char* name)
{
    // Indented by two blanks per level and closed with a line break; the stored files must have
    // the same form.
    const QByteArray text = QByteArray::fromStdString(payload.dump(2)) + '\n';
    if (qEnvironmentVariableIsSet("BV_UPDATE_GOLDEN")) {
        // The file object lives in this block so that it is closed, and its data flushed, before
        // golden() reads the same path below. In this mode the comparison runs against the text
        // just written, so it says nothing about whether the new content is right; check the
        // changed file itself.
        QFile file(QStringLiteral(BV_SOURCE_DIR "/publishing/testdata/%1").arg(QLatin1String(name)));
        // A fatal assertion returns from the function it stands in, which is why this helper has
        // to return void.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    EXPECT_EQ(text.toStdString(), golden(name).toStdString());
}

TEST(PublicPagePayload, individualTournamentMatchesItsGoldenFileByteForByte)
{
    expectGolden(buildPublicPagePayload(springOpen()), "individual_payload.expected");
}

TEST(PublicPagePayload, teamTournamentMatchesItsGoldenFileByteForByte)
{
    expectGolden(buildPublicPagePayload(teamCup()), "team_payload.expected");
}

TEST(PublicPagePayload, leavesTheTournamentUnchangedAndPublishesNothingPrivate)
{
    const Tournament t = springOpen();
    // The full JSON form, taken before and after the build, shows that the argument was not
    // altered.
    const Json before = t.toJson();
    const std::string text = buildPublicPagePayload(t).dump();
    EXPECT_EQ(t.toJson(), before);
    // The list mixes private values with member names, and the search covers the whole dumped
    // text. "byes" is fine as a needle because the public output uses the singular "bye".
    for (const char* secret : {"700037", "1976-08-29", "private detail", "byes", "audit", "fideId", "birth"}) {
        EXPECT_EQ(text.find(secret), std::string::npos) << secret;
    }
}

TEST(PublicPagePayload, roundsStopAtTheFirstDraftAndTheStandingsCountOnlyThem)
{
    Tournament t = springOpen();
    Json payload = buildPublicPagePayload(t);
    // Fatal, because the next line indexes the second round.
    ASSERT_EQ(payload["rounds"].size(), 2u);
    EXPECT_EQ(payload["rounds"][1]["n"], 2);
    // Player 5 scored a bye and a win in rounds 1 and 2, less the half point: round 4 does not count.
    for (const Json& row : payload["standings"]) {
        // The sum is 1 for the bye, 1 for the win as Black and -0.5 for the penalty, which makes
        // 1.5.
        if (row["n"] == 5) {
            EXPECT_EQ(row["pts"].get<double>(), 1.5);
        }
    }

    // With the first round a draft nothing is left to score: each player has 0 except player 5,
    // who keeps the penalty of -0.5.
    t.rounds[0].published = false;
    payload = buildPublicPagePayload(t);
    EXPECT_EQ(payload["rounds"], Json::array());
    for (const Json& row : payload["standings"]) {
        EXPECT_EQ(row["pts"].get<double>(), row["n"] == 5 ? -0.5 : 0.0);
    }
}

TEST(PublicPagePayload, standingsRowsHoldOneValuePerCodeWithNullForExcludedCodes)
{
    Tournament t = springOpen();
    Json payload = buildPublicPagePayload(t);
    EXPECT_EQ(payload["excludedTieBreaks"], Json::array({"ARO"}));
    for (const Json& row : payload["standings"]) {
        ASSERT_EQ(row["tb"].size(), 3u);
        EXPECT_TRUE(row["tb"][1].is_null());
        // Tie-break values are stored as doubles, so even a whole number stays a float in the
        // payload.
        EXPECT_TRUE(row["tb"][0].is_number_float());
    }

    // Position 2 is player 3, the one entrant without a rating. Once it is set, ARO gets a number
    // and the list of excluded codes disappears.
    t.players[2].rating = 1800; // every entrant rated: nothing is left out
    payload = buildPublicPagePayload(t);
    EXPECT_FALSE(payload.contains("excludedTieBreaks"));
    EXPECT_TRUE(payload["standings"][0]["tb"][1].is_number());
}

TEST(PublicPagePayload, playerMembersArePresentOnlyWhenStored)
{
    // The player list is copied out, not bound by reference, since the payload it belongs to is a
    // temporary that ends with this statement.
    const Json players = buildPublicPagePayload(springOpen())["players"];
    EXPECT_EQ(players[0].dump(),
              R"({"n":1,"name":"Almási Zoltán","title":"GM","rating":2650,"fed":"HUN","club":"Aquaprofit Nagykanizsa"})");
    // A rating of 0 and an empty title leave no member, while a club of three blanks counts as
    // stored and is cleaned to "".
    EXPECT_EQ(players[2].dump(), R"({"n":3,"name":"Carlsen fan","fed":"NOR","club":""})");
    EXPECT_EQ(players[3].dump(), R"({"n":4,"name":"Papp Dóra","title":"WFM","rating":2200,"out":true})");
    // The name is written even when it is empty; the other texts are missing because nothing was
    // stored for them.
    EXPECT_EQ(players[4].dump(), R"({"n":5,"name":"","rating":1900})");
}

TEST(PublicPagePayload, gameEntriesCarryPointsOnlyOnceDecided)
{
    const core::ScoringRules scoring;
    EXPECT_EQ(publicGameEntry(1, 2, 1, GameResult::pending, scoring).dump(),
              R"({"b":1,"w":2,"k":1,"r":"pending","res":"–"})");
    // With Black 0 the entry ends after White's points and has no bs member.
    EXPECT_EQ(publicGameEntry(3, 5, 0, GameResult::bye, scoring).dump(),
              R"({"b":3,"w":5,"k":0,"r":"bye","res":"1 bye","ws":1.0})");
    EXPECT_EQ(publicGameEntry(2, 3, 5, GameResult::whiteForfeit, scoring).dump(),
              R"({"b":2,"w":3,"k":5,"r":"whiteForfeit","res":"+–−","ws":1.0,"bs":0.0})");
    // With 3 points for a win and 1 for a draw, the draw below must give each side 1.0 while its
    // label stays the same.
    core::ScoringRules football;
    football.win = 3;
    football.draw = 1;
    EXPECT_EQ(publicGameEntry(1, 1, 2, GameResult::draw, football).dump(),
              R"({"b":1,"w":1,"k":2,"r":"draw","res":"½–½","ws":1.0,"bs":1.0})");
    // The label names the points under the given rules, here 3 for a full bye.
    EXPECT_EQ(publicGameEntry(4, 7, 0, GameResult::fullBye, football)["res"], "3 requested bye");
}

TEST(PublicPagePayload, teamPayloadKeepsTheTopLevelListsEmptyAndOverridesForfeitedBoards)
{
    Tournament t = teamCup();
    Json payload = buildPublicPagePayload(t);
    EXPECT_EQ(payload["group"], "Open");
    EXPECT_EQ(payload["standings"], Json::array());
    EXPECT_EQ(payload["tieBreaks"], Json::array());
    ASSERT_EQ(payload["rounds"].size(), 2u);
    EXPECT_EQ(payload["rounds"][0]["games"], Json::array());

    // This refers into payload, so it must not be used after payload is assigned again at the end
    // of the test.
    const Json& rounds = payload["team"]["rounds"];
    ASSERT_EQ(rounds.size(), 2u);
    const Json& bye = rounds[0]["matches"][1];
    // The exact text also proves that a bye has neither away points nor a boards member.
    EXPECT_EQ(bye.dump(), R"({"home":3,"away":0,"done":true,"bye":"U","hmp":1.0,"hgp":1.0})");
    const Json& forfeited = rounds[1]["matches"][0];
    EXPECT_EQ(forfeited["forfeit"], "home");
    // The match counts as done although both of its boards are stored as pending.
    EXPECT_EQ(forfeited["done"], true);
    // Bravo forfeits as the home team: with White on board 1 it loses to Black, and with Black on
    // board 2 it loses to White.
    EXPECT_EQ(forfeited["boards"][0]["r"], "blackForfeit");
    EXPECT_EQ(forfeited["boards"][0]["hw"], true);
    EXPECT_EQ(forfeited["boards"][1]["r"], "whiteForfeit");
    EXPECT_EQ(forfeited["boards"][1]["hw"], false);
    // The typed assignment for the win replaces Alpha's computed points in round 1.
    EXPECT_EQ(rounds[0]["matches"][0]["hmp"].get<double>(), 3.0);
    EXPECT_EQ(rounds[0]["matches"][0]["hgp"].get<double>(), 2.0);

    // A bye match that stores no bye type is written as "U".
    t.teamEvent->rounds[0].matches[1].byeType.reset();
    payload = buildPublicPagePayload(t);
    EXPECT_EQ(payload["team"]["rounds"][0]["matches"][1]["bye"], "U");
}

TEST(PublicPagePayload, cleanTextFoldsControlRunsTrimsAndCutsByCodeUnits)
{
    struct Case
    {
        QString input;
        qsizetype limit;
        QString expected;
    };
    // The length is 98 + 2 + 30 = 130, which puts the two blanks exactly before the cut at 100.
    const QString long130 = QString(QStringLiteral("a")).repeated(98) + QStringLiteral("  ") + QString(30, u'b');
    const Case cases[] = {
        {QStringLiteral("Club\t\t\nName"), 100, QStringLiteral("Club Name")},
        {QStringLiteral("A\u007FB"), 100, QStringLiteral("A B")},
        {QString::fromUtf16(u"\u0001\u001F"), 100, QString()},
        {QStringLiteral("  padded \n"), 100, QStringLiteral("padded")},
        // Cut at 100 code units, then trimmed again: the blanks at the cut go.
        {long130, 100, QString(QStringLiteral("a")).repeated(98)},
        {QStringLiteral("abcdef"), 3, QStringLiteral("abc")},
        // A cut through a surrogate pair drops the half character.
        {QString::fromUtf16(u"ab\U0001F600"), 3, QStringLiteral("ab")},
        {QString::fromUtf16(u"ab\U0001F600"), 4, QString::fromUtf16(u"ab\U0001F600")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cleanPublicText(c.input, c.limit), c.expected) << c.input.toStdString();
    }
    // With no blank at the cut, nothing more is trimmed and the full 100 units remain.
    EXPECT_EQ(cleanPublicText(QString(130, u'x'), 100).size(), 100);
}

TEST(PublicPagePayload, checkedDatesKeepOnlyRealCalendarDays)
{
    // The entries cover each way to fail: a 29 February outside a leap year, a month of 0 or 13, a
    // 31st in a month of 30 days, and texts that are not ten characters long. The years 2000 and
    // 1900 fix both sides of the century rule.
    const std::pair<const char*, const char*> cases[] = {
        {"2024-02-29", "2024-02-29"},
        {"2023-02-29", ""},
        {"2024-13-01", ""},
        {"2024-04-31", ""},
        {"2024-00-10", ""},
        {"2024-05-01T10:00", ""},
        {"2024-5-01", ""},
        {" 2024-05-01", ""},
        {"", ""},
        {"2000-02-29", "2000-02-29"},
        {"1900-02-29", ""},
    };
    for (const auto& [input, expected] : cases) {
        EXPECT_EQ(checkPublicDate(QString::fromLatin1(input)), QString::fromLatin1(expected)) << input;
    }
    // Digits of other scripts are no date digits.
    EXPECT_EQ(checkPublicDate(QString::fromUtf16(u"\u0662024-05-01")), QString());
}

} // namespace
} // namespace bv::publishing
