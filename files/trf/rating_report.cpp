/*
 * Checks whether a tournament can be reported for rating and prepares the copy whose games that
 * report shows. The two public functions share one predicate, hasLateRatingCorrection, and one
 * message text, which collectRatingReportIssues lists as a sentence and ratingReportTournament
 * throws. The first runs independent checks in a fixed sequence, so one failure does not hide the
 * next. The second works on a deep copy and replays the rating-only corrections on its boards
 * before it empties the history they are read from.
 */
#include "files/trf/rating_report.h"

#include "core/errors.h"
#include "core/result_corrections.h"
#include "core/team_match_points.h"
#include "core/tournament.h"
#include "core/tournament_validation.h"
#include "files/trf/trf_writer.h"
#include "files/trf/white_space.h"

#include <algorithm>

namespace bv::files {
namespace {

bool isFederationCode(const QString& text)
{
    // Exactly three ASCII capitals pass: "HUN" does, while "hun", "HU" and an empty text do not.
    return text.size() == 3 && std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c >= u'A' && c <= u'Z'; });
}

// Finishing the tournament lifts this condition; ratingReportTournament then applies the same
// corrections instead of refusing them.
bool hasLateRatingCorrection(const core::Tournament& tournament)
{
    return !tournament.finished
           && std::any_of(
               tournament.resultCorrections.cbegin(),
               tournament.resultCorrections.cend(),
               [](const core::ResultCorrection& c) { return c.timing == core::CorrectionTiming::ratingOnly; });
}

bool roundsAreReported(const core::Tournament& tournament)
{
    const bool individualOpen =
        std::any_of(tournament.rounds.cbegin(), tournament.rounds.cend(), core::isRoundIncomplete);
    if (individualOpen) {
        return false;
    }
    if (!tournament.teamEvent) {
        return true;
    }
    // A team event must also have its team rounds published and their matches complete. Empty
    // lists pass, so a tournament without rounds counts as reported.
    return std::all_of(
        tournament.teamEvent->rounds.cbegin(), tournament.teamEvent->rounds.cend(), [](const core::TeamRound& round) {
            return round.published
                   && std::all_of(round.matches.cbegin(), round.matches.cend(), core::isTeamMatchComplete);
        });
}

const char* const LateCorrectionText = "Finish the tournament before exporting late rating corrections.";

} // namespace

QStringList collectRatingReportIssues(const core::Tournament& tournament)
{
    QStringList issues;
    const auto check = [&issues](bool fails, const char* text) {
        if (fails) {
            issues.append(QString::fromUtf8(text));
        }
    };
    check(trimWhiteSpace(tournament.city).isEmpty(), "Enter the tournament city.");
    check(!isFederationCode(tournament.federation), "Enter the tournament federation.");
    const bool startReal = core::isIsoCalendarDate(tournament.startDate);
    const bool endReal = core::isIsoCalendarDate(tournament.endDate);
    check(!startReal, "Enter a valid tournament start date.");
    check(!endReal, "Enter a valid tournament end date.");
    // ISO dates sort as text in calendar order, so a plain comparison is enough. It counts only
    // when both dates are valid, otherwise one bad date could produce a second, misleading
    // sentence.
    check(startReal && endReal && tournament.endDate < tournament.startDate,
          "The end date must not precede the start date.");
    check(trimWhiteSpace(tournament.arbiter).isEmpty(), "Enter the chief arbiter.");
    const qsizetype reported = tournament.rounds.size();
    // Too few dates decides the matter at once. The scan ends at the shorter list, so with two
    // rounds and three dates it reads two dates and ignores the third.
    const bool datesMissing =
        tournament.roundDates.size() < reported
        || std::any_of(tournament.roundDates.cbegin(),
                       tournament.roundDates.cbegin() + std::min(reported, tournament.roundDates.size()),
                       [](const QString& date) { return !core::isIsoCalendarDate(date); });
    check(datesMissing, "Enter the date of every reported round.");
    check(!parseEncodedTimeControl(tournament), "Enter an encoded time control for TRF26.");
    check(std::any_of(tournament.players.cbegin(),
                      tournament.players.cend(),
                      [](const core::TournamentPlayer& player) { return player.fideId.isEmpty(); }),
          "Enter a FIDE ID for every player.");
    check(!roundsAreReported(tournament), "Publish every reported round and resolve all results.");
    check(hasLateRatingCorrection(tournament), LateCorrectionText);
    return issues;
}

core::Tournament ratingReportTournament(const core::Tournament& tournament)
{
    core::Tournament copy = tournament.deepCopy();
    if (hasLateRatingCorrection(copy)) {
        throw core::FormatError(QString::fromUtf8(LateCorrectionText));
    }
    // The loop walks its own list, so changes that applyCorrectedGame makes to the copy cannot
    // disturb the iteration.
    const QList<core::ResultCorrection> corrections = copy.resultCorrections;
    for (const core::ResultCorrection& correction : corrections) {
        if (correction.timing == core::CorrectionTiming::ratingOnly) {
            core::applyCorrectedGame(copy, correction.round, correction.after);
        }
    }
    copy.resultCorrections.clear();
    for (core::Round& round : copy.rounds) {
        round.correctionRevision.reset();
    }
    if (copy.teamEvent) {
        for (core::TeamRound& round : copy.teamEvent->rounds) {
            round.correctionRevision.reset();
        }
    }
    return copy;
}

} // namespace bv::files
