/*
 * Turns team matches and their boards into the wording and file names of the team reports. A
 * forfeit verdict on the match replaces whatever result a board holds. Score lines take their
 * points from a standings calculator instead of adding up the boards, and an away team number of 0
 * marks a bye and selects the bye wording. The functions work from their arguments alone and share
 * no state.
 */
#include "reports/team_report_texts.h"

#include "core/scoring.h"
#include "core/tournament.h"
#include "files/export_saving.h"
#include "standings/team_standings_calculator.h"

#include <QStringView>

namespace bv::reports {

core::GameResult effectiveBoardResult(const core::TeamMatch& match, const core::MatchBoard& board)
{
    using core::GameResult;
    if (!match.forfeited) {
        return board.result;
    }
    const QString& side = *match.forfeited;
    // "both" has to be handled before the colours are looked at: the comparison with "home" below
    // would otherwise treat it as a forfeit of the away team.
    if (side == u"both") {
        return GameResult::doubleForfeit;
    }
    // The forfeiting team's player loses by forfeit, in White and Black terms.
    const bool forfeitingSideHasWhite = side == u"home" ? board.homeWhite : !board.homeWhite;
    return forfeitingSideHasWhite ? GameResult::blackForfeit : GameResult::whiteForfeit;
}

QString teamResultLabel(core::GameResult result)
{
    // Under the standard scoring every bye has its fixed text.
    return core::gameResultLabel(result, core::ScoringRules{});
}

QString teamByeKindLabel(const core::TeamMatch& match)
{
    const QString type = match.byeType.value_or(QString());
    if (type == u"H") {
        return QStringLiteral("Requested draw bye");
    }
    if (type == u"F") {
        return QStringLiteral("Full bye (imported)");
    }
    if (type == u"Z") {
        return QStringLiteral("Zero-point absence");
    }
    return QStringLiteral("Pairing-allocated bye");
}

QString describeTeamMatchScore(const core::Tournament& tournament,
                               const core::TeamMatch& match,
                               const standings::TeamStandingsCalculator& calculator)
{
    Q_UNUSED(tournament);
    if (match.away == 0) {
        return teamByeKindLabel(match) + QStringLiteral(" \u00b7 ")
               + core::formatPoints(calculator.teamMatchPointsInMatch(match, match.home)) + QStringLiteral(" MP / ")
               + core::formatPoints(calculator.teamGamePointsInMatch(match, match.home)) + QStringLiteral(" GP");
    }
    QString line = core::formatPoints(calculator.teamGamePointsInMatch(match, match.home)) + QStringLiteral(" \u2013 ")
                   + core::formatPoints(calculator.teamGamePointsInMatch(match, match.away));
    if (match.forfeited) {
        line += QStringLiteral(" \u00b7 Forfeit");
    }
    return line;
}

QString describeTeamMatchScore(const core::Tournament& tournament, const core::TeamMatch& match)
{
    // This calculator serves a single call. Code that describes many matches of one tournament can
    // build one calculator and pass it to the overload above.
    const standings::TeamStandingsCalculator calculator(tournament);
    return describeTeamMatchScore(tournament, match, calculator);
}

int pendingBoardCount(const core::TeamMatch& match)
{
    int pending = 0;
    for (const core::MatchBoard& board : match.boards) {
        // Looks at the board's own result, not at effectiveBoardResult, so boards left pending in
        // a forfeited match are counted too.
        if (board.result == core::GameResult::pending) {
            ++pending;
        }
    }
    return pending;
}

QString teamReportFileName(const core::Tournament& tournament, const QString& suffix)
{
    QString kept;
    // By code point, so that letters beyond the first plane stay whole.
    for (const char32_t c : QStringView(tournament.displayName()).toUcs4()) {
        if (QChar::isLetter(c) || QChar::isDigit(c) || c == U' ' || c == U'_' || c == U'-') {
            kept += QString::fromUcs4(&c, 1);
        }
    }
    // The hyphen is part of the ending so that its byte counts when the stem is cut to length. A
    // name without a usable character leaves the ending alone: "?!" gives "-team-standings.csv".
    const QString ending = QLatin1Char('-') + suffix;
    return files::fitFileNameStem(kept.trimmed(), ending) + ending;
}

} // namespace bv::reports
