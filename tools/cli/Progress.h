// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <cstdint>

namespace cli {

// A bar on standard error with the time left, shown only on a terminal and only once a run
// has taken a second. `unit` names what is counted ("ticks", "frames").
class Progress {
public:
    Progress(std::uint64_t total, const char* unit);
    ~Progress();
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    // Cheap enough for every tick: the clock is read once per `every` calls.
    void Advance(std::uint64_t done, std::uint64_t every = 1024) {
        if (done % every == 0) {
            Draw(done);
        }
    }

private:
    void Draw(std::uint64_t done);

    std::uint64_t total_;
    const char* unit_;
    bool terminal_;
    bool shown_ = false;
    std::chrono::steady_clock::time_point start_;
    std::chrono::steady_clock::time_point lastDraw_;
};

} // namespace cli
