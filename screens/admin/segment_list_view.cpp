/*
 * Makes a list as tall as the sum of its rows and turns Enter and Space into a choice of the
 * current row. The height comes from the row size hints added up in sizeHint(), and a model reset
 * makes the surrounding layout ask for it again. The interactive flag decides whether the list
 * takes focus and shows a hand cursor.
 */
#include "screens/admin/segment_list_view.h"

#include <QKeyEvent>

namespace bv::admin {

SegmentListView::SegmentListView(bool interactive, QWidget* parent)
    : QListView(parent)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setUniformItemSizes(true);
    setMouseTracking(interactive);
    setFocusPolicy(interactive ? Qt::StrongFocus : Qt::NoFocus);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QListView { background: transparent; border: none; }"));
    if (interactive) {
        viewport()->setCursor(Qt::PointingHandCursor);
    }
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QSize SegmentListView::sizeHint() const
{
    int height = 0;
    if (model()) {
        // Three rows of 34 px give a height of 102; with no model or no rows it is 0.
        for (int row = 0; row < model()->rowCount(); ++row) {
            height += sizeHintForRow(row);
        }
    }
    return QSize(QListView::sizeHint().width(), height);
}

QSize SegmentListView::minimumSizeHint() const
{
    // The width may shrink to nothing, but the height may not, because rows cut off could not be
    // scrolled to.
    return QSize(0, sizeHint().height());
}

void SegmentListView::keyPressEvent(QKeyEvent* event)
{
    if ((event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && currentIndex().isValid()) {
        // Returning here keeps the base class from handling the same key a second time.
        emit activated(currentIndex());
        event->accept();
        return;
    }
    QListView::keyPressEvent(event);
}

void SegmentListView::setModel(QAbstractItemModel* model)
{
    QListView::setModel(model);
    if (model) {
        connect(model, &QAbstractItemModel::modelReset, this, [this] { updateGeometry(); });
    }
}

} // namespace bv::admin
