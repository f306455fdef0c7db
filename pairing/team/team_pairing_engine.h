#pragma once

#include "core/team_settings.h"

#include <QList>
#include <QtGlobal>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace bv::core {
struct Tournament;
}

namespace bv::standings {
class TeamStandingsCalculator;
}

namespace bv::pairing::team {

// Every floater combination and every bracket split of one pairing run counts one step; beyond this
// many the run refuses instead of searching on.
inline constexpr qint64 SearchStepLimit = 2'000'000;

// Two teams of one pairing; the search gives the smaller number first, colour allocation the home team.
struct TeamPair
{
    qint64 first = 0;
    qint64 second = 0;

    friend bool operator==(const TeamPair&, const TeamPair&) = default;
};

// A team's colour wish for the round: direction +1 home, -1 away, 0 none; strength 2 (strong, only
// under preference mode "B"), 1, or 0.
struct ColourPreference
{
    int direction = 0;
    int strength = 0;

    friend bool operator==(const ColourPreference&, const ColourPreference&) = default;
};

// The state of one run of the FIDE Swiss team pairing over one tournament: the round being paired,
// memo tables of every derived value, and the search-step counter shared by the floater search and
// the bracket pairing. It reads the tournament, which must outlive it and must not change while it
// lives; nothing of it is shared between runs. Team numbers passed in must be registered teams.
// The search operations throw StateError with the safety-limit sentence once the step limit is
// exceeded.
class TeamPairingEngine final
{
public:
    // stepLimit is a test seam; the pairing always runs with SearchStepLimit.
    explicit TeamPairingEngine(const core::Tournament& tournament, qint64 stepLimit = SearchStepLimit);
    ~TeamPairingEngine();
    TeamPairingEngine(const TeamPairingEngine&) = delete;
    TeamPairingEngine& operator=(const TeamPairingEngine&) = delete;

    const core::Tournament& tournament() const { return m_tournament; }
    const core::TeamSettings& settings() const { return m_settings; }
    // The round being paired: the number of team rounds plus 1.
    qint64 round() const { return m_round; }
    qint64 steps() const { return m_steps; }
    // Adds one step; throws the safety-limit StateError when the count then exceeds the limit.
    void countStep();

    // Scores, exact in hundredths. The pairing score is the primary score through every team round
    // plus the Baku virtual points of the round being paired; the secondary score is the other kind,
    // without virtual points.
    qint64 pairingScore(qint64 team);
    qint64 secondaryScore(qint64 team);
    // Pairing score descending, then team number ascending.
    std::vector<qint64> inScoreOrder(std::vector<qint64> teams);
    // Float rules count in every round but the last two planned ones.
    bool floatCriteriaApply() const;
    // Whether the team's first counted match of the last team round was against a team of another
    // score, both scores as they stood before that round.
    bool floatedLastRound(qint64 team);
    // Every match of the team, in round order and within a round in match order.
    const QList<core::TeamMatch>& matchesOf(qint64 team);
    // The number of the team's matches played over the board.
    int countedMatches(qint64 team);

    // Two teams may meet unless they are one team or already met over the board; forfeits and byes
    // do not separate teams.
    bool areTeamsCompatible(qint64 a, qint64 b);
    // Whether the teams can all be paired among themselves without repeated opponents. An empty set
    // is, an odd one never is. The order of the list does not matter.
    bool isPerfectlyMatchable(const std::vector<qint64>& teams);
    // The same with the rule of the bracket pairing added: no two of the floaters meet each other.
    bool isBracketPairable(const std::vector<qint64>& teams, const std::vector<qint64>& floaters);

    // The complete pairing of the teams, bracket by bracket from the top score down, each pair with the
    // smaller number first; none when no complete legal pairing exists. Throws StateError for the step
    // limit and for an internal disagreement of the search.
    std::optional<std::vector<TeamPair>> searchTeamPairing(const std::vector<qint64>& teams);
    // The fewest floaters the top score group of the list (in score order) must take so that it and
    // the rest both pair; the size of the list plus 1 when none suffices.
    qint64 minimumFloatersNeeded(const std::vector<qint64>& ordered);

    // Sides of the team's counted matches in round order: +1 home, -1 away.
    const std::vector<int>& teamColourHistory(qint64 team);
    int teamColourDifference(qint64 team);
    ColourPreference teamColourPreference(qint64 team);
    // The higher-ranked team of two: greater pairing score, then (when the settings say so) greater
    // secondary score, then the smaller number.
    qint64 higherRankedTeam(qint64 p, qint64 q);
    // The pair as (home team, away team).
    TeamPair allocateTeamColours(qint64 p, qint64 q);

    // The minimum-cost pairing of one bracket (team numbers ascending, even in number) in which no two
    // floaters meet and no teams meet again, each pair as (smaller, larger); none when there is none.
    // Costs count colour-preference violations, then strong violations, then repeated floats; ties go
    // to the first split and within it to the lexicographically smallest assignment.
    std::optional<std::vector<TeamPair>> pairBracket(const std::vector<qint64>& bracket,
                                                     const std::vector<qint64>& floaters);
    // The cost of pairing a with b in a bracket with weight base e.
    qint64 pairCost(qint64 a, qint64 b, const std::vector<qint64>& floaters, qint64 e);

private:
    int indexOf(qint64 team) const;
    qint64 numberAt(int index) const { return m_numbers[static_cast<std::size_t>(index)]; }
    std::vector<int> sortedIndices(const std::vector<qint64>& teams) const;
    static std::string setKey(const std::vector<int>& sortedIndices);
    bool matchable(const std::vector<int>& sortedIndices, const std::vector<char>* floater);
    bool isFloatingTeam(qint64 team, const std::vector<qint64>& floaters) const;
    qint64 hundredthsThrough(qint64 team, qint64 roundCount, qint64 virtualRound);
    qint64 virtualPoints(qint64 team, qint64 roundNumber);

    // In the order of the run's state: the tournament, its settings, the standings over it, the round.
    const core::Tournament& m_tournament;
    const core::TeamSettings& m_settings;
    std::unique_ptr<standings::TeamStandingsCalculator> m_standings;
    qint64 m_round = 1;
    qint64 m_stepLimit = SearchStepLimit;

    // Registered teams by dense index (registration order) and the met-over-the-board relation.
    std::vector<qint64> m_numbers;
    std::map<qint64, int> m_index;
    std::vector<char> m_met;

    // Memo tables, filled on first use: the tournament does not change during a run.
    std::map<std::string, bool> m_matchable;
    std::map<std::string, std::optional<std::vector<TeamPair>>> m_searches;
    std::map<qint64, qint64> m_pairingScores;
    std::map<qint64, qint64> m_secondaryScores;
    std::map<qint64, QList<core::TeamMatch>> m_matches;
    std::map<qint64, std::vector<int>> m_colourHistories;
    std::map<qint64, ColourPreference> m_colourPreferences;
    std::map<qint64, bool> m_floated;
    std::map<std::string, bool> m_bracketPairable;
    std::map<qint64, QList<qint64>> m_bakuGroups;

    qint64 m_steps = 0;
};

// Pairs the next round of a team Swiss tournament: checks that it may be paired, fixes the Baku
// boundary (the only change it makes to the tournament), gives the pairing-allocated bye, searches
// the complete pairing, orders the boards, allocates colours, fills the boards from the rosters and
// adds the bye and absence matches. Returns an unpublished draft round. Throws FormatError from the
// team competition's validation, and StateError with a sentence for the organizer or the chief
// arbiter whenever no exact legal pairing can be returned. When steps is given it receives the number
// of search steps the run counted, also when it fails after the search started.
core::TeamRound pairNextTeamRound(core::Tournament& tournament, qint64* steps = nullptr);

// The refusals of the team pairing, shown to the organizer unchanged.
namespace messages {
inline constexpr const char* AllRoundsPlayed = "All scheduled team rounds have been played.";
inline constexpr const char* TooFewTeams = "Register at least two teams before pairing.";
inline constexpr const char* RoundOpen = "Publish the current team round and enter every board result first.";
inline constexpr const char* NoLegalBye =
    "No legal team pairing-allocated bye permits completion. The chief arbiter must decide.";
inline constexpr const char* NoLegalPairing =
    "A legal complete team pairing does not exist. The chief arbiter must decide.";
inline constexpr const char* SafetyLimit =
    "This exceptional team pairing exceeded the exact-search safety limit. No approximate pairing was returned; "
    "retain the input for arbiter review.";
inline constexpr const char* CompletionDisagrees = "Team completion feasibility disagrees with bracket construction.";
inline constexpr const char* BracketDisagrees = "Team bracket feasibility disagrees with matching.";
} // namespace messages

} // namespace bv::pairing::team
