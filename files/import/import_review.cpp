/*
 * Turns the bytes of one picked file into a review: the text is decoded, reduced to normalized
 * lines, hashed into a fingerprint, and sent by its first character that is not white space to the
 * JSON or the TRF path. Both paths refuse a file by throwing, and reviewTournamentFile turns what
 * they throw into an error sentence. The fingerprint is set before either path runs, so it
 * survives a later refusal. Tournaments from both paths pass the same validation at the end.
 */
#include "files/import/import_review.h"

#include "core/errors.h"
#include "core/json.h"
#include "core/scoring.h"
#include "core/team_match_points.h"
#include "core/tournament_validation.h"
#include "files/backups.h"
#include "files/trf/declared_ranks.h"
#include "files/trf/trf_fields.h"
#include "files/trf/trf_probes.h"
#include "files/trf/trf_reader.h"
#include "files/trf/white_space.h"

#include <QCryptographicHash>
#include <QLoggingCategory>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <exception>

namespace bv::files {
namespace {

Q_LOGGING_CATEGORY(importLog, "bv.files.import")

using core::FormatError;
using core::Tournament;

// Only the end of a line is trimmed, because TRF fields sit at fixed columns and leading blanks
// carry meaning. The text "a  \t\r\n\r\nb" gives the two lines "a" and "b".
QStringList normalizedLines(const QString& text)
{
    QStringList lines;
    for (const QStringView line : splitTrfLines(text)) {
        qsizetype end = line.size();
        // Every white-space character of the set lies in the Basic Multilingual Plane.
        while (end > 0 && isWhiteSpace(line[end - 1].unicode())) {
            --end;
        }
        // A line of nothing but white space has shrunk to zero here and is dropped.
        if (end > 0) {
            lines.append(line.first(end).toString());
        }
    }
    return lines;
}

QString fingerprintOf(const QStringList& lines)
{
    const QByteArray normalized = lines.join(u'\n').toUtf8();
    return QString::fromLatin1(QCryptographicHash::hash(normalized, QCryptographicHash::Sha256).toHex());
}

// Callers pass a record code with its trailing blank. As the lines are already trimmed, a line
// holding just "012" does not match "012 ", so a record without content counts as absent.
bool anyLineStartsWith(const QStringList& lines, std::initializer_list<const char*> prefixes)
{
    return std::any_of(lines.cbegin(), lines.cend(), [&prefixes](const QString& line) {
        return std::any_of(prefixes.begin(), prefixes.end(), [&line](const char* prefix) {
            return line.startsWith(QLatin1StringView(prefix));
        });
    });
}

bool isComplete(const Tournament& t)
{
    // The emptiness test is needed because all_of is true for an empty list: without it, zero
    // rounds of zero planned would count as complete. Two rounds played of three planned stop at
    // the size comparison.
    if (t.rounds.isEmpty() || t.rounds.size() != t.plannedRounds
        || !std::all_of(t.rounds.cbegin(), t.rounds.cend(), core::isRoundPublishedAndComplete)) {
        return false;
    }
    if (!t.teamEvent) {
        return true;
    }
    // Team rounds are an additional condition. A team event with no team rounds passes here,
    // leaving the individual rounds checked above to decide.
    return std::all_of(t.teamEvent->rounds.cbegin(), t.teamEvent->rounds.cend(), [](const core::TeamRound& round) {
        return round.published && std::all_of(round.matches.cbegin(), round.matches.cend(), core::isTeamMatchComplete);
    });
}

bool loggedAction(const Tournament& t, const char* action)
{
    return std::any_of(t.audit.cbegin(), t.audit.cend(), [action](const core::Json& entry) {
        const auto it = entry.find("action");
        return it != entry.end() && it->is_string() && it->get<std::string>() == action;
    });
}

// The order matters: the review fields set before a throw stay set, so the caller sees
// teamRulesMissing as true even when the file is refused for that reason. The tournament is handed
// over in the last statement, so a refusal on the way leaves the list empty.
void reviewTrf(const QString& text, const QStringList& lines, const ImportReviewRequest& request, ImportReview& review)
{
    if (!anyLineStartsWith(lines, {"001 "}) || !anyLineStartsWith(lines, {"012 "})) {
        throw FormatError(
            QStringLiteral("No tournament and player records found. Export a TRF from your previous software."));
    }
    review.declaredPlannedRounds = readPlannedRoundsFromTrf(text);
    review.teamRulesMissing = isTeamTrf(text) && !anyLineStartsWith(lines, {"352 "});
    // Both answers are needed: the confirmation without a board count is refused just like no
    // answer.
    if (review.teamRulesMissing && !(request.useTeamDefaults && request.boardCount)) {
        throw FormatError(QStringLiteral("Review the boards per match and confirm the missing team rules below."));
    }
    TrfImportOptions options;
    // The file's own count wins over the organizer's. The test is for presence, not value, so a
    // declared count of 0 would win as well.
    options.plannedRounds = review.declaredPlannedRounds ? review.declaredPlannedRounds : request.plannedRounds;
    if (request.useThreeOneZeroScoring) {
        options.scoring = core::ScoringRules{3.0, 1.0, 0.0, 0.0, 3.0};
    }
    options.teamBoardCount = request.boardCount;
    Tournament t = importTrf(text, options);

    // The organizer's answer overrides the computed state in both directions. The computed state
    // depends on the rounds just imported, so this cannot move above importTrf.
    t.finished = request.completed.value_or(isComplete(t));
    if (!t.finished && !review.declaredPlannedRounds && !request.plannedRounds) {
        throw FormatError(QStringLiteral("Enter the planned number of rounds to continue this tournament."));
    }
    // This depends on the file alone, so the notice also appears when the organizer has supplied a
    // count.
    if (!review.declaredPlannedRounds) {
        review.notices.append(QStringLiteral(
            "The file does not declare its planned rounds. Confirm the round count and whether this event is "
            "complete."));
    }
    // Either of the two records is enough to suppress the notice.
    if (!anyLineStartsWith(lines, {"202 ", "212 "})) {
        review.notices.append(QStringLiteral(
            "Tie-break rules are missing. Standings use the current defaults and may differ from the original "
            "ranking."));
    }
    if (!anyLineStartsWith(lines, {"192 "})) {
        review.notices.append(QStringLiteral(
            "Review the tournament format in Settings before creating another pairing. Historical pairings are "
            "retained."));
    }
    review.notices.append(
        QStringLiteral("TRF does not identify the rating category. Confirm Standard, Rapid or Blitz below."));
    if (review.teamRulesMissing) {
        review.notices.append(QStringLiteral("Missing team rules use 2/1/0 match points, fixed roster order and "
                                             "alternating colors. Historical pairing verification is incomplete."));
    }
    // The warning is found by its exact action text in the audit, so this string must match the
    // logged one letter for letter.
    if (loggedAction(t, "Full-point bye warning")) {
        review.notices.append(QStringLiteral("Assigning requested full-point byes is deprecated by FIDE."));
    }

    t.ratingCategory = request.ratingCategory;
    // For Rapid or Blitz the ratings map is rebuilt with a single entry holding player.rating. For
    // Standard it stays as the reader left it.
    if (request.ratingCategory != core::RatingCategory::standard) {
        for (core::TournamentPlayer& player : t.players) {
            player.ratings = {};
            player.ratings.insert(request.ratingCategory, player.rating);
        }
    }
    const DeclaredTrfRanks ranks = readDeclaredTrfRanks(text);
    if (!ranks.isEmpty()) {
        core::Json detail = core::Json::object();
        for (const auto& [number, rank] : ranks) {
            detail[std::to_string(number)] = rank;
        }
        t.logActivity(QStringLiteral("Original TRF ranks"), core::toQString(detail.dump()));
    }
    review.tournaments = {t};
}

void reviewJson(const QString& text, ImportReview& review)
{
    const core::Json json = core::parseJson(core::toStdString(text));
    // Returns a pointer into json, or null for a missing key. The contains test must come first,
    // since the constant operator[] does not allow for a missing key.
    const auto member = [&json](const char* key) {
        return json.is_object() && json.contains(key) ? &json[key] : nullptr;
    };
    const core::Json* format = member("format");
    if (format && format->is_string() && format->get<std::string>() == "brevanto-event") {
        review.tournaments = readGroupBackup(json);
        return;
    }
    const core::Json* name = member("name");
    const core::Json* players = member("players");
    const core::Json* rounds = member("rounds");
    // Only the outer shape is checked. A wrong type deeper down fails in fromJson and ends in the
    // general error sentence.
    if (name && name->is_string() && players && players->is_array() && rounds && rounds->is_array()) {
        review.tournaments = {Tournament::fromJson(json)};
        return;
    }
    throw FormatError(QStringLiteral("Choose a Brevanto tournament backup."));
}

// Whether the bytes are UTF-8 text beyond ASCII: read under a code page, such a file shifts every
// column after a multi-byte character, and the reader refuses it with a sentence about a field.
bool readsAsUtf8(const QByteArray& bytes)
{
    // The cast matters where char is signed: the byte 0xC3 would be negative there and pass as
    // below 0x80.
    if (std::all_of(bytes.cbegin(), bytes.cend(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        return false;
    }
    try {
        decodeTournamentFileText(bytes, TournamentFileEncoding::unicode);
        return true;
    } catch (const FormatError&) {
        return false;
    }
}

// A refusal of a file that was read under a code page but is UTF-8 says where the choice is.
QString withEncodingHint(const QString& message, const ImportReviewRequest& request)
{
    if (request.encoding == TournamentFileEncoding::unicode || !readsAsUtf8(request.bytes)) {
        return message;
    }
    return QStringLiteral("The text encoding may be wrong: this file reads as UTF-8, not as %1. Choose \"%2\" "
                          "under Text encoding. (%3)")
        .arg(tournamentFileEncodingLabel(request.encoding),
             tournamentFileEncodingLabel(TournamentFileEncoding::unicode),
             message);
}

} // namespace

QString importFingerprint(const QString& text)
{
    return fingerprintOf(normalizedLines(text));
}

ImportReview reviewTournamentFile(const ImportReviewRequest& request)
{
    ImportReview review;
    // Tells a decoding failure, whose message is shown as it is, from a later refusal, which may
    // get the encoding hint.
    bool decoded = false;
    try {
        const QString text = decodeTournamentFileText(request.bytes, request.encoding);
        decoded = true;
        const QStringList lines = normalizedLines(text);
        review.fingerprint = fingerprintOf(lines);
        // Only "{" selects the JSON path. A file starting with "[" goes to the TRF path and is
        // refused there for its missing records.
        review.isJson = trimWhiteSpace(text).startsWith(u'{');
        if (review.isJson) {
            reviewJson(text, review);
        } else {
            reviewTrf(text, lines, request, review);
        }
        for (const Tournament& tournament : review.tournaments) {
            core::validateTournament(tournament);
        }
    } catch (const FormatError& error) {
        // Validation can fail after the list was filled, so it is emptied here. One invalid group
        // therefore rejects the whole backup.
        review.tournaments.clear();
        review.error = decoded ? withEncodingHint(error.message(), request) : error.message();
    } catch (const std::exception& error) {
        // Mistyped backup values (type errors), unknown names and everything else a file can cause.
        qCInfo(importLog) << "Import review failed:" << error.what();
        review.tournaments.clear();
        review.error =
            QStringLiteral("This file could not be read as a tournament. Check the export format and try again.");
    } catch (...) {
        qCWarning(importLog) << "Import review failed with an unknown error.";
        review.tournaments.clear();
        review.error =
            QStringLiteral("This file could not be read as a tournament. Check the export format and try again.");
    }
    return review;
}

QFuture<ImportReview> reviewTournamentFileInBackground(ImportReviewRequest request)
{
    // The request is moved into the lambda, so the worker does not depend on the caller's object
    // staying alive.
    return QtConcurrent::run([request = std::move(request)] { return reviewTournamentFile(request); });
}

} // namespace bv::files
