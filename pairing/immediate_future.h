#pragma once

#include <QFuture>
#include <QPromise>

#include <exception>
#include <utility>

namespace bv::pairing {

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

// Runs a synchronous step and reports its outcome as a finished future, for the action queue.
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

} // namespace bv::pairing
