#include "runner/first_paint_probe.h"

#include "runner/process_clock.h"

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
        window.installEventFilter(new FirstPaintProbe(window, trace, quit));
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
    if (!m_seen && watched == &m_window && event->type() == QEvent::Paint) {
        m_seen = true;
        // Reported once the paint has been flushed to the screen, after this event is handled.
        QTimer::singleShot(0, this, [this] {
            if (m_trace) {
                traceStep("first paint");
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
