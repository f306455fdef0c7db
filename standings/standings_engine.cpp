/*
 * Turns the rounds, scoring and point assignments of one tournament into ranked rows. The
 * constructor flattens the games into one entry per player and round plus running point totals,
 * held as integer tenths so that sums and comparisons are exact. mode() derives from these a
 * normal and a Fore Buchholz variant on first use, and value() reads them to produce one tie-break
 * as an exact fraction. computeStandings() first collects the values, then splits the players by
 * points and after that by one option at a time. Players are addressed by a dense index, not by
 * their number; registered players hold the lowest indexes.
 */
#include "standings/standings_engine.h"

#include "standings/standings_engine_internal.h"

#include <algorithm>
#include <cmath>

namespace bv::standings::engine {

using detail::isForfeitLostBy;
using detail::isUnplayedRoundFor;
using detail::NoOpponent;
using detail::ScoringTenths;
using detail::SideTenths;

namespace detail {

bool isForfeit(Outcome result)
{
    return result == Outcome::WhiteForfeit || result == Outcome::BlackForfeit || result == Outcome::DoubleForfeit;
}

// WhiteForfeit is the forfeit that White wins, so Black is the loser there, and the reverse for
// BlackForfeit. A double forfeit gives false for both sides; callers that care test it separately.
bool isForfeitLostBy(Outcome result, bool white)
{
    return (result == Outcome::WhiteForfeit && !white) || (result == Outcome::BlackForfeit && white);
}

// A round the player did not play by their own doing (a requested bye, and without P a lost or double forfeit).
bool isUnplayedRoundFor(const Engine::Entry& entry, bool forfeitsAsPlayed)
{
    // Rounds without a game are stored as ZeroBye, so they count here as well. Bye and FullBye do
    // not.
    if (entry.result == Outcome::ZeroBye || entry.result == Outcome::HalfBye) {
        return true;
    }
    if (forfeitsAsPlayed) {
        return false;
    }
    return isForfeitLostBy(entry.result, entry.white) || entry.result == Outcome::DoubleForfeit;
}

// Gives both sides of a result at once. Byes pay the same on either side, so it does not matter on
// which side the lone player is listed. A pending game pays nothing yet.
SideTenths ScoringTenths::of(Outcome result) const
{
    switch (result) {
    case Outcome::Pending:
        return {0, 0};
    case Outcome::White:
        return {win, loss};
    case Outcome::Draw:
        return {draw, draw};
    case Outcome::Black:
        return {loss, win};
    case Outcome::WhiteForfeit:
        return {win, absence};
    case Outcome::BlackForfeit:
        return {absence, win};
    case Outcome::DoubleForfeit:
        return {absence, absence};
    case Outcome::WhiteHalf:
        return {draw, loss};
    case Outcome::BlackHalf:
        return {loss, draw};
    case Outcome::DoubleLoss:
        return {loss, loss};
    case Outcome::FullBye:
        return {win, win};
    case Outcome::Bye:
        return {bye, bye};
    case Outcome::HalfBye:
        return {draw, draw};
    case Outcome::ZeroBye:
        return {absence, absence};
    }
    // Reached just for a value outside the enumerators; without it the function could end without
    // returning.
    return {0, 0};
}

std::int64_t ScoringTenths::forSide(Outcome result, bool white) const
{
    const SideTenths sides = of(result);
    return white ? sides.white : sides.black;
}

} // namespace detail

bool isRatingCode(Code code)
{
    return code == Code::ARO || code == Code::TPR || code == Code::PTP || code == Code::APRO || code == Code::APPO
           || code == Code::RTNG;
}

// Rounds to the nearest tenth, halves away from zero: 2.5 becomes 25 and −0.5 becomes −5. Rounding
// instead of truncating matters because a product such as 0.7 × 10 need not be exact in binary.
std::int64_t pointsToTenths(double value)
{
    return static_cast<std::int64_t>(std::llround(value * 10.0));
}

// Covers results of games actually contested, the half-point and double-loss results included.
// Forfeits, byes and pending games are out; value() adds forfeit wins itself where a round robin
// counts them.
bool isPlayedOutcome(Outcome result)
{
    return result == Outcome::White || result == Outcome::Draw || result == Outcome::Black
           || result == Outcome::WhiteHalf || result == Outcome::BlackHalf || result == Outcome::DoubleLoss;
}

// The steps depend on each other: numbers must be indexed before games are recorded, and round
// points and assignments must be complete before the running totals are built.
Engine::Engine(Input input)
    : m_input(std::move(input))
    , m_index(std::make_unique<Index>())
{
    Index& index = *m_index;
    m_roundCount = static_cast<int>(m_input.rounds.size());
    const Scoring& s = m_input.scoring;
    index.scoring = {pointsToTenths(s.win),
                     pointsToTenths(s.draw),
                     pointsToTenths(s.loss),
                     pointsToTenths(s.absence),
                     pointsToTenths(s.bye)};

    // Returns the index of a number, adding it if it is new. For a repeated number emplace leaves
    // the map alone, so the first rating stays and no second slot appears.
    auto addNumber = [&](int number, int rating) {
        const auto [it, inserted] = index.numberToIndex.emplace(number, static_cast<int>(index.numbers.size()));
        if (inserted) {
            index.numbers.push_back(number);
            index.ratings.push_back(rating);
        }
        return it->second;
    };
    for (std::size_t i = 0; i < m_input.numbers.size(); ++i) {
        // A rating list shorter than the number list is allowed; the remaining players count as
        // unrated.
        addNumber(m_input.numbers[i], i < m_input.ratings.size() ? m_input.ratings[i] : 0);
    }
    // Must be taken before the games add further numbers. Indexes below it are the registered
    // players, who get ranked; those above it appear merely as opponents.
    m_registered = static_cast<int>(index.numbers.size());
    for (const auto& round : m_input.rounds) {
        for (const GameInput& game : round) {
            if (game.white != 0) {
                addNumber(game.white, 0);
            }
            if (game.black != 0) {
                addNumber(game.black, 0);
            }
        }
    }

    const std::size_t players = index.numbers.size();
    const std::size_t rounds = static_cast<std::size_t>(m_roundCount);
    // Tables are laid out player by player, so round r (from 0) of player p is at p * rounds + r.
    index.entries.assign(players * rounds, Entry{});
    std::vector<std::int64_t> roundPoints(players * rounds, 0);
    std::vector<bool> seen(players * rounds, false);
    index.standardHalves.assign(players, 0);
    for (std::size_t r = 0; r < rounds; ++r) {
        for (const GameInput& game : m_input.rounds[r]) {
            const SideTenths sides = index.scoring.of(game.result);
            const int whiteIndex = game.white != 0 ? index.numberToIndex.at(game.white) : NoOpponent;
            const int blackIndex = game.black != 0 ? index.numberToIndex.at(game.black) : NoOpponent;
            // Points of several games in one round add up, but the entry keeps the first game
            // alone. With a win and then a draw in the same round, roundPoints holds 15 tenths
            // while entry.points is 10.
            auto record = [&](int player, int opponent, bool white) {
                const std::size_t slot = static_cast<std::size_t>(player) * rounds + r;
                const std::int64_t own = white ? sides.white : sides.black;
                roundPoints[slot] += own;
                if (game.result != Outcome::Pending) {
                    // Without an opponent the comparison is with a draw.
                    const std::int64_t other = opponent == NoOpponent ? index.scoring.draw
                                                                      : (white ? sides.black : sides.white);
                    // Counted in half points: 2 for scoring more than the other side, 1 for the
                    // same, 0 for less. With 1, ½ and 0 scoring, a full-point bye beats the draw
                    // it is compared with and gives 2, a half-point bye gives 1.
                    index.standardHalves[static_cast<std::size_t>(player)] += own > other ? 2 : (own == other ? 1 : 0);
                }
                if (!seen[slot]) {
                    seen[slot] = true;
                    Entry& entry = index.entries[slot];
                    entry.opponent = opponent;
                    entry.result = game.result;
                    entry.white = white;
                    entry.madeUp = false;
                    entry.board = game.board;
                    entry.points = own;
                }
            };
            if (whiteIndex != NoOpponent) {
                record(whiteIndex, blackIndex, true);
            }
            // A game that names the same number on both sides is recorded once, as White, so its
            // points are not doubled.
            if (blackIndex != NoOpponent && blackIndex != whiteIndex) {
                record(blackIndex, whiteIndex, false);
            }
        }
    }
    // Fills the gaps so that readers find an entry for each round held. The madeUp flag tells
    // these from a zero-point bye that was really listed.
    for (std::size_t slot = 0; slot < index.entries.size(); ++slot) {
        if (!seen[slot]) {
            Entry& entry = index.entries[slot];
            entry.opponent = NoOpponent;
            entry.result = Outcome::ZeroBye;
            entry.white = true;
            entry.madeUp = true;
            entry.board = 0;
            entry.points = index.scoring.absence;
        }
    }

    index.eventTenths.assign(players, 0);
    index.roundAssignments.assign(players, {});
    for (const AdjustmentInput& adjustment : m_input.adjustments) {
        const std::int64_t tenths = pointsToTenths(adjustment.points);
        auto apply = [&](std::size_t player) {
            // Without a positive round the assignment holds from the start of the event; otherwise
            // it counts from its round on.
            if (adjustment.round <= 0) {
                index.eventTenths[player] += tenths;
            } else {
                index.roundAssignments[player].emplace_back(adjustment.round, tenths);
            }
        };
        // An empty player list means everyone, including opponents who are not registered.
        if (adjustment.players.empty()) {
            for (std::size_t p = 0; p < players; ++p) {
                apply(p);
            }
        } else {
            // A number listed twice in one assignment gets the points once, and unknown numbers
            // are passed over.
            std::vector<int> applied;
            for (int number : adjustment.players) {
                const auto it = index.numberToIndex.find(number);
                if (it != index.numberToIndex.end()
                    && std::find(applied.begin(), applied.end(), it->second) == applied.end()) {
                    applied.push_back(it->second);
                    apply(static_cast<std::size_t>(it->second));
                }
            }
        }
    }

    // Each player has rounds + 1 totals, where position k is the score after k rounds and position
    // 0 holds just the event-wide assignments. A win and a draw with an event-wide penalty of ½
    // give −5, 5 and 10.
    index.cumulative.assign(players * (rounds + 1), 0);
    for (std::size_t p = 0; p < players; ++p) {
        std::vector<std::int64_t> byRound(rounds + 1, 0);
        for (const auto& [round, tenths] : index.roundAssignments[p]) {
            // Assignments for rounds not yet held would fall outside the table. They remain in
            // roundAssignments, where pointsThroughRoundTenths() picks them up.
            if (static_cast<std::size_t>(round) <= rounds) {
                byRound[static_cast<std::size_t>(round)] += tenths;
            }
        }
        std::int64_t total = index.eventTenths[p];
        index.cumulative[p * (rounds + 1)] = total;
        for (std::size_t k = 1; k <= rounds; ++k) {
            total += roundPoints[p * rounds + k - 1] + byRound[k];
            index.cumulative[p * (rounds + 1) + k] = total;
        }
    }
}

// Defined here, where Index is a complete type, because the unique_ptr that owns it needs that to
// delete it.
Engine::~Engine() = default;

int Engine::playerCount() const
{
    return static_cast<int>(m_index->numbers.size());
}

// Returns -1 for an unknown number, so the result has to be checked before it is used as an index.
int Engine::indexOf(int number) const
{
    const auto it = m_index->numberToIndex.find(number);
    return it == m_index->numberToIndex.end() ? -1 : it->second;
}

// Looks at registered players alone: opponents known just from games are stored with rating 0 and
// would otherwise make the answer true.
bool Engine::anyUnrated() const
{
    for (int p = 0; p < m_registered; ++p) {
        if (m_index->ratings[static_cast<std::size_t>(p)] == 0) {
            return true;
        }
    }
    return false;
}

// Reads the raw list and not the totals, so it also works for rounds beyond those held.
std::int64_t Engine::assignmentsThroughRoundTenths(int player, int throughRound) const
{
    const std::size_t p = static_cast<std::size_t>(player);
    std::int64_t total = m_index->eventTenths[p];
    for (const auto& [round, tenths] : m_index->roundAssignments[p]) {
        if (round <= throughRound) {
            total += tenths;
        }
    }
    return total;
}

std::int64_t Engine::pointsThroughRoundTenths(int player, int throughRound) const
{
    const std::size_t rounds = static_cast<std::size_t>(m_roundCount);
    const std::size_t p = static_cast<std::size_t>(player);
    if (throughRound >= 0 && throughRound <= m_roundCount) {
        return m_index->cumulative[p * (rounds + 1) + static_cast<std::size_t>(throughRound)];
    }
    // Beyond the rounds held only later assignments can still add.
    const std::int64_t games =
        m_index->cumulative[p * (rounds + 1) + rounds] - assignmentsThroughRoundTenths(player, m_roundCount);
    return games + assignmentsThroughRoundTenths(player, std::max(throughRound, 0));
}

// Builds the requested variant on the first call and returns the stored one afterwards, which is
// why the callers cannot be const.
Engine::Mode& Engine::mode(bool fore)
{
    std::unique_ptr<Mode>& slot = m_modes[fore ? 1 : 0];
    if (slot) {
        return *slot;
    }
    slot = std::make_unique<Mode>();
    Mode& m = *slot;
    const Index& index = *m_index;
    // A copy, because fore mode rewrites the last round and the normal variant must keep the real
    // results.
    m.entries = index.entries;
    const std::size_t players = index.numbers.size();
    const std::size_t rounds = static_cast<std::size_t>(m_roundCount);
    if (fore && rounds > 0) {
        // Fore Buchholz reads every paired game of the last round as a draw, whatever its result.
        for (std::size_t p = 0; p < players; ++p) {
            Entry& entry = m.entries[p * rounds + rounds - 1];
            // Byes and made-up entries have no opponent and stay as they are. A pending pairing
            // becomes a draw too, so its half point enters the score below.
            if (entry.opponent != NoOpponent) {
                entry.result = Outcome::Draw;
                entry.points = index.scoring.draw;
            }
        }
    }
    // Sums the one entry kept per round, so further games of the same round do not count here,
    // unlike in the cumulative totals. In fore mode the rewritten last round is used.
    m.tieBreakScore.assign(players, 0);
    for (std::size_t p = 0; p < players; ++p) {
        std::int64_t total = assignmentsThroughRoundTenths(static_cast<int>(p), m_roundCount);
        for (std::size_t r = 0; r < rounds; ++r) {
            const Entry& entry = m.entries[p * rounds + r];
            if (entry.result != Outcome::Pending) {
                total += entry.points;
            }
        }
        m.tieBreakScore[p] = total;
    }
    m.plainBuchholz.assign(players, std::nullopt);
    m.performance.assign(players, std::nullopt);
    m.perfectPerformance.assign(players, std::nullopt);
    return m;
}

// Points at the first of m_roundCount consecutive entries, ordered by round. Without rounds there
// is nothing to read behind it.
const Engine::Entry* Engine::entries(int player, bool foreMode)
{
    return mode(foreMode).entries.data() + static_cast<std::size_t>(player) * static_cast<std::size_t>(m_roundCount);
}

std::int64_t Engine::scoreForTieBreaksTenths(int player, bool foreMode)
{
    return mode(foreMode).tieBreakScore[static_cast<std::size_t>(player)];
}

std::int64_t Engine::adjustedScoreTenths(int player, bool forfeitsAsPlayed, bool foreMode)
{
    Mode& m = mode(foreMode);
    std::vector<std::int64_t>& adjusted = m.adjusted[forfeitsAsPlayed ? 1 : 0];
    // An empty vector means not computed yet. The first call fills it for all players, separately
    // for each setting of forfeitsAsPlayed and each mode.
    if (adjusted.empty()) {
        const std::size_t players = m_index->numbers.size();
        const std::size_t rounds = static_cast<std::size_t>(m_roundCount);
        adjusted.resize(players);
        const ScoringTenths& scoring = m_index->scoring;
        for (std::size_t p = 0; p < players; ++p) {
            std::int64_t total = m.tieBreakScore[p];
            // Walk backwards: a requested bye followed only by unplayed rounds (a withdrawal) counts as a draw.
            bool restUnplayed = true;
            for (std::size_t r = rounds; r-- > 0;) {
                const Entry& entry = m.entries[p * rounds + r];
                // The bye is judged by the rounds after it, so this test has to come before
                // restUnplayed is updated with the bye itself. A win followed by two zero-point
                // byes goes from 10 to 20 tenths; if a game is played after the byes, they add
                // nothing.
                if (restUnplayed && (entry.result == Outcome::ZeroBye || entry.result == Outcome::HalfBye)) {
                    total += scoring.draw - entry.points;
                }
                restUnplayed = restUnplayed && isUnplayedRoundFor(entry, forfeitsAsPlayed);
            }
            adjusted[p] = total;
        }
    }
    return adjusted[static_cast<std::size_t>(player)];
}

// The score for winning each scheduled game of a round-robin plan. A cycle is n rounds for an odd
// number of players, with one free round each, and n − 1 for an even number; both give n − 1
// games. Five players and seven planned rounds make one full cycle with 4 games and a rest of 2
// rounds.
std::int64_t Engine::maximumPossibleScoreTenths(int player) const
{
    const std::int64_t n = m_registered;
    if (n < 2) {
        return 0;
    }
    const std::int64_t cycle = (n % 2 == 1) ? n : n - 1;
    const std::int64_t planned = m_input.plannedRounds;
    const std::int64_t fullCycles = planned / cycle;
    const std::int64_t rest = planned % cycle;
    std::int64_t games = (n - 1) * fullCycles;
    if (rest > 0) {
        const std::int64_t start = fullCycles * cycle; // rounds before the partial cycle
        // The clamp keeps the loop within rounds that exist. In the partial cycle, rounds held
        // count if the player was paired, and rounds still to come count as a game. Following the
        // same example, with six rounds held and the sixth paired that is 4 + 1 + 1 = 6 games.
        const std::int64_t held = std::clamp<std::int64_t>(m_roundCount - start, 0, rest);
        const std::size_t rounds = static_cast<std::size_t>(m_roundCount);
        for (std::int64_t i = 0; i < held; ++i) {
            const Entry& entry =
                m_index->entries[static_cast<std::size_t>(player) * rounds + static_cast<std::size_t>(start + i)];
            if (entry.opponent != NoOpponent) {
                ++games;
            }
        }
        games += rest - held;
    }
    return games * m_index->scoring.win;
}

// Computes one option for one player index. Tenths are divided by 10 at the end, so the fraction
// stays exact.
Fraction Engine::value(int player, const Option& option, bool fore)
{
    const Entry* own = entries(player, fore);
    const std::int64_t win = m_index->scoring.win;
    const bool roundRobin = m_input.system == SystemKind::RoundRobin;
    // A round robin also counts a forfeit as a game played, but for its winner alone. WON, BPG and
    // BWG rely on this.
    auto countsAsGamePlayed = [&](const Entry& entry) {
        return isPlayedOutcome(entry.result)
               || (roundRobin && (entry.result == Outcome::WhiteForfeit || entry.result == Outcome::BlackForfeit)
                   && !isForfeitLostBy(entry.result, entry.white));
    };
    auto count = [&](auto predicate) {
        std::int64_t n = 0;
        for (int r = 0; r < m_roundCount; ++r) {
            // Pending games are left out before the predicate sees them, so predicates need not
            // test for them.
            if (own[r].result != Outcome::Pending && predicate(own[r])) {
                ++n;
            }
        }
        return Fraction(n, 1);
    };
    const std::size_t p = static_cast<std::size_t>(player);
    switch (option.code) {
    case Code::DE:
        // Direct encounter depends on who is tied at that moment, so it has no value for a single
        // player; computeStandings() handles it per group.
        return Fraction();
    case Code::REP: {
        const Fraction unplayed = count([](const Entry& e) { return isUnplayedRoundFor(e, false); });
        // Rounds held minus those missed by the player's own doing: five rounds with a half-point
        // bye and a forfeit loss give 3.
        return Fraction(mpz_class(m_roundCount - unplayed.numerator()), mpz_class(1));
    }
    case Code::STD:
        return Fraction(m_index->standardHalves[p], 2);
    case Code::RTNG:
        return Fraction(player < m_registered ? m_index->ratings[p] : 0, 1);
    case Code::TPN:
        return Fraction(m_index->numbers[p], 1);
    case Code::WIN:
        // Compares points and not results, so a forfeit win or a bye worth as much as a win counts
        // here, while WON also asks for a game played.
        return count([&](const Entry& e) { return e.points == win; });
    case Code::WON:
        return count([&](const Entry& e) { return countsAsGamePlayed(e) && e.points == win; });
    case Code::BPG:
        return count([&](const Entry& e) { return countsAsGamePlayed(e) && !e.white; });
    case Code::BWG:
        return count([&](const Entry& e) { return countsAsGamePlayed(e) && !e.white && e.points == win; });
    case Code::PS: {
        std::int64_t total = 0;
        // Adds up the score after each round, leaving out the first cutCount rounds. Win, draw,
        // win gives 1 + 1.5 + 2.5 = 5, and with a cut of one 4. A cut as large as the number of
        // rounds gives 0.
        for (int k = option.cutCount + 1; k <= m_roundCount; ++k) {
            total += pointsThroughRoundTenths(player, k);
        }
        return Fraction(total, 10);
    }
    case Code::BH:
        return Fraction(buchholzTenths(player, option, false, fore), 10);
    case Code::SB:
        // Divided by 100 because products of two values in tenths are in hundredths.
        return Fraction(buchholzTenths(player, option, true, fore), 100);
    case Code::FB: {
        // The copy keeps the cuts and other modifiers of the option, while the last argument
        // forces fore mode.
        Option bh = option;
        bh.code = Code::BH;
        return Fraction(buchholzTenths(player, bh, false, true), 10);
    }
    case Code::AOB: {
        const bool opponentsFore = fore || option.useForeBuchholz;
        std::int64_t sum = 0;
        std::int64_t n = 0;
        for (int r = 0; r < m_roundCount; ++r) {
            if (isPlayedOutcome(own[r].result) && own[r].opponent != NoOpponent) {
                sum += plainBuchholzTenths(own[r].opponent, opponentsFore);
                ++n;
            }
        }
        // The sum is in tenths, hence n * 10: Buchholz scores of 40 and 55 tenths give 95/20 =
        // 4.75. Without a played game the early result avoids a zero denominator.
        return n == 0 ? Fraction() : Fraction(sum, n * 10);
    }
    case Code::KS:
        return Fraction(koyaTenths(player, option.koyaLimit, fore), 10);
    case Code::ARO:
        return Fraction(averageRatingOfOpponents(player, option.cutCount, option.median, fore), 1);
    case Code::TPR:
        return Fraction(performanceRating(player, fore), 1);
    case Code::PTP:
        return Fraction(perfectPerformance(player, fore), 1);
    case Code::APRO:
        return averageOfOpponents(player, fore, false);
    case Code::APPO:
        return averageOfOpponents(player, fore, true);
    }
    return Fraction();
}

// The values are indexed by player index, not by position in the group. Groups come back best
// first, and members with equal values keep their incoming order.
std::vector<std::vector<int>> Engine::splitGroupByValue(const std::vector<int>& group,
                                                        const std::vector<Fraction>& values,
                                                        bool ascending) const
{
    std::vector<int> sorted = group;
    std::stable_sort(sorted.begin(), sorted.end(), [&](int a, int b) {
        const int order = values[static_cast<std::size_t>(a)].compareTo(values[static_cast<std::size_t>(b)]);
        return ascending ? order < 0 : order > 0;
    });
    std::vector<std::vector<int>> groups;
    for (int member : sorted) {
        // After sorting, equal values are adjacent, so comparing with the last member placed is
        // enough. The comparison is on exact fractions, so thirds that are equal cannot be split
        // by rounding.
        if (groups.empty()
            || values[static_cast<std::size_t>(groups.back().back())] != values[static_cast<std::size_t>(member)]) {
            groups.emplace_back();
        }
        groups.back().push_back(member);
    }
    return groups;
}

// omitted must have one flag per option, since both are read with the same index. Registered
// players alone are ranked.
std::vector<ResultRow> Engine::computeStandings(const std::vector<Option>& options, const std::vector<bool>& omitted)
{
    const std::size_t players = static_cast<std::size_t>(m_registered);
    const std::size_t optionCount = options.size();
    // Every value of every player first, before any split: the rows show them all.
    std::vector<std::vector<Fraction>> exact(optionCount, std::vector<Fraction>(players));
    for (std::size_t o = 0; o < optionCount; ++o) {
        // Omitted options keep their initial value for display. DE is filled in later, during the
        // splitting.
        if (omitted[o] || options[o].code == Code::DE) {
            continue;
        }
        for (std::size_t p = 0; p < players; ++p) {
            exact[o][p] = value(static_cast<int>(p), options[o], false);
        }
    }
    // Doubles are for display; the splitting below uses the exact fractions. DE starts at 0.0, and
    // a player no longer tied when DE is reached keeps that.
    std::vector<std::vector<double>> shown(optionCount, std::vector<double>(players, 0.0));
    for (std::size_t o = 0; o < optionCount; ++o) {
        if (options[o].code != Code::DE) {
            for (std::size_t p = 0; p < players; ++p) {
                shown[o][p] = exact[o][p].toDouble();
            }
        }
    }

    std::vector<Fraction> points(players);
    std::vector<int> everyone(players);
    for (std::size_t p = 0; p < players; ++p) {
        points[p] = fractionOfTenths(pointsThroughRoundTenths(static_cast<int>(p), m_roundCount));
        everyone[p] = static_cast<int>(p);
    }
    std::vector<std::vector<int>> groups = splitGroupByValue(everyone, points, false);

    // List order matters: an option can divide the groups left by the options before it, but
    // cannot move a player past another group.
    for (std::size_t o = 0; o < optionCount; ++o) {
        if (omitted[o]) {
            continue;
        }
        const Option& option = options[o];
        std::vector<std::vector<int>> next;
        next.reserve(groups.size());
        for (auto& group : groups) {
            if (group.size() < 2) {
                next.push_back(std::move(group));
                continue;
            }
            std::vector<std::vector<int>> split;
            if (option.code == Code::DE) {
                split = splitByDirectEncounter(group, option.forfeitsAsPlayed, &shown[o]);
            } else {
                // TPN ranks the lowest number first by default, the other options the highest
                // value first; reversed flips either.
                const bool ascending = option.code == Code::TPN ? !option.reversed : option.reversed;
                split = splitGroupByValue(group, exact[o], ascending);
            }
            for (auto& sub : split) {
                next.push_back(std::move(sub));
            }
        }
        groups = std::move(next);
    }

    std::vector<ResultRow> rows;
    rows.reserve(players);
    for (auto& group : groups) {
        // Players still tied here are listed by number. This affects the listing alone, as the
        // whole group gets one rank.
        std::sort(group.begin(), group.end(), [&](int a, int b) {
            return m_index->numbers[static_cast<std::size_t>(a)] < m_index->numbers[static_cast<std::size_t>(b)];
        });
        // The rank is one more than the rows already placed, so a shared rank leaves a gap: groups
        // of 2, 1 and 3 players get 1, 1, 3, 4, 4, 4. It has to be read before the group's own
        // rows are added.
        const int rank = static_cast<int>(rows.size()) + 1;
        for (int member : group) {
            ResultRow row;
            row.player = member;
            row.pointsTenths = pointsThroughRoundTenths(member, m_roundCount);
            row.values.reserve(optionCount);
            for (std::size_t o = 0; o < optionCount; ++o) {
                row.values.push_back(shown[o][static_cast<std::size_t>(member)]);
            }
            row.rank = rank;
            rows.push_back(std::move(row));
        }
    }
    return rows;
}

} // namespace bv::standings::engine
