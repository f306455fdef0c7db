/*
 * Shows the accounts model as a column of cards that never scrolls by itself: its size hint is the
 * sum of the row heights, and the surrounding layout is asked to read it again when the model
 * resets or the list is resized. Mouse actions arrive through the delegate and key actions are
 * handled here, and both end in the same signal or the same check state change in the model.
 */
#include "screens/admin/account_card_list.h"

#include "screens/admin/account_card_delegate.h"
#include "screens/admin/accounts_list_model.h"

#include <QKeyEvent>

namespace bv::admin {

AccountCardList::AccountCardList(AccountsListModel* model, QWidget* parent)
    : QListView(parent)
    , m_model(model)
{
    setObjectName(QStringLiteral("accounts-cards"));
    setModel(model);
    setModelColumn(AccountsListModel::SelectColumn);
    auto* delegate = new AccountCardDelegate(this);
    setItemDelegate(delegate);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The selected accounts live in the model, so the view's own selection is off; the current
    // index still moves and is what the keys act on.
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Move events without a pressed button are needed for the hover fill of the cards.
    setMouseTracking(true);
    setResizeMode(QListView::Adjust);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setStyleSheet(QStringLiteral("QListView { background: transparent; border: none; }"));
    viewport()->setAutoFillBackground(false);
    connect(delegate, &AccountCardDelegate::openRequested, this, &AccountCardList::openRequested);
    connect(model, &QAbstractItemModel::modelReset, this, [this] { updateGeometry(); });
}

QSize AccountCardList::sizeHint() const
{
    int height = 0;
    for (int row = 0; row < m_model->rowCount(); ++row) {
        height += sizeHintForRow(row);
    }
    return QSize(320, height);
}

QSize AccountCardList::minimumSizeHint() const
{
    return QSize(0, sizeHint().height());
}

// Space is accepted even when the list is not interactive, so it does nothing then rather than
// reaching the base class. Without a current row the keys go to the base class.
void AccountCardList::keyPressEvent(QKeyEvent* event)
{
    const QModelIndex current = currentIndex();
    if (current.isValid() && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        emit openRequested(current.row());
        event->accept();
        return;
    }
    if (current.isValid() && event->key() == Qt::Key_Space) {
        if (m_model->isInteractive()) {
            const bool selected = current.data(AccountsListModel::SelectedRole).toBool();
            m_model->setData(current, selected ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
        }
        event->accept();
        return;
    }
    QListView::keyPressEvent(event);
}

void AccountCardList::resizeEvent(QResizeEvent* event)
{
    QListView::resizeEvent(event);
    updateGeometry();
}

} // namespace bv::admin
