// SPDX-License-Identifier: MIT
#pragma once

// How the backend suite drives the greeting on one backend: it plays the person at the machine
// and the system around the program. Each backend has one driver (HeadlessDriver.cpp,
// QtDriver.cpp), linked with the suite's scenarios into that backend's own test program.

#include "Greeting.h"
#include "music/SilentMediaSystem.h"
#include "platform/Colors.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace suite {

// A box as the person saw it.
struct SeenBox {
    std::string caption;
    std::string text;
    bool overTheWindow = false; // false: over no window (the start-up failure)
};

// The window's client area as the screen shows it, row by row, in the platform's colours.
struct ScreenPixels {
    int width = 0;
    int height = 0;
    std::vector<platform::TColor> pixels;
    [[nodiscard]] platform::TColor At(int x, int y) const {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(x)];
    }
};

class Driver {
public:
    virtual ~Driver() = default;

    // The program's file as the start-up failure box names it.
    [[nodiscard]] virtual std::string ProgramName() const = 0;
    // A media layer that looks for the tune in folder alone and sounds nothing.
    [[nodiscard]] std::shared_ptr<music::MediaSystem>
    SilentTune(const std::filesystem::path& folder) const {
        return std::make_shared<music::SilentMediaSystem>(
            std::vector<std::filesystem::path>{folder});
    }
    // Before Run: the system has no timer left.
    virtual void RefuseTimers() = 0;

    // Runs the greeting as its entry does, on media; once its window is shown, play runs inside
    // the program's loop, and when it returns the person closes the window if the program still
    // runs. Never runs play when the start fails. The program's exit code.
    virtual int Run(const MediaSystemMaker& media, const std::function<void()>& play) = 0;

    // From inside play. The person gives the window the focus (it may have it already) and the
    // activation has been handled when it returns.
    virtual void Activate() = 0;
    // The person closes the window with its close button.
    virtual void Close() = 0;
    [[nodiscard]] virtual bool WindowShown() const = 0;
    // Lets this long pass on the program's clock, its events handled meanwhile.
    virtual void Wait(std::uint32_t milliseconds) = 0;
    // Whether Wait is exact (a clock the driver moves) or the wall clock's, late under load.
    [[nodiscard]] virtual bool ExactClock() const = 0;
    [[nodiscard]] virtual ScreenPixels Screen() = 0;

    // Every box shown so far. While one is up, whileOpen runs (from inside the box's own loop,
    // as the person reading it); then the person presses OK.
    [[nodiscard]] virtual std::vector<SeenBox> Boxes() const = 0;
    virtual void WhileBoxOpen(std::function<void(const SeenBox&)> whileOpen) = 0;
};

// The boxes a driver finds on the screen, each once, and what runs while each is up.
class BoxWatch {
public:
    void Saw(const SeenBox& box) {
        seen_.push_back(box);
        if (whileOpen_) {
            whileOpen_(box);
        }
    }
    [[nodiscard]] const std::vector<SeenBox>& Seen() const { return seen_; }
    void WhileOpen(std::function<void(const SeenBox&)> whileOpen) {
        whileOpen_ = std::move(whileOpen);
    }

private:
    std::vector<SeenBox> seen_;
    std::function<void(const SeenBox&)> whileOpen_;
};

// The driver of the backend this test program links.
std::unique_ptr<Driver> MakeDriver();

} // namespace suite
