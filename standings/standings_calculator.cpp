/*
 * Presents the standings engine in the tournament's own terms: options are parsed from text,
 * pairing numbers become engine indexes, and results come back as rows, games and points. The
 * engine is built on first use and then shared by all methods of a calculator, so one calculator
 * stands for one state of the tournament. The free functions at the end do not use the engine and
 * add up points directly from rounds and adjustments.
 */
#include "standings/standings_calculator.h"

#include "core/errors.h"
#include "core/scoring.h"
#include "core/tie_break_code.h"
#include "core/tournament.h"
#include "standings/result_points.h"
#include "standings/standings_engine.h"
#include "standings/tournament_input.h"

#include <QHash>

#include <algorithm>

namespace bv::standings {

StandingsCalculator::StandingsCalculator(const core::Tournament& tournament, bool foreBuchholzMode)
    : m_tournament(tournament)
    , m_foreBuchholzMode(foreBuchholzMode)
{
}

// Destroying the owned engine needs its complete type, which is included here.
StandingsCalculator::~StandingsCalculator() = default;

// Builds the engine on the first call, even from a const method, and returns the same one
// afterwards.
engine::Engine& StandingsCalculator::index() const
{
    if (!m_engine) {
        m_engine = std::make_unique<engine::Engine>(engineInput(m_tournament));
    }
    return *m_engine;
}

// A single player with rating 0 is enough to omit every rating tie-break of the tournament. The
// option texts are returned unchanged, because computeStandings looks them up by text.
QStringList StandingsCalculator::omittedRatingTieBreaks() const
{
    QStringList omitted;
    const bool anyUnrated = std::any_of(m_tournament.players.cbegin(),
                                        m_tournament.players.cend(),
                                        [](const core::TournamentPlayer& player) { return player.rating == 0; });
    if (!anyUnrated) {
        return omitted;
    }
    for (const QString& option : m_tournament.tieBreaks) {
        if (engine::isRatingCode(engineOption(core::parseTieBreakOption(option)).code)) {
            omitted.append(option);
        }
    }
    return omitted;
}

// Does not ask omittedRatingTieBreaks: the engine is asked for the value whatever the ratings are.
// An unknown pairing number throws instead of giving 0.
double StandingsCalculator::tieBreakValue(qint64 playerNumber, const QString& option)
{
    const engine::Option parsed = engineOption(core::parseTieBreakOption(option));
    engine::Engine& engine = index();
    const int player = engine.indexOf(static_cast<int>(playerNumber));
    if (player < 0) {
        throw core::RangeError(QStringLiteral("No player has the pairing number %1.").arg(playerNumber));
    }
    return engine.value(player, parsed, m_foreBuchholzMode).toDouble();
}

QList<StandingRow> StandingsCalculator::computeStandings()
{
    const QStringList omittedTexts = omittedRatingTieBreaks();
    // Both vectors follow the order of the tournament's tie-breaks, and so do the values in each
    // result row. The loop over o below depends on that.
    std::vector<engine::Option> options;
    std::vector<bool> omitted;
    for (const QString& option : m_tournament.tieBreaks) {
        options.push_back(engineOption(core::parseTieBreakOption(option)));
        omitted.push_back(omittedTexts.contains(option));
    }
    engine::Engine& engine = index();
    const std::vector<engine::ResultRow> ranked = engine.computeStandings(options, omitted);

    // The engine names players by its own index. The way back goes from that index to the pairing
    // number and from there to the position in the player list.
    QHash<qint64, qsizetype> playerByNumber;
    for (qsizetype i = 0; i < m_tournament.players.size(); ++i) {
        playerByNumber.insert(m_tournament.players[i].number, i);
    }
    QList<StandingRow> rows;
    rows.reserve(static_cast<qsizetype>(ranked.size()));
    for (const engine::ResultRow& result : ranked) {
        const int number = engine.input().numbers[static_cast<std::size_t>(result.player)];
        StandingRow row;
        row.player = m_tournament.players[playerByNumber.value(number)];
        // The engine counts in whole tenths, so 75 becomes 7.5 points.
        row.points = static_cast<double>(result.pointsTenths) / 10.0;
        for (qsizetype o = 0; o < m_tournament.tieBreaks.size(); ++o) {
            row.values.insert(m_tournament.tieBreaks[o], result.values[static_cast<std::size_t>(o)]);
        }
        row.rank = result.rank;
        rows.append(std::move(row));
    }
    return rows;
}

// Returns exactly one game per engine round, so the position in the list is the round's index. An
// unknown player gets a zero bye for every round.
QList<core::Game> StandingsCalculator::playerGamesByRound(qint64 playerNumber) const
{
    QList<core::Game> games;
    engine::Engine& engine = index();
    const int player = engine.indexOf(static_cast<int>(playerNumber));
    const engine::Engine::Entry* entries = player >= 0 ? engine.entries(player, m_foreBuchholzMode) : nullptr;
    for (int r = 0; r < engine.roundCount(); ++r) {
        core::Game game;
        // A made-up entry has no stored game behind it, so a zero bye with no opponent takes its
        // place.
        if (entries == nullptr || entries[r].madeUp) {
            game.board = 0;
            game.white = playerNumber;
            game.black = 0;
            game.result = core::GameResult::zeroBye;
            game.rated = true;
        } else {
            // The entry is the player's first game of the round; fore mode may have turned it into a draw.
            const core::Round& round = m_tournament.rounds[r];
            for (const core::Game& candidate : round.games) {
                if (candidate.white == playerNumber || candidate.black == playerNumber) {
                    game = candidate;
                    break;
                }
            }
            // Only the copy is changed; the tournament keeps the real result.
            if (m_foreBuchholzMode && entries[r].result == engine::Outcome::Draw
                && game.result != core::GameResult::draw) {
                game.result = core::GameResult::draw;
                game.rated = true;
            }
        }
        games.append(game);
    }
    return games;
}

// Removing the pending games shifts the rest, so positions no longer tell the round. A game that
// fore mode shows as a draw stays in.
QList<core::Game> StandingsCalculator::playerDecidedGames(qint64 playerNumber) const
{
    QList<core::Game> games = playerGamesByRound(playerNumber);
    games.removeIf([](const core::Game& game) { return game.result == core::GameResult::pending; });
    return games;
}

// Sorts first, so equal keys become neighbours: descending keys 3, 1, 3 give the groups 3, 3 and
// 1. Rows within a group keep their incoming order. The key is called repeatedly and must return
// the same value for the same row.
QList<QList<StandingRow>> StandingsCalculator::groupRowsByValue(const QList<StandingRow>& rows,
                                                                const std::function<double(const StandingRow&)>& key,
                                                                bool ascending)
{
    QList<StandingRow> sorted = rows;
    std::stable_sort(sorted.begin(), sorted.end(), [&](const StandingRow& a, const StandingRow& b) {
        return ascending ? key(a) < key(b) : key(a) > key(b);
    });
    QList<QList<StandingRow>> groups;
    for (const StandingRow& row : sorted) {
        if (groups.isEmpty() || key(groups.last().last()) != key(row)) {
            groups.append(QList<StandingRow>());
        }
        groups.last().append(row);
    }
    return groups;
}

// An adjustment without players applies to everyone, and one with round 0 applies at any point.
// Otherwise its round must not lie after the last one asked for, which defaults to the number of
// rounds held.
double pointAssignmentsThroughRound(const core::Tournament& tournament,
                                    qint64 playerNumber,
                                    std::optional<qint64> throughRound)
{
    const qint64 last = throughRound.value_or(tournament.rounds.size());
    // Summing whole tenths keeps fractions exact: 0.1 and 0.2 add up to 3 tenths.
    qint64 tenths = 0;
    for (const core::PointAdjustment& adjustment : tournament.pointAdjustments) {
        const bool applies = adjustment.players.isEmpty() || adjustment.players.contains(playerNumber);
        if (applies && (adjustment.round == 0 || adjustment.round <= last)) {
            tenths += core::pointsToTenths(adjustment.points);
        }
    }
    return core::tenthsToPoints(tenths);
}

// Adds the adjustments and every game of the player in the rounds asked for, including a second
// game in the same round. Whether a round is published is not checked.
double playerPointsThroughRound(const core::Tournament& tournament,
                                qint64 playerNumber,
                                std::optional<qint64> throughRound)
{
    const qint64 last = throughRound.value_or(tournament.rounds.size());
    qint64 tenths = core::pointsToTenths(pointAssignmentsThroughRound(tournament, playerNumber, last));
    // Limits the loop to existing rounds: a negative number gives none and a large one gives all.
    // The adjustments above use the unlimited number, so asking for round 9 of 5 still includes
    // one dated round 7.
    const qint64 held = std::min<qint64>(std::max<qint64>(last, 0), tournament.rounds.size());
    for (qint64 r = 0; r < held; ++r) {
        for (const core::Game& game : tournament.rounds[r].games) {
            if (game.white == playerNumber || game.black == playerNumber) {
                tenths += core::pointsToTenths(core::pointsForResult(game.result, game.white == playerNumber, tournament.scoring));
            }
        }
    }
    return core::tenthsToPoints(tenths);
}

// A round without games also counts as complete.
bool roundHasAllResults(const core::Round& round)
{
    return std::none_of(round.games.cbegin(), round.games.cend(), [](const core::Game& game) {
        return game.result == core::GameResult::pending;
    });
}

} // namespace bv::standings
