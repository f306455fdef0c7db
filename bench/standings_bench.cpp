/*
 * Times the computation of tournament standings by two routes: the engine on its own plain input,
 * and the public calculator on a tournament document. Both routes start from the same generated
 * event, which makeDocument translates for the calculator, so for equal sizes the gap between the
 * two figures is what the document route costs. The event is built before the timed loop, while
 * the engine or calculator is built anew in each pass, so its construction is timed. The tie-break
 * lists of the two routes are written out separately and have to stay alike for the comparison to
 * hold.
 */
#include "core/tournament.h"
#include "standings/standings_calculator.h"
#include "standings/standings_engine.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <numeric>
#include <random>

namespace {

using namespace bv::standings::engine;
namespace core = bv::core;

// A Swiss-like event: each round pairs neighbours in score order, with a bye for an odd player out and a
// sprinkle of forfeits and requested byes, so every tie-break path is exercised.
Input makeSwiss(int players, int rounds, unsigned seed)
{
    // One generator serves the ratings first and the results after them, so changing the number of
    // players also changes every result drawn later.
    std::mt19937 random(seed);
    Input input;
    input.system = SystemKind::Swiss;
    input.plannedRounds = rounds;
    std::uniform_int_distribution<int> rating(1000, 2800);
    for (int i = 1; i <= players; ++i) {
        input.numbers.push_back(i);
        input.ratings.push_back(rating(random));
    }
    // Scores are whole numbers of half points: a win adds 2 and a draw 1, so 3 stands for one and
    // a half points. The order list holds indices from 0, while player numbers start at 1, hence
    // the + 1 wherever a game is written.
    std::vector<int> score(static_cast<std::size_t>(players), 0);
    std::vector<int> order(static_cast<std::size_t>(players));
    std::iota(order.begin(), order.end(), 0);
    std::uniform_int_distribution<int> outcome(0, 99);
    for (int r = 0; r < rounds; ++r) {
        // Being stable, the sort leaves players on equal scores in the order of the round before.
        // In the first round all scores are 0, so 1 meets 2, 3 meets 4 and so on.
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return score[std::size_t(a)] > score[std::size_t(b)]; });
        std::vector<GameInput> games;
        std::size_t i = 0;
        int board = 1;
        // Written as i + 1 < size because size - 1 would wrap around for an empty list. With 5
        // players the loop takes i = 0 and 2 and stops at 4, the index of the player left over.
        for (; i + 1 < order.size(); i += 2) {
            const int white = order[i];
            const int black = order[i + 1];
            const int roll = outcome(random);
            // Out of 100 rolls, 0-34 give White, 35-64 a draw, 65-96 Black, and 97, 98 and 99 one
            // kind of forfeit each.
            Outcome result = roll < 35 ? Outcome::White : roll < 65 ? Outcome::Draw : roll < 97 ? Outcome::Black
                                                         : roll < 98 ? Outcome::WhiteForfeit
                                                         : roll < 99 ? Outcome::BlackForfeit
                                                                     : Outcome::DoubleForfeit;
            games.push_back({board++, white + 1, black + 1, result});
            // A forfeit is credited to the side it is named after, and a double forfeit gives
            // neither side anything.
            const int w = result == Outcome::White || result == Outcome::WhiteForfeit ? 2 : result == Outcome::Draw ? 1 : 0;
            const int b = result == Outcome::Black || result == Outcome::BlackForfeit ? 2 : result == Outcome::Draw ? 1 : 0;
            score[std::size_t(white)] += w;
            score[std::size_t(black)] += b;
        }
        // The bye goes to the last player in score order and counts as a win. Black is 0 here,
        // which is no player's number.
        if (i < order.size()) {
            games.push_back({board++, order[i] + 1, 0, Outcome::Bye});
            score[std::size_t(order[i])] += 2;
        }
        input.rounds.push_back(std::move(games));
    }
    return input;
}

// Keep these in step with the names in makeDocument, in the same order: BH with a cut of 1 is
// "BH/C1" there.
std::vector<Option> benchOptions()
{
    auto make = [](Code code, int cut = 0) {
        Option option;
        option.code = code;
        option.cutCount = cut;
        return option;
    };
    return {make(Code::BH, 1), make(Code::BH),  make(Code::SB),   make(Code::FB), make(Code::AOB),
            make(Code::ARO),   make(Code::TPR), make(Code::APRO), make(Code::DE)};
}

void standings(benchmark::State& state)
{
    const Input input = makeSwiss(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), 42);
    const std::vector<Option> options = benchOptions();
    const std::vector<bool> omitted(options.size(), false);
    for (auto _ : state) {
        // A new engine in each pass keeps anything worked out in an earlier pass from shortening
        // this one.
        Engine engine(input);
        auto rows = engine.computeStandings(options, omitted);
        benchmark::DoNotOptimize(rows);
    }
}

// The same event as a document, through the public calculator: indexing the document is part of the cost.
core::Tournament makeDocument(const Input& input)
{
    core::Tournament tournament(QStringLiteral("Benchmark open"));
    tournament.plannedRounds = input.plannedRounds;
    tournament.tieBreaks = {QStringLiteral("BH/C1"), QStringLiteral("BH"),  QStringLiteral("SB"),
                            QStringLiteral("FB"),    QStringLiteral("AOB"), QStringLiteral("ARO"),
                            QStringLiteral("TPR"),   QStringLiteral("APRO"), QStringLiteral("DE")};
    for (std::size_t i = 0; i < input.numbers.size(); ++i) {
        core::TournamentPlayer player(QStringLiteral("Player %1").arg(input.numbers[i]), input.numbers[i]);
        player.rating = input.ratings[i];
        tournament.players.append(player);
    }
    // Indexed by the numeric value of the engine's Outcome, so the entries must follow the order
    // of that enumeration. A value inserted there and not here would silently turn results into
    // others.
    static const core::GameResult results[] = {
        core::GameResult::pending,      core::GameResult::white,        core::GameResult::draw,
        core::GameResult::black,        core::GameResult::whiteForfeit, core::GameResult::blackForfeit,
        core::GameResult::doubleForfeit, core::GameResult::whiteHalf,   core::GameResult::blackHalf,
        core::GameResult::doubleLoss,   core::GameResult::fullBye,      core::GameResult::bye,
        core::GameResult::halfBye,      core::GameResult::zeroBye};
    for (std::size_t r = 0; r < input.rounds.size(); ++r) {
        core::Round round;
        round.number = static_cast<qint64>(r) + 1;
        round.published = true;
        for (const GameInput& g : input.rounds[r]) {
            core::Game game;
            game.board = g.board;
            game.white = g.white;
            game.black = g.black;
            game.result = results[static_cast<int>(g.result)];
            round.games.append(game);
        }
        tournament.rounds.append(round);
    }
    return tournament;
}

void documentStandings(benchmark::State& state)
{
    const core::Tournament tournament =
        makeDocument(makeSwiss(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), 42));
    for (auto _ : state) {
        bv::standings::StandingsCalculator calculator(tournament);
        auto rows = calculator.computeStandings();
        benchmark::DoNotOptimize(rows);
    }
}

// The arguments are players and rounds: 300 by 11 makes 150 games a round and 1,650 in all, 2000
// by 99 makes 99,000.
BENCHMARK(documentStandings)->Args({300, 11})->Args({2000, 99})->Unit(benchmark::kMillisecond);
BENCHMARK(standings)->Args({300, 11})->Args({2000, 99})->Unit(benchmark::kMillisecond);

} // namespace
