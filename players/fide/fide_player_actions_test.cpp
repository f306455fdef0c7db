/*
 * Exercises building a player from a FIDE record and the page controller's actions, using the
 * fixture's repository, workspace controller and fake FIDE service. Tests write to the repository
 * directly and then call load(), so that the controller's lists show what was written before a
 * page acts on them. Page actions finish as "<ok>" even when they are refused, because the page
 * turns the failure into its error text; registerFidePlayer, called directly, fails its future
 * instead. The checks therefore look at the outcome as well as the page's texts and the stored
 * data.
 */
#include "players/fide/fide_player_actions.h"

#include "core/directory_player.h"
#include "core/tournament.h"
#include "players/fide/testing/fake_fide_service.h"
#include "players/fide/testing/workspace_service_fixture.h"
#include "store/testing/event_loop_waits.h"

#include <gtest/gtest.h>

namespace bv::players::fide {
namespace {

using core::DirectoryPlayer;
using core::Json;
using core::RatingCategory;
using core::Tournament;
using core::TournamentPlayer;
using store::testing::outcome;

// Starts from a generated player so that the fields not set here are present too, which
// FidePlayerRecord::fromJson needs. The blitz rating of 0 is deliberate: it must still become a
// history entry.
Json magnus()
{
    Json player = testing::generatedFidePlayer(1);
    player["fideId"] = "1503014";
    player["name"] = "Carlsen, Magnus";
    player["federation"] = "NOR";
    player["sex"] = "M";
    player["title"] = "GM";
    player["womenTitle"] = "";
    player["standardRating"] = 2830;
    player["rapidRating"] = 2818;
    player["blitzRating"] = 0;
    return player;
}

// Goes through fromJson instead of setting the members, so the record's kept JSON carries the same
// titles as its fields.
FidePlayerRecord recordWith(const char* title, const char* womenTitle)
{
    Json player = magnus();
    player["title"] = title;
    player["womenTitle"] = womenTitle;
    return FidePlayerRecord::fromJson(player);
}

TEST(PlayerFromFideRecordTest, takesTheListsIdentityTitlesAndRatingsAndKeepsTheRest)
{
    struct Case
    {
        const char* title;
        const char* womenTitle;
        const char* expected;
    };
    // Against a base title of FM: an empty title lets WIM through, GM wins over WGM, two empty
    // titles clear FM, and the unlisted AGM leaves FM standing.
    const Case cases[] = {{"", "WIM", "WIM"}, {"GM", "WGM", "GM"}, {"", "", ""}, {"AGM", "", "FM"}};
    // Name, title and rating differ from the record's, so a value wrongly kept from the base would
    // show.
    TournamentPlayer base(QStringLiteral("Old, Name"), 7);
    base.title = QStringLiteral("FM");
    base.club = QStringLiteral("Oslo SK");
    base.birthDate = QStringLiteral("1990-11-30");
    base.directoryId = QStringLiteral("30000000-0000-4000-8000-000000000003");
    base.rating = 2700;
    for (const Case& c : cases) {
        const TournamentPlayer player = playerFromFideRecord(recordWith(c.title, c.womenTitle), base, QStringLiteral("2025-03-05"));
        EXPECT_EQ(player.title, QString::fromLatin1(c.expected)) << c.title << "/" << c.womenTitle;
    }
    const TournamentPlayer player = playerFromFideRecord(recordWith("GM", ""), base, QStringLiteral("2025-03-05"));
    EXPECT_EQ(player.name, QStringLiteral("Carlsen, Magnus"));
    EXPECT_EQ(player.fideId, QStringLiteral("1503014"));
    EXPECT_EQ(player.federation, QStringLiteral("NOR"));
    EXPECT_EQ(player.club, base.club);
    EXPECT_EQ(player.birthDate, base.birthDate);
    EXPECT_EQ(player.directoryId, base.directoryId);
    EXPECT_EQ(player.number, 7);
    EXPECT_EQ(player.rating, 2830);
    EXPECT_EQ(player.ratingFor(RatingCategory::blitz), 0);
    // Counts by source and date together, so an entry that came from the base is left out.
    // Standard 2830, rapid 2818 and blitz 0 make three.
    int fideEntries = 0;
    for (const core::RatingHistoryEntry& entry : player.ratingHistory) {
        if (entry.source == u"fide-list" && entry.date == u"2025-03-05") {
            ++fideEntries;
        }
    }
    EXPECT_EQ(fideEntries, 3); // also the blitz 0
}

class FidePlayerPageTest : public testing::WorkspaceServiceFixture
{
protected:
    // The fake service knows just this one player, so a lookup of any other ID finds no record.
    FidePlayerPageTest() { fide.setPlayers({magnus()}); }

    // Expects "<ok>" for unusable and unknown IDs as well, since load() reports those through
    // errorText(). The workspace must have been loaded before.
    std::unique_ptr<FidePlayerPageController> page(std::optional<QString> tournament = std::nullopt,
                                                   FidePlayerPageController::UseCallback use = {},
                                                   const QString& id = QStringLiteral("1503014"))
    {
        auto controllerPage = std::make_unique<FidePlayerPageController>(*controller, id, tournament, std::move(use));
        EXPECT_EQ(outcome(controllerPage->load()), QStringLiteral("<ok>"));
        return controllerPage;
    }
};

TEST_F(FidePlayerPageTest, savingToMyPlayersThenUpdatingKeepsTheRecord)
{
    load();
    auto fidePage = page();
    ASSERT_TRUE(fidePage->result().has_value());
    EXPECT_EQ(fidePage->title(), QStringLiteral("Carlsen, Magnus"));
    EXPECT_EQ(fidePage->primaryActionLabel(), QStringLiteral("Add to my players"));
    EXPECT_TRUE(fidePage->hasLinkAction());
    ASSERT_EQ(outcome(fidePage->runPrimaryAction()), QStringLiteral("<ok>"));
    EXPECT_EQ(fidePage->notice(), QStringLiteral("Added to your players."));
    // The link is derived from the controller's current lists, so the label changes and the link
    // action disappears without loading the page again.
    ASSERT_TRUE(fidePage->linkedSavedPlayer().has_value());
    EXPECT_EQ(fidePage->primaryActionLabel(), QStringLiteral("Update saved player"));
    EXPECT_FALSE(fidePage->hasLinkAction());

    // The organizer adds a club; the update keeps the record's id and club.
    DirectoryPlayer saved = *fidePage->linkedSavedPlayer();
    TournamentPlayer edited = saved.player();
    edited.club = QStringLiteral("Oslo SK");
    // This write goes past the controller; without the load() after it, the update would start
    // from the player without the club.
    repository.saveDirectoryPlayer(saved.id(), edited);
    load();
    // The same call as before now takes the update path, because a saved player carries this FIDE
    // ID. The list size of 1 below shows that no second player was made.
    ASSERT_EQ(outcome(fidePage->runPrimaryAction()), QStringLiteral("<ok>"));
    EXPECT_EQ(fidePage->notice(), QStringLiteral("Saved player updated."));
    ASSERT_EQ(controller->libraryPlayers().size(), 1);
    EXPECT_EQ(controller->libraryPlayers().first().id(), saved.id());
    EXPECT_EQ(controller->libraryPlayers().first().player().club, QStringLiteral("Oslo SK"));
}

TEST_F(FidePlayerPageTest, aLinkToAPlayerThatMeanwhileGotAFideIdIsRefused)
{
    // Has no FIDE ID, which makes it a candidate for linking.
    TournamentPlayer local(QStringLiteral("Carlsen, M."), 1);
    const QString id = QStringLiteral("40000000-0000-4000-8000-000000000004");
    repository.saveDirectoryPlayer(id, local);
    load();
    auto fidePage = page();
    fidePage->setSavedPlayerChooser([&](QList<DirectoryPlayer> candidates) {
        EXPECT_EQ(candidates.size(), 1);
        // Another window gives the player a FIDE ID while the choice is open.
        TournamentPlayer changed = candidates.first().player();
        changed.fideId = QStringLiteral("999");
        repository.saveDirectoryPlayer(id, changed);
        // The reload must be finished before the choice is answered, so that the controller
        // already holds the ID 999 when the page checks the player again. The answer itself is the
        // outdated candidate without an ID.
        controller->loadState().waitForFinished();
        return QtFuture::makeReadyFuture(std::optional<DirectoryPlayer>(candidates.first()));
    });
    ASSERT_EQ(outcome(fidePage->linkExistingPlayer()), QStringLiteral("<ok>"));
    EXPECT_EQ(fidePage->errorText(), QStringLiteral("This player has changed. Choose the player again."));
    // Still 999: the refused link wrote nothing over the other window's change.
    EXPECT_EQ(controller->libraryPlayers().first().player().fideId, QStringLiteral("999"));

    // A chosen player that is still without a FIDE ID takes the record under its own id.
    TournamentPlayer reset = controller->libraryPlayers().first().player();
    reset.fideId.clear();
    repository.saveDirectoryPlayer(id, reset);
    load();
    // Replaces the first chooser, which would otherwise give the player the ID 999 again.
    fidePage->setSavedPlayerChooser([](QList<DirectoryPlayer> candidates) {
        return QtFuture::makeReadyFuture(std::optional<DirectoryPlayer>(candidates.first()));
    });
    ASSERT_EQ(outcome(fidePage->linkExistingPlayer()), QStringLiteral("<ok>"));
    EXPECT_EQ(fidePage->notice(), QStringLiteral("Saved player updated."));
    EXPECT_EQ(controller->libraryPlayers().first().id(), id);
    EXPECT_EQ(controller->libraryPlayers().first().player().fideId, QStringLiteral("1503014"));
}

TEST_F(FidePlayerPageTest, addingToATournamentRegistersOnceAndRefusesDemosAndRepeats)
{
    Tournament open(QStringLiteral("Open"));
    Tournament demo(QStringLiteral("Sample"));
    demo.demo = true;
    storeTournament(open);
    storeTournament(demo);
    load();
    // Declared before the page because the callback writes to it by reference and it has to
    // outlive the page.
    FideLookupResult used;
    auto fidePage = page(open.id, [&](const FideLookupResult& result) { used = result; });
    EXPECT_EQ(fidePage->primaryActionLabel(), QStringLiteral("Add to tournament"));
    ASSERT_EQ(outcome(fidePage->runPrimaryAction()), QStringLiteral("<ok>"));
    EXPECT_FALSE(fidePage->errorText().has_value());
    EXPECT_EQ(used.player.fideId, QStringLiteral("1503014"));
    // A reference into the controller's list, read here only before the next load().
    const Tournament& stored = *controller->listedTournament(open.id);
    ASSERT_EQ(stored.players.size(), 1);
    // Dated with the list's import day, not today.
    EXPECT_EQ(stored.players.first().ratingHistory.last().date, QStringLiteral("2025-03-01"));
    EXPECT_EQ(core::toQString(stored.audit.last()["detail"].get<std::string>()), QStringLiteral("Carlsen, Magnus · 1503014"));
    EXPECT_EQ(fidePage->primaryActionLabel(), QStringLiteral("Already in tournament"));
    EXPECT_FALSE(fidePage->isPrimaryActionEnabled());

    ASSERT_TRUE(fidePage->result().has_value());
    // A copy, used further down to call registerFidePlayer without going through the page, whose
    // primary action is disabled by now.
    const FideLookupResult loaded = *fidePage->result();

    // A use callback that closes the page (and so destroys its state) ends the action quietly.
    Tournament second(QStringLiteral("Second"));
    storeTournament(second);
    load();
    // A variable declared with auto cannot be named in its own initializer, so a first page is
    // made here and then replaced by one whose callback resets this same pointer. The replacement
    // has to be loaded by hand.
    auto closing = page(second.id, {});
    closing = std::make_unique<FidePlayerPageController>(*controller, QStringLiteral("1503014"), second.id,
                                                         [&](const FideLookupResult&) { closing.reset(); });
    ASSERT_EQ(outcome(closing->load()), QStringLiteral("<ok>"));
    // The future is held outside the page, because the page is destroyed while the action is still
    // running.
    QFuture<void> adding = closing->runPrimaryAction();
    EXPECT_TRUE(store::testing::waitFor(adding));
    // An empty pointer proves that the callback ran; the stored player below shows that the
    // registration was complete despite the page's end.
    EXPECT_FALSE(closing);
    EXPECT_EQ(controller->listedTournament(second.id)->players.size(), 1);

    EXPECT_EQ(outcome(registerFidePlayer(*controller, open.id, loaded)),
              QStringLiteral("This FIDE player is already in the tournament."));
    EXPECT_EQ(outcome(registerFidePlayer(*controller, demo.id, loaded)), QStringLiteral("Choose a real tournament."));
    // The refusal came before anything was stored.
    EXPECT_TRUE(controller->listedTournament(demo.id)->players.isEmpty());
}

TEST_F(FidePlayerPageTest, anUnusableIdShowsItsSentenceAndNoProfileAndALauncherFailureIsReported)
{
    load();
    // Made of digits only, and still refused as an ID.
    auto bad = page(std::nullopt, {}, QStringLiteral("0123"));
    EXPECT_EQ(bad->errorText(), QStringLiteral("Enter a numeric FIDE ID."));
    EXPECT_TRUE(bad->hasRetry());
    EXPECT_FALSE(bad->hasPrimaryAction());
    EXPECT_FALSE(bad->profileUrl().has_value());
    // No text here does not mean that a browser opened: without a profile address there is nothing
    // to launch and nothing to report.
    EXPECT_FALSE(bad->openFideProfile().has_value());

    // A usable ID that the list lacks: the lookup fails, yet the profile address exists, because
    // it depends on the ID and not on a result.
    auto missing = page(std::nullopt, {}, QStringLiteral("42"));
    EXPECT_EQ(missing->errorText(),
              QStringLiteral("This FIDE record is not in the synchronized list. You can still open the official profile or keep the ID."));
    ASSERT_TRUE(missing->profileUrl().has_value());
    missing->setUrlLauncher([](const QUrl&) { return false; });
    EXPECT_EQ(missing->openFideProfile(), QStringLiteral("Could not open the FIDE profile."));
    QUrl opened;
    missing->setUrlLauncher([&](const QUrl& url) { opened = url; return true; });
    // With a launcher that succeeds, no text means success.
    EXPECT_FALSE(missing->openFideProfile().has_value());
    EXPECT_EQ(opened.toString(), QStringLiteral("https://ratings.fide.com/profile/42"));
}

} // namespace
} // namespace bv::players::fide
