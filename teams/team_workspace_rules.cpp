/*
 * Turns the state of a team tournament into the texts, flags and lists that its workspace pages
 * show. The functions keep no state between calls, and toggleAllRosters is the only one that
 * changes an argument. For the rounds page, teamRoundsView first picks the round and decides its
 * buttons, then teamMatchCard takes that view and one match of the same round and settles the
 * control of each board. Text searches expect a query already passed through rosterQuery, because
 * they lower only the name side. Functions that read teamEvent do so without testing it, so it
 * must be set before they are called.
 */
#include "teams/team_workspace_rules.h"

#include "core/result_corrections.h"
#include "core/scoring.h"
#include "core/team_match_points.h"
#include "reports/team_report_texts.h"
#include "rounds/team_round_operations.h"
#include "standings/team_standings_calculator.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace bv::teams {
namespace {

using core::GameResult;

QString playerName(const core::Tournament& tournament, qint64 number)
{
    // Number 0 marks a board without a player, so it is answered before the search.
    if (number == 0) {
        return QStringLiteral("Empty board");
    }
    for (const core::TournamentPlayer& player : tournament.players) {
        if (player.number == number) {
            return player.name;
        }
    }
    // A number missing from the player list still gives a readable label, such as "#17" for 17.
    return QStringLiteral("#%1").arg(number);
}

bool onAnyRoster(const core::Tournament& tournament, qint64 number)
{
    for (const core::Team& team : tournament.teamEvent->teams) {
        if (team.roster.contains(number)) {
            return true;
        }
    }
    return false;
}

} // namespace

TeamSection teamSectionOf(int index)
{
    switch (index) {
    case 1:
        return TeamSection::teams;
    case 2:
        return TeamSection::rounds;
    case 3:
        return TeamSection::standings;
    case 4:
        return TeamSection::reports;
    // Index 0 lands here together with negative and too large ones, so a bad index still opens a
    // page.
    default:
        return TeamSection::overview;
    }
}

bool canEditTeamTournament(const core::Tournament& tournament)
{
    return !tournament.demo && !tournament.finished;
}

QString teamOverviewSubtitle(const core::Tournament& tournament)
{
    const core::TeamSettings& settings = *tournament.teamEvent;
    return QStringLiteral("%1 teams \u00b7 %2 boards \u00b7 %3 / %4 rounds")
        .arg(settings.teams.size())
        .arg(settings.boardCount)
        .arg(settings.rounds.size())
        .arg(tournament.plannedRounds);
}

QString teamRoundHeading(const core::TeamRound& round)
{
    return QStringLiteral("Round %1 \u00b7 %2")
        .arg(round.number)
        .arg(round.published ? QStringLiteral("Published") : QStringLiteral("Draft"));
}

TeamMatchSummaryData teamMatchSummary(const core::Tournament& tournament,
                                      const core::TeamMatch& match,
                                      const standings::TeamStandingsCalculator& calculator)
{
    TeamMatchSummaryData data;
    data.home = rounds::teamNameOrBye(tournament, match.home);
    data.away = rounds::teamNameOrBye(tournament, match.away);
    data.bye = match.away == 0;
    // A bye has no opponent to put on the other side of the score, so the whole line comes from
    // the report texts and the hint stays empty.
    if (data.bye) {
        data.score = reports::describeTeamMatchScore(tournament, match, calculator);
        return data;
    }
    data.score = core::formatPoints(calculator.teamGamePointsInMatch(match, match.home)) + QStringLiteral(" \u2013 ")
                 + core::formatPoints(calculator.teamGamePointsInMatch(match, match.away));
    // The forfeit is tested first, so a forfeited match whose boards were never filled in reads
    // "Forfeit" and not as awaiting results.
    if (match.forfeited) {
        data.hint = QStringLiteral("Forfeit");
    } else if (!core::isTeamMatchComplete(match)) {
        data.hint = QStringLiteral("%1 / %2 boards awaiting results")
                        .arg(reports::pendingBoardCount(match))
                        .arg(match.boards.size());
    }
    return data;
}

bool isWideMatchSummary(qreal width, qreal textScale)
{
    // Larger text needs more room, so the width is divided by the scale: 450 pixels at 1.5 give
    // 300 and count as wide, at 1.6 about 281 and do not. The lower bound of 0.01 keeps a zero or
    // negative scale from breaking the division.
    return width / std::max<qreal>(textScale, 0.01) >= 300;
}

TeamRoundsView teamRoundsView(const core::Tournament& tournament, std::optional<qint64> chosenRound)
{
    TeamRoundsView view;
    view.canEdit = canEditTeamTournament(tournament);
    const QList<core::TeamRound>& rounds = tournament.teamEvent->rounds;
    view.count = int(rounds.size());
    // Leaving here keeps shownIndex at -1 and every button hidden. It also protects the clamp
    // below, whose upper bound would be -1 and so lie under its lower bound.
    if (view.count == 0) {
        return view;
    }
    // The choice is a round number counted from 1, the index counts from 0. With 5 rounds, no
    // choice gives index 4, a choice of 9 is also held at 4, and a choice of 0 becomes -1 and is
    // raised to 0.
    const qint64 chosen = chosenRound.value_or(view.count);
    view.shownIndex = int(std::clamp<qint64>(chosen - 1, 0, view.count - 1));
    const core::TeamRound& shown = rounds[view.shownIndex];
    view.shownNumber = shown.number;
    // Compares a round number with the number of rounds, which works because rounds are stored in
    // order and numbered from 1 without gaps.
    view.last = shown.number == view.count;
    view.published = shown.published;
    view.subtitle = teamRoundHeading(shown);
    const bool decided = std::all_of(shown.matches.cbegin(), shown.matches.cend(), core::isTeamMatchComplete);
    // Only the newest round can be a draft to publish or discard, so both buttons share one
    // condition.
    view.showPublish = view.canEdit && !shown.published && view.last;
    view.showDiscard = view.showPublish;
    // Pairing on and completing exclude each other: this needs fewer rounds than planned,
    // showComplete exactly the planned number. Here it is enough that the shown last round is
    // published and decided.
    view.showPairNext =
        view.canEdit && view.last && decided && shown.published && view.count < tournament.plannedRounds;
    // Completing looks at every round and not just the shown one, since an earlier round may still
    // have an open result.
    const bool allDone = std::all_of(rounds.cbegin(), rounds.cend(), [](const core::TeamRound& round) {
        return round.published && core::isTeamRoundComplete(round);
    });
    view.showComplete = view.canEdit && view.last && view.count == tournament.plannedRounds && allDone;
    return view;
}

bool isTeamMatchEditable(const core::Tournament& tournament, const TeamRoundsView& view)
{
    // With both flags false the round is an older draft, which gets no editing controls. The view
    // must describe the round that holds the match, as nothing here checks it.
    return canEditTeamTournament(tournament) && (view.published || view.last);
}

TeamMatchCardView teamMatchCard(const core::Tournament& tournament,
                                const TeamRoundsView& view,
                                const core::TeamMatch& match,
                                int failureCount,
                                const standings::TeamStandingsCalculator& calculator)
{
    TeamMatchCardView card;
    card.match = match;
    card.summary = teamMatchSummary(tournament, match, calculator);
    // Builds a test for corrections of this round that concern the home team; the home number is
    // enough to identify a match within its round.
    const auto ratingOnly = core::isRatingOnlyCorrectionOf(view.shownNumber, match.home);
    card.ratingNote =
        std::any_of(tournament.resultCorrections.cbegin(), tournament.resultCorrections.cend(), ratingOnly);
    // A bye keeps its summary and rating note, which is why both are set above, but gets no
    // boards, buttons or status key.
    if (match.away == 0) {
        return card;
    }
    const bool editable = isTeamMatchEditable(tournament, view);
    const bool forfeited = match.forfeited.has_value();
    bool allPending = true;
    for (const core::MatchBoard& board : match.boards) {
        TeamBoardView b;
        b.board = board.board;
        // Colours are stored through homeWhite, so the home player moves to the black side when it
        // is false.
        b.white = playerName(tournament, board.homeWhite ? board.homePlayer : board.awayPlayer);
        b.black = playerName(tournament, board.homeWhite ? board.awayPlayer : board.homePlayer);
        b.result = reports::effectiveBoardResult(match, board);
        // The order of the branches matters. An entered result in a published round gets the
        // correction chip even when the tournament is finished, because editable is not asked
        // here; testing it first would turn those chips into fixed labels.
        if (!tournament.demo && view.published && !forfeited && board.result != GameResult::pending) {
            b.control = BoardControl::correctionChip;
        } else if (!editable || !view.published || forfeited) {
            b.control = BoardControl::fixedLabel;
        } else {
            // Only a pending board of a published round in an editable tournament gets this far,
            // as entered results took the first branch.
            b.control = BoardControl::resultMenu;
            b.notEnteredEnabled = view.last;
            b.menuKey = QStringLiteral("team-result-%1-%2-%3-%4-%5")
                            .arg(view.shownNumber)
                            .arg(match.home)
                            .arg(board.board)
                            .arg(core::gameResultName(board.result))
                            .arg(failureCount);
        }
        // Looks at the stored result and not at the one displayed, so a forfeit does not count as
        // an entered result. One entered board makes it false for the whole match.
        allPending = allPending && board.result == GameResult::pending;
        card.boards.append(b);
    }
    // Does not depend on editable, so a finished tournament still offers the correction of a
    // match.
    card.showCorrectMatch = !tournament.demo && view.published;
    // Lineups stay open in a draft and after publishing, but only until the first result is
    // entered, so that no result is left with other players than those who played.
    card.showLineups = editable && allPending && !forfeited;
    card.showMatchOptions = editable && view.published && view.last && !forfeited && allPending;
    // Without a forfeit its part of the key is empty: round 3, home team 7 and no failures give
    // "match-forfeit-3-7--0".
    card.statusKey = QStringLiteral("match-forfeit-%1-%2-%3-%4")
                         .arg(view.shownNumber)
                         .arg(match.home)
                         .arg(match.forfeited.value_or(QString()))
                         .arg(failureCount);
    return card;
}

QList<GameResult> teamBoardResultChoices()
{
    return {GameResult::pending,
            GameResult::white,
            GameResult::draw,
            GameResult::black,
            GameResult::whiteForfeit,
            GameResult::blackForfeit,
            GameResult::doubleForfeit,
            GameResult::whiteHalf,
            GameResult::blackHalf,
            GameResult::doubleLoss};
}

QString teamBoardResultChoiceLabel(GameResult result)
{
    return result == GameResult::pending ? QStringLiteral("Not entered") : reports::teamResultLabel(result);
}

// The query must be lower case already. A number with no player behind it never matches, not even
// for an empty query.
bool playerNameMatchesSearch(const core::Tournament& tournament, qint64 number, const QString& query)
{
    for (const core::TournamentPlayer& player : tournament.players) {
        if (player.number == number) {
            return player.name.toLower().contains(query);
        }
    }
    return false;
}

bool teamMatchesSearch(const core::Tournament& tournament, const core::Team& team, const QString& query)
{
    if (query.isEmpty()) {
        return true;
    }
    // Names match on any part, the team number only as a whole: "1" finds team 1 by number, but
    // not team 12.
    if (team.name.toLower().contains(query) || team.nickname.toLower().contains(query)
        || QString::number(team.number) == query) {
        return true;
    }
    return std::any_of(team.roster.cbegin(), team.roster.cend(), [&](qint64 number) {
        return playerNameMatchesSearch(tournament, number, query);
    });
}

bool isListedUnassignedPlayer(const core::Tournament& tournament,
                              const core::TournamentPlayer& player,
                              const QString& query)
{
    if (onAnyRoster(tournament, player.number)) {
        return false;
    }
    return query.isEmpty() || player.name.toLower().contains(query);
}

QString rosterQuery(const QString& searchText)
{
    return searchText.trimmed().toLower();
}

QString rosterSummary(qsizetype rosterSize, qint64 boards)
{
    // Six players on 4 boards leave 2 reserves; three players on 4 boards give -1, which is raised
    // to 0 so that no reserve text appears.
    const qint64 reserves = std::clamp<qint64>(rosterSize - boards, 0, rosterSize);
    QString text = QStringLiteral("%1 players").arg(rosterSize);
    if (reserves >= 1) {
        text += QStringLiteral(" \u00b7 %1 %2")
                    .arg(reserves)
                    .arg(reserves == 1 ? QStringLiteral("reserve") : QStringLiteral("reserves"));
    }
    return text;
}

QList<RosterChip> rosterChips(const core::Tournament& tournament, const core::Team& team)
{
    QList<RosterChip> chips;
    if (!team.active) {
        chips.append({QStringLiteral("Withdrawn"), false});
    }
    // Byes are stored by round number, and the next round to be paired is one past those that
    // exist: with 3 rounds, the bye of round 4 is shown.
    const qint64 next = tournament.teamEvent->rounds.size() + 1;
    if (const QString* found = team.byes.find(next)) {
        const QString& stored = *found;
        // Any stored value other than "H" and "F" is shown as a zero bye.
        const QString kind = stored == u"H"   ? QStringLiteral("Draw bye")
                             : stored == u"F" ? QStringLiteral("Full bye")
                                              : QStringLiteral("Zero bye");
        chips.append({QStringLiteral("Round %1 \u00b7 %2").arg(next).arg(kind), false});
    }
    if (team.roster.size() < tournament.teamEvent->boardCount) {
        chips.append({QStringLiteral("Incomplete roster"), true});
    }
    return chips;
}

bool showsParticipation(const core::Tournament& tournament)
{
    return canEditTeamTournament(tournament) && isLastTeamRoundPublished(tournament);
}

bool showsByeChoice(const core::Tournament& tournament)
{
    return tournament.teamEvent->rounds.size() < tournament.plannedRounds;
}

QList<ParticipationChoice> participationChoices(const QString& storedBye)
{
    QList<ParticipationChoice> choices;
    // The disabled entry lets a stored full bye be displayed as the current choice without letting
    // it be picked for other teams.
    if (storedBye == u"F") {
        choices.append({QStringLiteral("F"), QStringLiteral("Full bye (imported)"), false});
    }
    // The empty value equals what nextRoundBye returns when nothing is stored, so this entry is
    // the one that fits a team without a bye.
    choices.append({QString(), QStringLiteral("Pair normally"), true});
    choices.append({QStringLiteral("H"), QStringLiteral("Requested draw bye"), true});
    choices.append({QStringLiteral("Z"), QStringLiteral("Requested zero bye"), true});
    return choices;
}

QString nextRoundBye(const core::Tournament& tournament, const core::Team& team)
{
    const QString* stored = team.byes.find(tournament.teamEvent->rounds.size() + 1);
    return stored ? *stored : QString();
}

bool allRostersExpanded(const QSet<qint64>& expanded, const QList<qint64>& listed)
{
    // An empty list counts as expanded, which does no harm in toggleAllRosters because its loop
    // then has nothing to visit.
    return std::all_of(listed.cbegin(), listed.cend(), [&](qint64 team) { return expanded.contains(team); });
}

void toggleAllRosters(QSet<qint64>& expanded, const QList<qint64>& listed)
{
    // Decided once before the loop, since the loop changes the set being tested. With teams 1, 2,
    // 3 listed and 1 and 3 expanded, the first call expands 2 as well and the next collapses all
    // three. Expanded teams that are not listed keep their state.
    const bool collapse = allRostersExpanded(expanded, listed);
    for (const qint64 team : listed) {
        if (collapse) {
            expanded.remove(team);
        } else {
            expanded.insert(team);
        }
    }
}

core::Team newTeamWorkingCopy(const core::Tournament& tournament)
{
    // Starting at 0 gives the first team number 1. Gaps are not filled: after teams 1, 2 and 5 the
    // new number is 6.
    qint64 highest = 0;
    for (const core::Team& team : tournament.teamEvent->teams) {
        highest = std::max(highest, team.number);
    }
    return core::Team(highest + 1, QString());
}

bool isAvailableForTeam(const core::Tournament& tournament,
                        const core::Team& workingCopy,
                        const core::TournamentPlayer& player,
                        const QString& query)
{
    // An empty query needs no case of its own, because every name contains the empty text.
    if (!player.name.toLower().contains(query) || workingCopy.roster.contains(player.number)) {
        return false;
    }
    for (const core::Team& team : tournament.teamEvent->teams) {
        // The stored version of the edited team is skipped, so a player just taken off the working
        // copy can be added again although the stored roster still has the number.
        if (team.number != workingCopy.number && team.roster.contains(player.number)) {
            return false;
        }
    }
    return true;
}

bool hasTeamRounds(const core::Tournament& tournament)
{
    return !tournament.teamEvent->rounds.isEmpty();
}

bool isLastTeamRoundPublished(const core::Tournament& tournament)
{
    // Having no rounds counts as published, so editing is open before play starts. The empty test
    // must come first, as last() may not be called on an empty list.
    return !hasTeamRounds(tournament) || tournament.teamEvent->rounds.last().published;
}

bool teamNumberEditable(const core::Tournament& tournament)
{
    return !hasTeamRounds(tournament);
}

bool teamStrengthEditable(const core::Tournament& tournament)
{
    return isLastTeamRoundPublished(tournament);
}

bool rosterReorderable(const core::Tournament& tournament)
{
    return !hasTeamRounds(tournament);
}

bool rosterExtendable(const core::Tournament& tournament)
{
    return isLastTeamRoundPublished(tournament);
}

QString rosterOrderNote(const core::Tournament& tournament)
{
    return hasTeamRounds(tournament)
               ? QStringLiteral("Registered order is locked. New players are appended as reserves.")
               : QStringLiteral("Move players into board order. Players beyond the board count are reserves.");
}

std::optional<QString> validateTeamNumberText(const QString& text)
{
    bool ok = false;
    // Only the success flag is used. Text beyond the 64-bit range fails like letters do, while
    // zero and negative numbers pass; nullopt means the text is valid.
    text.toLongLong(&ok);
    if (!ok) {
        text.trimmed().toLongLong(&ok);
    }
    return ok ? std::nullopt : std::optional<QString>(QStringLiteral("Enter a number"));
}

const QList<QPair<QString, QString>>& teamPointAssignmentTypes()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid for callers.
    static const QList<QPair<QString, QString>> types{
        {QString(), QStringLiteral("Standings bonus / penalty")},
        {QStringLiteral("W"), QStringLiteral("Match win award")},
        {QStringLiteral("D"), QStringLiteral("Match draw award")},
        {QStringLiteral("L"), QStringLiteral("Match loss award")},
        {QStringLiteral("F"), QStringLiteral("Full bye award")},
        {QStringLiteral("H"), QStringLiteral("Draw bye award")},
        {QStringLiteral("Z"), QStringLiteral("Zero bye award")},
        {QStringLiteral("+"), QStringLiteral("Forfeit win award")},
        {QStringLiteral("-"), QStringLiteral("Forfeit loss award")},
    };
    return types;
}

QString teamPointAssignmentExplanation(const QString& type)
{
    // The empty type adds to the standings, while every other type replaces an award, so one text
    // serves all of those.
    return type.isEmpty()
               ? QStringLiteral(
                   "Add these points once to the selected teams\u2019 standings. Negative values are penalties.")
               : QStringLiteral("Replace the match and game points awarded for this result in the selected scope.");
}

QList<QPair<qint64, QString>> teamPointAssignmentRounds(qint64 plannedRounds)
{
    // Round 0 stands for all rounds and comes first: 3 planned rounds give four entries, and none
    // planned leaves just this one.
    QList<QPair<qint64, QString>> rounds{{0, QStringLiteral("All rounds")}};
    for (qint64 round = 1; round <= plannedRounds; ++round) {
        rounds.append({round, QStringLiteral("Round %1").arg(round)});
    }
    return rounds;
}

QString pointFieldText(double value)
{
    // Fifteen significant digits hide binary rounding, so 0.1 + 0.2 shows as 0.3, and this format
    // drops trailing zeros.
    QString text = QString::number(value, 'g', 15);
    // A whole number such as 2 comes out as "2" and becomes "2.0". Text with an exponent, such as
    // "1e+20", is left alone because ".0" after it would not be a number.
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e'))) {
        text += QStringLiteral(".0");
    }
    return text;
}

std::optional<core::TeamMatch> teamMatchOf(const core::Tournament& tournament, qint64 round, qint64 team)
{
    const QList<core::TeamRound>& rounds = tournament.teamEvent->rounds;
    // Checked before the list is indexed with round - 1, so round 0 and rounds not yet paired give
    // no match.
    if (round < 1 || round > rounds.size()) {
        return std::nullopt;
    }
    for (const core::TeamMatch& match : rounds[round - 1].matches) {
        if (match.home == team || match.away == team) {
            return match;
        }
    }
    return std::nullopt;
}

QList<qint64> lineupOf(const core::TeamMatch& match, qint64 team)
{
    QList<qint64> lineup;
    for (const core::MatchBoard& board : match.boards) {
        // Any team that is not the home team is taken as the away team, so the caller must pass
        // one of the two. The players come in the stored order of the boards.
        lineup.append(team == match.home ? board.homePlayer : board.awayPlayer);
    }
    return lineup;
}

} // namespace bv::teams
