// SPDX-License-Identifier: MIT
#include "EncoderThreads.h"

#include "PacketInterleaver.h"

namespace tavrorecord {

// Collects every future before rethrowing, so no thread is still running when an error leaves;
// among the threads the first failure in vector order wins, and Stopped alone counts as no error.
void RethrowFirst(std::vector<std::future<void>>& threads, std::exception_ptr producer) {
    std::exception_ptr cause = producer;
    for (auto& thread : threads) {
        try {
            thread.get();
        } catch (const PacketInterleaver::Stopped&) {
        } catch (...) {
            if (!cause) {
                cause = std::current_exception();
            }
        }
    }
    if (cause) {
        std::rethrow_exception(cause);
    }
}

} // namespace tavrorecord
