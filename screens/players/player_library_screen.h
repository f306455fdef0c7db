#pragma once

// The "Player library" section: the FIDE database (the FIDE screens' search panel, kept alive across
// view switches) and the organizer's own "My players" records with search and sort. It opens on the
// FIDE database view.

#include "core/directory_player.h"
#include "screens/players/player_navigation.h"

#include <QAbstractListModel>
#include <QListView>
#include <QPointer>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

namespace bv::kit {
class PlayerSortControl;
}

namespace bv::screens {
class ChoiceChip;
}

namespace bv::players {

// One "My players" row: the record and the number of tournaments the person played.
struct LibraryRow
{
    core::DirectoryPlayer record;
    int tournaments = 0;
};

class LibraryListModel final : public QAbstractListModel
{
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    void setRows(QList<LibraryRow> rows);
    const QList<LibraryRow>& rows() const { return m_rows; }
    int rowCount(const QModelIndex& parent = {}) const override;
    // Qt::DisplayRole the name; Qt::UserRole the record id.
    QVariant data(const QModelIndex& index, int role) const override;

private:
    QList<LibraryRow> m_rows;
};

class PlayerLibraryScreen final : public QWidget
{
    Q_OBJECT

public:
    PlayerLibraryScreen(shell::ShellHost& shell, SharedOptions options, QWidget* parent = nullptr);

    bool isFideView() const { return m_fideView; }
    void setFideView(bool fideView);
    QListView* list() const { return m_list; }
    LibraryListModel* model() const { return m_model; }
    void refresh();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuildSortControl();

    shell::ShellHost& m_shell;
    SharedOptions m_options;
    bool m_fideView = true;
    core::PlayerLibrarySort m_sort = core::PlayerLibrarySort::name;
    bool m_descending = false;
    QVBoxLayout* m_column;
    QWidget* m_headerRow;
    QWidget* m_newButton;
    screens::ChoiceChip* m_fideChip;
    screens::ChoiceChip* m_mineChip;
    QWidget* m_fidePanel = nullptr;
    QWidget* m_mine;
    QLineEdit* m_search;
    QWidget* m_sortHolder;
    kit::PlayerSortControl* m_sortControl = nullptr;
    QLabel* m_count;
    QStackedWidget* m_mineBody;
    QListView* m_list;
    LibraryListModel* m_model;
    QLabel* m_emptyTitle;
    QLabel* m_emptyMessage;
    QPushButton* m_emptyButton;
};

} // namespace bv::players
