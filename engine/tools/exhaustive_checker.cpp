// The Dutch rules read literally, for small rounds: every legal pairing of the round is listed, and
// the brackets are then settled from the top one by one. In each bracket every way of pairing it
// that some legal pairing of the whole round contains is a candidate (so the rest of the round can
// always be completed, C4); the candidates are ranked by the quality criteria in their order and
// then by the order in which the rules generate them, and the round pairings that do not contain
// the winner are dropped. Nothing here is shared with the engine but the reader of the input.

#include "engine/tools/exhaustive_checker.h"

#include "engine/tournament.h"
#include "engine/trf_reader.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <unordered_map>
#include <vector>

namespace bv::engine::tools {

namespace {

using Values = std::vector<long>;

enum class Strength
{
    None,
    Mild,
    Strong,
    Absolute,
};

Colour other(Colour c)
{
    return c == Colour::White ? Colour::Black : c == Colour::Black ? Colour::White : Colour::None;
}

// One player present in the round, as the rules see him.
struct Entrant
{
    int id = 0;
    Points score = 0; // for pairing: real points and the virtual points of this round
    Points realScore = 0;
    std::vector<Colour> colours; // games played over the board, in order
    int colourDifference = 0;
    Colour wants = Colour::None;
    Strength strength = Strength::None;
    std::vector<int> met; // opponents over the board; forfeits are no meeting
    bool mayTakeBye = true;
    int unplayed = 0; // rounds so far without a game over the board
    bool downLast = false;
    bool upLast = false;
    bool downTwoBack = false;
    bool upTwoBack = false;
    bool topscorer = false;
    int parityNumber = 0; // place in pairing-number order among the players ever paired
};

std::vector<Entrant> entrantsOf(const Tournament& t)
{
    const int registered = static_cast<int>(t.players.size());
    const int played = t.round - 1;
    const bool lastRound = t.plannedRounds > 0 && t.round >= t.plannedRounds;
    // A float compares the pairing scores the two players had before that round.
    std::vector<std::vector<Points>> before(static_cast<std::size_t>(registered));
    for (int i = 0; i < registered; ++i) {
        Points sum = 0;
        for (int r = 0; r < played; ++r) {
            before[i].push_back(sum + t.virtualPoints(i, r + 1));
            sum += t.players[i].rounds[r].points;
        }
    }
    std::vector<Entrant> out;
    int everPaired = 0;
    for (int i = 0; i < registered; ++i) {
        const Player& p = t.players[i];
        bool paired = !t.absent[i];
        for (const RoundEntry& e : p.rounds) {
            paired = paired || e.opponent != 0 || e.kind == RoundKind::PairingBye;
        }
        everPaired += paired ? 1 : 0;
        if (t.absent[i]) {
            continue;
        }
        Entrant x;
        x.id = p.id;
        x.realScore = p.points;
        x.score = p.points + t.virtualPoints(i, t.round);
        x.parityNumber = everPaired;
        for (int r = 0; r < played; ++r) {
            const RoundEntry& e = p.rounds[r];
            bool down = false;
            bool up = false;
            if (e.kind == RoundKind::Played) {
                x.colours.push_back(e.colour);
                x.met.push_back(e.opponent);
                down = before[i][r] > before[e.opponent - 1][r];
                up = before[i][r] < before[e.opponent - 1][r];
            } else {
                // Scoring without playing more than a lost game is a downfloat; a bye of the pairing
                // or a win's points without playing rule out the bye (C2).
                ++x.unplayed;
                down = e.points > t.scoring.loss;
                if (e.kind == RoundKind::PairingBye || e.points >= t.scoring.win) {
                    x.mayTakeBye = false;
                }
            }
            if (r == played - 1) {
                x.downLast = down;
                x.upLast = up;
            } else if (r == played - 2) {
                x.downTwoBack = down;
                x.upTwoBack = up;
            }
        }
        for (const Colour c : x.colours) {
            x.colourDifference += c == Colour::White ? 1 : -1;
        }
        const std::size_t games = x.colours.size();
        if (games > 0) {
            const int d = x.colourDifference;
            if (d > 1 || d < -1) {
                x.wants = d > 1 ? Colour::Black : Colour::White;
                x.strength = Strength::Absolute;
            } else if (games >= 2 && x.colours[games - 1] == x.colours[games - 2]) {
                x.wants = other(x.colours[games - 1]);
                x.strength = Strength::Absolute;
            } else if (d != 0) {
                x.wants = d > 0 ? Colour::Black : Colour::White;
                x.strength = Strength::Strong;
            } else {
                x.wants = other(x.colours[games - 1]);
                x.strength = Strength::Mild;
            }
        }
        x.topscorer = lastRound && 2L * x.score > static_cast<long>(played) * t.scoring.win;
        out.push_back(std::move(x));
    }
    std::sort(out.begin(), out.end(), [](const Entrant& a, const Entrant& b) {
        return a.score != b.score ? a.score > b.score : a.id < b.id;
    });
    return out;
}

// C1 and C3.
bool mayMeet(const Entrant& a, const Entrant& b)
{
    if (std::find(a.met.begin(), a.met.end(), b.id) != a.met.end()) {
        return false;
    }
    return !(a.strength == Strength::Absolute && b.strength == Strength::Absolute && a.wants == b.wants && !a.topscorer
             && !b.topscorer);
}

// The colour rules, in their order: the colour the higher-ranked player of the pair gets.
Colour colourOfHigher(const Entrant& h, const Entrant& l, bool whiteFirst)
{
    if (h.wants != l.wants) {
        return h.wants != Colour::None ? h.wants : other(l.wants);
    }
    if (h.wants != Colour::None) {
        if (h.strength != l.strength) {
            return h.strength > l.strength ? h.wants : other(l.wants);
        }
        const int dh = std::abs(h.colourDifference);
        const int dl = std::abs(l.colourDifference);
        if (h.strength == Strength::Absolute && dh != dl) {
            return dh > dl ? h.wants : other(l.wants);
        }
        for (std::size_t k = 1; k <= std::min(h.colours.size(), l.colours.size()); ++k) {
            const Colour ch = h.colours[h.colours.size() - k];
            const Colour cl = l.colours[l.colours.size() - k];
            if (ch != cl) {
                return cl;
            }
        }
        return h.wants;
    }
    const Colour initial = whiteFirst ? Colour::White : Colour::Black;
    return h.parityNumber % 2 == 1 ? initial : other(initial);
}

// Every legal pairing of the round: partner by rank index, -1 for the bye.
class RoundPairings
{
public:
    explicit RoundPairings(const std::vector<Entrant>& e)
        : m_n(static_cast<int>(e.size()))
        , m_allowed(e.size(), 0)
        , m_current(e.size(), Unassigned)
    {
        for (int a = 0; a < m_n; ++a) {
            for (int b = 0; b < m_n; ++b) {
                if (a != b && mayMeet(e[a], e[b])) {
                    m_allowed[a] |= 1U << b;
                }
            }
            m_byeAllowed.push_back(e[a].mayTakeBye ? 1 : 0);
        }
        list(m_n % 2 == 1);
    }

    int count() const { return m_n == 0 ? 0 : static_cast<int>(m_mates.size()) / m_n; }
    int partner(int pairing, int player) const { return m_mates[static_cast<std::size_t>(pairing) * m_n + player]; }
    int bye(int pairing) const
    {
        for (int i = 0; i < m_n; ++i) {
            if (partner(pairing, i) < 0) {
                return i;
            }
        }
        return -1;
    }

private:
    static constexpr std::int8_t Unassigned = -2;
    int m_n;
    std::vector<std::uint32_t> m_allowed;
    std::vector<char> m_byeAllowed;
    std::vector<std::int8_t> m_current;
    std::vector<std::int8_t> m_mates;

    void list(bool byeFree)
    {
        int i = 0;
        while (i < m_n && m_current[i] != Unassigned) {
            ++i;
        }
        if (i == m_n) {
            m_mates.insert(m_mates.end(), m_current.begin(), m_current.end());
            return;
        }
        if (byeFree && m_byeAllowed[i]) {
            m_current[i] = -1;
            list(false);
            m_current[i] = Unassigned;
        }
        for (int j = i + 1; j < m_n; ++j) {
            if (m_current[j] == Unassigned && (m_allowed[i] >> j & 1U) != 0) {
                m_current[i] = static_cast<std::int8_t>(j);
                m_current[j] = static_cast<std::int8_t>(i);
                list(byeFree);
                m_current[i] = m_current[j] = Unassigned;
            }
        }
    }
};

const char* const CriterionNames[] = {
    "C6 (number of downfloaters)",
    "C7 (scores of the downfloaters)",
    "C8 (the next bracket: its downfloaters, then their scores)",
    "C9 (unplayed games of the bye receiver)",
    "C10 (colour difference beyond two, topscorers)",
    "C11 (same colour three times, topscorers)",
    "C12 (colour preferences not met)",
    "C13 (strong colour preferences not met)",
    "C14 (downfloat again after one in the previous round)",
    "C15 (upfloat again after one in the previous round)",
    "C16 (downfloat again after one two rounds before)",
    "C17 (upfloat again after one two rounds before)",
    "C18 (scores met by the players downfloating again, negated)",
    "C19 (scores of the opponents of the players upfloating again)",
    "C20 (scores met by the players downfloating again, two rounds before, negated)",
    "C21 (scores of the opponents of the players upfloating again, two rounds before)",
    "the order in which the candidates are generated",
};

// One way of pairing a bracket: the partner of every member by bracket position (-1 when he goes
// down), and the round pairings that contain it.
struct Candidate
{
    std::vector<int> partner;
    std::vector<int> pairings;
    std::vector<Values> rank; // criteria, smaller is better, then the order of generation
};

Values sortedDown(Values v)
{
    std::sort(v.begin(), v.end(), std::greater<>());
    return v;
}

// The order of the exchanges between S1 = {0 .. size-1} and the rest: fewer players exchanged,
// a smaller difference of the sums of the numbers exchanged (when asked), the exchange giving away
// the lowest S1 players, then the one bringing up the highest others.
Values exchangeOrder(const std::vector<int>& s1, int size, bool sums)
{
    Values out;
    Values in;
    for (int i = 0; i < size; ++i) {
        if (std::find(s1.begin(), s1.end(), i) == s1.end()) {
            out.push_back(i);
        }
    }
    for (const int i : s1) {
        if (i >= size) {
            in.push_back(i);
        }
    }
    std::sort(out.begin(), out.end(), std::greater<>());
    std::sort(in.begin(), in.end());
    Values key{static_cast<long>(in.size())};
    if (sums) {
        long diff = 0;
        for (const long i : in) {
            diff += i;
        }
        for (const long o : out) {
            diff -= o;
        }
        key.push_back(diff);
    }
    for (const long o : out) {
        key.push_back(-o);
    }
    key.insert(key.end(), in.begin(), in.end());
    return key;
}

// The first place at which the transpositions and exchanges of a homogeneous bracket (or a
// remainder), its players numbered in rank order, generate the given pairs. S1 after the exchange
// holds one player of every pair; the exchange comes earliest with the higher player of each pair
// in S1: a pair within S1 then gives away its lower player, a pair within S2 brings up its higher
// one and a pair across keeps S1 as it is, which is fewest exchanged and the smallest difference
// of sums at once.
Values homogeneousOrder(std::vector<std::pair<int, int>> pairs)
{
    for (auto& pair : pairs) {
        if (pair.second < pair.first) {
            std::swap(pair.first, pair.second);
        }
    }
    std::sort(pairs.begin(), pairs.end());
    std::vector<int> s1;
    for (const auto& pair : pairs) {
        s1.push_back(pair.first);
    }
    Values key = exchangeOrder(s1, static_cast<int>(pairs.size()), true);
    for (const auto& pair : pairs) {
        key.push_back(pair.second);
    }
    return key;
}

class Pairer
{
public:
    Pairer(const Tournament& t, std::vector<Entrant> entrants)
        : m_t(t)
        , m_e(std::move(entrants))
        , m_n(static_cast<int>(m_e.size()))
        , m_all(m_e)
    {
    }

    // The chosen round pairing, or -1 when there is none; `other` (by rank index, may be empty)
    // is followed alongside and explained where it departs.
    int pair(const std::vector<int>& other, std::string& explanation);

    const std::vector<Entrant>& entrants() const { return m_e; }
    const RoundPairings& pairings() const { return m_all; }

private:
    const Tournament& m_t;
    std::vector<Entrant> m_e;
    int m_n;
    RoundPairings m_all;
    Points m_byeScore = 0;

    std::vector<Values>
    criteria(const std::vector<int>& members, const std::vector<char>& next, bool last, const Candidate& c) const;
    Values generationOrder(int mdps, const std::vector<int>& partner) const;
    std::string describe(const std::vector<int>& members, const std::vector<int>& partner) const;
};

std::vector<Values>
Pairer::criteria(const std::vector<int>& members, const std::vector<char>& next, bool last, const Candidate& c) const
{
    const int size = static_cast<int>(members.size());
    const int played = m_t.round - 1;
    const bool lastRound = m_t.plannedRounds > 0 && m_t.round >= m_t.plannedRounds;
    std::vector<Values> out;
    Values down;
    for (int p = 0; p < size; ++p) {
        if (c.partner[p] < 0) {
            down.push_back(members[p]);
        }
    }
    Values downScores;
    for (const long i : down) {
        downScores.push_back(m_e[i].score);
    }
    out.push_back({static_cast<long>(down.size())});
    out.push_back(sortedDown(downScores));
    // The next bracket: those who go down and the next scoregroup, as well as it can be paired.
    Values nextBest;
    if (!last) {
        std::vector<char> inNext = next;
        for (const long i : down) {
            inNext[i] = 1;
        }
        for (const int r : c.pairings) {
            Values scores;
            for (int i = 0; i < m_n; ++i) {
                const int o = m_all.partner(r, i);
                if (inNext[i] && (o < 0 || !inNext[o])) {
                    scores.push_back(m_e[i].score);
                }
            }
            Values v{static_cast<long>(scores.size())};
            const Values sorted = sortedDown(scores);
            v.insert(v.end(), sorted.begin(), sorted.end());
            if (nextBest.empty() || v < nextBest) {
                nextBest = v;
            }
        }
    }
    out.push_back(nextBest);
    // The bye receiver, when he is the only player the bracket leaves.
    const bool byeHere = m_n % 2 == 1 && down.size() == 1 && m_e[down[0]].score == m_byeScore;
    out.push_back({byeHere ? m_e[down[0]].unplayed : 0L});
    long beyondTwo = 0;
    long thrice = 0;
    long unmet = 0;
    long strongUnmet = 0;
    for (int p = 0; p < size; ++p) {
        const int q = c.partner[p];
        if (q <= p) {
            continue;
        }
        const Entrant& h = m_e[members[p]];
        const Entrant& l = m_e[members[q]];
        const Colour hc = colourOfHigher(h, l, m_t.whiteFirst);
        const bool tops = h.topscorer || l.topscorer;
        const bool bothAbsolute = h.strength == Strength::Absolute && l.strength == Strength::Absolute;
        for (const auto& [x, got] : {std::pair<const Entrant*, Colour>{&h, hc}, {&l, other(hc)}}) {
            const int diff = x->colourDifference + (got == Colour::White ? 1 : -1);
            const std::size_t n = x->colours.size();
            if (lastRound && tops && (diff > 2 || diff < -2)) {
                ++beyondTwo;
            }
            if (lastRound && tops && n >= 2 && x->colours[n - 1] == got && x->colours[n - 2] == got) {
                ++thrice;
            }
            if (x->wants != Colour::None && x->wants != got) {
                ++unmet;
                if (x->strength >= Strength::Strong && !bothAbsolute) {
                    ++strongUnmet;
                }
            }
        }
    }
    out.push_back({lastRound ? beyondTwo : 0L});
    out.push_back({lastRound ? thrice : 0L});
    out.push_back({unmet});
    out.push_back({strongUnmet});
    // Floats: a player downfloats when he goes down or meets a lower score, upfloats when he meets
    // a higher one. A repeated downfloat is to be as short as possible: the player who repeats it
    // meets as high a score as he can, and one who goes on down meets none (lower than any). A
    // repeated upfloat is to be against as low a score as possible.
    Values downAgainOpponents[2];
    Values upAgainOpponents[2];
    for (int p = 0; p < size; ++p) {
        const Entrant& x = m_e[members[p]];
        const int q = c.partner[p];
        const bool downs = q < 0 || x.score > m_e[members[q]].score;
        const bool ups = q >= 0 && x.score < m_e[members[q]].score;
        for (int back = 0; back < 2; ++back) {
            const bool wasDown = back == 0 ? x.downLast : x.downTwoBack;
            const bool wasUp = back == 0 ? x.upLast : x.upTwoBack;
            if (wasDown && downs) {
                downAgainOpponents[back].push_back(q < 0 ? -1L : m_e[members[q]].score);
            }
            if (wasUp && ups) {
                upAgainOpponents[back].push_back(m_e[members[q]].score);
            }
        }
    }
    for (int back = 0; back < 2; ++back) {
        const bool applies = played > back;
        out.push_back({applies ? static_cast<long>(downAgainOpponents[back].size()) : 0L});
        out.push_back({applies ? static_cast<long>(upAgainOpponents[back].size()) : 0L});
    }
    for (int back = 0; back < 2; ++back) {
        const bool applies = played > back;
        Values higherFirst = sortedDown(downAgainOpponents[back]);
        for (long& v : higherFirst) {
            v = -v;
        }
        out.push_back(applies ? higherFirst : Values{});
        out.push_back(applies ? sortedDown(upAgainOpponents[back]) : Values{});
    }
    return out;
}

// The place of a bracket pairing in the order of generation. A heterogeneous bracket pairs its
// moved-down players first (S1: the highest of them that are paired; exchanges with Limbo keep the
// higher ones; each meets the highest resident that still allows the best), then its remainder as a
// homogeneous bracket. Two moved-down players paired together come after every resident.
Values Pairer::generationOrder(int mdps, const std::vector<int>& partner) const
{
    const int size = static_cast<int>(partner.size());
    std::vector<int> residents; // bracket positions of the residents the moved-down players leave
    std::vector<int> place(static_cast<std::size_t>(size), -1);
    Values key;
    if (mdps > 0) {
        std::vector<int> paired;
        for (int p = 0; p < mdps; ++p) {
            if (partner[p] >= 0) {
                paired.push_back(p);
            }
        }
        key = exchangeOrder(paired, static_cast<int>(paired.size()), false);
        for (const int p : paired) {
            key.push_back(partner[p] >= mdps ? partner[p] - mdps : size + partner[p]);
        }
    }
    for (int p = mdps; p < size; ++p) {
        if (partner[p] < 0 || partner[p] >= mdps) {
            place[p] = static_cast<int>(residents.size());
            residents.push_back(p);
        }
    }
    std::vector<std::pair<int, int>> pairs;
    for (const int p : residents) {
        if (partner[p] > p) {
            pairs.emplace_back(place[p], place[partner[p]]);
        }
    }
    key.push_back(static_cast<long>(pairs.size()));
    const Values rest = homogeneousOrder(pairs);
    key.insert(key.end(), rest.begin(), rest.end());
    return key;
}

std::string Pairer::describe(const std::vector<int>& members, const std::vector<int>& partner) const
{
    std::string text;
    std::string down;
    for (std::size_t p = 0; p < members.size(); ++p) {
        if (partner[p] > static_cast<int>(p)) {
            text += " " + std::to_string(m_e[members[p]].id) + "-" + std::to_string(m_e[members[partner[p]]].id);
        } else if (partner[p] < 0) {
            down += " " + std::to_string(m_e[members[p]].id);
        }
    }
    return "pairs" + text + ", down" + (down.empty() ? std::string(" none") : down);
}

int Pairer::pair(const std::vector<int>& other, std::string& explanation)
{
    std::vector<int> alive;
    for (int r = 0; r < m_all.count(); ++r) {
        alive.push_back(r);
    }
    if (alive.empty()) {
        return -1;
    }
    // C5: the bye goes to the lowest score that still lets the rest be paired.
    if (m_n % 2 == 1) {
        m_byeScore = m_e[m_all.bye(alive[0])].score;
        for (const int r : alive) {
            m_byeScore = std::min(m_byeScore, m_e[m_all.bye(r)].score);
        }
        std::erase_if(alive, [&](int r) { return m_e[m_all.bye(r)].score != m_byeScore; });
    }
    const auto sameAs = [&](int r) {
        for (int i = 0; i < m_n; ++i) {
            if (m_all.partner(r, i) != other[i]) {
                return false;
            }
        }
        return true;
    };
    bool following = !other.empty();
    if (following && std::none_of(alive.begin(), alive.end(), sameAs)) {
        explanation = "The other reply is not a legal pairing, or its bye is not at the lowest possible score (C5).";
        following = false;
    }
    std::vector<std::vector<int>> groups;
    for (int i = 0; i < m_n; ++i) {
        if (groups.empty() || m_e[groups.back().front()].score != m_e[i].score) {
            groups.emplace_back();
        }
        groups.back().push_back(i);
    }
    std::vector<int> moved;
    for (std::size_t g = 0; g < groups.size(); ++g) {
        const bool last = g + 1 == groups.size();
        std::vector<int> members = moved;
        const int mdps = static_cast<int>(moved.size());
        members.insert(members.end(), groups[g].begin(), groups[g].end());
        std::vector<int> position(static_cast<std::size_t>(m_n), -1);
        for (std::size_t p = 0; p < members.size(); ++p) {
            position[members[p]] = static_cast<int>(p);
        }
        std::vector<char> next(static_cast<std::size_t>(m_n), 0);
        if (!last) {
            for (const int i : groups[g + 1]) {
                next[i] = 1;
            }
        }
        const auto partnerIn = [&](const auto& partnerOf) {
            std::vector<int> out(members.size(), -1);
            for (std::size_t p = 0; p < members.size(); ++p) {
                const int o = partnerOf(members[p]);
                out[p] = o >= 0 ? position[o] : -1;
            }
            return out;
        };
        std::vector<Candidate> candidates;
        std::unordered_map<std::string, int> known;
        for (const int r : alive) {
            Candidate c;
            c.partner = partnerIn([&](int i) { return m_all.partner(r, i); });
            const std::string key(c.partner.begin(), c.partner.end());
            const auto [it, added] = known.try_emplace(key, static_cast<int>(candidates.size()));
            if (added) {
                candidates.push_back(std::move(c));
            }
            candidates[it->second].pairings.push_back(r);
        }
        for (Candidate& c : candidates) {
            c.rank = criteria(members, next, last, c);
        }
        // The order of generation decides among the best by the criteria.
        const auto byCriteria = [](const Candidate& a, const Candidate& b) {
            return a.rank < b.rank;
        };
        const std::vector<Values> top = std::min_element(candidates.begin(), candidates.end(), byCriteria)->rank;
        for (Candidate& c : candidates) {
            c.rank.push_back(c.rank == top ? generationOrder(mdps, c.partner) : Values{});
        }
        const auto best = std::min_element(candidates.begin(), candidates.end(), byCriteria);
        if (following) {
            const auto theirs = partnerIn([&](int i) { return other[i]; });
            if (theirs != best->partner) {
                const auto it = std::find_if(
                    candidates.begin(), candidates.end(), [&](const Candidate& c) { return c.partner == theirs; });
                std::ostringstream why;
                why << "Bracket of";
                for (const int i : members) {
                    why << " " << m_e[i].id;
                }
                why << ": the rules take " << describe(members, best->partner) << "; the other reply takes "
                    << describe(members, theirs) << ".";
                for (std::size_t k = 0; k < best->rank.size(); ++k) {
                    if (best->rank[k] != it->rank[k]) {
                        why << " Decided by " << CriterionNames[k] << ":";
                        for (const long v : best->rank[k]) {
                            why << " " << v;
                        }
                        why << " against";
                        for (const long v : it->rank[k]) {
                            why << " " << v;
                        }
                        why << ".";
                        break;
                    }
                }
                explanation = why.str();
                following = false;
            }
        }
        alive = best->pairings;
        moved.clear();
        for (std::size_t p = 0; p < members.size(); ++p) {
            if (best->partner[p] < 0) {
                moved.push_back(members[p]);
            }
        }
    }
    return alive.front();
}

std::string boardsText(const Tournament& t, const std::vector<Entrant>& e, const RoundPairings& all, int chosen)
{
    struct Line
    {
        int white;
        int black;
        Points high;
        Points low;
        int highId;
        bool bye;
    };
    std::vector<Line> lines;
    for (int i = 0; i < static_cast<int>(e.size()); ++i) {
        const int o = all.partner(chosen, i);
        if (o < 0) {
            lines.push_back(Line{e[i].id, 0, 0, 0, 0, true});
            continue;
        }
        if (o < i) {
            continue;
        }
        // i is the higher for pairing; the board order ranks by the real scores.
        const Colour c = colourOfHigher(e[i], e[o], t.whiteFirst);
        const Entrant& w = c == Colour::White ? e[i] : e[o];
        const Entrant& b = c == Colour::White ? e[o] : e[i];
        const bool firstHigher = e[i].realScore != e[o].realScore ? e[i].realScore > e[o].realScore : e[i].id < e[o].id;
        const Entrant& hi = firstHigher ? e[i] : e[o];
        const Entrant& lo = firstHigher ? e[o] : e[i];
        lines.push_back(Line{w.id, b.id, hi.realScore, lo.realScore, hi.id, false});
    }
    std::sort(lines.begin(), lines.end(), [](const Line& a, const Line& b) {
        if (a.bye != b.bye) {
            return !a.bye;
        }
        if (a.high != b.high) {
            return a.high > b.high;
        }
        if (a.low != b.low) {
            return a.low > b.low;
        }
        return a.highId < b.highId;
    });
    std::string out;
    for (const Line& l : lines) {
        out += std::to_string(l.white) + " " + std::to_string(l.black) + "\n";
    }
    return out;
}

} // namespace

ExhaustiveVerdict exhaustiveDutchPairing(std::string_view input, std::string_view compareTo)
{
    const Tournament t = readTrf(input);
    if (t.system != PairingSystem::Dutch) {
        throw std::invalid_argument("the exhaustive pairer knows the Dutch system only");
    }
    std::vector<Entrant> entrants = entrantsOf(t);
    if (static_cast<int>(entrants.size()) > ExhaustiveMaxPlayers) {
        throw std::invalid_argument("too many players for the exhaustive pairer");
    }
    ExhaustiveVerdict verdict;
    const std::string noPairing = "ERROR: No legal pairing exists for round " + std::to_string(t.round) + ".";
    if (entrants.empty()) {
        verdict.reply = noPairing;
        return verdict;
    }
    if (t.round == 1 && !t.initialColourKnown) {
        verdict.reply = "ERROR: The initial colour (XXC or 152 record) is missing.";
        return verdict;
    }
    Pairer pairer(t, std::move(entrants));
    const auto& e = pairer.entrants();
    const int n = static_cast<int>(e.size());
    std::vector<int> other;
    const bool comparing = !compareTo.empty();
    if (comparing && compareTo.rfind("ERROR:", 0) != 0) {
        other.assign(static_cast<std::size_t>(n), -3);
        std::vector<int> index(t.players.size() + 1, -1);
        for (int i = 0; i < n; ++i) {
            index[e[i].id] = i;
        }
        std::istringstream in{std::string(compareTo)};
        int white = 0;
        int black = 0;
        while (in >> white >> black) {
            const int w = white > 0 && white < static_cast<int>(index.size()) ? index[white] : -1;
            const int b = black > 0 && black < static_cast<int>(index.size()) ? index[black] : -1;
            if (w >= 0) {
                other[w] = b;
            }
            if (b >= 0) {
                other[b] = w;
            }
        }
    }
    const int chosen = pairer.pair(other, verdict.explanation);
    if (chosen < 0) {
        verdict.reply = noPairing;
        if (comparing && compareTo.rfind("ERROR:", 0) != 0) {
            verdict.explanation = "No legal pairing exists, but the other reply pairs the round.";
        }
        return verdict;
    }
    verdict.reply = boardsText(t, e, pairer.pairings(), chosen);
    if (comparing && verdict.reply != compareTo && verdict.explanation.empty()) {
        verdict.explanation = compareTo.rfind("ERROR:", 0) == 0
                                  ? "The other reply finds no pairing, but the round can be paired."
                                  : "The pairs agree; the colours or the board order differ.";
    }
    return verdict;
}

} // namespace bv::engine::tools
