#pragma once

// The staggered entrance of list rows: each fades in and drops the last 14 px into place, 32 ms
// after the row before it (at most 320 ms). EntranceMotionScope remembers the rows of one section
// page that have had their entrance, so scrolling back or rebuilding does not replay it;
// StaggeredEntrance animates one row widget. With reduce motion nothing animates. Delegates of
// model/view lists use EntranceMotionScope::delayFor and entranceValue (kit_layout.h) themselves.

#include <QElapsedTimer>
#include <QObject>
#include <QSet>
#include <QWidget>

#include <functional>
#include <optional>

class QGraphicsOpacityEffect;
class QVariantAnimation;

namespace bv::kit {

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
