#include "store/task.h"

// GCC 12 reports its own coroutine frame code under -Wzero-as-null-pointer-constant.
#pragma GCC diagnostic ignored "-Wzero-as-null-pointer-constant"

#include <QCoreApplication>
#include <QPromise>
#include <QtConcurrent>

#include <gtest/gtest.h>

#include <coroutine>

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

} // namespace
} // namespace bv::store
