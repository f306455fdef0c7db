/*
 * Checks the finance rules without creating a widget, mostly through tables of cases run in a
 * loop. Small builders make the three kinds of standing the rules tell apart: a recorded
 * registration, a quote alone, and neither. The tables sit on the edges where an answer flips,
 * such as a balance of 0, a charge without a fee, or a width one pixel below a breakpoint. Amounts
 * are in cents, so 2000 is expected as "20.00".
 */
#include "screens/finance/finance_section_state.h"

#include "core/errors.h"
#include "core/tournament_player.h"

#include <gtest/gtest.h>

#include <limits>

namespace bv::screens {
namespace {

using core::EntryFeeStanding;
using core::LedgerKind;

// Fills in just the kind and the amount; the other members keep their defaults.
core::LedgerTransaction money(LedgerKind kind, qint64 amount)
{
    core::LedgerTransaction t;
    t.kind = kind;
    t.amount = amount;
    return t;
}

// A standing with a recorded fee (none: unrecorded) and entries, or a quote, or in review.
EntryFeeStanding recorded(std::optional<qint64> fee, QList<core::LedgerTransaction> entries = {})
{
    // The quote stays unset, so a fee can come from the registration alone. Passing nullopt
    // therefore gives an entrant in review who still has ledger entries.
    EntryFeeStanding standing;
    core::EntryRegistration registration(QStringLiteral("id"));
    registration.fee = fee;
    registration.entries = std::move(entries);
    standing.registration = registration;
    return standing;
}

EntryFeeStanding quoted(qint64 amount)
{
    // Without a registration there is no net payment to find, so a quoted standing can be due or
    // without category, but not paid.
    EntryFeeStanding standing;
    standing.quote = core::EntryFeeQuote{amount, QStringLiteral("Fixed entry fee")};
    return standing;
}

EntryFeeStanding inReview()
{
    // Neither a registration nor a quote, so there is no fee to show. The state functions do not
    // read the error themselves; they ask fee().
    EntryFeeStanding standing;
    standing.error = QStringLiteral("Set the tournament entry fees before recording a payment.");
    return standing;
}

TEST(FinanceSectionState, rowTextsAndCategoriesFollowTheStanding)
{
    // One row for each outcome of the category rules, with the texts that must go with it. In the
    // overpaid row 2000 - 2500 leaves -500: paid, "-5.00" and "Credit". The credit row ends at 0
    // without money received, hence no category.
    const struct
    {
        const char* what;
        EntryFeeStanding standing;
        std::optional<FinanceFilter> category;
        const char* action;
        const char* fee;
        const char* remaining;
        std::optional<QString> caption;
    } cases[] = {
        {"quoted, nothing paid", quoted(2000), FinanceFilter::due, "Record payment", "20.00", "20.00", "Remaining"},
        {"part paid",
         recorded(2000, {money(LedgerKind::payment, 500)}),
         FinanceFilter::due,
         "Record payment",
         "20.00",
         "15.00",
         "Remaining"},
        {"overpaid",
         recorded(2000, {money(LedgerKind::payment, 2500)}),
         FinanceFilter::paid,
         "Payment details",
         "20.00",
         "-5.00",
         "Credit"},
        {"fee of 0", recorded(0), std::nullopt, "Payment details", "0.00", "0.00", "Remaining"},
        {"exempt quote", quoted(0), std::nullopt, "Payment details", "0.00", "0.00", "Remaining"},
        {"settled by a credit",
         recorded(5000, {money(LedgerKind::credit, 5000)}),
         std::nullopt,
         "Payment details",
         "50.00",
         "0.00",
         "Remaining"},
        {"in review", inReview(), FinanceFilter::unpriced, "Review entry fee", "—", "—", std::nullopt},
        // A registration without a fee that holds a charge: in review, but its balance shows.
        {"review with a charge",
         [] {
             // recorded() takes no error, so a lambda called on the spot adds it and hands over
             // the finished standing.
             EntryFeeStanding s = recorded(std::nullopt, {money(LedgerKind::charge, 300)});
             s.error = QStringLiteral("No fee band for 900 Elo. Review the fee policy.");
             return s;
         }(),
         FinanceFilter::unpriced,
         "Review entry fee",
         "—",
         "3.00",
         std::nullopt},
    };
    for (const auto& c : cases) {
        // Names the row in a failure message, since the checks below share their lines across all
        // cases.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(financeCategory(c.standing), c.category);
        // The expected texts are UTF-8 literals; the dash in the fee and remaining columns is not
        // ASCII and needs the explicit conversion.
        EXPECT_EQ(financeActionLabel(c.standing), QString::fromUtf8(c.action));
        EXPECT_EQ(financeFeeText(c.standing), QString::fromUtf8(c.fee));
        EXPECT_EQ(financeRemainingText(c.standing), QString::fromUtf8(c.remaining));
        EXPECT_EQ(financeRemainingCaption(c.standing), c.caption);
        // The first entry of the row menu must carry the same wording as the action label, so the
        // two cannot drift apart.
        EXPECT_EQ(financeRowMenuEntries(c.standing).first().label, QString::fromUtf8(c.action));
    }
}

TEST(FinanceSectionState, theSummaryCountsEveryEntrant)
{
    const FinanceSummary none = financeSummary({});
    EXPECT_EQ(none.outstanding, 0);
    EXPECT_EQ(none.received, 0);
    EXPECT_EQ(none.creditBalances, 0);
    EXPECT_EQ(none.needsReview, 0);
    // With no entrants the review count equals the list size, 0 and 0; the flag must still stay
    // false.
    EXPECT_FALSE(none.allInReview);

    // One standing of each sort, so that every sum has something to take in and something to leave
    // out.
    const FinanceSummary mixed = financeSummary({quoted(2000),
                                                 recorded(2000, {money(LedgerKind::payment, 500)}),
                                                 recorded(2000, {money(LedgerKind::payment, 2500)}),
                                                 inReview()});
    // 2000 from the quote and 1500 left of the part-paid fee. The overpaid entrant's -500 must not
    // lower this to 3000.
    EXPECT_EQ(mixed.outstanding, 3500);
    // 500 and 2500 paid; the whole overpayment counts as received.
    EXPECT_EQ(mixed.received, 3000);
    // The balance of -500 is reported as a positive credit.
    EXPECT_EQ(mixed.creditBalances, 500);
    EXPECT_EQ(mixed.needsReview, 1);
    EXPECT_FALSE(mixed.allInReview);

    EXPECT_TRUE(financeSummary({inReview(), inReview()}).allInReview);
    // In review with something owed on a charge: not all in review, Outstanding shows it.
    EntryFeeStanding charged = recorded(std::nullopt, {money(LedgerKind::charge, 300)});
    charged.error = QStringLiteral("x");
    // Both have no fee, but the charge leaves 300 outstanding, which is enough to clear the flag.
    EXPECT_FALSE(financeSummary({inReview(), charged}).allInReview);

    // Records no check has bounded: a clear refusal, not an overflow.
    const qint64 huge = std::numeric_limits<qint64>::max() / 2 + 1;
    // Each amount is 2^62 and fits on its own; their sum, 2^63, is one more than qint64 can hold.
    // It is the addition that has to throw.
    EXPECT_THROW(financeSummary({quoted(huge), quoted(huge)}), core::RangeError);
}

TEST(FinanceSectionState, searchAndFilterChooseTheShownEntrantsAndCounts)
{
    QList<core::TournamentPlayer> players;
    // Numbers the players from 1 in the order they are added. That order matters, because the
    // standings below are matched to the players by index.
    const auto add = [&](const char* name, const char* club, const char* fideId) {
        core::TournamentPlayer player(QString::fromUtf8(name), players.size() + 1);
        player.club = QString::fromUtf8(club);
        player.fideId = QString::fromUtf8(fideId);
        players.append(player);
    };
    add("Anna Kovács", "Budapest SC", "700001");
    add("Béla Nagy", "Hannover", "700002");
    add("Cili Tóth", "", "707");
    add("Dora Szabó", "Szeged", "");
    // Anna owes her quote, Béla has paid, Cili is in review and Dora has a fee of 0. Dora has no
    // category, which is why the unfiltered counts are 4 in all but only 1 + 1 + 1 by category.
    const QList<EntryFeeStanding> standings{
        quoted(2000), recorded(1000, {money(LedgerKind::payment, 1000)}), inReview(), recorded(0)};

    // The first two rows and the last differ in the filter alone: the shown indexes change and the
    // counts must not. "  ANN " finds Anna by her name and Béla through his club, Hannover. "707"
    // finds only Cili, as the other IDs do not hold these digits in a row.
    const struct
    {
        const char* search;
        FinanceFilter filter;
        QList<int> shown;
        QMap<FinanceFilter, int> counts;
    } cases[] = {
        {"",
         FinanceFilter::all,
         {0, 1, 2, 3},
         {{FinanceFilter::all, 4}, {FinanceFilter::due, 1}, {FinanceFilter::paid, 1}, {FinanceFilter::unpriced, 1}}},
        {"",
         FinanceFilter::due,
         {0},
         {{FinanceFilter::all, 4}, {FinanceFilter::due, 1}, {FinanceFilter::paid, 1}, {FinanceFilter::unpriced, 1}}},
        // Name, club or FIDE ID in any letter case; trimmed.
        {"  ANN ",
         FinanceFilter::all,
         {0, 1},
         {{FinanceFilter::all, 2}, {FinanceFilter::due, 1}, {FinanceFilter::paid, 1}, {FinanceFilter::unpriced, 0}}},
        {"707",
         FinanceFilter::all,
         {2},
         {{FinanceFilter::all, 1}, {FinanceFilter::due, 0}, {FinanceFilter::paid, 0}, {FinanceFilter::unpriced, 1}}},
        // The parts are joined by blanks: a name and the start of the club match as one text.
        {"nagy hann",
         FinanceFilter::all,
         {1},
         {{FinanceFilter::all, 1}, {FinanceFilter::due, 0}, {FinanceFilter::paid, 1}, {FinanceFilter::unpriced, 0}}},
        {"nobody",
         FinanceFilter::all,
         {},
         {{FinanceFilter::all, 0}, {FinanceFilter::due, 0}, {FinanceFilter::paid, 0}, {FinanceFilter::unpriced, 0}}},
        {"",
         FinanceFilter::unpriced,
         {2},
         {{FinanceFilter::all, 4}, {FinanceFilter::due, 1}, {FinanceFilter::paid, 1}, {FinanceFilter::unpriced, 1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.search);
        const FinanceContent content = buildFinanceContent(players, standings, QString::fromUtf8(c.search), c.filter);
        EXPECT_EQ(content.shown, c.shown);
        // Maps are equal only with the same keys, so the zero counts have to be present as
        // entries, not merely read as 0.
        EXPECT_EQ(content.counts, c.counts);
    }
    // The shown count appears only when the filtered flag is set; the next check passes 12 of 12
    // without it and gets the short form.
    EXPECT_EQ(financeHeaderLine(12, 3, true, QStringLiteral("EUR")), QStringLiteral("3 / 12 players · EUR"));
    EXPECT_EQ(financeHeaderLine(12, 12, false, QStringLiteral("HUF")), QStringLiteral("12 players · HUF"));

    // "Needs review" is a chip only while it is the filter.
    EXPECT_EQ(offeredFinanceFilters(FinanceFilter::all).size(), 3);
    EXPECT_EQ(offeredFinanceFilters(FinanceFilter::unpriced).last(), FinanceFilter::unpriced);
    // There and back for each filter: a key that two filters shared, or one missing from the
    // lookup, would fail here.
    for (const FinanceFilter f :
         {FinanceFilter::all, FinanceFilter::due, FinanceFilter::paid, FinanceFilter::unpriced}) {
        EXPECT_EQ(financeFilterFromValue(financeFilterValue(f)), f);
    }
    // An unknown key gives no filter rather than falling back to "all".
    EXPECT_EQ(financeFilterFromValue(QStringLiteral("review")), std::nullopt);
}

TEST(FinanceSectionState, menusOfferThePageLinksOnlyInTheNarrowHeader)
{
    // Flattens a menu into one string with "-" for a divider, so one comparison covers the
    // entries, their order and where the dividers stand.
    const auto values = [](const QList<FinanceMenuEntry>& entries) {
        QStringList list;
        for (const FinanceMenuEntry& e : entries) {
            list.append(e.isDivider() ? QStringLiteral("-") : e.value);
        }
        return list.join(QLatin1Char(' '));
    };
    EXPECT_EQ(values(financeMenuEntries(true, false)),
              QStringLiteral("fees invoices - expenses schedule - registrations transactions"));
    // A demo loses the fees and invoices links together with the divider after them, but keeps the
    // expenses.
    EXPECT_EQ(values(financeMenuEntries(true, true)), QStringLiteral("expenses schedule - registrations transactions"));
    EXPECT_EQ(values(financeMenuEntries(false, false)), QStringLiteral("schedule - registrations transactions"));
    // In a wide header the demo flag makes no difference, as the entries it removes are not in
    // this menu anyway.
    EXPECT_EQ(values(financeMenuEntries(false, true)), QStringLiteral("schedule - registrations transactions"));
}

TEST(FinanceSectionState, layoutFollowsTheWidthAndTheTextScale)
{
    // Neighbouring widths such as 976 and 975 pin each breakpoint from both sides. At 816 the
    // inner width is 816 - 56 = 760, the first that keeps the search inline; 815 falls one short.
    // The last row has three tiles but text of 12 × 1.5 = 18, above 16, so it breaks into two per
    // line.
    const struct
    {
        qreal width;
        qreal scale;
        int tiles;
        bool narrowHeader;
        bool table;
        bool searchInline;
        int tilesPerLine;
        bool compactTiles;
    } cases[] = {
        // W − 2P = 920 at 976 (P = 28): the table starts there.
        {976, 1.0, 3, false, true, true, 3, false},
        {975, 1.0, 3, false, false, true, 3, false},
        // 13 pt at 1.4 is 18.2 pt: the compact list even when wide; 1.3 keeps the search inline.
        {1400, 1.4, 3, false, false, false, 3, false},
        {1400, 1.3, 3, false, true, true, 3, false},
        {816, 1.0, 4, false, false, true, 4, false},
        {815, 1.0, 4, false, false, false, 4, false},
        // Below 600 of summary: one line only for three tiles at most, with text at most 16 pt.
        {650, 1.0, 4, false, false, false, 2, true},
        {649, 1.0, 3, true, false, false, 3, true},
        {400, 1.5, 3, true, false, false, 2, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        const FinanceLayout layout = financeLayout(c.width, c.scale, c.tiles);
        EXPECT_EQ(layout.narrowHeader, c.narrowHeader);
        EXPECT_EQ(layout.table, c.table);
        EXPECT_EQ(layout.searchInline, c.searchInline);
        EXPECT_EQ(layout.tilesPerLine, c.tilesPerLine);
        EXPECT_EQ(layout.compactTiles, c.compactTiles);
    }
    // Tiles share the summary's width with 8 px gaps.
    EXPECT_DOUBLE_EQ(financeLayout(1000, 1.0, 3).tileWidth, (1000 - 56 - 16) / 3.0);
}

} // namespace
} // namespace bv::screens
