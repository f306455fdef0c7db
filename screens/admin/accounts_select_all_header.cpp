/*
 * Paints the table heading and turns a press on its first section into a request to select or
 * clear the whole page. It stores no check state: painting and clicking both ask the model, so the
 * heading must be repainted after the model changes. The new state comes back through the model
 * once the receiver of toggled() has acted.
 */
#include "screens/admin/accounts_select_all_header.h"

#include "screens/admin/accounts_list_model.h"
#include "shell/theme/workspace_theme.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>

namespace bv::admin {
namespace {

// The empty space at the right of a section. The table's delegate uses the same number for its
// cells, and the two must stay equal for titles and values to line up.
constexpr int ColumnGap = 22;

} // namespace

AccountsSelectAllHeader::AccountsSelectAllHeader(AccountsListModel* model, QWidget* parent)
    : QHeaderView(Qt::Horizontal, parent)
    , m_model(model)
{
    setObjectName(QStringLiteral("accounts-select-all"));
    setSectionsClickable(true);
}

bool AccountsSelectAllHeader::isChecked() const
{
    return m_model->allSelected();
}

bool AccountsSelectAllHeader::isUsable() const
{
    // A page without accounts has nothing to select, so the box is disabled even while the model
    // is interactive.
    return m_model->isInteractive() && m_model->rowCount() > 0;
}

QRect AccountsSelectAllHeader::boxRect() const
{
    const int side = style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, this);
    // Starting from the section's viewport position makes the box follow sideways scrolling. The
    // 14 is the same shift that the delegate applies to the check boxes in the rows.
    const int x = sectionViewportPosition(AccountsListModel::SelectColumn) + 14 + 4;
    return QRect(x, (height() - side) / 2, side, side);
}

void AccountsSelectAllHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    const theme::WorkspaceTheme& t = theme::themeOf();
    painter->save();
    painter->fillRect(rect, Qt::transparent);
    painter->setPen(QPen(t.line(), 1));
    painter->drawLine(rect.bottomLeft(), rect.bottomRight());
    if (logicalIndex == AccountsListModel::SelectColumn) {
        QStyleOptionButton box;
        box.rect = boxRect();
        box.state = QStyle::State_None;
        // Without the enabled flag the style draws the box as disabled.
        if (isUsable()) {
            box.state |= QStyle::State_Enabled;
        }
        // Full selection must be tested first, because anySelected() is true in that case too.
        if (isChecked()) {
            box.state |= QStyle::State_On;
        } else if (m_model->anySelected()) {
            // Filled like a checked box, with a dash instead of the tick.
            box.state |= QStyle::State_On | QStyle::State_NoChange;
        } else {
            box.state |= QStyle::State_Off;
        }
        style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, this);
    } else {
        // Titles come from the model, so the details section gets an empty text and shows just the
        // line below it.
        const QString text = m_model->headerData(logicalIndex, Qt::Horizontal).toString();
        const QFont font = t.font(theme::TextRole::labelMedium);
        painter->setFont(font);
        painter->setPen(t.colors.mutedForeground);
        // The gap is taken off the text area and not off the section, so the line above still
        // spans the full width. Right-aligned "Events" thus ends 22 pixels before the section's
        // edge, as its numbers do.
        QRect textRect = rect;
        if (logicalIndex != AccountsListModel::OpenColumn) {
            textRect.setRight(textRect.right() - ColumnGap);
        }
        const auto alignment = logicalIndex == AccountsListModel::EventsColumn ? Qt::AlignRight | Qt::AlignVCenter
                                                                               : Qt::AlignLeft | Qt::AlignVCenter;
        painter->drawText(textRect, int(alignment), text);
    }
    painter->restore();
}

void AccountsSelectAllHeader::mousePressEvent(QMouseEvent* event)
{
    // The whole section reacts, not just the box. The press is accepted even when the box is
    // disabled, which keeps it from QHeaderView's own handling.
    if (logicalIndexAt(event->position().toPoint()) == AccountsListModel::SelectColumn) {
        if (isUsable()) {
            // A partly selected page is not checked, so a press asks for true and completes the
            // selection. A fully selected page asks for false.
            emit toggled(!isChecked());
        }
        event->accept();
        return;
    }
    QHeaderView::mousePressEvent(event);
}

} // namespace bv::admin
