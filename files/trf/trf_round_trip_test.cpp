// Writing a tournament as TRF26 and reading it back keeps what a report file can carry: a property
// over generated tournaments, each varied by its seed.
#include "core/baku_acceleration.h"
#include "core/errors.h"
#include "core/setup_rules.h"
#include "core/testing/tournament_fixtures.h"
#include "core/tie_break_code.h"
#include "core/tournament.h"
#include "core/tournament_validation.h"
#include "files/trf/trf_points.h"
#include "files/trf/trf_reader.h"
#include "files/trf/trf_test_fixtures.h"
#include "files/trf/trf_writer.h"
#include "standings/standings_calculator.h"

#include <QSet>

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <tuple>

namespace bv::files {
namespace {

using core::Game;
using core::GameResult;
using core::Tournament;

// The rated flag a game keeps through a report file: only games decided over the board carry it.
bool keptRated(const Game& game)
{
    // A result that was not played maps to letters such as + - F U H Z, which trfResultLetter
    // leaves alone when a game is unrated. The flag is lost for them, so true is expected whatever
    // the original held.
    return core::isPlayedGameResult(game.result) ? game.rated : true;
}

using GameKey = std::tuple<qint64, qint64, GameResult, bool>;

// Works out from the original what the writer can express for round index r. Each player has one
// cell per round, so a game is kept only if neither of its players already appeared in an earlier
// game of the round, matching the first-game rule of GameIndex in the writer.
std::vector<GameKey> expectedGames(const Tournament& t, qsizetype r)
{
    std::vector<GameKey> games;
    QSet<qint64> present;
    for (const Game& game : t.rounds[r].games) {
        // Black 0 means no opponent. After the first bye 0 sits in the set as well, so without the
        // test for 0 a second bye in the same round would be dropped as a duplicate.
        if (present.contains(game.white) || (game.black != 0 && present.contains(game.black))) {
            continue;
        }
        present.insert(game.white);
        present.insert(game.black);
        games.emplace_back(game.white, game.black, game.result, keptRated(game));
    }
    // A player without a game comes back with a zero-point bye.
    for (const core::TournamentPlayer& player : t.players) {
        if (!present.contains(player.number)) {
            games.emplace_back(player.number, 0, GameResult::zeroBye, true);
        }
    }
    // Sorting both sides by white, black, result and rated flag makes the comparison independent
    // of board order, which a report made of player lines does not state.
    std::sort(games.begin(), games.end());
    return games;
}

// Takes the games just as they were read, with no filtering of duplicates, so an extra or doubled
// game from the reader makes the comparison fail.
std::vector<GameKey> readGames(const Tournament& t, qsizetype r)
{
    std::vector<GameKey> games;
    for (const Game& game : t.rounds[r].games) {
        games.emplace_back(game.white, game.black, game.result, game.rated);
    }
    std::sort(games.begin(), games.end());
    return games;
}

// Requested byes of the rounds not yet held; a withdrawn player asks for a zero-point bye in each.
std::map<qint64, double> futureByes(const Tournament& t, const core::TournamentPlayer& player)
{
    // Byes requested for rounds already held are left out, because the writer lists requests from
    // the first round not yet held. With 3 of 5 rounds held, a withdrawn player who asked for 0.5
    // in round 4 yields 0.5 for round 4 and 0.0 for round 5: the explicit request goes before the
    // withdrawal.
    std::map<qint64, double> byes;
    for (qint64 r = t.rounds.size() + 1; r <= t.plannedRounds; ++r) {
        if (const double* points = player.byes.find(r)) {
            // The file has one letter each for 1.0 and 0.5 and puts any other value under Z, so a
            // request of, say, 0.25 is expected back as 0.0.
            byes[r] = *points == 1.0 || *points == 0.5 ? *points : 0.0;
        } else if (!player.active) {
            byes[r] = 0.0;
        }
    }
    return byes;
}

// Counts code points rather than UTF-16 units, so the cut cannot fall inside a surrogate pair. The
// count of 33 used below is the width of the name field in record 001.
QString firstCharacters(const QString& text, int count)
{
    const QList<uint> ucs4 = text.toUcs4();
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(ucs4.constData()),
                             std::min<qsizetype>(count, ucs4.size()));
}

// TRF26 by default; TRF16 carries no ranking record and no encoded time control, so those come back
// as a new tournament of the system has them.
void expectRoundTrip(const Tournament& original, bool trf16 = false)
{
    TrfWriteOptions options;
    options.trf16 = trf16;
    const QString text = writeTrf(original, options);
    Tournament read(QStringLiteral("?"));
    try {
        read = importTrf(text);
    } catch (const core::FormatError& error) {
        // FAIL returns from this function, so the comparisons below do not run against the
        // placeholder tournament and bury the parse error. The written text goes into the message
        // because the seed alone does not show it.
        FAIL() << "read back: " << error.message().toStdString() << "\n" << text.toStdString();
    }
    EXPECT_EQ(read.name, original.displayName());
    EXPECT_EQ(read.city, original.city);
    EXPECT_EQ(read.federation, original.federation);
    EXPECT_EQ(read.startDate, original.startDate);
    EXPECT_EQ(read.endDate, original.endDate);
    EXPECT_EQ(read.arbiter, original.arbiter);
    EXPECT_EQ(read.deputyArbiters, original.deputyArbiters);
    EXPECT_EQ(read.timeControl, original.timeControl);
    // The encoded value may have been derived while writing: an original with only the plain time
    // control 90+30 is expected back with 5400+30 in this field.
    EXPECT_EQ(read.encodedTimeControl, trf16 ? QString() : parseEncodedTimeControl(original).value_or(QString()));
    EXPECT_EQ(read.plannedRounds, original.plannedRounds);
    EXPECT_EQ(read.initialWhite, original.initialWhite);
    EXPECT_EQ(read.system, original.system);
    EXPECT_EQ(read.acceleration, original.acceleration);
    EXPECT_EQ(read.scoring, original.scoring);
    // The writer leaves these tie-breaks out of record 202 and normalises the spelling of the
    // others through parse and format, so the expectation is built by the same two steps.
    const QStringList omitted = standings::StandingsCalculator(original).omittedRatingTieBreaks();
    QStringList tieBreaks;
    for (const QString& option : original.tieBreaks) {
        if (!omitted.contains(option)) {
            tieBreaks.append(core::formatTieBreakOption(core::parseTieBreakOption(option)));
        }
    }
    if (trf16) {
        Tournament fresh(QStringLiteral("fresh"));
        core::changePairingSystem(fresh, original.system);
        tieBreaks = fresh.tieBreaks;
    }
    EXPECT_EQ(read.tieBreaks, tieBreaks);
    EXPECT_EQ(read.roundDates, original.roundDates);
    EXPECT_EQ(read.pointAdjustments, original.pointAdjustments);
    // A Baku tournament paired by nobody yet has no boundary; its groups come back under the boundary
    // they imply (compared below, round by round).
    if (original.bakuBoundary || original.acceleration != u"baku") {
        EXPECT_EQ(read.bakuBoundary, original.bakuBoundary);
    }

    // This has to be an ASSERT: the loop indexes both lists with the same i, and a shorter list on
    // the read side would be read past its end.
    ASSERT_EQ(read.players.size(), original.players.size());
    for (qsizetype i = 0; i < original.players.size(); ++i) {
        const core::TournamentPlayer& a = original.players[i];
        const core::TournamentPlayer& b = read.players[i];
        SCOPED_TRACE(a.number);
        EXPECT_EQ(b.number, a.number);
        EXPECT_EQ(b.name, firstCharacters(a.name, 33));
        EXPECT_EQ(b.rating, a.rating);
        EXPECT_EQ(b.fideId, a.fideId);
        EXPECT_EQ(b.federation, a.federation);
        EXPECT_EQ(b.title, a.title);
        EXPECT_EQ(b.sex, a.sex);
        EXPECT_EQ(b.birthDate, a.birthDate);
        std::map<qint64, double> byes;
        for (const auto& [round, points] : b.byes) {
            byes[round] = points;
        }
        EXPECT_EQ(byes, futureByes(original, a));
    }
    // Rounds are stored only as cells at the end of player lines. With no players there are no
    // such lines, so no round can come back, however many the original has.
    const qsizetype held = original.players.isEmpty() ? 0 : original.rounds.size();
    ASSERT_EQ(read.rounds.size(), held);
    for (qsizetype r = 0; r < held; ++r) {
        SCOPED_TRACE(r + 1);
        EXPECT_EQ(readGames(read, r), expectedGames(original, r));
    }
    // Runs over the planned rounds rather than the held ones, since the acceleration records also
    // describe rounds still to be paired.
    for (qint64 r = 1; r <= original.plannedRounds; ++r) {
        EXPECT_EQ(core::bakuGroupForRound(read, r), core::bakuGroupForRound(original, r))
            << "Baku group of round " << r;
    }
}

// A generated tournament, varied by the bits of the seed so that the cases cover what the format
// carries: dates, assignments, withdrawals and requested byes, unrated players and games, Baku
// acceleration, the other systems, unusual results, missing games and characters outside the BMP.
Tournament variedTournament(std::uint32_t seed)
{
    // Everything random below is drawn from this engine in a fixed order, so a seed reported by a
    // failing test rebuilds the same tournament. Adding or moving a draw changes what the later
    // ones give for that seed.
    std::mt19937 random(seed);
    core::fixtures::FixtureOptions options;
    // Sizes run from 3 to 31 players and 0 to 6 rounds, with 1 to 3 planned rounds still open.
    // Seed 10 gives 13 players, 3 rounds and 5 planned rounds, and as a multiple of 5 it also has
    // a draft last round.
    options.players = 3 + static_cast<int>(seed % 29);
    options.rounds = static_cast<int>(seed % 7);
    options.plannedRounds = options.rounds + static_cast<int>(seed % 3) + 1;
    options.seed = seed;
    options.lastRoundDraft = options.rounds > 0 && seed % 5 == 0;
    Tournament t = core::fixtures::makeTournament(options);
    // The size must not be zero, because it is the divisor of the remainder.
    const auto pick = [&random](qsizetype size) {
        return static_cast<qsizetype>(random() % static_cast<std::uint32_t>(size));
    };
    const auto playerNumber = [&] {
        return t.players[pick(t.players.size())].number;
    };

    // Settled before the other bits are looked at, because a Baku tournament skips the changes of
    // system and of scoring further down.
    const bool baku = (seed & 32) != 0;
    if ((seed & 1) != 0) {
        for (qint64 r = 0; r < t.plannedRounds; ++r) {
            // Rounds 2, 5 and 8 get no date, which checks that a gap keeps the later dates at
            // their own rounds. Round 1 is 2025-03-08, and with at most 9 planned rounds the days
            // stay within March.
            t.roundDates.append(r % 3 == 1 ? QString()
                                           : QStringLiteral("2025-03-%1").arg(8 + r, 2, 10, QLatin1Char('0')));
        }
    }
    if ((seed & 2) != 0) {
        t.pointAdjustments.append(core::PointAdjustment{0.5, std::min<qint64>(1, t.plannedRounds), {playerNumber()}});
        // The empty player list covers the case the writer puts down as 0000 instead of a list of
        // numbers.
        t.pointAdjustments.append(core::PointAdjustment{-1.5, 0, {}});
    }
    if ((seed & 4) != 0) {
        t.players[pick(t.players.size())].active = false;
        for (qint64 r = t.rounds.size() + 1; r <= t.plannedRounds; ++r) {
            const double choices[] = {0.0, 0.5, 1.0};
            t.players[pick(t.players.size())].byes.insert(r, choices[random() % 3]);
        }
    }
    if ((seed & 8) != 0) {
        t.players[pick(t.players.size())].rating = 0;
        t.tieBreaks = {QStringLiteral("BH/C1"), QStringLiteral("ARO"), QStringLiteral("SB"), QStringLiteral("TPR")};
    }
    if ((seed & 16) != 0) {
        for (core::Round& round : t.rounds) {
            // The pick may land on a bye, whose flag the file cannot carry; keptRated expects true
            // there.
            round.games[pick(round.games.size())].rated = false;
        }
    }
    if ((seed & 64) != 0 && !baku) {
        if (seed % 3 == 0) {
            t.system = QStringLiteral("roundRobin");
            t.tieBreaks = {QStringLiteral("SB"), QStringLiteral("KS/L+2"), QStringLiteral("DE")};
        } else {
            t.system = QStringLiteral("dubov");
        }
    }
    if ((seed & 128) != 0) {
        // The name has 34 characters, one more than the field holds, and two of them need a
        // surrogate pair, so it is 36 UTF-16 units long. A correct cut drops just the final r;
        // counting units instead would lose more.
        t.players[pick(t.players.size())].name =
            QString::fromUcs4(U"\U0001D50A\u00E1lint, \U0001F600 Kov\u00E1cs-Szab\u00F3 Tam\u00E1s P\u00E9ter");
        t.initialWhite = false;
        t.encodedTimeControl = QStringLiteral("40/5400+30:1800+30");
    }
    if ((seed & 256) != 0) {
        const GameResult odd[] = {GameResult::whiteHalf,
                                  GameResult::blackHalf,
                                  GameResult::doubleLoss,
                                  GameResult::doubleForfeit,
                                  GameResult::pending};
        for (core::Round& round : t.rounds) {
            Game& game = round.games[pick(round.games.size())];
            if (game.black != 0) {
                game.result = odd[random() % 5];
            }
        }
        // One game of the first round becomes two requested byes, another player misses the round.
        if (!t.rounds.isEmpty() && t.rounds[0].games.size() > 2) {
            // Traced with games A, B, C: A is taken out and its two players get a half-point and a
            // full-point bye at the end, then B, now first, is removed. C and the two byes remain
            // as boards 1 to 3. B's players have no game left, so expectedGames gives them
            // zero-point byes. The size test above ensures that a game is left to remove.
            QList<Game>& games = t.rounds[0].games;
            const Game split = games.takeAt(0);
            if (split.black != 0) {
                games.append(core::testing::makeGame(0, split.white, 0, GameResult::halfBye));
                games.append(core::testing::makeGame(0, split.black, 0, GameResult::fullBye));
            }
            games.removeAt(0);
            for (qsizetype i = 0; i < games.size(); ++i) {
                games[i].board = i + 1;
            }
        }
    }
    if ((seed & 512) != 0 && !baku && t.system != u"roundRobin") {
        t.scoring = core::ScoringRules{3.0, 1.0, 0.0, 0.0, 3.0};
    }
    if (baku) {
        t.acceleration = QStringLiteral("baku");
        core::fillBakuGroups(t);
    }
    return t;
}

TEST(TrfRoundTrip, generatedTournamentsComeBackWithWhatTheFormatCarries)
{
    // The range must go past 512 for the highest bit tested in variedTournament to be set at all.
    for (std::uint32_t seed = 1; seed <= 600; ++seed) {
        SCOPED_TRACE(seed);
        const Tournament t = variedTournament(seed);
        try {
            core::validateTournament(t);
        } catch (const core::FormatError& error) {
            ADD_FAILURE() << "generated tournament " << seed << " is invalid: " << error.message().toStdString();
            continue;
        }
        expectRoundTrip(t);
        // HasFailure covers the whole test and counts EXPECT failures too, so the loop ends at the
        // first seed that does not come back, not after hundreds of repeated messages. An invalid
        // tournament recorded above also ends it, after the next valid seed.
        if (::testing::Test::HasFailure()) {
            return;
        }
    }
}

TEST(TrfRoundTrip, whatTheProgramWritesAsTrf16ReadsBack)
{
    // Round robins among them: without a ranking record they come back with the round robin's own
    // tie-breaks, not the Swiss defaults a round robin refuses.
    int roundRobins = 0;
    for (std::uint32_t seed = 1; seed <= 600; ++seed) {
        SCOPED_TRACE(seed);
        const Tournament t = variedTournament(seed);
        // writeTrf throws for point adjustments in TRF16, and expectRoundTrip calls it outside its
        // try block, so these seeds have to be left out here.
        if (!t.pointAdjustments.isEmpty()) {
            continue;
        }
        roundRobins += t.system == u"roundRobin" ? 1 : 0;
        expectRoundTrip(t, true);
        if (::testing::Test::HasFailure()) {
            return;
        }
    }
    // Guards against the test losing its point: if the generator's conditions change so that no
    // round robin gets this far, the loop would still pass. Seed 69 is one that counts today.
    EXPECT_GT(roundRobins, 0);
}

TEST(TrfRoundTrip, pointsOfEveryPlayerAtOnceAreEachPlayersPoints)
{
    for (std::uint32_t seed = 1; seed <= 300; ++seed) {
        const Tournament t = variedTournament(seed);
        const QHash<qint64, double> points = playerPointsByNumber(t);
        // QHash::value gives 0 for a missing number, which would pass unnoticed for a player
        // without points; comparing the sizes first catches a missing entry.
        ASSERT_EQ(points.size(), t.players.size());
        for (const core::TournamentPlayer& player : t.players) {
            EXPECT_EQ(points.value(player.number), standings::playerPointsThroughRound(t, player.number))
                << "seed " << seed << ", player " << player.number;
        }
    }
}

TEST(TrfRoundTrip, handMadeAndLargerTournamentsComeBackToo)
{
    expectRoundTrip(testing::springOpen());
    expectRoundTrip(testing::bakuOpen());
    expectRoundTrip(core::fixtures::makeTournament(150, 9, 7));
    // The feature-rich document scores 3-1-0, which Baku acceleration does not allow.
    Tournament rich = core::fixtures::makeFeatureRichTournament();
    rich.scoring = core::ScoringRules{2.0, 1.0, 0.0, 0.0, 2.0};
    expectRoundTrip(rich);
}

} // namespace
} // namespace bv::files
