#pragma once

#include <functional>

namespace platform {

// Runs task later on the program's thread, between other events. Safe from any thread;
// the way a background service (the sequencer) hands news back to the program.
void PostToMainThread(std::function<void()> task);

} // namespace platform
