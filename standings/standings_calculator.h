#pragma once

#include "core/ordered_map.h"
#include "core/round.h"
#include "core/tournament_player.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace bv::core {
struct Tournament;
}

namespace bv::standings {

namespace engine {
class Engine;
}

// One ranked player of the individual standings.
struct StandingRow
{
    core::TournamentPlayer player;
    double points = 0.0;
    // One value per tie-break option of the tournament, keyed by the option text as stored, in list order.
    core::OrderedMap<QString, double> values;
    // 1-based, shared within a final tie (1, 2, 2, 4).
    int rank = 0;
};

// Ranks the players of one individual tournament by points and then by its tie-breaks in their order. Build
// one per computation: it indexes the document once and keeps nothing beyond its own lifetime. The tournament
// must outlive the calculator and must not change while it exists.
class StandingsCalculator
{
public:
    // foreBuchholzMode is for the nested calculators of Fore Buchholz: the last round's paired games count
    // as draws.
    explicit StandingsCalculator(const core::Tournament& tournament, bool foreBuchholzMode = false);
    ~StandingsCalculator();
    StandingsCalculator(const StandingsCalculator&) = delete;
    StandingsCalculator& operator=(const StandingsCalculator&) = delete;

    const core::Tournament& tournament() const { return m_tournament; }
    bool foreBuchholzMode() const { return m_foreBuchholzMode; }

    // Every player once, in final order. Throws core::FormatError for an option that does not parse.
    QList<StandingRow> computeStandings();
    // The value of one option for one player. Throws core::FormatError for an option that does not parse,
    // core::StateError from the rating codes against unrated opponents, core::RangeError for a number that
    // is neither registered nor met in a game.
    double tieBreakValue(qint64 playerNumber, const QString& option);
    // The rating-based options (ARO, TPR, PTP, APRO, APPO, RTNG) of the tie-break list, in list order, while
    // any registered player is unrated; empty otherwise. Throws core::FormatError for an unparsable option.
    QStringList omittedRatingTieBreaks() const;

    // One game per round held: the player's first game of the round, or a made-up zero-point bye.
    QList<core::Game> playerGamesByRound(qint64 playerNumber) const;
    // The same without pending games.
    QList<core::Game> playerDecidedGames(qint64 playerNumber) const;

    // Rows sorted by the key (descending unless ascending) and cut into groups of exactly equal keys.
    static QList<QList<StandingRow>> groupRowsByValue(const QList<StandingRow>& rows,
                                                      const std::function<double(const StandingRow&)>& key,
                                                      bool ascending = false);

private:
    engine::Engine& index() const;

    const core::Tournament& m_tournament;
    bool m_foreBuchholzMode = false;
    mutable std::unique_ptr<engine::Engine> m_engine;
};

// The player's points after the first throughRound rounds (default: every round held), assignments included,
// summed in tenths.
double playerPointsThroughRound(const core::Tournament& tournament,
                                qint64 playerNumber,
                                std::optional<qint64> throughRound = std::nullopt);
// The part of those points that comes from point assignments.
double pointAssignmentsThroughRound(const core::Tournament& tournament,
                                    qint64 playerNumber,
                                    std::optional<qint64> throughRound = std::nullopt);
// True when no game of the round is pending; a round without games is complete.
bool roundHasAllResults(const core::Round& round);

} // namespace bv::standings
