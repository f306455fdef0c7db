#pragma once

// The Players section of an individual tournament: the toolbar (heading with the counts, the adding
// actions, the statistics switch, the search and the payment filter), the late-entrant note and the
// entrant list. It holds only the search text, the payment filter and the statistics switch; every
// change goes through the pages and actions it opens.

#include "screens/players/player_navigation.h"

#include <QWidget>

#include <optional>

class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QStackedWidget;
class QToolButton;

namespace bv::kit {
class InfoNote;
}

namespace bv::players {

class RosterListView;

class RosterSection final : public QWidget
{
    Q_OBJECT

public:
    RosterSection(shell::ShellHost& shell, SharedOptions options, QWidget* parent = nullptr);

    // Reads the selected tournament again and shows it.
    void refresh();
    RosterListView* list() const { return m_list; }
    const std::optional<EntryPaymentStatus>& paymentFilter() const { return m_filter; }
    void setPaymentFilter(std::optional<EntryPaymentStatus> filter);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void buildToolbar();
    void relayoutToolbar();
    void refreshRows();
    void refreshStatistics();
    void arrangeStatistics();
    void restyle();
    void toggleStatistics();
    void runAction(const QString& action);

    shell::ShellHost& m_shell;
    SharedOptions m_options;
    QString m_tournamentId;
    std::optional<EntryPaymentStatus> m_filter;
    bool m_statisticsShown = false;
    bool m_demo = false;
    int m_total = 0;
    int m_shown = 0;

    QLabel* m_title = nullptr;
    QLabel* m_heading = nullptr;
    QPushButton* m_statisticsButton = nullptr;
    QPushButton* m_myPlayersButton = nullptr;
    QPushButton* m_fideButton = nullptr;
    QPushButton* m_addButton = nullptr;
    QPushButton* m_moreButton = nullptr;
    QMenu* m_moreMenu = nullptr;
    QLineEdit* m_search = nullptr;
    QComboBox* m_filterField = nullptr;
    QToolButton* m_filterMenuButton = nullptr;
    QMenu* m_filterMenu = nullptr;
    QWidget* m_statistics = nullptr;
    QGridLayout* m_statisticsGrid = nullptr;
    QList<QWidget*> m_statisticTiles;
    int m_statisticsPerLine = 0;
    kit::InfoNote* m_note = nullptr;
    QStackedWidget* m_body = nullptr;
    QWidget* m_listCard = nullptr;
    RosterListView* m_list = nullptr;
    QWidget* m_empty = nullptr;
    QLabel* m_emptyTitle = nullptr;
};

} // namespace bv::players
