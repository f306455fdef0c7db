// FIDE Dutch system. Each bracket is paired by one maximum-weight matching over all players still
// unpaired: the weight of a pair packs the quality criteria in priority order, and the players of
// lower brackets stay in the graph so that every choice keeps the rest of the round pairable.
// A second matching on the bracket's remainder settles the ties exactly as the order of
// transpositions and exchanges would.

#include "engine/completion_check.h"
#include "engine/errors.h"
#include "engine/player_state.h"
#include "engine/system.h"
#include "engine/weighted_pairing.h"

#include <algorithm>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>

namespace bv::engine {

namespace {

// The widest weight, in 64-bit limbs, of one solve in a chain: narrow solves on the edges that the
// solves before them leave are quicker than fewer wide ones.
constexpr int StageLimbs = 3;

class DutchRound
{
public:
    explicit DutchRound(const Tournament& t)
        : m_t(t)
        , m_states(buildPlayerStates(t))
    {
        for (std::size_t i = 0; i < m_states.size(); ++i) {
            if (m_states[i].present) {
                m_order.push_back(static_cast<int>(i));
            }
        }
        std::sort(m_order.begin(), m_order.end(), [this](int a, int b) { return rankedAbove(m_states[a], m_states[b]); });
        m_n = static_cast<int>(m_order.size());
        m_lastRound = t.plannedRounds > 0 && t.round >= t.plannedRounds;
        // Every pair may meet but two players who met over the board (C1) and two players, not
        // topscorers, with the same absolute colour preference (C3): the matrix starts full and only
        // those pairs are struck out, rather than every pair being tested.
        const std::size_t n = static_cast<std::size_t>(m_n);
        m_allowed.assign(n * n, 1);
        std::vector<int> localOf(m_states.size(), -1);
        for (std::size_t a = 0; a < n; ++a) {
            localOf[m_order[a]] = static_cast<int>(a);
        }
        std::vector<std::size_t> absolute[2]; // by the colour wanted
        for (std::size_t a = 0; a < n; ++a) {
            m_allowed[a * n + a] = 0;
            const PlayerState& p = st(static_cast<int>(a));
            for (const int id : p.opponents) {
                if (const int b = localOf[id - 1]; b >= 0) {
                    m_allowed[a * n + static_cast<std::size_t>(b)] = 0;
                }
            }
            if (p.preference.strength == Strength::Absolute && !topscorer(p)) {
                absolute[p.preference.colour == Colour::White ? 0 : 1].push_back(a);
            }
        }
        for (const auto& group : absolute) {
            for (const std::size_t a : group) {
                for (const std::size_t b : group) {
                    m_allowed[a * n + b] = 0;
                }
            }
        }
        m_completion.emplace(m_n, m_allowed);
    }

    std::vector<Board> pair();

private:
    const Tournament& m_t;
    std::vector<PlayerState> m_states;
    std::vector<int> m_order; // local index -> player index, in rank order
    int m_n = 0;
    bool m_lastRound = false;
    std::vector<char> m_allowed;
    mutable std::optional<CompletionCheck> m_completion; // reads m_allowed
    std::vector<char> m_candidate; // may receive the pairing-allocated bye
    int m_maxPlayed = 0;           // the most games played by a bye candidate
    std::vector<char> m_done;
    std::vector<int> m_partner;

    const PlayerState& st(int local) const { return m_states[m_order[local]]; }
    bool topscorer(const PlayerState& p) const
    {
        return m_lastRound && 2L * p.score > static_cast<long>(m_t.round - 1) * m_t.scoring.win;
    }

    bool allowed(int a, int b) const { return m_allowed[a * m_n + b] != 0; }

    bool completable(const std::vector<char>& candidates) const;
    // A pairing of `players` that leaves nobody out but one bye candidate (when they are odd), by
    // local index.
    std::optional<std::vector<int>> completion(const std::vector<char>& players, const std::vector<char>& candidates) const;
    void choosePabCandidates();

    struct Bracket
    {
        std::vector<char> inC;     // players being paired in this bracket
        std::vector<char> inN;     // the next scoregroup
        std::vector<char> mdp;     // moved-down players of the bracket (first pass)
        std::vector<char> limbo;   // moved-down players left out (second pass)
        std::vector<Points> scores; // scores of the bracket and the next scoregroup, descending
        std::vector<Points> cScores;
        bool tieBreaks = false;
        int pairs = 0; // pairs of the remainder (second pass)
        std::vector<int> bsn; // 1-based sequence number in the remainder, 0 outside it
        int size = 0;         // players of the remainder
        std::vector<int> mdpIndex; // 1-based among the moved-down players
        std::vector<int> residentIndex; // 1-based among the residents
        int residents = 0;
        int mdps = 0;
        std::vector<char> inGraph; // players in the matching graph; empty = everybody unpaired
        bool byeByGames = false; // the bracket leaves only the bye receiver unpaired
        bool exchanges = true; // tie-breaks: the pairs may exchange players between S1 and S2
        bool belowBracket = false; // the graph is the rest of the round below C and one player of C
    };

    struct Problem
    {
        LexicographicMatching matching{0};
        std::vector<char> insideOnly; // slots that only pairs inside the bracket add to
        std::vector<int> local;   // compact index -> local index
        std::vector<int> compact; // local index -> compact index, -1 when left out
        std::vector<int> toCompact(const std::vector<int>& mate) const;
        std::vector<int> fromCompact(const std::vector<int>& mate) const;
        std::vector<int> solveLocal() const { return fromCompact(matching.solve()); }
        int commonSlots = 0; // the criteria a bracket and its remainder share
        bool fewerCandidates = false; // the core takes only some of the bye candidates
    };
    // `wildcard`, when given, is joined to every other player of the graph, met before or not.
    // `down`, when given, adds one more vertex, the last, joined to every player i of the graph: a
    // pair with it stands for i going down, worth one unit of the first criterion and the values
    // down[i] (slot, value) besides.
    using DownValues = std::vector<std::vector<std::pair<int, std::int32_t>>>;
    // `pairs`, when given, keeps only the pairs it lists, each as (h, l) by local index with h < l, in
    // increasing order.
    // `restImplicit` leaves the pairs of the players outside the core out of the edge list, as
    // LexicographicMatching::keepRestImplicit describes (not with `down` or `pairs`): the problem is then
    // answered by solveWithoutRest alone.
    Problem build(const Bracket& b,
                  const std::vector<char>* excluded,
                  int wildcard = -1,
                  const DownValues* down = nullptr,
                  const std::vector<std::pair<int, int>>* pairs = nullptr,
                  bool restImplicit = false) const;
    std::vector<int> settle(const Bracket& r) const;
    std::optional<std::vector<int>>
    solveTies(const Bracket& r, const LexicographicMatching::Proof& proof, bool exchanges) const;
    bool settleLastBracket(const Bracket& b, const std::vector<int>& members);
    std::optional<std::vector<int>> settleResidents(const Bracket& b, const std::vector<int>& members) const;

    // What the solve of a bracket proves about all its optimal pairings, by local index: the
    // remainder's solve starts from it instead of deciding the same criteria again.
    struct BracketProof
    {
        LexicographicMatching::Proof proof;
        int slots = 0;
    };
    std::vector<int> solveProving(const Bracket& b, BracketProof& out) const;
    std::optional<std::vector<int>> solveBracketApart(const Bracket& b, const std::vector<int>& members) const;
    std::vector<int> solveRemainder(const Bracket& r,
                                    const BracketProof& bracket,
                                    const std::vector<std::pair<int, int>>& fixedPairs) const;
    bool identityIsBest(const Bracket& r, const std::vector<int>& firstMate, std::vector<int>& pairsOut) const;
    std::vector<int> solveRemainderAlone(const Bracket& r) const;
    std::optional<std::vector<int>> solveRemainderLeavingOne(const Bracket& r) const;

    // The best the rest of the graph can do with one more player of a bracket going down: `player`
    // himself, or with `wildcard` a player of his score who may meet anybody. A bracket that sends
    // one player down asks it, and so does its remainder, over the same rest: each answer is solved
    // once per bracket.
    struct Below
    {
        std::vector<char> rest;
        Points score = 0;
        bool byeByGames = false;
        int player = -1; // -1 for a wildcard
        int stand = -1;  // the player who went down in the solve
        std::vector<std::int64_t> sums;
        std::vector<int> mate; // by local index
    };
    const Below& solveBelow(const Bracket& base, const std::vector<char>& rest, int player, bool wildcard) const;
    mutable std::deque<Below> m_below; // a deque: the answers handed out stay where they are
    // The values that every pair carries: completion and the bye, and the pairs of the next scoregroup
    // by the score of their higher player. A pair outside the bracket carries no others, so these
    // numbers are the whole of its values.
    struct FirstValues
    {
        int completion = 0;
        int next = 0;      // 1 when the lower player is in the next scoregroup
        int nextScore = 0; // then the index of the higher player's score in the bracket's scores
        int bye = 0;
    };
    FirstValues firstValues(const Bracket& b, int h, int l) const;
    void addPairValues(LexicographicMatching& m,
                       const Bracket& b,
                       int h,
                       int l,
                       const std::vector<int>& slotBase,
                       int maxPairs) const;
};

std::optional<std::vector<int>> DutchRound::completion(const std::vector<char>& players, const std::vector<char>& candidates) const
{
    return m_completion->pairing(players, candidates);
}

bool DutchRound::completable(const std::vector<char>& candidates) const
{
    std::vector<char> left(m_n, 0);
    for (int i = 0; i < m_n; ++i) {
        left[i] = m_done[i] ? 0 : 1;
    }
    return m_completion->pairs(left, candidates);
}

void DutchRound::choosePabCandidates()
{
    m_candidate.assign(m_n, 0);
    if (m_n % 2 == 0) {
        return;
    }
    // The bye goes to the lowest score at which some eligible player can be left out while all
    // the others are paired.
    std::vector<Points> scores;
    for (int i = 0; i < m_n; ++i) {
        scores.push_back(st(i).score);
    }
    std::sort(scores.begin(), scores.end());
    scores.erase(std::unique(scores.begin(), scores.end()), scores.end());
    for (Points s : scores) {
        std::vector<char> cand(m_n, 0);
        bool any = false;
        for (int i = 0; i < m_n; ++i) {
            if (st(i).score == s && st(i).pabEligible) {
                cand[i] = 1;
                any = true;
            }
        }
        if (any && completable(cand)) {
            m_candidate = cand;
            for (int i = 0; i < m_n; ++i) {
                if (m_candidate[i]) {
                    m_maxPlayed = std::max(m_maxPlayed, st(i).playedGames);
                }
            }
            return;
        }
    }
    throw NoPairingError("No legal pairing exists for round " + std::to_string(m_t.round) + ".");
}

DutchRound::FirstValues DutchRound::firstValues(const Bracket& b, int h, int l) const
{
    FirstValues out;
    out.completion = 1 + (m_candidate[h] ? 0 : 1) + (m_candidate[l] ? 0 : 1);
    if (b.inN[l]) {
        out.next = 1;
        out.nextScore = static_cast<int>(std::find(b.scores.begin(), b.scores.end(), st(h).score) - b.scores.begin());
    }
    // Counted only where the bracket leaves nobody but the bye receiver.
    if (b.byeByGames) {
        for (const int p : {h, l}) {
            if (m_candidate[p]) {
                out.bye += m_maxPlayed + 1 - st(p).playedGames;
            }
        }
    }
    return out;
}

void DutchRound::addPairValues(LexicographicMatching& m,
                               const Bracket& b,
                               int h,
                               int l,
                               const std::vector<int>& slot,
                               int maxPairs) const
{
    (void)maxPairs;
    const PlayerState& ph = st(h);
    const PlayerState& pl = st(l);
    const FirstValues first = firstValues(b, h, l);
    int k = 0;
    // Completion, and the bye only for a candidate.
    m.addValue(slot[k++], first.completion);
    const bool inside = b.inC[l] != 0;
    const auto scoreSlot = [&](const std::vector<Points>& list, Points s) {
        return static_cast<int>(std::find(list.begin(), list.end(), s) - list.begin());
    };
    // Pairs made in the bracket, then by the score of their higher player.
    m.addValue(slot[k++], inside ? 1 : 0);
    if (inside) {
        m.addValue(slot[k] + scoreSlot(b.cScores, ph.score), 1);
    }
    k++;
    // The next bracket as well as possible: its pairs, then their scores.
    m.addValue(slot[k++], first.next);
    if (first.next != 0) {
        m.addValue(slot[k] + first.nextScore, 1);
    }
    k++;
    // The bye to the candidate who has played the most games.
    m.addValue(slot[k++], first.bye);
    if (inside) {
        const ColourPreference& ch = ph.preference;
        const ColourPreference& cl = pl.preference;
        const bool sameColour = ch.colour != Colour::None && ch.colour == cl.colour;
        if (m_lastRound) {
            const bool tops = topscorer(ph) || topscorer(pl);
            // Colour difference beyond two, and the same colour three times in a row.
            int beyond = 0;
            int thrice = 0;
            if (tops && sameColour) {
                const Board board = allocateColours(ph, pl, m_t.whiteFirst, 1, false);
                for (const PlayerState* p : {&ph, &pl}) {
                    const Colour got = board.white == p->id ? Colour::White : Colour::Black;
                    const int diff = p->colourDifference + (got == Colour::White ? 1 : -1);
                    if (diff > 2 || diff < -2) {
                        ++beyond;
                    }
                    const auto& cs = p->colours;
                    if (cs.size() >= 2 && cs[cs.size() - 1] == got && cs[cs.size() - 2] == got) {
                        ++thrice;
                    }
                }
            }
            m.addValue(slot[k++], 2 - beyond);
            m.addValue(slot[k++], 2 - thrice);
        }
        m.addValue(slot[k++], sameColour ? 0 : 1);
        const bool strongH = ch.strength == Strength::Strong || ch.strength == Strength::Absolute;
        const bool strongL = cl.strength == Strength::Strong || cl.strength == Strength::Absolute;
        const bool bothAbsolute = ch.strength == Strength::Absolute && cl.strength == Strength::Absolute;
        m.addValue(slot[k++], sameColour && strongH && strongL && !bothAbsolute ? 0 : 1);
        const bool down = ph.score > pl.score;
        if (m_t.round >= 2) {
            m.addValue(slot[k++], (ph.downfloatPrev && !down ? 1 : 0) + (pl.downfloatPrev ? 1 : 0));
            m.addValue(slot[k++], pl.upfloatPrev && down ? 0 : 1);
        }
        if (m_t.round >= 3) {
            m.addValue(slot[k++], (ph.downfloatPrev2 && !down ? 1 : 0) + (pl.downfloatPrev2 ? 1 : 0));
            m.addValue(slot[k++], pl.upfloatPrev2 && down ? 0 : 1);
        }
        // A repeated downfloat as short as possible (the opponent's score as high as possible),
        // and a repeated upfloat to as low a score as possible.
        const auto floatScores = [&](bool downBefore, bool upBefore) {
            if (downBefore && down) {
                m.addValue(slot[k] + scoreSlot(b.cScores, pl.score), 1);
            }
            ++k;
            if (upBefore && down) {
                m.addValue(slot[k] + scoreSlot(b.cScores, ph.score), -1);
            }
            ++k;
        };
        if (m_t.round >= 2) {
            floatScores(ph.downfloatPrev, pl.upfloatPrev);
        }
        if (m_t.round >= 3) {
            floatScores(ph.downfloatPrev2, pl.upfloatPrev2);
        }
        if (!b.tieBreaks && b.mdps > 0) {
            // Which moved-down players are paired (highest first), then each one's opponent
            // (highest resident first).
            if (b.mdp[h]) {
                m.addValue(slot[k] + b.mdpIndex[h] - 1, 1);
            }
            if (b.mdp[l]) {
                m.addValue(slot[k] + b.mdpIndex[l] - 1, 1);
            }
            ++k;
            if (b.mdp[h] && !b.mdp[l]) {
                m.addValue(slot[k] + b.mdpIndex[h] - 1, b.residents + 1 - b.residentIndex[l]);
            }
            ++k;
        }
        if (b.tieBreaks) {
            const int s = b.bsn[h];
            const int j = b.bsn[l];
            const int p = b.pairs;
            // Fewest exchanges, smallest sum difference, the lowest S1 players given away,
            // the highest S2 players brought up, then each S1 player's opponent as high as possible.
            if (b.exchanges) {
                m.addValue(slot[k++], s > p ? 0 : 1);
                m.addValue(slot[k++], b.size - s);
                if (s <= p) {
                    m.addValue(slot[k] + (p - s), -1);
                }
                ++k;
                if (s > p) {
                    m.addValue(slot[k] + (s - p - 1), 1);
                }
                ++k;
            }
            m.addValue(slot[k] + (s - 1), b.size + 1 - j);
            ++k;
        }
    }
}

std::vector<int> DutchRound::Problem::toCompact(const std::vector<int>& mate) const
{
    std::vector<int> out(local.size(), -1);
    for (std::size_t a = 0; a < local.size(); ++a) {
        const int o = mate[local[a]];
        if (o >= 0 && compact[o] >= 0) {
            out[a] = compact[o];
        }
    }
    return out;
}

std::vector<int> DutchRound::Problem::fromCompact(const std::vector<int>& mate) const
{
    std::vector<int> out(compact.size(), -1);
    for (std::size_t a = 0; a < local.size(); ++a) {
        if (mate[a] >= 0 && static_cast<std::size_t>(mate[a]) < local.size()) {
            out[local[a]] = local[mate[a]];
        }
    }
    return out;
}

std::vector<int> DutchRound::solveProving(const Bracket& b, BracketProof& out) const
{
    const Problem prob = build(b, nullptr);
    LexicographicMatching::Proof proof;
    const auto mate = prob.matching.solve(&proof);
    for (auto& [u, v] : proof.edges) {
        u = prob.local[u];
        v = v < 0 ? -1 : prob.local[v];
    }
    out.proof = std::move(proof);
    out.slots = prob.commonSlots;
    return prob.fromCompact(mate);
}

// The bracket settled on its own players. The criteria weigh the pairs inside the bracket; a pair
// of a player going down is worth to them what the rest of the graph can do with him, and the rest
// of the graph pairs on its own otherwise.
// - An even bracket that pairs whole while the rest of the graph can be completed on its own: every
//   optimal pairing of the graph pairs it whole, and the rest cannot change its pairs.
// - An odd bracket leaves one player to go down. What the rest can do with him depends only on his
//   score as long as he may meet anybody there: a wildcard of each score shows the best. The bracket
//   is settled with a vertex standing for "goes down", worth that best by the player's score, and kept
//   when the player it sends down reaches that best below.
// Gives the pairing of the whole graph by local index, or nothing when it cannot be shown that way
// (a bye candidate in the bracket, which might take the bye instead of going down, and the rest).
std::optional<std::vector<int>> DutchRound::solveBracketApart(const Bracket& b, const std::vector<int>& members) const
{
    std::vector<char> inRest(m_n, 0);
    int restCount = 0;
    for (int i = 0; i < m_n; ++i) {
        if (!m_done[i] && (b.inGraph.empty() || b.inGraph[i]) && !b.inC[i]) {
            inRest[i] = 1;
            ++restCount;
        }
    }
    if (restCount == 0) {
        return std::nullopt;
    }
    for (int i : members) {
        if (m_candidate[i]) {
            return std::nullopt;
        }
    }
    Bracket alone = b;
    alone.inGraph = b.inC;
    if (members.size() % 2 == 0) {
        auto mate = build(alone, nullptr).solveLocal();
        for (int i : members) {
            if (mate[i] < 0) {
                return std::nullopt;
            }
        }
        const auto rest = completion(inRest, m_candidate);
        if (!rest) {
            return std::nullopt;
        }
        for (int i = 0; i < m_n; ++i) {
            if (inRest[i]) {
                mate[i] = (*rest)[i];
            }
        }
        return mate;
    }
    // The rest of the graph with one more player below whom he may meet anybody, by score.
    const auto completesBelow = [&](const std::vector<int>& m, int player) {
        if (m[player] < 0) {
            return false;
        }
        int unmatched = 0;
        for (int i = 0; i < m_n; ++i) {
            if (inRest[i] && m[i] < 0 && (!m_candidate[i] || ++unmatched > 1)) {
                return false;
            }
        }
        return true;
    };
    struct Best
    {
        Points score;
        std::vector<std::int64_t> sums;
        std::vector<int> mate;
        int wildcard;
    };
    std::vector<Best> best;
    std::vector<int> scoreIndex(m_n, -1);
    for (int i : members) {
        const auto it = std::find_if(best.begin(), best.end(), [&](const Best& x) { return x.score == st(i).score; });
        if (it != best.end()) {
            scoreIndex[i] = static_cast<int>(it - best.begin());
            continue;
        }
        const Below& rest = solveBelow(b, inRest, i, true);
        if (!completesBelow(rest.mate, rest.stand)) {
            return std::nullopt;
        }
        scoreIndex[i] = static_cast<int>(best.size());
        best.push_back(Best{st(i).score, rest.sums, rest.mate, rest.stand});
    }
    DownValues down(m_n);
    for (int i : members) {
        const auto& sums = best[scoreIndex[i]].sums;
        for (std::size_t k = 0; k < sums.size(); ++k) {
            const std::int64_t d = sums[k] - best[0].sums[k];
            if (d < -2 || d > 2) {
                return std::nullopt; // beyond the room the bracket's packing leaves
            }
            if (d != 0) {
                down[i].emplace_back(static_cast<int>(k), static_cast<std::int32_t>(d));
            }
        }
    }
    const Problem gadget = build(alone, nullptr, -1, &down);
    const auto gm = gadget.matching.solve();
    const int stand = static_cast<int>(gadget.local.size());
    if (gm[stand] < 0) {
        return std::nullopt;
    }
    const int goesDown = gadget.local[gm[stand]];
    auto mate = gadget.fromCompact(gm);
    for (int i : members) {
        if (i != goesDown && mate[i] < 0) {
            return std::nullopt;
        }
    }
    const Best& bestBelow = best[scoreIndex[goesDown]];
    std::vector<int> restMate = bestBelow.mate;
    const int partner = restMate[bestBelow.wildcard];
    if (allowed(goesDown, partner)) {
        restMate[partner] = goesDown;
        restMate[goesDown] = partner;
    } else {
        const Below& real = solveBelow(b, inRest, goesDown, false);
        restMate = real.mate;
        if (!completesBelow(restMate, goesDown) || real.sums != bestBelow.sums) {
            return std::nullopt;
        }
    }
    for (int i = 0; i < m_n; ++i) {
        if (inRest[i]) {
            mate[i] = restMate[i];
        }
    }
    mate[goesDown] = restMate[goesDown];
    return mate;
}

// The remainder's criteria begin with the bracket's, over the players the bracket's pairs of
// moved-down players leave: its optimal pairings are those that complete an optimal pairing of
// the bracket with those pairs. The tie-breaks are then decided over the pairs that the bracket's
// proof allows.
std::vector<int> DutchRound::solveRemainder(const Bracket& r,
                                            const BracketProof& bracket,
                                            const std::vector<std::pair<int, int>>& fixedPairs) const
{
    if (bracket.slots == 0) {
        return build(r, nullptr).solveLocal();
    }
    const auto inGraph = [&](int i) {
        return !m_done[i] && (r.inGraph.empty() || r.inGraph[i]);
    };
    LexicographicMatching::Proof proof;
    proof.coverTotal = bracket.proof.coverTotal;
    for (std::size_t i = 0; i < bracket.proof.edges.size(); ++i) {
        const int u = bracket.proof.edges[i].first;
        const int v = bracket.proof.edges[i].second;
        if (inGraph(u) && (v < 0 || inGraph(v))) {
            proof.edges.emplace_back(u, v);
            proof.cover.push_back(bracket.proof.cover[i]);
        } else if (v >= 0 && std::find_if(fixedPairs.begin(), fixedPairs.end(), [&](const auto& p) {
                                 return (p.first == u && p.second == v) || (p.first == v && p.second == u);
                             }) != fixedPairs.end()) {
            proof.coverTotal -= bracket.proof.cover[i];
        }
    }
    if (auto mate = solveTies(r, proof, false)) {
        return std::move(*mate);
    }
    return *solveTies(r, proof, true);
}

// The pairs of the remainder `r` (its players r.inC, paired r.pairs times) on the graph r.inGraph, by
// local index. The round's criteria are solved first on their own, over every pair: their values
// repeat from pair to pair, so they take little room. The first candidate in generation order, S1[i]
// with S2[i], is the answer when it reaches their best; otherwise the tie-breaks are solved over the
// pairs that best leaves.
std::vector<int> DutchRound::settle(const Bracket& r) const
{
    std::vector<int> rem;
    for (int i = 0; i < m_n; ++i) {
        if (r.inC[i]) {
            rem.push_back(i);
        }
    }
    std::vector<int> ident(m_n, -1);
    bool identityAllowed = true;
    for (int k = 0; k < r.pairs && identityAllowed; ++k) {
        const int a = rem[k];
        const int c = rem[r.pairs + k];
        identityAllowed = allowed(a, c);
        ident[a] = c;
        ident[c] = a;
    }
    Bracket plain = r;
    plain.tieBreaks = false;
    plain.mdps = 0;
    const Problem quality = build(plain, nullptr);
    if (identityAllowed && quality.matching.uniform() && 2 * r.pairs + 1 >= static_cast<int>(quality.local.size())) {
        return ident;
    }
    LexicographicMatching::Proof proof;
    const auto best = quality.matching.solve(&proof);
    if (identityAllowed && quality.matching.slotSums(quality.toCompact(ident)) == quality.matching.slotSums(best)) {
        return ident;
    }
    for (auto& [u, v] : proof.edges) {
        u = quality.local[u];
        v = v < 0 ? -1 : quality.local[v];
    }
    if (auto mate = solveTies(r, proof, false)) {
        return std::move(*mate);
    }
    return *solveTies(r, proof, true);
}

// The tie-breaks of the remainder `r` over the pairs that `proof` (by local index) gives as optimal
// for the round's criteria. Transpositions of S2 alone reach the best in large brackets: every pair
// then joins S1 and S2, the exchanges take their first values whatever the pairs, and only the
// opponents of S1 remain to decide. Without `exchanges` only such pairings are tried, beside the pairs
// of the players outside the remainder, and the answer is kept when it reaches the best of the round's
// criteria; nothing otherwise.
std::optional<std::vector<int>>
DutchRound::solveTies(const Bracket& r, const LexicographicMatching::Proof& proof, bool exchanges) const
{
    const auto inS1 = [&](int i) { return r.inC[i] && r.bsn[i] <= r.pairs; };
    const auto oneSide = [&](int u, int v) {
        if (v < 0) {
            return inS1(u);
        }
        if (r.inC[u] && r.inC[v]) {
            return inS1(u) == inS1(v);
        }
        return inS1(u) || inS1(v); // S1 pairs inside the remainder
    };
    // The pairs kept, in the order the problem is built in: a list, not a matrix of the round, which
    // a large round would have to clear and fault in for a handful of pairs.
    std::vector<std::pair<int, int>> tight;
    LexicographicMatching::Proof kept;
    kept.coverTotal = proof.coverTotal;
    for (std::size_t e = 0; e < proof.edges.size(); ++e) {
        const auto [u, v] = proof.edges[e];
        if (!exchanges && oneSide(u, v)) {
            continue;
        }
        if (v >= 0) {
            tight.emplace_back(std::min(u, v), std::max(u, v));
        }
        kept.edges.emplace_back(u, v);
        kept.cover.push_back(proof.cover[e]);
    }
    std::sort(tight.begin(), tight.end());
    tight.erase(std::unique(tight.begin(), tight.end()), tight.end());
    Bracket t = r;
    t.exchanges = exchanges;
    Problem ties = build(t, nullptr, -1, nullptr, &tight);
    const std::vector<std::pair<int, int>> edges = kept.edges;
    const std::vector<std::int32_t> covers = kept.cover;
    for (auto& [u, v] : kept.edges) {
        u = ties.compact[u];
        v = v < 0 ? -1 : ties.compact[v];
    }
    ties.matching.setProof(ties.commonSlots, std::move(kept));
    auto mate = ties.solveLocal();
    if (exchanges) {
        return mate;
    }
    // The pairing is one of the best for the round's criteria when it reaches their cover.
    std::int64_t cover = 0;
    int unmatched = -1;
    for (int i = 0; i < m_n; ++i) {
        if ((r.inGraph.empty() || r.inGraph[i]) && !m_done[i] && mate[i] < 0) {
            if (unmatched >= 0) {
                return std::nullopt;
            }
            unmatched = i;
        }
    }
    for (std::size_t e = 0; e < edges.size(); ++e) {
        const auto [u, v] = edges[e];
        if (v < 0 ? u == unmatched : mate[u] == v) {
            cover += covers[e];
        }
    }
    if (cover != proof.coverTotal) {
        return std::nullopt;
    }
    return mate;
}

// The last bracket without moved-down players is its own remainder: it pairs everybody left but the
// bye, and is settled at once when that holds. False, with nothing changed, when it does not.
bool DutchRound::settleLastBracket(const Bracket& b, const std::vector<int>& members)
{
    Bracket r = b;
    r.tieBreaks = true;
    r.limbo.assign(m_n, 0);
    int k = 0;
    for (int i : members) {
        r.bsn[i] = ++k;
    }
    r.size = k;
    r.pairs = k / 2;
    // The bracket leaves only the bye receiver unpaired: the bye goes by games played.
    r.byeByGames = k % 2 == 1;
    const auto mate = settle(r);
    int unpaired = 0;
    for (int i : members) {
        if (mate[i] < 0 || !r.inC[mate[i]]) {
            if (!m_candidate[i] || ++unpaired > k % 2) {
                return false;
            }
        }
    }
    for (int i : members) {
        if (mate[i] >= 0) {
            m_partner[i] = mate[i];
            m_done[i] = 1;
        }
    }
    return true;
}

// A bracket without moved-down players is its own remainder. It is settled at once, on its own players,
// when it pairs whole beside a rest that completes on its own, or when it leaves one player to go down
// whom the rest takes as well as anybody of his score: then the bracket's own pairing is what its
// solve apart and the remainder's would give. Nothing when neither holds, or when a bye candidate in
// the bracket might take the bye instead.
std::optional<std::vector<int>> DutchRound::settleResidents(const Bracket& b, const std::vector<int>& members) const
{
    std::vector<char> inRest(m_n, 0);
    bool rest = false;
    for (int i = 0; i < m_n; ++i) {
        if (!m_done[i] && (b.inGraph.empty() || b.inGraph[i]) && !b.inC[i]) {
            inRest[i] = 1;
            rest = true;
        }
    }
    if (!rest) {
        return std::nullopt;
    }
    for (int i : members) {
        if (m_candidate[i]) {
            return std::nullopt;
        }
    }
    Bracket r = b;
    r.tieBreaks = true;
    r.limbo.assign(m_n, 0);
    int k = 0;
    for (int i : members) {
        r.bsn[i] = ++k;
    }
    r.size = k;
    r.pairs = k / 2;
    if (k % 2 != 0) {
        return solveRemainderLeavingOne(r);
    }
    auto mate = solveRemainderAlone(r);
    for (int i : members) {
        if (mate[i] < 0) {
            return std::nullopt;
        }
    }
    if (!completion(inRest, m_candidate)) {
        return std::nullopt;
    }
    return mate;
}

// When the bracket's pairing pairs the whole remainder among itself, every optimal pairing does:
// the number of pairs in the bracket is one of the criteria. The rest of the round then adds the
// same to all of them, and the remainder is settled on its own players.
std::vector<int> DutchRound::solveRemainderAlone(const Bracket& r) const
{
    Bracket alone = r;
    alone.inGraph = r.inC;
    return settle(alone);
}

// The rest of the graph with one more player: the criteria of `base` without its moved-down players,
// over `rest` and `player`. The rest lies below the bracket, so its pairs weigh the same whichever
// player of a score is added as the wildcard, and the answer for one serves them all.
const DutchRound::Below&
DutchRound::solveBelow(const Bracket& base, const std::vector<char>& rest, int player, bool wildcard) const
{
    const Points score = st(player).score;
    for (const Below& known : m_below) {
        if (known.score == score && known.byeByGames == base.byeByGames && known.player == (wildcard ? -1 : player)
            && known.rest == rest) {
            return known;
        }
    }
    Bracket below = base;
    below.tieBreaks = false;
    below.mdps = 0;
    below.belowBracket = true;
    below.inGraph = rest;
    below.inGraph[player] = 1;
    // The rest of the round is large and mostly pairs among itself: its pairs are left out of the
    // graph while the core's answer is proved without them. A core with only some of the bye
    // candidates is tried first, then one with all of them, then every pair.
    const auto solveBuilt = [](const Problem& problem) {
        return problem.matching.restLeftOut() ? problem.matching.solveWithoutRest()
                                              : std::optional<std::vector<int>>(problem.matching.solve());
    };
    Problem problem = build(below, nullptr, wildcard ? player : -1, nullptr, nullptr, true);
    auto solved = solveBuilt(problem);
    if (!solved && problem.fewerCandidates) {
        below.belowBracket = false;
        problem = build(below, nullptr, wildcard ? player : -1, nullptr, nullptr, true);
        solved = solveBuilt(problem);
    }
    if (!solved) {
        problem = build(below, nullptr, wildcard ? player : -1);
        solved = problem.matching.solve();
    }
    const std::vector<int>& mate = *solved;
    Below out;
    out.rest = rest;
    out.score = score;
    out.byeByGames = base.byeByGames;
    out.player = wildcard ? -1 : player;
    out.stand = player;
    out.sums = problem.matching.slotSums(mate);
    out.mate = problem.fromCompact(mate);
    m_below.push_back(std::move(out));
    return m_below.back();
}

// A remainder that leaves one player to go down. Its own criteria do not weigh the pair of that
// player, and the rest of the round values it alike whoever he is: a player who may be paired with
// anybody below (a wildcard) shows the best the rest can do with one more player. So the remainder
// is settled on its own players, leaving one out, and kept when the player it leaves out reaches that
// best below; then no pairing of the whole graph does better. Nothing when that cannot be shown.
std::optional<std::vector<int>> DutchRound::solveRemainderLeavingOne(const Bracket& r) const
{
    std::vector<int> rem;
    for (int i = 0; i < m_n; ++i) {
        if (r.inC[i]) {
            if (m_candidate[i]) {
                return std::nullopt; // the one left out might take the bye instead
            }
            rem.push_back(i);
        }
    }
    Bracket alone = r;
    alone.inGraph = r.inC;
    auto mate = settle(alone);
    int left = -1;
    for (int i : rem) {
        if (mate[i] < 0) {
            if (left >= 0) {
                return std::nullopt;
            }
            left = i;
        }
    }
    if (left < 0) {
        return std::nullopt;
    }
    // The rest of the graph with one more player: first a wildcard, then the one left out.
    std::vector<char> rest(m_n, 0);
    for (int i = 0; i < m_n; ++i) {
        rest[i] = !m_done[i] && (r.inGraph.empty() || r.inGraph[i]) && !r.inC[i] ? 1 : 0;
    }
    const auto completes = [&](const std::vector<int>& m, int player) {
        if (m[player] < 0) {
            return false;
        }
        int unmatched = 0;
        for (int i = 0; i < m_n; ++i) {
            if (rest[i] && m[i] < 0) {
                if (!m_candidate[i] || ++unmatched > 1) {
                    return false;
                }
            }
        }
        return true;
    };
    const Below& wide = solveBelow(r, rest, left, true);
    if (!completes(wide.mate, wide.stand)) {
        return std::nullopt;
    }
    const int partner = wide.mate[wide.stand];
    if (!allowed(left, partner)) {
        const Below& real = solveBelow(r, rest, left, false);
        if (!completes(real.mate, left) || real.sums != wide.sums) {
            return std::nullopt;
        }
    }
    return mate;
}

// The first candidate in generation order pairs S1[i] with S2[i]; when it reaches the best
// quality the expensive tie-break matching is not needed.
bool DutchRound::identityIsBest(const Bracket& r, const std::vector<int>& firstMate, std::vector<int>& pairsOut) const
{
    std::vector<int> rem;
    for (int i = 0; i < m_n; ++i) {
        if (r.inC[i]) {
            rem.push_back(i);
        }
    }
    std::vector<int> ident(m_n, -1);
    std::vector<char> excluded(m_n, 0);
    for (int k = 0; k < r.pairs; ++k) {
        const int a = rem[k];
        const int c = rem[r.pairs + k];
        if (!allowed(a, c)) {
            return false;
        }
        ident[a] = c;
        ident[c] = a;
        excluded[a] = excluded[c] = 1;
    }
    Bracket plain = r;
    plain.tieBreaks = false;
    plain.mdps = 0;
    const Problem full = build(plain, nullptr);
    std::vector<int> firstRestricted(m_n, -1);
    for (int i = 0; i < m_n; ++i) {
        if (!m_done[i] && firstMate[i] >= 0 && !m_done[firstMate[i]]) {
            firstRestricted[i] = firstMate[i];
        }
    }
    const auto best = full.matching.slotSums(full.toCompact(firstRestricted));
    auto sums = full.matching.slotSums(full.toCompact(ident));
    if (2 * r.pairs == r.size) {
        // The identity pairs the whole remainder, so the rest of the round adds nothing to the
        // criteria of pairs inside the bracket: these must already agree.
        for (std::size_t k = 0; k < sums.size(); ++k) {
            if (full.insideOnly[k] && sums[k] != best[k]) {
                return false;
            }
        }
    }
    const Problem rest = build(plain, &excluded);
    const auto restMate = rest.matching.solve();
    const auto restSums = rest.matching.slotSums(restMate);
    for (std::size_t k = 0; k < sums.size(); ++k) {
        sums[k] += restSums[k];
    }
    if (sums != best) {
        return false;
    }
    pairsOut = ident;
    return true;
}

DutchRound::Problem DutchRound::build(const Bracket& b,
                                      const std::vector<char>* excluded,
                                      int wildcard,
                                      const DownValues* down,
                                      const std::vector<std::pair<int, int>>* pairs,
                                      bool restImplicit) const
{
    restImplicit = restImplicit && down == nullptr && pairs == nullptr;
    Problem prob;
    std::vector<int>& local = prob.local;
    std::vector<int>& compact = prob.compact;
    compact.assign(m_n, -1);
    for (int i = 0; i < m_n; ++i) {
        if (!m_done[i] && !(excluded != nullptr && (*excluded)[i]) && (b.inGraph.empty() || b.inGraph[i])) {
            compact[i] = static_cast<int>(local.size());
            local.push_back(i);
        }
    }
    const int v = static_cast<int>(local.size());
    const int mp = (v + (down != nullptr ? 1 : 0)) / 2;
    prob.matching = LexicographicMatching(v + (down != nullptr ? 1 : 0));
    LexicographicMatching& m = prob.matching;
    std::vector<int> slot;
    auto add = [&](std::int64_t span, int count = 1) {
        slot.push_back(m.addSlot(span));
        for (int i = 1; i < count; ++i) {
            m.addSlot(span);
        }
    };
    // Slots that only pairs inside the bracket add to. In the tie-break solve those pairs lie in
    // the remainder, whose optimum is unique, so these slots are packed by their exact ranges
    // there: at most half the remainder pairs, values of one sign.
    const std::int64_t half = b.size / 2;
    auto inner = [&](std::int64_t low, std::int64_t high, std::int64_t span, int count = 1) {
        if (!b.tieBreaks) {
            add(span, count);
            return;
        }
        slot.push_back(m.addSlot(low * half, high * half));
        for (int i = 1; i < count; ++i) {
            m.addSlot(low * half, high * half);
        }
    };
    add(3L * mp);
    const int insideFirst = m.slotCount();
    inner(0, 1, mp);
    inner(0, 1, mp, std::max<int>(1, static_cast<int>(b.cScores.size())));
    const int insideEnd = m.slotCount();
    add(mp);
    add(mp, std::max<int>(1, static_cast<int>(b.scores.size())));
    add(2L * (m_maxPlayed + 1) * mp);
    const int afterBye = m.slotCount();
    const int cs = std::max<int>(1, static_cast<int>(b.cScores.size()));
    if (m_lastRound) {
        inner(0, 2, 2L * mp);
        inner(0, 2, 2L * mp);
    }
    inner(0, 1, mp);
    inner(0, 1, mp);
    if (m_t.round >= 2) {
        inner(0, 2, 2L * mp);
        inner(0, 1, mp);
    }
    if (m_t.round >= 3) {
        inner(0, 2, 2L * mp);
        inner(0, 1, mp);
    }
    if (m_t.round >= 2) {
        inner(0, 1, 2L * mp, cs);
        inner(-1, 0, mp, cs);
    }
    if (m_t.round >= 3) {
        inner(0, 1, 2L * mp, cs);
        inner(-1, 0, mp, cs);
    }
    prob.commonSlots = m.slotCount();
    // The criteria of the round are far from deciding every pair: many pairings reach their best, and
    // a solve of them alone is quick. The tie-breaks then decide among those, a few at a time.
    if (b.tieBreaks) {
        m.addStageBoundary(prob.commonSlots);
    }
    m.setStageLimbs(StageLimbs);
    if (!b.tieBreaks && b.mdps > 0) {
        add(2, b.mdps);
        add(b.residents + 1, b.mdps);
    }
    if (b.tieBreaks) {
        // The tie-breaks decide every pair of the remainder, so their slots are packed by their
        // exact ranges (all values of a slot share one sign; slot s of the last group is the
        // opponent of the remainder's player s, size - s at best).
        const auto range = [&](std::int64_t low, std::int64_t high, int count = 1) {
            slot.push_back(m.addSlot(low, high));
            for (int i = 1; i < count; ++i) {
                m.addSlot(low, high);
            }
        };
        if (b.exchanges) {
            range(0, b.pairs);
            range(0, std::max<std::int64_t>(static_cast<std::int64_t>(b.pairs) * b.size, half * b.size));
            range(-1, 0, std::max(1, b.pairs));
            range(0, 1, std::max(1, b.size - b.pairs));
        }
        slot.push_back(m.slotCount());
        for (int s = 1; s <= std::max(1, b.size); ++s) {
            m.addSlot(0, std::max(1, b.size - s));
        }
    }
    prob.insideOnly.assign(static_cast<std::size_t>(m.slotCount()), 0);
    for (int k = 0; k < m.slotCount(); ++k) {
        prob.insideOnly[k] = (k >= insideFirst && k < insideEnd) || k >= afterBye ? 1 : 0;
    }
    std::vector<char> coreOf; // by compact index
    {
        // The core: the players whose pairs the criteria weigh, the bye candidates and the
        // highest of the others, enough to take the players who go down.
        std::vector<char> core(static_cast<std::size_t>(v), 0);
        int weighed = 0;
        for (int a = 0; a < v; ++a) {
            const int i = local[a];
            if (b.inC[i] || b.inN[i] || (!b.limbo.empty() && b.limbo[i]) || m_candidate[i]) {
                core[a] = 1;
                ++weighed;
            }
        }
        int extra = std::max(12, weighed / 2);
        int inCore = weighed;
        for (int a = 0; a < v && (extra > 0 || (v - inCore) % 2 != 0); ++a) {
            if (!core[a]) {
                core[a] = 1;
                --extra;
                ++inCore;
            }
        }
        if (b.belowBracket && !b.byeByGames) {
            // Below a bracket the bye candidates weigh alike, and the lowest scoregroup of an early round
            // is a large field of them: a core that takes only some of them, beside the players the
            // criteria weigh and the highest of the others, leaves the rest far larger. Taken when the
            // rest is all candidates or all others, so that its pairs weigh alike.
            std::vector<char> fewer(static_cast<std::size_t>(v), 0);
            int weighedHere = 0;
            for (int a = 0; a < v; ++a) {
                const int i = local[a];
                if (b.inC[i] || b.inN[i] || (!b.limbo.empty() && b.limbo[i])) {
                    fewer[a] = 1;
                    ++weighedHere;
                }
            }
            int more = std::max(12, weighedHere / 2);
            int candidates = 0;
            int taken = weighedHere;
            for (int a = 0; a < v; ++a) {
                if (!fewer[a] && (more > 0 || (m_candidate[local[a]] && candidates < 12))) {
                    fewer[a] = 1;
                    --more;
                    ++taken;
                }
                candidates += fewer[a] && m_candidate[local[a]] ? 1 : 0;
            }
            for (int a = 0; a < v && (v - taken) % 2 != 0; ++a) {
                if (!fewer[a]) {
                    fewer[a] = 1;
                    ++taken;
                }
            }
            int restCandidates = 0;
            for (int a = 0; a < v; ++a) {
                restCandidates += !fewer[a] && m_candidate[local[a]] ? 1 : 0;
            }
            const int restLeft = v - taken;
            if (restLeft > v - inCore && (restCandidates == 0 || restCandidates == restLeft)) {
                core = std::move(fewer);
                prob.fewerCandidates = true;
            }
        }
        std::vector<char> spare(static_cast<std::size_t>(v), 0);
        for (int a = 0; a < v; ++a) {
            spare[a] = m_candidate[local[a]];
        }
        if (down != nullptr) {
            core.push_back(1);
            spare.push_back(0);
        }
        coreOf = core;
        m.setCore(std::move(core), std::move(spare));
    }
    restImplicit = restImplicit && m.restCanBeLeftOut();
    if (restImplicit) {
        m.keepRestImplicit();
    }
    // The values of a pair outside the bracket, which are all it carries.
    const auto outsideKey = [&](int h, int l) {
        const FirstValues first = firstValues(b, h, l);
        return static_cast<std::uint64_t>(first.completion) | static_cast<std::uint64_t>(first.next) << 8
               | static_cast<std::uint64_t>(first.nextScore) << 16 | static_cast<std::uint64_t>(first.bye) << 40;
    };
    // Left out, the pairs of the rest carry one list of values and those of a core player with the
    // rest one for that player: each taken from the first such pair, and checked on every other.
    constexpr std::uint64_t NoKey = ~std::uint64_t{0};
    std::uint64_t restKey = NoKey;
    // A pair's first values depend on its players only through whether they are bye candidates, in
    // the bracket or in the next scoregroup (and, where the bye goes by games played, through the
    // games of candidates). When every player of the rest is alike in these, all pairs of the rest
    // carry the same values without being looked at, and the rest is paired by the round's check
    // rather than from a list of its pairs: the list would hold most pairs of a large graph.
    bool restAlike = restImplicit;
    int firstRest = -1;
    int secondRest = -1;
    for (int a = 0; a < v && restAlike; ++a) {
        const int i = local[a];
        if (coreOf[a]) {
            continue;
        }
        if (firstRest < 0) {
            firstRest = a;
        } else if (secondRest < 0) {
            secondRest = a;
        }
        restAlike = !b.inC[i] && !b.inN[i] && m_candidate[i] == m_candidate[local[firstRest]]
                    && !(m_candidate[i] && b.byeByGames);
    }
    restAlike = restAlike && secondRest >= 0;
    if (restAlike) {
        m.startRestValues();
        addPairValues(m, b, local[firstRest], local[secondRest], slot, mp);
        restKey = outsideKey(local[firstRest], local[secondRest]);
        std::vector<char> restPlayers(static_cast<std::size_t>(m_n), 0);
        int restCount = 0;
        for (int a = 0; a < v; ++a) {
            if (!coreOf[a]) {
                restPlayers[local[a]] = 1;
                ++restCount;
            }
        }
        std::vector<int> restMate(static_cast<std::size_t>(v), -1);
        if (restCount % 2 == 0) {
            if (const auto paired = completion(restPlayers, std::vector<char>(static_cast<std::size_t>(m_n), 0))) {
                for (int a = 0; a < v; ++a) {
                    if (!coreOf[a]) {
                        restMate[a] = compact[(*paired)[local[a]]];
                    }
                }
            }
        }
        m.setRestPairing(std::move(restMate));
    }
    std::vector<std::uint64_t> crossingKey(restImplicit ? static_cast<std::size_t>(v) : 0, NoKey);
    std::unordered_map<std::uint64_t, std::size_t> outside; // values of a pair outside -> its first edge
    std::vector<int> coreAfter; // with the rest alike, a player of the rest meets only these
    for (int a = v - 1; a >= 0 && restAlike; --a) {
        if (coreOf[a]) {
            coreAfter.push_back(a);
        }
    }
    std::reverse(coreAfter.begin(), coreAfter.end());
    // The partners of each player visited in increasing order: every later player, only the pairs
    // listed, or for a player of a rest alike only the later core players.
    std::size_t listed = 0;
    for (int a = 0; a < v; ++a) {
        const bool skipRest = restAlike && !coreOf[a];
        auto nextCore = std::upper_bound(coreAfter.begin(), coreAfter.end(), a);
        while (pairs != nullptr && listed < pairs->size() && (*pairs)[listed].first < local[a]) {
            ++listed;
        }
        for (int c = a + 1; c < v; ++c) {
            if (pairs != nullptr) {
                while (listed < pairs->size() && (*pairs)[listed].first == local[a]
                       && compact[(*pairs)[listed].second] < 0) {
                    ++listed;
                }
                if (listed == pairs->size() || (*pairs)[listed].first != local[a]) {
                    break;
                }
                c = compact[(*pairs)[listed++].second];
            } else if (skipRest) {
                if (nextCore == coreAfter.end()) {
                    break;
                }
                c = *nextCore++;
            }
            const int h = local[a];
            const int l = local[c];
            if (!allowed(h, l) && h != wildcard && l != wildcard) {
                continue;
            }
            if (!b.limbo.empty() && (b.limbo[h] || b.limbo[l]) && (b.limbo[h] || b.inC[h]) && (b.limbo[l] || b.inC[l])) {
                continue;
            }
            if (restImplicit && !(coreOf[a] && coreOf[c])) {
                if (b.inC[l]) {
                    return build(b, excluded, wildcard, down, pairs, false); // not a pair of the rest
                }
                const std::uint64_t key = outsideKey(h, l);
                std::uint64_t& known = coreOf[a] ? crossingKey[a] : coreOf[c] ? crossingKey[c] : restKey;
                if (known == NoKey) {
                    known = key;
                    if (coreOf[a] || coreOf[c]) {
                        m.startCrossingValues(coreOf[a] ? a : c);
                    } else {
                        m.startRestValues();
                    }
                    addPairValues(m, b, h, l, slot, mp);
                } else if (known != key) {
                    return build(b, excluded, wildcard, down, pairs, false);
                }
                if (!coreOf[a] && !coreOf[c]) {
                    m.addRestPair(a, c);
                }
                continue;
            }
            if (!b.inC[l]) {
                // Outside the bracket the first values are all a pair carries: pairs alike share one list.
                const std::uint64_t key = outsideKey(h, l);
                const auto [it, added] = outside.try_emplace(key, m.edgeCount());
                if (!added) {
                    m.addEdgeLike(a, c, it->second);
                    continue;
                }
            }
            m.addEdge(a, c);
            addPairValues(m, b, h, l, slot, mp);
        }
        if (down != nullptr) {
            m.addEdge(a, v);
            m.addValue(0, 1);
            for (const auto& [k, value] : (*down)[local[a]]) {
                m.addValue(k, value);
            }
        }
    }
    return prob;
}

std::vector<Board> DutchRound::pair()
{
    m_done.assign(m_n, 0);
    m_partner.assign(m_n, -1);
    if (m_n == 0) {
        throw NoPairingError("Nobody is available to be paired in round " + std::to_string(m_t.round) + ".");
    }
    choosePabCandidates();
    if (m_n % 2 == 0 && !completable(m_candidate)) {
        throw NoPairingError("No legal pairing exists for round " + std::to_string(m_t.round) + ".");
    }
    // Scoregroups in rank order.
    std::vector<std::vector<int>> groups;
    for (int i = 0; i < m_n; ++i) {
        if (groups.empty() || st(groups.back().front()).score != st(i).score) {
            groups.emplace_back();
        }
        groups.back().push_back(i);
    }
    std::vector<int> mdps;
    for (std::size_t g = 0; g < groups.size(); ++g) {
        const bool last = g + 1 == groups.size();
        Bracket b;
        b.inC.assign(m_n, 0);
        b.inN.assign(m_n, 0);
        b.mdp.assign(m_n, 0);
        b.mdpIndex.assign(m_n, 0);
        b.residentIndex.assign(m_n, 0);
        b.bsn.assign(m_n, 0);
        std::vector<int> members = mdps;
        for (int i : mdps) {
            b.mdp[i] = 1;
            b.mdpIndex[i] = ++b.mdps;
        }
        for (int i : groups[g]) {
            members.push_back(i);
            b.residentIndex[i] = ++b.residents;
        }
        if (last) {
            // The last bracket holds everybody left; all of it is paired now.
            for (std::size_t h = g + 1; h < groups.size(); ++h) {
                members.insert(members.end(), groups[h].begin(), groups[h].end());
            }
        } else {
            for (int i : groups[g + 1]) {
                b.inN[i] = 1;
            }
        }
        for (int i : members) {
            b.inC[i] = 1;
            b.cScores.push_back(st(i).score);
        }
        std::sort(b.cScores.begin(), b.cScores.end(), std::greater<>());
        b.cScores.erase(std::unique(b.cScores.begin(), b.cScores.end()), b.cScores.end());
        b.scores = b.cScores;
        if (!last) {
            b.scores.push_back(st(groups[g + 1].front()).score);
        }
        // Players far below the bracket only matter for completing the round: a graph of the
        // bracket, the next scoregroup and as many players again is tried first, and kept when
        // the rest of the round can still be completed after its pairs.
        const auto savedDone = m_done;
        const auto savedPartner = m_partner;
        {
            std::size_t cut = last ? groups.size() : g + 2;
            int extra = 0;
            const int need = std::max<int>(12, static_cast<int>(members.size() + (last ? 0 : groups[g + 1].size())));
            while (cut < groups.size() && extra < need) {
                extra += static_cast<int>(groups[cut].size());
                ++cut;
            }
            if (cut < groups.size()) {
                b.inGraph.assign(m_n, 0);
                int count = 0;
                for (int i = 0; i < m_n; ++i) {
                    const bool above = i < (cut < groups.size() ? groups[cut].front() : m_n);
                    if (!m_done[i] && (above || m_candidate[i])) {
                        b.inGraph[i] = 1;
                        ++count;
                    }
                }
                // The graph is odd exactly when the round is. Every bye candidate is in it, so an even
                // graph of an odd round would have to pair them all: the bye receiver would count as a
                // partner for the next bracket (C8), though the bye is his (C5), and a downfloater
                // who can only meet him would look as good as one the next bracket can pair.
                if (count % 2 != m_n % 2) {
                    for (int i = groups[cut].front(); i < m_n; ++i) {
                        if (!m_done[i] && !b.inGraph[i]) {
                            b.inGraph[i] = 1;
                            break;
                        }
                    }
                }
            }
        }
        if (last && b.mdps == 0 && members.size() >= 2 && settleLastBracket(b, members)) {
            mdps.clear();
            for (int i : members) {
                if (!m_done[i]) {
                    mdps.push_back(i);
                }
            }
            break;
        }
        for (int attempt = 0; attempt < 2; ++attempt) {
            if (attempt == 1) {
                if (b.inGraph.empty()) {
                    break;
                }
                m_done = savedDone;
                m_partner = savedPartner;
                b.inGraph.clear();
            }
            b.byeByGames = false;
            m_below.clear();
            if (b.mdps == 0 && members.size() >= 2) {
                if (const auto settled = settleResidents(b, members)) {
                    for (int i : members) {
                        const int o = (*settled)[i];
                        if (o >= 0 && b.inC[o]) {
                            m_partner[i] = o;
                            m_done[i] = 1;
                        }
                    }
                    if (b.inGraph.empty() || completable(m_candidate)) {
                        break;
                    }
                    continue;
                }
            }
            BracketProof proof;
            auto apart = solveBracketApart(b, members);
            auto mate = apart ? std::move(*apart) : solveProving(b, proof);
            if (m_n % 2 == 1) {
                // When the only player the bracket leaves unpaired is the bye receiver, the bye
                // goes to the candidate who has played the most games.
                int unpaired = 0;
                bool bye = false;
                for (int i : members) {
                    if (mate[i] < 0 || !b.inC[mate[i]]) {
                        ++unpaired;
                        bye = mate[i] < 0;
                    }
                }
                if (unpaired == 1 && bye) {
                    b.byeByGames = true;
                    mate = solveProving(b, proof);
                }
            }
            // The matching must pair everybody left except at most one bye candidate.
            {
                int unmatched = 0;
                bool badBye = false;
                for (int i = 0; i < m_n; ++i) {
                    if (!m_done[i] && mate[i] < 0) {
                        ++unmatched;
                        badBye = badBye || !m_candidate[i];
                    }
                }
                if (b.inGraph.empty() && (unmatched > (m_n % 2) || badBye)) {
                    throw NoPairingError("No legal pairing exists for round " + std::to_string(m_t.round) + ".");
                }
            }
            // Fix the pairs of the moved-down players, then settle the remainder.
            std::vector<int> remainder;
            std::vector<int> limbo;
            std::vector<std::pair<int, int>> fixedPairs;
            for (int i : members) {
                if (b.mdp[i]) {
                    const int o = mate[i];
                    if (o >= 0 && b.inC[o]) {
                        if (!(b.mdp[o] && o < i)) {
                            fixedPairs.emplace_back(i, o);
                        }
                        m_partner[i] = o;
                        m_partner[o] = i;
                        m_done[i] = m_done[o] = 1;
                    } else {
                        limbo.push_back(i);
                    }
                }
            }
            int pairs = 0;
            for (int i : members) {
                if (!b.mdp[i] && !m_done[i]) {
                    remainder.push_back(i);
                    const int o = mate[i];
                    if (o >= 0 && b.inC[o] && !b.mdp[o] && o > i) {
                        ++pairs;
                    }
                }
            }
            if (pairs > 0) {
                Bracket r = b;
                r.tieBreaks = true;
                r.inC.assign(m_n, 0);
                r.limbo.assign(m_n, 0);
                for (int i : limbo) {
                    r.limbo[i] = 1;
                }
                int k = 0;
                for (int i : remainder) {
                    r.inC[i] = 1;
                    r.bsn[i] = ++k;
                }
                r.size = k;
                r.pairs = pairs;
                std::vector<int> fast;
                std::optional<std::vector<int>> leavingOne;
                if (2 * pairs == r.size) {
                    mate = solveRemainderAlone(r);
                } else if (2 * pairs + 1 == r.size && (leavingOne = solveRemainderLeavingOne(r))) {
                    mate = std::move(*leavingOne);
                } else if (identityIsBest(r, mate, fast)) {
                    mate = fast;
                } else {
                    mate = solveRemainder(r, proof, fixedPairs);
                }
                for (int i : remainder) {
                    const int o = mate[i];
                    if (o >= 0 && r.inC[o]) {
                        m_partner[i] = o;
                        m_done[i] = 1;
                    }
                }
            }
            if (b.inGraph.empty() || completable(m_candidate)) {
                break;
            }
        }
        mdps.clear();
        for (int i : members) {
            if (!m_done[i]) {
                mdps.push_back(i);
            }
        }
        std::sort(mdps.begin(), mdps.end());
        if (last) {
            break;
        }
    }
    if (static_cast<int>(mdps.size()) > m_n % 2 || (mdps.size() == 1 && !m_candidate[mdps[0]])) {
        throw NoPairingError("No legal pairing exists for round " + std::to_string(m_t.round) + ".");
    }
    if (m_t.round == 1 && !m_t.initialColourKnown) {
        throw InputError("The initial colour (XXC or 152 record) is missing.");
    }
    const auto parity = parityNumbers(m_states);
    std::vector<Board> boards;
    for (int i = 0; i < m_n; ++i) {
        const int o = m_partner[i];
        if (o > i) {
            boards.push_back(allocateColours(st(i), st(o), m_t.whiteFirst, parity[m_order[i]], false));
        }
    }
    if (mdps.size() == 1) {
        boards.push_back(Board{st(mdps[0]).id, 0});
    }
    return orderBoards(m_states, std::move(boards));
}

} // namespace

std::vector<Board> pairDutch(const Tournament& t)
{
    return DutchRound(t).pair();
}

} // namespace bv::engine
