#pragma once

// The entrant rows of the Finance section: a model of the shown entrants with the texts of each
// row, a delegate that paints a row as a table row (Player, Entry fee, Received, Remaining, Status,
// actions) or as a compact row (name and badge, the remaining amount, a menu button), and a list
// view that turns clicks and keys into the section's actions. One painted row per entrant.
// Keyboard: the arrows Up and Down choose the row; Left and Right move between the row and its
// buttons (the payment action and the invoice button, or the menu button); Return or Space runs
// the chosen one; the Menu key or Shift+F10 opens the row menu.

#include "core/event_operations.h"
#include "core/tournament_player.h"

#include <QAbstractListModel>
#include <QListView>
#include <QStyledItemDelegate>

namespace bv::screens {

struct FinanceRow
{
    core::TournamentPlayer player;
    core::EntryFeeStanding standing;
    // The row's identity: "finance-player-" and the entrant's library id (see financeEntrantKey).
    QString key;
};

class FinanceEntrantModel final : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role
    {
        KeyRole = Qt::UserRole + 1,
        PlayerIdRole,
        ClubRole,
        FeeTextRole,
        ReceivedTextRole,
        RemainingTextRole,
        RemainingCaptionRole,
        StatusRole, // the EntryPaymentStatus as an int
        ActionLabelRole,
    };

    using QAbstractListModel::QAbstractListModel;

    // Replaces the rows; a list of the same entrants in the same order only tells that its data
    // changed, so the current row and the scroll stay.
    void setRows(QList<FinanceRow> rows);
    const QList<FinanceRow>& rows() const { return m_rows; }
    int rowCount(const QModelIndex& parent = {}) const override;
    // Qt::DisplayRole: the name; Qt::AccessibleTextRole: the name, the status and the remaining
    // amount; the roles above.
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    QList<FinanceRow> m_rows;
};

// The columns of the table layout in a row (the header row uses the same): Player takes what is
// left; Entry fee 100, Received 100 and Remaining 110 wide, 16 apart; Status 116 after 24; the
// actions 186 after 12, only when the tournament is not a demo.
struct FinanceColumns
{
    QRectF player;
    QRectF fee;
    QRectF received;
    QRectF remaining;
    QRectF status;
    QRectF actions; // empty for a demo
};
FinanceColumns financeTableColumns(const QRectF& row, bool demo);

// The clickable parts of a row, relative to the view.
struct FinanceRowParts
{
    QRectF action;  // table: the payment action's text button
    QRectF invoice; // table: the invoice icon button
    QRectF menu;    // compact: the menu button
};

class FinanceEntrantList;

class FinanceRowDelegate final : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit FinanceRowDelegate(FinanceEntrantList* list);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    FinanceEntrantList* m_list;
};

class FinanceEntrantList final : public QListView
{
    Q_OBJECT

public:
    // The parts a row offers to the keyboard, in the order Left and Right walk them.
    enum class Part
    {
        row,
        action,
        invoice,
        menu,
    };

    explicit FinanceEntrantList(QWidget* parent = nullptr);

    FinanceEntrantModel* entrantModel() const { return m_model; }
    void setRows(QList<FinanceRow> rows);
    // The table layout, or the compact one; demo rows offer no actions and do not react.
    void setPresentation(bool table, bool demo);
    bool isTable() const { return m_table; }
    bool isDemo() const { return m_demo; }

    // The height of one row, and of all rows together (the section scrolls, not the list).
    int rowHeight() const;
    int contentHeight() const;

    FinanceRowParts rowParts(const QRect& row) const;
    // The part at a point of the viewport: "action", "invoice", "menu", "row", or "" off the rows.
    QString partAt(const QPoint& point) const;
    // The parts of a row that the keyboard reaches, and the one it stands on.
    QList<Part> keyboardParts() const;
    Part focusedPart() const { return m_part; }
    // Runs what a part stands for on a row, as a click or Return does.
    void activate(int row, Part part);

signals:
    // The entrant's library id; the section opens its payment page or a new invoice for it.
    void paymentRequested(const QString& playerId);
    void invoiceRequested(const QString& playerId);
    // The row menu, at a global position.
    void menuRequested(int row, const QPoint& globalPosition);
    // The current row moved to this rectangle of the list (the keyboard walked to it).
    void currentRowMoved(const QRect& rect);

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    void openMenu(int row);

    FinanceEntrantModel* m_model;
    FinanceRowDelegate* m_delegate;
    bool m_table = false;
    bool m_demo = false;
    Part m_part = Part::row;
};

} // namespace bv::screens
