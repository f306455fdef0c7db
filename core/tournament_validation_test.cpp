/*
 * Tests the text checks with tables of inputs and the document check with deliberate faults. The
 * document tests start from one small valid tournament, change it through a function and compare
 * the first message thrown, or the word "valid", with the expected one. One table follows the
 * order of the checks and proves which fault wins when many are present; the other probes both
 * sides of the limits. Both depend on the exact rounds, boards and entrants of the shared starting
 * tournament.
 */
#include "core/tournament_validation.h"

#include "core/errors.h"
#include "core/event_operations.h"
#include "core/rules_test_fixtures.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <vector>

using namespace bv::core;
using namespace bv::core::testing;

TEST(EncodedTimeControl, followsTheGrammar)
{
    struct Case
    {
        const char* text;
        bool valid;
    };
    // The accepted cases cover each optional part: moves, increment, further periods and separate
    // controls for the two colours. The refused ones mostly break a single rule, such as a missing
    // number after a separator, a zero in front of the moves or a lower-case w.
    const Case cases[] = {
        {"5400+30", true},
        {"40/5400+30:1800+30", true},
        {"W5400+30-B3600+30", true},
        {"W40/5400:900+30-B3600", true},
        {"0", true},
        {"60:60:60", true},
        {"40/", false},
        {"040/5400", false},
        {"5400+", false},
        {"", false},
        {"+30", false},
        {"5400+30:", false},
        {"W5400", false},
        {"5400-B3600", false},
        {"w5400-B3600", false},
        {"W5400-B", false},
        {"5400 +30", false},
        {"5400+30 ", false},
        {"٥٤٠٠", false}, // digits of other scripts are not accepted
    };
    for (const Case& c : cases) {
        // The texts are decoded as UTF-8, since one case uses digits outside ASCII.
        EXPECT_EQ(isValidEncodedTimeControl(QString::fromUtf8(c.text)), c.valid) << c.text;
    }
}

TEST(EncodedTimeControl, limitsTheLengthTo200)
{
    // "1:1:...:1" with n periods has 2n - 1 characters.
    QString text = QStringLiteral("1");
    // Grows from 1 by two characters a turn and so reaches 199 exactly, with 100 periods.
    while (text.size() < 199) {
        text += QStringLiteral(":1");
    }
    ASSERT_EQ(text.size(), 199);
    // The added 0 turns the last period into "10", giving 200 characters of valid grammar. The
    // next line makes it "100", still valid grammar, so the length of 201 alone causes the
    // refusal.
    EXPECT_TRUE(isValidEncodedTimeControl(text + QStringLiteral("0")));
    EXPECT_FALSE(isValidEncodedTimeControl(text + QStringLiteral("00")));
}

TEST(CalendarDate, acceptsOnlyRealDatesInIsoForm)
{
    struct Case
    {
        const char* text;
        bool valid;
    };
    // The February cases cover the leap-year rule: divisible by 4, not divisible, by 400, and by
    // 100 but not 400. The later ones have a missing digit, no hyphens, a time added or a space in
    // front, and fail on length.
    const Case cases[] = {
        {"2024-02-29", true},
        {"2023-02-29", false},
        {"2000-02-29", true},
        {"1900-02-29", false},
        {"2025-12-31", true},
        {"2025-13-01", false},
        {"2025-00-10", false},
        {"2025-04-31", false},
        {"2025-04-00", false},
        {"2025-4-01", false},
        {"20250401", false},
        {"2025-04-01T10:00", false},
        {" 2025-04-01", false},
        {"", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isIsoCalendarDate(QString::fromUtf8(c.text)), c.valid) << c.text;
    }
}

TEST(OneDecimal, comparesTheDistanceToWholeTenthsWithTheTolerance)
{
    EXPECT_TRUE(hasOneDecimal(0.5, 0.001));
    // Binary fractions can't hold 99.9 or -9.9 exactly, so these limits need the tolerance to be
    // accepted reliably.
    EXPECT_TRUE(hasOneDecimal(99.9, 0.001));
    EXPECT_TRUE(hasOneDecimal(-9.9, 0.000001));
    EXPECT_TRUE(hasOneDecimal(0.1 + 0.2, 0.000001)); // binary noise is not a second decimal
    // Ten times 1.05 is about 10.5, half a unit away from a whole number and far beyond the
    // tolerance.
    EXPECT_FALSE(hasOneDecimal(1.05, 0.001));
    EXPECT_FALSE(hasOneDecimal(0.15, 0.000001));
    // Scaled to 10.0004, this is 0.0004 away from 10: inside 0.001 here, outside 0.000001 on the
    // next line.
    EXPECT_TRUE(hasOneDecimal(1.00004, 0.001));
    EXPECT_FALSE(hasOneDecimal(1.00004, 0.000001));
    EXPECT_FALSE(hasOneDecimal(std::numeric_limits<double>::quiet_NaN(), 0.001));
}

namespace {

using Fault = std::function<void(Tournament&)>;

// Five entrants, seven planned rounds, two published rounds with every player present.
Tournament validTournament()
{
    Tournament tournament = makeTournament(5, 7);
    // Entrant 5 has the bye here and entrant 4 in round 2, so all five appear in both rounds. The
    // tests below address games by position and board, with the bye last, and need adjusting if
    // this changes.
    tournament.rounds.append(
        makeRound(1, {{1, 2, GameResult::white}, {3, 4, GameResult::draw}, {5, 0, GameResult::bye}}));
    tournament.rounds.append(
        makeRound(2, {{1, 3, GameResult::white}, {2, 5, GameResult::draw}, {4, 0, GameResult::bye}}));
    return tournament;
}

// Turns the outcome into text, so that accepted and refused documents can be compared in the same
// way. Exceptions other than FormatError are not caught and fail the test.
QString firstFault(const Tournament& tournament)
{
    try {
        validateTournament(tournament);
    } catch (const FormatError& error) {
        return error.message();
    }
    return QStringLiteral("valid");
}

void prependGame(Tournament& t, qint64 board, qint64 white, qint64 black, GameResult result)
{
    // Games are checked in list order, so a faulty game placed first in round 2 is met before the
    // games already there.
    t.rounds[1].games.prepend(makeGame(board, white, black, result));
}

} // namespace

TEST(ValidateTournament, reportsTheFirstFailingCheckOfADocumentWithManyFaults)
{
    struct Check
    {
        const char* message;
        Fault fault; // breaks this check and no earlier one
    };
    // The entries stand in the order in which validateTournament makes its checks. A check that is
    // added or moved there needs its entry at the matching place here, or the combined run below
    // reports another message.
    const std::vector<Check> checks = {
        {"Enter a group name of up to 60 characters.",
         [](Tournament& t) {
             // The group name alone would be fine; the event ID is what breaks the rule.
             t.eventId = QStringLiteral("not-a-uuid");
             t.groupName = QStringLiteral("A");
         }},
        {"Invalid pairing correction revision.",
         [](Tournament& t) {
             t.rounds[0].correctionRevision = 3;
         }},
        {"Use a valid registration deadline.",
         [](Tournament& t) {
             // Operations are optional and validated when present, so they have to be created
             // before a bad deadline can be noticed.
             t.operations = EventOperations();
             t.operations->registrationDeadline = QStringLiteral("soon");
         }},
        {"Enter a tournament name of up to 160 characters.",
         [](Tournament& t) {
             // Not empty, but nothing except white space, which counts as a missing name.
             t.name = QStringLiteral("   ");
         }},
        {"Choose between 1 and 99 rounds.",
         [](Tournament& t) {
             t.plannedRounds = 100;
         }},
        {"Complete and publish every planned round before finishing the tournament.",
         [](Tournament& t) {
             // Two rounds are stored and seven planned, so the tournament can't be finished yet.
             t.finished = true;
         }},
        {"Scoring requires win > draw > loss, non-negative one-decimal values, and absence <= loss.",
         [](Tournament& t) {
             // Changes one value and leaves the rest of the scoring alone; 1.05 has a second
             // decimal.
             t.scoring.bye = 1.05;
         }},
        {"Baku requires a win to equal two draws and a zero-point loss.",
         [](Tournament& t) {
             t.acceleration = QStringLiteral("baku");
             // A win of 3 and a draw of 1 satisfy the general rule, which is checked earlier, but
             // 3 is not twice 1.
             t.scoring = ScoringRules{3, 1, 0, 0, 1};
         }},
        {"Unsupported pairing system.",
         [](Tournament& t) {
             t.system = QStringLiteral("swiss");
         }},
        {"Unsupported acceleration.",
         [](Tournament& t) {
             t.acceleration = QStringLiteral("fast");
         }},
        {"Baku acceleration requires a Swiss system.",
         [](Tournament& t) {
             t.system = QStringLiteral("roundRobin");
             t.acceleration = QStringLiteral("baku");
             // In the combined run the absence fault has already set a loss of 0.5, which the
             // earlier Baku scoring rule would report. The default scoring lets the check reach
             // the pairing system.
             t.scoring = ScoringRules();
         }},
        {"Unsupported tie-break.",
         [](Tournament& t) {
             t.tieBreaks = {QStringLiteral("XYZ")};
         }},
        {"Use Sonneborn–Berger or Koya for round-robin tournaments.",
         [](Tournament& t) {
             t.system = QStringLiteral("roundRobin");
             // The first option is allowed for a round robin, so the refusal comes from the
             // second, a variant of a code that is not.
             t.tieBreaks = {QStringLiteral("SB"), QStringLiteral("BH/C1")};
         }},
        {"This version supports up to 2000 players.",
         [](Tournament& t) {
             // Adds 1996 entrants to the five present, which makes 2001, one too many.
             for (qint64 n = 6; n <= 2001; ++n) {
                 t.players.append(TournamentPlayer(QStringLiteral("Extra"), n));
             }
         }},
        {"Round dates must be valid dates within the planned round count.",
         [](Tournament& t) {
             // The empty date is accepted and two dates fit into seven rounds, which leaves 30
             // February as the fault.
             t.roundDates = {QString(), QStringLiteral("2025-02-30")};
         }},
        {"Invalid deputy-arbiter metadata.",
         [](Tournament& t) {
             for (int i = 0; i < 101; ++i) {
                 t.deputyArbiters.append(QStringLiteral("Deputy"));
             }
         }},
        {"Invalid encoded time control.",
         [](Tournament& t) {
             t.encodedTimeControl = QStringLiteral("40/");
         }},
        {"Player directory identities must be valid and unique.",
         [](Tournament& t) {
             t.players[0].directoryId = QStringLiteral("x");
         }},
        {"Requested byes must be zero, half or imported full-point byes within the tournament.",
         [](Tournament& t) {
             // Round 1 lies within the plan, so the point value is what fails.
             t.players[0].byes.insert(1, 0.7);
         }},
        {"Player names and unique pairing numbers are required.",
         [](Tournament& t) {
             t.players[0].name.clear();
         }},
        {"Invalid player rating history.",
         [](Tournament& t) {
             // 2025 is not a leap year; value, category and source are all acceptable.
             t.players[0].ratingHistory.append(RatingHistoryEntry{
                 RatingCategory::standard, 2000, QStringLiteral("2025-02-29"), QStringLiteral("manual")});
         }},
        {"Ratings must be between 0 and 4000.",
         [](Tournament& t) {
             t.players[0].rating = 4001;
         }},
        {"FIDE IDs must be numeric and unique.",
         [](Tournament& t) {
             t.players[0].fideId = QStringLiteral("12a");
         }},
        {"Individual point assignments need one-decimal points from -9.9 to 99.9, valid rounds and unique registered "
         "players.",
         [](Tournament& t) {
             PointAdjustment adjustment;
             // Ten times 0.15 is 1.5, so this is no whole number of tenths, although it lies well
             // within the range.
             adjustment.points = 0.15;
             t.pointAdjustments.append(adjustment);
         }},
        {"Missing team competition data.",
         [](Tournament& t) {
             // This name counts as a Swiss system and passes the earlier system check; the absent
             // team data is noticed when the rounds are validated.
             t.system = QStringLiteral("teamSwiss");
         }},
        {"Invalid Baku acceleration history.",
         [](Tournament& t) {
             // Acceleration is not set to Baku here, so the list is refused for being there,
             // before its repeated number is looked at.
             t.rounds[1].acceleratedPlayers = QList<qint64>({1, 1});
         }},
        {"Rounds must be sequential.",
         [](Tournament& t) {
             t.rounds[1].number = 5;
         }},
        {"Invalid board number or bye result on a paired game.",
         [](Tournament& t) {
             // A win without an opponent. Board 13 is free and entrant 2 registered, so the
             // mismatch of result and missing black is the sole fault of this game.
             prependGame(t, 13, 2, 0, GameResult::white);
         }},
        {"Only one pairing-allocated bye is allowed per round.",
         [](Tournament& t) {
             // Both byes go to entrant 4, yet the second bye is what gets reported: that test runs
             // before the one for players paired twice.
             prependGame(t, 12, 4, 0, GameResult::bye);
             prependGame(t, 11, 4, 0, GameResult::bye);
         }},
        {"A player is missing or paired twice.",
         [](Tournament& t) {
             // This game passes by itself; the original game between 1 and 3 then finds both
             // already seen. Its board number is new, so the board check stays silent.
             prependGame(t, 10, 1, 3, GameResult::draw);
         }},
        {"Record every absence when absence points are non-zero.",
         [](Tournament& t) {
             t.scoring = ScoringRules{2, 1, 0.5, 0.5, 2};
             // Board 3 holds the bye of entrant 4. Without it, four of five entrants are recorded
             // while an absence is worth 0.5 points.
             t.rounds[1].games.removeIf([](const Game& g) { return g.board == 3; });
         }},
        {"Invalid Baku boundary player.",
         [](Tournament& t) {
             // Wrong in two ways, without Baku and not registered. The boundary is checked after
             // all rounds, which puts this entry last.
             t.bakuBoundary = 99;
         }},
    };

    // Fatal, because a fault in the starting tournament would make each result below meaningless.
    ASSERT_EQ(firstFault(validTournament()), QStringLiteral("valid"));
    for (std::size_t i = 0; i < checks.size(); ++i) {
        // Every later fault is present too; applied last to first so that this one wins shared fields.
        Tournament tournament = validTournament();
        // Counts from the last entry down to i itself. Several faults write the same field: for
        // the unsupported system, "teamSwiss" and "roundRobin" are set first and then overwritten
        // by "swiss".
        for (std::size_t j = checks.size(); j-- > i;) {
            checks[j].fault(tournament);
        }
        EXPECT_EQ(firstFault(tournament), QString::fromUtf8(checks[i].message)) << "check " << i + 1;

        // Applied alone, the fault must give the same message, which shows that it doesn't depend
        // on the later ones.
        Tournament alone = validTournament();
        checks[i].fault(alone);
        EXPECT_EQ(firstFault(alone), QString::fromUtf8(checks[i].message)) << "check " << i + 1 << " alone";
    }
}

TEST(ValidateTournament, limitsAtTheirEdges)
{
    struct Case
    {
        const char* name;
        Fault change;
        const char* message; // "valid" when accepted
    };
    const char* const nameMessage = "Enter a tournament name of up to 160 characters.";
    const char* const roundsMessage = "Choose between 1 and 99 rounds.";
    const char* const scoringMessage =
        "Scoring requires win > draw > loss, non-negative one-decimal values, and absence <= loss.";
    const char* const playerMessage = "Player names and unique pairing numbers are required.";
    const char* const historyMessage = "Invalid player rating history.";
    const char* const fideMessage = "FIDE IDs must be numeric and unique.";
    const char* const boardMessage = "Invalid board number or bye result on a paired game.";
    const char* const adjustmentMessage = "Individual point assignments need one-decimal points from -9.9 to 99.9, "
                                          "valid rounds and unique registered players.";
    // Builds an entry with valid value and source, so that a case differs in date or category
    // alone.
    const auto history = [](const char* date, RatingCategory category = RatingCategory::standard) {
        return RatingHistoryEntry{category, 2000, QString::fromUtf8(date), QStringLiteral("csv")};
    };
    // The cases using these helpers capture them by value, so each stored function carries its own
    // copy.
    const auto adjustment = [](double points, qint64 round, QList<qint64> players) {
        PointAdjustment a;
        a.points = points;
        a.round = round;
        a.players = std::move(players);
        return a;
    };
    const Case cases[] = {
        {"name of 160", [](Tournament& t) { t.name = QString(160, QLatin1Char('n')); }, "valid"},
        {"name of 161", [](Tournament& t) { t.name = QString(161, QLatin1Char('n')); }, nameMessage},
        {"stand-alone name with a group",
         [](Tournament& t) { t.groupName = QStringLiteral("A"); },
         "Enter a group name of up to 60 characters."},
        {"group of 60",
         [](Tournament& t) {
             // An identifier in capital letters is accepted, together with the longest allowed
             // name.
             t.eventId = QStringLiteral("3F2B8C1E-0D4A-4E5B-9C6D-7E8F9A0B1C2D");
             t.groupName = QString(60, QLatin1Char('g'));
         },
         "valid"},
        {"group with a line break",
         [](Tournament& t) {
             t.eventId = QStringLiteral("3f2b8c1e-0d4a-4e5b-9c6d-7e8f9a0b1c2d");
             t.groupName = QStringLiteral("A\nB");
         },
         "Enter a group name of up to 60 characters."},
        {"fewer planned rounds than stored", [](Tournament& t) { t.plannedRounds = 1; }, roundsMessage},
        {"finished with an unpublished round",
         [](Tournament& t) {
             // The plan is lowered to the two stored rounds, so that the unpublished round is the
             // remaining obstacle; the next case shows the same document passing once both are
             // published.
             t.plannedRounds = 2;
             t.finished = true;
             t.rounds[1].published = false;
         },
         "Complete and publish every planned round before finishing the tournament."},
        {"finished and complete",
         [](Tournament& t) {
             t.plannedRounds = 2;
             t.finished = true;
         },
         "valid"},
        {"absence above loss", [](Tournament& t) { t.scoring.absence = 0.5; }, scoringMessage},
        {"scoring above 99.9", [](Tournament& t) { t.scoring.win = 100; }, scoringMessage},
        {"infinite scoring",
         [](Tournament& t) { t.scoring.bye = std::numeric_limits<double>::infinity(); },
         scoringMessage},
        {"round robin with SB and KS",
         [](Tournament& t) {
             t.system = QStringLiteral("roundRobin");
             t.tieBreaks = {QStringLiteral("SB"), QStringLiteral("KS")};
         },
         "valid"},
        {"round robin with AOB",
         [](Tournament& t) {
             t.system = QStringLiteral("roundRobin");
             t.tieBreaks = {QStringLiteral("AOB")};
         },
         "Use Sonneborn–Berger or Koya for round-robin tournaments."},
        {"no tie-breaks", [](Tournament& t) { t.tieBreaks.clear(); }, "valid"},
        {"2000 players",
         [](Tournament& t) {
             // Adds 1995 entrants to the five present and lands exactly on the limit. None of them
             // plays in a round, which is allowed while absences score nothing.
             for (qint64 n = 6; n <= 2000; ++n) {
                 t.players.append(TournamentPlayer(QStringLiteral("Extra"), n));
             }
         },
         "valid"},
        {"more round dates than rounds",
         [](Tournament& t) { t.roundDates = QStringList(8, QString()); },
         "Round dates must be valid dates within the planned round count."},
        {"player name of 100", [](Tournament& t) { t.players[4].name = QString(100, QLatin1Char('p')); }, "valid"},
        {"player name of 101",
         [](Tournament& t) { t.players[4].name = QString(101, QLatin1Char('p')); },
         playerMessage},
        {"pairing number 0", [](Tournament& t) { t.players[4].number = 0; }, playerMessage},
        {"pairing number 10000", [](Tournament& t) { t.players[4].number = 10000; }, playerMessage},
        {"repeated pairing number", [](Tournament& t) { t.players[4].number = 1; }, playerMessage},
        {"repeated directory id",
         [](Tournament& t) {
             t.players[0].directoryId = QStringLiteral("3f2b8c1e-0d4a-4e5b-9c6d-7e8f9a0b1c2d");
             // The identifier itself is valid, so the first entrant passes and the second fails
             // for repeating it.
             t.players[1].directoryId = t.players[0].directoryId;
         },
         "Player directory identities must be valid and unique."},
        {"bye beyond the plan",
         [](Tournament& t) { t.players[0].byes.insert(8, 0.5); },
         "Requested byes must be zero, half or imported full-point byes within the tournament."},
        {"rating of 4001 in a category",
         [](Tournament& t) { t.players[0].ratings.insert(RatingCategory::rapid, 4001); },
         historyMessage},
        {"history twice on one date",
         [=](Tournament& t) {
             // Both entries give the same key of category and date, so the second is refused even
             // though the two are identical.
             t.players[0].ratingHistory = {history("2025-03-01"), history("2025-03-01")};
         },
         historyMessage},
        {"one date in two categories",
         [=](Tournament& t) {
             // The same day in another category gives a different key, so both entries stand.
             t.players[0].ratingHistory = {history("2025-03-01"), history("2025-03-01", RatingCategory::blitz)};
         },
         "valid"},
        {"history from an unknown source",
         [=](Tournament& t) {
             RatingHistoryEntry entry = history("2025-03-01");
             entry.source = QStringLiteral("web");
             t.players[0].ratingHistory = {entry};
         },
         historyMessage},
        {"two empty FIDE ids", [](Tournament& t) { t.players[0].fideId = t.players[1].fideId = QString(); }, "valid"},
        {"FIDE id of 11 digits", [](Tournament& t) { t.players[0].fideId = QStringLiteral("12345678901"); }, "valid"},
        {"FIDE id of 12 digits",
         [](Tournament& t) { t.players[0].fideId = QStringLiteral("123456789012"); },
         fideMessage},
        {"repeated FIDE id",
         [](Tournament& t) { t.players[0].fideId = t.players[3].fideId = QStringLiteral("700"); },
         fideMessage},
        {"bye game with a win", [](Tournament& t) { t.rounds[0].games[2].result = GameResult::white; }, boardMessage},
        {"paired game with a full bye",
         [](Tournament& t) { t.rounds[0].games[0].result = GameResult::fullBye; },
         boardMessage},
        {"repeated board", [](Tournament& t) { t.rounds[0].games[1].board = 1; }, boardMessage},
        {"bye and zero bye",
         [](Tournament& t) {
             t.players.append(TournamentPlayer(QStringLiteral("Late"), 6));
             // Round 1 already has a pairing-allocated bye for entrant 5. A zero bye is a
             // different result and doesn't count against the limit of one per round; the new
             // entrant must be registered first.
             t.rounds[0].games.append(makeGame(4, 6, 0, GameResult::zeroBye));
         },
         "valid"},
        {"unregistered black",
         [](Tournament& t) { t.rounds[0].games[0].black = 9; },
         "A player is missing or paired twice."},
        {"missing player without absence points", [](Tournament& t) { t.rounds[1].games.removeLast(); }, "valid"},
        {"inactive player missing with absence points",
         [](Tournament& t) {
             t.scoring = ScoringRules{2, 1, 0.5, 0.5, 2};
             // Being inactive is no excuse: the count of recorded entrants is compared with all
             // registered ones, whatever their active flag says.
             t.players[3].active = false;
             t.rounds[1].games.removeLast();
         },
         "Record every absence when absence points are non-zero."},
        {"assignment of 0.15",
         [=](Tournament& t) { t.pointAdjustments = {adjustment(0.15, 0, {})}; },
         adjustmentMessage},
        {"assignments at the limits",
         [=](Tournament& t) {
             // Covers both ends of the points range and of the rounds: 0, and 7 as the last
             // planned one. The first assignment also shows that an empty player list is accepted.
             t.pointAdjustments = {adjustment(-9.9, 0, {}), adjustment(99.9, 7, {1, 2})};
         },
         "valid"},
        {"assignment below -9.9",
         [=](Tournament& t) { t.pointAdjustments = {adjustment(-10, 0, {})}; },
         adjustmentMessage},
        {"assignment after the plan",
         [=](Tournament& t) { t.pointAdjustments = {adjustment(1, 8, {})}; },
         adjustmentMessage},
        {"assignment to a player twice",
         [=](Tournament& t) {
             t.pointAdjustments = {adjustment(1, 0, {2, 2})};
         },
         adjustmentMessage},
        {"assignment to an unregistered player",
         [=](Tournament& t) { t.pointAdjustments = {adjustment(1, 0, {6})}; },
         adjustmentMessage},
        {"Baku group of registered players",
         [](Tournament& t) {
             // The accelerated group and the boundary player are accepted once Baku is switched
             // on; the two cases after this one show each of them refused without it.
             t.acceleration = QStringLiteral("baku");
             t.rounds[0].acceleratedPlayers = QList<qint64>({1, 2});
             t.bakuBoundary = 2;
         },
         "valid"},
        {"Baku group without Baku",
         [](Tournament& t) { t.rounds[0].acceleratedPlayers = QList<qint64>(); },
         "Invalid Baku acceleration history."},
        {"boundary without Baku", [](Tournament& t) { t.bakuBoundary = 2; }, "Invalid Baku boundary player."},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh tournament, so changes can't leak from one into the next.
        Tournament tournament = validTournament();
        c.change(tournament);
        EXPECT_EQ(firstFault(tournament), QString::fromUtf8(c.message)) << c.name;
    }
}
