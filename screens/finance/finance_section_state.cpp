/*
 * Turns fee standings, a search text and a width into the figures, row indexes, texts, menus and
 * layout numbers of the finance page. needsFeeReview and financeCategory carry the payment rules,
 * and the row texts and buildFinanceContent lean on them, so a change there moves chips, counts
 * and labels together. Nothing is kept between calls: results depend on the arguments alone.
 * Amounts are whole cents until formatCents makes text of them.
 */
#include "screens/finance/finance_section_state.h"

#include "core/tournament_player.h"
#include "finance/money.h"
#include "shell/kit/kit_layout.h"

#include <algorithm>

namespace bv::screens {
namespace {

const QString Dash = QStringLiteral("—");

// The limit itself still fits. With size 13 a scale of 1.3 gives 16.9 and passes a limit of 17,
// while 1.4 gives 18.2 and fails one of 18.
bool textFits(qreal textScale, qreal size, qreal limit)
{
    return size * textScale <= limit;
}

} // namespace

QString financeFilterValue(FinanceFilter filter)
{
    // No default case, so compilers can warn when a new enumerator is left out; the empty string
    // below serves only values outside the enum.
    switch (filter) {
    case FinanceFilter::all:
        return QStringLiteral("all");
    case FinanceFilter::due:
        return QStringLiteral("due");
    case FinanceFilter::paid:
        return QStringLiteral("paid");
    case FinanceFilter::unpriced:
        return QStringLiteral("unpriced");
    }
    return {};
}

std::optional<FinanceFilter> financeFilterFromValue(const QString& value)
{
    // Runs the forward mapping over the known filters, so the two directions cannot disagree. A
    // new enumerator must be added to this list too, or its key is not found.
    for (const FinanceFilter filter :
         {FinanceFilter::all, FinanceFilter::due, FinanceFilter::paid, FinanceFilter::unpriced}) {
        if (financeFilterValue(filter) == value) {
            return filter;
        }
    }
    return std::nullopt;
}

QString financeFilterLabel(FinanceFilter filter)
{
    switch (filter) {
    case FinanceFilter::all:
        return QStringLiteral("All");
    case FinanceFilter::due:
        return QStringLiteral("Unpaid");
    case FinanceFilter::paid:
        return QStringLiteral("Paid");
    case FinanceFilter::unpriced:
        return QStringLiteral("Needs review");
    }
    return {};
}

QList<FinanceFilter> offeredFinanceFilters(FinanceFilter current)
{
    QList<FinanceFilter> filters{FinanceFilter::all, FinanceFilter::due, FinanceFilter::paid};
    if (current == FinanceFilter::unpriced) {
        filters.append(FinanceFilter::unpriced);
    }
    return filters;
}

bool needsFeeReview(const core::EntryFeeStanding& standing)
{
    return !standing.fee().has_value();
}

FinanceSummary financeSummary(const QList<core::EntryFeeStanding>& standings)
{
    FinanceSummary summary;
    for (const core::EntryFeeStanding& standing : standings) {
        const qint64 due = standing.amountDue();
        if (due > 0) {
            summary.outstanding = finance::addCents(summary.outstanding, due);
        } else if (due < 0) {
            // due is negative here, so subtracting it makes the credit total grow: 0 - (-500)
            // gives 500. Credits stay apart and do not lower the outstanding sum.
            summary.creditBalances = finance::subtractCents(summary.creditBalances, due);
        }
        // Counted whatever the amount due or the review state, so money received from an entrant
        // without a fee is still in the total.
        summary.received = finance::addCents(summary.received, standing.netPaid());
        if (needsFeeReview(standing)) {
            ++summary.needsReview;
        }
    }
    // An entrant in review can still owe a charge, hence the test on outstanding. Without
    // needsReview >= 1 an empty list would pass, as 0 equals its size.
    summary.allInReview =
        summary.outstanding == 0 && summary.needsReview >= 1 && summary.needsReview == standings.size();
    return summary;
}

QString financeQuery(const QString& searchText)
{
    return searchText.trimmed().toLower();
}

// Only the player's text is lower-cased here; the query must already come from financeQuery, or
// capitals in it would find nothing.
bool financeSearchMatches(const core::TournamentPlayer& player, const QString& query)
{
    if (query.isEmpty()) {
        return true;
    }
    const QString text = player.name + QLatin1Char(' ') + player.club + QLatin1Char(' ') + player.fideId;
    return text.toLower().contains(query);
}

// The order of the tests decides: an entrant in review who owes a charge is unpriced, not due.
std::optional<FinanceFilter> financeCategory(const core::EntryFeeStanding& standing)
{
    if (needsFeeReview(standing)) {
        return FinanceFilter::unpriced;
    }
    if (standing.amountDue() >= 1) {
        return FinanceFilter::due;
    }
    // Looks at money paid, not at the balance. A fee of 5000 settled by a credit of 5000 has a net
    // payment of 0 and gets no category, while 2500 paid on 2000 counts as paid.
    if (standing.registration && standing.registration->netPaid() >= 1) {
        return FinanceFilter::paid;
    }
    return std::nullopt;
}

FinanceContent buildFinanceContent(const QList<core::TournamentPlayer>& players,
                                   const QList<core::EntryFeeStanding>& standings,
                                   const QString& searchText,
                                   FinanceFilter filter)
{
    FinanceContent content;
    // Gives each filter an entry, so a category without matches reads 0 instead of being absent
    // from the map.
    for (const FinanceFilter f :
         {FinanceFilter::all, FinanceFilter::due, FinanceFilter::paid, FinanceFilter::unpriced}) {
        content.counts.insert(f, 0);
    }
    const QString query = financeQuery(searchText);
    // Entry i of both lists belongs to the same entrant; with unequal lengths the surplus entries
    // are left out.
    const qsizetype count = std::min(players.size(), standings.size());
    for (qsizetype i = 0; i < count; ++i) {
        if (!financeSearchMatches(players[i], query)) {
            continue;
        }
        const std::optional<FinanceFilter> category = financeCategory(standings[i]);
        // Counted before the filter is looked at, so choosing a chip does not change the numbers
        // on the chips; only the search does.
        ++content.counts[FinanceFilter::all];
        if (category) {
            ++content.counts[*category];
        }
        // An empty category equals no filter, so such an entrant appears under "all" only.
        if (filter == FinanceFilter::all || category == filter) {
            content.shown.append(int(i));
        }
    }
    return content;
}

QString financeHeaderLine(int entrants, int shown, bool filtered, const QString& currency)
{
    QString line = filtered ? QString::number(shown) + QStringLiteral(" / ") : QString();
    return line + QString::number(entrants) + QStringLiteral(" players · ") + currency;
}

QString financeActionLabel(const core::EntryFeeStanding& standing)
{
    if (needsFeeReview(standing)) {
        return QStringLiteral("Review entry fee");
    }
    // The same 1 cent threshold as in financeCategory, so "Record payment" goes with the due
    // category.
    return standing.amountDue() >= 1 ? QStringLiteral("Record payment") : QStringLiteral("Payment details");
}

QString financeFeeText(const core::EntryFeeStanding& standing)
{
    const std::optional<qint64> fee = standing.fee();
    return fee ? finance::formatCents(*fee) : Dash;
}

QString financeRemainingText(const core::EntryFeeStanding& standing)
{
    const qint64 due = standing.amountDue();
    // A charge can be owed without a fee: 300 cents in review show as "3.00", and only a zero
    // balance becomes the dash.
    if (needsFeeReview(standing) && due == 0) {
        return Dash;
    }
    return finance::formatCents(due);
}

std::optional<QString> financeRemainingCaption(const core::EntryFeeStanding& standing)
{
    if (needsFeeReview(standing)) {
        return std::nullopt;
    }
    return standing.amountDue() < 0 ? QStringLiteral("Credit") : QStringLiteral("Remaining");
}

QList<FinanceMenuEntry> financeMenuEntries(bool narrowHeader, bool demo)
{
    QList<FinanceMenuEntry> entries;
    if (narrowHeader && !demo) {
        entries.append({QStringLiteral("fees"), QStringLiteral("Set entry fees")});
        entries.append({QStringLiteral("invoices"), QStringLiteral("Invoices")});
        // An entry without a value is a divider. It is added in the same branch as the links above
        // it, so the menu does not open with a divider when they are absent.
        entries.append(FinanceMenuEntry{});
    }
    if (narrowHeader) {
        entries.append({QStringLiteral("expenses"), QStringLiteral("Tournament expenses")});
    }
    entries.append({QStringLiteral("schedule"), QStringLiteral("Schedule")});
    entries.append(FinanceMenuEntry{});
    entries.append({QStringLiteral("registrations"), QStringLiteral("Registration CSV")});
    entries.append({QStringLiteral("transactions"), QStringLiteral("Transaction CSV")});
    return entries;
}

QList<FinanceMenuEntry> financeRowMenuEntries(const core::EntryFeeStanding& standing)
{
    return {{QStringLiteral("payment"), financeActionLabel(standing)},
            {QStringLiteral("invoice"), QStringLiteral("Create invoice")}};
}

FinanceLayout financeLayout(qreal width, qreal textScale, int tileCount)
{
    FinanceLayout layout;
    layout.sidePadding = kit::contentSidePadding(width);
    // Kept at 0 or more for widths smaller than the two paddings. The header breakpoint below uses
    // the full width, the other breakpoints this inner one.
    const qreal inner = std::max<qreal>(0, width - 2 * layout.sidePadding);
    layout.narrowHeader = width < 650;
    layout.table = inner >= 920 && textFits(textScale, 13, 18);
    layout.searchInline = inner >= 760 && textFits(textScale, 13, 17);
    const bool oneLine = inner >= 600 || (textFits(textScale, 12, 16) && tileCount <= 3);
    // At least 1, because tileWidth divides by this number even when there are no tiles.
    layout.tilesPerLine = oneLine ? std::max(1, tileCount) : 2;
    layout.compactTiles = inner < 600;
    // n tiles have n - 1 gaps of 8 between them: an inner width of 944 with three tiles leaves
    // 928, about 309.3 each.
    layout.tileWidth = (inner - (layout.tilesPerLine - 1) * 8) / layout.tilesPerLine;
    return layout;
}

} // namespace bv::screens
