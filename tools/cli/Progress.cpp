// SPDX-License-Identifier: MIT
#include "Progress.h"

#include <cstdio>
#include <unistd.h>

namespace cli {

// Draws a progress bar over a single terminal line and wipes it on destruction. Advance passes
// selected counts to Draw, which limits redraws by the clock; `shown_` records whether there is a
// bar to erase.
Progress::Progress(std::uint64_t total, const char* unit)
    : total_(total), unit_(unit), terminal_(isatty(STDERR_FILENO) == 1),
      start_(std::chrono::steady_clock::now()), lastDraw_(start_) {}

Progress::~Progress() {
    if (shown_) {
        std::fputs("\r\033[K", stderr);
    }
}

void Progress::Draw(std::uint64_t done) {
    using namespace std::chrono_literals;
    // A `done` of zero would divide by zero in the estimate below, as a zero total would in the
    // bar.
    if (!terminal_ || total_ == 0 || done == 0) {
        return;
    }
    const auto now = std::chrono::steady_clock::now();
    if (now - start_ < 1s || now - lastDraw_ < 100ms) {
        return;
    }
    lastDraw_ = now;
    shown_ = true;
    const double elapsed = std::chrono::duration<double>(now - start_).count();
    // Assumes a steady pace and `done` no greater than the total: 25 of 100 after 5 s leaves 5 *
    // 75 / 25 = 15 s.
    const auto left = static_cast<unsigned long long>(
        elapsed * static_cast<double>(total_ - done) / static_cast<double>(done) + 0.5);
    constexpr int Width = 40;
    const auto filled = static_cast<int>(done * Width / total_);
    std::fprintf(stderr, "\r[%.*s%*s] %3d%% (%llu/%llu %s, %llu:%02llu left)", filled,
                 "########################################", Width - filled, "",
                 static_cast<int>(done * 100 / total_), static_cast<unsigned long long>(done),
                 static_cast<unsigned long long>(total_), unit_, left / 60, left % 60);
    std::fflush(stderr);
}

} // namespace cli
