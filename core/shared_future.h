#pragma once

#include "core/errors.h"

#include <QFuture>
#include <QFutureWatcher>
#include <QObject>
#include <QPromise>

#include <exception>
#include <memory>
#include <type_traits>

namespace bv::core {

// A future of its own with the outcome of source, reported on the context's thread. A QFuture keeps
// only one continuation, so an operation that several callers await (a shared load, a lookup in
// flight) hands each of them one of these instead of the operation's own future. A cancelled source
// ends the copy with an error; a copy whose context is destroyed first is cancelled.
template <typename T>
QFuture<T> shareFuture(QObject* context, const QFuture<T>& source)
{
    if (source.isFinished() && !source.isCanceled()) {
        return source;
    }
    auto promise = std::make_shared<QPromise<T>>();
    promise->start();
    QFuture<T> copy = promise->future();
    auto* watcher = new QFutureWatcher<T>(context);
    QObject::connect(watcher, &QFutureWatcherBase::finished, context, [watcher, promise, source]() {
        watcher->deleteLater();
        QFuture<T> settled = source;
        try {
            settled.waitForFinished(); // rethrows the source's failure
            if constexpr (std::is_void_v<T>) {
                if (settled.isCanceled()) {
                    throw Error(QStringLiteral("The operation was cancelled."));
                }
            } else {
                if (settled.resultCount() == 0) {
                    throw Error(QStringLiteral("The operation was cancelled."));
                }
                promise->addResult(settled.result());
            }
        } catch (...) {
            promise->setException(std::current_exception());
        }
        promise->finish();
    });
    watcher->setFuture(source);
    return copy;
}

} // namespace bv::core
