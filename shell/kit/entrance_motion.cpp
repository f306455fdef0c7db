/*
 * Turns elapsed time into the values that move and fade parts of the interface. MotionValue eases
 * a number towards a changing target, and OpeningMotion runs once from 0 to 1. ListEntrances does
 * the entrance of rows painted by an item view, StaggeredEntrance that of a row that is a widget.
 * Both ask the nearest EntranceMotionScope above them for a delay, which it gives once per key,
 * and use the row's index where there is no scope. With reduced motion the values go straight to
 * their end.
 */
#include "shell/kit/entrance_motion.h"

#include "shell/kit/kit_layout.h"
#include "shell/theme/display_settings.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QTimer>
#include <QVariantAnimation>

namespace bv::kit {
namespace {

const char ScopeProperty[] = "bvEntranceScope";

// One turn of the event loop counts as one frame: the stamp moves on once control returns to it.
quint64 eventLoopFrame()
{
    static quint64 frame = 0;
    static bool pending = false;
    // The flag keeps it to one timer per turn: ten calls in a row all read the same number, and
    // the first call after the timer fires reads the next. Without an application object no timer
    // is set and the number stands still.
    if (!pending && QCoreApplication::instance() != nullptr) {
        pending = true;
        QTimer::singleShot(0, QCoreApplication::instance(), [] {
            ++frame;
            pending = false;
        });
    }
    return frame;
}

} // namespace

// Reduced motion shows as a duration of 0, which MotionValue::moveTo() takes as a jump to the
// target.
MotionTiming motionTiming(Motion motion, bool reduceMotion)
{
    int duration = 0;
    switch (motion) {
    case Motion::rowEntrance:
        duration = EntranceDurationMs;
        break;
    case Motion::searchOpening:
        duration = OpeningMotion::DurationMs;
        break;
    case Motion::sidebarWidth:
        duration = 220;
        break;
    case Motion::sidebarLabelFade:
        duration = 200;
        break;
    case Motion::resultChipsOpen:
        duration = 180;
        break;
    case Motion::resultChipsClose:
        duration = 140;
        break;
    }
    return {reduceMotion ? 0 : duration, entranceCurve()};
}

MotionValue::MotionValue(Motion motion, qreal value, QObject* parent)
    : QObject(parent)
    , m_motion(motion)
    , m_value(value)
    , m_target(value)
    , m_animation(new QVariantAnimation(this))
{
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) { set(v.toReal()); });
    // Reduce motion switched on halfway ends the motion where it goes.
    connect(&theme::DisplaySettings::instance(), &theme::DisplaySettings::changed, this, [this] {
        // Stopping comes first, so that no later tick overwrites the end value.
        if (theme::reduceMotion() && isMoving()) {
            m_animation->stop();
            set(m_target);
        }
    });
}

bool MotionValue::isMoving() const
{
    return m_animation->state() == QAbstractAnimation::Running;
}

void MotionValue::moveTo(qreal target, bool animate)
{
    // Asking again for the target already being approached must not restart the motion, or
    // repeated calls would keep delaying its end.
    if (target == m_target && (isMoving() || m_value == target)) {
        return;
    }
    m_target = target;
    m_animation->stop();
    const MotionTiming timing = motionTiming(m_motion, theme::reduceMotion() || !animate);
    if (timing.durationMs == 0 || m_value == target) {
        set(target);
        return;
    }
    m_animation->setDuration(timing.durationMs);
    m_animation->setEasingCurve(timing.curve);
    // Starts from where the value is now, so a reversal halfway does not jump: at 0.4 on the way
    // to 1, moveTo(0) runs from 0.4 to 0 over the full duration.
    m_animation->setStartValue(m_value);
    m_animation->setEndValue(target);
    m_animation->start();
}

// Signals real changes alone, so listeners are not called for a repeated value.
void MotionValue::set(qreal value)
{
    if (value != m_value) {
        m_value = value;
        emit valueChanged(value);
    }
}

ListEntrances::ListEntrances(QAbstractItemView* view)
    : QObject(view)
    , m_view(view)
{
    m_elapsed.start();
    m_timer.setInterval(16);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        // The repaint is requested before the check, so the tick that stops the timer still has
        // the rows painted in their final place.
        m_view->viewport()->update();
        if (!isEntering()) {
            m_timer.stop();
        }
    });
}

// The first call for a key fixes its start time, and later calls measure from it. The scope is
// asked just that once, as it would answer a second time that the key was seen.
qreal ListEntrances::value(const QString& key, int index)
{
    auto start = m_start.constFind(key);
    if (start == m_start.constEnd()) {
        EntranceMotionScope* scope = EntranceMotionScope::of(m_view);
        const std::optional<int> delay = scope ? scope->delayFor(key) : std::optional<int>(entranceDelayForIndex(index));
        if (!delay || theme::reduceMotion()) {
            // Seen before, or motion reduced: in place at once, and never replayed.
            m_start.insert(key, now() - EntranceDurationMs);
            return 1;
        }
        start = m_start.insert(key, now() + *delay);
        m_entered.append(key);
        if (!m_timer.isActive()) {
            m_timer.start();
        }
    }
    if (theme::reduceMotion()) {
        return 1;
    }
    // While the delay lasts, now() is before the start and the negative result clamps to 0; long
    // after the entrance it clamps to 1.
    const qreal progress = std::clamp<qreal>(qreal(now() - *start) / EntranceDurationMs, 0, 1);
    return entranceEasing(progress);
}

// A row still waiting out its delay counts as entering, since its end lies ahead as well; this
// keeps the repaint timer running for it.
bool ListEntrances::isEntering() const
{
    if (theme::reduceMotion()) {
        return false;
    }
    const qint64 at = now();
    for (const qint64 start : m_start) {
        if (at < start + EntranceDurationMs) {
            return true;
        }
    }
    return false;
}

void ListEntrances::apply(QPainter& painter, const QRect& row, qreal value)
{
    // Clipping before the shift keeps the clip on the row's own box, so the part moved above it is
    // cut off. Clip, opacity and shift stay on the painter until the caller restores it.
    painter.setClipRect(row, Qt::IntersectClip);
    if (value < 1) {
        painter.setOpacity(painter.opacity() * value);
        painter.translate(0, -(1 - value) * EntranceDropPx);
    }
}

OpeningMotion::OpeningMotion(QObject* parent)
    : QObject(parent)
{
}

void OpeningMotion::open()
{
    // A second call does nothing, even after the motion has ended.
    if (m_requested) {
        return;
    }
    m_requested = true;
    if (theme::reduceMotion()) {
        m_value = 1;
        emit valueChanged(m_value);
        return;
    }
    m_animation = new QVariantAnimation(this);
    m_animation->setDuration(DurationMs);
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& progress) {
        // The animation itself runs linearly and the easing is applied here, so setting a curve on
        // it as well would ease twice.
        m_value = entranceEasing(progress.toReal());
        emit valueChanged(m_value);
    });
    m_animation->start();
}

EntranceMotionScope::EntranceMotionScope(QObject* parent)
    : QObject(parent)
    , m_frameSource(eventLoopFrame)
{
}

// New keys in the same frame are delayed in the order they ask: the first by 0, the third by 2 *
// EntranceStepMs, up to EntranceMaxDelayMs. A key counts as seen from here on, even if the caller
// then skips the motion, and a seen key takes no place in the order.
std::optional<int> EntranceMotionScope::delayFor(const QString& key)
{
    if (m_seen.contains(key)) {
        return std::nullopt;
    }
    m_seen.insert(key);
    const quint64 stamp = m_frameSource();
    if (!m_frameStamp || *m_frameStamp != stamp) {
        m_frameStamp = stamp;
        m_frameCount = 0;
    }
    const int delay = std::clamp(EntranceStepMs * m_frameCount, 0, EntranceMaxDelayMs);
    ++m_frameCount;
    return delay;
}

// Starts at the widget itself and climbs its parents; the nearest scope wins.
EntranceMotionScope* EntranceMotionScope::of(const QWidget* widget)
{
    for (const QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
        if (auto* scope = w->property(ScopeProperty).value<EntranceMotionScope*>()) {
            return scope;
        }
    }
    return nullptr;
}

void EntranceMotionScope::attachTo(QWidget* widget)
{
    // The property holds a bare pointer and no ownership, so the scope has to live as long as
    // lookups can reach this widget.
    widget->setProperty(ScopeProperty, QVariant::fromValue(this));
}

StaggeredEntrance::StaggeredEntrance(QWidget* child, int index, const QString& key, QWidget* parent)
    : QWidget(parent)
    , m_child(child)
    , m_index(index)
    , m_key(key)
{
    child->setParent(this);
    m_opacity = new QGraphicsOpacityEffect(child);
    child->setGraphicsEffect(m_opacity);
    apply();
    // Without an animation there is nothing to end here; start() checks the setting for itself.
    connect(&theme::DisplaySettings::instance(), &theme::DisplaySettings::changed, this, [this] {
        if (theme::reduceMotion() && m_animation != nullptr) {
            m_animation->stop();
            m_controller = 1;
            apply();
        }
    });
}

qreal StaggeredEntrance::value() const
{
    return entranceValue(m_controller, m_startFraction);
}

// No layout manages the child, so its size hints are passed on by hand and apply() sets its
// geometry.
QSize StaggeredEntrance::sizeHint() const
{
    return m_child->sizeHint();
}

QSize StaggeredEntrance::minimumSizeHint() const
{
    return m_child->minimumSizeHint();
}

void StaggeredEntrance::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A row built while its section is hidden decides when it is first shown.
    if (!m_started) {
        start();
    }
}

void StaggeredEntrance::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    apply();
}

void StaggeredEntrance::start()
{
    // Set before anything else, so that hiding and showing the row again does not replay the
    // entrance.
    m_started = true;
    std::optional<int> delay;
    if (EntranceMotionScope* scope = EntranceMotionScope::of(parentWidget())) {
        delay = scope->delayFor(m_key);
    } else {
        delay = entranceDelayForIndex(m_index);
    }
    if (theme::reduceMotion() || !delay) {
        m_controller = 1;
        apply();
        return;
    }
    m_delayMs = *delay;
    // One animation covers the wait and the entrance. With a delay of 100 and a duration of 300,
    // for example, the wait would be the first 100 / 400 = 0.25 of the run.
    const int total = m_delayMs + EntranceDurationMs;
    m_startFraction = static_cast<qreal>(m_delayMs) / total;
    m_animation = new QVariantAnimation(this);
    m_animation->setDuration(total);
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        m_controller = v.toReal();
        apply();
    });
    // Applied before the animation starts, so the row is already in its starting state when first
    // painted.
    m_controller = 0;
    apply();
    m_animation->start();
}

void StaggeredEntrance::apply()
{
    const qreal e = value();
    m_opacity->setOpacity(e);
    // A settled row is drawn directly, without the cost of an opacity effect.
    m_opacity->setEnabled(e < 1);
    // Drops into place inside its own box.
    m_child->setGeometry(0, -qRound((1 - e) * EntranceDropPx), width(), height());
    // Until the delay has passed the row takes no clicks.
    m_child->setAttribute(Qt::WA_TransparentForMouseEvents, e == 0);
}

} // namespace bv::kit
