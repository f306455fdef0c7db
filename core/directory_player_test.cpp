/*
 * Checks library records from creation through writing, reading, validation and sort orders. The
 * main rule under test is that a record holds the same normal form however it was made: number 1,
 * active, without byes and linked to its own id. The reading tests feed raw JSON, including
 * entrants with stale tournament fields, and tell apart the kinds of error that bad input raises.
 * Validation is checked by whether a message comes back, not by its wording.
 */
#include "core/directory_player.h"

#include "core/errors.h"

#include <gtest/gtest.h>

using namespace bv::core;

namespace {

const QString RecordId = QStringLiteral("9a8b7c6d-5e4f-4a3b-8c2d-1e0f9a8b7c6d");

// Gives an empty string when the record is valid and the message of the FormatError otherwise;
// another kind of exception passes through and fails the test.
QString validationFailure(const DirectoryPlayer& record)
{
    try {
        record.validate();
        return {};
    } catch (const FormatError& error) {
        return error.message();
    }
}

} // namespace

TEST(DirectoryPlayer, recordHoldsANormalisedCopy)
{
    // Number, activity, byes and directoryId all start out different from the normal form, so each
    // reset is visible.
    TournamentPlayer entrant(QStringLiteral("Kovács Anna"), 17);
    entrant.active = false;
    entrant.byes.insert(2, 0.5);
    entrant.fideId = QStringLiteral("720012345");
    entrant.directoryId = QStringLiteral("old");
    const DirectoryPlayer record(RecordId, entrant);
    EXPECT_EQ(record.player().number, 1);
    EXPECT_TRUE(record.player().active);
    EXPECT_TRUE(record.player().byes.isEmpty());
    EXPECT_EQ(record.player().directoryId, RecordId);
    EXPECT_EQ(record.player().fideId, QStringLiteral("720012345"));
    // The given player is left as it was.
    EXPECT_EQ(entrant.number, 17);
    EXPECT_FALSE(entrant.active);
    EXPECT_EQ(entrant.directoryId, QStringLiteral("old"));
}

TEST(DirectoryPlayer, writesWithoutTournamentKeysAndReadsBack)
{
    TournamentPlayer entrant(QStringLiteral("Kovács Anna"), 4);
    entrant.rating = 2104;
    entrant.federation = QStringLiteral("HUN");
    const DirectoryPlayer record(RecordId, entrant);
    const Json json = record.toJson();
    // Comparing the dumped text also fixes the order of the keys and shows that empty fields are
    // written as "".
    EXPECT_EQ(json.dump(),
              R"({"schemaVersion":1,"id":"9a8b7c6d-5e4f-4a3b-8c2d-1e0f9a8b7c6d","name":"Kovács Anna","player":)"
              R"({"name":"Kovács Anna","rating":2104,"fideId":"","directoryId":"9a8b7c6d-5e4f-4a3b-8c2d-1e0f9a8b7c6d",)"
              R"("federation":"HUN","title":"","club":"","birthDate":"","sex":""}})");
    EXPECT_EQ(DirectoryPlayer::fromJson(json), record);
}

TEST(DirectoryPlayer, readerNormalisesAStoredEntrant)
{
    // The outer name differs from the player's name on purpose of the check below: reading takes
    // the player's own. The outer id likewise replaces "other".
    const DirectoryPlayer record = DirectoryPlayer::fromJson(parseJson(
        R"({"schemaVersion":1,"id":"r-1","name":"ignored","player":{"number":17,"name":"Nagy Béla","active":false,)"
        R"("byes":{"2":1.0},"directoryId":"other"}})"));
    EXPECT_EQ(record.id(), QStringLiteral("r-1"));
    EXPECT_EQ(record.player().name, QStringLiteral("Nagy Béla"));
    EXPECT_EQ(record.player().number, 1);
    EXPECT_TRUE(record.player().active);
    EXPECT_TRUE(record.player().byes.isEmpty());
    EXPECT_EQ(record.player().directoryId, QStringLiteral("r-1"));
    // The tournament keys were present in the input, so their absence shows that writing drops
    // them.
    const Json player = record.toJson()["player"];
    for (const char* key : {"number", "active", "byes"}) {
        EXPECT_FALSE(player.contains(key)) << key;
    }
}

// Reading keeps the player as parsed, without the copy through the JSON form that the public
// constructor makes: both give the same record, whatever the stored player holds.
TEST(DirectoryPlayer, readerGivesTheRecordThePublicConstructorWouldMake)
{
    const Json stored = parseJson(
        R"({"schemaVersion":1,"id":"r-2","name":"Szabó Éva","player":{"name":"Szabó Éva","rating":2215,)"
        R"("ratings":{"standard":2215,"rapid":2180,"blitz":2150},"ratingHistory":[{"category":"rapid","value":2180,)"
        R"("date":"2025-03-01","source":"FIDE"},{"category":"standard","value":2215,"date":"2025-04-01","source":"FIDE"}],)"
        R"("fideId":"720054321","directoryId":"stale","federation":"HUN","title":"WFM","club":"Budapest SE",)"
        R"("birthDate":"1998","sex":"F","active":false,"byes":{"3":0.5}}})");
    // The stored player has no number. The 9 given to the public route leaves no trace, since both
    // routes set the number to 1.
    Json entrant = stored["player"];
    entrant["number"] = 9;
    const DirectoryPlayer read = DirectoryPlayer::fromJson(stored);
    EXPECT_EQ(read, DirectoryPlayer(QStringLiteral("r-2"), TournamentPlayer::fromJson(entrant)));
    // Writing, reading and writing again gives the same JSON, so a record does not drift when it
    // is saved repeatedly.
    EXPECT_EQ(read.toJson(), DirectoryPlayer::fromJson(read.toJson()).toJson());
}

TEST(DirectoryPlayer, readerRefusesOtherVersionsAndTypes)
{
    // The version is too high, too low, missing, or a string instead of a number; all four end in
    // the same message.
    for (const char* json : {R"({"schemaVersion":2,"id":"r","player":{"name":"N"}})",
                             R"({"schemaVersion":0,"id":"r","player":{"name":"N"}})",
                             R"({"id":"r","player":{"name":"N"}})",
                             R"({"schemaVersion":"1","id":"r","player":{"name":"N"}})"}) {
        try {
            DirectoryPlayer::fromJson(parseJson(json));
            // Reached when no exception was thrown, which would otherwise let the loop pass
            // silently.
            ADD_FAILURE() << json;
        } catch (const FormatError& error) {
            EXPECT_EQ(error.message(), QStringLiteral("Unsupported player directory version.")) << json;
        }
    }
    // The version is right in all of these, so the failure comes from the rest: a missing id or
    // player, a player that is an array or has no name, and a numeric id.
    for (const char* json : {R"({"schemaVersion":1,"player":{"name":"N"}})",
                             R"({"schemaVersion":1,"id":"r"})",
                             R"({"schemaVersion":1,"id":"r","player":[]})",
                             R"({"schemaVersion":1,"id":"r","player":{}})",
                             R"({"schemaVersion":1,"id":7,"player":{"name":"N"}})"}) {
        EXPECT_THROW(DirectoryPlayer::fromJson(parseJson(json)), TypeError) << json;
    }
    // An unknown rating category raises a different error, which the record reader passes on
    // unchanged.
    EXPECT_THROW(
        DirectoryPlayer::fromJson(parseJson(R"({"schemaVersion":1,"id":"r","player":{"name":"N","ratings":{"x":1}}})")),
        InvalidArgumentError);
}

TEST(DirectoryPlayer, validatesAsATournamentEntrant)
{
    TournamentPlayer entrant(QStringLiteral("Kovács Anna"), 1);
    entrant.rating = 2300;
    EXPECT_EQ(validationFailure(DirectoryPlayer(RecordId, entrant)), QString());
    entrant.rating = 4001;
    EXPECT_FALSE(validationFailure(DirectoryPlayer(RecordId, entrant)).isEmpty());
    // The rating goes back to an accepted value, so the blank name is the one remaining cause of
    // failure.
    entrant.rating = 2300;
    entrant.name = QStringLiteral("  ");
    EXPECT_FALSE(validationFailure(DirectoryPlayer(RecordId, entrant)).isEmpty());
}

TEST(DirectoryPlayer, sortOrdersCarryLabelAndCategory)
{
    struct Case
    {
        PlayerLibrarySort sort;
        const char* label;
        // Empty for the orders that do not sort by a rating, name and federation.
        std::optional<RatingCategory> category;
    };
    const Case cases[] = {
        {PlayerLibrarySort::name, "Name", std::nullopt},
        {PlayerLibrarySort::standard, "Standard rating", RatingCategory::standard},
        {PlayerLibrarySort::rapid, "Rapid rating", RatingCategory::rapid},
        {PlayerLibrarySort::blitz, "Blitz rating", RatingCategory::blitz},
        {PlayerLibrarySort::federation, "Federation", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(playerLibrarySortLabel(c.sort), QString::fromLatin1(c.label));
        EXPECT_EQ(playerLibrarySortCategory(c.sort), c.category) << c.label;
    }
}
