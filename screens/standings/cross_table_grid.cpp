/*
 * Shows one cross table as two table views over the same model: a pinned one with column 0 and one
 * with the remaining columns that scrolls sideways. The grid hands one set of metrics to the
 * delegate, the views and their headers, and mirrors the vertical position between the views. A
 * view first paints the card colour, stripes and row lines, then the delegate adds the cell
 * contents, and an overlay puts the rounded border on top. Clicks and Enter reach the grid as
 * cellActivated and leave it as a player or result signal.
 */
#include "screens/standings/cross_table_grid.h"

#include "screens/standings/cross_table_model.h"
#include "shell/theme/display_settings.h"
#include "shell/theme/workspace_theme.h"

#include <QEvent>
#include <QGuiApplication>
#include <QHash>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace bv::screens {
namespace {

// A cached font with its line height, measured once so that painting a cell needs no new font
// metrics.
struct GridFont
{
    QFont font;
    qreal height = 0;
};

// The fonts of the cells, made once per family, scale, size and weight: the grid paints hundreds
// of cells a frame.
const GridFont& gridFontEntry(qreal pixelSize, int weight)
{
    // The cache holds one family at a time and is emptied when the family changes. It has no lock,
    // so it belongs to the GUI thread. The returned reference points into the hash and may not
    // survive a later insert, so gridFont and gridFontHeight copy their value out at once.
    static QHash<quint64, GridFont> fonts;
    static QString fontsFamily;
    const QString& family = theme::themeOf().interfaceFamily;
    if (family != fontsFamily) {
        fonts.clear();
        fontsFamily = family;
    }
    // A text scale below 1 counts as 1, and the size is kept at 1 or more because setPixelSize
    // doesn't accept zero. For instance 14 at a scale of 1.25 is 17.5 and rounds to 18.
    const int pixels = std::max(1, qRound(pixelSize * std::max<qreal>(theme::textScale(), 1)));
    // The weight fills the low 16 bits and the pixels sit above them, so two pairs can't share a
    // key while the weight is below 65536. Size 18 at weight 600 gives 18 * 65536 + 600 = 1180248.
    // The scale needs no place of its own, as the pixel size already contains it.
    const quint64 key = (quint64(pixels) << 16) | quint64(weight);
    auto found = fonts.constFind(key);
    if (found == fonts.constEnd()) {
        GridFont entry;
        // Without a family the entry keeps the application's default one.
        if (!family.isEmpty()) {
            entry.font.setFamily(family);
        }
        entry.font.setPixelSize(pixels);
        entry.font.setWeight(QFont::Weight(weight));
        entry.height = QFontMetricsF(entry.font).height();
        found = fonts.insert(key, entry);
    }
    return *found;
}

} // namespace

QFont gridFont(qreal pixelSize, int weight)
{
    return gridFontEntry(pixelSize, weight).font;
}

qreal gridFontHeight(qreal pixelSize, int weight)
{
    return gridFontEntry(pixelSize, weight).height;
}

namespace {

// The tinted surface of the header and the odd rows.
QColor tintedSurface(const theme::WorkspaceTheme& t)
{
    // The tint is translucent, so an opaque card colour has to be painted under it first, as both
    // the header and the view do.
    QColor tint = t.colors.muted;
    tint.setAlphaF(t.isDark() ? 0.55f : 0.6f);
    return tint;
}

QColor withOpacity(QColor colour, qreal opacity)
{
    colour.setAlphaF(float(colour.alphaF() * opacity));
    return colour;
}

// The 1-pixel line between the pinned column and the scrolling part.
class DividerLine final : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), theme::themeOf().colors.border);
    }
};

// Drawn over the two views: the rounded border and, outside it, the page background, so that the
// rectangular views get the frame's rounded corners.
class RoundedFrameOverlay final : public QWidget
{
public:
    explicit RoundedFrameOverlay(QWidget* parent)
        : QWidget(parent)
    {
        // The overlay covers both views and would otherwise take the clicks, hover and wheel
        // events meant for them.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // Stops Qt from filling the area before paintEvent, since the table has to show through
        // the middle.
        setAttribute(Qt::WA_NoSystemBackground);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const theme::WorkspaceTheme& t = theme::themeOf();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Half a pixel in, the 1-pixel pen covers whole pixels on the straight edges instead of
        // blurring over two.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath outside;
        outside.addRect(QRectF(rect()));
        QPainterPath inside;
        inside.addRoundedRect(box, t.l(), t.l());
        // Taking the rounded box out of the full rectangle leaves the corners and a thin rim, and
        // just these get the page colour.
        painter.fillPath(outside.subtracted(inside), t.colors.background);
        painter.setPen(QPen(t.colors.border, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(inside);
    }
};

// Writes a colour for a style sheet with its alpha from 0 to 255, as Qt reads it there: black at
// alpha 128 becomes rgba(0,0,0,128).
QString cssColour(const QColor& c)
{
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
}

// Measures with the painter's current font, so the font must be set before the call. The width is
// cut to whole pixels, 80.7 to 80, which keeps the shortened text within the rectangle.
void drawElided(QPainter& painter, const QRectF& rect, const QString& text, Qt::Alignment alignment)
{
    const QString shown = painter.fontMetrics().elidedText(text, Qt::ElideRight, int(rect.width()));
    painter.drawText(rect, int(alignment | Qt::AlignVCenter) | Qt::TextSingleLine, shown);
}

} // namespace

// The model is held by reference and must outlive the delegate. It is asked for the column kind by
// the index's own column number, which works because the views show this model directly, with no
// proxy that could reorder columns.
CrossTableDelegate::CrossTableDelegate(const CrossTableModel& model, FlagPainter flags, QObject* parent)
    : QStyledItemDelegate(parent)
    , m_model(model)
    , m_flags(std::move(flags))
{
}

// Follows the same mapping from column kind to width as CrossTableGrid::applyColumnWidths, so a
// change to one belongs in the other too.
QSize CrossTableDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const
{
    switch (m_model.columnKind(index.column())) {
    case CrossTableModel::ColumnKind::player:
        return QSize(qRound(m_metrics.pinnedWidth), qRound(m_metrics.rowHeight));
    case CrossTableModel::ColumnKind::points:
        return QSize(qRound(m_metrics.pointsWidth), qRound(m_metrics.rowHeight));
    case CrossTableModel::ColumnKind::round:
        return QSize(qRound(m_metrics.roundWidth), qRound(m_metrics.rowHeight));
    case CrossTableModel::ColumnKind::tieBreak:
        break;
    }
    return QSize(qRound(m_metrics.tieBreakWidth), qRound(m_metrics.rowHeight));
}

void CrossTableDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // The view passes the same painter on from cell to cell, so the font, pen, brush and hint set
    // here must not leak into the next one.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRectF rect = option.rect;
    // The base class's paint is not called, so no style background or hover panel covers the
    // stripes that CrossTableView::paintEvent has already drawn.
    switch (m_model.columnKind(index.column())) {
    case CrossTableModel::ColumnKind::player:
        paintPlayer(*painter, rect, index);
        break;
    case CrossTableModel::ColumnKind::points:
        paintPoints(*painter, rect, index);
        break;
    case CrossTableModel::ColumnKind::round:
        paintResult(*painter, rect, index);
        break;
    case CrossTableModel::ColumnKind::tieBreak:
        paintTieBreak(*painter, rect, index);
        break;
    }
    // Drawn last so that it lies over the contents, and limited to cells that can be opened. A
    // current cell of another sort shows no ring.
    if ((option.state & QStyle::State_HasFocus) && index.data(CrossTableModel::ActivatableRole).toBool()) {
        const theme::WorkspaceTheme& t = theme::themeOf();
        painter->setPen(QPen(t.colors.ring, 2));
        painter->setBrush(Qt::NoBrush);
        painter->drawRoundedRect(rect.adjusted(2, 2, -2, -2), t.r(), t.r());
    }
    painter->restore();
}

void CrossTableDelegate::paintPlayer(QPainter& painter, const QRectF& rect, const QModelIndex& index) const
{
    const theme::WorkspaceTheme& t = theme::themeOf();
    // The same lower limit as in gridFontEntry, so the flag grows in step with the name beside it.
    const qreal s = std::max<qreal>(theme::textScale(), 1);
    const QRectF rankBox(rect.left(), rect.top(), m_metrics.rankWidth, rect.height());
    painter.setFont(gridFont(13, 500));
    painter.setPen(t.colors.mutedForeground);
    painter.drawText(rankBox, Qt::AlignCenter, QString::number(index.data(CrossTableModel::RankRole).toInt()));

    const qreal left = rankBox.right() + 4;
    const qreal right = rect.right() - 12;
    const qreal middle = rect.center().y();
    const QFont nameFont = gridFont(14, 600);
    const QFont detailFont = gridFont(12, 400);
    const qreal nameHeight = gridFontHeight(14, 600);
    const qreal detailHeight = gridFontHeight(12, 400);
    // Centres the name, a gap of 2 and the detail line as one block. With line heights of 20 and
    // 16 the block is 38 high, so the name starts 19 above the middle and the detail line starts
    // 22 below that.
    const qreal top = middle - (nameHeight + 2 + detailHeight) / 2;

    // The flag is centred on the name line, not on the row. At scale 1 with a name 20 high it
    // starts 2.5 below the top of the name.
    const QRectF flag(left, top + (nameHeight - 15 * s) / 2, 20 * s, 15 * s);
    // With no flag painter the space stays blank, and the name doesn't move.
    if (m_flags) {
        m_flags(painter, flag, index.data(CrossTableModel::FederationRole).toString());
    }
    const qreal nameLeft = flag.right() + 8;
    painter.setFont(nameFont);
    painter.setPen(t.colors.foreground);
    drawElided(painter, QRectF(nameLeft, top, right - nameLeft, nameHeight), index.data().toString(), Qt::AlignLeft);
    painter.setFont(detailFont);
    painter.setPen(t.colors.mutedForeground);
    drawElided(painter,
               QRectF(nameLeft, top + nameHeight + 2, right - nameLeft, detailHeight),
               index.data(CrossTableModel::SubtextRole).toString(),
               Qt::AlignLeft);
}

void CrossTableDelegate::paintPoints(QPainter& painter, const QRectF& rect, const QModelIndex& index) const
{
    const theme::WorkspaceTheme& t = theme::themeOf();
    painter.setFont(gridFont(18, 700));
    painter.setPen(t.colors.primary);
    painter.drawText(rect, Qt::AlignCenter, index.data().toString());
}

void CrossTableDelegate::paintResult(QPainter& painter, const QRectF& rect, const QModelIndex& index) const
{
    const theme::WorkspaceTheme& t = theme::themeOf();
    // The role carries the tone as an int, so this cast relies on the model storing CrossTableTone
    // values there.
    const auto tone = CrossTableTone(index.data(CrossTableModel::ToneRole).toInt());
    const QColor colour = crossTableToneColor(tone, t.isDark(), t.colors.primary, t.colors.mutedForeground);
    const bool hasGame = index.data(CrossTableModel::HasGameRole).toBool();
    // The inset leaves the stripe and the row line visible around the box: a cell of 64 by 56 gets
    // a box of 56 by 44.
    const QRectF box = rect.adjusted(4, 6, -4, -6);
    painter.setPen(Qt::NoPen);
    // The fill is a thinned form of the tone's colour, with a strength that depends on whether the
    // cell has a game. The result text uses the same colour without the thinning.
    painter.setBrush(withOpacity(colour, crossTableCellFillOpacity(hasGame)));
    painter.drawRoundedRect(box, t.r(), t.r());

    const QFont resultFont = gridFont(17, 700);
    const QFont pairingFont = gridFont(11, 500);
    const qreal resultHeight = gridFontHeight(17, 700);
    const qreal pairingHeight = gridFontHeight(11, 500);
    // The two lines touch, without the gap of the player cell. Heights of 22 and 14 make a block
    // of 36 that starts 18 above the middle of the box.
    const qreal top = box.center().y() - (resultHeight + pairingHeight) / 2;
    painter.setPen(colour);
    painter.setFont(resultFont);
    painter.drawText(QRectF(box.left(), top, box.width(), resultHeight), Qt::AlignCenter, index.data().toString());
    painter.setFont(pairingFont);
    drawElided(painter,
               QRectF(box.left() + 2, top + resultHeight, box.width() - 4, pairingHeight),
               index.data(CrossTableModel::SubtextRole).toString(),
               Qt::AlignHCenter);
}

void CrossTableDelegate::paintTieBreak(QPainter& painter, const QRectF& rect, const QModelIndex& index) const
{
    const theme::WorkspaceTheme& t = theme::themeOf();
    painter.setFont(gridFont(14, 500));
    painter.setPen(t.colors.foreground);
    painter.drawText(rect, Qt::AlignCenter, index.data().toString());
}

CrossTableHeader::CrossTableHeader(bool pinned, QWidget* parent)
    : QHeaderView(Qt::Horizontal, parent)
    , m_pinned(pinned)
{
    setSectionsClickable(false);
    setHighlightSections(false);
    // Column widths come from the metrics alone, so the user can't drag them.
    setSectionResizeMode(QHeaderView::Fixed);
    setDefaultAlignment(Qt::AlignCenter);
    // Lets a narrow width from the metrics stand where the style's own minimum would widen it.
    setMinimumSectionSize(1);
}

void CrossTableHeader::setMetrics(const CrossTableMetrics& metrics)
{
    m_metrics = metrics;
    // sizeHint returns the same rounded height, so the room the table view sets aside matches this
    // fixed one.
    setFixedHeight(qRound(metrics.headerHeight));
    updateGeometry();
    // The header paints on its viewport, and an update of the header widget itself would not
    // repaint that.
    viewport()->update();
}

QSize CrossTableHeader::sizeHint() const
{
    return QSize(QHeaderView::sizeHint().width(), qRound(m_metrics.headerHeight));
}

void CrossTableHeader::paintEvent(QPaintEvent*)
{
    const theme::WorkspaceTheme& t = theme::themeOf();
    QPainter painter(viewport());
    const QRect whole = viewport()->rect();
    // Fills the full width, so the stretch to the right of the last column looks like header too.
    // The opaque card goes first because the tint lets it through.
    painter.fillRect(whole, t.colors.card);
    painter.fillRect(whole, tintedSurface(t));
    painter.fillRect(QRect(whole.left(), whole.bottom(), whole.width(), 1), t.colors.border);
    for (int visual = 0; visual < count(); ++visual) {
        const int logical = logicalIndex(visual);
        if (isSectionHidden(logical)) {
            continue;
        }
        // The position already includes sideways scrolling. With the view scrolled by 200, a
        // section at 100 that is 64 wide lies from -100 to -37 and is skipped.
        const QRect section(sectionViewportPosition(logical), 0, sectionSize(logical), whole.height());
        if (section.right() < 0 || section.left() > whole.right()) {
            continue;
        }
        painter.save();
        paintSection(&painter, section, logical);
        painter.restore();
    }
}

void CrossTableHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    const theme::WorkspaceTheme& t = theme::themeOf();
    painter->setRenderHint(QPainter::Antialiasing);
    const QFont font = gridFont(12, 700);
    painter->setFont(font);
    const QColor muted = t.colors.mutedForeground;
    // The pinned header shows a single section but needs two labels, so it splits the section by
    // the rank width, as paintPlayer does, and doesn't ask the model for a text.
    if (m_pinned) {
        painter->setPen(muted);
        const QRectF rank(rect.left(), rect.top(), m_metrics.rankWidth, rect.height());
        painter->drawText(rank, Qt::AlignCenter, QStringLiteral("Rank"));
        // Starts 4 after the rank, in line with the flag in paintPlayer, and stops 12 before the
        // right edge, hence the 16. With a rank width of 48 and a right edge at 299 the text
        // starts at 52 and is 235 wide, ending at 287. Change the offsets in both places together.
        drawElided(*painter,
                   QRectF(rank.right() + 4, rect.top(), rect.right() - rank.right() - 16, rect.height()),
                   QStringLiteral("Player"),
                   Qt::AlignLeft);
        return;
    }
    const QString text = model()->headerData(logicalIndex, Qt::Horizontal).toString();
    const QString second = model()->headerData(logicalIndex, Qt::Horizontal, CrossTableModel::HeaderSubtextRole).toString();
    const QRectF box = QRectF(rect).adjusted(6, 0, -6, 0);
    // "Points" stands out in the primary colour.
    painter->setPen(logicalIndex == 1 ? t.colors.primary : muted);
    // A header without a second line is centred over the full height.
    if (second.isEmpty()) {
        drawElided(*painter, box, text, Qt::AlignHCenter);
        return;
    }
    const qreal line = QFontMetricsF(font).height();
    // Places two lines evenly around the middle: in a header 48 high with lines of 15, the first
    // starts at 9 and the second at 24.
    const qreal top = box.center().y() - line;
    drawElided(*painter, QRectF(box.left(), top, box.width(), line), text, Qt::AlignHCenter);
    painter->setPen(t.colors.primary);
    drawElided(*painter, QRectF(box.left(), top + line, box.width(), line), second, Qt::AlignHCenter);
}

CrossTableView::CrossTableView(bool pinned, QWidget* parent)
    : QTableView(parent)
    , m_header(new CrossTableHeader(pinned, this))
{
    setHorizontalHeader(m_header);
    // The grid frames both parts with one rounded border; rounded corners of each part would show
    // notches where the pinned column meets the scrolling part.
    setStyleSheet(QStringLiteral("QTableView { border: none; border-radius: 0px; }"));
    verticalHeader()->hide();
    // Rows keep the default section size given in setMetrics, whatever their contents ask for.
    // paintEvent relies on this when it uses that one size for each stripe.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setMinimumSectionSize(1);
    // paintEvent draws the row lines, so the built-in grid would add a second set and vertical
    // lines as well.
    setShowGrid(false);
    setFrameShape(QFrame::NoFrame);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Both views scroll by pixels, so a scroll bar value means the same in each and syncScroll can
    // copy it across.
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setWordWrap(false);
    // Without tracking, move events arrive just while a button is held down, and the cursor would
    // not change on hover.
    setMouseTracking(true);
    setAutoScroll(false);
    setFocusPolicy(Qt::StrongFocus);
    // paintEvent fills the viewport itself before the cells are drawn.
    viewport()->setAutoFillBackground(false);
    setAttribute(Qt::WA_Hover);
    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        if (index.data(CrossTableModel::ActivatableRole).toBool()) {
            emit cellActivated(index);
        }
    });
    connect(this, &QAbstractItemView::activated, this, [this](const QModelIndex& index) {
        // Enter and Return on the current cell; a click already reported itself.
        if (QGuiApplication::mouseButtons() == Qt::NoButton && index.data(CrossTableModel::ActivatableRole).toBool()) {
            emit cellActivated(index);
        }
    });
}

void CrossTableView::setMetrics(const CrossTableMetrics& metrics)
{
    m_metrics = metrics;
    m_header->setMetrics(metrics);
    verticalHeader()->setDefaultSectionSize(qRound(metrics.rowHeight));
    viewport()->update();
}

void CrossTableView::paintEvent(QPaintEvent* event)
{
    {
        // This painter has a block of its own because it must be finished before
        // QTableView::paintEvent opens another one on the same viewport.
        const theme::WorkspaceTheme& t = theme::themeOf();
        QPainter painter(viewport());
        const QRect whole = viewport()->rect();
        painter.fillRect(whole, t.colors.card);
        const int height = verticalHeader()->defaultSectionSize();
        if (height > 0 && model()) {
            // rowAt returns -1 where there is no row, as in an empty table, and the loop then
            // starts from 0.
            const int first = std::max(0, rowAt(0));
            const int rows = model()->rowCount();
            const QColor tint = tintedSurface(t);
            for (int row = first; row < rows; ++row) {
                // The position includes scrolling, so the first row may begin above the viewport.
                // Stopping at the first row below the bottom edge keeps the work to the rows in
                // sight.
                const int y = rowViewportPosition(row);
                if (y > whole.bottom()) {
                    break;
                }
                // The line spans the viewport and not just the columns, so stripes continue past
                // the last column.
                const QRect line(whole.left(), y, whole.width(), height);
                // Rows count from 0, so the second, fourth and sixth are tinted. Both views use
                // the same row numbers, which makes the stripes meet at the divider.
                if (row % 2 == 1) {
                    painter.fillRect(line, tint);
                }
                // The row line takes the last pixel of the row: a row at 56 with a height of 56
                // covers 56 to 111, and its line is at 111.
                painter.fillRect(QRect(line.left(), line.bottom(), line.width(), 1), t.colors.border);
            }
        }
    }
    QTableView::paintEvent(event);
}

void CrossTableView::mouseMoveEvent(QMouseEvent* event)
{
    // Off the cells this index is invalid and its data reads as false, so the arrow comes back
    // there.
    const QModelIndex index = indexAt(event->position().toPoint());
    viewport()->setCursor(index.data(CrossTableModel::ActivatableRole).toBool() ? Qt::PointingHandCursor
                                                                                  : Qt::ArrowCursor);
    QTableView::mouseMoveEvent(event);
}

void CrossTableView::leaveEvent(QEvent* event)
{
    viewport()->unsetCursor();
    QTableView::leaveEvent(event);
}

CrossTableGrid::CrossTableGrid(CrossTableModel& model, FlagPainter flags, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_delegate(new CrossTableDelegate(model, std::move(flags), this))
    , m_players(new CrossTableView(true, this))
    , m_results(new CrossTableView(false, this))
    , m_scrollBarSpacer(new QWidget(this))
{
    setObjectName(QStringLiteral("cross-table-grid"));
    m_players->setObjectName(QStringLiteral("cross-table-players"));
    m_results->setObjectName(QStringLiteral("cross-table-results"));
    m_results->horizontalScrollBar()->setObjectName(QStringLiteral("cross-table-columns"));
    m_players->setAccessibleName(QStringLiteral("Players"));
    m_results->setAccessibleName(QStringLiteral("Results"));
    // Each view gets its own selection model from setModel, so the two have separate current
    // cells.
    for (CrossTableView* view : {m_players, m_results}) {
        view->setModel(&model);
        // A view doesn't own its delegate, which is why the grid is its parent. The views can
        // share it because editing, where a shared delegate would confuse them, is switched off.
        view->setItemDelegate(m_delegate);
        connect(view, &CrossTableView::cellActivated, this, &CrossTableGrid::onActivated);
    }
    m_players->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The hidden bar still holds the list's range and position, which the connections below read
    // and set.
    m_players->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A bar that is permanently in place takes a constant height, so the spacer under the players
    // list needs no update while the table changes.
    m_results->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_results->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    // The two vertical lists move together.
    connect(m_players->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        syncScroll(m_players->verticalScrollBar(), m_results->verticalScrollBar());
    });
    connect(m_results->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        syncScroll(m_results->verticalScrollBar(), m_players->verticalScrollBar());
    });
    // New rows or a resize can change the range without changing the value, so the players list is
    // brought into line here as well.
    connect(m_results->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] {
        syncScroll(m_results->verticalScrollBar(), m_players->verticalScrollBar());
    });
    // A new shape of the model brings new columns to size and to hide.
    connect(&model, &QAbstractItemModel::modelReset, this, &CrossTableGrid::applyColumnWidths);

    auto* row = new QHBoxLayout(this);
    // Inside the rounded border.
    row->setContentsMargins(1, 1, 1, 1);
    row->setSpacing(0);
    auto* pinned = new QWidget(this);
    auto* pinnedColumn = new QVBoxLayout(pinned);
    pinnedColumn->setContentsMargins(0, 0, 0, 0);
    pinnedColumn->setSpacing(0);
    pinnedColumn->addWidget(m_players, 1);
    // Keeps the pinned list as high as the results list above its horizontal scroll bar.
    pinnedColumn->addWidget(m_scrollBarSpacer);
    row->addWidget(pinned);
    auto* divider = new DividerLine(this);
    divider->setFixedWidth(1);
    row->addWidget(divider);
    row->addWidget(m_results, 1);

    // The overlay belongs to no layout; resizeEvent gives it its size.
    m_overlay = new RoundedFrameOverlay(this);
    m_overlay->raise();
    // Has to come after the layouts are built. setMetrics fixes the width of the players view's
    // parent, and that is the pinned wrapper once its layout has adopted the view; before that it
    // is the grid itself.
    setMetrics(crossTableMetrics(theme::textScale(), false));
    restyleColumnsScrollBar();
}

void CrossTableGrid::restyleColumnsScrollBar()
{
    // The theme's scroll bars have no track and a faint thumb; this one shows both, or its thumb,
    // nearly as wide as the table when only a column or two lie beyond the edge, reads as a border
    // under cut columns.
    const theme::WorkspaceTheme& t = theme::themeOf();
    const QColor track = t.isDark() ? t.colors.muted : t.colors.border;
    const QColor thumb = t.scrollbar(true).thumb;
    const QColor pressed = t.isDark() ? t.colors.foreground : t.colors.mutedForeground;
    // The sheet is set on the bar, so the style change it causes goes to the bar and does not come
    // back through the grid's changeEvent, which calls this method.
    m_results->horizontalScrollBar()->setStyleSheet(
        QStringLiteral("QScrollBar:horizontal { background: %1; border-radius: 5px; }\n"
                       "QScrollBar::handle:horizontal { background: %2; }\n"
                       "QScrollBar::handle:horizontal:hover, QScrollBar::handle:horizontal:pressed { background: %3; }")
            .arg(cssColour(track), cssColour(thumb), cssColour(pressed)));
}

void CrossTableGrid::setMetrics(const CrossTableMetrics& metrics)
{
    m_metrics = metrics;
    m_delegate->setMetrics(metrics);
    m_players->setMetrics(metrics);
    m_results->setMetrics(metrics);
    // The width goes to the wrapper, so that the list and the spacer below it share it.
    m_players->parentWidget()->setFixedWidth(qRound(metrics.pinnedWidth));
    m_scrollBarSpacer->setFixedHeight(m_results->horizontalScrollBar()->sizeHint().height());
    applyColumnWidths();
}

// Runs from setMetrics and after a model reset, since a reset can bring a different number of
// columns. Both views hold the full set of columns, and hiding splits it between them.
void CrossTableGrid::applyColumnWidths()
{
    const int columns = m_model.columnCount();
    for (int column = 0; column < columns; ++column) {
        // With five columns, the players view shows column 0 and the results view shows 1 to 4.
        m_players->setColumnHidden(column, column != 0);
        m_results->setColumnHidden(column, column == 0);
        qreal width = m_metrics.tieBreakWidth;
        switch (m_model.columnKind(column)) {
        case CrossTableModel::ColumnKind::player:
            width = m_metrics.pinnedWidth;
            break;
        case CrossTableModel::ColumnKind::points:
            width = m_metrics.pointsWidth;
            break;
        case CrossTableModel::ColumnKind::round:
            width = m_metrics.roundWidth;
            break;
        case CrossTableModel::ColumnKind::tieBreak:
            break;
        }
        m_players->setColumnWidth(column, qRound(width));
        m_results->setColumnWidth(column, qRound(width));
    }
}

void CrossTableGrid::syncScroll(QScrollBar* from, QScrollBar* to)
{
    // Setting the target fires its valueChanged, which calls this method again with the roles
    // swapped, and the flag ends that echo. Without it, a source at 500 and a target that ends at
    // 480 would leave the source pulled back to 480.
    if (m_syncing) {
        return;
    }
    m_syncing = true;
    to->setValue(std::clamp(from->value(), 0, to->maximum()));
    m_syncing = false;
}

void CrossTableGrid::scrollToTop()
{
    m_players->verticalScrollBar()->setValue(0);
    // The call above normally moves this list too, through syncScroll. This one covers a players
    // list that already stood at 0 and so sent no signal.
    m_results->verticalScrollBar()->setValue(0);
}

// An unknown key gives false and moves nothing. Otherwise the view that shows the cell's column
// scrolls, and a vertical move reaches the other view through the linked scroll bars.
bool CrossTableGrid::scrollToKey(const QString& key)
{
    const QModelIndex index = m_model.indexOfKey(key);
    if (!index.isValid()) {
        return false;
    }
    (index.column() == 0 ? m_players : m_results)->scrollTo(index, QAbstractItemView::EnsureVisible);
    return true;
}

QRect CrossTableGrid::visualRectOfKey(const QString& key) const
{
    const QModelIndex index = m_model.indexOfKey(key);
    if (!index.isValid()) {
        return {};
    }
    CrossTableView* view = index.column() == 0 ? m_players : m_results;
    // Keeps just the part in sight: a cell that starts at -20 and is 56 high becomes one that
    // starts at 0 and is 36 high. A cell scrolled out entirely gives an empty result, the same as
    // an unknown key.
    const QRect rect = view->visualRect(index).intersected(view->viewport()->rect());
    if (rect.isEmpty()) {
        return {};
    }
    // Cell rectangles count from the view's viewport, which starts below the header, so the corner
    // is mapped to the grid's coordinates.
    return QRect(view->viewport()->mapTo(this, rect.topLeft()), rect.size());
}

// Column 0 reports the player by pairing number, and a round column reports the row with the
// round's index. Points and tie-break cells send nothing, even if the model marks them as
// activatable.
void CrossTableGrid::onActivated(const QModelIndex& index)
{
    if (index.column() == 0) {
        emit playerActivated(index.data(CrossTableModel::PairingNumberRole).toLongLong());
    } else if (m_model.columnKind(index.column()) == CrossTableModel::ColumnKind::round) {
        emit resultActivated(index.row(), m_model.roundIndexOf(index.column()));
    }
}

void CrossTableGrid::resizeEvent(QResizeEvent* event)
{
    m_overlay->setGeometry(rect());
    // Raised again so that the border stays above the views.
    m_overlay->raise();
    QWidget::resizeEvent(event);
}

void CrossTableGrid::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) {
        // The bar's style sheet has its colours written into the text and must be built again. The
        // overlay reads the theme while painting, so a repaint is enough for it.
        restyleColumnsScrollBar();
        update();
        m_overlay->update();
    }
    QWidget::changeEvent(event);
}

} // namespace bv::screens
