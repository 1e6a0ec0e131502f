// SPDX-License-Identifier: MIT
#pragma once

#include <memory>

class QSocketNotifier;

namespace platform::backend {

// SIGTERM and SIGHUP end the program as closing the window does: the handler only writes a
// byte, which the event loop then reads and turns into the application's quit.
class TerminationSignals {
public:
    TerminationSignals();
    ~TerminationSignals();
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

private:
    std::unique_ptr<QSocketNotifier> notifier_;
};

} // namespace platform::backend
