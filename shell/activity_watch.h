#pragma once

#include <QObject>

#include <functional>

class QWidget;

namespace bv::shell {

// Tells of a person's input in one window: a press of a pointer button, a turn of the wheel, a key
// typed (not held) into the focused widget. It only watches: every event goes on as it came.
class ActivityWatch final : public QObject
{
    Q_OBJECT

public:
    // Watches the window of the widget, for as long as the widget lives.
    ActivityWatch(QWidget* widget, std::function<void()> onActivity);
    ~ActivityWatch() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_widget;
    std::function<void()> m_onActivity;
};

} // namespace bv::shell
