/*
 * Ranks the selected tournament through a chosen round and shows the result as a list of painted
 * lines under a header line. refresh() is the one way in for data: it asks standingsThroughRound()
 * for a ranked copy and hands the parts to the toolbar, the model, the header, the round chooser
 * and the note. A choice in the chooser comes back through setStandingsRound(), which refreshes
 * again. The delegate and the header line each work out their columns with standingsLineLayout(),
 * so they agree as long as both get the same width, text scale and number of options.
 * applyRowHeights() restores that agreement after a change of size or text.
 */
#include "screens/standings/standings_section.h"

#include "core/errors.h"
#include "core/scoring.h"
#include "screens/reports/report_toolbar.h"
#include "screens/rounds/round_chooser.h"
#include "screens/standings/cross_table_screen.h"
#include "shell/kit/entrance_motion.h"
#include "shell/kit/icons.h"
#include "shell/kit/kit_layout.h"
#include "shell/kit/list_row.h"
#include "shell/kit/notes.h"
#include "shell/kit/page.h"
#include "shell/kit/themed_look.h"
#include "shell/kit/toolbar.h"
#include "shell/refresh_when_shown.h"
#include "shell/theme/display_settings.h"
#include "shell/theme/theme_style.h"
#include "shell/theme/workspace_theme.h"
#include "standings/tie_break_catalogue.h"
#include "store/service_client.h"
#include "store/task.h"
#include "store/workspace_controller.h"

#include <QAbstractItemView>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>

namespace bv::screens {
namespace {

constexpr qreal MaxContentWidth = 1440;
// The inner padding of the header panel and of the lines, so that their columns meet.
constexpr int LinePadding = 16;

// The delegate lays out its columns in this box. sizeHint() takes the same padding off the width,
// so a line is measured and painted with one layout.
QRectF lineBox(const QRectF& rect)
{
    return rect.adjusted(LinePadding, 0, -LinePadding, 0);
}

// paint() splits the text of standingsTieBreakLine() at this separator, so it has to stay the same
// as the one used there for joining.
const QString TieBreakSeparator = QStringLiteral(" \u00b7 ");

// How the narrow line's tie-breaks share out over lines beside the flag, measured on the widest
// value a part shows, so that every line of the list keeps one height.
QList<int> tieBreakSplit(const QStringList& options, const StandingsLineLayout& layout)
{
    const QFontMetricsF metrics(gridFont(12, 400));
    QList<qreal> widths;
    widths.reserve(options.size());
    for (const QString& option : options) {
        // Three digits before the point stand for the widest value, so "BH" is measured as "BH
        // 000.00" whatever the player's own value is.
        widths.append(metrics.horizontalAdvance(option + QStringLiteral(" 000.00")));
    }
    // Has to match the geometry in paint(): 8 pixels are free before the points column, and the
    // flag takes 20 scaled pixels plus a gap of 8. A player column of 300 at scale 1 leaves 300 -
    // 8 - 28 = 264.
    const qreal width = layout.playerWidth - 8 - (20 * layout.scale + 8);
    return standingsTieBreakLineSplit(widths, metrics.horizontalAdvance(TieBreakSeparator), width);
}

// Measures with the font set on the painter, so the caller sets the font first.
void drawElided(QPainter& painter, const QRectF& rect, const QString& text, Qt::Alignment alignment)
{
    const QString shown = painter.fontMetrics().elidedText(text, Qt::ElideRight, int(rect.width()));
    painter.drawText(rect, int(alignment | Qt::AlignVCenter) | Qt::TextSingleLine, shown);
}

// The rank badge: the number in a rounded box at least 24 × 24, filled for the leader.
void paintRankBadge(QPainter& painter, const QRectF& column, int rank, double points)
{
    const theme::WorkspaceTheme& t = theme::themeOf();
    // Taken as at least 1, as the line layout does, so the badge grows together with the rank
    // column.
    const qreal s = std::max<qreal>(theme::textScale(), 1);
    const bool leader = kit::rankCellHighlighted(rank, points);
    const QFont font = gridFont(13, leader ? 600 : 500);
    painter.setFont(font);
    const QString text = QString::number(rank);
    // At scale 1 a number 9 pixels wide gives 21 and so the minimum of 24, while one 20 pixels
    // wide gives a box of 32. The next line caps the box at the rank column, so it cannot reach
    // the player's flag.
    const qreal width = std::max<qreal>(24 * s, painter.fontMetrics().horizontalAdvance(text) + 12);
    const QRectF box(column.left(), column.center().y() - 12 * s, std::min(width, column.width()), 24 * s);
    // The fill swaps surface and text colours, hence the surface colour for the leader's number.
    // Other ranks get no box, but their number is centred in the same place, so the column stays
    // even.
    if (leader) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(t.scheme.onSurface);
        painter.drawRoundedRect(box, 6, 6);
        painter.setPen(t.scheme.surface);
    } else {
        painter.setPen(t.colors.mutedForeground);
    }
    painter.drawText(box, Qt::AlignCenter, text);
}

// Where the tie-break column of an option lies in a line of the layout.
QRectF tieBreakColumn(const StandingsLineLayout& layout, const QRectF& box, int option)
{
    // Columns run rank, player, points, then the options. With widths of 52, 300, 68 and 78,
    // option 1 starts 52 + 300 + 68 + 78 = 498 pixels from the box. Callers check for a wide
    // layout first, as a narrow line has no such columns.
    const qreal left =
        box.left() + layout.rankWidth + layout.playerWidth + layout.pointsWidth + option * layout.tieBreakWidth;
    return QRectF(left, box.top(), layout.tieBreakWidth, box.height());
}

QRectF pointsColumn(const StandingsLineLayout& layout, const QRectF& box)
{
    return QRectF(box.left() + layout.rankWidth + layout.playerWidth, box.top(), layout.pointsWidth, box.height());
}

// The section's frame around the header line and the list: the card colour and a rounded border.
class TableFrame final : public QWidget
{
public:
    explicit TableFrame(QWidget* parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("standings-table"));
        setAttribute(Qt::WA_StyledBackground, false);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const theme::WorkspaceTheme& t = theme::themeOf();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const qreal r = t.rPlus();
        painter.setPen(QPen(t.colors.border, 1));
        painter.setBrush(t.colors.card);
        // The inset of half a pixel puts the 1 pixel border on whole pixels inside the widget,
        // where it is neither blurred nor cut off.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), r, r);
    }
};

} // namespace

// Rows, options and omitted options change inside one reset, because tieBreakText() reads them
// together and a view must not see new rows with old options.
void StandingsModel::setStandings(const StandingsThroughRound& standings, const QStringList& tieBreaks)
{
    beginResetModel();
    m_rows = standings.rows;
    m_tieBreaks = tieBreaks;
    m_omitted = standings.omitted;
    endResetModel();
}

int StandingsModel::rowCount(const QModelIndex& parent) const
{
    // The list is flat, so a valid parent has no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QString StandingsModel::tieBreakText(int index, const QString& option) const
{
    // A value missing from the row counts as 0 and shows "0.00"; an omitted option shows "—"
    // whatever is stored. The index is not checked here, so it has to be a row of the model.
    const double* value = m_rows[index].values.find(option);
    return standingsTieBreakText(value ? *value : 0.0, m_omitted.contains(option));
}

QVariant StandingsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size()) {
        return {};
    }
    const standings::StandingRow& row = m_rows[index.row()];
    switch (role) {
    case Qt::DisplayRole:
        return row.player.name;
    // The painted columns are invisible to a screen reader, so the line is spelled out, for
    // example "Rank 1, Ann, 1 point, BH 6.50".
    case Qt::AccessibleTextRole: {
        QStringList parts{
            QStringLiteral("Rank %1").arg(row.rank), row.player.name, standingsPointsAccessibleName(row.points)};
        for (const QString& option : m_tieBreaks) {
            parts.append(option + QLatin1Char(' ') + tieBreakText(index.row(), option));
        }
        return parts.join(QStringLiteral(", "));
    }
    case NumberRole:
        return row.player.number;
    case RankRole:
        return row.rank;
    case PointsRole:
        return row.points;
    case FederationRole:
        return row.player.federation;
    default:
        return {};
    }
}

// Keeps a reference to the model, which therefore has to outlive the delegate. Without entrances
// the lines are painted at once in full, and without a flag painter the name starts at the left of
// its column.
StandingsDelegate::StandingsDelegate(const StandingsModel& model,
                                     FlagPainter flags,
                                     kit::ListEntrances* entrances,
                                     QObject* parent)
    : QStyledItemDelegate(parent)
    , m_model(model)
    , m_flags(std::move(flags))
    , m_entrances(entrances)
{
}

QSize StandingsDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    const auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
    const int width = view ? view->viewport()->width() : option.rect.width();
    const int tieBreaks = int(m_model.tieBreaks().size());
    const StandingsLineLayout layout = standingsLineLayout(width - 2 * LinePadding, theme::textScale(), tieBreaks);
    // The tie-break lines are counted as if the vertical scroll bar were shown, so that its coming
    // and going never changes the height it depends on.
    int lines = 1;
    // A wide line shows its tie-breaks in columns, so its line count stays 1.
    if (!layout.wide) {
        int spare = width;
        if (view) {
            spare = view->width() - 2 * view->frameWidth()
                    - view->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view);
        }
        // The smaller width counts whether the bar shows or not: with a view of 500, no frame and
        // a bar of 15, viewports of 500 and of 485 are both measured at 485.
        lines = int(
            tieBreakSplit(m_model.tieBreaks(),
                          standingsLineLayout(std::min(width, spare) - 2 * LinePadding, theme::textScale(), tieBreaks))
                .size());
    }
    // Depends on the width, the text scale and the options but not on the row, as the list uses
    // one size for all its lines. A narrow line with three tie-break lines is 64 + 2 × 16 = 96
    // high at scale 1, and 120 at 1.25.
    return QSize(width, qRound(standingsLineHeight(layout, tieBreaks, lines)));
}

void StandingsDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const theme::WorkspaceTheme& t = theme::themeOf();
    // Keyed by the player's number and not by the row, so a player who moves in the ranking is
    // still recognised as the same line.
    const qreal entrance =
        m_entrances ? m_entrances->value(QStringLiteral("standing-%1").arg(m_model.row(index.row()).player.number), index.row())
                    : 1;
    // Leaves before save(), so the painter's saves and restores stay paired.
    if (entrance <= 0) {
        return;
    }
    painter->save();
    kit::ListEntrances::apply(*painter, option.rect, entrance);
    painter->setRenderHint(QPainter::Antialiasing);
    const QRectF rect = option.rect;
    kit::ListRowOptions rowLook;
    // A divider separates a line from the next one, so the last line has none and is marked as
    // last instead.
    rowLook.divider = index.row() + 1 < m_model.rowCount();
    rowLook.lastRow = !rowLook.divider;
    kit::paintListRow(*painter,
                      rect,
                      rowLook,
                      bool(option.state & QStyle::State_MouseOver),
                      bool(option.state & QStyle::State_Sunken));

    const standings::StandingRow& row = m_model.row(index.row());
    const QStringList& options = m_model.tieBreaks();
    const QRectF box = lineBox(rect);
    const StandingsLineLayout layout = standingsLineLayout(box.width(), theme::textScale(), int(options.size()));
    const qreal s = layout.scale;

    paintRankBadge(*painter, QRectF(box.left(), box.top(), layout.rankWidth, box.height()), row.rank, row.points);

    // Flag and name, with the tie-breaks below on a narrow line.
    const bool subLine = !layout.wide && !options.isEmpty();
    // Split again for the width really painted. Without a scroll bar that is wider than what
    // sizeHint() counted with, so there may be fewer lines than the height allows for.
    const QList<int> split = subLine ? tieBreakSplit(options, layout) : QList<int>();
    const qreal nameHeight = gridFontHeight(14, 500);
    const qreal subHeight = gridFontHeight(12, 400);
    const qreal top = subLine ? box.center().y() - (nameHeight + 2 + subHeight * split.size()) / 2
                              : box.center().y() - nameHeight / 2;
    const qreal left = box.left() + layout.rankWidth;
    // The gap of 8 keeps a long name off the points. tieBreakSplit() takes off the same amount.
    const qreal right = left + layout.playerWidth - 8;
    qreal nameLeft = left;
    if (m_flags) {
        const QRectF flag(left, top + (nameHeight - 15 * s) / 2, 20 * s, 15 * s);
        m_flags(*painter, flag, row.player.federation);
        // The room for the flag is kept even when the player has no federation and nothing is
        // drawn, so names and tie-break lines start at the same place down the list.
        nameLeft = flag.right() + 8;
    }
    painter->setFont(gridFont(14, 500));
    painter->setPen(t.colors.foreground);
    drawElided(*painter, QRectF(nameLeft, top, right - nameLeft, nameHeight), row.player.name, Qt::AlignLeft);
    if (subLine) {
        painter->setFont(gridFont(12, 400));
        painter->setPen(t.colors.mutedForeground);
        // Gives one part for each option, in order, which is what the counts in the split refer
        // to.
        const QStringList parts = standingsTieBreakLine(options, row, m_model.omitted()).split(TieBreakSeparator);
        int first = 0;
        qreal lineTop = top + nameHeight + 2;
        // A split of 2 and 1 puts parts 0 and 1 on the first line and part 2 on the second. Since
        // a line holds at least one part, a single part can be wider than the line, and it is then
        // elided.
        for (const int count : split) {
            drawElided(*painter,
                       QRectF(nameLeft, lineTop, right - nameLeft, subHeight),
                       parts.mid(first, count).join(TieBreakSeparator),
                       Qt::AlignLeft);
            first += count;
            lineTop += subHeight;
        }
    }

    painter->setFont(gridFont(layout.pointsSize, 600));
    painter->setPen(t.colors.foreground);
    painter->drawText(pointsColumn(layout, box), Qt::AlignRight | Qt::AlignVCenter, core::formatPoints(row.points));

    if (layout.wide) {
        painter->setFont(gridFont(14, 400));
        painter->setPen(t.colors.mutedForeground);
        for (int j = 0; j < options.size(); ++j) {
            painter->drawText(tieBreakColumn(layout, box, j),
                              Qt::AlignRight | Qt::AlignVCenter,
                              m_model.tieBreakText(index.row(), options[j]));
        }
    }
    // Drawn last, over the line's content. The inset of 2 keeps the whole 2 pixel ring inside the
    // line, so the neighbours do not paint over it.
    if (option.state & QStyle::State_HasFocus) {
        painter->setPen(QPen(t.colors.ring, 2));
        painter->setBrush(Qt::NoBrush);
        painter->drawRoundedRect(rect.adjusted(2, 2, -2, -2), t.r(), t.r());
    }
    painter->restore();
}

StandingsHeaderLine::StandingsHeaderLine(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("standings-header-line"));
    // With a fixed vertical policy the height comes from sizeHint(), so a change of text size
    // needs updateGeometry() to take effect.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// A repaint is enough, because the height does not depend on the options.
void StandingsHeaderLine::setTieBreaks(const QStringList& tieBreaks)
{
    m_tieBreaks = tieBreaks;
    update();
}

// The inset is the width the list loses to its scroll bar. Without it the header columns would sit
// to the right of the values below.
void StandingsHeaderLine::setRightInset(int inset)
{
    if (inset != m_rightInset) {
        m_rightInset = inset;
        update();
    }
}

StandingsLineLayout StandingsHeaderLine::lineLayout() const
{
    // The panel around the header already supplies the padding that the delegate takes off itself,
    // so just the inset is subtracted. The width also decides between wide and narrow: with two
    // options at scale 1, a header of 550 is wide, but an inset of 15 leaves 535, below 540, and
    // makes it narrow like the lines.
    return standingsLineLayout(width() - m_rightInset, theme::textScale(), int(m_tieBreaks.size()));
}

QSize StandingsHeaderLine::sizeHint() const
{
    return QSize(200, qRound(gridFontHeight(12, 600) + 8));
}

QSize StandingsHeaderLine::minimumSizeHint() const
{
    // A minimum width of 0 lets the window shrink into the narrow layout.
    return QSize(0, sizeHint().height());
}

bool StandingsHeaderLine::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const StandingsLineLayout layout = lineLayout();
        // A narrow header has no tie-break columns, so it has nothing to explain.
        if (layout.wide) {
            for (int j = 0; j < m_tieBreaks.size(); ++j) {
                if (tieBreakColumn(layout, rect(), j).contains(help->pos())) {
                    QToolTip::showText(help->globalPos(), standings::describeTieBreakOption(m_tieBreaks[j]), this);
                    return true;
                }
            }
        }
        // Reached when the pointer is over no tie-break column; a tip left from a column is taken
        // away.
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    return QWidget::event(event);
}

void StandingsHeaderLine::paintEvent(QPaintEvent*)
{
    const theme::WorkspaceTheme& t = theme::themeOf();
    QPainter painter(this);
    const StandingsLineLayout layout = lineLayout();
    const QRectF box = rect();
    painter.setFont(gridFont(12, 600));
    painter.setPen(t.colors.mutedForeground);
    painter.drawText(QRectF(box.left(), box.top(), layout.rankWidth, box.height()),
                     Qt::AlignLeft | Qt::AlignVCenter,
                     layout.wide ? QStringLiteral("Rank") : QStringLiteral("#"));
    painter.drawText(QRectF(box.left() + layout.rankWidth, box.top(), layout.playerWidth, box.height()),
                     Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("Player"));
    painter.drawText(pointsColumn(layout, box), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("Points"));
    if (layout.wide) {
        for (int j = 0; j < m_tieBreaks.size(); ++j) {
            // The 4 pixels come off the left, so a long option name keeps clear of its neighbour
            // while its right edge stays above the values.
            const QRectF column = tieBreakColumn(layout, box, j).adjusted(4, 0, 0, 0);
            drawElided(painter, column, m_tieBreaks[j], Qt::AlignRight);
        }
    }
}

// Builds the widgets once and leaves them without data; the refresh() at the end fills them. Later
// changes reuse the same widgets, which keeps the scroll bar, the entrances and the connections in
// place.
StandingsSection::StandingsSection(store::WorkspaceController& controller, Actions actions, QWidget* parent)
    : QWidget(parent)
    , m_controller(controller)
    , m_actions(std::move(actions))
    , m_model(new StandingsModel(this))
{
    setObjectName(QStringLiteral("standings"));
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* content = new QWidget(this);
    content->setObjectName(QStringLiteral("standings-content"));
    content->setMaximumWidth(int(MaxContentWidth));
    outer->addWidget(content);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(16, 12, 16, 16);
    column->setSpacing(12);

    // The report toolbar: "Point assignments", then "Save PDF" and "Print" of the copy ranked for
    // the round chosen here.
    reports::ReportToolbar::Options toolbar;
    toolbar.title = QStringLiteral("Standings");
    using Report = std::function<QFuture<void>(const core::Tournament&)>;
    // Turns a report callback into a toolbar action. A missing callback gives an empty action.
    // Otherwise m_ranked is read at the click, so the report covers the round shown then and not
    // the one shown when the toolbar was built.
    const auto report = [this](const Report& action) -> reports::ReportToolbar::Action {
        if (!action) {
            return {};
        }
        return [this, action] {
            return m_ranked ? action(*m_ranked) : QtFuture::makeReadyFuture();
        };
    };
    toolbar.save = report(m_actions.onSavePdf);
    toolbar.print = report(m_actions.onPrint);
    // Stays off until refresh() has a ranked copy with players.
    toolbar.enabled = false;
    toolbar.menuActions = {{QStringLiteral("edit_note"),
                            QStringLiteral("Point assignments"),
                            [this] {
                                if (m_actions.onOpenPointAssignments) {
                                    m_actions.onOpenPointAssignments();
                                }
                            },
                            QStringLiteral("standings-point-assignments")}};
    toolbar.showMessage = m_actions.showMessage;
    m_toolbar = new reports::ReportToolbar(std::move(toolbar), content);
    m_toolbar->setObjectName(QStringLiteral("standings-header"));
    column->addWidget(m_toolbar);

    m_chooser = new RoundChooser(RoundChooser::Options{}, content);
    m_chooser->setObjectName(QStringLiteral("standings-round-chooser"));
    column->addWidget(m_chooser);

    m_note = new QLabel(content);
    // Plain text, so that nothing in the note is taken for markup.
    m_note->setTextFormat(Qt::PlainText);
    m_note->setObjectName(QStringLiteral("standings-omitted-note"));
    m_note->setWordWrap(true);
    m_note->setForegroundRole(QPalette::PlaceholderText);
    column->addWidget(m_note);

    m_empty = new kit::EmptyState(QStringLiteral("leaderboard"), QStringLiteral("No players"), nullptr, content);
    m_empty->setObjectName(QStringLiteral("standings-no-players"));
    // Has the same stretch as the table below, as refresh() shows one of the two at a time.
    column->addWidget(m_empty, 1);

    m_table = new TableFrame(content);
    auto* table = new QVBoxLayout(m_table);
    // Leaves 1 pixel free at the sides and the bottom, where the frame paints its border.
    table->setContentsMargins(1, 0, 1, 1);
    table->setSpacing(0);
    m_headerLine = new StandingsHeaderLine;
    auto* panel = new kit::ToolbarPanel(m_headerLine, m_table);
    // The header line spans the panel, so that its columns meet the lines' below.
    panel->layout()->setAlignment(m_headerLine, Qt::AlignVCenter);
    table->addWidget(panel);
    m_list = new QListView(m_table);
    m_list->installEventFilter(this);
    m_list->setObjectName(QStringLiteral("standings-list"));
    m_list->setModel(m_model);
    // Rows that have had their entrance in this section do not replay it on a refresh or a scroll.
    (new kit::EntranceMotionScope(this))->attachTo(this);
    // A view does not take ownership of its delegate, so the list is given as its parent.
    m_list->setItemDelegate(
        new StandingsDelegate(*m_model, m_actions.flags, new kit::ListEntrances(m_list), m_list));
    m_list->setFrameShape(QFrame::NoFrame);
    // The list measures one line and uses its size for the rest, which holds because sizeHint()
    // ignores the row.
    m_list->setUniformItemSizes(true);
    m_list->setMouseTracking(true);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->viewport()->setAutoFillBackground(false);
    m_list->setAttribute(Qt::WA_TranslucentBackground);
    m_list->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    m_list->setCursor(Qt::PointingHandCursor);
    auto open = [this](const QModelIndex& index) {
        if (index.isValid() && m_actions.onOpenPlayer) {
            m_actions.onOpenPlayer(index.data(StandingsModel::NumberRole).toLongLong());
        }
    };
    // A click and a keyboard activation share one handler, so lines can be opened without a mouse.
    connect(m_list, &QListView::clicked, this, open);
    connect(m_list, &QListView::activated, this, open);
    table->addWidget(m_list, 1);
    // A maximum above 0 means that the lines do not fit and the bar takes its width from the
    // viewport.
    connect(m_list->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this](int, int maximum) {
        m_headerLine->setRightInset(maximum > 0 ? m_list->verticalScrollBar()->sizeHint().width() : 0);
    });
    column->addWidget(m_table, 1);

    // Built but not on show, it catches up when it is shown.
    auto* refreshGate = new shell::RefreshWhenShown(this, [this] { refresh(); });
    connect(&m_controller, &store::WorkspaceController::changed, refreshGate, &shell::RefreshWhenShown::request);
    connect(&theme::DisplaySettings::instance(),
            &theme::DisplaySettings::changed,
            this,
            &StandingsSection::applyRowHeights);
    kit::setThemedFont(m_note, theme::TextRole::bodySmall);
    // The header line and the lines below take their heights from the text size.
    theme::followTheme(this, [this] {
        m_headerLine->updateGeometry();
        applyRowHeights();
    });
    refresh();
}

// Keeps the round as asked for, not as clamped. With 3 rounds, asking for 5 shows 3, and the
// standings move on by themselves as rounds 4 and 5 are added. None follows the newest round.
void StandingsSection::setStandingsRound(std::optional<qint64> round)
{
    m_round = round;
    refresh();
}

void StandingsSection::refresh()
{
    const core::Tournament* tournament = m_controller.selectedTournament();
    if (tournament == nullptr || tournament->teamEvent) {
        // The shell replaces the section on its next build.
        return;
    }
    std::optional<StandingsThroughRound> computed;
    try {
        computed = standingsThroughRound(*tournament, m_round);
    } catch (const core::Error& error) {
        // Stored tournaments hold only supported options; keep the last ranking and say why.
        if (m_actions.showMessage) {
            m_actions.showMessage(error.message());
        }
        // Returns before any widget or m_ranked is touched, so the table, the stage and the
        // reports still belong to the same ranking.
        return;
    }
    StandingsThroughRound& standings = *computed;
    m_toolbar->setSubtitle(standings.stage);
    // The model and the header get the same list in the same order, because columns are matched by
    // position.
    m_model->setStandings(standings, tournament->tieBreaks);
    m_headerLine->setTieBreaks(tournament->tieBreaks);

    QList<qint64> rounds;
    for (const core::Round& round : tournament->rounds) {
        rounds.append(round.number);
    }
    // The chooser is rebuilt only when what it offers changes, never from inside its own click.
    if (rounds != m_chooserRounds || standings.chosen != m_chooserSelected) {
        m_chooserRounds = rounds;
        m_chooserSelected = standings.chosen;
        RoundChooser::Options options;
        options.rounds = rounds;
        options.cumulative = true;
        // The list position of the chosen round count, as the chooser names rounds by number.
        if (standings.chosen && *standings.chosen > 0) {
            // Rounds numbered 1, 2, 4 with a count of 3 give position 2 and so the number 4. The
            // count was clamped to the number of rounds, so the position exists.
            options.selected = rounds.value(int(*standings.chosen - 1));
        } else if (standings.chosen) {
            // A count of 0 is the state before round 1 and has no round to name. When nothing was
            // chosen, neither branch runs and the chooser keeps its default.
            options.selected = std::nullopt;
        }
        QPointer<StandingsSection> self(this);
        // The way back from a round's number to a count: 4 in the list 1, 2, 4 is at position 2
        // and gives 3. The captured copy of the list is the one the chooser was built from, so the
        // two cannot disagree.
        options.onChanged = [self, rounds](std::optional<qint64> number) {
            std::optional<qint64> count;
            if (number) {
                count = qint64(rounds.indexOf(*number) + 1);
            }
            // Waits until the chooser's handler has returned, because the refresh may call
            // setOptions() on that same chooser.
            QTimer::singleShot(0, self, [self, count] {
                if (self) {
                    self->setStandingsRound(count);
                }
            });
        };
        m_chooser->setOptions(std::move(options));
    }
    m_chooser->setVisible(!rounds.isEmpty());

    m_note->setText(omittedTieBreaksNote(standings.omitted));
    m_note->setVisible(!standings.omitted.isEmpty());
    const bool players = !standings.rows.isEmpty();
    m_empty->setVisible(!players);
    m_table->setVisible(players);
    // Moved out last, after the stage, the rows and the omitted options have been used. The
    // toolbar reads m_ranked from here on.
    m_ranked = std::move(standings.ranked);
    m_toolbar->setActionsEnabled(!m_ranked->players.isEmpty());
}

void StandingsSection::applyRowHeights()
{
    // The list remembers the size of its lines, so a new layout is needed to make it ask
    // sizeHint() again. It comes first because it also settles the scroll range that the inset is
    // read from.
    m_list->doItemsLayout();
    QScrollBar* bar = m_list->verticalScrollBar();
    m_headerLine->setRightInset(bar->maximum() > 0 ? bar->sizeHint().width() : 0);
    // Repaints even when the inset is unchanged, as the text size may have moved the columns.
    m_headerLine->update();
    m_list->viewport()->update();
}

bool StandingsSection::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_list && event->type() == QEvent::Resize) {
        const auto* resize = static_cast<QResizeEvent*>(event);
        // Just the width decides how tie-breaks wrap, so a change of height alone needs no new
        // layout.
        if (resize->size().width() != resize->oldSize().width()) {
            // The filter sees the event before the list does, so the viewport still has its old
            // width; the call waits until the list has dealt with the resize.
            QTimer::singleShot(0, this, &StandingsSection::applyRowHeights);
        }
    }
    return QWidget::eventFilter(watched, event);
}

void StandingsSection::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int side = qRound(kit::contentSidePadding(width(), MaxContentWidth));
    // Found by the object name given in the constructor, so the two have to be changed together.
    // The top and bottom margins repeat the ones set there.
    if (auto* column = findChild<QWidget*>(QStringLiteral("standings-content"))) {
        column->layout()->setContentsMargins(side, 12, side, 16);
    }
    applyRowHeights();
}

} // namespace bv::screens
