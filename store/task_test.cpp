#include "store/task.h"

// GCC 12 reports its own coroutine frame code under -Wzero-as-null-pointer-constant.
#pragma GCC diagnostic ignored "-Wzero-as-null-pointer-constant"

#include <QCoreApplication>
#include <QPromise>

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

} // namespace
} // namespace bv::store
