#pragma once

#include "core/errors.h"

#include <QCoreApplication>
#include <QFuture>
#include <QFutureWatcher>
#include <QPointer>
#include <QPromise>

#include <coroutine>
#include <exception>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace bv::store {

template <typename T>
class Task;

namespace detail {

// The objects a coroutine works on; once one of them is gone the coroutine must not go on.
using TaskGuards = std::vector<QPointer<const QObject>>;

// A type names the object it depends on with a taskGuard() found by argument-dependent lookup. A
// QObject names one when its destructor takes down members that its coroutines wait on: a QPointer to
// the object itself is cleared only after those members are gone, too late to stop the coroutine.
template <typename T>
const QObject* guardObject(T& argument)
{
    using Plain = std::remove_cv_t<T>;
    if constexpr (requires { taskGuard(argument); }) {
        return taskGuard(argument);
    } else if constexpr (std::is_base_of_v<QObject, Plain>) {
        return &argument;
    } else if constexpr (std::is_pointer_v<
                             Plain> && std::is_base_of_v<QObject, std::remove_cv_t<std::remove_pointer_t<Plain>>>) {
        if constexpr (requires { taskGuard(*argument); }) {
            return argument ? taskGuard(*argument) : nullptr;
        } else {
            return argument;
        }
    } else {
        return nullptr;
    }
}

// Calls done(future) once the future has finished in any way (with a result, a failure, or
// cancelled: its promise dropped unfinished), always on the application's thread and always from its
// event loop, never inside this call. Qt 6.4 can race a continuation (then) that is attached while a
// worker finishes the future on another thread: it may run twice, or leave the attaching thread
// waiting for ever on the future's continuation lock. A watcher only receives posted events, so
// this is the one way a worker's outcome reaches the UI thread.
template <typename T, typename F>
void whenFinishedOnUiThread(const QFuture<T>& future, F done)
{
    QObject* application = QCoreApplication::instance();
    auto* watcher = new QFutureWatcher<T>;
    if (watcher->thread() == application->thread()) {
        watcher->setParent(application);
    } else {
        watcher->moveToThread(application->thread());
    }
    QObject::connect(watcher, &QFutureWatcherBase::finished, watcher, [watcher, done = std::move(done)]() mutable {
        watcher->deleteLater();
        done(watcher->future());
    });
    watcher->setFuture(future);
}

template <typename T>
struct FutureAwaiter
{
    QFuture<T> future;
    TaskGuards guards;

    bool await_ready() const { return future.isFinished(); }
    void await_suspend(std::coroutine_handle<> handle)
    {
        // Resumes on the application's thread, so every step of a coroutine runs on the UI thread.
        // When an object that the coroutine works on was destroyed meanwhile, the coroutine ends
        // where it stands instead: that only releases what it holds, and its own future reports a
        // cancelled operation.
        // The end of the future is reported from the event loop, never inside this call: also when
        // the future finished after await_ready looked, or finishes on another thread meanwhile, or
        // is cancelled. The coroutine could otherwise end, and free its frame, inside the call that
        // is still working on the future.
        whenFinishedOnUiThread(future, [handle, guards = guards](const QFuture<T>&) {
            for (const auto& guard : guards) {
                if (!guard) {
                    handle.destroy();
                    return;
                }
            }
            handle.resume();
        });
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
    TaskGuards guards;

    TaskPromiseBase() { promise.start(); }
    // The coroutine's arguments: QObjects among them (the object of a member coroutine, objects
    // passed by reference or pointer) guard it.
    template <typename... Args>
    explicit TaskPromiseBase(Args&... arguments)
    {
        promise.start();
        (addGuard(guardObject(arguments)), ...);
    }
    void addGuard(const QObject* object)
    {
        if (object) {
            guards.emplace_back(object);
        }
    }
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
        return FutureAwaiter<U>{std::move(future), guards};
    }
    template <typename U>
    FutureAwaiter<U> await_transform(Task<U> task)
    {
        return FutureAwaiter<U>{task.future(), guards};
    }
};

} // namespace detail

// The result type of a coroutine that runs on the UI thread: it starts at once, may co_await any
// QFuture or Task, and hands its caller a QFuture that completes with the value or the failure. A
// coroutine never resumes after the QObject it runs on, or a QObject handed to it by reference or
// pointer, has been destroyed (or, for a type that names a guard with taskGuard(), after the guard
// has): it ends there and its future is cancelled.
template <typename T>
class Task
{
public:
    struct promise_type : detail::TaskPromiseBase<T>
    {
        using detail::TaskPromiseBase<T>::TaskPromiseBase;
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
        using detail::TaskPromiseBase<void>::TaskPromiseBase;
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

// GCC 12 mishandles non-trivial temporaries inside a co_await expression (they may be destroyed
// twice), so coroutines here first name the future of a call and then await the name.

// The same outcome as work, finished on the UI thread from its event loop: the hand-over of every
// future that a worker (QtConcurrent, a thread pool, a network thread) finishes, made where the
// worker's future is made, so that whatever a caller attaches to it (then with or without a
// context, a watcher, a coroutine) meets a future of the UI thread only. The result is moved out of
// work, which nobody else may read. A work future cancelled without a result (its promise dropped
// unfinished) gives a future failed with core::Error "The operation was cancelled.".
template <typename T>
QFuture<T> finishedOnUiThread(QFuture<T> work)
{
    auto promise = std::make_shared<QPromise<T>>();
    promise->start();
    QFuture<T> handedOver = promise->future();
    detail::whenFinishedOnUiThread(work, [promise](QFuture<T> done) {
        try {
            done.waitForFinished(); // rethrows the worker's failure
            bool delivered = false;
            if constexpr (std::is_void_v<T>) {
                delivered = !done.isCanceled();
            } else if (done.isValid() && done.resultCount() > 0) {
                promise->addResult(done.takeResult());
                delivered = true;
            }
            if (!delivered) {
                throw core::Error(QStringLiteral("The operation was cancelled."));
            }
        } catch (...) {
            promise->setException(std::current_exception());
        }
        promise->finish();
    });
    return handedOver;
}

// A future that has already failed with the exception being handled, its type kept.
template <typename T>
QFuture<T> failedWithCurrentException()
{
    QPromise<T> promise;
    promise.start();
    promise.setException(std::current_exception());
    promise.finish();
    return promise.future();
}

template <typename>
struct FutureValue;

template <typename T>
struct FutureValue<QFuture<T>>
{
    using type = T;
};

// Calls an action that returns a future; an exception it throws before handing one back becomes a
// future failed with it, so callers handle every failure in one continuation.
template <typename F>
auto callCatching(F&& action) -> std::invoke_result_t<F>
{
    try {
        return std::forward<F>(action)();
    } catch (...) {
        return failedWithCurrentException<typename FutureValue<std::invoke_result_t<F>>::type>();
    }
}

// Runs a synchronous step and reports its outcome as a finished future: the steps of the action
// queue that do not wait for anything.
template <typename F>
QFuture<void> runImmediately(F&& body)
{
    try {
        std::forward<F>(body)();
    } catch (...) {
        return failedWithCurrentException<void>();
    }
    return QtFuture::makeReadyFuture();
}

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
