#include "store/task.h"

// GCC 12 reports its own coroutine frame code under -Wzero-as-null-pointer-constant.
#pragma GCC diagnostic ignored "-Wzero-as-null-pointer-constant"

#include "store/testing/event_loop_waits.h"

#include <QCoreApplication>
#include <QFutureWatcher>
#include <QPromise>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent>

#include <gtest/gtest.h>

#include <algorithm>
#include <coroutine>
#include <memory>
#include <vector>

namespace bv::store {
namespace {

// A coroutine that starts suspended and records that it ran on: the handle an awaiter resumes.
struct Probe
{
    struct promise_type
    {
        bool* resumed = nullptr;
        Probe get_return_object() { return Probe{std::coroutine_handle<promise_type>::from_promise(*this)}; }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() {}
    };
    std::coroutine_handle<promise_type> handle;
};

Probe probe(bool& resumed)
{
    resumed = true;
    co_return;
}

// A future that finishes between the awaiter's look (await_ready) and its suspension runs its
// continuation inside then(); the coroutine goes on from the event loop, never inside then(), where
// ending it would free the future then() still works on.
TEST(TaskTest, aFutureThatFinishesAfterTheAwaiterLookedResumesTheCoroutineFromTheEventLoop)
{
    QPromise<int> promise;
    promise.start();
    detail::FutureAwaiter<int> awaiter{promise.future(), {}};
    ASSERT_FALSE(awaiter.await_ready());
    promise.addResult(7);
    promise.finish();

    bool resumed = false;
    Probe running = probe(resumed);
    awaiter.await_suspend(running.handle);
    EXPECT_FALSE(resumed);
    QCoreApplication::processEvents();
    EXPECT_TRUE(resumed);
    EXPECT_EQ(awaiter.await_resume(), 7);
    running.handle.destroy();
}

Task<int> twice(QFuture<int> value)
{
    const int got = co_await value;
    co_return got * 2;
}

// Coroutines that end right after the awaited work, finishing on a pool thread while they suspend,
// all complete with their results.
TEST(TaskTest, coroutinesAwaitingWorkOfOtherThreadsAllComplete)
{
    QList<QFuture<int>> results;
    for (int i = 0; i < 2000; ++i) {
        results.append(twice(QtConcurrent::run([i] { return i; })).future());
    }
    for (int i = 0; i < results.size(); ++i) {
        while (!results[i].isFinished()) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        }
        ASSERT_EQ(results[i].result(), i * 2);
    }
}

Task<int> awaited(QFuture<int> value, int* resumedOffUiThread)
{
    const int got = co_await value;
    *resumedOffUiThread += QThread::currentThread() != qApp->thread() ? 1 : 0;
    co_return got;
}

// Worker futures handed over to the UI thread, 2,000 at once, finishing on pool threads while their
// continuations attach: every continuation of every kind that callers attach (then with or without
// a context, a coroutine, a watcher) runs exactly once, on the UI thread, and a failure and a
// cancellation reach them as failures of their own.
TEST(TaskTest, handedOverWorkerFuturesReachEveryContinuationOnceOnTheUiThread)
{
    constexpr int Operations = 2000;
    QObject context;
    QList<int> continued(Operations, 0); // a future holds one continuation: with a context or without
    QList<int> watched(Operations, 0);
    int offUiThread = 0;
    int failures = 0;
    int cancellations = 0;
    QList<QFuture<int>> coroutines;
    std::vector<std::unique_ptr<QFutureWatcher<int>>> watchers;
    const auto onUiThread = [&] {
        offUiThread += QThread::currentThread() != qApp->thread() ? 1 : 0;
    };
    for (int i = 0; i < Operations; ++i) {
        QFuture<int> work;
        if (i % 10 == 7) {
            work = QtConcurrent::run([] {
                throw core::StateError(QStringLiteral("Round 3 is not published."));
                return 0;
            });
        } else if (i % 10 == 9) {
            // A promise a worker drops unfinished: the operation is cancelled.
            auto dropped = std::make_shared<QPromise<int>>();
            dropped->start();
            work = dropped->future();
            QThreadPool::globalInstance()->start([dropped]() mutable { dropped.reset(); });
        } else {
            work = QtConcurrent::run([i] { return i; });
        }
        QFuture<int> handedOver = finishedOnUiThread(work);
        const auto continuation = [&, i](QFuture<int> done) {
            onUiThread();
            ++continued[i];
            try {
                done.waitForFinished();
            } catch (const core::StateError&) {
                ++failures;
            } catch (const core::Error& error) {
                cancellations += error.message() == u"The operation was cancelled." ? 1 : 0;
            }
        };
        if (i % 2 == 0) {
            handedOver.then(&context, continuation);
        } else {
            handedOver.then(continuation);
        }
        auto& watcher = watchers.emplace_back(std::make_unique<QFutureWatcher<int>>());
        QObject::connect(watcher.get(), &QFutureWatcherBase::finished, &context, [&, i] {
            onUiThread();
            ++watched[i];
        });
        watcher->setFuture(handedOver);
        coroutines.append(awaited(handedOver, &offUiThread).future());
    }
    ASSERT_TRUE(testing::spinUntil(
        [&] {
            return std::all_of(coroutines.cbegin(), coroutines.cend(), [](const QFuture<int>& f) { return f.isFinished(); })
                   && !continued.contains(0) && !watched.contains(0);
        },
        30000));
    QCoreApplication::processEvents();
    EXPECT_EQ(offUiThread, 0);
    EXPECT_EQ(continued, QList<int>(Operations, 1));
    EXPECT_EQ(watched, QList<int>(Operations, 1));
    EXPECT_EQ(failures, Operations / 10);
    EXPECT_EQ(cancellations, Operations / 10);
    for (int i = 0; i < Operations; ++i) {
        if (i % 10 == 7 || i % 10 == 9) {
            EXPECT_THROW(coroutines[i].waitForFinished(), core::Error) << i;
        } else {
            ASSERT_EQ(coroutines[i].result(), i);
        }
    }
}

} // namespace
} // namespace bv::store
