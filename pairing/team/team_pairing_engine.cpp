/*
 * Pairs the next round of a team tournament and supplies the scores and float history that the
 * pairing criteria use. pairNextTeamRound checks that a round may be paired, settles the Baku
 * boundary, picks a bye if the number of teams is odd, and then lets the engine search for the
 * pairs, which it orders and fills with boards. The engine numbers the teams and records who has
 * met on construction, and computes scores, matches and floats on first use. These values are not
 * refreshed, so an engine serves one round of a tournament that does not change meanwhile.
 */
#include "pairing/team/team_pairing_engine.h"

#include "core/baku_acceleration.h"
#include "core/errors.h"
#include "core/team_match_points.h"
#include "core/team_validation.h"
#include "core/tournament.h"
#include "standings/team_match_points.h"
#include "standings/team_standings_calculator.h"

#include <algorithm>
#include <cmath>

namespace bv::pairing::team {

using core::StateError;
using core::TeamMatch;
using core::TeamRound;
using core::TeamSettings;
using core::Tournament;

namespace {

const TeamSettings& requireSettings(const Tournament& tournament)
{
    if (!tournament.teamEvent) {
        throw core::FormatError(QStringLiteral("Missing team competition data."));
    }
    return *tournament.teamEvent;
}

// Scores are kept in whole hundredths, each addend rounded on its own, so sums and comparisons are
// exact whatever the match and bye points are.
qint64 toHundredths(double points)
{
    // Rounding is needed because 0.29 * 100 falls just below 29 in binary and would be cut to 28.
    return std::llround(points * 100.0);
}

[[noreturn]] void refuse(const char* message)
{
    throw StateError(QString::fromUtf8(message));
}

} // namespace

// m_round is computed from m_settings, so the class must declare m_settings before it.
TeamPairingEngine::TeamPairingEngine(const Tournament& tournament, qint64 stepLimit)
    : m_tournament(tournament)
    , m_settings(requireSettings(tournament))
    , m_standings(std::make_unique<standings::TeamStandingsCalculator>(tournament))
    , m_round(m_settings.rounds.size() + 1)
    , m_stepLimit(stepLimit)
{
    for (const core::Team& team : m_settings.teams) {
        // A team's index is its position in m_numbers. A repeated number keeps its first index and
        // adds no row.
        if (m_index.emplace(team.number, static_cast<int>(m_numbers.size())).second) {
            m_numbers.push_back(team.number);
        }
    }
    const std::size_t count = m_numbers.size();
    m_met.assign(count * count, 0);
    for (const TeamRound& round : m_settings.rounds) {
        for (const TeamMatch& match : round.matches) {
            const auto home = m_index.find(match.home);
            const auto away = m_index.find(match.away);
            // Byes drop out because their away number, 0, is not in the index. A match that was
            // not played leaves the two teams free to meet again.
            if (home == m_index.end() || away == m_index.end() || !standings::isPlayedTeamMatch(match)) {
                continue;
            }
            const auto h = static_cast<std::size_t>(home->second);
            const auto a = static_cast<std::size_t>(away->second);
            // Both cells are set, so the matching graph is symmetric and areTeamsCompatible can
            // take its teams in either order.
            m_met[h * count + a] = 1;
            m_met[a * count + h] = 1;
        }
    }
}

TeamPairingEngine::~TeamPairingEngine() = default;

void TeamPairingEngine::countStep()
{
    // Counts before comparing: with a limit of 10 the tenth step passes and the eleventh refuses.
    if (++m_steps > m_stepLimit) {
        refuse(messages::SafetyLimit);
    }
}

// The team must be one from the settings; the assertion checks this only in debug builds.
int TeamPairingEngine::indexOf(qint64 team) const
{
    const auto found = m_index.find(team);
    Q_ASSERT(found != m_index.end());
    return found->second;
}

// The two rounds differ because virtual points belong to the round being paired: for round 5 the
// results run through round 4 and the virtual points are those of round 5.
qint64 TeamPairingEngine::hundredthsThrough(qint64 team, qint64 roundCount, qint64 virtualRound)
{
    return toHundredths(m_standings->teamScoreThroughRound(team, roundCount))
           + toHundredths(core::teamBakuVirtualPoints(m_tournament, team, virtualRound));
}

qint64 TeamPairingEngine::pairingScore(qint64 team)
{
    const auto found = m_pairingScores.find(team);
    if (found != m_pairingScores.end()) {
        return found->second;
    }
    const qint64 score = hundredthsThrough(team, m_settings.rounds.size(), m_round);
    m_pairingScores.emplace(team, score);
    return score;
}

qint64 TeamPairingEngine::secondaryScore(qint64 team)
{
    const auto found = m_secondaryScores.find(team);
    if (found != m_secondaryScores.end()) {
        return found->second;
    }
    // Whichever score is not the primary one. Virtual points are not added here, unlike in
    // pairingScore.
    const QString other = m_settings.primaryScore == QLatin1String("MP") ? QStringLiteral("GP") : QStringLiteral("MP");
    const qint64 score = toHundredths(m_standings->teamScoreThroughRound(team, m_settings.rounds.size(), other));
    m_secondaryScores.emplace(team, score);
    return score;
}

std::vector<qint64> TeamPairingEngine::inScoreOrder(std::vector<qint64> teams)
{
    // Fills the cache before sorting, because the comparison reads it with at, which does not add
    // missing teams.
    for (const qint64 team : teams) {
        pairingScore(team);
    }
    std::sort(teams.begin(), teams.end(), [this](qint64 a, qint64 b) {
        const qint64 sa = m_pairingScores.at(a);
        const qint64 sb = m_pairingScores.at(b);
        return sa != sb ? sa > sb : a < b;
    });
    return teams;
}

bool TeamPairingEngine::floatCriteriaApply() const
{
    // False in the last two rounds: with 9 planned rounds it holds through round 7.
    return m_round < m_tournament.plannedRounds - 1;
}

const QList<TeamMatch>& TeamPairingEngine::matchesOf(qint64 team)
{
    auto found = m_matches.find(team);
    if (found == m_matches.end()) {
        found = m_matches.emplace(team, m_standings->teamMatchesOf(team)).first;
    }
    return found->second;
}

int TeamPairingEngine::countedMatches(qint64 team)
{
    const QList<TeamMatch>& matches = matchesOf(team);
    return static_cast<int>(std::count_if(matches.cbegin(), matches.cend(), standings::isPlayedTeamMatch));
}

// Whether the team's last-round opponent had a different score. A team that had a bye or did not
// play counts as not floated, and so does every team in the first round.
bool TeamPairingEngine::floatedLastRound(qint64 team)
{
    const auto found = m_floated.find(team);
    if (found != m_floated.end()) {
        return found->second;
    }
    bool floated = false;
    if (!m_settings.rounds.isEmpty()) {
        const TeamRound& last = m_settings.rounds.constLast();
        for (const TeamMatch& match : last.matches) {
            if ((match.home != team && match.away != team) || !standings::isPlayedTeamMatch(match)) {
                continue;
            }
            const qint64 opponent = match.home == team ? match.away : match.home;
            // Both scores as they stood when that round was paired, its virtual points included.
            floated = hundredthsThrough(team, last.number - 1, last.number)
                      != hundredthsThrough(opponent, last.number - 1, last.number);
            break;
        }
    }
    m_floated.emplace(team, floated);
    return floated;
}

TeamRound pairNextTeamRound(Tournament& tournament, qint64* steps)
{
    core::validateTeamCompetition(tournament);
    TeamSettings& settings = *tournament.teamEvent;
    if (tournament.finished || settings.rounds.size() >= tournament.plannedRounds) {
        refuse(messages::AllRoundsPlayed);
    }
    if (settings.teams.size() < 2) {
        refuse(messages::TooFewTeams);
    }
    if (!settings.rounds.isEmpty()) {
        const TeamRound& last = settings.rounds.constLast();
        // The pairing builds on the scores of all earlier rounds, so the last one must be out and
        // complete.
        if (!last.published || !core::isTeamRoundComplete(last)) {
            refuse(messages::RoundOpen);
        }
    }

    const qint64 n = settings.rounds.size() + 1;
    std::vector<qint64> participants;
    for (const core::Team& team : settings.teams) {
        if (team.active && !team.byes.contains(n)) {
            participants.push_back(team.number);
        }
    }
    // The boundary is picked by position in this list, so it has to be in number order.
    std::sort(participants.begin(), participants.end());

    const bool baku = tournament.acceleration == QLatin1String("baku");
    // Set from the teams present in the first round and kept afterwards, unless it is missing. It
    // is written to the caller's tournament and stays there even if the pairing is refused later.
    if (baku && (!settings.bakuBoundary || settings.rounds.isEmpty()) && !participants.empty()) {
        const qint64 position = core::bakuBoundaryPosition(static_cast<qint64>(participants.size()));
        settings.bakuBoundary = participants[static_cast<std::size_t>(position - 1)];
    }

    TeamPairingEngine engine(tournament);
    // Reports the steps from its destructor, so the caller gets the count even when a refusal
    // throws. It must be declared after the engine, so that it is destroyed first and can still
    // read it.
    struct StepReport
    {
        const TeamPairingEngine& engine;
        qint64* steps;
        ~StepReport()
        {
            if (steps) {
                *steps = engine.steps();
            }
        }
    } report{engine, steps};

    std::optional<qint64> byeTeam;
    if (participants.size() % 2 == 1) {
        std::vector<qint64> candidates;
        for (const qint64 team : participants) {
            const QList<TeamMatch>& matches = engine.matchesOf(team);
            // A team that already had a U or F bye, or won by forfeit, cannot get the bye. One
            // that forfeited itself still can.
            const bool excluded = std::any_of(matches.cbegin(), matches.cend(), [team](const TeamMatch& match) {
                const bool fullPointBye = match.byeType && (*match.byeType == u"U" || *match.byeType == u"F");
                const bool forfeitWin = match.forfeited && !standings::isMatchForfeitedBy(match, team);
                return fullPointBye || forfeitWin;
            });
            if (!excluded) {
                candidates.push_back(team);
            }
        }
        // Lowest score first, then more counted matches, then the larger number: of two teams on
        // 200, one with 4 matches comes before one with 3.
        std::stable_sort(candidates.begin(), candidates.end(), [&engine](qint64 a, qint64 b) {
            if (engine.pairingScore(a) != engine.pairingScore(b)) {
                return engine.pairingScore(a) < engine.pairingScore(b);
            }
            if (engine.countedMatches(a) != engine.countedMatches(b)) {
                return engine.countedMatches(a) > engine.countedMatches(b);
            }
            return a > b;
        });
        for (const qint64 candidate : candidates) {
            std::vector<qint64> others;
            std::copy_if(participants.cbegin(), participants.cend(), std::back_inserter(others), [candidate](qint64 t) {
                return t != candidate;
            });
            // Only a bye that leaves the others a complete pairing is accepted, so the first
            // candidate can be passed over.
            if (engine.isPerfectlyMatchable(others)) {
                byeTeam = candidate;
                break;
            }
        }
        if (!byeTeam) {
            refuse(messages::NoLegalBye);
        }
        participants.erase(std::find(participants.begin(), participants.end(), *byeTeam));
    }

    std::optional<std::vector<TeamPair>> pairs = engine.searchTeamPairing(participants);
    if (!pairs) {
        refuse(messages::NoLegalPairing);
    }
    std::stable_sort(pairs->begin(), pairs->end(), [&engine](const TeamPair& x, const TeamPair& y) {
        const qint64 xa = engine.pairingScore(x.first);
        const qint64 xb = engine.pairingScore(x.second);
        const qint64 ya = engine.pairingScore(y.first);
        const qint64 yb = engine.pairingScore(y.second);
        // A pair on 600 and 400 comes before one on 500 and 500: the sums are equal, but the
        // higher score decides first.
        if (std::max(xa, xb) != std::max(ya, yb)) {
            return std::max(xa, xb) > std::max(ya, yb);
        }
        if (xa + xb != ya + yb) {
            return xa + xb > ya + yb;
        }
        return std::min(x.first, x.second) < std::min(y.first, y.second);
    });

    QList<TeamMatch> matches;
    for (const TeamPair& pair : *pairs) {
        const TeamPair sides = engine.allocateTeamColours(pair.first, pair.second);
        const core::Team& home = core::findTeamByNumber(settings, sides.first);
        const core::Team& away = core::findTeamByNumber(settings, sides.second);
        TeamMatch match(sides.first, sides.second);
        for (qint64 board = 1; board <= settings.boardCount; ++board) {
            // Boards count from 1, roster seats and the colour sequence from 0. A roster shorter
            // than the board count leaves player 0 on the remaining boards, while the colour
            // sequence must cover every board.
            const qsizetype seat = board - 1;
            match.boards.append(core::MatchBoard(board,
                                                 seat < home.roster.size() ? home.roster.at(seat) : 0,
                                                 seat < away.roster.size() ? away.roster.at(seat) : 0,
                                                 core::GameResult::pending,
                                                 true,
                                                 settings.colorSequence.at(seat) == QLatin1Char('W')));
        }
        matches.append(match);
    }
    if (byeTeam) {
        matches.append(TeamMatch(*byeTeam, 0, {}, QStringLiteral("U")));
    }
    // The exact complement of the participant test above, so each team appears in the round once.
    // Inactive teams without a bye for this round get Z.
    for (const core::Team& team : settings.teams) {
        if (team.active && !team.byes.contains(n)) {
            continue;
        }
        const QString* requested = team.byes.find(n);
        matches.append(TeamMatch(team.number, 0, {}, requested ? *requested : QStringLiteral("Z")));
    }

    std::optional<QList<qint64>> accelerated;
    if (baku) {
        accelerated = core::teamBakuGroupForRound(tournament, n);
    }
    std::optional<qint64> revision;
    if (!tournament.resultCorrections.isEmpty()) {
        revision = tournament.resultCorrections.size();
    }
    // The round is only returned; adding it to the settings is left to the caller.
    return core::createTeamRound(n, matches, false, accelerated, revision);
}

} // namespace bv::pairing::team
