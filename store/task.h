#pragma once

#include "core/errors.h"

#include <QCoreApplication>
#include <QFuture>
#include <QPromise>

#include <coroutine>
#include <exception>
#include <utility>

namespace bv::store {

template <typename T>
class Task;

namespace detail {

template <typename T>
struct FutureAwaiter
{
    QFuture<T> future;

    bool await_ready() const { return future.isFinished(); }
    void await_suspend(std::coroutine_handle<> handle)
    {
        // Resumes on the application's thread, so every step of a coroutine runs on the UI thread.
        future.then(QCoreApplication::instance(), [handle](QFuture<T>) { handle.resume(); });
    }
    T await_resume()
    {
        future.waitForFinished(); // rethrows the failure of the awaited operation
        if constexpr (std::is_void_v<T>) {
            if (future.isCanceled()) {
                throw core::Error(QStringLiteral("The operation was cancelled."));
            }
        } else {
            if (future.resultCount() == 0) {
                throw core::Error(QStringLiteral("The operation was cancelled."));
            }
            return future.result();
        }
    }
};

template <typename T>
struct TaskPromiseBase
{
    QPromise<T> promise;

    TaskPromiseBase() { promise.start(); }
    std::suspend_never initial_suspend() noexcept { return {}; }
    std::suspend_never final_suspend() noexcept { return {}; }
    void unhandled_exception()
    {
        promise.setException(std::current_exception());
        promise.finish();
    }

    template <typename U>
    FutureAwaiter<U> await_transform(QFuture<U> future)
    {
        return FutureAwaiter<U>{std::move(future)};
    }
    template <typename U>
    FutureAwaiter<U> await_transform(Task<U> task)
    {
        return FutureAwaiter<U>{task.future()};
    }
};

} // namespace detail

// The result type of a coroutine that runs on the UI thread: it starts at once, may co_await any
// QFuture or Task, and hands its caller a QFuture that completes with the value or the failure.
template <typename T>
class Task
{
public:
    struct promise_type : detail::TaskPromiseBase<T>
    {
        Task get_return_object() { return Task(this->promise.future()); }
        template <typename U>
        void return_value(U&& value)
        {
            this->promise.addResult(std::forward<U>(value));
            this->promise.finish();
        }
    };

    QFuture<T> future() const { return m_future; }
    operator QFuture<T>() const { return m_future; }

private:
    explicit Task(QFuture<T> future)
        : m_future(std::move(future))
    {
    }
    QFuture<T> m_future;
};

template <>
class Task<void>
{
public:
    struct promise_type : detail::TaskPromiseBase<void>
    {
        Task get_return_object() { return Task(this->promise.future()); }
        void return_void() { this->promise.finish(); }
    };

    QFuture<void> future() const { return m_future; }
    operator QFuture<void>() const { return m_future; }

private:
    explicit Task(QFuture<void> future)
        : m_future(std::move(future))
    {
    }
    QFuture<void> m_future;
};

// A future that has already failed with the given error.
template <typename T, typename E>
QFuture<T> failedFuture(const E& error)
{
    QPromise<T> promise;
    promise.start();
    promise.setException(std::make_exception_ptr(error));
    promise.finish();
    return promise.future();
}

} // namespace bv::store
