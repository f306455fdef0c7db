#pragma once

#include "core/scoring.h"
#include "core/team_settings.h"

#include <QList>
#include <QString>

#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace bv::core {
struct Tournament;
class TeamTieBreakSpec;
} // namespace bv::core

namespace bv::standings {

class Fraction;

// One ranked team; tied teams share a rank and the next rank skips (1, 1, 3).
struct TeamStandingRow
{
    core::Team team;
    double matchPoints = 0.0;
    double gamePoints = 0.0;
    int rank = 0;
};

// Team scores, team tie-break values and the team ranking of one team tournament. Build one per computation;
// it reads the settings it was given, which must outlive it, and changes nothing.
class TeamStandingsCalculator
{
public:
    // Throws core::StateError when the tournament carries no team settings.
    explicit TeamStandingsCalculator(const core::Tournament& tournament, bool foreMode = false);
    TeamStandingsCalculator(const core::TeamSettings& settings,
                            const core::ScoringRules& scoring,
                            qint64 plannedRounds,
                            bool foreMode = false);
    ~TeamStandingsCalculator();
    TeamStandingsCalculator(const TeamStandingsCalculator&) = delete;
    TeamStandingsCalculator& operator=(const TeamStandingsCalculator&) = delete;

    bool foreMode() const { return m_fore; }

    // Teams in rank order. Throws core::FormatError for an option that does not parse and for an SSSC factor
    // below 1, even when the teams are already separated before that option.
    QList<TeamStandingRow> computeTeamStandings();
    // Throws as computeTeamStandings for the one option.
    double teamTieBreakValue(qint64 team, const QString& option);
    // The display text of one team tie-break value: "—" for the direct-encounter family, the board list for
    // TBR and BBE, else the value.
    QString teamTieBreakText(qint64 team, const QString& option);

    // kind is "MP" or "GP".
    double teamScore(qint64 team, const QString& kind);
    QList<core::TeamMatch> teamMatchesOf(qint64 team) const;
    // The value of a match of the team's round list; in fore mode a real match of the last team round is a draw.
    double teamMatchValue(const core::TeamMatch& match, qint64 team, const QString& kind) const;
    bool teamMatchCountsAsPlayed(const core::TeamMatch& match) const;
    QList<double> teamBoardTotals(qint64 team) const;
    // code is "BC", "TBR" or "BBE".
    QList<double> teamBoardList(qint64 team, const QString& code) const;

    // Match and game points of a team in one match, a typed team point assignment replacing the computed ones.
    double teamMatchPointsInMatch(const core::TeamMatch& match, qint64 team) const;
    double teamGamePointsInMatch(const core::TeamMatch& match, qint64 team) const;
    // Plain (untyped) team assignments of a kind through a round (default: every team round).
    double teamAdjustmentPoints(qint64 team, const QString& kind, std::optional<qint64> lastRound = std::nullopt) const;
    // A team's total of one kind ("MP" or "GP", default the primary score) after the first throughRound team
    // rounds (default all), its plain assignments through that round included. Fore mode plays no part: the
    // team pairing and the team file reader need the score as it stands.
    double teamScoreThroughRound(qint64 team,
                                 std::optional<qint64> throughRound = std::nullopt,
                                 std::optional<QString> kind = std::nullopt) const;

private:
    enum class Kind
    {
        MP,
        GP
    };
    struct MatchRef
    {
        int round = 0;
        const core::TeamMatch* match = nullptr;
    };
    struct Reference
    {
        qint64 maximum = 0;
        qint64 draw = 0;
        qint64 loss = 0;
    };

    static Kind kindOf(const QString& kind);
    Kind primary() const;
    Kind secondary() const;
    Kind optionKind(const core::TeamTieBreakSpec& spec) const;
    Reference reference(Kind kind) const;
    const std::vector<MatchRef>& matchesOf(qint64 team) const;
    int roundOf(const core::TeamMatch& match) const;
    qint64 pointsInMatchTenths(const MatchRef& ref, qint64 team, Kind kind) const;
    qint64 matchValueTenths(const MatchRef& ref, qint64 team, Kind kind) const;
    bool countsAsPlayed(const MatchRef& ref) const;
    bool ownUnplayed(const MatchRef& ref, qint64 team, bool forfeitsAsPlayed) const;
    qint64 adjustmentTenths(qint64 team, Kind kind, qint64 lastRound) const;
    qint64 scoreTenths(qint64 team, Kind kind);
    qint64 adjustedScoreTenths(qint64 team, Kind kind, bool forfeitsAsPlayed);
    qint64 opponentValueTenths(const MatchRef& ref, qint64 team, Kind kind, bool forfeitsAsPlayed);
    std::vector<qint64> boardTotalsTenths(qint64 team) const;
    std::vector<qint64> boardListTenths(qint64 team, const QString& code) const;
    qint64 buchholzTenths(qint64 team, Kind kind, const core::TeamTieBreakSpec& spec);
    TeamStandingsCalculator& withFore(bool fore);
    Fraction value(qint64 team, const core::TeamTieBreakSpec& spec);

    using Group = std::vector<qint64>;
    using KeyList = std::vector<Fraction>;
    std::vector<Group> groupByKeys(const Group& group, const std::map<qint64, KeyList>& keys) const;
    std::vector<Group> splitByBoardList(const Group& group, const QString& code) const;
    std::vector<Group> directEncounter(const Group& group, const core::TeamTieBreakSpec& spec);
    std::vector<Group> directEncounterStep(const Group& group, Kind kind, bool forfeitsAsPlayed);
    std::vector<MatchRef> mutualMatches(qint64 team, qint64 opponent, bool forfeitsAsPlayed) const;

    const core::TeamSettings& m_settings;
    core::ScoringRules m_scoring;
    qint64 m_plannedRounds = 0;
    bool m_fore = false;
    mutable std::map<qint64, std::vector<MatchRef>> m_matches;
    mutable std::unordered_map<const core::TeamMatch*, int> m_roundIndex; // see roundOf
    std::map<std::pair<qint64, int>, qint64> m_scores;
    std::map<std::tuple<qint64, int, bool>, qint64> m_adjusted;
    std::unique_ptr<TeamStandingsCalculator> m_other; // the calculator with the other fore flag
    TeamStandingsCalculator* m_parent = nullptr;
};

} // namespace bv::standings
