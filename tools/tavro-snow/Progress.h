#pragma once

#include <chrono>
#include <cstdint>

namespace tavrosnow {

// A bar on standard error, shown only on a terminal and only once a run has taken a second.
class Progress {
public:
    explicit Progress(std::uint64_t total);
    ~Progress();
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    void Advance(std::uint64_t done) {
        if ((done & 0x3FF) == 0) { // the clock is read once per 1024 ticks
            Draw(done);
        }
    }

private:
    void Draw(std::uint64_t done);

    std::uint64_t total_;
    bool terminal_;
    bool shown_ = false;
    std::chrono::steady_clock::time_point start_;
    std::chrono::steady_clock::time_point lastDraw_;
};

} // namespace tavrosnow
