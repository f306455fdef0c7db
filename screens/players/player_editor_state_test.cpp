/*
 * Checks the rules behind the player page with GoogleTest, without building a widget. The cases
 * build a small tournament from shared helpers, open a PlayerEditorState on one entrant, on none
 * or on a library record, and compare the texts, flags and working copy it reports. Cases that
 * edit go through the page's own order: startEditing or applyFideRecord, then writeText, then
 * playerToSave. The state takes its tournament and player by value, so a fixture has to be
 * complete before the state is constructed, and later changes reach it through setInputs. Expected
 * sentences are compared word for word, so rewording one in the page fails here.
 */
#include "screens/players/player_editor_state.h"

#include "core/tournament.h"
#include "players/fide/fide_records.h"

#include <gtest/gtest.h>

using namespace bv;
using Field = players::PlayerEditorState::Field;

namespace {

// A fixed day passed to playerToSave and applyFideRecord, so that the dates they write into the
// rating history can be compared exactly, whatever day the tests run.
const QDate Today(2026, 4, 20);

// Fills in the plain rating but adds nothing to the per-category ratings, which lets the rating
// tests watch the state move one into the other.
core::TournamentPlayer entrant(qint64 number, const QString& name, qint64 rating, const QString& fideId = {})
{
    core::TournamentPlayer player(name, number);
    player.rating = rating;
    player.fideId = fideId;
    return player;
}

// Builds a seven-round event with the given number of rounds already paired. lastPublished matters
// for the last of them alone: (2, false) gives a published round 1 and a draft round 2, while (0,
// true) gives no rounds at all.
core::Tournament tournamentWith(int rounds, bool lastPublished, const QString& system = QStringLiteral("dutch"))
{
    core::Tournament t(QStringLiteral("Spring Open"));
    t.system = system;
    t.plannedRounds = 7;
    // The numbers skip from 2 to 5 on purpose for the checks: a next number taken from the count
    // would be 4, one taken from the highest number is 6. The third entrant has no FIDE ID, which
    // the link label test needs.
    t.players = {entrant(1, QStringLiteral("Anna"), 1800, QStringLiteral("100")),
                 entrant(2, QStringLiteral("Bela"), 1700, QStringLiteral("200")),
                 entrant(5, QStringLiteral("Cili"), 1600)};
    for (int r = 1; r <= rounds; ++r) {
        core::Round round;
        round.number = r;
        // Rounds before the last are published in any case. A draft keeps its first game pending,
        // a published round has it drawn; the second game is a bye for entrant 5, with 0 in the
        // opponent's place.
        round.published = r < rounds || lastPublished;
        round.games = {core::Game{1, 1, 2, round.published ? core::GameResult::draw : core::GameResult::pending, true},
                       core::Game{2, 5, 0, core::GameResult::bye, true}};
        t.rounds.append(round);
    }
    return t;
}

// A record with the first entrant's FIDE ID but different ratings. The rapid rating stays at 1750,
// unlike both the entrant's 1800 and the standard values passed in, so a test can tell which
// rating was taken.
players::fide::FidePlayerRecord record(qint64 standard)
{
    players::fide::FidePlayerRecord r;
    r.fideId = QStringLiteral("100");
    r.name = QStringLiteral("Kovács, Anna");
    r.federation = QStringLiteral("HUN");
    r.sex = QStringLiteral("F");
    r.title = QStringLiteral("WFM");
    r.standardRating = standard;
    r.rapidRating = 1750;
    return r;
}

TEST(PlayerEditorState, aNewEntrantOpensOnTheEditorWithTheNextNumberAndTheRoundNote)
{
    const players::PlayerEditorState state(tournamentWith(3, true), std::nullopt, false);
    EXPECT_TRUE(state.isEditing());
    // One past the highest number in use, 5, and not the entrant count plus one.
    EXPECT_EQ(state.workingCopy().number, 6);
    EXPECT_EQ(state.title(), QStringLiteral("New player"));
    EXPECT_EQ(state.subtitle(), QStringLiteral("Spring Open"));
    EXPECT_EQ(state.pageKey(), QStringLiteral("player-edit"));
    // Three rounds are published, so the first round a latecomer can play is the fourth.
    EXPECT_EQ(state.roundsNote(), QStringLiteral("Starts in round 4; earlier rounds are absences."));
    EXPECT_TRUE(state.offersChooseFromMyPlayers(true));
    EXPECT_FALSE(state.showsParticipation());
}

TEST(PlayerEditorState, anEntrantOpensOnItsProfileWhichFollowsTheStoredPlayerUntilEditing)
{
    core::Tournament t = tournamentWith(0, true);
    players::PlayerEditorState state(t, t.players[0], false);
    EXPECT_FALSE(state.isEditing());
    EXPECT_EQ(state.pageKey(), QStringLiteral("player-profile"));
    EXPECT_EQ(state.subtitle(), QStringLiteral("Spring Open · #1"));
    EXPECT_EQ(state.maxContentWidth(), 1120);

    // The first sync arrives while the profile shows, so it replaces the working copy.
    core::TournamentPlayer synced = t.players[0];
    synced.club = QStringLiteral("Synced club");
    state.setInputs(t, synced);
    EXPECT_EQ(state.workingCopy().club, QStringLiteral("Synced club"));

    // From here on the same setInputs call must not touch the working copy: the typed club
    // survives the second sync, already trimmed by writeText.
    state.startEditing();
    state.writeText(Field::club, QStringLiteral("  Typed club "));
    synced.club = QStringLiteral("Later sync");
    state.setInputs(t, synced);
    EXPECT_EQ(state.workingCopy().club, QStringLiteral("Typed club")) << "the edit form keeps what was typed";
}

// Walks through four situations: a round robin with one published round (locked), a Dutch event
// with a draft round, a Dutch event with four published rounds (open again), and a demo. Club
// stays editable under the lock because it plays no part in ranking.
TEST(PlayerEditorState, lockedRankingDataAndTheFideLinkReasons)
{
    core::Tournament roundRobin = tournamentWith(1, true, QStringLiteral("roundRobin"));
    const players::PlayerEditorState locked(roundRobin, roundRobin.players[0], false);
    EXPECT_TRUE(locked.isRankingDataLocked());
    EXPECT_FALSE(locked.isFieldEditable(Field::standardRating));
    EXPECT_FALSE(locked.isTitleEditable());
    EXPECT_TRUE(locked.isFieldEditable(Field::club));
    EXPECT_EQ(locked.ratingsLine(), QStringLiteral("Standard · tournament rating · locked"));
    EXPECT_FALSE(locked.offersFindFidePlayer());
    EXPECT_FALSE(locked.isFideLinkEnabled());
    EXPECT_EQ(locked.fideLinkUnavailableReason(), QStringLiteral("FIDE linking is unavailable while ranking data is locked."));
    EXPECT_EQ(locked.roundsNote(), QStringLiteral("Corrected ranking data updates pairing numbers and preserves all recorded games."));

    // Round 2 is still a draft here, and the reason names that draft instead of the general lock
    // sentence.
    core::Tournament draft = tournamentWith(2, false);
    const players::PlayerEditorState drafted(draft, draft.players[0], false);
    EXPECT_EQ(drafted.fideLinkUnavailableReason(), QStringLiteral("Publish or discard the draft pairing before linking FIDE data."));

    core::Tournament later = tournamentWith(4, true);
    const players::PlayerEditorState open(later, later.players[0], false);
    EXPECT_FALSE(open.isRankingDataLocked());
    EXPECT_EQ(open.fideLinkUnavailableReason(), std::nullopt);
    EXPECT_EQ(open.fideLinkLabel(), QStringLiteral("Update from FIDE"));
    EXPECT_EQ(open.roundsNote(), QStringLiteral("Pairing numbers stay fixed after round four; corrected data applies without renumbering."));
    EXPECT_EQ(open.ratingsLine(), QStringLiteral("Standard · tournament rating"));

    core::Tournament demo = tournamentWith(0, true);
    demo.demo = true;
    // Index 2 is the entrant numbered 5, so the subtitle proves that the number is shown and not
    // the position. Without a FIDE ID the label offers linking, where the open event above offers
    // an update.
    const players::PlayerEditorState sample(demo, demo.players[2], false);
    EXPECT_FALSE(sample.isEditEnabled());
    EXPECT_EQ(sample.editDisabledReason(), QStringLiteral("Demo tournaments are read-only."));
    EXPECT_EQ(sample.fideLinkUnavailableReason(), QStringLiteral("Demo tournaments are read-only."));
    EXPECT_FALSE(sample.hasSaveAction());
    EXPECT_FALSE(sample.isFieldEditable(Field::fullName));
    EXPECT_EQ(sample.subtitle(), QStringLiteral("Demo · Spring Open · #5"));
    EXPECT_EQ(sample.fideLinkLabel(), QStringLiteral("Link FIDE profile"));
}

TEST(PlayerEditorState, fieldChecks)
{
    core::Tournament t = tournamentWith(0, true);
    const players::PlayerEditorState anna(t, t.players[0], false);
    const players::PlayerEditorState fresh(t, std::nullopt, false);
    // Holds the state by reference, so both states must outlive the table; they are declared
    // before it in the same scope.
    struct Case
    {
        const players::PlayerEditorState& state;
        Field field;
        const char* text;
        const char* message;
    };
    // The duplicate check has to leave out the opened player: the first entrant may keep 100, yet
    // a new player typing 100 is refused, as is the first entrant typing 200, which the second one
    // holds. The twelve-digit ID is one digit over the limit, and 4001 one point over.
    const Case cases[] = {
        {anna, Field::fideId, "", ""},
        {anna, Field::fideId, "123456789012", "Enter a numeric FIDE ID (up to 11 digits)."},
        {anna, Field::fideId, "12a", "Enter a numeric FIDE ID (up to 11 digits)."},
        {anna, Field::fideId, "012345", ""},
        {anna, Field::fideId, " 100 ", ""},
        {anna, Field::fideId, "200", "This FIDE ID is already registered."},
        {fresh, Field::fideId, "100", "This FIDE ID is already registered."},
        {anna, Field::standardRating, "4001", "Enter a whole number from 0 to 4000."},
        {anna, Field::standardRating, "", ""},
        {anna, Field::fullName, " ", "Required"},
        {anna, Field::fullName, "", "Required"},
        {anna, Field::club, "", ""},
    };
    for (const Case& c : cases) {
        // An accepted text yields no sentence; value_or turns that into a null QString, which Qt
        // compares equal to an empty one, so one comparison serves accepted and refused rows
        // alike.
        EXPECT_EQ(c.state.validate(c.field, QString::fromLatin1(c.text)).value_or(QString()), QString::fromLatin1(c.message))
            << c.text;
    }
    // One character over the limit of 100, built with QString's fill constructor.
    EXPECT_EQ(anna.validate(Field::fullName, QString(101, u'a')), QStringLiteral("Use at most 100 characters."));
}

TEST(PlayerEditorState, theCalendarOfAStoredYearAloneOpensOnItsFirstDay)
{
    // An entrant imported from a report file that gives the year alone.
    core::Tournament t = tournamentWith(4, true);
    // Four digits count as a year even with spaces around them. A full date gives no start because
    // it opens on itself, and two digits are not taken for a year.
    const struct
    {
        const char* birthDate;
        std::optional<QDate> start;
    } cases[] = {
        {"1956", QDate(1956, 1, 1)},
        {" 1956 ", QDate(1956, 1, 1)},
        {"1956-03-04", std::nullopt},
        {"", std::nullopt},
        {"56", std::nullopt},
    };
    for (const auto& c : cases) {
        // Set before the state is built, since the state copies the tournament and the player.
        t.players[0].birthDate = QString::fromLatin1(c.birthDate);
        const players::PlayerEditorState state(t, t.players[0], false);
        EXPECT_EQ(state.birthDateCalendarStart(), c.start) << c.birthDate;
    }
}

// Tells a rating that was never stored, shown as blank, from a stored zero, shown as "0". Writing
// the blank rapid field first moves the plain 1800 into the map as the standard rating and then
// stores 0 for rapid, so the later text changes from blank to "0".
TEST(PlayerEditorState, ratingFieldsStartFromStoredValuesAndEmptyTextStoresZero)
{
    core::Tournament t = tournamentWith(0, true);
    players::PlayerEditorState state(t, t.players[0], false);
    EXPECT_EQ(state.initialText(Field::standardRating), QStringLiteral("1800"));
    EXPECT_EQ(state.initialText(Field::rapidRating), QString());
    state.startEditing();
    state.writeText(Field::rapidRating, QString());
    EXPECT_EQ(state.workingCopy().ratingFor(core::RatingCategory::standard), 1800) << "the plain rating enters the map";
    EXPECT_EQ(state.workingCopy().ratingFor(core::RatingCategory::rapid), 0);
    EXPECT_EQ(state.initialText(Field::rapidRating), QStringLiteral("0"));

    // A plain rating of 0 means unrated and also starts blank, because no category entry has been
    // written yet.
    const players::PlayerEditorState unrated(t, entrant(9, QStringLiteral("New"), 0), false);
    EXPECT_EQ(unrated.initialText(Field::standardRating), QString());
}

TEST(PlayerEditorState, aChangedRatingIsRecordedOnceAsAManualEntry)
{
    core::Tournament t = tournamentWith(0, true);
    players::PlayerEditorState state(t, t.players[0], false);
    state.startEditing();
    // 1850 differs from the opened player's 1800 and no FIDE record was applied, so the save adds
    // one manual entry.
    state.writeText(Field::standardRating, QStringLiteral("1850"));
    const core::TournamentPlayer saved = state.playerToSave(Today);
    ASSERT_EQ(saved.ratingHistory.size(), 1);
    EXPECT_EQ(saved.ratingHistory[0], (core::RatingHistoryEntry{core::RatingCategory::standard, 1850,
                                                                QStringLiteral("2026-04-20"), QStringLiteral("manual")}));
    EXPECT_EQ(saved.rating, 1850);

    // Reopening on the saved player makes 1850 the value to compare with, so typing it again is no
    // change and the history keeps its single entry.
    players::PlayerEditorState again(t, saved, false);
    again.startEditing();
    again.writeText(Field::standardRating, QStringLiteral("1850"));
    EXPECT_EQ(again.playerToSave(Today).ratingHistory.size(), 1) << "saving without a change adds nothing";
}

TEST(PlayerEditorState, ratingsTakenFromAFideRecordAreNotRecordedAgainAsManual)
{
    core::Tournament t = tournamentWith(0, true);
    // With rapid as the event's category, the saved plain rating must come from the rapid 1750 and
    // not from the standard 2000.
    t.ratingCategory = core::RatingCategory::rapid;
    players::PlayerEditorState state(t, t.players[0], false);
    state.applyFideRecord(record(2000), Today);
    EXPECT_TRUE(state.isEditing());
    EXPECT_EQ(state.formGeneration(), 1);
    EXPECT_EQ(state.fideSelectedNote(), QStringLiteral("FIDE data selected. Review the details, then save the player."));
    EXPECT_EQ(state.workingCopy().name, QStringLiteral("Kovács, Anna"));
    EXPECT_EQ(state.workingCopy().title, QStringLiteral("WFM"));
    EXPECT_EQ(state.initialText(Field::standardRating), QStringLiteral("2000"));

    // 2000 differs from the opened player's 1800 but equals the applied record's value. Comparing
    // with the opened player alone would wrongly add a manual entry here.
    state.writeText(Field::standardRating, QStringLiteral("2000"));
    core::TournamentPlayer saved = state.playerToSave(Today);
    EXPECT_EQ(saved.ratingHistory.size(), 3) << "only the three FIDE-list entries";
    EXPECT_EQ(saved.rating, 1750) << "the event rating of a rapid tournament";

    // 2010 matches neither 1800 nor 2000, so it is recorded as manual. It shares category and day
    // with the FIDE entry and takes its place, which keeps the count at three. playerToSave is
    // const, so the earlier save left the working copy as it was.
    state.writeText(Field::standardRating, QStringLiteral("2010"));
    saved = state.playerToSave(Today);
    ASSERT_EQ(saved.ratingHistory.size(), 3) << "the manual entry replaces the FIDE one of the same day";
    EXPECT_EQ(saved.ratingHistory.last().source, QStringLiteral("manual"));
    EXPECT_EQ(saved.ratingFor(core::RatingCategory::standard), 2010);

    core::Tournament roundRobin = tournamentWith(1, true, QStringLiteral("roundRobin"));
    players::PlayerEditorState locked(roundRobin, roundRobin.players[0], false);
    locked.applyFideRecord(record(2000), Today);
    EXPECT_EQ(locked.workingCopy(), roundRobin.players[0]) << "locked ranking data takes no FIDE record";
}

TEST(PlayerEditorState, theRequestedByeOfTheNextRound)
{
    core::Tournament t = tournamentWith(2, true);
    // Two rounds are published, so round 3 is the next one. The stored full point is what brings
    // in the fourth option, value 2; the second entrant below has no request and gets three.
    t.players[0].byes.insert(3, 1.0);
    players::PlayerEditorState imported(t, t.players[0], false);
    ASSERT_TRUE(imported.showsRequestedBye());
    EXPECT_EQ(imported.requestedByeLabel(), QStringLiteral("Round 3 · Requested bye"));
    EXPECT_EQ(imported.requestedByeValue(), 2);
    EXPECT_EQ(imported.requestedByeOptions().size(), 4);
    EXPECT_EQ(imported.importedByeNote(), QStringLiteral("Imported full-point bye · FIDE discourages this practice."));

    players::PlayerEditorState plain(t, t.players[1], false);
    EXPECT_EQ(plain.requestedByeValue(), -1);
    EXPECT_EQ(plain.requestedByeOptions().size(), 3);
    // Option 1 is stored as half a point under round 3. Choosing -1 must remove the entry
    // altogether, since a stored 0 would mean a zero-point bye.
    plain.setRequestedBye(1);
    EXPECT_EQ(*plain.workingCopy().byes.find(3), 0.5);
    EXPECT_EQ(plain.requestedByeValue(), 1);
    plain.setRequestedBye(-1);
    EXPECT_FALSE(plain.workingCopy().byes.contains(3));
    EXPECT_FALSE(plain.importedByeNote());

    // All seven planned rounds are paired, so no next round exists to ask a bye for.
    core::Tournament full = tournamentWith(7, true);
    EXPECT_FALSE(players::PlayerEditorState(full, full.players[0], false).showsRequestedBye()) << "no round left";
    core::Tournament roundRobin = tournamentWith(1, true, QStringLiteral("roundRobin"));
    const players::PlayerEditorState rr(roundRobin, roundRobin.players[0], false);
    EXPECT_TRUE(rr.showsParticipation());
    EXPECT_FALSE(rr.showsRequestedBye());
}

TEST(PlayerEditorState, libraryModeEditsOverThePlaceholderTournament)
{
    // The record's own FIDE ID passes the check at the end: the placeholder has no entrants it
    // could clash with.
    core::TournamentPlayer saved = entrant(1, QStringLiteral("Dora"), 2100, QStringLiteral("300"));
    const players::PlayerEditorState state(players::PlayerEditorState::libraryPlaceholder(), saved, true);
    EXPECT_TRUE(state.isEditing());
    EXPECT_EQ(state.subtitle(), QStringLiteral("Player library"));
    EXPECT_EQ(state.tournament().name, QStringLiteral("Player library"));
    EXPECT_TRUE(state.tournament().players.isEmpty());
    EXPECT_FALSE(state.isRankingDataLocked());
    EXPECT_EQ(state.ratingsLine(), std::nullopt);
    EXPECT_EQ(state.roundsNote(), std::nullopt);
    EXPECT_FALSE(state.showsParticipation());
    EXPECT_FALSE(state.offersChooseFromMyPlayers(true));
    EXPECT_EQ(state.validate(Field::fideId, QStringLiteral("300")), std::nullopt);
}

// Pins both limits: 880 itself is wide enough, and at scale 1.3 the 14 px text shows at 18.2 px,
// over the 18 px limit, so even a 1400 wide page turns compact.
TEST(PlayerEditorState, compactActionsByWidthAndTextScale)
{
    EXPECT_TRUE(players::PlayerEditorState::compactActions(879, 1.0));
    EXPECT_FALSE(players::PlayerEditorState::compactActions(880, 1.0));
    EXPECT_TRUE(players::PlayerEditorState::compactActions(1400, 1.3));
}

} // namespace
