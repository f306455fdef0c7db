#pragma once

// The rules of the Finance section as plain functions: the summary figures over every entrant, the
// search and the payment categories with their counts, the texts of an entrant's row, the entries
// of the menus and the layout decisions by width and text scale. The section widget only reads
// them and paints.

#include "core/event_operations.h"

#include <QList>
#include <QMap>
#include <QString>

#include <optional>

namespace bv::core {
struct TournamentPlayer;
}

namespace bv::screens {

// The payment filter of the section, in the order of its chips.
enum class FinanceFilter
{
    all,
    due,
    paid,
    unpriced,
};

// "all", "due", "paid", "unpriced": the chips' keys.
QString financeFilterValue(FinanceFilter filter);
std::optional<FinanceFilter> financeFilterFromValue(const QString& value);
// "All", "Unpaid", "Paid", "Needs review".
QString financeFilterLabel(FinanceFilter filter);
// The chips offered: "Needs review" only while it is the filter (the summary tile leads to it).
QList<FinanceFilter> offeredFinanceFilters(FinanceFilter current);

// No recorded fee and no quote: the entrant's fee needs a review.
bool needsFeeReview(const core::EntryFeeStanding& standing);

// The sums over all entrants, whatever the search and filter. Sums are checked: a record no check
// has bounded throws core::RangeError "Amount is outside the supported range." instead of
// overflowing.
struct FinanceSummary
{
    qint64 outstanding = 0;
    qint64 received = 0;
    qint64 creditBalances = 0;
    int needsReview = 0;
    // Nothing outstanding and every entrant (at least one) in review: Outstanding shows "—".
    bool allInReview = false;
};
FinanceSummary financeSummary(const QList<core::EntryFeeStanding>& standings);

// The query of a search text: trimmed and lower-cased.
QString financeQuery(const QString& searchText);
// The name, a blank, the club, a blank and the FIDE ID, lower-cased, hold the query; an empty
// query matches everyone.
bool financeSearchMatches(const core::TournamentPlayer& player, const QString& query);
// The category of an entrant: unpriced when in review, else due from 1 cent owed, else paid once 1
// cent is paid in net, else none (a fee of 0, an exemption, a fee settled by credits).
std::optional<FinanceFilter> financeCategory(const core::EntryFeeStanding& standing);

// The entrants shown (indexes into the player list, in its order) and the chip counts: every
// matching entrant counts under "all" and under its category; others nowhere.
struct FinanceContent
{
    QList<int> shown;
    QMap<FinanceFilter, int> counts;
};
FinanceContent buildFinanceContent(const QList<core::TournamentPlayer>& players,
                                   const QList<core::EntryFeeStanding>& standings,
                                   const QString& searchText,
                                   FinanceFilter filter);

// "12 players · EUR", or "3 / 12 players · EUR" while searching or filtering.
QString financeHeaderLine(int entrants, int shown, bool filtered, const QString& currency);

// The texts of an entrant's row.
// "Review entry fee" in review, "Record payment" from 1 cent due, else "Payment details".
QString financeActionLabel(const core::EntryFeeStanding& standing);
// The recorded fee, else the quote, with formatCents; "—" when neither.
QString financeFeeText(const core::EntryFeeStanding& standing);
// The amount due with formatCents; "—" in review with nothing due.
QString financeRemainingText(const core::EntryFeeStanding& standing);
// Under the remaining amount in compact rows: "Credit" below 0, else "Remaining"; none in review.
std::optional<QString> financeRemainingCaption(const core::EntryFeeStanding& standing);

// An entry of a menu; a divider has no value.
struct FinanceMenuEntry
{
    QString value;
    QString label;

    bool isDivider() const { return value.isEmpty(); }
    friend bool operator==(const FinanceMenuEntry&, const FinanceMenuEntry&) = default;
};
// "More options": the page links while the header is narrow (not for a demo), then the schedule
// and the two CSV files.
QList<FinanceMenuEntry> financeMenuEntries(bool narrowHeader, bool demo);
// An entrant's row menu: the action label ("payment") and "Create invoice" ("invoice").
QList<FinanceMenuEntry> financeRowMenuEntries(const core::EntryFeeStanding& standing);

// The arrangement of the section for the width it gets (W) and the text scale.
struct FinanceLayout
{
    qreal sidePadding = 16;    // contentSidePadding of W
    bool narrowHeader = true;  // W below 650: the page links move into "More options"
    bool table = false;        // W − 2P from 920 and 13 pt text at most 18 pt
    bool searchInline = false; // the bar from 760 and 13 pt text at most 17 pt
    int tilesPerLine = 2;
    bool compactTiles = true; // the summary narrower than 600
    qreal tileWidth = 0;
};
FinanceLayout financeLayout(qreal width, qreal textScale, int tileCount);

} // namespace bv::screens
