#include "shell/activity_watch.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace bv::shell {

ActivityWatch::ActivityWatch(QWidget* widget, std::function<void()> onActivity)
    : QObject(widget)
    , m_widget(widget)
    , m_onActivity(std::move(onActivity))
{
    // Input reaches the widget under the pointer or with the focus, not the window: only the
    // application sees all of it.
    qApp->installEventFilter(this);
}

ActivityWatch::~ActivityWatch()
{
    qApp->removeEventFilter(this);
}

bool ActivityWatch::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::Wheel && type != QEvent::KeyPress) {
        return false;
    }
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget == nullptr || widget->window() != m_widget->window()) {
        return false;
    }
    if (type == QEvent::KeyPress
        && (static_cast<QKeyEvent*>(event)->isAutoRepeat() || widget != QApplication::focusWidget())) {
        return false;
    }
    m_onActivity();
    return false;
}

} // namespace bv::shell
