// SPDX-License-Identifier: MIT
#pragma once

#include <exception>
#include <future>
#include <utility>
#include <vector>

namespace tavrorecord {

// Runs `work` on a thread of its own; on failure stops the others through `stop`.
template <class Work, class Stop> std::future<void> Spawn(Work work, Stop stop) {
    return std::async(std::launch::async, [work = std::move(work), stop = std::move(stop)] {
        try {
            work();
        } catch (...) {
            stop();
            throw;
        }
    });
}

// Waits for every thread, then rethrows the first error: the cause (`producer`'s if it failed)
// rather than the threads it stopped.
void RethrowFirst(std::vector<std::future<void>>& threads, std::exception_ptr producer);

} // namespace tavrorecord
