/*
 * Corrects published results and keeps an audited history of the corrections. A request is checked
 * against the current game or match, may discard an outdated draft round, changes the result
 * unless it counts for rating only, and is then appended to the history and logged. Two further
 * checks protect saved data: one validates a whole history, the other compares a stored tournament
 * with an updated one by replaying the added corrections on a copy. In team events the team round
 * is changed first and the individual rounds are rebuilt from it.
 */
#include "core/result_corrections.h"

#include "core/date_parsing.h"
#include "core/errors.h"
#include "core/list_helpers.h"
#include "core/team_settings.h"
#include "core/team_validation.h"
#include "core/tournament.h"
#include "core/tournament_validation.h"
#include "core/uuid.h"

#include <QSet>

#include <algorithm>

namespace bv::core {

namespace {

// Searches by round number, not by list position, and returns null when there is none. The pointer
// reaches into the list, so don't keep it across adding or removing rounds.
const Round* findRound(const Tournament& tournament, qint64 number)
{
    const auto it = std::find_if(tournament.rounds.cbegin(), tournament.rounds.cend(), hasCapturedNumber(number));
    return it == tournament.rounds.cend() ? nullptr : &*it;
}

Round* findRound(Tournament& tournament, qint64 number)
{
    const auto it = std::find_if(tournament.rounds.begin(), tournament.rounds.end(), hasCapturedNumber(number));
    return it == tournament.rounds.end() ? nullptr : &*it;
}

const TeamRound* findTeamRound(const TeamSettings& settings, qint64 number)
{
    const auto it = std::find_if(settings.rounds.cbegin(), settings.rounds.cend(), hasCapturedNumber(number));
    return it == settings.rounds.cend() ? nullptr : &*it;
}

TeamRound* findTeamRound(TeamSettings& settings, qint64 number)
{
    const auto it = std::find_if(settings.rounds.begin(), settings.rounds.end(), hasCapturedNumber(number));
    return it == settings.rounds.end() ? nullptr : &*it;
}

// The shared exit for a round, board or match that does not exist. As it never returns, callers
// may use their pointer or iterator right after the check.
[[noreturn]] void noSuchBoard()
{
    throw StateError(QStringLiteral("No such element."));
}

// Corrections are compared as JSON text: key order and number forms count, as they do in storage.
bool sameJsonText(const Json& a, const Json& b)
{
    return a.dump() == b.dump();
}

// The results of an entrant without an opponent. The history check demands one of these exactly
// when black is 0.
bool isByeResult(GameResult result)
{
    return result == GameResult::bye || result == GameResult::halfBye || result == GameResult::zeroBye
           || result == GameResult::fullBye;
}

// A match without an away team or a forfeited one is decided whatever its boards say. A match with
// an empty board list counts as decided too, since all_of is true for an empty list.
bool matchIsDecided(const TeamMatch& match)
{
    if (match.away == 0 || match.forfeited) {
        return true;
    }
    return std::all_of(match.boards.cbegin(), match.boards.cend(), [](const MatchBoard& board) {
        return board.result != GameResult::pending;
    });
}

// Empty text is blank as well.
bool isBlank(const QString& text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.isSpace(); });
}

// Recording times are written as UTC text with a "Z"; older or imported documents may carry any
// ISO-8601 form, which the date-time reader accepts.
std::optional<UtcTime> recordingTime(const QString& text)
{
    if (std::optional<UtcTime> exact = UtcTime::parse(text)) {
        return exact;
    }
    if (const std::optional<QDateTime> parsed = tryParseDateTime(text)) {
        // Milliseconds since the epoch are counted in UTC, so times written with different offsets
        // can be compared afterwards.
        return UtcTime::fromMilliseconds(parsed->toMSecsSinceEpoch());
    }
    return std::nullopt;
}

// With teamRounds set, the tournament must have a team event, since it is used without a check.
QString roundsArrayText(const Tournament& tournament, bool teamRounds)
{
    Json array = Json::array();
    if (teamRounds) {
        for (const TeamRound& round : tournament.teamEvent->rounds) {
            array.push_back(round.toJson());
        }
    } else {
        for (const Round& round : tournament.rounds) {
            array.push_back(round.toJson());
        }
    }
    return toQString(array.dump());
}

} // namespace

qint64 correctionBoardKey(const ResultCorrection& correction)
{
    // A team match is identified by its home team and an individual game by its board number. A
    // null "home" counts as missing.
    const auto home = correction.before.find("home");
    if (home != correction.before.end() && !home->is_null()) {
        return readInt(correction.before, "home");
    }
    return readInt(correction.before, "board");
}

// Both values are captured by copy, so the predicate may outlive this call. The board key is
// compared last, which means the JSON is read only for rating-only corrections of the same round.
std::function<bool(const ResultCorrection&)> isRatingOnlyCorrectionOf(qint64 round, qint64 boardKey)
{
    return [round, boardKey](const ResultCorrection& correction) {
        return correction.round == round && correction.timing == CorrectionTiming::ratingOnly
               && correctionBoardKey(correction) == boardKey;
    };
}

// True when a correction within the deadline touches a round before an unpublished last round,
// because that draft was paired on the old result. With three rounds, the third unpublished, a
// correction in round 2 discards it and one in round 3 does not.
bool correctionDiscardsDraftRound(const Tournament& tournament, qint64 round, CorrectionTiming timing)
{
    return isSwissSystem(tournament) && timing == CorrectionTiming::withinDeadline && round < tournament.rounds.size()
           && !tournament.rounds.isEmpty() && !tournament.rounds.back().published;
}

Json publishedGameJson(const Tournament& tournament, qint64 round, qint64 boardKey, bool overlay)
{
    if (overlay) {
        // Searches from the end, so the newest rating-only correction of this game wins.
        const auto latest = std::find_if(tournament.resultCorrections.crbegin(),
                                         tournament.resultCorrections.crend(),
                                         isRatingOnlyCorrectionOf(round, boardKey));
        if (latest != tournament.resultCorrections.crend()) {
            if (tournament.teamEvent) {
                return latest->after;
            }
            // Fetches the stored game without the overlay, which ends the recursion after one
            // step. Only the result and the rated flag are then replaced; the other fields stay as
            // stored.
            Json game = publishedGameJson(tournament, round, boardKey, false);
            game["result"] = latest->after.at("result");
            // A correction without a rated flag counts as rated.
            game["rated"] = latest->after.contains("rated") ? latest->after.at("rated") : Json(true);
            return game;
        }
    }
    if (tournament.teamEvent) {
        const TeamRound* teamRound = findTeamRound(*tournament.teamEvent, round);
        if (!teamRound) {
            noSuchBoard();
        }
        const auto match =
            std::find_if(teamRound->matches.cbegin(), teamRound->matches.cend(), hasCapturedNumber(boardKey));
        if (match == teamRound->matches.cend()) {
            noSuchBoard();
        }
        return match->toJson();
    }
    const Round* individual = findRound(tournament, round);
    if (!individual) {
        noSuchBoard();
    }
    const auto game = std::find_if(individual->games.cbegin(), individual->games.cend(), hasCapturedNumber(boardKey));
    if (game == individual->games.cend()) {
        noSuchBoard();
    }
    return game->toJson();
}

// A team match is replaced as a whole, while an individual game takes only its result and rated
// flag from the JSON. Colours or players that differ in an individual game's JSON would therefore
// be ignored here; the callers check them.
void applyCorrectedGame(Tournament& tournament, qint64 round, const Json& after)
{
    if (tournament.teamEvent) {
        TeamRound* teamRound = findTeamRound(*tournament.teamEvent, round);
        if (!teamRound) {
            noSuchBoard();
        }
        TeamMatch corrected = TeamMatch::fromJson(after);
        const auto match =
            std::find_if(teamRound->matches.begin(), teamRound->matches.end(), hasCapturedNumber(corrected.home));
        if (match == teamRound->matches.end()) {
            noSuchBoard();
        }
        *match = std::move(corrected);
        // The individual rounds are derived from the team rounds, so they would show the old
        // result without this.
        rebuildIndividualRounds(tournament);
        return;
    }
    Round* individual = findRound(tournament, round);
    if (!individual) {
        noSuchBoard();
    }
    const qint64 board = readInt(after, "board");
    const auto game = std::find_if(individual->games.begin(), individual->games.end(), hasCapturedNumber(board));
    if (game == individual->games.end()) {
        noSuchBoard();
    }
    game->result = gameResultFromName(readString(after, "result"));
    const auto rated = after.find("rated");
    game->rated = rated == after.end() || rated->is_null() ? true : asBool(*rated);
}

// The checks come first and change nothing, so a request they refuse leaves the tournament as it
// was. After them the order matters: discard the draft, build the record, change the result,
// append to the history, log.
void applyResultCorrection(Tournament& tournament,
                           qint64 round,
                           const Json& before,
                           const Json& after,
                           const QString& reason,
                           const QString& actor,
                           UtcTime reportedAt,
                           CorrectionTiming timing,
                           std::optional<UtcTime> recordedAt)
{
    const qint64 roundCount = tournament.rounds.size();
    // The range is checked before the round is used as an index. Round n is expected at position n
    // - 1.
    if (tournament.demo || round < 1 || round > roundCount || !tournament.rounds.at(round - 1).published) {
        throw StateError(QStringLiteral("Choose a published game to correct."));
    }
    // A replay passes the time stored with the correction, so an old correction is judged by its
    // own time and not by today's clock.
    const UtcTime recorded = recordedAt.value_or(Clock::system().now());
    const QString trimmedReason = reason.trimmed();
    const QString trimmedActor = actor.trimmed();
    // Lengths are measured after trimming. A notification at the very moment of recording is
    // accepted.
    if (trimmedReason.isEmpty() || trimmedReason.size() > MaxCorrectionReasonLength || recorded < reportedAt
        || trimmedActor.isEmpty()) {
        throw StateError(QStringLiteral("Enter a reason and a notification time that is not in the future."));
    }
    // The history refuses longer names when the document is saved; refusing here keeps the organizer
    // from recording a correction that could never be stored.
    if (trimmedActor.size() > MaxCorrectionActorLength) {
        throw StateError(QStringLiteral("The name recording the correction must be at most 320 characters."));
    }
    const qint64 key =
        before.contains("home") && !before.at("home").is_null() ? readInt(before, "home") : readInt(before, "board");
    // The before form must equal the current one, character for character. If the result changed
    // after the caller read it, the texts differ and the newer result is not overwritten.
    if (!sameJsonText(publishedGameJson(tournament, round, key), before)) {
        throw StateError(QStringLiteral("This result changed. Reopen it and review the correction."));
    }
    if (sameJsonText(before, after)) {
        throw StateError(QStringLiteral("Choose a different result."));
    }
    // With four rounds, a correction in round 4 is refused here because no round follows it, while
    // one in round 3 passes.
    if (timing == CorrectionTiming::beforeNextRoundEnd && round >= roundCount) {
        throw StateError(QStringLiteral("The next round has not been paired. Confirm the announced deadline."));
    }
    // Once a game has a rating-only correction, each later one must be rating-only too.
    if (timing != CorrectionTiming::ratingOnly
        && std::any_of(tournament.resultCorrections.cbegin(),
                       tournament.resultCorrections.cend(),
                       isRatingOnlyCorrectionOf(round, key))) {
        throw StateError(QStringLiteral("This late correction is for the rating report only."));
    }
    // An unfinished result may only be restored in the current round, where it can still be played.
    const bool mayBePending = round == roundCount && !tournament.finished && timing != CorrectionTiming::ratingOnly;
    if (tournament.teamEvent) {
        const TeamMatch was = TeamMatch::fromJson(before);
        const TeamMatch becomes = TeamMatch::fromJson(after);
        if (was.home != becomes.home || was.away != becomes.away || was.byeType != becomes.byeType
            || (!matchIsDecided(becomes) && !mayBePending)) {
            throw StateError(QStringLiteral("Keep the paired teams and enter every board result."));
        }
    } else {
        const Game was = Game::fromJson(before);
        const Game becomes = Game::fromJson(after);
        // White and black are compared separately, so swapping the colours is refused like any
        // other change of players.
        if (was.board != becomes.board || was.white != becomes.white || was.black != becomes.black
            || (becomes.result == GameResult::pending && !mayBePending)) {
            throw StateError(QStringLiteral("Keep the paired players and enter a final result for an earlier round."));
        }
    }

    if (correctionDiscardsDraftRound(tournament, round, timing)) {
        tournament.rounds.removeLast();
        // A team event holds its rounds in both lists, so the draft has to leave both to keep them
        // in step.
        if (tournament.teamEvent && !tournament.teamEvent->rounds.isEmpty()) {
            tournament.teamEvent->rounds.removeLast();
        }
        tournament.logActivity(QStringLiteral("Discarded outdated pairing draft"),
                               QStringLiteral("Result correction in round %1").arg(round));
    }

    ResultCorrection correction;
    correction.id = newUuidV4();
    correction.round = round;
    correction.before = before;
    correction.after = after;
    correction.timing = timing;
    // Counted after the draft is gone. With three rounds, the third a discarded draft, the size is
    // now 2 and the correction takes effect from round 3, the one to be paired again.
    correction.effectiveFromRound = tournament.rounds.size() + 1;
    correction.reason = trimmedReason;
    correction.reportedAt = reportedAt.toText();
    correction.recordedAt = recorded.toText();
    correction.actor = trimmedActor;

    // A rating-only correction leaves the competition result alone and lives only in the history,
    // from where publishedGameJson can lay it over the game.
    if (timing != CorrectionTiming::ratingOnly) {
        applyCorrectedGame(tournament, round, after);
    }
    tournament.resultCorrections.append(correction);
    tournament.logActivity(timing == CorrectionTiming::ratingOnly ? QStringLiteral("Recorded rating-only correction")
                                                                  : QStringLiteral("Corrected result"),
                           QStringLiteral("Round %1 · %2").arg(round).arg(trimmedReason));
    // Must directly follow logActivity, which has just put the entry at the end of the log.
    Json& entry = tournament.audit.back();
    entry["correctionId"] = toStdString(correction.id);
    entry["actor"] = toStdString(trimmedActor);
}

// Throws at the first entry that breaks a rule and never changes the tournament; the team replay
// works on a copy.
void validateResultCorrectionHistory(const Tournament& tournament)
{
    const qint64 correctionCount = tournament.resultCorrections.size();
    for (const Round& round : tournament.rounds) {
        // A revision may run from 0 to the number of corrections. A round without one passes.
        if (round.correctionRevision
            && (*round.correctionRevision < 0 || *round.correctionRevision > correctionCount)) {
            throw FormatError(QStringLiteral("Invalid pairing correction revision."));
        }
    }
    if (correctionCount > MaxResultCorrections) {
        throw FormatError(QStringLiteral("Too many result corrections."));
    }
    const qint64 roundCount = tournament.rounds.size();
    QSet<QString> ids;
    for (const ResultCorrection& correction : tournament.resultCorrections) {
        const std::optional<UtcTime> reported = recordingTime(correction.reportedAt);
        const std::optional<UtcTime> recorded = recordingTime(correction.recordedAt);
        // The upper limit lets the last round be corrected: with nine planned rounds, a correction
        // in round 9 may take effect from round 10. The times are read only after both are known
        // to exist, thanks to the order of the conditions.
        const bool valid = !correction.id.isEmpty() && !ids.contains(correction.id) && correction.round >= 1
                           && correction.round <= roundCount && correction.effectiveFromRound > correction.round
                           && correction.effectiveFromRound <= tournament.plannedRounds + 1
                           && !isBlank(correction.reason) && correction.reason.size() <= MaxCorrectionReasonLength
                           && !isBlank(correction.actor) && correction.actor.size() <= MaxCorrectionActorLength
                           && reported && recorded && *reported <= *recorded;
        if (!valid) {
            throw FormatError(QStringLiteral("Invalid result correction history."));
        }
        ids.insert(correction.id);

        // Also needed in individual tournaments, where the value itself is not used: the lookup
        // throws when the round or board does not exist.
        const Json stored = publishedGameJson(tournament, correction.round, correctionBoardKey(correction), false);
        if (!tournament.teamEvent) {
            const Game was = Game::fromJson(correction.before);
            const Game becomes = Game::fromJson(correction.after);
            // A bye result and a missing black player must go together, so a win against nobody is
            // refused, as is a bye between two players.
            if (was.board != becomes.board || was.white != becomes.white || was.black != becomes.black
                || isByeResult(becomes.result) != (becomes.black == 0)
                || (correction.timing == CorrectionTiming::ratingOnly && becomes.result == GameResult::pending)) {
                throw FormatError(QStringLiteral("Invalid corrected game."));
            }
            continue;
        }

        const TeamMatch was = TeamMatch::fromJson(correction.before);
        const TeamMatch becomes = TeamMatch::fromJson(correction.after);
        const TeamMatch current = TeamMatch::fromJson(stored);
        // Pending boards are refused only for rating-only corrections, and not in a bye or a
        // forfeited match. Other timings may hold them, as an unfinished result can be restored in
        // the current round.
        const bool unfinishedRatingOnly =
            correction.timing == CorrectionTiming::ratingOnly && becomes.away != 0 && !becomes.forfeited
            && std::any_of(becomes.boards.cbegin(), becomes.boards.cend(), [](const MatchBoard& b) {
                   return b.result == GameResult::pending;
               });
        if (was.home != becomes.home || was.away != becomes.away || current.home != was.home || current.away != was.away
            || was.byeType != becomes.byeType || unfinishedRatingOnly) {
            throw FormatError(QStringLiteral("A correction cannot change paired teams."));
        }
        // The corrected match must still make a valid competition as it stood when it was recorded.
        Tournament replay = tournament.deepCopy();
        // The copy drops its corrections, so the revisions of its rounds go as well; any above 0
        // would point past the emptied history.
        replay.resultCorrections.clear();
        for (Round& round : replay.rounds) {
            round.correctionRevision.reset();
        }
        for (TeamRound& round : replay.teamEvent->rounds) {
            round.correctionRevision.reset();
        }
        replay.finished = false;
        // Cuts the copy back to the corrected round: with five rounds and a correction in round 3,
        // three remain. Later rounds must not influence the check.
        while (replay.teamEvent->rounds.size() > correction.round) {
            replay.teamEvent->rounds.removeLast();
        }
        // Brings the individual rounds in line with the shortened team rounds before the corrected
        // match is put in.
        rebuildIndividualRounds(replay);
        applyCorrectedGame(replay, correction.round, correction.after);
        validateTeamCompetition(replay);
    }
}

// The history may only grow at its end. Added corrections are replayed on a copy of the stored
// tournament under the same rules as new ones, and the outcome must match the updated rounds.
void guardResultCorrectionChanges(const Tournament& stored, const Tournament& updated)
{
    const auto& kept = stored.resultCorrections;
    const auto& next = updated.resultCorrections;
    if (next.size() < kept.size()) {
        throw StateError(QStringLiteral("Result correction history cannot be removed."));
    }
    for (qsizetype i = 0; i < kept.size(); ++i) {
        // Compared by position, so reordering old entries is refused too. The size check above
        // keeps the index within the updated list.
        if (!sameJsonText(kept.at(i).toJson(), next.at(i).toJson())) {
            throw StateError(QStringLiteral("Result correction history cannot be rewritten."));
        }
    }
    // Without corrections on either side, this function puts no limit on other changes.
    if (kept.isEmpty() && next.isEmpty()) {
        return;
    }

    Tournament replay = stored.deepCopy();
    for (qsizetype i = kept.size(); i < next.size(); ++i) {
        const ResultCorrection& added = next.at(i);
        const std::optional<UtcTime> reported = recordingTime(added.reportedAt);
        const std::optional<UtcTime> recorded = recordingTime(added.recordedAt);
        if (!reported || !recorded) {
            throw StateError(QStringLiteral("Enter a reason and a notification time that is not in the future."));
        }
        // Each correction builds on the ones replayed before it, so its before form must match the
        // state they left. The replay gives every entry a new id, which is why only the rounds are
        // compared at the end.
        applyResultCorrection(replay,
                              added.round,
                              added.before,
                              added.after,
                              added.reason,
                              added.actor,
                              *reported,
                              added.timing,
                              *recorded);
    }

    for (const Round& round : stored.rounds) {
        if (!round.published) {
            continue;
        }
        const Round* counterpart = findRound(updated, round.number);
        if (!counterpart || !counterpart->published) {
            throw StateError(QStringLiteral("Published pairings cannot be removed by a result correction."));
        }
        // An unset revision equals only another unset one, so adding one to a published round is
        // refused as well.
        if (counterpart->correctionRevision != round.correctionRevision) {
            throw StateError(QStringLiteral("Published pairing evidence cannot be rewritten."));
        }
    }

    // No correction was added, so a result already entered in a published round must stay as it
    // is. A pending game may still receive its result.
    if (next.size() == kept.size()) {
        for (const Round& round : stored.rounds) {
            if (!round.published) {
                continue;
            }
            // Can't be null: the loop above has already found a published counterpart for each of
            // these rounds.
            const Round* counterpart = findRound(updated, round.number);
            for (const Game& game : round.games) {
                if (game.result == GameResult::pending) {
                    continue;
                }
                const auto same =
                    std::find_if(counterpart->games.cbegin(), counterpart->games.cend(), hasSameNumber(game));
                if (same == counterpart->games.cend() || same->result != game.result || same->rated != game.rated) {
                    throw StateError(QStringLiteral("Use an audited result correction."));
                }
            }
        }
        return;
    }

    // All rounds must match the replay, including the removal of a discarded draft. Even a pending
    // result entered in the same save makes the texts differ and is refused.
    if (roundsArrayText(replay, replay.teamEvent.has_value())
        != roundsArrayText(updated, updated.teamEvent.has_value())) {
        throw StateError(QStringLiteral("Save result corrections separately from other round changes."));
    }
}

} // namespace bv::core
