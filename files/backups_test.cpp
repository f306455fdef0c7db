/*
 * Checks the backup encoders and the group reader on generated tournaments: exact text, round
 * trips, refusals and the size limit. The group tests build their input with eventGroups, and
 * envelope passes it through the real encoder and back into Json. Refusal tests then damage one
 * part of that Json and compare the message of the thrown error.
 */
#include "files/backups.h"

#include "core/errors.h"
#include "core/rules_test_fixtures.h"
#include "core/testing/tournament_fixtures.h"
#include "core/tournament.h"
#include "core/uuid.h"

#include <gtest/gtest.h>

#include <functional>

namespace bv::files {
namespace {

using core::Json;
using core::Tournament;

// Turns a thrown core::Error into its message. When nothing is thrown the placeholder text comes
// back, so a missing refusal shows up as a plain text mismatch. Other exception types pass through
// and fail the test.
QString refusal(const std::function<void()>& call)
{
    try {
        call();
    } catch (const core::Error& error) {
        return error.message();
    }
    return QStringLiteral("(no error)");
}

// The groups of one event, named as given, generated from different seeds.
QList<Tournament> eventGroups(const QStringList& names)
{
    const QString eventId = core::newUuidV4();
    QList<Tournament> groups;
    for (qsizetype i = 0; i < names.size(); ++i) {
        // The arguments vary with the index: 6, 3, 1 for the first group, then 7, 3, 2, so groups
        // differ in content as well as in name.
        Tournament group =
            core::fixtures::makeTournament(6 + static_cast<int>(i), 3, static_cast<std::uint32_t>(i + 1));
        group.eventId = eventId;
        group.groupName = names[i];
        groups.append(group);
    }
    return groups;
}

// Starting from real encoder output means the envelope is valid until a test changes it, so a
// refusal can be traced to that change.
Json envelope(const QList<Tournament>& groups)
{
    return core::parseJson(core::toStdString(encodeGroupBackup(groups)));
}

TEST(Backups, singleBackupIsTheDocumentIndentedByTwoSpaces)
{
    const Tournament t = core::fixtures::makeFeatureRichTournament();
    const QString text = encodeTournamentBackup(t);
    EXPECT_EQ(text, core::toQString(t.toJson().dump(2)));
    // Pins the leading keys and the schema number, so raising the schema version means updating
    // this text.
    EXPECT_TRUE(text.startsWith(QStringLiteral("{\n  \"schemaVersion\": 9,\n  \"eventId\": \"")))
        << text.left(60).toStdString();
    EXPECT_FALSE(text.endsWith(u'\n'));
}

TEST(Backups, proposedFileNames)
{
    Tournament group = core::fixtures::makeTournament(4, 1);
    group.name = QStringLiteral("Spring Open");
    group.eventId = core::newUuidV4();
    group.groupName = QStringLiteral("Juniors");
    EXPECT_EQ(proposedBackupFileName(group), QStringLiteral("Spring Open · Juniors.brevanto.json"));
    EXPECT_EQ(proposedGroupBackupFileName(group), QStringLiteral("Spring Open-groups.brevanto.json"));
}

TEST(Backups, groupBackupEnvelopeKeepsItsKeyOrder)
{
    const QList<Tournament> groups = eventGroups({QStringLiteral("Open"), QStringLiteral("Juniors")});
    const QString text = encodeGroupBackup(groups);
    // With sorted keys "groups" would come before "version", so this start fails if the insertion
    // order is lost.
    EXPECT_TRUE(
        text.startsWith(QStringLiteral("{\n  \"format\": \"brevanto-event\",\n  \"version\": 1,\n  \"groups\": [\n"
                                       "    {\n      \"schemaVersion\": ")));
    const Json parsed = core::parseJson(core::toStdString(text));
    ASSERT_EQ(parsed["groups"].size(), 2U);
    EXPECT_EQ(parsed["groups"][1], groups[1].toJson());
}

TEST(Backups, restoredBackupsEqualTheOriginals)
{
    QList<Tournament> originals = {core::fixtures::makeFeatureRichTournament(3)};
    // Seeds 1 to 6 give 8 to 23 players and 1 to 5 rounds. Even seeds end in a draft round and
    // seeds 3 and 6 carry rating histories, so seed 6 combines both.
    for (std::uint32_t seed = 1; seed <= 6; ++seed) {
        core::fixtures::FixtureOptions options;
        options.players = 5 + static_cast<int>(seed) * 3;
        options.rounds = 1 + static_cast<int>(seed % 5);
        options.seed = seed;
        options.lastRoundDraft = seed % 2 == 0;
        options.ratingHistories = seed % 3 == 0;
        originals.append(core::fixtures::makeTournament(options));
    }
    for (const Tournament& original : originals) {
        const Tournament restored =
            Tournament::fromJson(core::parseJson(core::toStdString(encodeTournamentBackup(original))));
        EXPECT_TRUE(core::tournamentsEqual(restored, original)) << original.name.toStdString();
    }
}

TEST(Backups, groupBackupRestoresANewEvent)
{
    QList<Tournament> groups =
        eventGroups({QStringLiteral("Open"), QStringLiteral("Juniors"), QStringLiteral("Seniors")});
    // Set so that the restore has a flag to clear; the check on demo below would prove little
    // otherwise.
    groups[0].demo = true;
    const Json backup = envelope(groups);
    const QList<Tournament> first = readGroupBackup(backup);
    // Restoring the same backup twice shows that ids are drawn anew on each call and are not
    // derived from the content.
    const QList<Tournament> second = readGroupBackup(backup);
    ASSERT_EQ(first.size(), 3);
    for (qsizetype i = 0; i < first.size(); ++i) {
        const Tournament& restored = first[i];
        EXPECT_EQ(restored.eventId, first[0].eventId);
        EXPECT_NE(restored.eventId, groups[i].eventId);
        EXPECT_NE(restored.id, groups[i].id);
        EXPECT_NE(restored.id, second[i].id);
        EXPECT_FALSE(restored.demo);
        EXPECT_EQ(restored.audit.back()["action"], "Restored tournament group");
        EXPECT_EQ(restored.audit.back()["detail"], "");
        // Everything else is the group as it was backed up.
        Tournament same = restored;
        // Undoes the changes a restore makes, namely both ids, the demo flag and the added
        // activity, so that the comparison covers the rest of the document.
        same.id = groups[i].id;
        same.eventId = groups[i].eventId;
        same.demo = groups[i].demo;
        same.audit.removeLast();
        EXPECT_TRUE(core::tournamentsEqual(same, groups[i])) << i;
    }
    EXPECT_NE(first[0].eventId, second[0].eventId);
}

TEST(Backups, groupBackupRefusals)
{
    const QList<Tournament> groups = eventGroups({QStringLiteral("Open"), QStringLiteral("Juniors")});
    // Each call encodes a fresh envelope, so one change never carries over into the next case.
    const auto changed = [&](const std::function<void(Json&)>& change) {
        Json backup = envelope(groups);
        change(backup);
        return refusal([&] { readGroupBackup(backup); });
    };
    const QString invalid = QStringLiteral("Invalid tournament group backup.");
    const QString distinct = QStringLiteral("The backup must contain distinct groups of one tournament.");
    EXPECT_EQ(changed([](Json& b) { b["version"] = 2; }), invalid);
    EXPECT_EQ(changed([](Json& b) { b["version"] = "1"; }), invalid);
    // The value equals 1 but is stored as a float, and the reader asks for an integer.
    EXPECT_EQ(changed([](Json& b) { b["version"] = 1.0; }), invalid);
    EXPECT_EQ(changed([](Json& b) { b["format"] = "brevanto-events"; }), invalid);
    EXPECT_EQ(changed([](Json& b) { b["groups"] = Json::array(); }), invalid);
    EXPECT_EQ(changed([](Json& b) { b["groups"] = Json::object(); }), invalid);
    EXPECT_EQ(changed([](Json& b) { b.erase("groups"); }), invalid);
    // Fills the list to 65 groups, one above MaxBackupGroups. The copies also repeat a name, but
    // the envelope is checked first, so the message is the envelope's.
    EXPECT_EQ(changed([](Json& b) {
                  while (b["groups"].size() < 65) {
                      b["groups"].push_back(b["groups"][0]);
                  }
              }),
              invalid);
    EXPECT_EQ(refusal([] { readGroupBackup(Json::array()); }), invalid);
    // Differs from the first group's "Open" in case alone, which the name key ignores.
    EXPECT_EQ(changed([](Json& b) { b["groups"][1]["groupName"] = "open"; }), distinct);
    EXPECT_EQ(changed([](Json& b) { b["groups"][1]["eventId"] = core::toStdString(core::newUuidV4()); }), distinct);
    // A single group has no other to conflict with, so it is the empty event id that gets refused.
    // The group passes the validator first, as the message shows.
    EXPECT_EQ(changed([](Json& b) {
                  b["groups"].erase(1);
                  b["groups"][0]["eventId"] = "";
                  b["groups"][0]["groupName"] = "";
              }),
              distinct);
    // A mistyped group member is a type error of the document reader, not a silent default.
    EXPECT_THROW(readGroupBackup([&] {
                     Json b = envelope(groups);
                     b["groups"][0]["plannedRounds"] = "7";
                     return b;
                 }()),
                 core::TypeError);
    // A group that breaks a document rule is refused with the validator's sentence.
    EXPECT_THROW(readGroupBackup([&] {
                     Json b = envelope(groups);
                     b["groups"][0]["plannedRounds"] = 0;
                     return b;
                 }()),
                 core::FormatError);
}

TEST(Backups, largeBackupsTurnCompactAndBeyondTheLimitAreRefused)
{
    // Indented, every element takes a line of its own: far above the limit, while compact it fits.
    Json fits = Json::array();
    // Each element takes 7 bytes plus a comma when compact, so 400,000 of them make 3,200,001
    // bytes with the brackets. Indented they take 20 bytes each, about 8 million.
    for (int i = 0; i < 400'000; ++i) {
        fits.push_back(Json::object({{"a", 1}}));
    }
    const QString compact = encodeBackupJson(fits);
    EXPECT_EQ(compact, core::toQString(fits.dump()));
    // The flag selects the error sentence and leaves the layout alone.
    EXPECT_EQ(encodeBackupJson(fits, true), compact);

    Json tooLarge = Json::array();
    // At 8 bytes each this comes to 4,800,001 bytes, so even the compact text is over the limit.
    for (int i = 0; i < 600'000; ++i) {
        tooLarge.push_back(Json::object({{"a", 1}}));
    }
    // Confirms the premise, so that a later change of the limit fails here and not in the message
    // checks.
    ASSERT_GT(tooLarge.dump().size(), static_cast<std::size_t>(MaxBackupSize));
    EXPECT_EQ(refusal([&] { encodeBackupJson(tooLarge); }),
              QStringLiteral("This tournament exceeds the 4 MB backup limit."));
    EXPECT_EQ(refusal([&] { encodeBackupJson(tooLarge, true); }),
              QStringLiteral("This event exceeds the 4 MB backup limit. Export each group separately."));
}

} // namespace
} // namespace bv::files
