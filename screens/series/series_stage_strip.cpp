/*
 * Paints a series as a row of numbered stage dots that scrolls sideways, and its progress as a
 * thin bar. The scroll area holds one painted widget, which keeps the slots, answers mouse and
 * keys, and emits the strip's stageOpened signal. New slots, a resize and a theme change all lead
 * to arrange(), which sets the slot width and the height. Painting, hit tests and keyboard
 * scrolling share that one width, so they agree on where a slot lies.
 */
#include "screens/series/series_stage_strip.h"

#include "screens/series/series_widgets.h"
#include "shell/kit/icons.h"
#include "shell/theme/display_settings.h"
#include "shell/theme/painters.h"
#include "shell/theme/theme_style.h"

#include <QEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>

namespace bv::series {

using theme::themeOf;

namespace {

constexpr qreal DotSize = 30;
constexpr qreal DotTop = 4;

} // namespace

// The painted row of slots inside the strip's scroll area.
class StageSlots final : public QWidget
{
public:
    explicit StageSlots(SeriesStageStrip* strip)
        : QWidget(strip)
        , m_strip(strip)
    {
        setObjectName(QStringLiteral("series-stage-strip-slots"));
        // Without tracking, moves arrive only while a button is held, and the cursor would not
        // change on hover.
        setMouseTracking(true);
        setFocusPolicy(Qt::StrongFocus);
    }

    const QList<StripSlot>& stripSlots() const { return m_slots; }
    qreal slotWidth() const { return m_slotWidth; }

    void setStripSlots(const QList<StripSlot>& stripSlots)
    {
        m_slots = stripSlots;
        // The keyboard position stays where it is as long as it still points at a stage. Otherwise
        // it moves to the first stage, or to -1 when there is none: position 4 in a new list of 3
        // slots is reset this way.
        if (m_focused >= m_slots.size() || (m_focused >= 0 && !m_slots[m_focused].isStage())) {
            m_focused = firstStage();
        }
        // A strip without stages has nothing to open, so Tab passes it by.
        setFocusPolicy(firstStage() >= 0 ? Qt::StrongFocus : Qt::NoFocus);
        update();
    }

    void setSlotWidth(qreal width)
    {
        m_slotWidth = width;
        update();
    }

    // Only x counts, so the number below a dot belongs to its slot too. With slots 76 wide, x =
    // 160 gives 160 / 76 = 2.1 and so slot 2; a point past the last slot gives -1.
    int slotAt(const QPointF& point) const
    {
        if (m_slotWidth <= 0) {
            return -1;
        }
        const int index = int(point.x() / m_slotWidth);
        return index >= 0 && index < m_slots.size() ? index : -1;
    }

protected:
    bool event(QEvent* event) override
    {
        // Each slot has its own text, which a single widget tooltip could not offer.
        if (event->type() == QEvent::ToolTip) {
            auto* help = static_cast<QHelpEvent*>(event);
            const int index = slotAt(help->pos());
            if (index >= 0) {
                QToolTip::showText(help->globalPos(), m_slots[index].label, this);
            } else {
                QToolTip::hideText();
            }
            return true;
        }
        return QWidget::event(event);
    }

    void paintEvent(QPaintEvent*) override
    {
        const theme::WorkspaceTheme& t = themeOf();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor completed = seriesCompletedColor(t.isDark());
        const QColor muted = t.colors.mutedForeground;
        const QColor outline = t.line();
        const QColor surface = t.colors.card;
        const qreal centreY = DotTop + DotSize / 2;
        const int count = static_cast<int>(m_slots.size());
        // The connecting line is drawn first so that the dots cover it. It starts at the middle of
        // the first slot and ends at the middle of the last: three slots of 76 give 38-76, 76-152
        // and 152-190. A single slot has no line, as both ends meet.
        for (int i = 0; i < count; ++i) {
            const StripSlot& slot = m_slots[i];
            const qreal left = i * m_slotWidth;
            const qreal middle = left + m_slotWidth / 2;
            const qreal lineFrom = i == 0 ? middle : left;
            const qreal lineTo = i == count - 1 ? middle : left + m_slotWidth;
            if (lineTo > lineFrom) {
                p.fillRect(QRectF(lineFrom, centreY - 1, lineTo - lineFrom, 2),
                           slot.kind == StripSlotKind::completed ? theme::withAlpha(completed, 0.4) : outline);
            }
        }
        for (int i = 0; i < count; ++i) {
            const StripSlot& slot = m_slots[i];
            const qreal middle = i * m_slotWidth + m_slotWidth / 2;
            const QRectF dot(middle - DotSize / 2, DotTop, DotSize, DotSize);
            QColor fill = surface;
            QColor ring = outline;
            qreal ringWidth = 1.5;
            QString icon;
            qreal iconSize = 12;
            QColor iconInk = muted;
            QColor numberInk = muted;
            // The values above are the plain look; each kind changes only what sets it apart.
            switch (slot.kind) {
            case StripSlotKind::completed:
                fill = completed;
                ring = completed;
                icon = QStringLiteral("check");
                iconSize = 17;
                iconInk = surface;
                numberInk = completed;
                break;
            case StripSlotKind::inProgress:
                ring = t.colors.primary;
                ringWidth = 2;
                icon = QStringLiteral("play_arrow");
                iconSize = 17;
                iconInk = t.colors.primary;
                numberInk = t.colors.primary;
                break;
            case StripSlotKind::upcoming:
                ring = muted;
                icon = QStringLiteral("circle");
                break;
            case StripSlotKind::unavailable:
                icon = QStringLiteral("question_mark");
                break;
            case StripSlotKind::toSchedule:
                icon = QStringLiteral("more_horiz");
                break;
            }
            p.setPen(QPen(ring, ringWidth));
            p.setBrush(fill);
            // A pen draws half its width outside the shape, so the circle is inset by that half to
            // keep the ring within the dot.
            p.drawEllipse(dot.adjusted(ringWidth / 2, ringWidth / 2, -ringWidth / 2, -ringWidth / 2));
            kit::paintIcon(p,
                           QRectF(dot.center().x() - iconSize / 2, dot.center().y() - iconSize / 2, iconSize, iconSize),
                           icon,
                           iconInk);
            theme::TextStyle style = t.textStyle(theme::TextRole::labelSmall);
            style.weight = 600;
            p.setFont(t.font(style));
            p.setPen(numberInk);
            p.drawText(QRectF(i * m_slotWidth, dot.bottom() + 4, m_slotWidth, height() - dot.bottom() - 4),
                       Qt::AlignHCenter | Qt::AlignTop,
                       slot.number);
            if (hasFocus() && i == m_focused) {
                theme::paintFocusRing(
                    p, dot, DotSize / 2, t.buttonFocusRing(theme::ButtonKind::ghost, {.focused = true}));
            }
        }
    }

    void mouseMoveEvent(QMouseEvent* event) override
    {
        const int index = slotAt(event->position());
        setCursor(index >= 0 && m_slots[index].isStage() ? Qt::PointingHandCursor : Qt::ArrowCursor);
    }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        const int index = slotAt(event->position());
        // Slots without a stage ignore the click. The keyboard position moves along, so the arrow
        // keys go on from the stage last clicked.
        if (event->button() == Qt::LeftButton && index >= 0 && m_slots[index].isStage()) {
            m_focused = index;
            emit m_strip->stageOpened(m_slots[index].tournamentId);
        }
    }

    void keyPressEvent(QKeyEvent* event) override
    {
        switch (event->key()) {
        case Qt::Key_Left:
        case Qt::Key_Right: {
            const int step = event->key() == Qt::Key_Left ? -1 : 1;
            // Steps over slots that are not stages: with stages at 0 and 3, Right goes from 0
            // straight to 3. If none follows in that direction, the position stays.
            for (int i = m_focused + step; i >= 0 && i < m_slots.size(); i += step) {
                if (m_slots[i].isStage()) {
                    m_focused = i;
                    // Aims at the slot's middle with a margin of one slot width, so the whole slot
                    // scrolls into view along with part of its neighbours.
                    m_strip->ensureVisible(qRound(i * m_slotWidth + m_slotWidth / 2), 0, qRound(m_slotWidth), 0);
                    // The slots are painted and not widgets, so assistive tools learn of the
                    // current one through this widget's name.
                    setAccessibleName(m_slots[i].label);
                    update();
                    break;
                }
            }
            event->accept();
            return;
        }
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            if (m_focused >= 0 && m_focused < m_slots.size() && m_slots[m_focused].isStage()) {
                emit m_strip->stageOpened(m_slots[m_focused].tournamentId);
            }
            event->accept();
            return;
        default:
            QWidget::keyPressEvent(event);
        }
    }

    void focusInEvent(QFocusEvent* event) override
    {
        // No position has been set yet when the strip is first filled, so the first focus picks
        // the first stage.
        if (m_focused < 0) {
            m_focused = firstStage();
        }
        if (m_focused >= 0) {
            setAccessibleName(m_slots[m_focused].label);
        }
        update();
        QWidget::focusInEvent(event);
    }
    void focusOutEvent(QFocusEvent* event) override
    {
        // Repaints to take the focus ring away.
        update();
        QWidget::focusOutEvent(event);
    }

private:
    int firstStage() const
    {
        for (int i = 0; i < m_slots.size(); ++i) {
            if (m_slots[i].isStage()) {
                return i;
            }
        }
        return -1;
    }

    // Kept separately from the parent, because setWidget() moves this widget under the scroll
    // area's viewport.
    SeriesStageStrip* m_strip;
    QList<StripSlot> m_slots;
    qreal m_slotWidth = 76;
    // -1 means no slot; otherwise an index that is checked again whenever the slots are replaced.
    int m_focused = -1;
};

SeriesProgressBar::SeriesProgressBar(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("series-progress-bar"));
    setFixedHeight(6);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void SeriesProgressBar::setProgress(double fraction, const QString& label)
{
    // Values outside the range are cut off, so 1.2 shows a full bar.
    m_fraction = std::clamp(fraction, 0.0, 1.0);
    setAccessibleName(label);
    update();
}

void SeriesProgressBar::paintEvent(QPaintEvent*)
{
    const theme::WorkspaceTheme& t = themeOf();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF track(rect());
    p.setPen(Qt::NoPen);
    p.setBrush(t.line());
    p.drawRoundedRect(track, 3, 3);
    if (m_fraction > 0) {
        p.setBrush(seriesCompletedColor(t.isDark()));
        // At least 6 wide, enough for both rounded ends: 1% of a 300 wide track would be 3 and is
        // drawn as 6. At zero nothing is drawn.
        p.drawRoundedRect(
            QRectF(track.left(), track.top(), std::max<qreal>(6, track.width() * m_fraction), track.height()), 3, 3);
    }
}

SeriesStageStrip::SeriesStageStrip(QWidget* parent)
    : QScrollArea(parent)
    , m_slots(new StageSlots(this))
{
    setObjectName(QStringLiteral("series-stage-strip"));
    setFrameShape(QFrame::NoFrame);
    setWidget(m_slots);
    // arrange() sizes the inner widget itself; a resizable one would be fitted to the viewport.
    setWidgetResizable(false);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The slots widget takes the focus, so the strip is not a second Tab stop.
    setFocusPolicy(Qt::NoFocus);
    // The slots stand on the card itself.
    setStyleSheet(QStringLiteral(
        "QScrollArea, QScrollArea > QWidget, QScrollArea > QWidget > QWidget { background: transparent; }"));
    // A thin, rounded bar that stays in sight while the strip overflows.
    horizontalScrollBar()->setStyleSheet(QStringLiteral(
        "QScrollBar:horizontal { height: 3px; background: transparent; margin: 0; }"
        "QScrollBar::handle:horizontal { border-radius: 1px; min-width: 24px; background: palette(mid); }"
        "QScrollBar::add-line:horizontal, QScrollBar::sub-line:horizontal { width: 0; }"));
    arrange();
}

void SeriesStageStrip::setStripSlots(const QList<StripSlot>& stripSlots)
{
    m_slots->setStripSlots(stripSlots);
    // Comes after the new slots are in place, since their count decides the width.
    arrange();
}

const QList<StripSlot>& SeriesStageStrip::stripSlots() const
{
    return m_slots->stripSlots();
}

qreal SeriesStageStrip::slotWidth() const
{
    return m_slots->slotWidth();
}

QWidget* SeriesStageStrip::slotsWidget() const
{
    return m_slots;
}

QSize SeriesStageStrip::sizeHint() const
{
    // The extra 6 leave room below the slots for the thin scroll bar and must match the height set
    // in arrange().
    return QSize(320, stageStripHeight(theme::textScale()) + 6);
}

QSize SeriesStageStrip::minimumSizeHint() const
{
    // May become much narrower than its slots, which then scroll, but never lower.
    return QSize(48, sizeHint().height());
}

void SeriesStageStrip::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    // Runs after the base class, which brings the viewport up to date. The height set there
    // depends only on the text scale, so the resize does not keep triggering itself.
    arrange();
}

void SeriesStageStrip::changeEvent(QEvent* event)
{
    if (theme::isThemeChange(event)) {
        arrange();
    }
    QScrollArea::changeEvent(event);
}

void SeriesStageStrip::arrange()
{
    const int count = static_cast<int>(m_slots->stripSlots().size());
    const qreal width = stageSlotWidth(viewport()->width(), count);
    m_slots->setSlotWidth(width);
    const int stripHeight = stageStripHeight(theme::textScale());
    setFixedHeight(stripHeight + 6);
    // Rounded up so the last slot is not cut off: 5 slots of 76.5 need 382.5 and get 383. An empty
    // strip keeps a width of 1.
    m_slots->resize(std::max(qCeil(width * count), 1), stripHeight);
}

} // namespace bv::series
