// SPDX-License-Identifier: MIT
#pragma once

// The page's checking run, tavro.html#seed=N&ticks=T: the generator started at N instead of
// the clock, the window activated at once, then exactly T ticks of every timer, as fast as the
// page allows and without sound. The run plays the page's part for the window and the timers.

#include "platform/web/PageHooks.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace page {

class CheckingRun final : public platform::web::PageDriver {
public:
    explicit CheckingRun(std::uint64_t ticks);
    ~CheckingRun();
    CheckingRun(const CheckingRun&) = delete;
    CheckingRun& operator=(const CheckingRun&) = delete;

    // Activated goes to window at once through the loop; the ticks follow it, in slices of a
    // few milliseconds between which the browser has its thread back.
    void WindowShown(std::int32_t window) override;
    // The timers the ticks go to, one each per step, in the order they were started.
    void TimerStarted(std::int32_t timer, std::uint32_t milliseconds) override;
    void TimerStopped(std::int32_t timer) override;

    // Told the steps run so far before each step, once the last step's tasks are done (so the
    // window's pixels are that step's); false gives the browser its thread back first.
    using StepWatch = std::function<bool(std::uint64_t steps)>;
    void WatchSteps(StepWatch watch) { watch_ = std::move(watch); }

private:
    void StartSlice();
    void RunSteps();

    std::uint64_t ticksLeft_;
    std::uint64_t stepsRun_ = 0;
    StepWatch watch_;
    std::optional<std::uint64_t> watched_; // the steps last told, told once
    std::vector<std::int32_t> timers_;
    std::int32_t target_; // where the page's Resume comes
    std::chrono::steady_clock::time_point sliceEnd_;
};

} // namespace page
