/*
 * Pins down the rules of the Players section at the values where they change. A small builder
 * makes tournaments with a chosen number of rounds, which the admission tests then alter one field
 * at a time to see actions and notes appear or vanish. Row and toolbar tests take widths on both
 * sides of a limit, and the toolbar results are compared with each other as well as with fixed
 * lists. The last tests cover the payment names and the provider that tracks nothing, which needs
 * a controller from a fixture.
 */
#include "players/roster_rules.h"

#include "core/tournament.h"
#include "store/testing/workspace_fixture.h"

#include <gtest/gtest.h>

using namespace bv;
using players::EntryPaymentStatus;

namespace {

// Builds a tournament of two players with the given number of rounds. Only the last round can be
// unpublished with a pending game; earlier ones are published draws. With 0 rounds the flag has no
// effect. The system keeps its default, which the late entrant test relies on being Swiss.
core::Tournament swissWithRounds(int rounds, bool lastPublished)
{
    core::Tournament t(QStringLiteral("Open"));
    t.plannedRounds = 7;
    for (int n = 1; n <= 2; ++n) {
        t.players.append(core::TournamentPlayer(QStringLiteral("P%1").arg(n), n));
    }
    for (int r = 1; r <= rounds; ++r) {
        core::Round round;
        round.number = r;
        round.games = {core::Game{1, 1, 2, r == rounds && !lastPublished ? core::GameResult::pending : core::GameResult::draw, true}};
        round.published = r < rounds || lastPublished;
        t.rounds.append(round);
    }
    return t;
}

TEST(RosterRules, theSearchIsOnePieceOfNameFideIdAndClubInAnyCase)
{
    core::TournamentPlayer anna(QStringLiteral("Anna Kovács"), 1);
    anna.fideId = QStringLiteral("1234");
    anna.club = QStringLiteral("Budai SE");
    const QString text = players::rosterSearchText(anna);
    // The text searched is "anna kovács 1234 budai se". "1234 budai" spans two fields and matches,
    // since one blank joins them, and "anna budai" fails because the surname and the ID stand
    // between. " anna" fails because typed blanks count and none precedes the name; "kovacs" fails
    // because accents are not folded.
    const std::pair<const char*, bool> cases[] = {
        {"", true},          {"anna", true},      {"ANNA KOV", true}, {"anna kovács 12", true},
        {"anna budai", false}, {"1234 budai", true}, {" anna", false}, {"kovacs", false},
    };
    for (const auto& [search, matches] : cases) {
        EXPECT_EQ(players::rosterRowMatches(text, QString::fromUtf8(search), std::nullopt, std::nullopt), matches)
            << search;
    }
    // An empty search matches any text, so these three results depend on the filter alone.
    EXPECT_TRUE(players::rosterRowMatches(text, {}, EntryPaymentStatus::unpaid, EntryPaymentStatus::unpaid));
    EXPECT_FALSE(players::rosterRowMatches(text, {}, EntryPaymentStatus::unpaid, EntryPaymentStatus::paid));
    EXPECT_FALSE(players::rosterRowMatches(text, {}, EntryPaymentStatus::paid, std::nullopt))
        << "an untracked payment matches no payment filter";
}

TEST(RosterRules, rowPartsFollowTheBreakpoints)
{
    using Layout = players::RosterRowLayout;
    // The flags stand in the order number, fideId, financeActions, paymentInSubtitle, menu. The
    // comparison also covers paymentWidth, which keeps its default of 110 on both sides. The pairs
    // 599/600 and 899/900 show that a limit belongs to the wider layout.
    const std::tuple<qreal, bool, Layout> cases[] = {
        {599, false, Layout{false, false, false, true, true}},
        {600, false, Layout{true, false, false, true, true}},
        {899, false, Layout{true, false, false, true, true}},
        {900, false, Layout{true, false, true, false, false}},
        {1000, false, Layout{true, true, true, false, false}},
        {700, true, Layout{true, false, false, false, false}},
        {1200, true, Layout{true, true, false, false, false}},
    };
    for (const auto& [width, demo, layout] : cases) {
        EXPECT_EQ(players::rosterRowLayout(width, demo), layout) << width << (demo ? " demo" : "");
    }
    EXPECT_EQ(players::rosterNumberText(7), QStringLiteral("07"));
    EXPECT_EQ(players::rosterNumberText(123), QStringLiteral("123"));
    EXPECT_EQ(players::rosterRatingText(0), QStringLiteral("—"));
    EXPECT_EQ(players::rosterRatingText(1999), QStringLiteral("1999"));
}

TEST(RosterRules, theSubtitleJoinsWhatIsKnown)
{
    core::TournamentPlayer player(QStringLiteral("Bela"), 3);
    player.federation = QStringLiteral("HUN");
    player.club = QStringLiteral("MTK");
    player.active = false;
    EXPECT_EQ(players::rosterRowSubtitle(player, EntryPaymentStatus::unpaid, true),
              QStringLiteral("HUN · MTK · Withdrawn · Unpaid"));
    EXPECT_EQ(players::rosterRowSubtitle(player, EntryPaymentStatus::unpaid, false),
              QStringLiteral("HUN · MTK · Withdrawn"));
    EXPECT_EQ(players::rosterRowSubtitle(player, std::nullopt, true), QStringLiteral("HUN · MTK · Withdrawn"));
    // A new entrant is active and has no federation or club, so nothing is joined and no separator
    // is left behind.
    EXPECT_EQ(players::rosterRowSubtitle(core::TournamentPlayer(QStringLiteral("X"), 1), std::nullopt, true), QString());
}

TEST(RosterRules, addingActionsAndTheLateEntrantNoteFollowAdmission)
{
    const core::Tournament published = swissWithRounds(3, true);
    EXPECT_EQ(players::lateEntrantNote(published),
              QStringLiteral("Late entrants start in round 4; earlier rounds are recorded as absences."));
    EXPECT_EQ(players::rosterActions(published), (players::RosterActions{true, true, true, true}));

    // The third round is unpublished with a pending game, which stops admission, so both the note
    // and the four actions disappear.
    const core::Tournament draft = swissWithRounds(3, false);
    EXPECT_EQ(players::lateEntrantNote(draft), std::nullopt);
    EXPECT_EQ(players::rosterActions(draft), players::RosterActions{});

    core::Tournament roundRobin = swissWithRounds(1, true);
    roundRobin.system = QStringLiteral("roundRobin");
    EXPECT_EQ(players::lateEntrantNote(roundRobin), std::nullopt);
    EXPECT_EQ(players::rosterActions(roundRobin), players::RosterActions{});
    // A round robin takes players only before its first round: with the round removed, all four
    // actions come back.
    roundRobin.rounds.clear();
    EXPECT_EQ(players::rosterActions(roundRobin), (players::RosterActions{true, true, true, true}));

    // A sample tournament gets no adding action at all, not just no FIDE import, because it does
    // not admit players in the first place.
    core::Tournament demo = swissWithRounds(0, true);
    demo.demo = true;
    EXPECT_EQ(players::rosterActions(demo), players::RosterActions{});
    core::Tournament closed = swissWithRounds(0, true);
    closed.registrationClosed = true;
    EXPECT_EQ(players::rosterActions(closed), players::RosterActions{});
    // This tournament admits players but has no rounds, so nobody would be late and there is no
    // note.
    EXPECT_EQ(players::lateEntrantNote(swissWithRounds(0, true)), std::nullopt);

    // The title depends on whether the tournament has entrants, not on a search: with two players
    // an empty list can only mean that none matched.
    EXPECT_EQ(players::rosterEmptyTitle(published), QStringLiteral("No matches"));
    EXPECT_EQ(players::rosterEmptyTitle(core::Tournament(QStringLiteral("Empty"))), QStringLiteral("No players"));
}

TEST(RosterRules, theToolbarMovesActionsIntoTheMenuWhenNarrowOrLarge)
{
    using players::RosterToolbarEntry;
    const players::RosterActions all{true, true, true, true};

    const players::RosterToolbarLayout wide = players::rosterToolbarLayout(800, 1.0);
    const players::RosterToolbarControls at800 = players::rosterToolbarControls(wide, 800, all);
    EXPECT_TRUE(at800.statisticsButton);
    EXPECT_TRUE(at800.myPlayersLabelled);
    EXPECT_TRUE(at800.addFromFideButton);
    EXPECT_TRUE(at800.addPlayerLabelled);
    // The CSV import has no button at any width, so it is in the menu even on the widest toolbar.
    EXPECT_EQ(at800.overflow, QList<RosterToolbarEntry>{RosterToolbarEntry::importCsv});

    // 300 is below both limits, so statistics and the FIDE import lose their buttons and join the
    // menu. The two remaining actions stay on the toolbar without their labels.
    const players::RosterToolbarLayout narrow = players::rosterToolbarLayout(300, 1.0);
    const players::RosterToolbarControls at300 = players::rosterToolbarControls(narrow, 300, all);
    EXPECT_FALSE(at300.statisticsButton);
    EXPECT_TRUE(at300.myPlayers);
    EXPECT_FALSE(at300.myPlayersLabelled);
    EXPECT_FALSE(at300.addPlayerLabelled);
    EXPECT_EQ(at300.overflow, (QList<RosterToolbarEntry>{RosterToolbarEntry::addFromFide, RosterToolbarEntry::statistics,
                                                         RosterToolbarEntry::importCsv}));

    // Large text behaves as a narrow toolbar at any width.
    const players::RosterToolbarLayout large = players::rosterToolbarLayout(1400, 1.35);
    // 13 × 1.35 is 17.55, above 17, which rules out both the wide and the medium layout although
    // 1400 exceeds their limits.
    EXPECT_TRUE(large.largeText);
    const players::RosterToolbarControls big = players::rosterToolbarControls(large, 1400, all);
    EXPECT_EQ(big.overflow, at300.overflow);
    EXPECT_FALSE(big.addPlayerLabelled);

    // Without "My players", "Add player" keeps its label from 330 on.
    const players::RosterActions noLibrary{true, true, false, true};
    // 400 is medium but not wide, so the label shows only because addFromMyPlayers is false. At
    // 329 even that no longer helps.
    EXPECT_TRUE(players::rosterToolbarControls(players::rosterToolbarLayout(400, 1.0), 400, noLibrary).addPlayerLabelled);
    EXPECT_FALSE(players::rosterToolbarControls(players::rosterToolbarLayout(329, 1.0), 329, noLibrary).addPlayerLabelled);

    // Nothing to add: only the statistics entry is left for the menu of a narrow toolbar.
    EXPECT_EQ(players::rosterToolbarControls(narrow, 300, {}).overflow, QList<RosterToolbarEntry>{RosterToolbarEntry::statistics});
    // With a statistics button on the toolbar and no actions, the list is empty, which means no
    // menu.
    EXPECT_TRUE(players::rosterToolbarControls(wide, 800, {}).overflow.isEmpty());
}

TEST(RosterRules, theHeadingCountsShownEntrantsOnlyWhileFiltered)
{
    core::Tournament t(QStringLiteral("Open"));
    t.ratingCategory = core::RatingCategory::rapid;
    EXPECT_EQ(players::rosterHeadingLine(3, 12, true, true, t), QStringLiteral("3 / 12 registered · Rapid"));
    EXPECT_EQ(players::rosterHeadingLine(12, 12, false, true, t), QStringLiteral("12 registered · Rapid"));
    // The narrow form drops only the word "registered"; the shown count depends on the filter, not
    // on the width.
    EXPECT_EQ(players::rosterHeadingLine(3, 12, true, false, t), QStringLiteral("3 / 12 · Rapid"));
}

// For the options that carry a status, name, key and label must agree, and the key must lead back
// to the same status. The first option, "all", stands for no filter. Labels can differ from the
// names in code: credit shows as "Overpaid".
TEST(EntrantPayment, namesLabelsAndTheFilterOptions)
{
    for (const players::PaymentFilterOption& option : players::paymentFilterOptions()) {
        if (option.status) {
            EXPECT_EQ(players::entryPaymentStatusName(*option.status), option.key);
            EXPECT_EQ(players::entryPaymentStatusFromName(option.key), option.status);
            EXPECT_EQ(players::paymentStatusLabel(*option.status), option.label);
        }
    }
    EXPECT_EQ(players::paymentFilterOptions().first().key, QStringLiteral("all"));
    EXPECT_EQ(players::paymentStatusLabel(EntryPaymentStatus::credit), QStringLiteral("Overpaid"));
    EXPECT_EQ(players::paymentStatusText(std::nullopt), QStringLiteral("Not tracked"));
}

// Adds nothing to the fixture; TEST_F uses the class name as the suite name, and the base supplies
// the controller.
class UntrackedPayments : public store::testing::WorkspaceFixture
{
};

TEST_F(UntrackedPayments, giveNoStatusForAnyEntrant)
{
    core::Tournament tournament(QStringLiteral("T"));
    tournament.players.append(core::TournamentPlayer(QStringLiteral("P1"), 1));
    // The first call returns the provider and the second runs it. The tournament has an entrant,
    // so an empty result shows that it is left out rather than given some default status.
    EXPECT_TRUE(players::untrackedPayments()(controller(), tournament).isEmpty());
}

} // namespace
