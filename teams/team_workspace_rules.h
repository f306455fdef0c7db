#pragma once

// The rules of the team workspace as plain functions of the tournament and the view state: what each
// section shows and offers (the overview, the team rounds with their board controls, the teams and
// rosters tab, the team editor and the point assignment page). The widgets only read them.

#include "core/game_result.h"
#include "core/team_settings.h"
#include "core/tournament.h"

#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace bv::standings {
class TeamStandingsCalculator;
}

namespace bv::teams {

// The sections of the team workspace by the shell's section index; any other index is the overview.
enum class TeamSection
{
    overview = 0,
    teams = 1,
    rounds = 2,
    standings = 3,
    reports = 4,
};
TeamSection teamSectionOf(int index);

// Neither the sample tournament nor finished.
bool canEditTeamTournament(const core::Tournament& tournament);

// ---- Overview

// "<T> teams · <B> boards · <R> / <P> rounds".
QString teamOverviewSubtitle(const core::Tournament& tournament);
// "Round <n> · Draft" or "Round <n> · Published" of a team round.
QString teamRoundHeading(const core::TeamRound& round);

// ---- The head of a match

struct TeamMatchSummaryData
{
    QString home;
    QString away;
    bool bye = false;
    // "<home GP> – <away GP>" (with ½ for halves), or for a bye the line of describeTeamMatchScore.
    QString score;
    // "Forfeit", "<n> / <boards> boards awaiting results", or empty once the match is decided.
    QString hint;

    friend bool operator==(const TeamMatchSummaryData&, const TeamMatchSummaryData&) = default;
};
TeamMatchSummaryData teamMatchSummary(const core::Tournament& tournament,
                                      const core::TeamMatch& match,
                                      const standings::TeamStandingsCalculator& calculator);
// The names beside the score from 300 logical pixels (the width over the text scale), above and
// below it when narrower.
bool isWideMatchSummary(qreal width, qreal textScale);

// ---- Team rounds

struct TeamRoundsView
{
    int count = 0;
    // With rounds: the round shown (the chosen one clamped to the rounds, else the newest).
    int shownIndex = -1;
    qint64 shownNumber = 0;
    bool last = false;
    bool published = false;
    bool canEdit = false;
    QString subtitle;
    bool showPublish = false;
    bool showDiscard = false;
    bool showPairNext = false;
    bool showComplete = false;
};
TeamRoundsView teamRoundsView(const core::Tournament& tournament, std::optional<qint64> chosenRound);

// Whether the match cards of the shown round offer their editing controls: in a tournament that can
// be edited, when the round is published (the "Not entered" choice and the match status stay with
// the last round) or is the last round, whose draft takes lineups.
bool isTeamMatchEditable(const core::Tournament& tournament, const TeamRoundsView& view);

enum class BoardControl
{
    // The stored result with the button that opens the board's correction page.
    correctionChip,
    // The result as a fixed label.
    fixedLabel,
    // The "Board result" menu.
    resultMenu,
};

struct TeamBoardView
{
    qint64 board = 0;
    QString white;
    QString black;
    BoardControl control = BoardControl::fixedLabel;
    // The result shown: the forfeit's for a forfeited match, else the stored one.
    core::GameResult result = core::GameResult::pending;
    // "Not entered" is offered only in the last round (a result may be removed only there).
    bool notEnteredEnabled = false;
    // "team-result-<round>-<home team>-<board>-<result>-<failures>": a new identity after a failure,
    // so that the menu shows the stored result again.
    QString menuKey;

    friend bool operator==(const TeamBoardView&, const TeamBoardView&) = default;
};

struct TeamMatchCardView
{
    core::TeamMatch match;
    TeamMatchSummaryData summary;
    bool ratingNote = false;
    QList<TeamBoardView> boards;
    bool showCorrectMatch = false;
    bool showLineups = false;
    bool showMatchOptions = false;
    // "match-forfeit-<round>-<home team>-<forfeit>-<failures>".
    QString statusKey;
};
TeamMatchCardView teamMatchCard(const core::Tournament& tournament,
                                const TeamRoundsView& view,
                                const core::TeamMatch& match,
                                int failureCount,
                                const standings::TeamStandingsCalculator& calculator);

// The items of the "Board result" menu: "Not entered" and the results of a played or forfeited game.
QList<core::GameResult> teamBoardResultChoices();
// "Not entered" for pending, else the fixed result label.
QString teamBoardResultChoiceLabel(core::GameResult result);

// ---- Teams and rosters

bool playerNameMatchesSearch(const core::Tournament& tournament, qint64 number, const QString& query);
// Every team for an empty query; else by name, abbreviation, exact number or a roster player's name.
bool teamMatchesSearch(const core::Tournament& tournament, const core::Team& team, const QString& query);
// On no roster, and (for a search) with a matching name.
bool isListedUnassignedPlayer(const core::Tournament& tournament,
                              const core::TournamentPlayer& player,
                              const QString& query);
// The search as it filters: trimmed and lower case.
QString rosterQuery(const QString& searchText);

// "<n> players", with " · <r> reserve(s)" when the roster is longer than the boards.
QString rosterSummary(qsizetype rosterSize, qint64 boards);

struct RosterChip
{
    QString text;
    bool warning = false;

    friend bool operator==(const RosterChip&, const RosterChip&) = default;
};
// "Withdrawn", "Round <n> · Draw bye/Full bye/Zero bye" and the warning "Incomplete roster".
QList<RosterChip> rosterChips(const core::Tournament& tournament, const core::Team& team);

// The participation panel: only for an editable tournament whose last team round (if any) is
// published; the bye choice while rounds remain to be paired.
bool showsParticipation(const core::Tournament& tournament);
bool showsByeChoice(const core::Tournament& tournament);
struct ParticipationChoice
{
    QString value;
    QString label;
    bool enabled = true;

    friend bool operator==(const ParticipationChoice&, const ParticipationChoice&) = default;
};
// "Full bye (imported)" (only while stored, not selectable), "Pair normally", "Requested draw bye",
// "Requested zero bye".
QList<ParticipationChoice> participationChoices(const QString& storedBye);
// The team's stored bye for the next team round, or "".
QString nextRoundBye(const core::Tournament& tournament, const core::Team& team);

// Expands every listed team unless all of them are expanded already, then collapses them.
void toggleAllRosters(QSet<qint64>& expanded, const QList<qint64>& listed);
bool allRostersExpanded(const QSet<qint64>& expanded, const QList<qint64>& listed);

// ---- Team editor

// A new team: no name, the number after the highest (1 for the first), active, no roster.
core::Team newTeamWorkingCopy(const core::Tournament& tournament);
// The player is not on the working copy's roster nor on another team's, and its name matches.
bool isAvailableForTeam(const core::Tournament& tournament,
                        const core::Team& workingCopy,
                        const core::TournamentPlayer& player,
                        const QString& query);
bool hasTeamRounds(const core::Tournament& tournament);
bool isLastTeamRoundPublished(const core::Tournament& tournament);
// The number is fixed once play starts; the strength and new reserves wait while a draft is open.
bool teamNumberEditable(const core::Tournament& tournament);
bool teamStrengthEditable(const core::Tournament& tournament);
bool rosterReorderable(const core::Tournament& tournament);
bool rosterExtendable(const core::Tournament& tournament);
QString rosterOrderNote(const core::Tournament& tournament);
// "Enter a number" unless the text reads as a whole number.
std::optional<QString> validateTeamNumberText(const QString& text);

// ---- Team point assignments

// The types of a team point assignment with their labels, in the order offered.
const QList<QPair<QString, QString>>& teamPointAssignmentTypes();
QString teamPointAssignmentExplanation(const QString& type);
// "All rounds" (0), "Round 1" ... "Round <planned rounds>".
QList<QPair<qint64, QString>> teamPointAssignmentRounds(qint64 plannedRounds);
// The decimal text a point field starts with: 0 as "0.0", 1.5 as "1.5".
QString pointFieldText(double value);

// ---- Lineups

// The team's match in the round (at home or away); none when it plays none or the round is missing.
std::optional<core::TeamMatch> teamMatchOf(const core::Tournament& tournament, qint64 round, qint64 team);
// The team's players on the boards of the match, 0 for an empty board.
QList<qint64> lineupOf(const core::TeamMatch& match, qint64 team);

} // namespace bv::teams
