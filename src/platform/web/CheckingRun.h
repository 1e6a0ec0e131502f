// SPDX-License-Identifier: MIT
#pragma once

// The page's checking run, tavro.html#seed=N&ticks=T: the generator started at N instead of
// the clock, the window activated at once, then exactly T ticks of every timer, as fast as the
// page allows and without sound. This object alone owns the run: the page hands over its
// fragment and shows the steps the window reports.

#include "CheckingFragment.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace platform::web {

// What the page's fragment asks for, read once; its note is told on the console then.
const CheckingRequest& FragmentRequest();

class CheckingRun {
public:
    // The run the page's fragment asks for, read once; null for the greeting as it is.
    static CheckingRun* Requested();

    [[nodiscard]] std::uint32_t Seed() const { return seed_; }

    // Activated goes to window at once through the loop; the ticks follow it, in slices of a
    // few milliseconds between which the browser has its thread back.
    void Activate(std::int32_t window);
    // The timers the ticks go to, one each per step, in the order they were started.
    void AddTimer(std::int32_t timer);
    void RemoveTimer(std::int32_t timer);

    // Told the steps run so far before each step, once the last step's tasks are done (so the
    // window's pixels are that step's); false gives the browser its thread back first.
    using StepWatch = std::function<bool(std::uint64_t steps)>;
    void WatchSteps(StepWatch watch) { watch_ = std::move(watch); }

    CheckingRun(std::uint32_t seed, std::uint64_t ticks);
    ~CheckingRun();
    CheckingRun(const CheckingRun&) = delete;
    CheckingRun& operator=(const CheckingRun&) = delete;

private:
    void StartSlice();
    void RunSteps();

    std::uint32_t seed_;
    std::uint64_t ticksLeft_;
    std::uint64_t stepsRun_ = 0;
    StepWatch watch_;
    std::optional<std::uint64_t> watched_; // the steps last told, told once
    std::vector<std::int32_t> timers_;
    std::int32_t target_; // where the page's Resume comes
    std::chrono::steady_clock::time_point sliceEnd_;
};

} // namespace platform::web
