/*
 * Checks the fee rules from the inside out. Tables of hand-worked cases cover the policy
 * arithmetic, the count of paid club members, the count of earlier stages and the choice between a
 * recorded fee, a quote and an error. Two builders, clubTournament and loyaltyWorkspace, set up
 * records in which nearly every entry breaks a single condition, so a wrong count points to the
 * rule that slipped. The last test builds random workspaces and holds EntryFeeStandings to the
 * results of computeEntryFeeStanding, which keeps the two ways of counting in step.
 */
#include "finance/entry_fees.h"

#include "core/errors.h"
#include "finance/testing/finance_fixtures.h"

#include <gtest/gtest.h>

#include <random>

namespace bv::finance {
namespace {

using namespace testing;
using core::EntryFeePolicy;
using core::EntryFeeQuote;
using core::GameResult;
using core::LedgerKind;

// The quote, or the failure's sentence as the reason of an amount of -1.
EntryFeeQuote
quoteOrFailure(const EntryFeePolicy& policy, const core::TournamentPlayer& player, qint64 club, qint64 loyalty)
{
    try {
        return quoteFeePolicy(policy, player, club, loyalty);
    } catch (const core::StateError& error) {
        // No row below expects a negative quote, so -1 cannot be mistaken for a real amount. Only
        // StateError is turned into a value; another exception would fail the test.
        return {-1, error.message()};
    }
}

TEST(EntryFeeQuote, followsTheOrderOfExemptionBandLoyaltyAndClub)
{
    EntryFeePolicy banded;
    // The third band overlaps the first two and has a fee of 9900, so picking it by mistake would
    // show at once. It also has no club fee. Ratings from 2200 to 2299 fall in the gap before the
    // last band and must be refused.
    banded.bands = {
        band(1000, 1599, 3000, 2000), band(1600, 2199, 4000, 2500), band(1500, 1700, 9900), band(2300, 2600, 5000)};
    banded.exemptTitles.insert(QStringLiteral("GM"));
    banded.loyaltyAfter = 2;
    banded.loyaltyDiscount = 500;
    banded.clubMinimum = 3;

    EntryFeePolicy fixed;
    // The discount of 4000 is larger than the fee of 2500, so the unclamped result would be -1500.
    // The club minimum of 1 is easily reached, which shows that a fixed fee ignores the club
    // count.
    fixed.fixed = 2500;
    fixed.loyaltyAfter = 1;
    fixed.loyaltyDiscount = 4000;
    fixed.clubMinimum = 1;

    EntryFeePolicy noLoyalty = fixed;
    // A threshold of 0 switches loyalty off; the row with 9 completed stages must still pay the
    // full 2500.
    noLoyalty.loyaltyAfter = 0;

    EntryFeePolicy clubAtDiscountedFee = banded;
    // The discounted fee is 3000 - 500 = 2500, exactly the club fee. The club fee has to be
    // strictly lower to apply, so the loyalty reason must survive.
    clubAtDiscountedFee.bands = {band(1000, 1999, 3000, 2500)};

    const struct
    {
        const char* name;
        // A reference, so the policies above must outlive the table and every row reads them as
        // they stand when the loop runs.
        const EntryFeePolicy& policy;
        qint64 rating;
        const char* title;
        qint64 club;
        qint64 loyalty;
        qint64 amount;
        const char* reason;
    } cases[] = {
        {"exempt title, no band fits", banded, 2700, "GM", 0, 0, 0, "Title exemption · GM"},
        {"exempt title in lower case", banded, 1200, "gm", 5, 5, 0, "Title exemption · gm"},
        {"not exempt", banded, 1200, "IM", 0, 0, 3000, "Elo 1200 · 1000–1599"},
        {"upper bound inclusive", banded, 1599, "", 0, 0, 3000, "Elo 1599 · 1000–1599"},
        {"lower bound inclusive", banded, 1600, "", 0, 0, 4000, "Elo 1600 · 1600–2199"},
        {"earlier band wins an overlap", banded, 1550, "", 0, 0, 3000, "Elo 1550 · 1000–1599"},
        {"no band for the rating", banded, 2200, "", 0, 0, -1, "No fee band for 2200 Elo. Review the fee policy."},
        {"unrated below every band", banded, 0, "", 0, 0, -1, "No fee band for 0 Elo. Review the fee policy."},
        {"loyalty below the threshold", banded, 1200, "", 0, 1, 3000, "Elo 1200 · 1000–1599"},
        {"loyalty", banded, 1200, "", 0, 2, 2500, "Elo 1200 · 1000–1599 · loyalty (2 completed events)"},
        {"club below the minimum", banded, 1200, "", 2, 0, 3000, "Elo 1200 · 1000–1599"},
        {"club fee", banded, 1700, "", 3, 0, 2500, "Elo 1700 · club (3 paid members)"},
        {"club fee replaces the loyalty note", banded, 1200, "", 4, 3, 2000, "Elo 1200 · club (4 paid members)"},
        {"club fee equal to the discounted fee is not applied",
         clubAtDiscountedFee,
         1200,
         "",
         3,
         2,
         2500,
         "Elo 1200 · 1000–1999 · loyalty (2 completed events)"},
        {"band without club fee", banded, 2400, "", 9, 0, 5000, "Elo 2400 · 2300–2600"},
        {"fixed fee", noLoyalty, 2800, "", 0, 9, 2500, "Fixed entry fee"},
        {"fixed fee never takes a club fee", fixed, 1200, "", 50, 0, 2500, "Fixed entry fee"},
        {"loyalty larger than the fee stops at 0",
         fixed,
         1200,
         "",
         0,
         1,
         0,
         "Fixed entry fee · loyalty (1 completed events)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const core::TournamentPlayer player =
            entrant(QStringLiteral("Ann"), 1, c.rating, {}, QString::fromUtf8(c.title));
        const EntryFeeQuote quote = quoteOrFailure(c.policy, player, c.club, c.loyalty);
        EXPECT_EQ(quote.amount, c.amount);
        // The expected sentences contain a middle dot and an en dash, so they are read as UTF-8
        // before the comparison. The reason is checked along with the amount because two different
        // rules can lead to the same fee.
        EXPECT_EQ(quote.reason, QString::fromUtf8(c.reason));
    }
}

TEST(EntryFeeQuote, aDiscountOfUnboundedRecordsNeverOverflows)
{
    EntryFeePolicy policy;
    policy.fixed = std::numeric_limits<qint64>::min() + 5;
    policy.loyaltyAfter = 1;
    policy.loyaltyDiscount = std::numeric_limits<qint64>::max();
    // The lowest value plus 5, less the highest value, falls below the range of qint64. The
    // overflow branch takes 0 because the discount is positive, and the final clamp lifts the
    // still negative minimum of 0 and the fee back to 0.
    EXPECT_EQ(quoteFeePolicy(policy, entrant(QStringLiteral("Ann"), 1, 1500), 0, 1).amount, 0);
    policy.fixed = std::numeric_limits<qint64>::max();
    policy.loyaltyDiscount = std::numeric_limits<qint64>::min();
    // Subtracting the lowest value from the highest goes above the range. The discount is
    // negative, so the overflow branch falls back to the fee and the amount stays at the highest
    // value.
    EXPECT_EQ(quoteFeePolicy(policy, entrant(QStringLiteral("Ann"), 1, 1500), 0, 1).amount,
              std::numeric_limits<qint64>::max());
}

// Builds a field in which P1, P2 and W are the paid members of one club. The other registered
// members each miss one condition, from a part payment to another club, so counting any of them
// changes the expected 3.
core::Tournament clubTournament()
{
    core::Tournament t(QStringLiteral("Club cup"));
    // The record is created without a fee policy: the member count reads only the registrations.
    t.operations = core::EventOperations();
    const struct
    {
        const char* club;
        std::optional<qint64> fee;
        QList<core::LedgerTransaction> entries;
        core::EntryStatus status;
    } members[] = {
        {"Budai SE", 2000, {transaction(LedgerKind::payment, 2000)}, core::EntryStatus::registered},  // paid
        {" budai se ", 2000, {transaction(LedgerKind::payment, 2500)}, core::EntryStatus::confirmed}, // overpaid
        {"BUDAI SE", 2000, {transaction(LedgerKind::payment, 1000)}, core::EntryStatus::registered},  // part paid
        {"Budai SE", 2000, {transaction(LedgerKind::payment, 2000)}, core::EntryStatus::cancelled},   // cancelled
        {"Budai SE", 0, {}, core::EntryStatus::registered},                                           // no fee
        {"Budai SE", 2000, {transaction(LedgerKind::credit, 2000)}, core::EntryStatus::registered},   // credited
        {"Budai SE",
         std::nullopt,
         {transaction(LedgerKind::payment, 500)},
         core::EntryStatus::registered},                                                            // unrecorded
        {"Pécsi SK", 2000, {transaction(LedgerKind::payment, 2000)}, core::EntryStatus::checkedIn}, // other club
    };
    qint64 number = 1;
    for (const auto& m : members) {
        const core::TournamentPlayer player =
            entrant(QStringLiteral("P%1").arg(number), number, 1500, QString::fromUtf8(m.club));
        t.players.append(player);
        // Stored under the entrant's library id, the key by which countPaidClubMembers looks the
        // registration up.
        t.operations->registrations.insert(player.directoryId, registration(player, m.fee, m.entries, m.status));
        ++number;
    }
    // An inactive but fully paid member counts too; one without a registration does not.
    core::TournamentPlayer withdrawn = entrant(QStringLiteral("W"), number, 1500, QStringLiteral("Budai SE"));
    // The count does not consult this flag; a member who paid and then withdrew still helps the
    // club reach its minimum.
    withdrawn.active = false;
    t.players.append(withdrawn);
    t.operations->registrations.insert(withdrawn.directoryId,
                                       registration(withdrawn, 1500, {transaction(LedgerKind::payment, 1500)}));
    // This entrant has a club and a library id but no registration, so the lookup finds nothing
    // and the member is passed over.
    t.players.append(entrant(QStringLiteral("N"), number + 1, 1500, QStringLiteral("Budai SE")));
    return t;
}

TEST(EntryFeeQuote, countsFullyPaidMembersOfTheSameClubInAnyCase)
{
    const core::Tournament t = clubTournament();
    const core::EventOperations& operations = *t.operations;
    EXPECT_EQ(countPaidClubMembers(operations, t, t.players[0]), 3); // P1, P2 and W
    // The player asked about is not in the field, so only the club decides the answer. Trailing
    // spaces and mixed case must not split the club.
    EXPECT_EQ(countPaidClubMembers(operations, t, entrant(QStringLiteral("Q"), 99, 1500, QStringLiteral("budai SE  "))),
              3);
    // The accented letter checks that case is ignored beyond plain ASCII. Only P8 belongs to this
    // club.
    EXPECT_EQ(countPaidClubMembers(operations, t, entrant(QStringLiteral("Q"), 99, 1500, QStringLiteral("PÉCSI SK"))),
              1);
    // A club of blanks is empty after trimming and returns 0 before any member is compared.
    EXPECT_EQ(countPaidClubMembers(operations, t, entrant(QStringLiteral("Q"), 99, 1500, QStringLiteral("  "))), 0);
    // Names must match as a whole; the beginning of a club's name is not enough.
    EXPECT_EQ(countPaidClubMembers(operations, t, entrant(QStringLiteral("Q"), 99, 1500, QStringLiteral("Budai"))), 0);
}

// Holds the two lists that quoteEntryFee takes. loyaltyWorkspace appends the tournament to be
// quoted last, and the test fetches it from there.
struct SeriesWorkspace
{
    QList<core::Tournament> tournaments;
    QList<core::Series> series;
};

// Stages of one series, each with Ann (library 1) as pairing number 1 in the given result of a
// published round, and the quoted tournament, which starts on 2025-06-01.
SeriesWorkspace loyaltyWorkspace()
{
    SeriesWorkspace w;
    core::Series series = core::createSeries(QStringLiteral("Grand Prix"));
    const struct
    {
        const char* name;
        bool finished;
        const char* endDate;
        GameResult result;
        bool annWhite;
        bool demo;
    } stages[] = {
        {"played", true, "2025-03-02", GameResult::draw, true, false},                           // counts
        {"won by forfeit as Black", true, "2025-04-02", GameResult::blackForfeit, false, false}, // counts
        {"pairing bye", true, "2025-04-09", GameResult::bye, true, false},                       // counts
        {"ends on the start date", true, "2025-06-01", GameResult::white, true, false},
        {"not finished", false, "2025-05-01", GameResult::white, true, false},
        {"no end date", true, "", GameResult::white, true, false},
        {"requested bye only", true, "2025-05-02", GameResult::halfBye, true, false},
        {"lost by forfeit", true, "2025-05-03", GameResult::blackForfeit, true, false},
        {"double forfeit", true, "2025-05-04", GameResult::doubleForfeit, true, false},
        {"demo", true, "2025-05-05", GameResult::draw, true, true},
    };
    for (const auto& s : stages) {
        core::Tournament stage(QString::fromUtf8(s.name));
        stage.finished = s.finished;
        stage.endDate = QString::fromUtf8(s.endDate);
        stage.demo = s.demo;
        stage.players = {entrant(QStringLiteral("Ann"), 1, 1500), entrant(QStringLiteral("Bob"), 2, 1500)};
        // Both kinds of bye have no opponent, so the game below gets 0 as its black number.
        const bool bye = s.result == GameResult::bye || s.result == GameResult::halfBye;
        // Ann is number 1 and Bob number 2. The flag annWhite swaps the colours, so the same
        // blackForfeit result is a win for Ann in one stage and a loss in another.
        stage.rounds = {publishedRound(1,
                                       {bye          ? game(1, 1, 0, s.result)
                                        : s.annWhite ? game(1, 1, 2, s.result)
                                                     : game(1, 2, 1, s.result)})};
        series.tournamentIds.append(stage.id);
        w.tournaments.append(stage);
    }
    // An unpublished round never counts.
    core::Tournament draftOnly(QStringLiteral("draft only"));
    draftOnly.finished = true;
    draftOnly.endDate = QStringLiteral("2025-05-06");
    draftOnly.players = {entrant(QStringLiteral("Ann"), 1, 1500), entrant(QStringLiteral("Bob"), 2, 1500)};
    draftOnly.rounds = {publishedRound(1, {game(1, 1, 2, GameResult::draw)})};
    // The draw would count in a published round, and the stage is finished and ends before June,
    // so this flag alone keeps it out.
    draftOnly.rounds[0].published = false;
    series.tournamentIds.append(draftOnly.id);
    w.tournaments.append(draftOnly);

    core::Tournament quoted(QStringLiteral("Final"));
    quoted.startDate = QStringLiteral("2025-06-01");
    // Finished, ended before its own start and with a drawn game for Ann: it would pass every
    // other test, so only the comparison of ids keeps the tournament from counting itself.
    quoted.finished = true;
    quoted.endDate = QStringLiteral("2025-01-01"); // itself never counts, whatever its dates
    quoted.rounds = {publishedRound(1, {game(1, 1, 2, GameResult::draw)})};
    quoted.players = {entrant(QStringLiteral("Ann"), 1, 1500), entrant(QStringLiteral("Bob"), 2, 1500)};
    quoted.operations = core::EventOperations();
    quoted.operations->fees.emplace().fixed = 3000;
    // The threshold equals Ann's three counting stages. One stage too few would leave the fee at
    // 3000 instead of 2000.
    quoted.operations->fees->loyaltyAfter = 3;
    quoted.operations->fees->loyaltyDiscount = 1000;
    series.tournamentIds.append(quoted.id);
    w.tournaments.append(quoted);
    // The first series lists none of these tournaments, so the search has to go on to the second
    // one to find the right stages.
    w.series = {core::createSeries(QStringLiteral("Other")), series};
    return w;
}

TEST(EntryFeeQuote, loyaltyCountsEarlierFinishedStagesWhereThePlayerPlayed)
{
    const SeriesWorkspace w = loyaltyWorkspace();
    const core::Tournament& quoted = w.tournaments.last();
    // The three are the draw, the forfeit win as Black and the pairing bye. The stage ending on
    // 2025-06-01 fails because the end must lie strictly before the start.
    EXPECT_EQ(countLoyaltyStages(w.series[1], w.tournaments, quoted, uuidFor(1)), 3);
    // Bob: the drawn stage and the one where Ann lost to him by forfeit.
    EXPECT_EQ(countLoyaltyStages(w.series[1], w.tournaments, quoted, uuidFor(2)), 2);
    // No entrant of the stages carries this id.
    EXPECT_EQ(countLoyaltyStages(w.series[1], w.tournaments, quoted, uuidFor(3)), 0);
    // An entrant without a library id is no player of the earlier stages.
    EXPECT_EQ(countLoyaltyStages(w.series[1], w.tournaments, quoted, QString()), 0);

    // Runs the whole path: the series is found, three stages reach the threshold of 3, and 3000 -
    // 1000 leaves 2000.
    const EntryFeeQuote quote = quoteEntryFee(quoted, quoted.players[0], w.series, w.tournaments);
    EXPECT_EQ(quote.amount, 2000);
    EXPECT_EQ(quote.reason, QStringLiteral("Fixed entry fee · loyalty (3 completed events)"));
    // Outside the series nothing counts.
    EXPECT_EQ(quoteEntryFee(quoted, quoted.players[0], {}, w.tournaments).amount, 3000);
}

TEST(EntryFeeQuote, aPlayedPublishedRoundIsAGameOverTheBoardAByeOrAForfeitWin)
{
    // The two players are never added to a stage. The rule under test needs only the player and
    // the rounds.
    const core::TournamentPlayer white = entrant(QStringLiteral("W"), 1, 1500);
    const core::TournamentPlayer black = entrant(QStringLiteral("B"), 2, 1500);
    const struct
    {
        GameResult result;
        bool whiteCounts;
        bool blackCounts;
    } cases[] = {
        {GameResult::white, true, true},
        {GameResult::draw, true, true},
        {GameResult::black, true, true},
        {GameResult::whiteHalf, true, true},
        {GameResult::blackHalf, true, true},
        {GameResult::doubleLoss, true, true},
        {GameResult::whiteForfeit, true, false},
        {GameResult::blackForfeit, false, true},
        {GameResult::doubleForfeit, false, false},
        {GameResult::pending, false, false},
    };
    // Each result is checked from both sides, since a forfeit counts for the winner alone while a
    // game over the board counts for both, even when both lose.
    for (const auto& c : cases) {
        core::Tournament stage(QStringLiteral("S"));
        stage.rounds = {publishedRound(1, {game(1, 1, 2, c.result)})};
        EXPECT_EQ(hasPlayedPublishedRound(stage, white), c.whiteCounts) << core::gameResultName(c.result).toStdString();
        EXPECT_EQ(hasPlayedPublishedRound(stage, black), c.blackCounts) << core::gameResultName(c.result).toStdString();
    }
    // These byes stand in a published round with no opponent, just like the pairing bye below, so
    // the result alone must tell them apart.
    for (const GameResult bye : {GameResult::fullBye, GameResult::halfBye, GameResult::zeroBye}) {
        core::Tournament stage(QStringLiteral("S"));
        stage.rounds = {publishedRound(1, {game(1, 1, 0, bye)})};
        EXPECT_FALSE(hasPlayedPublishedRound(stage, white));
    }
    core::Tournament stage(QStringLiteral("S"));
    stage.rounds = {publishedRound(1, {game(1, 1, 0, GameResult::bye)})};
    EXPECT_TRUE(hasPlayedPublishedRound(stage, white));
}

TEST(EntryFeeStanding, recordedFeesAreNotQuotedAndFailedQuotesBecomeErrors)
{
    core::Tournament t(QStringLiteral("Open"));
    const core::TournamentPlayer ann = entrant(QStringLiteral("Ann"), 1, 2300);
    t.players = {ann};
    // The tournament has no organizer record yet, so the exception of quoteEntryFee has to arrive
    // here as text and the status has to ask for review.
    core::EntryFeeStanding none = computeEntryFeeStanding(t, ann, {}, {});
    EXPECT_EQ(none.error, QStringLiteral("Set the tournament entry fees before recording a payment."));
    EXPECT_FALSE(none.registration);
    EXPECT_EQ(none.paymentStatus(), core::EntryPaymentStatus::review);

    t.operations = core::EventOperations();
    // The band ends at 2199 and Ann is rated 2300, so the quote fails on the policy and no longer
    // on the missing record.
    t.operations->fees.emplace().bands = {band(0, 2199, 2000)};
    const core::EntryFeeStanding noBand = computeEntryFeeStanding(t, ann, {}, {});
    EXPECT_EQ(noBand.error, QStringLiteral("No fee band for 2300 Elo. Review the fee policy."));

    // A registration without a fee still takes the quote; with one it does not.
    t.operations->fees->bands.clear();
    t.operations->fees->fixed = 2500;
    t.operations->registrations.insert(ann.directoryId,
                                       registration(ann, std::nullopt, {transaction(LedgerKind::payment, 1000)}));
    const core::EntryFeeStanding quoted = computeEntryFeeStanding(t, ann, {}, {});
    ASSERT_TRUE(quoted.quote);
    // The quote of 2500 less the recorded payment of 1000 leaves 1500, which shows that the
    // registration's ledger is used even when its fee is not set.
    EXPECT_EQ(quoted.amountDue(), 1500);
    EXPECT_EQ(quoted.paymentStatus(), core::EntryPaymentStatus::partial);

    // Takes the place of the registration without a fee under the same id.
    t.operations->registrations.insert(ann.directoryId, registration(ann, 4000));
    t.operations->fees->bands = {band(0, 100, 1)}; // would fail to quote
    const core::EntryFeeStanding recorded = computeEntryFeeStanding(t, ann, {}, {});
    // Neither a quote nor an error may appear: the policy would refuse a rating of 2300, but with
    // a recorded fee it must not be asked.
    EXPECT_FALSE(recorded.quote);
    EXPECT_FALSE(recorded.error);
    EXPECT_EQ(recorded.amountDue(), 4000);

    // An entrant without a library id has no registration, whatever is stored under "".
    core::TournamentPlayer unlinked = entrant(QStringLiteral("New"), 0, 1500);
    // With the id cleared, the registration stored under the empty key below must not be picked
    // up. The fixed fee of 2500 is due rather than the recorded 9999.
    unlinked.directoryId.clear();
    t.operations->registrations.insert(QString(), registration(unlinked, 9999));
    t.operations->fees->bands.clear();
    const core::EntryFeeStanding fresh = computeEntryFeeStanding(t, unlinked, {}, {});
    EXPECT_FALSE(fresh.registration);
    EXPECT_EQ(fresh.amountDue(), 2500);
}

// Random workspaces: a series of earlier stages sharing library players, and a quoted tournament with
// clubs in mixed spellings, registrations in every state and a random policy. The shared computation
// must give every entrant exactly the standing of the entrant-by-entrant one.
TEST(EntryFeeStandings, equalTheStandingOfEachEntrantOnRandomWorkspaces)
{
    // The seed is fixed so that a failing round can be repeated with the same build.
    std::mt19937 random(20250501);
    const auto pick = [&random](int n) {
        return int(std::uniform_int_distribution<int>(0, n - 1)(random));
    };
    // Most clubs appear in two spellings that may or may not be the same club. The Greek pair
    // needs case folding: Σ lower-cased on its own gives σ, not the final ς. The expectation is
    // not a particular grouping but that clubKey and the case-insensitive comparison group alike.
    const QStringList clubs = {QString(),
                               QStringLiteral("Budai SE"),
                               QStringLiteral(" budai se"),
                               QStringLiteral("ÜNNEP SK"),
                               QStringLiteral("ünnep sk "),
                               QStringLiteral("ΣΑΣ"),
                               QStringLiteral("σας"),
                               QStringLiteral("Straße"),
                               QStringLiteral("STRASSE")};
    const QStringList titles = {
        QString(), QStringLiteral("GM"), QStringLiteral("im"), QStringLiteral("FM"), QStringLiteral("CM")};
    const GameResult results[] = {GameResult::white,
                                  GameResult::draw,
                                  GameResult::black,
                                  GameResult::whiteForfeit,
                                  GameResult::blackForfeit,
                                  GameResult::doubleForfeit,
                                  GameResult::pending,
                                  GameResult::doubleLoss};
    int loyaltyQuotes = 0;
    int clubQuotes = 0;
    for (int round = 0; round < 60; ++round) {
        SCOPED_TRACE(round);
        SeriesWorkspace w;
        core::Series series = core::createSeries(QStringLiteral("GP"));
        for (int s = 0; s < 5; ++s) {
            core::Tournament stage(QStringLiteral("Stage %1").arg(s));
            stage.finished = pick(4) != 0;
            // Months run from 01 to 08 and the quoted tournament starts on 2025-07-01, so some
            // stages end too late, and about one in five has no end date.
            stage.endDate = pick(5) == 0 ? QString() : QStringLiteral("2025-0%1-1%2").arg(1 + pick(8)).arg(pick(10));
            const int players = 4 + pick(12);
            for (int p = 1; p <= players; ++p) {
                // Library numbers are drawn from 30 with repeats, so two entrants of one stage can
                // share an id. This exercises the rule that a stage counts once for a library
                // player.
                stage.players.append(entrant(QStringLiteral("S%1").arg(p), p, 1500, {}, {}, 1 + pick(30)));
            }
            for (int r = 1; r <= 3; ++r) {
                QList<core::Game> games;
                // Neighbours are paired, 1 with 2 and 3 with 4; in an odd field the last entrant
                // gets no game here.
                for (int g = 1; g + 1 <= players; g += 2) {
                    games.append(game(g, g, g + 1, results[pick(8)]));
                }
                if (pick(3) == 0) {
                    // The bye may go to a player who already has a game in the round, and half of
                    // these byes are of the kind that does not count.
                    games.append(game(99, 1 + pick(players), 0, pick(2) ? GameResult::bye : GameResult::zeroBye));
                }
                core::Round rr = publishedRound(r, games);
                rr.published = pick(5) != 0;
                stage.rounds.append(rr);
            }
            if (pick(4) == 0) {
                // A pairing number far outside the field, as only an unchecked record holds.
                stage.players[0].number = 5000000;
                // The field has at most 15 players, so the table limit is at most 4 * 15 + 1024 =
                // 1084. When this round is published, 5000000 exceeds it and the sorted list is
                // used.
                stage.rounds[0].games.append(game(98, 5000000, 2, GameResult::draw));
            }
            series.tournamentIds.append(stage.id);
            w.tournaments.append(stage);
        }
        core::Tournament quoted(QStringLiteral("Quoted"));
        quoted.startDate = QStringLiteral("2025-07-01");
        // About one workspace in six keeps no organizer record, so both computations must report
        // the same missing fees for all entrants.
        if (pick(6) != 0) {
            quoted.operations = core::EventOperations();
            core::EntryFeePolicy& policy = quoted.operations->fees.emplace();
            policy.fixed = 100 * pick(50);
            if (pick(3) != 0) {
                // Ratings run from 800 to 4199, so many entrants fit no band and their errors are
                // compared too. The second band's club fee can be higher than its normal fee and
                // must then be left alone.
                policy.bands = {band(0,
                                     1199,
                                     1000 + 100 * pick(10),
                                     pick(2) ? std::optional<qint64>(500 + 100 * pick(10)) : std::nullopt),
                                band(1200, 1999, 2000 + 100 * pick(10), 900 + 100 * pick(20))};
                if (pick(2)) {
                    policy.bands.append(band(2000, 2500 + pick(1500), 3000, 1000));
                }
            }
            if (pick(2)) {
                policy.exemptTitles.insert(QStringLiteral("GM"));
                policy.exemptTitles.insert(QStringLiteral("IM"));
            }
            // The threshold is 0, 1 or 2: 0 switches the discount off, and the others are low
            // enough for five stages to reach often.
            policy.loyaltyAfter = pick(3);
            policy.loyaltyDiscount = 100 * pick(40);
            policy.clubMinimum = pick(3);
        }
        const int players = 1 + pick(40);
        for (int p = 1; p <= players; ++p) {
            core::TournamentPlayer player = entrant(QStringLiteral("Q%1").arg(p),
                                                    pick(6) == 0 ? 0 : p,
                                                    800 + pick(3400),
                                                    clubs[pick(clubs.size())],
                                                    titles[pick(titles.size())],
                                                    1 + pick(30));
            const bool duplicateId =
                std::any_of(quoted.players.cbegin(), quoted.players.cend(), [&](const auto& other) {
                    return other.directoryId == player.directoryId;
                });
            // An id already taken in this field is cleared, so one registration never belongs to
            // two entrants. A few more are cleared at random to give entrants without a library
            // id.
            if (duplicateId || pick(8) == 0) {
                player.directoryId.clear();
            }
            quoted.players.append(player);
            if (quoted.operations && !player.directoryId.isEmpty() && pick(3) != 0) {
                QList<core::LedgerTransaction> entries;
                for (int e = pick(4); e > 0; --e) {
                    const LedgerKind kinds[] = {LedgerKind::payment,
                                                LedgerKind::payment,
                                                LedgerKind::refund,
                                                LedgerKind::charge,
                                                LedgerKind::credit};
                    entries.append(transaction(kinds[pick(5)], 100 * (1 + pick(40))));
                }
                const core::EntryStatus statuses[] = {core::EntryStatus::registered,
                                                      core::EntryStatus::confirmed,
                                                      core::EntryStatus::checkedIn,
                                                      core::EntryStatus::cancelled};
                const std::optional<qint64> fee = pick(3) ? std::optional<qint64>(100 * pick(40)) : std::nullopt;
                // Random entries seldom match the fee exactly, so half of the positive fees are
                // paid in full on purpose; otherwise clubs would rarely reach their minimum.
                if (fee && *fee > 0 && pick(2)) {
                    entries = {transaction(LedgerKind::payment, *fee)}; // paid in full
                }
                quoted.operations->registrations.insert(player.directoryId,
                                                        registration(player, fee, entries, statuses[pick(4)]));
            }
        }
        // The quoted tournament may land anywhere among the stages, since dates and not list
        // positions decide what counts as earlier.
        series.tournamentIds.insert(pick(int(series.tournamentIds.size()) + 1), quoted.id);
        w.tournaments.append(quoted);
        w.series = {series};

        // Taken after the last append, because the shared object keeps references and pointers
        // into the workspace, which must not change from here on.
        const core::Tournament& t = w.tournaments.last();
        const EntryFeeStandings shared(t, w.series, w.tournaments);
        const QList<core::EntryFeeStanding> all = shared.all();
        const QList<core::EntryPaymentStatus> statuses = shared.paymentStatuses();
        // Stops the test on a mismatch, as the loop below indexes both lists by player.
        ASSERT_EQ(all.size(), t.players.size());
        for (qsizetype i = 0; i < t.players.size(); ++i) {
            const core::EntryFeeStanding single = computeEntryFeeStanding(t, t.players[i], w.series, w.tournaments);
            // Compares the whole standing, so a wrong reason or error text fails even when the
            // amount agrees.
            EXPECT_EQ(all[i], single) << "entrant " << i;
            EXPECT_EQ(statuses[i], single.paymentStatus());
            loyaltyQuotes += single.quote && single.quote->reason.contains(QStringLiteral("loyalty"));
            clubQuotes += single.quote && single.quote->reason.contains(QStringLiteral("club ("));
        }
    }
    // The workspaces reach both shared counts.
    EXPECT_GT(loyaltyQuotes, 10);
    // Guards the test itself: if no quote used the club fee or loyalty, the comparison above would
    // pass without ever checking the shared counts.
    EXPECT_GT(clubQuotes, 10);
}

} // namespace
} // namespace bv::finance
