#pragma once

#include <QObject>
#include <QTimer>

namespace bv::store {
class WorkspaceController;
}

namespace bv::players::fide {

// When the daily check of FIDE-linked players runs: after the window's first frame, every hour while
// the application is in the foreground, when it returns to the foreground, and after every change
// notification of the controller. The check itself is cheap when nothing it looks at has changed
// that day, and the hourly tick picks up the change of the UTC day. The shell owns one and reports
// the first frame and the application's state to it.
class LinkedFideCheckTriggers final : public QObject
{
    Q_OBJECT

public:
    explicit LinkedFideCheckTriggers(store::WorkspaceController& controller, QObject* parent = nullptr);

    void onFirstFrame();
    // The application came to the foreground (true) or left it.
    void setForeground(bool foreground);
    // The hourly timer's tick; acts only in the foreground.
    void onHourlyTick();

    bool isForeground() const { return m_foreground; }
    // The number of checks asked for (test seam).
    int checksRequested() const { return m_requested; }

private:
    void check();

    store::WorkspaceController& m_controller;
    QTimer m_hourly;
    bool m_foreground = true;
    bool m_started = false;
    int m_requested = 0;
};

} // namespace bv::players::fide
