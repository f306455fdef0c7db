#pragma once

// The Tournaments section: every tournament of the workspace, one row per event, in a model/view
// list whose rows are painted by a delegate as they come into view. From it the organizer opens a
// tournament, creates one, imports files, opens the sample tournament, manages the groups of an
// event or deletes a single tournament. Object names: "tournament-list", "tournaments-new",
// "tournaments-import", "tournaments-open-demo", "tournaments-empty".

#include "screens/tournaments/tournament_list_rows.h"

#include <QAbstractListModel>
#include <QListView>
#include <QStyledItemDelegate>
#include <QWidget>

class QBoxLayout;
class QLabel;
class QPushButton;

namespace bv::kit {
class EntranceMotionScope;
class ListEntrances;
}
namespace bv::shell {
class ShellHost;
}

namespace bv::screens {

class TournamentListModel final : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role
    {
        RowRole = Qt::UserRole + 1,
        KeyRole,
    };

    explicit TournamentListModel(QObject* parent = nullptr);

    void setRows(QList<TournamentListRow> rows, const QString& selectedId);
    const TournamentListRow& row(int index) const { return m_rows[index]; }
    const QList<TournamentListRow>& rows() const { return m_rows; }
    const QString& selectedId() const { return m_selected; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    QList<TournamentListRow> m_rows;
    QString m_selected;
};

class TournamentListView;

class TournamentListDelegate final : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit TournamentListDelegate(TournamentListView* view);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event,
                   QAbstractItemView* view,
                   const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

private:
    TournamentListView* m_view;
};

// The list itself: the rows' hover, the trailing button, the entrance of rows and the taps.
class TournamentListView final : public QListView
{
    Q_OBJECT

public:
    explicit TournamentListView(QWidget* parent = nullptr);

    TournamentListModel* listModel() const { return m_model; }
    // The row's box inside the centred column, and the trailing button within it.
    QRect rowBox(const QRect& itemRect) const;
    QRect buttonRect(const QRect& itemRect) const;
    QRect buttonRect(int row) const;
    int hoveredRow() const { return m_hoveredRow; }
    bool isButtonHovered() const { return m_buttonHovered; }
    // The eased entrance of the row (1 once in place).
    qreal entranceValue(const QString& key);

signals:
    void rowTapped(int row);
    void buttonTapped(int row);

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    TournamentListModel* m_model;
    int m_hoveredRow = -1;
    bool m_buttonHovered = false;
    kit::ListEntrances* m_entrances;
};

class TournamentListSection final : public QWidget
{
    Q_OBJECT

public:
    // The footer, when given, stands under the header (a line about the workspace as a whole).
    explicit TournamentListSection(shell::ShellHost& shell, QWidget* footer = nullptr, QWidget* parent = nullptr);

    TournamentListView* view() const { return m_view; }
    int rowCount() const;
    bool showsEmptyState() const;
    bool actionsBesideTitle() const { return m_besideTitle; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    void arrangeHeader();
    void openRow(int row);
    void onButton(int row);

    shell::ShellHost& m_shell;
    kit::EntranceMotionScope* m_scope;
    QWidget* m_header = nullptr;
    QBoxLayout* m_headerLayout = nullptr;
    QLabel* m_title = nullptr;
    QWidget* m_actions = nullptr;
    QPushButton* m_demo = nullptr;
    QWidget* m_footer = nullptr;
    QWidget* m_empty = nullptr;
    TournamentListView* m_view = nullptr;
    bool m_besideTitle = true;
};

} // namespace bv::screens
