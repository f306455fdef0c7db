#include "shell/refresh_when_shown.h"

#include <QEvent>
#include <QWidget>

namespace bv::shell {

RefreshWhenShown::RefreshWhenShown(QWidget* screen, std::function<void()> refresh)
    : QObject(screen)
    , m_screen(screen)
    , m_refresh(std::move(refresh))
{
    screen->installEventFilter(this);
}

void RefreshWhenShown::request()
{
    if (m_screen->isVisible()) {
        m_pending = false;
        m_refresh();
    } else {
        m_pending = true;
    }
}

bool RefreshWhenShown::eventFilter(QObject* watched, QEvent* event)
{
    // Show reaches the screen whenever it becomes visible: its page of a stack is shown, or the
    // window that holds it.
    if (watched == m_screen && event->type() == QEvent::Show && m_pending) {
        m_pending = false;
        m_refresh();
    }
    return QObject::eventFilter(watched, event);
}

} // namespace bv::shell
