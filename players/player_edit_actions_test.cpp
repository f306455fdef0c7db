/*
 * Checks that an edit lands on the entrant the page was opened on, whatever happened to the
 * numbers meanwhile. One group of tests saves through the controller and a stored workspace; the
 * other calls the functions directly on plain tournaments, where entrants can be left without ids.
 * Both start from the same four entrants, and the renumbering cases raise Dani's rating above
 * everybody else's.
 */
#include "players/player_edit_actions.h"

#include "core/entrant_registration.h"
#include "core/errors.h"
#include "store/testing/workspace_fixture.h"

#include <gtest/gtest.h>

namespace bv::players {
namespace {

using store::testing::outcome;

const QString TournamentId = QStringLiteral("40000000-0000-4000-8000-000000000124");

core::TournamentPlayer entrant(qint64 number, const QString& name, qint64 rating, const QString& fideId = {})
{
    core::TournamentPlayer player(name, number);
    player.rating = rating;
    player.fideId = fideId;
    return player;
}

// Four entrants by rating, round 1 published: ranking corrections still renumber the field.
core::Tournament afterRoundOne()
{
    core::Tournament t(QStringLiteral("City Open"));
    t.id = TournamentId;
    t.plannedRounds = 5;
    // Cili has no FIDE ID, which makes her the entrant who can be matched by number alone as long
    // as no library id is given.
    t.players = {entrant(1, QStringLiteral("Anna"), 2000, QStringLiteral("100")),
                 entrant(2, QStringLiteral("Bela"), 1900, QStringLiteral("200")),
                 entrant(3, QStringLiteral("Cili"), 1800),
                 entrant(4, QStringLiteral("Dani"), 1700, QStringLiteral("400"))};
    core::Round round;
    round.number = 1;
    round.published = true;
    // Numbers 1 and 3 meet on board 1, numbers 4 and 2 on board 2, so all four entrants have a
    // game.
    round.games = {core::Game{1, 1, 3, core::GameResult::draw, true}, core::Game{2, 4, 2, core::GameResult::white, true}};
    t.rounds = {round};
    return t;
}

class PlayerEditActionsTest : public store::testing::WorkspaceFixture
{
protected:
    PlayerEditActionsTest()
    {
        // The tournament has to be stored before load, since the tests read it back from the
        // controller's list.
        store(afterRoundOne());
        load();
    }

    const core::Tournament& listed() { return *controller().listedTournament(TournamentId); }

    // The reference points into the listed tournament, which a save may replace; callers copy the
    // entrant when they need it after one.
    const core::TournamentPlayer& named(const QString& name)
    {
        for (const core::TournamentPlayer& player : listed().players) {
            if (player.name == name) {
                return player;
            }
        }
        throw std::logic_error("no such player");
    }

    // A rating correction of Dani that moves him to the top: everybody else moves one number down.
    void renumberUnderThePage()
    {
        // With 2100 Dani passes Anna's 2000, so the order becomes Dani 1, Anna 2, Bela 3, Cili 4.
        core::TournamentPlayer dani = named(QStringLiteral("Dani"));
        dani.rating = 2100;
        // The corrected copy serves as the opened entrant too: matching looks at ids or number, so
        // the changed rating does not hinder it.
        ASSERT_EQ(outcome(savePlayerEdit(controller(), TournamentId, dani, dani)), QStringLiteral("<ok>"));
        ASSERT_EQ(named(QStringLiteral("Dani")).number, 1);
    }
};

TEST_F(PlayerEditActionsTest, aPageSavesIntoItsOwnPlayerAfterTheFieldWasRenumbered)
{
    // A copy taken before the renumbering plays the open page; it and the edited copy keep number
    // 2 throughout.
    const core::TournamentPlayer opened = named(QStringLiteral("Bela")); // number 2
    core::TournamentPlayer edited = opened;
    edited.club = QStringLiteral("Vasas");
    renumberUnderThePage();
    ASSERT_EQ(named(QStringLiteral("Anna")).number, 2) << "another player now holds the page's number";

    EXPECT_EQ(outcome(savePlayerEdit(controller(), TournamentId, opened, edited)), QStringLiteral("<ok>"));
    EXPECT_EQ(named(QStringLiteral("Bela")).club, QStringLiteral("Vasas"));
    // The edited copy said 2. The 3 shows that the number came from the stored entrant.
    EXPECT_EQ(named(QStringLiteral("Bela")).number, 3);
    EXPECT_EQ(named(QStringLiteral("Anna")).fideId, QStringLiteral("100")) << "Anna keeps her own data";
    EXPECT_EQ(listed().players.size(), 4);
}

// Stored entrants of real tournaments all carry library ids; without any id (a sample tournament,
// a document the library-id pass could not save) only the number is left to go by.
TEST(PlayerEditActions, anEntrantWithoutIdsIsNotOverwrittenWhenItsNumberPassedToAnother)
{
    // Worked on directly, without a store, so that Cili stays without a library id.
    const core::Tournament t = afterRoundOne();
    const core::TournamentPlayer cili = t.players[2]; // number 3, no ids
    core::TournamentPlayer edited = cili;
    edited.club = QStringLiteral("Honved");

    core::Tournament renumbered = t;
    // The same move as in the fixture: Dani goes to 1, and Cili's old number 3 passes to Bela.
    core::TournamentPlayer dani = renumbered.players[3];
    dani.rating = 2100;
    core::updateRegisteredPlayer(renumbered, dani);
    const auto byName = [](const core::Tournament& in, const QString& name) {
        return *std::find_if(in.players.cbegin(), in.players.cend(), [&](const core::TournamentPlayer& p) {
            return p.name == name;
        });
    };
    ASSERT_EQ(byName(renumbered, QStringLiteral("Bela")).number, 3) << "Bela now holds Cili's number";

    core::Tournament copy = renumbered;
    try {
        // The lookup by number 3 finds Bela, whose name differs from the opened Cili, and that
        // difference alone triggers the refusal.
        applyPlayerEdit(copy, cili, edited);
        ADD_FAILURE() << "saved over another entrant";
    } catch (const core::StateError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("The players were renumbered while this page was open. Open the player again."));
    }

    // Found again at its number, the same entrant saves.
    const core::TournamentPlayer reopened = byName(renumbered, QStringLiteral("Cili"));
    // The edited copy still says number 3. Because the reopened entrant is found at 4, the save
    // must go to 4 and leave Bela at 3 untouched.
    copy = renumbered;
    applyPlayerEdit(copy, reopened, edited);
    EXPECT_EQ(byName(copy, QStringLiteral("Cili")).club, QStringLiteral("Honved"));
    EXPECT_EQ(byName(copy, QStringLiteral("Cili")).number, 4);
    EXPECT_EQ(byName(copy, QStringLiteral("Bela")).club, QString());
}

TEST_F(PlayerEditActionsTest, aNewEntrantIsRefusedWhileADraftIsPendingAndNothingChanges)
{
    // Changed on a deep copy and saved through the controller, so the listed tournament is not
    // altered behind its back.
    core::Tournament drafted = listed().deepCopy();
    core::Round draft;
    draft.number = 2;
    draft.games = {core::Game{1, 1, 2, core::GameResult::pending, true}, core::Game{2, 3, 4, core::GameResult::pending, true}};
    drafted.rounds.append(draft);
    ASSERT_EQ(outcome(controller().saveTournament(drafted)), QStringLiteral("<ok>"));
    // Taken after the draft is saved, so a difference later could come only from the refused
    // registration.
    const QByteArray before = fileBytes();
    // No opened entrant means registration, which is where the pending draft is refused.
    EXPECT_EQ(outcome(savePlayerEdit(controller(), TournamentId, std::nullopt, entrant(5, QStringLiteral("Emma"), 1500))),
              QStringLiteral("Discard or publish the draft pairing before admitting a player."));
    EXPECT_EQ(fileBytes(), before);
}

TEST(PlayerEditActions, anEntrantThatIsGoneIsRefusedAndPagesFollowTheirPlayerByIdentity)
{
    core::Tournament t = afterRoundOne();
    core::Tournament copy = t;
    // The inner handler checks the sentence and throws again, so that the outer macro can still
    // check the type.
    EXPECT_THROW(
        {
            try {
                // FIDE ID 900 belongs to nobody in the field, so the lookup ends without a match.
                applyPlayerEdit(copy, entrant(9, QStringLiteral("Zoe"), 1500, QStringLiteral("900")),
                                entrant(9, QStringLiteral("Zoe"), 1500, QStringLiteral("900")));
            } catch (const core::StateError& error) {
                EXPECT_EQ(error.message(), QStringLiteral("The player is no longer registered."));
                throw;
            }
        },
        core::StateError);

    // Renumbered: found by FIDE ID, by library id, and without ids by number.
    core::Tournament renumbered = t;
    // Only the numbers are swapped; the list order stays. Anna remains at index 0 with number 2,
    // and Bela at index 1 with number 1.
    std::swap(renumbered.players[0].number, renumbered.players[1].number);
    renumbered.players[1].directoryId = QStringLiteral("lib-bela");
    core::TournamentPlayer bela = t.players[1];
    bela.directoryId = QStringLiteral("lib-bela");
    // The FIDE ID now matches nobody, so finding Bela proves that the library id decides before
    // it.
    bela.fideId = QStringLiteral("changed");
    EXPECT_EQ(resolveEditedEntrant({renumbered}, t, t.players[0]).player->number, 2);
    EXPECT_EQ(resolveEditedEntrant({renumbered}, t, bela).player->number, 1);
    // Cili was not part of the swap, so her number 3 still leads to her.
    EXPECT_EQ(resolveEditedEntrant({renumbered}, t, t.players[2]).player->name, QStringLiteral("Cili"));
    // Gone, or the whole tournament gone: the page keeps what it was opened with.
    const core::TournamentPlayer zoe = entrant(9, QStringLiteral("Zoe"), 1500, QStringLiteral("900"));
    EXPECT_EQ(resolveEditedEntrant({renumbered}, t, zoe).player, zoe);
    // With nothing listed, the captured tournament is used and Anna is found in it.
    const ResolvedEntrant orphan = resolveEditedEntrant({}, t, t.players[0]);
    EXPECT_EQ(orphan.tournament.id, t.id);
    EXPECT_EQ(orphan.player, t.players[0]);
    // A page for a new entrant stays without one even though the tournament is found.
    EXPECT_EQ(resolveEditedEntrant({renumbered}, t, std::nullopt).player, std::nullopt);
}

} // namespace
} // namespace bv::players
