/*
 * Shows the agenda rows and turns pointer and key input into tournamentOpened. The view is its
 * delegate's surface: the delegate asks it for the hovered row and the wrap width. Whatever may
 * change row heights, such as new rows, another viewport width or a theme change, leads to fit,
 * which lays the rows out again and, in fitted mode, fixes the view's height to their sum. Clicks
 * and keys meet in open, which ignores rows that are not tournaments.
 */
#include "screens/calendar/calendar_agenda_view.h"

#include "screens/calendar/calendar_agenda_model.h"
#include "shell/theme/theme_style.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace bv::screens {

CalendarAgendaView::CalendarAgendaView(QWidget* parent)
    : QListView(parent)
    , m_model(new CalendarAgendaModel(this))
{
    setModel(m_model);
    setItemDelegate(new CalendarAgendaDelegate(*this, this));
    setMouseTracking(true);
    setFrameShape(QFrame::NoFrame);
    setSelectionMode(QAbstractItemView::NoSelection);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setResizeMode(QListView::Adjust);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    // The rows' heights follow the width their texts wrap at.
    connect(m_model, &QAbstractItemModel::modelReset, this, &CalendarAgendaView::fit);
    connect(m_model, &QAbstractItemModel::dataChanged, this, &CalendarAgendaView::fit);
}

void CalendarAgendaView::setFitsContents(bool fits)
{
    if (m_fits == fits) {
        return;
    }
    m_fits = fits;
    setVerticalScrollBarPolicy(fits ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    // fit fixed the height through the minimum and maximum; both must be released before the list
    // can be resized again.
    if (!fits) {
        setMinimumHeight(0);
        setMaximumHeight(QWIDGETSIZE_MAX);
    }
    fit();
}

int CalendarAgendaView::rowWidth() const
{
    return viewport()->width();
}

QRect CalendarAgendaView::rowRect(const QString& key) const
{
    const int row = m_model->rowOfKey(key);
    return row < 0 ? QRect() : visualRect(m_model->index(row));
}

void CalendarAgendaView::fit()
{
    // Remembered so that resizeEvent can tell a new width from a new height. setFixedHeight below
    // causes a resize itself, and without this check that would call fit again.
    m_fittedWidth = viewport()->width();
    if (!m_fits) {
        scheduleDelayedItemsLayout();
        return;
    }
    int height = 0;
    for (const CalendarAgendaRow& row : m_model->rows()) {
        height += calendarAgendaRowHeight(row, m_fittedWidth);
    }
    // The frame takes its width at the top and at the bottom.
    setFixedHeight(height + 2 * frameWidth());
    scheduleDelayedItemsLayout();
}

void CalendarAgendaView::resizeEvent(QResizeEvent* event)
{
    QListView::resizeEvent(event);
    if (viewport()->width() != m_fittedWidth) {
        fit();
    }
}

void CalendarAgendaView::changeEvent(QEvent* event)
{
    QListView::changeEvent(event);
    // The rows' heights follow the text size.
    if (theme::isThemeChange(event)) {
        fit();
    }
}

void CalendarAgendaView::mouseMoveEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    // The model makes tournament lines alone selectable, so the heading and the empty text count
    // as no row and keep the arrow cursor.
    const int row = index.isValid() && (index.flags() & Qt::ItemIsSelectable) ? index.row() : -1;
    if (row != m_hovered) {
        m_hovered = row;
        viewport()->setCursor(row >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
        viewport()->update();
    }
    QListView::mouseMoveEvent(event);
}

void CalendarAgendaView::mouseReleaseEvent(QMouseEvent* event)
{
    QListView::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton) {
        // The row under the pointer at release counts, not the one pressed.
        open(indexAt(event->position().toPoint()));
    }
}

void CalendarAgendaView::leaveEvent(QEvent* event)
{
    m_hovered = -1;
    viewport()->update();
    QListView::leaveEvent(event);
}

void CalendarAgendaView::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        // Without a current row the key goes on to QListView.
        if (currentIndex().isValid()) {
            open(currentIndex());
            return;
        }
    }
    QListView::keyPressEvent(event);
}

void CalendarAgendaView::open(const QModelIndex& index)
{
    const std::optional<CalendarAgendaRow> row = calendarAgendaRowAt(index);
    if (row && row->kind == CalendarAgendaRow::Kind::event) {
        emit tournamentOpened(row->id);
    }
}

} // namespace bv::screens
