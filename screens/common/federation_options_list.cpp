/*
 * Shows the offers in a list view set inside a hand-painted raised box. Offers and highlight come
 * in through setOptions and setHighlighted, and a clicked row goes out through the chosen signal.
 * The highlight is the view's own selection, not a separate field. The widget is larger than its
 * visible box by the shadow's margin, so callers place it with setBox, not setGeometry.
 */
#include "screens/common/federation_options_list.h"

#include "screens/common/federation_option_delegate.h"
#include "screens/common/federation_options_model.h"
#include "shell/theme/painters.h"
#include "shell/theme/workspace_theme.h"

#include <QListView>
#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace bv::screens {
namespace {

constexpr qreal Radius = 9;
// Between the border and the first and last rows, so the rounded corners do not cut them.
constexpr int InnerPadding = 4;

} // namespace

// QRect's bottom is its last pixel row, hence the + 1. With the area's rows 8 to 591, a field at
// 100 to 139 and gap 4, there are 448 below and 88 above, so a 280-high list starts at 144. A
// field at 500 to 539 leaves 48 below and 488 above, so it starts at 216. Without room on either
// side the height is 0.
QRect federationOptionsBox(const QRect& field, const QRect& area, int rowsHeight, int gap)
{
    const int below = area.bottom() - field.bottom() - gap;
    const int above = field.top() - area.top() - gap;
    const bool down = below >= above;
    const int height = std::max(0, std::min(rowsHeight, down ? below : above));
    const int top = down ? field.bottom() + 1 + gap : field.top() - gap - height;
    return {field.left(), top, field.width(), height};
}

FederationOptionsList::FederationOptionsList(QWidget* parent)
    : QWidget(parent)
    , m_model(new FederationOptionsModel(this))
    , m_view(new QListView(this))
{
    setObjectName(QStringLiteral("federation-options"));
    setFocusPolicy(Qt::NoFocus);
    m_view->setObjectName(QStringLiteral("federation-options-view"));
    m_view->setModel(m_model);
    m_view->setItemDelegate(new FederationOptionDelegate(m_view));
    m_view->setFrameShape(QFrame::NoFrame);
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_view->setUniformItemSizes(true);
    m_view->setMouseTracking(true);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The picker's field keeps the keyboard focus while a row is clicked or the list scrolled.
    m_view->setFocusPolicy(Qt::NoFocus);
    m_view->viewport()->setFocusPolicy(Qt::NoFocus);
    m_view->verticalScrollBar()->setFocusPolicy(Qt::NoFocus);
    // The view stays see-through so that the box from paintEvent shows behind the rows.
    m_view->viewport()->setAutoFillBackground(false);
    m_view->setStyleSheet(QStringLiteral("QListView { background: transparent; border: none; }"));
    auto* column = new QVBoxLayout(this);
    // Shadow margin plus the 1-pixel border; boxHeight counts the same border and padding, so
    // change both together.
    const int inset = margin() + 1;
    column->setContentsMargins(inset, inset + InnerPadding, inset, inset + InnerPadding);
    column->addWidget(m_view);
    connect(m_view, &QListView::clicked, this, [this](const QModelIndex& index) {
        if (index.isValid() && index.row() < m_model->options().size()) {
            emit chosen(m_model->options()[index.row()]);
        }
    });
}

int FederationOptionsList::margin() const
{
    return theme::elevationMargin(theme::Elevation::raised);
}

void FederationOptionsList::setOptions(QList<core::FederationInfo> options, int highlighted)
{
    // A model reset drops the view's selection, so the highlight is set after the offers.
    m_model->setOptions(std::move(options));
    setHighlighted(highlighted);
}

const QList<core::FederationInfo>& FederationOptionsList::options() const
{
    return m_model->options();
}

int FederationOptionsList::highlighted() const
{
    const QModelIndex current = m_view->currentIndex();
    return current.isValid() && m_view->selectionModel()->isSelected(current) ? current.row() : -1;
}

void FederationOptionsList::setHighlighted(int row)
{
    if (row < 0 || row >= m_model->rowCount()) {
        m_view->selectionModel()->clear();
        return;
    }
    const QModelIndex index = m_model->index(row);
    m_view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    m_view->scrollTo(index);
}

void FederationOptionsList::moveHighlight(int step)
{
    const int rows = m_model->rowCount();
    if (rows == 0) {
        return;
    }
    const int from = highlighted();
    // With 5 rows and no highlight, a step of 1 goes from -1 to row 0 and one of -1 from 5 to row
    // 4. From row 0, -1 % 5 is -1, and adding 5 before the second % gives 4.
    const int start = from < 0 ? (step > 0 ? -1 : rows) : from;
    setHighlighted(((start + step) % rows + rows) % rows);
}

int FederationOptionsList::boxHeight() const
{
    const int rows = m_model->rowCount() * FederationOptionDelegate::RowHeight;
    // Three rows need 144 + 10 = 154; six would need 298 and get 280.
    return std::min(MaximumHeight, rows + 2 * (1 + InnerPadding));
}

void FederationOptionsList::setBox(const QRect& box)
{
    const int m = margin();
    setGeometry(box.adjusted(-m, -m, m, m));
}

QRect FederationOptionsList::box() const
{
    const int m = margin();
    return geometry().adjusted(m, m, -m, -m);
}

void FederationOptionsList::paintEvent(QPaintEvent*)
{
    const theme::WorkspaceTheme& t = theme::themeOf();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const int m = margin();
    const QRectF box = QRectF(rect()).adjusted(m, m, -m, -m);
    theme::paintElevation(p, box, Radius, theme::Elevation::raised);
    p.setPen(QPen(t.scheme.outlineVariant, 1));
    p.setBrush(t.colors.popover);
    // The half-pixel inset centres the 1-pixel border on whole pixels, which keeps it sharp.
    p.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), Radius, Radius);
}

} // namespace bv::screens
