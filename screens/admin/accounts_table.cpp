/*
 * Shows the accounts model as a table that grows to the height of its rows and leaves vertical
 * scrolling to its surroundings. A delegate paints the cells and passes check box input to the
 * model, while clicks on other cells and the Enter key become openRequested(). The heading's
 * toggles are passed on as selectAllRequested(). A model reset or theme change runs refit(), which
 * sets the row heights and makes the layout ask sizeHint() again.
 */
#include "screens/admin/accounts_table.h"

#include "screens/admin/accounts_list_model.h"
#include "screens/admin/accounts_select_all_header.h"
#include "screens/admin/dashboard_layout.h"
#include "shell/kit/icons.h"
#include "shell/theme/display_settings.h"
#include "shell/theme/theme_style.h"
#include "shell/theme/workspace_theme.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>

namespace bv::admin {
namespace {

// Part of the section width, taken off again when a cell is painted. The heading subtracts the
// same amount from its titles.
constexpr int ColumnGap = 22;
constexpr int CheckColumnWidth = 48;
constexpr int UserColumnWidth = 230;
constexpr int OpenColumnWidth = 52;

// Paints the user cell's lines and the open button's chevron; the other cells as the style does.
class AccountsTableDelegate final : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const theme::WorkspaceTheme& t = theme::themeOf();
        QStyleOptionViewItem plain = option;
        // The style must not paint its own highlight or focus frame. The original option keeps
        // both flags, and the focus ring below is decided from it.
        plain.state &= ~QStyle::State_Selected;
        plain.state &= ~QStyle::State_HasFocus;
        if (index.column() == AccountsListModel::UserColumn) {
            paintUser(painter, option, index, t);
            return;
        }
        if (index.column() == AccountsListModel::OpenColumn) {
            painter->save();
            // A square of 20 around the cell's centre: 10 back in both directions, then 20 wide
            // and high.
            const QRectF icon(option.rect.center().x() - 10, option.rect.center().y() - 10, 20, 20);
            kit::paintIcon(*painter, icon, QStringLiteral("chevron_right"), t.colors.foreground);
            painter->restore();
            return;
        }
        QFont font = t.font(theme::TextRole::bodySmall);
        // The model supplies no font or text colour, so the values set here are the ones the base
        // class paints with.
        plain.font = font;
        plain.palette.setColor(QPalette::Text, t.colors.foreground);
        if (index.column() == AccountsListModel::SelectColumn) {
            // Moves the check box right by 14. editorEvent() must use the same shift, or clicks
            // would be tested against a different place than the painted box.
            plain.rect.adjust(14, 0, 0, 0);
        } else {
            // Keeps the text out of the gap. For the right-aligned counts this sets where the
            // digits end.
            plain.rect.adjust(0, 0, -ColumnGap, 0);
        }
        QStyledItemDelegate::paint(painter, plain, index);
        // The ring appears after keyboard navigation and not after a mouse click. It is drawn
        // after the base class so that the cell's content cannot cover it.
        if (index.column() == AccountsListModel::SelectColumn && option.state & QStyle::State_HasFocus
            && option.state & QStyle::State_KeyboardFocusChange) {
            painter->save();
            painter->setPen(QPen(t.colors.ring, 1.5));
            painter->drawRect(QRectF(option.rect).adjusted(2, 2, -2, -2));
            painter->restore();
        }
    }

    bool editorEvent(QEvent* event,
                     QAbstractItemModel* model,
                     const QStyleOptionViewItem& option,
                     const QModelIndex& index) override
    {
        // Returning false leaves the event to the view, which then reports the click that opens
        // the account.
        if (index.column() != AccountsListModel::SelectColumn) {
            return false;
        }
        QStyleOptionViewItem shifted = option;
        shifted.rect.adjust(14, 0, 0, 0);
        // The base class checks the item flags and the box's rectangle, then calls setData() with
        // the opposite state. The model answers that with toggled().
        return QStyledItemDelegate::editorEvent(event, model, shifted, index);
    }

private:
    // Stacks the name, the email if it differs and the verification notice as one block, centred
    // in the cell. Long names and emails are cut with an ellipsis at the cell's width less the
    // gap.
    static void paintUser(QPainter* painter,
                          const QStyleOptionViewItem& option,
                          const QModelIndex& index,
                          const theme::WorkspaceTheme& t)
    {
        painter->save();
        const QRect area = option.rect.adjusted(0, 0, -ColumnGap, 0);
        QFont nameFont = t.font(theme::TextRole::bodyMedium);
        nameFont.setWeight(QFont::DemiBold);
        const QFont smallFont = t.font(theme::TextRole::bodySmall);
        const QFontMetrics nameMetrics(nameFont);
        const QFontMetrics smallMetrics(smallFont);
        QStringList lines;
        const bool showsEmail = index.data(AccountsListModel::ShowsEmailRole).toBool();
        const bool verified = index.data(AccountsListModel::VerifiedRole).toBool();
        // The height must count exactly the lines drawn below, or the block would sit off centre.
        int height = nameMetrics.height();
        if (showsEmail) {
            height += smallMetrics.height();
        }
        if (!verified) {
            height += smallMetrics.height();
        }
        // For example, a name line of 20 and two small lines of 16 make 52, so in a row of 60 the
        // block starts 4 below the top.
        int y = area.top() + (area.height() - height) / 2;
        painter->setFont(nameFont);
        painter->setPen(t.colors.foreground);
        painter->drawText(QRect(area.left(), y, area.width(), nameMetrics.height()),
                          Qt::AlignLeft | Qt::AlignVCenter,
                          nameMetrics.elidedText(
                              index.data(AccountsListModel::DisplayNameRole).toString(), Qt::ElideRight, area.width()));
        y += nameMetrics.height();
        painter->setFont(smallFont);
        painter->setPen(t.colors.mutedForeground);
        if (showsEmail) {
            painter->drawText(QRect(area.left(), y, area.width(), smallMetrics.height()),
                              Qt::AlignLeft | Qt::AlignVCenter,
                              smallMetrics.elidedText(
                                  index.data(AccountsListModel::EmailRole).toString(), Qt::ElideRight, area.width()));
            y += smallMetrics.height();
        }
        if (!verified) {
            // A theme may leave the warning colour unset. The notice then uses the muted colour of
            // the email line.
            painter->setPen(t.colors.warning.isValid() ? t.colors.warning : t.colors.mutedForeground);
            painter->drawText(QRect(area.left(), y, area.width(), smallMetrics.height()),
                              Qt::AlignLeft | Qt::AlignVCenter,
                              QStringLiteral("Email not verified"));
        }
        painter->restore();
    }
};

} // namespace

AccountsTable::AccountsTable(AccountsListModel* model, QWidget* parent)
    : QTableView(parent)
    , m_model(model)
    , m_header(new AccountsSelectAllHeader(model, this))
{
    setObjectName(QStringLiteral("accounts-table"));
    // The model and the heading are set before any section is configured, because the sections
    // exist only once the heading knows the model's columns.
    setModel(model);
    setHorizontalHeader(m_header);
    setItemDelegate(new AccountsTableDelegate(this));
    verticalHeader()->hide();
    setShowGrid(false);
    setFrameShape(QFrame::NoFrame);
    // Selection here means the check boxes, which the model holds. The current cell still works
    // without view selection, and the Enter key relies on it.
    setSelectionMode(QAbstractItemView::NoSelection);
    // Check boxes need no edit trigger, since the view hands events to the delegate's
    // editorEvent() first.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // No hover fill: the style would tint the single cell under the pointer, not its row.
    viewport()->setAttribute(Qt::WA_Hover, false);
    viewport()->setCursor(Qt::PointingHandCursor);
    setWordWrap(false);
    // sizeHint() makes room for every row, so there is nothing to scroll vertically.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // The fixed vertical policy makes the layout take the height from sizeHint() as it is.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setStyleSheet(QStringLiteral("QTableView { background: transparent; border: none; }"));
    // This call sets the mode of all sections, so the exception for the last activity column has
    // to follow it.
    m_header->setSectionResizeMode(QHeaderView::Fixed);
    m_header->setSectionResizeMode(AccountsListModel::LastActiveColumn, QHeaderView::Stretch);
    m_header->setMinimumSectionSize(40);
    m_header->resizeSection(AccountsListModel::SelectColumn, CheckColumnWidth);
    // The section is 230 + 22 = 252 wide, and the delegate takes the 22 off again, leaving 230 for
    // the text.
    m_header->resizeSection(AccountsListModel::UserColumn, UserColumnWidth + ColumnGap);
    m_header->resizeSection(AccountsListModel::EventsColumn, 80 + ColumnGap);
    m_header->resizeSection(AccountsListModel::OpenColumn, OpenColumnWidth);
    m_header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_header->setHighlightSections(false);

    // A click in the check box column is left to the delegate, so ticking an account does not open
    // it as well.
    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        if (index.column() != AccountsListModel::SelectColumn) {
            emit openRequested(index.row());
        }
    });
    connect(m_header, &AccountsSelectAllHeader::toggled, this, &AccountsTable::selectAllRequested);
    // A reset can change the number of rows and therefore the table's height. Changed data keeps
    // the rows, so repainting the heading's check box is enough.
    connect(model, &QAbstractItemModel::modelReset, this, &AccountsTable::refit);
    connect(model, &QAbstractItemModel::dataChanged, m_header, [this] { m_header->viewport()->update(); });
    refit();
}

// Must run again whenever the number of rows or the text scale changes, since the height given to
// the layout depends on both.
void AccountsTable::refit()
{
    const qreal scale = theme::textScale();
    verticalHeader()->setMinimumSectionSize(accountsRowMinimumHeight(scale));
    verticalHeader()->setMaximumSectionSize(accountsRowMaximumHeight(scale));
    // The default is set after both limits and equals the lower one, so rows start at their
    // minimum height.
    verticalHeader()->setDefaultSectionSize(accountsRowMinimumHeight(scale));
    m_header->viewport()->update();
    // Tells the layout that sizeHint() has changed. Without it the table would keep its old
    // height.
    updateGeometry();
}

QSize AccountsTable::sizeHint() const
{
    // With a heading of 40, no frame and three rows of 56 this gives 40 + 3 × 56 = 208.
    int height = m_header->sizeHint().height() + frameWidth() * 2;
    for (int row = 0; row < m_model->rowCount(); ++row) {
        height += rowHeight(row);
    }
    // The sideways scroll bar takes its space from the viewport and would otherwise hide part of
    // the last row.
    if (horizontalScrollBar()->isVisible()) {
        height += horizontalScrollBar()->sizeHint().height();
    }
    // The preferred width is 48 + 230 + 22 + 200 + 102 + 52 = 654. The 200 is for the stretching
    // column, and 102 is the events column with its gap.
    return QSize(CheckColumnWidth + UserColumnWidth + ColumnGap + 200 + 102 + OpenColumnWidth, height);
}

QSize AccountsTable::minimumSizeHint() const
{
    // A minimum width of 0 lets the layout make the table narrower than its columns, which then
    // scroll sideways. The height may not shrink, as rows could not be reached by scrolling.
    return QSize(0, sizeHint().height());
}

void AccountsTable::keyPressEvent(QKeyEvent* event)
{
    // Covers the main and the keypad Enter key, in any column. Other keys go to the base class,
    // which handles moving between cells.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentIndex().isValid()) {
        emit openRequested(currentIndex().row());
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void AccountsTable::changeEvent(QEvent* event)
{
    QTableView::changeEvent(event);
    if (theme::isThemeChange(event)) {
        refit();
    }
}

} // namespace bv::admin
