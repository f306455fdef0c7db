/*
 * Supplies the rows of drafts, issued invoices and players, and the view that draws them. The
 * three models answer the same roles, so one delegate can paint them all: title, subtitle lines,
 * an optional trailing amount and an optional arrow. The list view asks the delegate for row
 * heights and makes itself as tall as their sum, leaving scrolling to whatever contains it. Models
 * replace their content by a reset, which is also what makes the view measure itself again.
 */
#include "screens/invoices/invoice_rows.h"

#include "screens/invoices/invoice_list_state.h"
#include "shell/kit/icons.h"
#include "shell/kit/list_row.h"
#include "shell/theme/workspace_theme.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>

namespace bv::finance::invoices {

void DraftListModel::setDrafts(const QList<InvoiceDraft>& drafts)
{
    // A full reset makes attached views drop their current row and selection.
    beginResetModel();
    m_drafts = drafts;
    endResetModel();
}

int DraftListModel::rowCount(const QModelIndex& parent) const
{
    // The list is flat: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : int(m_drafts.size());
}

QVariant DraftListModel::data(const QModelIndex& index, int role) const
{
    // Also rejects rows out of range and indexes of another model, which makes the subscript below
    // valid.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return {};
    }
    const InvoiceDraft& draft = m_drafts[index.row()];
    switch (role) {
    case Qt::DisplayRole:
    case TitleRole:
        return draftRowTitle(draft);
    case SubtitleRole:
        return draftRowSubtitle(draft);
    case Qt::AccessibleTextRole:
        return draftRowTitle(draft) + QStringLiteral(", ") + draftRowSubtitle(draft);
    case ArrowRole:
        return true;
    case IdRole:
        return draft.id;
    default:
        return {};
    }
}

void IssuedListModel::setInvoices(const QList<IssuedInvoice>& invoices)
{
    beginResetModel();
    m_invoices = invoices;
    m_cancelled.clear();
    // Runs parallel to m_invoices, one flag per row, and must be rebuilt with it before the reset
    // ends. Each flag searches the whole list, so the work is done once here and not at every
    // paint.
    for (const IssuedInvoice& invoice : m_invoices) {
        m_cancelled.append(isCancelledIn(invoice, m_invoices));
    }
    endResetModel();
}

bool IssuedListModel::isCancelled(int row) const
{
    // value() answers false for a row out of range, where the subscript in data() relies on the
    // index check.
    return m_cancelled.value(row);
}

int IssuedListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_invoices.size());
}

QVariant IssuedListModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return {};
    }
    const IssuedInvoice& invoice = m_invoices[index.row()];
    const bool cancelled = m_cancelled[index.row()];
    switch (role) {
    case Qt::DisplayRole:
    case TitleRole:
        return invoice.number;
    case SubtitleRole:
        return issuedRowSubtitle(invoice, cancelled);
    case TrailingRole:
        return issuedRowAmount(invoice);
    case Qt::AccessibleTextRole:
        // The two subtitle lines are joined with a comma so the text reads as one sentence:
        // number, buyer and date, status and currency, amount.
        return invoice.number + QStringLiteral(", ")
               + issuedRowSubtitle(invoice, cancelled).replace(QLatin1Char('\n'), QStringLiteral(", "))
               + QStringLiteral(", ") + issuedRowAmount(invoice);
    case ArrowRole:
        return false;
    case IdRole:
        return invoice.draft.id;
    default:
        return {};
    }
}

PlayerChoiceModel::PlayerChoiceModel(QList<core::TournamentPlayer> players, QObject* parent)
    : QAbstractListModel(parent)
    , m_players(std::move(players))
{
    // An empty query matches everybody, so the model starts with all players.
    setQuery(QString());
}

void PlayerChoiceModel::setQuery(const QString& query)
{
    beginResetModel();
    // m_shown holds positions in m_players, not copies. If players 1 and 3 match, it is [1, 3] and
    // row 1 stands for player 3, so a row must not be used as an index into m_players.
    m_shown.clear();
    for (qsizetype i = 0; i < m_players.size(); ++i) {
        if (playerMatchesQuery(m_players[i], query)) {
            m_shown.append(i);
        }
    }
    endResetModel();
}

int PlayerChoiceModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_shown.size());
}

QVariant PlayerChoiceModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return {};
    }
    const core::TournamentPlayer& p = player(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case TitleRole:
        return p.name;
    case SubtitleRole:
        return p.club;
    case Qt::AccessibleTextRole:
        return p.club.isEmpty() ? p.name : p.name + QStringLiteral(", ") + p.club;
    case ArrowRole:
        return false;
    case IdRole:
        // The id here is the player's directory id, while the two invoice models give the draft's
        // id under the same role.
        return p.directoryId;
    default:
        return {};
    }
}

namespace {

constexpr int SidePadding = 16;
constexpr int VerticalPadding = 10;

} // namespace

// Lays the row out from the right: arrow, then trailing text, each moving the right edge inwards,
// and the title and subtitle get what is left. Any change to fonts, gaps or padding has to be
// repeated in sizeHint().
void InvoiceRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const theme::WorkspaceTheme& t = theme::themeOf();
    const bool hovered = option.state & QStyle::State_MouseOver;
    // The highlight follows the keyboard focus, not the view's selection.
    const bool selected = option.state & QStyle::State_HasFocus;
    kit::ListRowOptions row;
    // The last row gets no divider.
    row.divider = index.row() + 1 < index.model()->rowCount();
    row.highlighted = selected;
    // The painter is shared between rows; save and restore keep this row's font and pen out of the
    // next.
    painter->save();
    kit::paintListRow(*painter, option.rect, row, hovered, false);

    const QRect inner = option.rect.adjusted(SidePadding, VerticalPadding, -SidePadding, -VerticalPadding);
    // For a rect 500 wide starting at 0, right is 483. An arrow moves it to 455, an amount 60 wide
    // to 379, and with the left edge at 16 the text gets 363.
    int right = inner.right();
    if (index.data(ArrowRole).toBool()) {
        kit::paintIcon(*painter,
                       QRectF(right - 20, inner.center().y() - 10, 20, 20),
                       QStringLiteral("chevron_right"),
                       t.colors.mutedForeground);
        right -= 28;
    }
    const QString trailing = index.data(TrailingRole).toString();
    if (!trailing.isEmpty()) {
        QFont font = t.font(theme::TextRole::titleSmall);
        painter->setFont(font);
        painter->setPen(t.colors.foreground);
        const int width = QFontMetrics(font).horizontalAdvance(trailing);
        painter->drawText(
            QRect(right - width, inner.top(), width, inner.height()), Qt::AlignRight | Qt::AlignVCenter, trailing);
        right -= width + 16;
    }
    const QFont titleFont = t.font(theme::TextRole::bodyLarge);
    const QFont subtitleFont = t.font(theme::TextRole::bodySmall);
    const QFontMetrics titleMetrics(titleFont);
    const QFontMetrics subtitleMetrics(subtitleFont);
    // In a very narrow row the arrow and amount can use up everything; the width then stays at 0
    // instead of going negative.
    const int textWidth = std::max(0, right - inner.left());
    const QString title = index.data(TitleRole).toString();
    // Skipping empty parts makes an empty subtitle count as no line, so the title alone is
    // centred.
    const QStringList subtitle = index.data(SubtitleRole).toString().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // With a title height of 20 and two subtitle lines of 16, the block is 20 + 2 * 18 = 56 high
    // and is centred in the inner rect.
    const int height = titleMetrics.height() + int(subtitle.size()) * (subtitleMetrics.height() + 2);
    int y = inner.top() + (inner.height() - height) / 2;
    painter->setFont(titleFont);
    painter->setPen(t.colors.foreground);
    painter->drawText(QRect(inner.left(), y, textWidth, titleMetrics.height()),
                      Qt::AlignLeft | Qt::AlignVCenter,
                      titleMetrics.elidedText(title, Qt::ElideRight, textWidth));
    y += titleMetrics.height() + 2;
    painter->setFont(subtitleFont);
    painter->setPen(t.colors.mutedForeground);
    for (const QString& line : subtitle) {
        painter->drawText(QRect(inner.left(), y, textWidth, subtitleMetrics.height()),
                          Qt::AlignLeft | Qt::AlignVCenter,
                          subtitleMetrics.elidedText(line, Qt::ElideRight, textWidth));
        y += subtitleMetrics.height() + 2;
    }
    painter->restore();
}

// Counts lines as paint() does. The same 56 plus twice the padding gives 76; a title alone would
// give 40 and is raised to the minimum of 56.
QSize InvoiceRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const theme::WorkspaceTheme& t = theme::themeOf();
    const int lines = int(index.data(SubtitleRole).toString().split(QLatin1Char('\n'), Qt::SkipEmptyParts).size());
    const int height = QFontMetrics(t.font(theme::TextRole::bodyLarge)).height()
                       + lines * (QFontMetrics(t.font(theme::TextRole::bodySmall)).height() + 2) + 2 * VerticalPadding;
    return {option.rect.width(), std::max(56, height)};
}

FittedListView::FittedListView(QWidget* parent)
    : QListView(parent)
{
    // The bars can be off because the view is as tall as its rows.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    setMouseTracking(true);
    setAttribute(Qt::WA_Hover);
    // Rows differ in height with their number of subtitle lines, so one measured row cannot stand
    // for the others.
    setUniformItemSizes(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setItemDelegate(new InvoiceRowDelegate(this));
    // The fixed vertical policy makes layouts take the height from sizeHint() as it is.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFocusPolicy(Qt::StrongFocus);
    connect(this, &QListView::clicked, this, &FittedListView::rowOpened);
}

void FittedListView::setModel(QAbstractItemModel* model)
{
    QListView::setModel(model);
    // The height depends on the rows, so changes to their number or order ask the layout to
    // measure again. dataChanged is not among them: a change that alters a row's line count needs
    // a reset to show at full height.
    connect(model, &QAbstractItemModel::modelReset, this, [this] { updateGeometry(); });
    connect(model, &QAbstractItemModel::layoutChanged, this, [this] { updateGeometry(); });
    connect(model, &QAbstractItemModel::rowsInserted, this, [this] { updateGeometry(); });
    connect(model, &QAbstractItemModel::rowsRemoved, this, [this] { updateGeometry(); });
}

void FittedListView::keyPressEvent(QKeyEvent* event)
{
    // A row is opened from the keyboard as a button would be.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space)
        && currentIndex().isValid()) {
        emit rowOpened(currentIndex());
        return;
    }
    QListView::keyPressEvent(event);
}

// Sums the delegate's heights, so three rows of 56 give 168, and an empty or missing model leaves
// just the frame.
QSize FittedListView::sizeHint() const
{
    int height = 0;
    if (model()) {
        for (int row = 0; row < model()->rowCount(); ++row) {
            height += sizeHintForRow(row);
        }
    }
    return {QListView::sizeHint().width(), height + 2 * frameWidth()};
}

QSize FittedListView::minimumSizeHint() const
{
    // The width may shrink to nothing, as texts are elided, but the height may not: with the
    // scroll bars off, cut rows would be hard to reach.
    return {0, sizeHint().height()};
}

} // namespace bv::finance::invoices
