// A brute-force pairer that applies the floater and bracket criteria literally (every combination,
// every perfect matching, no memo, no early stop, no assignment solver), checked against the engine
// round by round over random team tournaments. Set BV_TEAM_ORACLE_SEEDS to run a longer sweep by hand.
#include "core/baku_acceleration.h"
#include "core/errors.h"
#include "pairing/team/team_pairing_engine.h"
#include "pairing/team/testing/team_fixtures.h"
#include "standings/team_match_points.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <limits>
#include <string>
#include <tuple>

using namespace bv;
using namespace bv::pairing::team;
using bv::core::Tournament;

namespace {

using Teams = std::vector<qint64>;
using Pairs = std::vector<TeamPair>;

// Thrown when a floater choice passed the plain tests but a later step of the search finds no
// pairing for it. oracleRound turns the message into the text of the round.
struct Disagreement
{
    std::string message;
};

// Every k-combination of the list in lexicographic order of positions.
void forEachCombination(const Teams& items, std::size_t k, const std::function<void(const Teams&)>& visit)
{
    Teams chosen;
    std::function<void(std::size_t)> extend = [&](std::size_t from) {
        if (chosen.size() == k) {
            visit(chosen);
            return;
        }
        // The bound stops where too few items remain to fill the combination: with 5 items and k =
        // 3 the first choice goes no further than position 2. For k = 0 the empty list is visited
        // once, and for k above the length nothing is visited. The visitor sees the shared working
        // list and must copy what it wants to keep.
        for (std::size_t i = from; i + (k - chosen.size()) <= items.size(); ++i) {
            chosen.push_back(items[i]);
            extend(i + 1);
            chosen.pop_back();
        }
    };
    extend(0);
}

// Keeps the order of the first list, so what remains of a score-ordered list is still
// score-ordered. search and minimumFloaters depend on this when they take the front team as the
// highest.
Teams minus(const Teams& ordered, const Teams& subset)
{
    Teams rest;
    for (qint64 t : ordered) {
        if (std::find(subset.begin(), subset.end(), t) == subset.end()) {
            rest.push_back(t);
        }
    }
    return rest;
}

bool contains(const Teams& teams, qint64 team)
{
    return std::find(teams.begin(), teams.end(), team) != teams.end();
}

// Takes scores, colours and past meetings from the engine and does only the choosing itself. The
// comparison therefore tests the engine's search and not those shared definitions.
class Oracle
{
public:
    explicit Oracle(TeamPairingEngine& definitions)
        : m_rules(definitions)
    {
    }

    // Every perfect matching of the teams in which no two teams have met and no two floaters meet.
    void forEachPairing(const Teams& teams, const Teams& floaters, const std::function<void(const Pairs&)>& visit)
    {
        Pairs pairs;
        std::function<void(Teams)> extend = [&](Teams left) {
            // An empty list is visited once with no pairs. An odd list is never visited, because
            // its last team finds no partner.
            if (left.empty()) {
                visit(pairs);
                return;
            }
            // The first remaining team always goes into the next pair, so each matching comes up
            // once: for 1, 2, 3, 4 these are 1-2 3-4, 1-3 2-4 and 1-4 2-3.
            const qint64 first = left.front();
            for (std::size_t i = 1; i < left.size(); ++i) {
                const qint64 other = left[i];
                if (!m_rules.areTeamsCompatible(first, other)
                    || (contains(floaters, first) && contains(floaters, other))) {
                    continue;
                }
                Teams rest = left;
                // The later element goes first; erasing the front before it would shift position
                // i.
                rest.erase(rest.begin() + static_cast<std::ptrdiff_t>(i));
                rest.erase(rest.begin());
                pairs.push_back({std::min(first, other), std::max(first, other)});
                extend(rest);
                pairs.pop_back();
            }
        };
        extend(teams);
    }

    bool matchable(const Teams& teams, const Teams& floaters = {})
    {
        if (teams.size() % 2 != 0) {
            return false;
        }
        bool found = false;
        forEachPairing(teams, floaters, [&](const Pairs&) { found = true; });
        return found;
    }

    // Highest score first, then the smaller number. Team numbers differ, so the order is complete
    // and does not depend on the input order.
    Teams scoreOrder(Teams teams)
    {
        std::sort(teams.begin(), teams.end(), [&](qint64 a, qint64 b) {
            return std::make_tuple(-m_rules.pairingScore(a), a) < std::make_tuple(-m_rules.pairingScore(b), b);
        });
        return teams;
    }

    // The fewest teams from below that let the top group of v be paired while the others can still
    // be paired among themselves. The list must come in score order.
    qint64 minimumFloaters(const Teams& v)
    {
        if (v.empty()) {
            return 0;
        }
        const Teams top = topGroup(v);
        const Teams rest = minus(v, top);
        // The count has the parity of the top group, so that the bracket is even: a group of 3
        // tries 1, 3, 5 and so on.
        for (std::size_t j = top.size() % 2; j <= rest.size(); j += 2) {
            bool works = false;
            forEachCombination(rest, j, [&](const Teams& f) {
                Teams u = top;
                u.insert(u.end(), f.begin(), f.end());
                works = works || (matchable(u) && matchable(minus(rest, f)));
            });
            if (works) {
                return static_cast<qint64>(j);
            }
        }
        // Larger than any real count, so it would compare as worst. search passes only lists
        // already found matchable, and for those taking the whole rest succeeds at the latest.
        return static_cast<qint64>(v.size()) + 1;
    }

    // Pairs the top score group with the fewest floaters that work, then treats the remaining
    // teams the same way. Nullopt means that the teams have no complete pairing at all.
    std::optional<Pairs> search(const Teams& teams)
    {
        if (teams.empty()) {
            return Pairs{};
        }
        const Teams sorted = scoreOrder(teams);
        if (!matchable(sorted)) {
            return std::nullopt;
        }
        const Teams top = topGroup(sorted);
        const Teams rest = minus(sorted, top);
        const qint64 topScore = m_rules.pairingScore(sorted.front());
        for (std::size_t j = top.size() % 2; j <= rest.size(); j += 2) {
            std::optional<Teams> best;
            std::vector<qint64> bestCriteria;
            forEachCombination(rest, j, [&](const Teams& f) {
                Teams u = top;
                u.insert(u.end(), f.begin(), f.end());
                const Teams v = minus(rest, f);
                // The plain test of the floater choice, as first written.
                if (!matchable(u) || !matchable(v)) {
                    return;
                }
                // Compared from left to right, smaller being better: the score gaps with the
                // largest first, then the floaters the next bracket will need, then the floaters
                // that also floated last round. With a top score of 600, floaters on 400 and 500
                // give 200, 100, which beats 200, 200 and loses to 100, 100. Within one j all
                // lists have the same length.
                std::vector<qint64> criteria;
                for (qint64 t : f) {
                    criteria.push_back(topScore - m_rules.pairingScore(t));
                }
                std::sort(criteria.begin(), criteria.end(), std::greater<>());
                // True when the floaters take in the entire next score group, because rest is
                // score-ordered and its front team has the highest score left. The next bracket's
                // need then counts as 0.
                const bool wholeGroup = !rest.empty() && std::none_of(v.begin(), v.end(), [&](qint64 t) {
                    return m_rules.pairingScore(t) == m_rules.pairingScore(rest.front());
                });
                criteria.push_back(wholeGroup ? 0 : minimumFloaters(v));
                if (m_rules.floatCriteriaApply()) {
                    criteria.push_back(
                        std::count_if(f.begin(), f.end(), [&](qint64 t) { return m_rules.floatedLastRound(t); }));
                }
                // The strict comparison keeps the earliest combination on a tie, so the visiting
                // order is part of the result.
                if (!best || criteria < bestCriteria) {
                    best = f;
                    bestCriteria = criteria;
                }
            });
            if (!best) {
                continue;
            }
            std::optional<Pairs> below = search(minus(rest, *best));
            // The remaining teams passed the matchable test when this choice was accepted, so a
            // missing result is a contradiction and not a refusal.
            if (!below) {
                throw Disagreement{messages::CompletionDisagrees};
            }
            Teams bracket = top;
            bracket.insert(bracket.end(), best->begin(), best->end());
            // The order by team number lets forEachPairing start from the smallest team left, and
            // pairBracket breaks its ties by number.
            std::sort(bracket.begin(), bracket.end());
            std::optional<Pairs> pairs = pairBracket(bracket, *best);
            // The test of u let floaters meet, while pairBracket does not. Two floaters paired in
            // u could be moved to v together with their pairing, which would have made j - 2 work.
            // Since the smaller counts failed, a bracket without a pairing here means that
            // something contradicts itself.
            if (!pairs) {
                throw Disagreement{messages::BracketDisagrees};
            }
            pairs->insert(pairs->end(), below->begin(), below->end());
            return pairs;
        }
        return std::nullopt;
    }

    // The cheapest pairing; among equal costs the one whose smaller teams form the earliest
    // combination, then the one giving the earliest of them the smallest partner.
    std::optional<Pairs> pairBracket(const Teams& bracket, const Teams& floaters)
    {
        using Key = std::tuple<qint64, Teams, Teams>;
        std::optional<Key> bestKey;
        std::optional<Pairs> best;
        // One more than the number of teams, hence above any total of strong violations or
        // repeated floats in the bracket. pairCost uses it as a number base, so a lower criterion
        // can never outweigh a higher one.
        const qint64 e = static_cast<qint64>(bracket.size()) + 1;
        forEachPairing(bracket, floaters, [&](const Pairs& found) {
            Pairs pairs = found;
            // Puts the smaller teams in ascending order, so that comparing the lists compares the
            // combinations.
            std::sort(
                pairs.begin(), pairs.end(), [](const TeamPair& a, const TeamPair& b) { return a.first < b.first; });
            Teams smaller;
            Teams larger;
            qint64 cost = 0;
            for (const TeamPair& pair : pairs) {
                smaller.push_back(pair.first);
                larger.push_back(pair.second);
                cost += pairCost(pair.first, pair.second, floaters, e);
            }
            // Within one split, comparing the partners of the smaller teams in order compares the
            // assignment's columns.
            Key key{cost, smaller, larger};
            if (!bestKey || key < *bestKey) {
                bestKey = key;
                best = pairs;
            }
        });
        return best;
    }

    // The cost of one pair, such that sums over a bracket compare by violations, then strong ones,
    // then floats. With e = 5, one strong violation costs 30, one mild violation with two floats
    // costs 27, and two mild violations cost 50.
    qint64 pairCost(qint64 a, qint64 b, const Teams& floaters, qint64 e)
    {
        const qint64 home = m_rules.allocateTeamColours(a, b).first;
        qint64 violations = 0;
        qint64 strong = 0;
        for (qint64 team : {a, b}) {
            const ColourPreference wish = m_rules.teamColourPreference(team);
            // Direction 0 is no wish; 1 is met at home and -1 away.
            if (wish.direction != 0 && wish.direction != (team == home ? 1 : -1)) {
                ++violations;
                strong += wish.strength == 2 ? 1 : 0;
            }
        }
        qint64 floats = 0;
        if (m_rules.floatCriteriaApply()) {
            // It is the floater's opponent that counts here, when that team floated in the last
            // round.
            floats += contains(floaters, a) && m_rules.floatedLastRound(b) ? 1 : 0;
            floats += contains(floaters, b) && m_rules.floatedLastRound(a) ? 1 : 0;
        }
        return e * (e * violations + strong) + floats;
    }

private:
    // Relies on the list being in score order, since the front team sets the score to match. An
    // empty list gives an empty group, as the loop never reaches front.
    Teams topGroup(const Teams& ordered)
    {
        Teams top;
        for (qint64 t : ordered) {
            if (m_rules.pairingScore(t) == m_rules.pairingScore(ordered.front())) {
                top.push_back(t);
            }
        }
        return top;
    }

    TeamPairingEngine& m_rules;
};

// Gives "3-7 " for a match and "5:U " for a bye, in the order of the round. oracleRound builds the
// same text, so the order of the matches is compared too. A match with away team 0 must carry a
// bye type.
std::string describe(const core::TeamRound& round)
{
    std::string text;
    for (const core::TeamMatch& match : round.matches) {
        text += std::to_string(match.home)
                + (match.away == 0 ? ":" + core::toStdString(*match.byeType) : "-" + std::to_string(match.away)) + " ";
    }
    return text;
}

// The round as the oracle pairs it, in the same text form, or the refusal.
std::string oracleRound(Tournament t)
{
    core::TeamSettings& settings = *t.teamEvent;
    const qint64 n = settings.rounds.size() + 1;
    Teams participants;
    for (const core::Team& team : settings.teams) {
        if (team.active && !team.byes.contains(n)) {
            participants.push_back(team.number);
        }
    }
    std::sort(participants.begin(), participants.end());
    // The boundary has to be set before the rules are built, as the scores depend on it. It is
    // taken from all participants, before one of them gets the bye. The position counts from 1.
    if (t.acceleration == u"baku" && (!settings.bakuBoundary || settings.rounds.isEmpty()) && !participants.empty()) {
        settings.bakuBoundary = participants[static_cast<std::size_t>(
            core::bakuBoundaryPosition(static_cast<qint64>(participants.size())) - 1)];
    }
    // The step limit is lifted so that it cannot end the oracle's side of the comparison.
    TeamPairingEngine rules(t, std::numeric_limits<qint64>::max());
    Oracle oracle(rules);
    std::optional<qint64> bye;
    if (participants.size() % 2 == 1) {
        Teams candidates;
        for (qint64 team : participants) {
            bool eligible = true;
            for (const core::TeamRound& round : settings.rounds) {
                for (const core::TeamMatch& match : round.matches) {
                    if (match.home != team && match.away != team) {
                        continue;
                    }
                    if (match.byeType && (*match.byeType == u"U" || *match.byeType == u"F")) {
                        eligible = false;
                    }
                    if (match.forfeited) {
                        // True if this team is the one that forfeited, or both did. With "away"
                        // forfeited, the home team won without playing and is not eligible, while
                        // the away team still is.
                        const bool own =
                            *match.forfeited == u"both" || (*match.forfeited == u"home") == (match.home == team);
                        eligible = eligible && own;
                    }
                }
            }
            if (eligible) {
                candidates.push_back(team);
            }
        }
        // Lowest score first, then the most counted matches, then the largest number.
        std::sort(candidates.begin(), candidates.end(), [&](qint64 a, qint64 b) {
            return std::make_tuple(rules.pairingScore(a), -rules.countedMatches(a), -a)
                   < std::make_tuple(rules.pairingScore(b), -rules.countedMatches(b), -b);
        });
        for (qint64 candidate : candidates) {
            // The first candidate in that order whose absence leaves the others matchable gets the
            // bye.
            if (oracle.matchable(minus(participants, {candidate}))) {
                bye = candidate;
                break;
            }
        }
        if (!bye) {
            return messages::NoLegalBye;
        }
        participants = minus(participants, {*bye});
    }
    std::optional<Pairs> pairs;
    try {
        pairs = oracle.search(participants);
    } catch (const Disagreement& disagreement) {
        return disagreement.message;
    }
    if (!pairs) {
        return messages::NoLegalPairing;
    }
    // The same order as in pairNextTeamRound, which the text comparison needs: the higher score of
    // the pair, then the sum, then the smaller team number.
    std::stable_sort(pairs->begin(), pairs->end(), [&](const TeamPair& x, const TeamPair& y) {
        const qint64 xa = rules.pairingScore(x.first);
        const qint64 xb = rules.pairingScore(x.second);
        const qint64 ya = rules.pairingScore(y.first);
        const qint64 yb = rules.pairingScore(y.second);
        return std::make_tuple(-std::max(xa, xb), -(xa + xb), std::min(x.first, x.second))
               < std::make_tuple(-std::max(ya, yb), -(ya + yb), std::min(y.first, y.second));
    });
    std::string text;
    for (const TeamPair& pair : *pairs) {
        const TeamPair sides = rules.allocateTeamColours(pair.first, pair.second);
        text += std::to_string(sides.first) + "-" + std::to_string(sides.second) + " ";
    }
    if (bye) {
        text += std::to_string(*bye) + ":U ";
    }
    // Absent teams follow the pairing bye in the order of the settings, as in the engine. A team
    // without a bye for this round is here because it is inactive, and gets Z.
    for (const core::Team& team : settings.teams) {
        if (!team.active || team.byes.contains(n)) {
            const QString* requested = team.byes.find(n);
            text += std::to_string(team.number) + ":" + (requested ? core::toStdString(*requested) : std::string("Z"))
                    + " ";
        }
    }
    return text;
}

// A refusal becomes the text of its message, so refusals are compared like rounds. The round then
// stays as the caller passed it, which the test recognises by its empty match list.
std::string engineRound(Tournament& t, core::TeamRound& round)
{
    try {
        round = pairNextTeamRound(t);
    } catch (const core::Error& error) {
        return core::toStdString(error.message());
    }
    return describe(round);
}

int seedCount(int fallback)
{
    const char* configured = std::getenv("BV_TEAM_ORACLE_SEEDS");
    // Text that is not a number gives 0, and then no tournament is run.
    return configured ? std::atoi(configured) : fallback;
}

} // namespace

TEST(TeamPairingOracle, engineAgreesWithBruteForceOnRandomTournaments)
{
    const int seeds = seedCount(1500);
    int rounds = 0;
    int refusals = 0;
    for (int seed = 1; seed <= seeds; ++seed) {
        Tournament t = fixtures::makeRandomTeamTournament({static_cast<std::uint32_t>(seed), 2, 10});
        while (t.teamEvent->rounds.size() < t.plannedRounds) {
            // The engine works on a copy because it may write the Baku boundary. The oracle gets
            // the untouched tournament and has to find the boundary itself.
            Tournament paired = t;
            core::TeamRound round;
            const std::string fromEngine = engineRound(paired, round);
            const std::string fromOracle = oracleRound(t);
            ASSERT_EQ(fromEngine, fromOracle) << "seed " << seed << ", round " << t.teamEvent->rounds.size() + 1;
            ++rounds;
            // Both sides have given the same refusal at this point, so this tournament cannot go
            // on.
            if (round.matches.isEmpty()) {
                ++refusals;
                break;
            }
            // Taking over the paired copy keeps the boundary set in the first round for the later
            // ones.
            t = paired;
            t.teamEvent->rounds.append(round);
            // A separate seed for each round: seed 3 in round 2 plays with 3002, so a failure can
            // be reproduced.
            fixtures::playRandomRound(t, static_cast<std::uint32_t>(seed * 1000 + round.number));
        }
    }
    std::cout << seeds << " tournaments, " << rounds << " rounds compared, " << refusals << " refused\n";
}
