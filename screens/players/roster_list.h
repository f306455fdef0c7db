#pragma once

// The entrant list of the Players section: a model of the shown entrants, a delegate that paints a
// row by the width it gets (pairing number from 600, the finance actions from 900, the FIDE ID from
// 1000, the row menu below 900), and the list view that turns clicks on a row's parts into the
// section's actions. One painted row per entrant, so a field of a thousand stays light.

#include "core/tournament_player.h"
#include "players/entrant_payment.h"
#include "players/roster_rules.h"

#include <QAbstractListModel>
#include <QListView>
#include <QStyledItemDelegate>

#include <functional>
#include <optional>

namespace bv::kit {
class ListEntrances;
}

namespace bv::players {

struct RosterRow
{
    core::TournamentPlayer player;
    std::optional<EntryPaymentStatus> payment;
};

class RosterListModel final : public QAbstractListModel
{
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    void setRows(QList<RosterRow> rows);
    const QList<RosterRow>& rows() const { return m_rows; }
    int rowCount(const QModelIndex& parent = {}) const override;
    // Qt::DisplayRole and Qt::AccessibleTextRole: the entrant's name with its number and rating;
    // Qt::UserRole: the pairing number.
    QVariant data(const QModelIndex& index, int role) const override;

private:
    QList<RosterRow> m_rows;
};

// Where a row's clickable parts lie, relative to the row.
struct RosterRowParts
{
    QRectF number;
    QRectF avatar;
    QRectF text;
    QRectF fideId;
    QRectF rating;
    QRectF paymentButton;
    QRectF invoiceButton;
    QRectF trailing;
};
RosterRowParts rosterRowParts(const QRectF& row, const RosterRowLayout& layout);

class RosterListView;

class RosterRowDelegate final : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit RosterRowDelegate(RosterListView* view);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    RosterListView* m_view;
};

class RosterListView final : public QListView
{
    Q_OBJECT

public:
    struct Actions
    {
        std::function<void(const core::TournamentPlayer&)> open;
        std::function<void(const core::TournamentPlayer&)> payment;
        std::function<void(const core::TournamentPlayer&)> invoice;
    };

    explicit RosterListView(QWidget* parent = nullptr);

    RosterListModel* rosterModel() const { return m_model; }
    // The rows' staggered entrance, keyed "player-<pairing number>".
    kit::ListEntrances* entrances() const { return m_entrances; }
    void setActions(Actions actions) { m_actions = std::move(actions); }
    void setRows(QList<RosterRow> rows, bool demo);
    bool isDemo() const { return m_demo; }
    RosterRowLayout rowLayout() const;
    // The part of the row at a point of the viewport: "open", "payment", "invoice" or "menu".
    QString partAt(const QPoint& point) const;
    // The row menu's entries, as the narrow rows offer them.
    void showRowMenu(const core::TournamentPlayer& player, const QPoint& globalPosition);
    // The parts of the current row that the keyboard reaches, Left and Right walking them: the row
    // itself, then the payment status button and the invoice button while the finance actions show.
    QStringList keyboardParts() const;
    // The part Return or Space runs on the current row: "open", "payment" or "invoice".
    const QString& focusedPart() const { return m_focusedPart; }

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    void activate(const QModelIndex& index, const QString& part, const QPoint& globalPosition);

    RosterListModel* m_model;
    RosterRowDelegate* m_delegate;
    kit::ListEntrances* m_entrances;
    Actions m_actions;
    bool m_demo = false;
    QPersistentModelIndex m_hovered;
    QString m_focusedPart = QStringLiteral("open");
};

} // namespace bv::players
