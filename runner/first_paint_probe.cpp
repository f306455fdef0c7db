#include "runner/first_paint_probe.h"

#include "runner/process_clock.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace bv::runner {

void FirstPaintProbe::install(QWidget& window)
{
    const bool trace = qEnvironmentVariableIntValue("BREVANTO_STARTUP_TRACE") == 1;
    const bool quit = qEnvironmentVariableIntValue("BREVANTO_QUIT_AFTER_PAINT") == 1;
    if (trace || quit) {
        // Watched application-wide: where the content covers the whole window with an opaque
        // background, only the content is painted and the window itself gets no paint event.
        QCoreApplication::instance()->installEventFilter(new FirstPaintProbe(window, trace, quit));
    }
}

void FirstPaintProbe::traceStep(const char* step)
{
    if (qEnvironmentVariableIntValue("BREVANTO_STARTUP_TRACE") == 1) {
        std::fprintf(stderr,
                     "brevanto: %s %lld ms after process start\n",
                     step,
                     static_cast<long long>(millisecondsSinceProcessStart()));
    }
}

FirstPaintProbe::FirstPaintProbe(QWidget& window, bool trace, bool quit)
    : QObject(&window)
    , m_window(window)
    , m_trace(trace)
    , m_quit(quit)
{
}

bool FirstPaintProbe::eventFilter(QObject* watched, QEvent* event)
{
    const auto* widget = qobject_cast<QWidget*>(watched);
    if (!m_seen && event->type() == QEvent::Paint && widget != nullptr && widget->window() == &m_window) {
        m_seen = true;
        QCoreApplication::instance()->removeEventFilter(this);
        // Reported once the paint has been flushed to the screen, after this event is handled.
        QTimer::singleShot(0, this, [this] {
            if (m_trace) {
                traceStep("first paint");
                std::fprintf(stderr, "brevanto: window title \"%s\"\n", qUtf8Printable(m_window.windowTitle()));
                std::fflush(stderr);
            }
            if (m_quit) {
                m_window.close();
            }
        });
    }
    return QObject::eventFilter(watched, event);
}

} // namespace bv::runner
