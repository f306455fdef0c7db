#pragma once

// The administrator dashboard at "/admin": the header with the refresh action, the statistic
// cards and the usage insights once accounts have loaded, and the accounts list with its quick
// views, search, filters, selection, paging and CSV export; an account opens in a drawer at the
// end edge. Without administrator access it shows only the access sentence. It owns its
// AdminDashboardState, which loads while the page exists and drops late answers when it closes.
// Object names: "admin-dashboard", "refresh-dashboard", "admin-access-required", "accounts-heading",
// "export-page", "admin-view-all", "admin-view-unverified", "search-users", "clear-search",
// "toggle-filters", "reset-filters", "activity-filter", "sort-filter", "accounts-progress",
// "accounts-error", "accounts-try-again", "selection-bar", "selection-count", "export-selected",
// "clear-selection", "accounts-list-card", "accounts-empty", "empty-reset-filters",
// "accounts-loading", "accounts-range", "select-page", "previous-page", "next-page",
// "accounts-updated", "account-details".

#include "screens/admin/admin_screen_seams.h"
#include "shell/kit/page.h"

#include <QList>

#include <memory>

class QAbstractButton;
class QBoxLayout;
class QComboBox;
class QLineEdit;
class QProgressBar;
class QScrollArea;
class QStackedWidget;

namespace bv::store {
class AccountActivityTracker;
}

namespace bv::admin {

class AccountCardList;
class AccountDetailsPanel;
class AccountStatCards;
class AccountsListModel;
class AccountsTable;
class AdminCard;
class AdminDashboardState;
class AdminLabel;
class AdminNotice;
class UsageInsightsSection;

class AdminDashboardPage final : public kit::PageFrame
{
    Q_OBJECT

public:
    AdminDashboardPage(store::AccountActivityTracker& tracker, AdminScreenSeams seams, QWidget* parent = nullptr);
    ~AdminDashboardPage() override;

    AdminDashboardState& state() const { return *m_state; }
    UsageInsightsSection* usageInsights() const { return m_insights; }
    AccountDetailsPanel* detailsPanel() const { return m_details; }
    AccountsListModel* accountsModel() const { return m_model; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void buildFilterPanel(QBoxLayout* column);
    void buildList(QBoxLayout* column);
    void refresh();
    void relayout();
    void placeDetails();
    void scrollToAccounts();
    void exportCsv(bool selectedOnly);

    store::AccountActivityTracker& m_tracker;
    AdminScreenSeams m_seams;
    std::unique_ptr<AdminDashboardState> m_state;

    QAbstractButton* m_refresh;
    QStackedWidget* m_stack;
    QScrollArea* m_scroll;
    QWidget* m_content;
    AccountStatCards* m_statCards;
    UsageInsightsSection* m_insights = nullptr;
    QBoxLayout* m_insightsSlot;
    QWidget* m_accountsHeading;
    QAbstractButton* m_exportPage;
    QList<QAbstractButton*> m_quickViews;
    QWidget* m_searchRow;
    QBoxLayout* m_searchLayout;
    QLineEdit* m_search;
    QAbstractButton* m_clearSearch;
    QAbstractButton* m_toggleFilters;
    QAbstractButton* m_resetFilters;
    QWidget* m_filterFields;
    QBoxLayout* m_filterFieldsLayout;
    QWidget* m_activityField;
    QWidget* m_sortField;
    QComboBox* m_activity;
    QComboBox* m_sort;
    QProgressBar* m_progress;
    AdminNotice* m_error;
    AdminLabel* m_errorText;
    AdminLabel* m_errorHint;
    QAbstractButton* m_tryAgain;
    AdminNotice* m_selectionBar;
    AdminLabel* m_selectionCount;
    QAbstractButton* m_exportSelected;
    QAbstractButton* m_clearSelection;
    AccountsListModel* m_model;
    AdminCard* m_tableCard;
    AccountsTable* m_table;
    AccountCardList* m_cards;
    AdminCard* m_empty;
    AdminLabel* m_emptyTitle;
    QAbstractButton* m_emptyReset;
    AdminLabel* m_loadingText;
    QWidget* m_footer;
    AdminLabel* m_range;
    QAbstractButton* m_selectPage;
    QAbstractButton* m_previous;
    QAbstractButton* m_next;
    AdminLabel* m_updated;
    AccountDetailsPanel* m_details;
    bool m_wideList = false;
};

} // namespace bv::admin
