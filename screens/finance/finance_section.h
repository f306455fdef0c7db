#pragma once

// The Finance section of a tournament: what every entrant owes and has paid, summed up, searched
// and filtered by payment situation, with the way to each entrant's payment page and invoice and
// to the other finance pages and the two CSV files. It computes nothing but sums and filters: each
// entrant's figures are its fee standing. The standings are worked out again whenever the
// workspace changes (while the section is shown, else when it is shown again); the search and the
// filter only choose among them. Object names: "finance-<tournament id>" (the scroll view),
// "finance-title", "finance-subtitle", "finance-demo-badge", "finance-expenses-button",
// "finance-invoices-button", "finance-fees-button", "finance-more-button" with its menu
// "finance-more-menu" (actions "finance-menu-<value>"), "finance-error", the tiles
// "finance-summary-<label>", "finance-search", "finance-search-clear", the chips
// "finance-filter-<value>", "finance-table-header", "finance-empty" and the rows
// "finance-entrants" (each row's key in FinanceEntrantModel::KeyRole); "finance-row-menu".

#include "core/event_operations.h"
#include "core/tournament_player.h"
#include "screens/finance/finance_screens.h"
#include "screens/finance/finance_section_state.h"

#include <QMap>
#include <QWidget>

class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

namespace bv::kit {
class ErrorNote;
class KitChoiceChips;
class LabelBadge;
class MetricTile;
} // namespace bv::kit

namespace bv::shell {
class RefreshWhenShown;
class ShellHost;
} // namespace bv::shell

namespace bv::screens {

class FinanceEntrantList;

class FinanceSection final : public QWidget
{
    Q_OBJECT

public:
    FinanceSection(shell::ShellHost& shell,
                   const QString& tournamentId,
                   FinanceScreensOptions options = {},
                   QWidget* parent = nullptr);
    ~FinanceSection() override;

    FinanceEntrantList* entrants() const { return m_list; }
    FinanceFilter filter() const { return m_filter; }
    const FinanceSummary& summary() const { return m_summary; }
    const FinanceLayout& currentLayout() const { return m_layout; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Reads the tournament and works out every standing again.
    void refresh();
    // The search and the filter applied to the standings: rows, counts, header line, empty text.
    void applyContent();
    void relayout();
    // relayout when the width or the text size moved a breakpoint.
    void relayoutIfChanged();
    // The summary tiles, made again when they turn compact or back.
    void buildTiles(bool compact);
    void fillTiles();
    void rebuildChips(const QMap<FinanceFilter, int>& counts);
    void setFilter(FinanceFilter filter);
    void showFeesNeedingReview();
    void showRowMenu(int row, const QPoint& globalPosition);
    void runMenuAction(const QString& value);
    void setError(const QString& error);

    void openPayment(const QString& playerId);
    void openInvoice(const QString& playerId);
    void openFees();
    void openExpenses();
    void openInvoices();

    shell::ShellHost& m_shell;
    QString m_tournamentId;
    FinanceScreensOptions m_options;
    shell::RefreshWhenShown* m_refresh;

    // What the last refresh read.
    bool m_found = false;
    bool m_demo = false;
    QString m_currency = QStringLiteral("EUR");
    QList<core::TournamentPlayer> m_players;
    QList<core::EntryFeeStanding> m_standings;
    FinanceSummary m_summary;

    // View state.
    FinanceFilter m_filter = FinanceFilter::all;
    QString m_error;
    FinanceLayout m_layout;
    QString m_chipsSignature;

    QScrollArea* m_scroll;
    QWidget* m_content;
    QVBoxLayout* m_column;
    QLabel* m_title;
    QLabel* m_subtitle;
    kit::LabelBadge* m_demoBadge;
    QPushButton* m_expensesButton;
    QPushButton* m_invoicesButton;
    QPushButton* m_feesButton;
    QToolButton* m_moreButton;
    QMenu* m_moreMenu;
    kit::ErrorNote* m_errorNote;
    QWidget* m_summaryBox;
    QGridLayout* m_summaryGrid;
    kit::MetricTile* m_outstandingTile = nullptr;
    kit::MetricTile* m_receivedTile = nullptr;
    kit::MetricTile* m_reviewTile = nullptr;
    kit::MetricTile* m_creditTile = nullptr;
    bool m_tilesCompact = false;
    QWidget* m_searchBar;
    QGridLayout* m_searchGrid;
    QLineEdit* m_search;
    QWidget* m_chipsHolder;
    QHBoxLayout* m_chipsLayout;
    kit::KitChoiceChips* m_chips = nullptr;
    QWidget* m_tableHeader;
    QList<QLabel*> m_headerLabels;
    QLabel* m_empty;
    FinanceEntrantList* m_list;
};

} // namespace bv::screens
