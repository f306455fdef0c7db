/*
 * With more than one thread, the indexes are handed out from one shared counter, and the calling
 * thread takes its share beside the workers. An exception from the body does not stop the others:
 * the first one is kept under a mutex and rethrown once every worker has been joined.
 */
#include "store/for_each_index.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace bv::store {

void forEachIndex(std::size_t count, const std::function<void(std::size_t)>& body)
{
    // hardware_concurrency gives 0 when the number is unknown, which the clamp turns into 1. On 16
    // cores, 3 items get min(3, 8) = 3 threads and 100 items get 8.
    const std::size_t threads = std::min<std::size_t>(count, std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
    if (threads <= 1) {
        for (std::size_t i = 0; i < count; ++i) {
            body(i);
        }
        return;
    }
    // Items differ much in size, so each thread takes the next one when it is free.
    std::atomic<std::size_t> next{0};
    std::mutex failureMutex;
    std::exception_ptr failure;
    auto work = [&] {
        for (std::size_t i = next++; i < count; i = next++) {
            try {
                body(i);
            } catch (...) {
                std::lock_guard lock(failureMutex);
                if (!failure) {
                    failure = std::current_exception();
                }
            }
        }
    };
    std::vector<std::thread> workers;
    workers.reserve(threads - 1);
    for (std::size_t t = 1; t < threads; ++t) {
        workers.emplace_back(work);
    }
    work();
    for (auto& worker : workers) {
        worker.join();
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
}

} // namespace bv::store
