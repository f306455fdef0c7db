#pragma once

#include <QObject>

class QWidget;

namespace bv::runner {

// Start-up diagnostics, off unless asked for through the environment: BREVANTO_STARTUP_TRACE=1
// prints to stderr how long after the process started the window first painted, and the title it
// painted, and BREVANTO_QUIT_AFTER_PAINT=1 then closes the window the way a user does, so the program
// ends by itself with its normal exit code (for timing runs and the program's own test).
class FirstPaintProbe final : public QObject
{
    Q_OBJECT

public:
    // Installs itself on the window when either variable is set; does nothing otherwise.
    static void install(QWidget& window);
    // With the trace on, prints how long after the process started the named step was reached.
    static void traceStep(const char* step);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    FirstPaintProbe(QWidget& window, bool trace, bool quit);

    QWidget& m_window;
    bool m_trace = false;
    bool m_quit = false;
    bool m_seen = false;
};

} // namespace bv::runner
