/*
 * Shows chess player search results as a self-sizing list. FideResultModel holds the records and
 * the set of saved ids, and FideResultDelegate reads the records straight from that model to draw
 * rows and answer tooltips. Row height, painting and hit-testing share the same layout rule and
 * text metrics, so they must change together. FideResultList fixes its own height to the row count
 * times the row height, and computes it again when the records, width, theme or font change. A
 * click, Enter or Return leads to the chosen signal.
 */
#include "screens/fide/fide_result_list.h"

#include "screens/common/federation_flag.h"
#include "screens/fide/fide_views.h"
#include "shell/kit/icons.h"
#include "shell/kit/list_row.h"
#include "shell/theme/display_settings.h"
#include "shell/theme/theme_style.h"
#include "shell/theme/workspace_theme.h"

#include <QEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>

namespace bv::players::fide {

using core::RatingCategory;
using theme::themeOf;

namespace {

// This order also indexes Geometry::ratings, so the painted cell and its tooltip refer to the same
// category.
constexpr RatingCategory Categories[3] = {RatingCategory::standard, RatingCategory::rapid, RatingCategory::blitz};
constexpr qreal SidePadding = 16;
constexpr qreal VerticalPadding = 12;
constexpr qreal FlagWidth = 24;
constexpr qreal RatingsWidth = 264;
constexpr qreal ChevronSide = 18;
constexpr qreal SavedIconSide = 17;
constexpr int RecordRole = Qt::UserRole + 1;
constexpr int SavedRole = Qt::UserRole + 2;
const QString SavedText = QStringLiteral("Saved in My players");

qreal lineHeight(theme::TextRole role)
{
    // The font is looked up on each call and not cached, so heights measured after a theme or text
    // size change are already the new ones.
    return QFontMetricsF(themeOf().font(role)).height();
}

qreal identityHeight()
{
    // The gap of 3 between the name and the details line is repeated where paint() places the
    // details rectangle; keep the two equal.
    return lineHeight(theme::TextRole::titleMedium) + 3 + lineHeight(theme::TextRole::bodySmall);
}

qreal narrowRatingsHeight()
{
    // A label line, a gap of 2 and the number. paint() splits the narrow cell with the same gap,
    // so a change here needs one there.
    return lineHeight(theme::TextRole::labelSmall) + 2 + lineHeight(theme::TextRole::titleMedium);
}

} // namespace

bool directoryRowUsesWideLayout(qreal width, qreal textScale)
{
    return width >= 700 && 12 * textScale < 18;
}

QString ratingCellText(qint64 rating)
{
    // Negative values count as unrated too, not just 0.
    return rating > 0 ? QString::number(rating) : QStringLiteral("—");
}

QString ratingCellToolTip(RatingCategory category, qint64 rating)
{
    return core::ratingCategoryLabel(category) + QStringLiteral(" rating: ")
           + (rating > 0 ? QString::number(rating) : QStringLiteral("Unrated"));
}

void FideResultModel::setRecords(QList<FidePlayerRecord> records, QSet<QString> saved)
{
    // Both members are replaced inside one reset, so a view never sees new records beside the old
    // saved ids. The reset also drops the view's current index and selection.
    beginResetModel();
    m_records = std::move(records);
    m_saved = std::move(saved);
    endResetModel();
}

bool FideResultModel::isSaved(int row) const
{
    // The range check comes before the lookup, so a row outside the list, -1 included, is simply
    // not saved.
    return row >= 0 && row < m_records.size() && m_saved.contains(m_records[row].fideId);
}

int FideResultModel::rowCount(const QModelIndex& parent) const
{
    // The list is flat: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : static_cast<int>(m_records.size());
}

QVariant FideResultModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_records.size()) {
        return {};
    }
    const FidePlayerRecord& record = m_records[index.row()];
    switch (role) {
    case Qt::DisplayRole:
        return record.displayName();
    case Qt::AccessibleTextRole: {
        // Builds what a screen reader says: titles if there are any, name, details line, then the
        // saved text, which otherwise appears only as an icon.
        QString text =
            record.titlesText().isEmpty() ? record.displayName() : record.titlesText() + u' ' + record.displayName();
        text += QStringLiteral(", ") + fideRowMetaLine(record);
        if (isSaved(index.row())) {
            text += QStringLiteral(", ") + SavedText;
        }
        return text;
    }
    case RecordRole:
        return index.row();
    case SavedRole:
        return isSaved(index.row());
    default:
        return {};
    }
}

int FideResultDelegate::rowHeight(qreal width)
{
    const bool wide = directoryRowUsesWideLayout(width, theme::textScale());
    // The flag is 24 by 18, so the identity block sets the height unless its two lines are lower
    // than 18.
    qreal content = std::max(identityHeight(), FlagWidth * 0.75);
    if (!wide) {
        content += 12 + narrowRatingsHeight();
    }
    // Rounds up so fractional font metrics don't cut the row. With an identity block of 37, a wide
    // row needs 37 + 24 = 61 and gets the minimum of 64; with narrow ratings of 32 it needs 37 +
    // 12 + 32 + 24 = 105.
    return std::max(64, qCeil(content + 2 * VerticalPadding));
}

FideResultDelegate::Geometry FideResultDelegate::geometry(const QRectF& rect)
{
    // Places the parts from the outer edges inwards, leaving the identity block whatever width
    // remains. paint() and helpEvent() both call this, so tooltips match what is drawn.
    Geometry g;
    g.wide = directoryRowUsesWideLayout(rect.width(), theme::textScale());
    const QRectF inner = rect.adjusted(SidePadding, VerticalPadding, -SidePadding, -VerticalPadding);
    const qreal identity = identityHeight();
    if (g.wide) {
        g.chevron = QRectF(inner.right() - ChevronSide, inner.center().y() - ChevronSide / 2, ChevronSide, ChevronSide);
        // For a row from 0 to 900, the inner area runs from 16 to 884 and the chevron starts at
        // 866. The ratings then start at 866 - 28 - 264 = 574 in cells of 88, and the identity
        // block runs from 52 to 550.
        const qreal ratingsLeft = g.chevron.left() - 28 - RatingsWidth;
        for (int i = 0; i < 3; ++i) {
            g.ratings[i] = QRectF(ratingsLeft + i * RatingsWidth / 3, inner.top(), RatingsWidth / 3, inner.height());
        }
        const qreal top = inner.center().y() - identity / 2;
        g.flag = QRectF(inner.left(), top + 2, FlagWidth, FlagWidth * 0.75);
        g.identity = QRectF(g.flag.right() + 12, top, ratingsLeft - 24 - (g.flag.right() + 12), identity);
    } else {
        const qreal top = inner.top();
        g.chevron = QRectF(inner.right() - ChevronSide, top + identity / 2 - ChevronSide / 2, ChevronSide, ChevronSide);
        g.flag = QRectF(inner.left(), top + 2, FlagWidth, FlagWidth * 0.75);
        g.identity = QRectF(g.flag.right() + 12, top, g.chevron.left() - 8 - (g.flag.right() + 12), identity);
        const qreal ratingsTop = top + identity + 12;
        // The 36 is the flag width of 24 plus the gap of 12, so the ratings line up under the
        // name. For a row 600 wide they span 52 to 584, about 177 each.
        const qreal left = inner.left() + 36;
        const qreal cell = (inner.right() - left) / 3;
        for (int i = 0; i < 3; ++i) {
            g.ratings[i] = QRectF(left + i * cell, ratingsTop, cell, narrowRatingsHeight());
        }
    }
    return g;
}

void FideResultDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // The delegate needs the model itself, not its roles. Behind a proxy model the cast gives null
    // and nothing is painted.
    const auto* model = qobject_cast<const FideResultModel*>(index.model());
    if (model == nullptr || index.row() >= model->records().size()) {
        return;
    }
    const FidePlayerRecord& record = model->records()[index.row()];
    const bool saved = model->isSaved(index.row());
    const theme::WorkspaceTheme& t = themeOf();
    const bool enabled = option.state.testFlag(QStyle::State_Enabled);
    const QRectF rect = option.rect;

    kit::ListRowOptions rowOptions;
    rowOptions.divider = true;
    rowOptions.lastRow = index.row() == model->rowCount() - 1;
    const bool hovered = enabled && option.state.testFlag(QStyle::State_MouseOver);
    // Keyboard focus shows in the same way as hover, and needs the row to be both focused and
    // selected.
    const bool focused =
        enabled && option.state.testFlag(QStyle::State_HasFocus) && option.state.testFlag(QStyle::State_Selected);
    kit::paintListRow(*painter, rect, rowOptions, hovered || focused, false);

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (!enabled) {
        // Set after the row background is painted, so only the contents fade; restore() at the end
        // undoes it.
        painter->setOpacity(0.55);
    }
    const Geometry g = geometry(rect);
    screens::paintFederationFlag(*painter, g.flag, record.federation);

    // First line: titles (primary colour), name, saved mark.
    const QFont titleFont = t.font(theme::TextRole::labelMedium);
    const QFont nameFont = t.font(theme::TextRole::titleMedium);
    const QFont metaFont = t.font(theme::TextRole::bodySmall);
    const qreal nameLine = lineHeight(theme::TextRole::titleMedium);
    qreal x = g.identity.left();
    const QString titles = record.titlesText();
    if (!titles.isEmpty()) {
        painter->setFont(titleFont);
        painter->setPen(t.colors.primary);
        const qreal w = QFontMetricsF(titleFont).horizontalAdvance(titles);
        painter->drawText(QRectF(x, g.identity.top(), w + 1, nameLine), Qt::AlignLeft | Qt::AlignVCenter, titles);
        x += w + 8;
    }
    painter->setFont(nameFont);
    painter->setPen(t.colors.foreground);
    // Room for the icon and its gap, 17 + 8 = 25, is taken off before the name is shortened. With
    // 498 available and no titles, a saved player's name gets 473, and the icon still fits inside
    // the identity block.
    const qreal savedRoom = saved ? SavedIconSide + 8 : 0;
    const QString name = QFontMetricsF(nameFont).elidedText(
        record.displayName(), Qt::ElideRight, std::max<qreal>(0, g.identity.right() - x - savedRoom));
    const qreal nameWidth = QFontMetricsF(nameFont).horizontalAdvance(name);
    painter->drawText(QRectF(x, g.identity.top(), nameWidth + 1, nameLine), Qt::AlignLeft | Qt::AlignVCenter, name);
    if (saved) {
        // The icon follows the end of the shortened name and is not pinned to the right edge.
        const QRectF icon(
            x + nameWidth + 8, g.identity.top() + (nameLine - SavedIconSide) / 2, SavedIconSide, SavedIconSide);
        kit::paintIcon(*painter, icon, QStringLiteral("bookmark_added"), t.colors.primary);
    }
    painter->setFont(metaFont);
    painter->setPen(t.colors.mutedForeground);
    const QRectF metaRect(
        g.identity.left(), g.identity.top() + nameLine + 3, g.identity.width(), lineHeight(theme::TextRole::bodySmall));
    painter->drawText(metaRect,
                      Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetricsF(metaFont).elidedText(fideRowMetaLine(record), Qt::ElideRight, metaRect.width()));

    // Ratings: end-aligned in the wide layout, labelled in the narrow one.
    const QFont& ratingFont = nameFont;
    const QFont labelFont = t.font(theme::TextRole::labelSmall);
    for (int i = 0; i < 3; ++i) {
        const qint64 rating = record.rating(Categories[i]);
        const QRectF cell = g.ratings[i];
        painter->setFont(ratingFont);
        // Uses the same test as ratingCellText(), so the dash is the muted one.
        painter->setPen(rating > 0 ? t.colors.foreground : t.colors.mutedForeground);
        if (g.wide) {
            painter->drawText(cell, Qt::AlignRight | Qt::AlignVCenter, ratingCellText(rating));
        } else {
            // The label takes the top line of the cell and the number the rest below it.
            const qreal label = lineHeight(theme::TextRole::labelSmall);
            painter->drawText(QRectF(cell.left(), cell.top() + label + 2, cell.width(), cell.height() - label - 2),
                              Qt::AlignLeft | Qt::AlignVCenter,
                              ratingCellText(rating));
            painter->setFont(labelFont);
            painter->setPen(t.colors.mutedForeground);
            painter->drawText(QRectF(cell.left(), cell.top(), cell.width(), label),
                              Qt::AlignLeft | Qt::AlignVCenter,
                              core::ratingCategoryLabel(Categories[i]));
        }
    }
    kit::paintIcon(*painter, g.chevron, QStringLiteral("chevron_right"), t.colors.mutedForeground);
    painter->restore();
}

QSize FideResultDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    // The view's width is preferred because fitHeight() measures with it too; the hinted row
    // height and the list's fixed height then agree.
    const int width = option.widget != nullptr ? option.widget->width() : option.rect.width();
    return {width, rowHeight(width)};
}

bool FideResultDelegate::helpEvent(QHelpEvent* event,
                                   QAbstractItemView* view,
                                   const QStyleOptionViewItem& option,
                                   const QModelIndex& index)
{
    const auto* model = qobject_cast<const FideResultModel*>(index.model());
    // The event is checked for null before its type is read. An invalid index has no model, so it
    // also goes to the base class.
    if (event == nullptr || model == nullptr || event->type() != QEvent::ToolTip
        || index.row() >= model->records().size()) {
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    }
    const FidePlayerRecord& record = model->records()[index.row()];
    const Geometry g = geometry(option.rect);
    for (int i = 0; i < 3; ++i) {
        // Ratings are tested first; the identity block answers only for saved players.
        if (g.ratings[i].contains(event->pos())) {
            QToolTip::showText(
                event->globalPos(), ratingCellToolTip(Categories[i], record.rating(Categories[i])), view);
            return true;
        }
    }
    if (model->isSaved(index.row()) && g.identity.contains(event->pos())) {
        QToolTip::showText(event->globalPos(), SavedText, view);
        return true;
    }
    // Over other parts of the row, a tooltip left from a neighbouring cell is removed, and true
    // marks the event as handled.
    QToolTip::hideText();
    return true;
}

FideResultList::FideResultList(QWidget* parent)
    : QListView(parent)
    , m_model(new FideResultModel(this))
{
    setObjectName(QStringLiteral("fideResultList"));
    setModel(m_model);
    setItemDelegate(new FideResultDelegate(this));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // No scroll bar is needed because fitHeight() makes the list as tall as its rows. It also
    // keeps the row width equal to the list width.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Holds because a row's height depends on width and theme, never on its record; the view may
    // then measure one row for all.
    setUniformItemSizes(true);
    setMouseTracking(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    viewport()->setAutoFillBackground(false);
    setAttribute(Qt::WA_TranslucentBackground);
    setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    auto choose = [this](const QModelIndex& index) {
        // The row is checked against the current records before it is used as an index.
        if (isEnabled() && index.isValid() && index.row() < m_model->records().size()) {
            emit chosen(m_model->records()[index.row()]);
        }
    };
    connect(this, &QListView::clicked, this, choose);
}

void FideResultList::keyPressEvent(QKeyEvent* event)
{
    // Enter or Return chooses the current row, as a click does.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentIndex().isValid()) {
        if (isEnabled() && currentIndex().row() < m_model->records().size()) {
            emit chosen(m_model->records()[currentIndex().row()]);
        }
        // The key is consumed even when nothing was emitted, so it doesn't travel on to the parent
        // widget.
        event->accept();
        return;
    }
    QListView::keyPressEvent(event);
}

void FideResultList::setRecords(QList<FidePlayerRecord> records, QSet<QString> saved)
{
    m_model->setRecords(std::move(records), std::move(saved));
    // Must follow the model update, since the height is computed from the new row count.
    fitHeight();
}

QRect FideResultList::rowRect(int row) const
{
    return visualRect(m_model->index(row));
}

QSize FideResultList::sizeHint() const
{
    const int rows = m_model->rowCount();
    return {QListView::sizeHint().width(), rows * FideResultDelegate::rowHeight(width())};
}

QSize FideResultList::minimumSizeHint() const
{
    // A width of 0 lets a layout narrow the list freely, while the full height keeps it from
    // squeezing rows out of sight.
    return {0, sizeHint().height()};
}

void FideResultList::resizeEvent(QResizeEvent* event)
{
    QListView::resizeEvent(event);
    // fitHeight() changes the height and so causes another resize. Comparing only the width ends
    // that cycle, and the initial -1 makes the first resize fit.
    if (width() != m_fittedWidth) {
        fitHeight();
    }
}

void FideResultList::changeEvent(QEvent* event)
{
    // Both kinds of change can alter line heights while the width stays the same, so resizeEvent()
    // would not catch them.
    if (theme::isThemeChange(event) || event->type() == QEvent::FontChange) {
        fitHeight();
    }
    QListView::changeEvent(event);
}

void FideResultList::fitHeight()
{
    // Recorded before setFixedHeight(), so a resize event sent from that call finds the width
    // already fitted.
    m_fittedWidth = width();
    const int height = m_model->rowCount() * FideResultDelegate::rowHeight(width());
    // The height may already match by chance without being fixed, hence the check of the minimum
    // as well. With no rows the height becomes 0.
    if (height != this->height() || minimumHeight() != height) {
        setFixedHeight(height);
    }
    // Row heights follow the width (wide or narrow layout).
    scheduleDelayedItemsLayout();
    viewport()->update();
}

} // namespace bv::players::fide
