/*
 * Tests the review from raw bytes to outcome, mostly by writing fixture tournaments with the
 * program's own writers, removing or changing parts of the text, and reading the result back.
 * requestFor supplies a request with default answers, review runs it directly, and tests of the
 * organizer's choices edit the request first. Refusals are expected as sentences in the error
 * field, not as exceptions. Most sentences are compared in full, so rewording one in the code
 * means changing it here too.
 */
#include "files/import/import_review.h"

#include "core/rules_test_fixtures.h"
#include "core/testing/tournament_fixtures.h"
#include "core/tournament.h"
#include "core/uuid.h"
#include "files/backups.h"
#include "files/trf/team_trf_test_fixtures.h"
#include "files/trf/trf_fields.h"
#include "files/trf/trf_test_fixtures.h"
#include "files/trf/trf_writer.h"

#include <QTest>

#include <gtest/gtest.h>

namespace bv::files {
namespace {

using core::Tournament;

const QString RatingCategoryNotice =
    QStringLiteral("TRF does not identify the rating category. Confirm Standard, Rapid or Blitz below.");

// The UTF-8 bytes agree with the request's default encoding, so a test that sets nothing else
// exercises the path without any answers from the organizer.
ImportReviewRequest requestFor(const QString& text)
{
    ImportReviewRequest request;
    request.bytes = text.toUtf8();
    return request;
}

ImportReview review(const QString& text)
{
    return reviewTournamentFile(requestFor(text));
}

// Matches the first three characters of each line. The text must use CRLF: with bare LF it would
// be one single line, kept or dropped as a whole by its first code.
QString withoutRecords(const QString& text, const QStringList& codes)
{
    QStringList kept;
    for (const QString& line : text.split(QStringLiteral("\r\n"))) {
        if (!codes.contains(line.left(3))) {
            kept.append(line);
        }
    }
    return kept.join(QStringLiteral("\r\n"));
}

// Eight players, all five planned rounds played and published.
Tournament completeOpen()
{
    Tournament t = core::fixtures::makeTournament(8, 5);
    // Completion compares the number of rounds with plannedRounds, so the two must both be 5.
    t.plannedRounds = 5;
    return t;
}

TEST(ImportReview, fingerprintIgnoresLineEndsTrailingBlanksAndEmptyLines)
{
    // What sha256sum prints for the text "a\nb".
    const QString ab = QStringLiteral("7e18f737311b2dc3b2f269dd78396b0351f14fb66efa879f768cb23181883c78");
    // In turn: plain LF; CRLF with a final line end; trailing blanks, a tab, empty lines and a
    // no-break space; a lone CR as line end with a trailing U+FEFF; and leading empty lines with a
    // line of blanks. Each reduces to the lines "a" and "b".
    for (const char* text : {"a\nb", "a\r\nb\r\n", "a  \t\r\n\r\n\nb\u00A0\n", "a\rb\xEF\xBB\xBF", "\n\na\n   \nb"}) {
        EXPECT_EQ(importFingerprint(QString::fromUtf8(text)), ab) << text;
    }
    // A leading blank is content and must change the fingerprint.
    EXPECT_NE(importFingerprint(QStringLiteral(" a\nb")), ab);
    const QString trf = writeTrf(testing::springOpen());
    QString renamed = trf;
    // The replacement has the same length, so the later columns of the player line stay in place
    // and only the name differs.
    renamed.replace(QStringLiteral("Kovács, Anna"), QStringLiteral("Kovács, Anne"));
    EXPECT_NE(review(trf).fingerprint, review(renamed).fingerprint);
    QString unix = trf;
    unix.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    EXPECT_EQ(review(trf).fingerprint, review(unix).fingerprint);
    EXPECT_EQ(review(trf).fingerprint, importFingerprint(trf));
}

TEST(ImportReview, aFileThatCannotBeDecodedHasNoFingerprint)
{
    ImportReviewRequest request;
    // In UTF-8 the byte 0xE9 opens a three-byte sequence, but the "v" after it is no continuation
    // byte, so decoding fails. In Latin-1 the same byte is "é".
    request.bytes = QByteArray("012 Kupa \xE9v\r\n");
    const ImportReview failed = reviewTournamentFile(request);
    EXPECT_EQ(failed.error, QStringLiteral("Choose the original text encoding below, or export this file as UTF-8."));
    EXPECT_TRUE(failed.fingerprint.isEmpty());
    EXPECT_TRUE(failed.tournaments.isEmpty());
    EXPECT_TRUE(failed.notices.isEmpty());
    request.encoding = TournamentFileEncoding::latin1;
    // The file has no player record and is still refused under Latin-1, yet it has a fingerprint,
    // because that is computed between decoding and parsing.
    EXPECT_FALSE(reviewTournamentFile(request).fingerprint.isEmpty());
}

TEST(ImportReview, aUtf8FileReadUnderACodePageIsRefusedWithWhereToChooseTheEncoding)
{
    // Accented names: under Windows-1250 every "á" becomes two characters and the later columns of
    // the player line shift, so a number field no longer reads.
    ImportReviewRequest request = requestFor(writeTrf(testing::springOpen()));
    // Establishes that the file itself is good, so the refusals in the loop come from the encoding
    // alone.
    ASSERT_FALSE(reviewTournamentFile(request).error);
    for (const TournamentFileEncoding encoding :
         {TournamentFileEncoding::windows1250, TournamentFileEncoding::windows1252, TournamentFileEncoding::latin1}) {
        request.encoding = encoding;
        const ImportReview failed = reviewTournamentFile(request);
        ASSERT_TRUE(failed.error);
        EXPECT_TRUE(failed.error->startsWith(QStringLiteral("The text encoding may be wrong: this file reads as UTF-8, "
                                                            "not as ")
                                             + tournamentFileEncodingLabel(encoding)
                                             + QStringLiteral(". Choose \"UTF-8 / UTF-16\" under Text encoding. (")))
            << failed.error->toStdString();
        EXPECT_TRUE(failed.tournaments.isEmpty());
    }
    // A file of ASCII alone reads alike under every encoding: its refusals stay as they are.
    request = requestFor(QStringLiteral("012 Cup\r\n001    1      Anna                              abcd\r\n"));
    request.encoding = TournamentFileEncoding::windows1250;
    // The whole message is compared, which shows that no hint was wrapped around it even though a
    // code page is chosen.
    EXPECT_EQ(reviewTournamentFile(request).error, QStringLiteral("Invalid number"));
}

TEST(ImportReview, aTrfFileWithItsRecordsGetsOnlyTheRatingCategoryNotice)
{
    const ImportReview r = review(writeTrf(testing::springOpen()));
    ASSERT_EQ(r.error, std::nullopt);
    EXPECT_EQ(r.notices, QStringList{RatingCategoryNotice});
    ASSERT_EQ(r.tournaments.size(), 1);
    EXPECT_FALSE(r.isJson);
    EXPECT_FALSE(r.teamRulesMissing);
    EXPECT_EQ(r.declaredPlannedRounds, 3);
    // Two of three rounds played: it continues.
    EXPECT_FALSE(r.tournaments[0].finished);
    // The ranks the file declares are kept for comparison.
    const core::Json& ranks = r.tournaments[0].audit.back();
    EXPECT_EQ(ranks["action"], "Original TRF ranks");
    EXPECT_EQ(ranks["detail"], "{\"1\":2,\"2\":5,\"3\":3,\"4\":4,\"5\":1}");
}

// Covers the computed state first and then an answer against it each way: a complete event is
// continued, and one with two of three rounds played is declared complete.
TEST(ImportReview, completionFollowsTheFileUnlessTheOrganizerAnswers)
{
    const QString complete = writeTrf(completeOpen());
    EXPECT_TRUE(review(complete).tournaments.at(0).finished);
    ImportReviewRequest goOn = requestFor(complete);
    goOn.completed = false;
    EXPECT_FALSE(reviewTournamentFile(goOn).tournaments.at(0).finished);
    ImportReviewRequest done = requestFor(writeTrf(testing::springOpen()));
    done.completed = true;
    EXPECT_TRUE(reviewTournamentFile(done).tournaments.at(0).finished);
}

TEST(ImportReview, missingRecordsAddTheirNotices)
{
    // Each removed code silences one source: 142 the planned rounds, 202 the tie-breaks and 192
    // the format. The rating category notice needs no missing record.
    const QString bare = withoutRecords(writeTrf(testing::springOpen()),
                                        {QStringLiteral("142"), QStringLiteral("202"), QStringLiteral("192")});
    const ImportReview continuing = review(bare);
    EXPECT_EQ(continuing.error, QStringLiteral("Enter the planned number of rounds to continue this tournament."));
    // The refusal comes from the parsing step, after the fingerprint was set, so all 64 digits are
    // there.
    EXPECT_TRUE(continuing.fingerprint.size() == 64);

    ImportReviewRequest planned = requestFor(bare);
    planned.plannedRounds = 3;
    const ImportReview r = reviewTournamentFile(planned);
    ASSERT_EQ(r.error, std::nullopt);
    // The list comparison also fixes the order of the notices, which follows the order of the
    // checks in reviewTrf. The first one stays although a count of 3 was supplied, because the
    // file still declares none.
    EXPECT_EQ(r.notices,
              (QStringList{QStringLiteral("The file does not declare its planned rounds. Confirm the round count and "
                                          "whether this event is complete."),
                           QStringLiteral("Tie-break rules are missing. Standings use the current defaults and may "
                                          "differ from the original ranking."),
                           QStringLiteral("Review the tournament format in Settings before creating another pairing. "
                                          "Historical pairings are retained."),
                           RatingCategoryNotice}));
    EXPECT_EQ(r.tournaments[0].plannedRounds, 3);
}

TEST(ImportReview, organizerChoicesReachTheReader)
{
    ImportReviewRequest rapid = requestFor(writeTrf(testing::springOpen()));
    rapid.ratingCategory = core::RatingCategory::rapid;
    // Copied by value, because the review it comes from is a temporary that ends with this
    // statement.
    const Tournament t = reviewTournamentFile(rapid).tournaments.at(0);
    EXPECT_EQ(t.ratingCategory, core::RatingCategory::rapid);
    for (const core::TournamentPlayer& player : t.players) {
        // Exactly one entry shows that the map was rebuilt rather than extended with the rapid
        // rating.
        ASSERT_EQ(player.ratings.size(), 1);
        EXPECT_EQ(*player.ratings.find(core::RatingCategory::rapid), player.rating);
    }

    // Legacy 3 / 1 / 0 scoring for a file whose scores follow it without declaring it.
    Tournament threeOneZero = testing::springOpen();
    threeOneZero.scoring = core::ScoringRules{3.0, 1.0, 0.0, 0.0, 3.0};
    const QString undeclared = withoutRecords(writeTrf(threeOneZero), {QStringLiteral("162")});
    // The written scores follow 3 / 1 / 0, but without the 162 record the reader applies other
    // rules and the sums disagree. Through value_or, a missing error fails the expectation instead
    // of throwing.
    EXPECT_TRUE(review(undeclared).error.value_or(QString()).startsWith(QStringLiteral("Score mismatch for player")));
    ImportReviewRequest legacy = requestFor(undeclared);
    legacy.useThreeOneZeroScoring = true;
    const ImportReview scored = reviewTournamentFile(legacy);
    ASSERT_EQ(scored.error, std::nullopt);
    EXPECT_EQ(scored.tournaments.at(0).scoring, threeOneZero.scoring);
}

TEST(ImportReview, teamFilesWithoutTeamRulesNeedTheOrganizersConfirmation)
{
    const QString legacy = testing::legacyTeamCup();
    const ImportReview refused = review(legacy);
    // The flag is set before the refusal is thrown, so it can be read from a failed review.
    EXPECT_TRUE(refused.teamRulesMissing);
    EXPECT_EQ(refused.error, QStringLiteral("Review the boards per match and confirm the missing team rules below."));
    ImportReviewRequest defaultsOnly = requestFor(legacy);
    defaultsOnly.useTeamDefaults = true;
    // The confirmation alone is not enough: without a board count the answer is the same refusal.
    EXPECT_EQ(reviewTournamentFile(defaultsOnly).error, refused.error);

    ImportReviewRequest confirmed = requestFor(legacy);
    confirmed.useTeamDefaults = true;
    confirmed.boardCount = 2;
    const ImportReview r = reviewTournamentFile(confirmed);
    ASSERT_EQ(r.error, std::nullopt);
    // The flag describes the file, not an open question, so it stays true after the organizer has
    // confirmed the defaults.
    EXPECT_TRUE(r.teamRulesMissing);
    EXPECT_EQ(r.notices.last(),
              QStringLiteral("Missing team rules use 2/1/0 match points, fixed roster order and alternating colors. "
                             "Historical pairing verification is incomplete."));
    EXPECT_EQ(r.tournaments.at(0).teamEvent->teams.size(), 3);

    const ImportReview team = review(writeTrf(testing::teamCup()));
    ASSERT_EQ(team.error, std::nullopt);
    EXPECT_TRUE(team.tournaments.at(0).teamEvent.has_value());
    EXPECT_FALSE(team.teamRulesMissing);
}

TEST(ImportReview, jsonBackups)
{
    core::fixtures::FixtureOptions options;
    options.lastRoundDraft = true;
    options.ratingHistories = true;
    const Tournament single = core::fixtures::makeTournament(options);
    // White space before the "{" must not send the backup to the TRF path, and the parser has to
    // accept it too.
    const ImportReview one = review(QStringLiteral(" \n\t") + encodeTournamentBackup(single));
    ASSERT_EQ(one.error, std::nullopt);
    EXPECT_TRUE(one.isJson);
    // The notices belong to the TRF path; a backup adds none.
    EXPECT_TRUE(one.notices.isEmpty());
    EXPECT_TRUE(core::tournamentsEqual(one.tournaments.at(0), single));

    Tournament open = core::fixtures::makeTournament(6, 2, 1);
    Tournament juniors = core::fixtures::makeTournament(8, 2, 2);
    // The chained assignment gives both tournaments the same new event id.
    open.eventId = juniors.eventId = core::newUuidV4();
    open.groupName = QStringLiteral("Open");
    juniors.groupName = QStringLiteral("Juniors");
    const ImportReview groups = review(encodeGroupBackup({juniors, open}));
    ASSERT_EQ(groups.tournaments.size(), 2);
    EXPECT_EQ(groups.tournaments[1].groupName, QStringLiteral("Open"));

    const struct
    {
        const char* text;
        const char* error;
    } refusals[] = {
        {"{\"name\": ", "Invalid JSON."},
        {"{\"name\": \"Open\", \"players\": {}}", "Choose a Brevanto tournament backup."},
        {"{\"format\": \"brevanto-event\", \"version\": 2, \"groups\": []}", "Invalid tournament group backup."},
        {"[{\"name\": \"Open\"}]", "No tournament and player records found. Export a TRF from your previous software."},
    };
    for (const auto& c : refusals) {
        const ImportReview r = review(QString::fromUtf8(c.text));
        EXPECT_EQ(r.error, QString::fromUtf8(c.error)) << c.text;
        EXPECT_TRUE(r.tournaments.isEmpty());
    }
    // A value of the wrong type inside a backup is no format error of ours: the general sentence.
    core::Json mistyped = single.toJson();
    // The name, players and rounds keep their types, so the shape check passes and the failure
    // arises only while the tournament is decoded.
    mistyped["plannedRounds"] = "seven";
    EXPECT_EQ(review(core::toQString(mistyped.dump())).error,
              QStringLiteral("This file could not be read as a tournament. Check the export format and try again."));
}

TEST(ImportReview, runsInTheBackground)
{
    QFuture<ImportReview> future = reviewTournamentFileInBackground(requestFor(writeTrf(testing::springOpen())));
    // Waits up to ten seconds while events are processed. The assertion ends the test on a
    // timeout, before result() could block on an unfinished future.
    ASSERT_TRUE(QTest::qWaitFor([&] { return future.isFinished(); }, 10000));
    EXPECT_EQ(future.result().tournaments.size(), 1);
    EXPECT_EQ(future.result().fingerprint, review(writeTrf(testing::springOpen())).fingerprint);
}

} // namespace
} // namespace bv::files
