#pragma once

#include "standings/fraction.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace bv::standings::engine {

// Game outcomes in the order of core::GameResult; the engine is kept free of the document types so that the
// algorithms can be exercised on plain data.
enum class Outcome : std::uint8_t
{
    Pending,
    White,
    Draw,
    Black,
    WhiteForfeit,
    BlackForfeit,
    DoubleForfeit,
    WhiteHalf,
    BlackHalf,
    DoubleLoss,
    FullBye,
    Bye,
    HalfBye,
    ZeroBye,
};

enum class Code : std::uint8_t
{
    DE,
    BPG,
    BWG,
    REP,
    STD,
    SB,
    ARO,
    TPR,
    PTP,
    APRO,
    APPO,
    RTNG,
    WIN,
    WON,
    PS,
    TPN,
    BH,
    FB,
    AOB,
    KS,
};

// A parsed individual tie-break option.
struct Option
{
    Code code = Code::BH;
    int cutCount = 0;
    bool median = false;
    bool forfeitsAsPlayed = false;
    bool useForeBuchholz = false;
    bool reversed = false;
    int koyaLimit = 0;
};

bool isRatingCode(Code code);

struct Scoring
{
    double win = 1.0;
    double draw = 0.5;
    double loss = 0.0;
    double absence = 0.0;
    double bye = 1.0;
};

struct GameInput
{
    int board = 0;
    int white = 0;
    int black = 0;
    Outcome result = Outcome::Pending;
};

struct AdjustmentInput
{
    double points = 0.0;
    int round = 0;
    std::vector<int> players;
};

enum class SystemKind : std::uint8_t
{
    Swiss,      // Dutch, Dubov and team Swiss: direct encounter may clinch
    RoundRobin, // byes and forfeits are read the round-robin way
    Other,
};

// The document facts that individual standings read, flattened.
struct Input
{
    std::vector<int> numbers; // registered players in list order
    std::vector<int> ratings; // parallel to numbers; 0 = unrated
    std::vector<std::vector<GameInput>> rounds;
    std::vector<AdjustmentInput> adjustments;
    Scoring scoring;
    SystemKind system = SystemKind::Swiss;
    int plannedRounds = 0;
};

struct ResultRow
{
    int player = 0; // index into Input::numbers
    std::int64_t pointsTenths = 0;
    std::vector<double> values; // one per option
    int rank = 0;
};

std::int64_t pointsToTenths(double value);
bool isPlayedOutcome(Outcome result);

// Individual standings over one tournament: every tie-break value, the splits and the ranks. It indexes each
// player's round list once and keeps per-player intermediate scores (opponent scores, Buchholz, performance)
// for its own lifetime only, which is what keeps 2000 players over 99 rounds within a second.
class Engine
{
public:
    explicit Engine(Input input);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    const Input& input() const { return m_input; }
    int playerCount() const;
    // Index of a registered or referenced player number, or -1.
    int indexOf(int number) const;

    // Ranked rows; options[i] with omitted[i] set is neither computed nor applied (value 0).
    std::vector<ResultRow> computeStandings(const std::vector<Option>& options, const std::vector<bool>& omitted);
    // Throws core::StateError for rating codes against unrated opponents.
    Fraction value(int player, const Option& option, bool foreMode = false);
    bool anyUnrated() const;

    std::int64_t pointsThroughRoundTenths(int player, int throughRound) const;
    std::int64_t assignmentsThroughRoundTenths(int player, int throughRound) const;
    std::int64_t scoreForTieBreaksTenths(int player, bool foreMode = false);
    std::int64_t adjustedScoreTenths(int player, bool forfeitsAsPlayed, bool foreMode = false);
    std::int64_t maximumPossibleScoreTenths(int player) const;

    // Direct encounter split of a group of player indices, with the score of each evaluated member written to
    // deValues (indexed by player) when given.
    std::vector<std::vector<int>> splitByDirectEncounter(const std::vector<int>& group,
                                                          bool forfeitsAsPlayed,
                                                          std::vector<double>* deValues);

    struct Entry
    {
        int opponent = -1; // player index; -1 when the player has no opponent in the round
        Outcome result = Outcome::ZeroBye;
        bool white = true;
        bool madeUp = false; // no game of the player in the round
        int board = 0;
        std::int64_t points = 0; // the player's points in tenths under the tournament's scoring
    };
    // One entry per round held, in round order.
    const Entry* entries(int player, bool foreMode = false);
    int roundCount() const { return m_roundCount; }

private:
    // Standard half points of the rounds played over the board against a real opponent.
    std::int64_t playedHalfPoints(int player, bool fore);
    struct Mode;
    Mode& mode(bool fore);
    std::int64_t opponentValueTenths(int player, const Entry& entry, bool forfeitsAsPlayed, bool fore);
    std::int64_t buchholzTenths(int player, const Option& option, bool sonnebornBerger, bool fore);
    std::int64_t plainBuchholzTenths(int player, bool fore);
    std::vector<int> playedOpponentRatings(int player, bool fore, bool forAro);
    std::int64_t averageRatingOfOpponents(int player, int cutCount, bool median, bool fore);
    std::int64_t performanceRating(int player, bool fore);
    std::int64_t perfectPerformance(int player, bool fore);
    std::int64_t koyaTenths(int player, int limit, bool fore);
    Fraction averageOfOpponents(int player, bool fore, bool perfect);
    std::vector<std::vector<int>> splitGroupByValue(const std::vector<int>& group,
                                                     const std::vector<Fraction>& values,
                                                     bool ascending) const;

    Input m_input;
    int m_roundCount = 0;
    int m_registered = 0;
    struct Index;
    std::unique_ptr<Index> m_index;
    std::unique_ptr<Mode> m_modes[2];
};

} // namespace bv::standings::engine
