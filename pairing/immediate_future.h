#pragma once

#include "store/task.h"

#include <QFuture>

#include <exception>
#include <utility>

namespace bv::pairing {

// Runs a synchronous step and reports its outcome as a finished future, for the action queue.
template <typename F>
QFuture<void> runImmediately(F&& body)
{
    try {
        std::forward<F>(body)();
    } catch (...) {
        return store::failedWithCurrentException<void>();
    }
    return QtFuture::makeReadyFuture();
}

} // namespace bv::pairing
