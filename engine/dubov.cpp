// FIDE Dubov system. The pairing-allocated bye is settled first; then each scoregroup from the top
// is completed with the fewest and best upfloaters (one maximum-weight matching over all players
// still unpaired keeps the rest of the round pairable), split into white seekers and the others,
// and paired by the first legal transposition.

#include "engine/cardinality_matching.h"
#include "engine/errors.h"
#include "engine/player_state.h"
#include "engine/system.h"
#include "engine/weighted_pairing.h"

#include <algorithm>
#include <functional>
#include <string>

namespace bv::engine {

namespace {

// Players are handled by local index, their position in rank order, so a smaller index means a
// higher rank. m_done and m_partner are the only state that changes during pair(). The invariant
// between brackets is that the players not yet done can all be paired among themselves;
// chooseBracket proves it anew before any pair of a bracket is fixed.
class DubovRound
{
public:
    explicit DubovRound(const Tournament& t)
        : m_t(t)
        , m_states(buildPlayerStates(t))
    {
        // This runs before the ranking and the matrix are built, so the order, the allowed pairs
        // and the split into subgroups all see the same preference.
        for (auto& s : m_states) {
            if (s.colours.empty()) {
                // A player without games seeks Black.
                s.preference = ColourPreference{Colour::Black, Strength::Mild};
            }
        }
        for (std::size_t i = 0; i < m_states.size(); ++i) {
            if (m_states[i].present) {
                m_order.push_back(static_cast<int>(i));
            }
        }
        std::sort(m_order.begin(), m_order.end(), [this](int a, int b) { return rankedAbove(m_states[a], m_states[b]); });
        m_n = static_cast<int>(m_order.size());
        // Without a planned number of rounds no round counts as the last, and the upfloat history
        // is then weighed every time.
        m_lastRound = t.plannedRounds > 0 && t.round >= t.plannedRounds;
        // The division drops the remainder: 9 planned rounds give 2 + 1 = 3 upfloats, 4 rounds or
        // an unknown number give 2.
        m_maxUpfloats = 2 + t.plannedRounds / 5;
        // Starting from zero leaves the diagonal at 0, so no player can be paired with himself.
        m_allowed.assign(static_cast<std::size_t>(m_n) * m_n, 0);
        for (int a = 0; a < m_n; ++a) {
            for (int b = a + 1; b < m_n; ++b) {
                const PlayerState& x = st(a);
                const PlayerState& y = st(b);
                bool ok = std::find(x.opponents.begin(), x.opponents.end(), y.id) == x.opponents.end();
                if (x.preference.strength == Strength::Absolute && y.preference.strength == Strength::Absolute
                    && x.preference.colour == y.preference.colour) {
                    ok = false;
                }
                // Both halves are written, so callers may ask for a pair in either order;
                // pairBracket does so when the larger subgroup is G2.
                m_allowed[a * m_n + b] = m_allowed[b * m_n + a] = ok ? 1 : 0;
            }
        }
        m_done.assign(m_n, 0);
        m_partner.assign(m_n, -1);
    }

    std::vector<Board> pair();

private:
    // Held by reference: the tournament must outlive this object.
    const Tournament& m_t;
    std::vector<PlayerState> m_states;
    // Local index -> index in m_states. Anything indexed by m_states, such as the parity numbers,
    // has to be reached through it.
    std::vector<int> m_order;
    int m_n = 0;
    bool m_lastRound = false;
    int m_maxUpfloats = 2;
    std::vector<char> m_allowed;
    // Set for paired players and for the bye receiver, which takes both out of every later graph
    // and bracket.
    std::vector<char> m_done;
    // Partner by local index; it stays -1 for the bye receiver, who therefore makes no ordinary
    // board.
    std::vector<int> m_partner;

    const PlayerState& st(int local) const { return m_states[m_order[local]]; }
    bool allowed(int a, int b) const { return m_allowed[a * m_n + b] != 0; }

    // Average rating of the opponents in whole points, halves rounded up: a sum of 4501 over 2
    // games gives (9002 + 2) / 4 = 2251. The early return avoids a division by zero.
    long aro(int local) const
    {
        const PlayerState& p = st(local);
        if (p.playedGames == 0) {
            return 0;
        }
        return (2 * p.aroSum + p.playedGames) / (2L * p.playedGames);
    }

    // Anybody who does not prefer White falls into the other subgroup, including players without
    // games, who were given a mild Black preference.
    bool whiteSeeker(int local) const { return st(local).preference.colour == Colour::White; }

    bool completable() const;
    std::vector<int> chooseBracket(const std::vector<int>& residents, std::vector<int>& mateOut) const;
    bool pairBracket(const std::vector<int>& residents, const std::vector<int>& upfloaters);
};

// Tests whether the players not done can all be paired, by a matching that ignores every quality
// criterion. pair() uses it to try bye candidates: the one tried is marked done first, which makes
// the number left even.
bool DubovRound::completable() const
{
    std::vector<int> local;
    for (int i = 0; i < m_n; ++i) {
        if (!m_done[i]) {
            local.push_back(i);
        }
    }
    const int v = static_cast<int>(local.size());
    if (v % 2 != 0) {
        return false;
    }
    std::vector<std::vector<int>> adj(v);
    for (int a = 0; a < v; ++a) {
        for (int b = a + 1; b < v; ++b) {
            if (allowed(local[a], local[b])) {
                adj[a].push_back(b);
                adj[b].push_back(a);
            }
        }
    }
    const auto mate = maximumCardinalityMatching(adj);
    return std::all_of(mate.begin(), mate.end(), [](int x) { return x >= 0; });
}

// Picks the upfloaters of the bracket of `residents`: all residents paired, fewest upfloaters,
// their scores as high as possible, colour preferences, the upfloat history, then the first set
// in the order of the candidates. Returns the upfloaters in candidate order.
std::vector<int> DubovRound::chooseBracket(const std::vector<int>& residents, std::vector<int>& mateOut) const
{
    // The graph holds every player still unpaired, not just the bracket, so a choice of upfloaters
    // that would strand somebody lower down loses on the first slot. Slots are added in order of
    // importance, each one outweighing all those after it.
    std::vector<char> inR(m_n, 0);
    for (int i : residents) {
        inR[i] = 1;
    }
    std::vector<int> local;
    std::vector<int> candIndex(m_n, -1);
    int candidates = 0;
    for (int i = 0; i < m_n; ++i) {
        if (!m_done[i]) {
            local.push_back(i);
            if (!inR[i]) {
                candIndex[i] = candidates++;
            }
        }
    }
    std::vector<Points> lowerScores;
    for (int i : local) {
        if (!inR[i]) {
            lowerScores.push_back(st(i).score);
        }
    }
    // Ascending order puts the lowest score in the most significant slot. With lower scores 1, 2
    // and 3, an upfloater from 1 costs in the first slot, and so is avoided before any from 2 or
    // 3.
    std::sort(lowerScores.begin(), lowerScores.end());
    lowerScores.erase(std::unique(lowerScores.begin(), lowerScores.end()), lowerScores.end());
    const int v = static_cast<int>(local.size());
    // No matching has more pairs than this, so it bounds a slot to which a pair adds at most one.
    const int mp = v / 2;
    LexicographicMatching m(v);
    const int sComplete = m.addSlot(mp);
    const int sPairs = m.addSlot(mp);
    const int sScore = m.addSlot(mp);
    // Together with the slot above, this gives one slot per distinct lower score, and still one
    // when nobody is below. Their numbers must be consecutive, as the score's index is added to
    // sScore.
    for (std::size_t k = 1; k < std::max<std::size_t>(1, lowerScores.size()); ++k) {
        m.addSlot(mp);
    }
    const int sColour = m.addSlot(2L * mp);
    int sMax = -1;
    int sTimes = -1;
    int sPrev = -1;
    if (!m_lastRound) {
        sMax = m.addSlot(mp);
        sTimes = m.addSlot(static_cast<std::int64_t>(mp) * (m_t.round + 1));
        sPrev = m.addSlot(mp);
    }
    // One slot per candidate in rank order: between sets equal on everything before, the one
    // holding the earliest candidate wins. A candidate has only one partner, so 1 is enough room.
    const int sOrder = m.addSlot(1);
    for (int k = 1; k < std::max(1, candidates); ++k) {
        m.addSlot(1);
    }
    for (int a = 0; a < v; ++a) {
        for (int c = a + 1; c < v; ++c) {
            const int h = local[a];
            const int l = local[c];
            if (!allowed(h, l)) {
                continue;
            }
            m.addEdge(a, c);
            m.addValue(sComplete, 1);
            // The residents rank above everybody else left, so a higher player outside them means
            // that the pair lies wholly below the bracket. It counts for completing the round and
            // nothing more.
            if (!inR[h]) {
                continue;
            }
            if (inR[l]) {
                // Once everybody is paired, each resident without a resident partner needs an
                // upfloater, so the most inner pairs means the fewest upfloaters: 7 residents with
                // 3 inner pairs take 1.
                m.addValue(sPairs, 1);
            } else {
                const PlayerState& u = st(l);
                const auto idx = std::find(lowerScores.begin(), lowerScores.end(), u.score) - lowerScores.begin();
                m.addValue(sScore + static_cast<int>(idx), -1);
                if (!m_lastRound) {
                    // Only players at the limit are penalised here: first by how many of them are
                    // taken, then by their total upfloats. With a limit of 3, one who has floated
                    // 3 times costs 1 and then 3, one with 2 costs nothing in either slot.
                    const bool maxed = u.upfloats >= m_maxUpfloats;
                    m.addValue(sMax, maxed ? -1 : 0);
                    m.addValue(sTimes, maxed ? -u.upfloats : 0);
                    m.addValue(sPrev, u.upfloatPrev ? -1 : 0);
                }
                m.addValue(sOrder + candIndex[l], 1);
            }
            const bool clash = st(h).preference.colour == st(l).preference.colour;
            m.addValue(sColour, clash ? 0 : 1);
        }
    }
    const auto mate = m.solve();
    for (int a = 0; a < v; ++a) {
        // Completion is the first criterion, so a player left unmatched means that no complete
        // pairing exists at all.
        if (mate[a] < 0) {
            throw NoPairingError("No legal pairing exists for round " + std::to_string(m_t.round) + ".");
        }
    }
    // The whole matching is handed back because pair() falls back on it when the subgroups cannot
    // be paired against each other.
    mateOut.assign(m_n, -1);
    for (int a = 0; a < v; ++a) {
        mateOut[local[a]] = local[mate[a]];
    }
    std::vector<int> ups;
    for (int a = 0; a < v; ++a) {
        const int i = local[a];
        if (!inR[i] && inR[local[mate[a]]]) {
            ups.push_back(i);
        }
    }
    std::sort(ups.begin(), ups.end());
    return ups;
}

namespace {

// Kuhn's augmenting paths: can every left player get a distinct right partner?
bool perfectBipartite(const std::vector<int>& left,
                      const std::vector<int>& right,
                      const std::function<bool(int, int)>& ok)
{
    // Different sizes can never match up, while two empty lists succeed; the transposition step
    // relies on that for its last pair.
    if (left.size() != right.size()) {
        return false;
    }
    const std::size_t n = left.size();
    std::vector<int> matchRight(n, -1);
    std::function<bool(std::size_t, std::vector<char>&)> tryKuhn = [&](std::size_t u, std::vector<char>& seen) {
        for (std::size_t r = 0; r < n; ++r) {
            if (seen[r] || !ok(left[u], right[r])) {
                continue;
            }
            seen[r] = 1;
            // A taken right player is still usable when his present partner can move elsewhere;
            // the recursion looks for that move, and `seen` stops it from visiting anybody twice.
            if (matchRight[r] < 0 || tryKuhn(static_cast<std::size_t>(matchRight[r]), seen)) {
                matchRight[r] = static_cast<int>(u);
                return true;
            }
        }
        return false;
    };
    for (std::size_t u = 0; u < n; ++u) {
        std::vector<char> seen(n, 0);
        // If no rearrangement finds room for this player, no later one can help, so the search
        // ends at once.
        if (!tryKuhn(u, seen)) {
            return false;
        }
    }
    return true;
}

// Sequence of a shifter list: from the middle outwards, the upper one first at each distance.
std::vector<int> middleOut(const std::vector<int>& list)
{
    std::vector<int> out;
    const int n = static_cast<int>(list.size());
    if (n == 0) {
        return out;
    }
    // For five entries the positions come out as 2, 1, 3, 0, 4; for four, as 1, 2, 0, 3.
    int lo = (n - 1) / 2;
    int hi = lo + 1;
    out.push_back(list[lo]);
    --lo;
    // An even list has two middle entries, and both must come before the outward walk starts.
    if (n % 2 == 0) {
        out.push_back(list[hi]);
        ++hi;
    }
    while (lo >= 0 || hi < n) {
        if (lo >= 0) {
            out.push_back(list[lo--]);
        }
        if (hi < n) {
            out.push_back(list[hi++]);
        }
    }
    return out;
}

} // namespace

// Pairs G1 against G2 and records the result only when it is complete. On false, m_done and
// m_partner are untouched, so the caller can still apply the pairs of the matching.
bool DubovRound::pairBracket(const std::vector<int>& residents, const std::vector<int>& upfloaters)
{
    std::vector<int> bracket = residents;
    bracket.insert(bracket.end(), upfloaters.begin(), upfloaters.end());
    std::sort(bracket.begin(), bracket.end());
    std::vector<char> isUp(m_n, 0);
    for (int u : upfloaters) {
        isUp[u] = 1;
    }
    // Two upfloaters may not meet: each was brought in to give a resident an opponent.
    const auto ok = [&](int a, int b) { return allowed(a, b) && !(isUp[a] && isUp[b]); };
    const auto byTpn = [&](int a, int b) { return st(a).id < st(b).id; };
    const auto byAro = [&](int a, int b) {
        const long x = aro(a);
        const long y = aro(b);
        return x != y ? x < y : st(a).id < st(b).id;
    };
    std::vector<int> g1;
    std::vector<int> g2;
    const bool nobodyPlayed = std::all_of(bracket.begin(), bracket.end(), [&](int i) { return st(i).playedGames == 0; });
    // With no games there are no colours or opponents' ratings to go by, so the bracket is halved
    // by pairing number: the lower numbers form G1.
    if (nobodyPlayed) {
        std::vector<int> sorted = bracket;
        std::sort(sorted.begin(), sorted.end(), byTpn);
        const std::size_t half = sorted.size() / 2;
        g1.assign(sorted.begin(), sorted.begin() + static_cast<long>(half));
        g2.assign(sorted.begin() + static_cast<long>(half), sorted.end());
    } else {
        for (int i : bracket) {
            (whiteSeeker(i) ? g1 : g2).push_back(i);
        }
        const std::size_t half = bracket.size() / 2;
        // With 10 players of whom 7 seek White, half is 5 and k is 2, so two white seekers move to
        // the other subgroup.
        if (g1.size() != half) {
            // Move the needed players from the larger subgroup, in the shifter order, taking the
            // first set that still allows a legal pairing.
            const bool fromG1 = g1.size() > half;
            std::vector<int>& larger = fromG1 ? g1 : g2;
            std::vector<int>& smaller = fromG1 ? g2 : g1;
            const std::size_t k = larger.size() - half;
            std::vector<int> list = larger;
            // White seekers go by their opponents' average, lowest first, the others by pairing
            // number. The larger subgroup holds only one of the two kinds, so a single rule orders
            // the whole list.
            std::sort(list.begin(), list.end(), [&](int a, int b) {
                const bool wa = whiteSeeker(a);
                const bool wb = whiteSeeker(b);
                if (wa != wb) {
                    return wa;
                }
                return wa ? byAro(a, b) : byTpn(a, b);
            });
            const std::vector<int> seq = middleOut(list);
            std::vector<int> choice;
            std::vector<int> bestLarger;
            std::vector<int> bestSmaller;
            bool found = false;
            long tries = 0;
            // Tries the sets of k players depth first, in the order of `seq`, so the first legal
            // one is also the earliest. Every call counts towards the limit of 20000, partial sets
            // included; past it the search gives up as if there were no legal set.
            std::function<void(std::size_t)> search = [&](std::size_t from) {
                if (found || ++tries > 20000) {
                    return;
                }
                if (choice.size() == k) {
                    std::vector<int> l2;
                    std::vector<int> s2 = smaller;
                    for (int x : larger) {
                        if (std::find(choice.begin(), choice.end(), x) == choice.end()) {
                            l2.push_back(x);
                        }
                    }
                    s2.insert(s2.end(), choice.begin(), choice.end());
                    // Moving k players makes both lists `half` long, and `ok` is symmetric, so it
                    // does not matter which of them came from G1.
                    if (perfectBipartite(l2, s2, ok)) {
                        found = true;
                        bestLarger = l2;
                        bestSmaller = s2;
                    }
                    return;
                }
                for (std::size_t i = from; i < seq.size() && !found; ++i) {
                    choice.push_back(seq[i]);
                    search(i + 1);
                    choice.pop_back();
                }
            };
            search(0);
            if (!found) {
                return false;
            }
            // `larger` and `smaller` are references to g1 and g2, so these assignments change the
            // subgroups themselves.
            larger = bestLarger;
            smaller = bestSmaller;
        } else if (!perfectBipartite(g1, g2, ok)) {
            // Subgroups of equal size get no exchange of players: if they cannot be paired across,
            // the bracket goes to the fallback.
            return false;
        }
    }
    std::sort(g1.begin(), g1.end(), byAro);
    std::sort(g2.begin(), g2.end(), byTpn);
    // For a bracket where nobody has played this is the first test of legality. It also sets up
    // the loop below, which needs a full pairing to exist at its start.
    if (!perfectBipartite(g1, g2, ok)) {
        return false;
    }
    // First transposition of G2 that pairs legally: each S1 player takes the first G2 player that
    // still leaves a legal pairing for the others.
    std::vector<int> left = g1;
    std::vector<int> right = g2;
    std::vector<std::pair<int, int>> pairs;
    // At each turn the players left can still be paired in full. If a may meet x or y but b only
    // x, a tries x first, finds b stranded with y, and takes y instead.
    while (!left.empty()) {
        const int a = left.front();
        bool placed = false;
        for (std::size_t r = 0; r < right.size(); ++r) {
            if (!ok(a, right[r])) {
                continue;
            }
            std::vector<int> l2(left.begin() + 1, left.end());
            std::vector<int> r2 = right;
            // Erasing keeps the others in pairing number order, so the next player again tries the
            // lowest number first.
            r2.erase(r2.begin() + static_cast<long>(r));
            if (perfectBipartite(l2, r2, ok)) {
                pairs.emplace_back(a, right[r]);
                left = l2;
                right = r2;
                placed = true;
                break;
            }
        }
        if (!placed) {
            return false;
        }
    }
    for (const auto& [a, b] : pairs) {
        m_partner[a] = b;
        m_partner[b] = a;
        m_done[a] = m_done[b] = 1;
    }
    return true;
}

std::vector<Board> DubovRound::pair()
{
    if (m_n == 0) {
        throw NoPairingError("Nobody is available to be paired in round " + std::to_string(m_t.round) + ".");
    }
    for (int i = 0; i < m_n; ++i) {
        // The opponents' averages that order the players are built from ratings, so a missing one
        // stops the pairing before anything is decided.
        if (st(i).rating <= 0) {
            throw InputError("Player " + std::to_string(st(i).id)
                             + " has no rating; the Dubov system needs a rating for every player.");
        }
    }
    if (m_t.round == 1 && !m_t.initialColourKnown) {
        throw InputError("The initial colour (XXC or 152 record) is missing.");
    }
    int bye = -1;
    if (m_n % 2 == 1) {
        std::vector<int> cands;
        for (int i = 0; i < m_n; ++i) {
            if (st(i).pabEligible) {
                cands.push_back(i);
            }
        }
        // Lowest score first, then most games played, then the highest pairing number; the first
        // candidate who leaves the others pairable gets the bye.
        std::sort(cands.begin(), cands.end(), [&](int a, int b) {
            const PlayerState& x = st(a);
            const PlayerState& y = st(b);
            if (x.score != y.score) {
                return x.score < y.score;
            }
            if (x.playedGames != y.playedGames) {
                return x.playedGames > y.playedGames;
            }
            return x.id > y.id;
        });
        for (int c : cands) {
            // The mark is a trial: it stays when the rest can be paired and is taken back
            // otherwise.
            m_done[c] = 1;
            if (completable()) {
                bye = c;
                break;
            }
            m_done[c] = 0;
        }
        if (bye < 0) {
            throw NoPairingError("No legal pairing exists for round " + std::to_string(m_t.round) + ".");
        }
    } else if (!completable()) {
        throw NoPairingError("No legal pairing exists for round " + std::to_string(m_t.round) + ".");
    }
    // Every turn pairs all residents of the highest score left, either way below, so the loop
    // ends. Upfloaters are done by the time their own scoregroup is reached and are skipped there.
    while (true) {
        int top = -1;
        for (int i = 0; i < m_n; ++i) {
            if (!m_done[i]) {
                top = i;
                break;
            }
        }
        if (top < 0) {
            break;
        }
        std::vector<int> residents;
        for (int i = top; i < m_n; ++i) {
            if (!m_done[i] && st(i).score == st(top).score) {
                residents.push_back(i);
            }
        }
        std::vector<int> mate;
        const auto ups = chooseBracket(residents, mate);
        // Any pairing of exactly these players keeps the rest pairable, because the matching
        // paired everybody else among themselves. That is why pairBracket may change the pairs but
        // not the set of upfloaters.
        if (!pairBracket(residents, ups)) {
            // The subgroups cannot be paired against each other: keep the pairs of the matching.
            for (int i : residents) {
                // Each upfloater is the mate of some resident, so going through the residents
                // alone settles the whole bracket.
                const int o = mate[i];
                m_partner[i] = o;
                m_partner[o] = i;
                m_done[i] = m_done[o] = 1;
            }
        }
    }
    const auto parity = parityNumbers(m_states);
    std::vector<Board> boards;
    for (int i = 0; i < m_n; ++i) {
        const int o = m_partner[i];
        // Takes each pair once, from its higher-ranked player, and skips the bye receiver, whose
        // partner is -1.
        if (o > i) {
            boards.push_back(allocateColours(st(i), st(o), m_t.whiteFirst, parity[m_order[i]], true));
        }
    }
    if (bye >= 0) {
        // A 0 in place of the opponent marks the bye.
        boards.push_back(Board{st(bye).id, 0});
    }
    return orderBoards(m_states, std::move(boards));
}

} // namespace

std::vector<Board> pairDubov(const Tournament& t)
{
    return DubovRound(t).pair();
}

} // namespace bv::engine
