/*
 * Shows a round's boards as painted rows with real widgets laid over them: a result button per
 * visible row that takes a result, and a picker that unfolds inside a row. setRows() drives it
 * all: it starts entrances, opens or closes pickers, updates the model and lets syncOverlays()
 * place the widgets. Scrolling, resizing and each picker step end in syncOverlays() too. Buttons
 * are reused as rows scroll, so focus is followed by board number and set through focusBoard().
 * Choices leave as signals, and their effect comes back with a later setRows().
 */
#include "screens/rounds/board_list_view.h"

#include "screens/common/federation_flag.h"
#include "screens/rounds/result_picker.h"
#include "shell/kit/entrance_motion.h"
#include "shell/kit/kit_layout.h"
#include "shell/kit/list_row.h"
#include "shell/kit/notes.h"
#include "shell/theme/display_settings.h"
#include "shell/theme/workspace_theme.h"

#include <QApplication>
#include <QEasingCurve>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>
#include <utility>

namespace bv::screens {
namespace {

// Times for the full way between closed and open. animatePicker() shortens them in proportion when
// a picker turns round midway.
constexpr int PickerOpenMs = 180;
constexpr int PickerCloseMs = 140;

// Applied when progress is read, to height and opacity alike, so the two stay in step. The
// progress kept in a slot is the linear value.
QEasingCurve pickerCurve()
{
    // The ease-out cubic (0.215, 0.61, 0.355, 1.0).
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.215, 0.61), QPointF(0.355, 1.0), QPointF(1.0, 1.0));
    return curve;
}

bool motionReduced()
{
    return theme::reduceMotion();
}

// Whether a text is surely no wider than the width: as many of the font's widest letters fit, and
// every character is a Latin letter, digit or sign that the font itself draws.
bool surelyFits(const QString& text, qreal widest, qreal width)
{
    // With a widest letter of 12 and a width of 150, ten characters need at most 120 and pass;
    // thirteen could need 156 and have to be measured. A widest letter of 0 would let any text
    // pass, so it is refused.
    if (widest <= 0 || text.size() * widest > width) {
        return false;
    }
    // Characters beyond this range may come from a fallback font, for which the widest letter of
    // this font is no bound.
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x0250; });
}

bool keyboardFocus(const QWidget* w)
{
    // Qt sets this window attribute when the focus is moved with the keyboard, so a button focused
    // by a mouse click gets no ring.
    return w->hasFocus() && w->window() != nullptr && w->window()->testAttribute(Qt::WA_KeyboardFocusChange);
}

} // namespace

// The result button --------------------------------------------------------------------------------

ResultCellButton::ResultCellButton(BoardListView& view, QWidget* parent)
    : QAbstractButton(parent)
    , m_view(view)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
}

void ResultCellButton::paintEvent(QPaintEvent*)
{
    // The row paints the label; the button adds only what changes with the pointer and the focus.
    const theme::WorkspaceTheme& t = theme::themeOf();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The ring's pen is 2 wide and centred on the outline, so it reaches 1 beyond it; without the
    // inset it would be cut off at the edge.
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    if (isDown()) {
        p.setPen(Qt::NoPen);
        p.setBrush(t.focusOverlay());
        p.drawRoundedRect(box, t.r(), t.r());
    } else if (m_hovered) {
        p.setPen(Qt::NoPen);
        p.setBrush(t.hoverOverlay());
        p.drawRoundedRect(box, t.r(), t.r());
    }
    if (keyboardFocus(this)) {
        p.setPen(QPen(t.colors.ring, 2));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(box, t.r(), t.r());
    }
}

void ResultCellButton::enterEvent(QEnterEvent* event)
{
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void ResultCellButton::leaveEvent(QEvent* event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

// Enter clicks the button and Up and Down move from board to board. Accepting these keys keeps
// them from the list, which would otherwise handle them as well. Combinations with Ctrl, Alt or
// Meta keep their usual handling.
void ResultCellButton::keyPressEvent(QKeyEvent* event)
{
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) {
        QAbstractButton::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->accept();
        animateClick();
        return;
    case Qt::Key_Down:
        event->accept();
        m_view.stepFocus(m_board, 1);
        return;
    case Qt::Key_Up:
        event->accept();
        m_view.stepFocus(m_board, -1);
        return;
    default:
        QAbstractButton::keyPressEvent(event);
    }
}

void ResultCellButton::focusInEvent(QFocusEvent* event)
{
    QAbstractButton::focusInEvent(event);
    // Tabbing in from outside the list lands on whichever button the focus chain holds next; the
    // list sends it to the board it is entered at.
    const bool tabbed = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
    // focusBoard() sets the focus with a tab reason as well and raises m_steppingFocus meanwhile.
    // Without that check, a step from board 3 to board 4 would be sent back to board 1 while board
    // 1 is still pending.
    if (tabbed && !m_view.m_steppingFocus) {
        const std::optional<qint64> entry = m_view.entryBoard(event->reason() == Qt::TabFocusReason);
        if (entry && *entry != m_board) {
            m_view.focusBoard(*entry);
        }
    }
}

// Tab follows the order of the boards. Qt's focus chain follows the creation of the buttons, which
// says nothing about their rows once they are reused. True tells Qt that the move is done, also
// when the step leaves the list.
bool ResultCellButton::focusNextPrevChild(bool next)
{
    m_view.stepFocus(m_board, next ? 1 : -1);
    return true;
}

// The view -------------------------------------------------------------------------------------------

BoardListView::BoardListView(QWidget* parent)
    : QListView(parent)
    , m_model(new BoardListModel(this))
    , m_delegate(new BoardRowDelegate(*this, this))
{
    setObjectName(QStringLiteral("boardList"));
    setModel(m_model);
    setItemDelegate(m_delegate);
    // An open picker or a wrapped name makes a row taller than its neighbours.
    setUniformItemSizes(false);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFrameShape(QFrame::NoFrame);
    // Hover marks and the pointer shape need move events while no button is pressed.
    setMouseTracking(true);
    setSpacing(0);
    // The rows paint themselves on the card; the item-view look of the theme does not apply.
    setStyleSheet(QStringLiteral("QListView { background: transparent; border: none; }"));
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    verticalScrollBar()->setSingleStep(24);
    // The common time base of the entrances: their start times are readings of this clock.
    m_clock.start();
    m_entranceTimer.setInterval(16);
    connect(&m_entranceTimer, &QTimer::timeout, this, [this] {
        // The repaint below also runs on the tick that stops the timer, so the last frame shows
        // the rows at their end state.
        if (!isAnimating()) {
            m_entranceTimer.stop();
        }
        viewport()->update();
    });
    restyle();
}

// The animations are children of the view and are deleted after m_pickers is gone, though their
// handlers look into it. Stopping them here keeps a late step from doing so.
BoardListView::~BoardListView()
{
    for (PickerSlot& slot : m_pickers) {
        if (slot.animation) {
            slot.animation->stop();
        }
    }
}

// Rebuilds whatever depends on the theme: fonts, row metrics and the measuring functions that
// capture those fonts. It has to run again after a theme or font change, or rows would be laid out
// with old sizes.
void BoardListView::restyle()
{
    const theme::WorkspaceTheme& t = theme::themeOf();
    theme::TextStyle name = t.textStyle(theme::TextRole::bodyMedium);
    name.size = 14;
    name.weight = 500;
    m_nameFont = t.font(name);
    m_subtitleFont = t.font(theme::TextRole::bodySmall);
    m_boardFont = t.font(theme::TextRole::labelLarge);
    m_resultFont = t.font(theme::TextRole::labelLarge);
    m_noteFont = t.font(theme::TextRole::bodySmall);
    m_metrics.textScale = theme::textScale();
    m_metrics.resultHeight = t.metrics.compactControls ? 32 : 48;
    m_metrics.verticalPadding = kit::listRowVerticalPadding(10, t.metrics.compactControls, t.e());
    m_metrics.horizontalPadding = 16;
    m_metrics.nameLineHeight = std::ceil(QFontMetricsF(m_nameFont).lineSpacing()) + 2;
    m_metrics.subtitleLineHeight = std::ceil(QFontMetricsF(m_subtitleFont).lineSpacing());
    m_metrics.noteHeight = std::ceil(QFontMetricsF(m_noteFont).lineSpacing()) + 2;
    // A text on one line when it fits, else wrapped on two with the last one elided. Every row is
    // laid out whenever the list is (500 boards and more): a text of Latin letters shorter than the
    // width in the font's widest letters fits without being measured, and the few result texts are
    // measured once.
    const auto lines = [](const QFont& font) {
        const QFontMetricsF measure(font);
        // Letter spacing widens the bound: absolute spacing counts in pixels, otherwise it is a
        // percentage, so 110 with a widest letter of 20 adds 2. Negative spacing is ignored, which
        // leaves the bound too large and therefore still valid.
        const qreal spacing = font.letterSpacingType() == QFont::AbsoluteSpacing
                                  ? font.letterSpacing()
                                  : measure.maxWidth() * (font.letterSpacing() / 100 - 1);
        return [font, measure, widest = measure.maxWidth() + std::max<qreal>(spacing, 0)](const QString& text,
                                                                                          qreal width) {
            if (surelyFits(text, widest, width) || measure.horizontalAdvance(text) <= width) {
                return QStringList{text};
            }
            return elidedLines(text, font, width, 2);
        };
    };
    m_metrics.nameLines = lines(m_nameFont);
    m_metrics.subtitleLines = lines(m_subtitleFont);
    // A sample of a decided row that takes results, used only to get the stronger font from
    // resultCellFont().
    BoardRow entered;
    entered.entry = BoardEntry::correctionPage;
    entered.result = core::GameResult::white;
    // The cache lives inside the function, so replacing the function in a later restyle() also
    // drops the widths measured with the old fonts.
    m_metrics.resultWidth = [plain = QFontMetricsF(resultCellFont(m_resultFont, BoardRow())),
                             strong = QFontMetricsF(resultCellFont(m_resultFont, entered)),
                             measured = QHash<QString, qreal>()](const BoardRow& row) mutable {
        const bool isStrong = row.entry != BoardEntry::none && row.result != core::GameResult::pending;
        const QString text = resultCellText(row);
        // The same text has two widths, one per font, so the key starts with the font used.
        const QString key = isStrong ? QStringLiteral("1") + text : QStringLiteral("0") + text;
        auto found = measured.constFind(key);
        if (found == measured.constEnd()) {
            found = measured.insert(key, (isStrong ? strong : plain).horizontalAdvance(text) + ResultTextPadding);
        }
        return *found;
    };
    scheduleDelayedItemsLayout();
}

qreal BoardListView::rowWidth() const
{
    return viewport()->width();
}

// The share of the row's height that its picker takes right now: 0 without a picker, the full
// height at progress 1, and the eased part of it in between.
qreal BoardListView::pickerHeight(const BoardRow& row) const
{
    const auto slot = m_pickers.constFind(row.board);
    if (slot == m_pickers.constEnd() || !slot->widget) {
        return 0;
    }
    // At least 1, so that a view still without a usable width does not ask for the height at a
    // negative one.
    const qreal width = std::max<qreal>(rowWidth() - 2 * m_metrics.horizontalPadding - PickerIndent, 1);
    const qreal full = slot->widget->heightForWidth(qRound(width));
    return full * pickerCurve().valueForProgress(slot->progress);
}

// The overlays, the player hit test and the tooltips all read positions from here, so they agree
// on where a cell is. The rectangles are relative to the row, and a row out of range gives an
// empty geometry.
BoardRowGeometry BoardListView::geometry(int row) const
{
    const QList<BoardRow>& rows = m_model->rows();
    if (row < 0 || row >= rows.size()) {
        return {};
    }
    return boardRowGeometry(rows[row], rowWidth(), pickerHeight(rows[row]), m_metrics);
}

// How far a row has come in, where 1 stands for a row at rest. Rows without a recorded start are
// at rest.
qreal BoardListView::entranceValue(int row) const
{
    const QList<BoardRow>& rows = m_model->rows();
    if (row < 0 || row >= rows.size()) {
        return 1;
    }
    const auto start = m_entranceStart.constFind(rows[row].key);
    if (start == m_entranceStart.constEnd()) {
        return 1;
    }
    // A delayed row has its start in the future: at clock 1000 with start 1080 the difference is
    // -80, which the clamp holds at 0 until its turn comes.
    const qreal progress = std::clamp<qreal>(qreal(m_clock.elapsed() - *start) / kit::EntranceDurationMs, 0, 1);
    return kit::entranceEasing(progress);
}

bool BoardListView::isAnimating() const
{
    const qint64 now = m_clock.elapsed();
    for (const qint64 start : m_entranceStart) {
        // This also holds for a row still waiting out its delay, so the timer keeps running until
        // the last row has arrived.
        if (now < start + kit::EntranceDurationMs) {
            return true;
        }
    }
    for (const PickerSlot& slot : m_pickers) {
        if (slot.animation && slot.animation->state() == QAbstractAnimation::Running) {
            return true;
        }
    }
    return false;
}

// Both preparing steps read the new rows, so they come before the rows are moved into the model.
// This way the picker slots are up to date when the model change makes the view lay out its rows.
void BoardListView::setRows(QList<BoardRow> rows)
{
    startEntrances(rows);
    syncPickers(rows);
    m_model->setRows(std::move(rows));
    syncOverlays();
    // Taken out with exchange, so the request is used once, by the first refill after a choice.
    if (const std::optional<qint64> board = std::exchange(m_focusAfterRefill, std::nullopt)) {
        const QWidget* focused = QApplication::focusWidget();
        // The focus is placed only when it is nowhere or still within the list. If the user has
        // moved to another control meanwhile, it stays there.
        if (focused == nullptr || focused == this || isAncestorOf(focused)) {
            focusBoard(*board);
        }
    }
}

void BoardListView::startEntrances(const QList<BoardRow>& rows)
{
    kit::EntranceMotionScope* scope = kit::EntranceMotionScope::of(this);
    if (scope == nullptr) {
        return;
    }
    const bool reduced = motionReduced();
    const qint64 now = m_clock.elapsed();
    bool started = false;
    for (const BoardRow& row : rows) {
        const std::optional<int> delay = scope->delayFor(row.key);
        if (delay && !reduced) {
            // The start may lie in the future; the delays are what staggers the rows.
            m_entranceStart.insert(row.key, now + *delay);
            started = true;
        }
    }
    // Finished entrances are forgotten, so the table stays as small as the rows in motion.
    for (auto it = m_entranceStart.begin(); it != m_entranceStart.end();) {
        it = now >= it.value() + kit::EntranceDurationMs ? m_entranceStart.erase(it) : std::next(it);
    }
    if (started && !m_entranceTimer.isActive()) {
        m_entranceTimer.start();
    }
}

// Brings the pickers in line with the rows' pickerOpen flags. At most one is open: if several rows
// ask for it, the last wins, and the others close.
void BoardListView::syncPickers(const QList<BoardRow>& rows)
{
    std::optional<qint64> open;
    QSet<qint64> listed;
    for (const BoardRow& row : rows) {
        listed.insert(row.board);
        if (row.pickerOpen) {
            open = row.board;
        }
    }
    // A copy of the keys, because the loop can remove slots from the hash it would otherwise be
    // walking through.
    const QList<qint64> boards = m_pickers.keys();
    for (qint64 board : boards) {
        // A board that left the list has no row to fold up in, so its picker goes at once; the
        // others close with an animation. When no row is open, board differs from the empty
        // optional, so an opening picker closes then too.
        if (!listed.contains(board)) {
            removePicker(board);
        } else if (board != open && m_pickers[board].opening) {
            animatePicker(board, false);
        }
    }
    if (open) {
        const auto found = m_pickers.find(*open);
        // A picker that is still closing is turned round from where it stands; a new widget is
        // made only when the board has no slot.
        if (found == m_pickers.end() || !found->opening) {
            if (found == m_pickers.end()) {
                // The open board was taken from these same rows, so the search finds one.
                const BoardRow* row = nullptr;
                for (const BoardRow& candidate : rows) {
                    if (candidate.board == *open) {
                        row = &candidate;
                    }
                }
                PickerSlot slot;
                slot.widget = new ResultPicker({row->round, row->board}, row->result, viewport());
                slot.opacity = new QGraphicsOpacityEffect(slot.widget);
                slot.opacity->setOpacity(0);
                slot.widget->setGraphicsEffect(slot.opacity);
                connect(slot.widget, &ResultPicker::chosen, this, [this](qint64 board, core::GameResult result) {
                    // The focus was on the closing picker: it goes to the next pending board at
                    // once, before the closing picker lets it fall out of the list, and again once
                    // the rows are refilled.
                    const QWidget* focused = QApplication::focusWidget();
                    if (focused != nullptr && (focused == this || isAncestorOf(focused))) {
                        const qint64 target = boardAfterChoice(board);
                        focusBoard(target);
                        m_focusAfterRefill = target;
                    }
                    emit resultChosen(board, result);
                });
                m_pickers.insert(*open, slot);
            }
            const ResultCellButton* button = m_buttons.value(*open, nullptr);
            // The focus moves into the picker only if it was on this board's button. A picker
            // opened in another way leaves the focus alone.
            const bool fromButton = button != nullptr && button->hasFocus();
            animatePicker(*open, true);
            if (fromButton && m_pickers[*open].widget) {
                m_pickers[*open].widget->focusCurrent();
            }
        }
        // Runs on each refresh, so a picker that is already open follows a result changed in the
        // meantime.
        for (const BoardRow& row : rows) {
            if (row.board == *open && m_pickers[*open].widget) {
                m_pickers[*open].widget->setCurrent(row.result);
            }
        }
    }
}

// Starts or reverses the folding of a picker from its current progress. The board must already
// have a slot, since operator[] would otherwise add an empty one.
void BoardListView::animatePicker(qint64 board, bool open)
{
    PickerSlot& slot = m_pickers[board];
    slot.opening = open;
    if (slot.widget) {
        // Both change when closing begins, not when it ends, so a picker on its way out no longer
        // takes input or announces its choices.
        slot.widget->setInteractive(open);
        slot.widget->setAccessibleName(open ? QStringLiteral("Result choices") : QString());
    }
    if (slot.animation) {
        // Stopping early does not emit finished(), so the end handler of the replaced animation
        // cannot remove a picker that is opening again.
        slot.animation->stop();
        slot.animation->deleteLater();
        slot.animation = nullptr;
    }
    const qreal target = open ? 1 : 0;
    // Without motion the end state is set directly. Closing erases the slot, so the reference
    // above must not be used after this block.
    if (motionReduced()) {
        slot.progress = target;
        if (!open) {
            removePicker(board);
        } else {
            pickerStepped(board);
        }
        return;
    }
    auto* animation = new QVariantAnimation(this);
    animation->setStartValue(slot.progress);
    animation->setEndValue(target);
    const qreal distance = std::abs(target - slot.progress);
    // The time follows the distance left: reopening at progress 0.6 takes 0.4 × 180 = 72 ms. The
    // minimum of 1 covers a picker that is already at its target.
    animation->setDuration(std::max(1, qRound((open ? PickerOpenMs : PickerCloseMs) * distance)));
    // The handlers keep the board number and look the slot up again, because it may have been
    // removed or moved within the hash since.
    connect(animation, &QVariantAnimation::valueChanged, this, [this, board](const QVariant& value) {
        const auto found = m_pickers.find(board);
        if (found == m_pickers.end()) {
            return;
        }
        found->progress = value.toReal();
        pickerStepped(board);
    });
    connect(animation, &QVariantAnimation::finished, this, [this, board, open] {
        const auto found = m_pickers.find(board);
        if (found == m_pickers.end()) {
            return;
        }
        found->progress = open ? 1 : 0;
        if (found->animation) {
            found->animation->deleteLater();
            found->animation = nullptr;
        }
        if (!open) {
            removePicker(board);
        } else {
            pickerStepped(board);
        }
    });
    // Stored before the start, so isAnimating() counts the animation from its first step.
    slot.animation = animation;
    animation->start();
}

// Shows one step of the folding. The row's new height is announced before the overlays are placed,
// because syncOverlays() carries out the pending layout and then reads the row positions.
void BoardListView::pickerStepped(qint64 board)
{
    const auto found = m_pickers.find(board);
    if (found == m_pickers.end()) {
        return;
    }
    if (found->opacity) {
        found->opacity->setOpacity(pickerCurve().valueForProgress(found->progress));
    }
    const int row = m_model->rowOfBoard(board);
    if (row >= 0) {
        m_delegate->rowHeightChanged(m_model->index(row));
    }
    syncOverlays();
}

void BoardListView::removePicker(qint64 board)
{
    const auto found = m_pickers.find(board);
    if (found == m_pickers.end()) {
        return;
    }
    // The slot is copied and erased first, so that whatever runs while the animation stops or the
    // widget hides finds no slot for this board.
    PickerSlot slot = *found;
    m_pickers.erase(found);
    if (slot.animation) {
        slot.animation->stop();
        // Deleted later and not at once, since this can run inside the animation's own finished()
        // signal.
        slot.animation->deleteLater();
    }
    if (slot.widget) {
        slot.widget->hide();
        slot.widget->deleteLater();
    }
    const int row = m_model->rowOfBoard(board);
    if (row >= 0) {
        m_delegate->rowHeightChanged(m_model->index(row));
    }
}

// Puts buttons and the picker where their rows are now, and parks the buttons of rows that went
// out of view. Only the rows around the viewport are visited, so the cost does not grow with the
// number of boards.
void BoardListView::syncOverlays()
{
    // The layout below calls updateGeometries(), which calls this method again; the flag ends that
    // loop.
    if (m_syncing) {
        return;
    }
    m_syncing = true;
    // Row rectangles are out of date while a layout is pending.
    executeDelayedItemsLayout();
    const QList<BoardRow>& rows = m_model->rows();
    QSet<qint64> placed;
    if (!rows.isEmpty()) {
        const QModelIndex first = indexAt(QPoint(0, 0));
        const QModelIndex last = indexAt(QPoint(0, viewport()->height() - 1));
        const int from = first.isValid() ? first.row() : 0;
        // There is no row at the bottom edge when the list is shorter than the viewport, so the
        // last row is the end.
        const int to = last.isValid() ? last.row() : static_cast<int>(rows.size()) - 1;
        // One row more is tried at each end, and those that do not touch the viewport are skipped
        // below.
        for (int i = std::max(0, from - 1); i <= std::min<int>(to + 1, static_cast<int>(rows.size()) - 1); ++i) {
            const BoardRow& row = rows[i];
            const QRect visual = visualRect(m_model->index(i));
            if (!visual.isValid() || visual.bottom() < 0 || visual.top() > viewport()->height()) {
                continue;
            }
            const BoardRowGeometry g = geometry(i);
            if (row.entry != BoardEntry::none) {
                ResultCellButton* button = m_buttons.value(row.board, nullptr);
                if (button == nullptr) {
                    if (!m_spareButtons.isEmpty()) {
                        button = m_spareButtons.takeLast();
                    } else {
                        button = new ResultCellButton(*this, viewport());
                        // The board is asked for at the click, not captured, because the same
                        // button serves another board after reuse.
                        connect(button, &QAbstractButton::clicked, this, [this, button] {
                            emit resultActivated(button->board());
                        });
                    }
                    m_buttons.insert(row.board, button);
                }
                button->setBoard(row.board);
                button->setObjectName(row.resultKey());
                button->setText(row.resultButtonText());
                button->setAccessibleName(row.resultAccessibleName());
                button->setGeometry(g.result.translated(visual.topLeft()).toAlignedRect());
                button->show();
                placed.insert(row.board);
            }
            const auto picker = m_pickers.constFind(row.board);
            if (picker != m_pickers.constEnd() && picker->widget) {
                const QRectF area = g.picker.translated(visual.topLeft());
                picker->widget->setGeometry(QRect(
                    qRound(area.left()), qRound(area.top()), qRound(area.width()), std::max(0, qRound(area.height()))));
                // A picker folded to less than one pixel is hidden, as at the first step of
                // opening.
                picker->widget->setVisible(area.height() >= 1);
            }
        }
    }
    for (auto it = m_buttons.begin(); it != m_buttons.end();) {
        if (!placed.contains(it.key())) {
            ResultCellButton* button = it.value();
            // Hiding a focused widget makes Qt pass the focus along, perhaps out of the list. The
            // view takes it first, and as the reason is not a tab, it does not send it on to
            // another board.
            if (button->hasFocus()) {
                setFocus();
            }
            button->hide();
            // A parked button must not be found under the name of its former row.
            button->setObjectName(QString());
            m_spareButtons.append(button);
            it = m_buttons.erase(it);
        } else {
            ++it;
        }
    }
    m_syncing = false;
}

// Null for a board out of view, even if it takes results: buttons exist only for visible rows.
ResultCellButton* BoardListView::resultButton(qint64 board) const
{
    return m_buttons.value(board, nullptr);
}

// Also returns a picker that is still closing.
ResultPicker* BoardListView::picker(qint64 board) const
{
    const auto found = m_pickers.constFind(board);
    return found == m_pickers.constEnd() ? nullptr : found->widget.data();
}

void BoardListView::scrollToBoard(qint64 board)
{
    const int row = m_model->rowOfBoard(board);
    if (row >= 0) {
        scrollTo(m_model->index(row), QAbstractItemView::PositionAtCenter);
        syncOverlays();
    }
}

// Moves the focus to a board's button and returns false for an unknown board or one that takes no
// result. The row is scrolled into view and the overlays are placed first, because a board out of
// view has no button to focus.
bool BoardListView::focusBoard(qint64 board)
{
    const int row = m_model->rowOfBoard(board);
    if (row < 0 || m_model->rows()[row].entry == BoardEntry::none) {
        return false;
    }
    scrollTo(m_model->index(row), QAbstractItemView::EnsureVisible);
    syncOverlays();
    ResultCellButton* button = m_buttons.value(board, nullptr);
    if (button == nullptr) {
        return false;
    }
    m_steppingFocus = true;
    button->setFocus(Qt::TabFocusReason);
    m_steppingFocus = false;
    return true;
}

// When no board is pending, the first one that takes a result gets the focus; false means that
// there is none.
bool BoardListView::focusFirstPendingBoard()
{
    const std::optional<qint64> board = entryBoard(true);
    return board && focusBoard(*board);
}

// Goes to the next board that takes a result in the given direction, passing over the others. It
// does not wrap: past either end the focus leaves the list.
void BoardListView::stepFocus(qint64 board, int step)
{
    const QList<BoardRow>& rows = m_model->rows();
    for (int i = m_model->rowOfBoard(board) + step; i >= 0 && i < rows.size(); i += step) {
        if (rows[i].entry != BoardEntry::none && focusBoard(rows[i].board)) {
            return;
        }
    }
    leaveList(step > 0);
}

// The board at which tabbing enters the list. Forward it is the first pending one, or the first
// that takes a result when none is pending; backward it is the last that takes a result. With
// board 1 decided and 2 and 3 pending, Tab enters at 2 and Shift+Tab at 3.
std::optional<qint64> BoardListView::entryBoard(bool forward) const
{
    std::optional<qint64> first;
    std::optional<qint64> last;
    for (const BoardRow& row : m_model->rows()) {
        if (row.entry == BoardEntry::none) {
            continue;
        }
        if (forward && row.result == core::GameResult::pending) {
            return row.board;
        }
        first = first.value_or(row.board);
        last = row.board;
    }
    return forward ? first : last;
}

// Searches onward from the chosen board and wraps round: after the fourth of five rows it looks at
// the fifth, first, second and third. The model still shows the state before the choice, so the
// board itself is left out of the search. It is returned only when nothing else is pending.
qint64 BoardListView::boardAfterChoice(qint64 board) const
{
    const QList<BoardRow>& rows = m_model->rows();
    const int from = m_model->rowOfBoard(board);
    for (int n = 1; n < rows.size(); ++n) {
        const BoardRow& row = rows[(from + n) % rows.size()];
        if (row.entry != BoardEntry::none && row.result == core::GameResult::pending && row.board != board) {
            return row.board;
        }
    }
    return board;
}

void BoardListView::leaveList(bool next)
{
    // The widget after (or before) the list in the window's focus chain, skipping the list's own
    // buttons and pickers.
    QWidget* w = next ? nextInFocusChain() : previousInFocusChain();
    // Coming back to the list means that nothing else can take the focus, and it stays where it
    // is.
    while (w != nullptr && w != this) {
        const bool ours = isAncestorOf(w);
        if (!ours && w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus
            && w->window() == window()) {
            w->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return;
        }
        w = next ? w->nextInFocusChain() : w->previousInFocusChain();
    }
}

// Only tabbing is handed on. The focus that syncOverlays() parks on the list, with another reason,
// stays on it.
void BoardListView::focusInEvent(QFocusEvent* event)
{
    QListView::focusInEvent(event);
    // The list hands the focus on to a board's result button when tabbed into.
    if (event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason) {
        if (const std::optional<qint64> board = entryBoard(event->reason() == Qt::TabFocusReason)) {
            focusBoard(*board);
        }
    }
}

void BoardListView::resizeEvent(QResizeEvent* event)
{
    QListView::resizeEvent(event);
    // A change of height alone leaves the row heights as they are and only changes which rows need
    // widgets.
    if (viewport()->width() != m_lastWidth) {
        m_lastWidth = viewport()->width();
        // Row heights follow the width.
        scheduleDelayedItemsLayout();
        emit rowWidthChanged(viewport()->width());
    }
    syncOverlays();
}

// Scrolling brings in rows that have no button yet and frees the buttons of those that left.
void BoardListView::scrollContentsBy(int dx, int dy)
{
    QListView::scrollContentsBy(dx, dy);
    syncOverlays();
}

void BoardListView::updateGeometries()
{
    QListView::updateGeometries();
    syncOverlays();
}

// Besides the heights, the overlays are refreshed, since a button's text and accessible name come
// from the row that changed.
void BoardListView::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles)
{
    QListView::dataChanged(topLeft, bottomRight, roles);
    // A changed row may have grown or shrunk (a note, a name).
    for (int i = topLeft.row(); i <= bottomRight.row(); ++i) {
        m_delegate->rowHeightChanged(m_model->index(i));
    }
    syncOverlays();
}

// The number of the player under a point, or 0 for none. Only the flag and the drawn name count,
// with a margin of 4, not the empty rest of the cell: in a name column 200 wide, a name 80 wide
// does not react at 150.
qint64 BoardListView::playerAt(const QPoint& point) const
{
    const QModelIndex index = indexAt(point);
    if (!index.isValid()) {
        return 0;
    }
    const BoardRow& row = m_model->rows()[index.row()];
    const BoardRowGeometry g = geometry(index.row());
    const QPointF local = point - visualRect(index).topLeft();
    for (const auto& [cell, player] : {std::pair(g.white, row.white), std::pair(g.black, row.black)}) {
        if (!player.present) {
            continue;
        }
        const BoardCellParts parts = boardCellParts(cell, m_metrics.nameLineHeight);
        // A name too long for one line is measured wider than its column, so the column's width
        // limits the target.
        const qreal nameWidth = std::min(parts.name.width(), QFontMetricsF(m_nameFont).horizontalAdvance(player.name));
        const QRectF target(
            parts.flag.left(), cell.top(), parts.name.left() - parts.flag.left() + nameWidth, cell.height());
        if (target.adjusted(-4, -4, 4, 4).contains(local)) {
            return player.number;
        }
    }
    return 0;
}

// The colour dot is tested before the flag and answers even where no player is present; the flag
// needs one.
QString BoardListView::tooltipAt(const QPoint& point) const
{
    const QModelIndex index = indexAt(point);
    if (!index.isValid()) {
        return {};
    }
    const BoardRow& row = m_model->rows()[index.row()];
    const BoardRowGeometry g = geometry(index.row());
    const QPointF local = point - visualRect(index).topLeft();
    for (const auto& [cell, player, label] : {std::tuple(g.white, row.white, QStringLiteral("White")),
                                              std::tuple(g.black, row.black, QStringLiteral("Black"))}) {
        const BoardCellParts parts = boardCellParts(cell, m_metrics.nameLineHeight);
        if (parts.dot.adjusted(-3, -3, 3, 3).contains(local)) {
            return label;
        }
        if (player.present && parts.flag.adjusted(-2, -2, 2, 2).contains(local)) {
            return federationFlagText(player.federation);
        }
    }
    return {};
}

void BoardListView::mouseMoveEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    const int hovered = index.isValid() ? index.row() : -1;
    // Only the row left and the row entered are repainted, and only when the pointer changes rows.
    if (hovered != m_hoveredRow) {
        const int previous = m_hoveredRow;
        m_hoveredRow = hovered;
        if (previous >= 0) {
            viewport()->update(visualRect(m_model->index(previous)));
        }
        if (hovered >= 0) {
            viewport()->update(visualRect(index));
        }
    }
    // Set on each move, because the pointer can pass from a name to empty space within one row.
    viewport()->setCursor(playerAt(event->position().toPoint()) != 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
    QListView::mouseMoveEvent(event);
}

void BoardListView::mousePressEvent(QMouseEvent* event)
{
    // Rows are not selected; only their controls act.
    event->accept();
}

// A player opens when the left button is released, at the place of the release.
void BoardListView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        if (const qint64 number = playerAt(event->position().toPoint()); number != 0) {
            emit playerActivated(number);
        }
    }
    event->accept();
}

void BoardListView::leaveEvent(QEvent* event)
{
    if (m_hoveredRow >= 0) {
        const int previous = m_hoveredRow;
        m_hoveredRow = -1;
        viewport()->update(visualRect(m_model->index(previous)));
    }
    QListView::leaveEvent(event);
}

// The viewport gets the tooltip and leave events, not the list itself. A tooltip request counts as
// handled even without a text, in which case a tip still showing is taken away.
bool BoardListView::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QString text = tooltipAt(help->pos());
        if (text.isEmpty()) {
            QToolTip::hideText();
            event->ignore();
        } else {
            QToolTip::showText(help->globalPos(), text, viewport());
        }
        return true;
    }
    if (event->type() == QEvent::Leave) {
        // Clears the hover mark. A second call does nothing more to it, since the hovered row is
        // then already -1.
        leaveEvent(event);
    }
    return QListView::viewportEvent(event);
}

// Keeps cached fonts and row heights in step with the theme. restyle() sets no palette, style or
// font on the view, so it does not lead back here.
void BoardListView::changeEvent(QEvent* event)
{
    QListView::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange
        || event->type() == QEvent::FontChange) {
        restyle();
    }
}

} // namespace bv::screens
