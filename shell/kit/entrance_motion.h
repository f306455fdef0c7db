#pragma once

// The staggered entrance of list rows: each fades in and drops the last 14 px into place, 32 ms
// after the row before it (at most 320 ms). EntranceMotionScope remembers the rows of one section
// page that have had their entrance, so scrolling back or rebuilding does not replay it;
// StaggeredEntrance animates one row widget, ListEntrances the rows a delegate of a model/view list
// paints. With reduce motion nothing animates.

#include <QEasingCurve>
#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <optional>

class QAbstractItemView;
class QGraphicsOpacityEffect;
class QPainter;
class QVariantAnimation;

namespace bv::kit {

// The motions of the workspace. Each has one duration and the entrance curve: rows drop in, the
// search opens, the sidebar changes width and fades its labels, the result chips of a board open and
// close.
enum class Motion
{
    rowEntrance,      // 280 ms after the row's delay
    searchOpening,    // 160 ms
    sidebarWidth,     // 220 ms, also the switcher's avatar inset and texts
    sidebarLabelFade, // 200 ms
    resultChipsOpen,  // 180 ms
    resultChipsClose, // 140 ms
};

struct MotionTiming
{
    int durationMs = 0;
    QEasingCurve curve;
};

// How the motion runs; with reduce motion it takes 0 ms, so it ends where it goes at once.
MotionTiming motionTiming(Motion motion, bool reduceMotion);

// A value (an opacity, an inset as a fraction) that moves to its target along a motion, from where it
// is now. It jumps when motion is reduced, or when asked to (a widget not shown has nothing to show).
class MotionValue final : public QObject
{
    Q_OBJECT

public:
    MotionValue(Motion motion, qreal value, QObject* parent = nullptr);

    qreal value() const { return m_value; }
    qreal target() const { return m_target; }
    bool isMoving() const;
    void moveTo(qreal target, bool animate = true);

signals:
    void valueChanged(qreal value);

private:
    void set(qreal value);

    Motion m_motion;
    qreal m_value;
    qreal m_target;
    QVariantAnimation* m_animation;
};

// The staggered entrance of the rows of a model/view list, for its delegate: a row enters the first
// time it is painted, after the delay the nearest EntranceMotionScope gives its key (outside a scope,
// its index gives the delay), and is in place at once when seen before or when motion is reduced.
// While rows move, the view's viewport repaints every frame.
class ListEntrances final : public QObject
{
    Q_OBJECT

public:
    explicit ListEntrances(QAbstractItemView* view);

    // 0 before the row moves, 1 once in place.
    qreal value(const QString& key, int index);
    bool isEntering() const;
    // Draws what follows inside the row's box at the row's entrance value: faded and dropped into
    // its place, never over the rows around it.
    static void apply(QPainter& painter, const QRect& row, qreal value);
    // Test seams: the clock the entrances run on, in milliseconds; the keys whose entrance was
    // played, in the order they started.
    void setClock(std::function<qint64()> clock) { m_clock = std::move(clock); }
    const QStringList& enteredKeys() const { return m_entered; }

private:
    qint64 now() const { return m_clock ? m_clock() : m_elapsed.elapsed(); }

    QAbstractItemView* m_view;
    QElapsedTimer m_elapsed;
    std::function<qint64()> m_clock;
    // Start times by row key; rows in place start in the past.
    QHash<QString, qint64> m_start;
    QStringList m_entered;
    QTimer m_timer;
};

class EntranceMotionScope final : public QObject
{
    Q_OBJECT

public:
    // The frame source tells which frame a row is built in; by default one turn of the event loop
    // is one frame (test seam).
    explicit EntranceMotionScope(QObject* parent = nullptr);

    // None when the key was seen before; otherwise records it and returns 32 ms × the number of
    // rows already given a delay in the same frame, at most 320 ms.
    std::optional<int> delayFor(const QString& key);
    // Test seam: the stamp of the frame being built.
    void setFrameSource(std::function<quint64()> source) { m_frameSource = std::move(source); }

    // The scope of a widget: the nearest ancestor's, or none.
    static EntranceMotionScope* of(const QWidget* widget);
    // Makes the scope reachable for the rows below the widget.
    void attachTo(QWidget* widget);

private:
    QSet<QString> m_seen;
    std::optional<quint64> m_frameStamp;
    int m_frameCount = 0;
    std::function<quint64()> m_frameSource;
};

// The opening of the global search overlay: 160 ms eased by the entrance curve. The first request
// starts it (or, with reduce motion, shows the overlay at once); later requests do nothing.
class OpeningMotion final : public QObject
{
    Q_OBJECT

public:
    static constexpr int DurationMs = 160;

    explicit OpeningMotion(QObject* parent = nullptr);

    void open();
    bool isRequested() const { return m_requested; }
    // The eased value shown now: 0 closed, 1 fully open.
    qreal value() const { return m_value; }

signals:
    void valueChanged(qreal value);

private:
    bool m_requested = false;
    qreal m_value = 0;
    QVariantAnimation* m_animation = nullptr;
};

class StaggeredEntrance final : public QWidget
{
    Q_OBJECT

public:
    // Inside a scope the key identifies the row; outside, the index sets the delay.
    StaggeredEntrance(QWidget* child, int index, const QString& key = {}, QWidget* parent = nullptr);

    bool started() const { return m_started; }
    // The eased value shown now (0 hidden, 1 in place).
    qreal value() const;
    // The delay chosen for the row (0 when shown at once).
    int delayMs() const { return m_delayMs; }

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    void start();
    void apply();

    QWidget* m_child;
    int m_index;
    QString m_key;
    bool m_started = false;
    int m_delayMs = 0;
    qreal m_startFraction = 0;
    qreal m_controller = 0;
    QVariantAnimation* m_animation = nullptr;
    QGraphicsOpacityEffect* m_opacity = nullptr;
};

} // namespace bv::kit
