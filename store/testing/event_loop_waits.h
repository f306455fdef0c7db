#pragma once

#include "core/errors.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFuture>
#include <QFutureWatcher>
#include <QString>
#include <QTimer>

namespace bv::store::testing {

// Runs the event loop until the condition holds. Unlike QTest::qWaitFor it does not sleep between
// passes, so a chain of queued steps advances at the speed of the event loop.
template <typename Condition>
bool spinUntil(Condition condition, int timeoutMs = 10000)
{
    QElapsedTimer elapsed;
    elapsed.start();
    QTimer tick; // keeps the wait for more events from blocking past the deadline
    tick.start(1);
    while (!condition()) {
        if (elapsed.elapsed() > timeoutMs) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// Waits (running the event loop) until the future has finished; false on a stuck future. The loop
// wakes on the future itself: polling with sleeps would add its naps to every network round trip.
template <typename T>
bool waitFor(const QFuture<T>& future, int timeoutMs = 10000)
{
    if (future.isFinished()) {
        return true;
    }
    QEventLoop loop;
    QFutureWatcher<T> watcher;
    QObject::connect(&watcher, &QFutureWatcherBase::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    watcher.setFuture(future);
    loop.exec();
    return future.isFinished();
}

// The sentence of the failure of a future, "<ok>" when it succeeded, "<unfinished>" when it did not
// finish in time. Every step of the workspace queue continues on the UI thread, so this runs the
// event loop meanwhile.
template <typename T>
QString outcome(QFuture<T> future, int timeoutMs = 10000)
{
    if (!waitFor(future, timeoutMs)) {
        return QStringLiteral("<unfinished>");
    }
    try {
        future.waitForFinished();
    } catch (const core::Error& error) {
        return error.message();
    }
    return QStringLiteral("<ok>");
}

} // namespace bv::store::testing
