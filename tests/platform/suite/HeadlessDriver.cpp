// SPDX-License-Identifier: MIT
// The suite's driver on the headless backend: the clock, the focus, the close and the boxes
// are the driver's to give, exactly.
#include "Driver.h"
#include "Unit1.h"
#include "platform/TTimer.h"
#include "platform/headless/Headless.h"

namespace suite {
namespace {

namespace headless = platform::headless;

class HeadlessDriver final : public Driver {
public:
    // The backend's state is shared by the whole program and outlives a driver, so it is reset on
    // both sides of a run: a refused timer or a kept box must not reach the next scenario.
    HeadlessDriver() { headless::Reset(); }
    ~HeadlessDriver() override { headless::Reset(); }
    HeadlessDriver(const HeadlessDriver&) = delete;
    HeadlessDriver& operator=(const HeadlessDriver&) = delete;

    [[nodiscard]] std::string ProgramName() const override { return "backend_suite_headless"; }
    void RefuseTimers() override { headless::State().refuseTimers = true; }

    int Run(const MediaSystemMaker& media, const std::function<void()>& play) override {
        Form1 = nullptr; // a past run's, destroyed
        // Set before the greeting starts, since play has to run from inside its loop. Holding play
        // by reference is enough: Run does not return before the greeting has ended.
        headless::State().whileRunning = [this, &play] {
            play();
            // A scenario that closed the window itself must not have it closed again. The flag is
            // never lowered, so a driver serves one run.
            if (!closed_) {
                Close();
            }
        };
        return RunGreeting(ProgramName().c_str(), media);
    }

    void Activate() override { headless::Activate(Window()); }
    void Close() override {
        closed_ = true;
        headless::Close(Window());
    }
    [[nodiscard]] bool WindowShown() const override { return Window().shown; }
    void Wait(std::uint32_t milliseconds) override { headless::Advance(milliseconds); }
    [[nodiscard]] bool ExactClock() const override { return true; }

    [[nodiscard]] ScreenPixels Screen() override {
        const platform::TControlCanvas& canvas = Form1->Canvas();
        ScreenPixels screen{canvas.Width(), canvas.Height(), {}};
        for (int y = 0; y < screen.height; ++y) {
            for (int x = 0; x < screen.width; ++x) {
                // Row by row, the order ScreenPixels::At counts on: on a surface 3 wide, pixel (1,
                // 1) is entry 1 * 3 + 1 = 4.
                screen.pixels.push_back(canvas.GetPixel(x, y));
            }
        }
        return screen;
    }

    [[nodiscard]] std::vector<SeenBox> Boxes() const override {
        std::vector<SeenBox> seen;
        for (const headless::KeptBox& box : headless::State().boxes) {
            // A box without an owner stands over no window, as the start-up failure's does.
            seen.push_back({box.caption, box.text, box.owner != nullptr});
        }
        return seen;
    }
    void WhileBoxOpen(std::function<void(const SeenBox&)> whileOpen) override {
        // The closure keeps its own copy of whileOpen, because it is called long after this method
        // has returned.
        headless::State().whileBoxOpen = [whileOpen](const headless::KeptBox& box) {
            whileOpen({box.caption, box.text, box.owner != nullptr});
        };
    }

private:
    // The greeting's window is taken to be the first one. There must be one: front() of an empty
    // list is undefined, so this is for use from inside play.
    static platform::backend::SystemWindow& Window() { return *headless::State().windows.front(); }

    bool closed_ = false;
};

} // namespace

std::unique_ptr<Driver> MakeDriver() {
    return std::make_unique<HeadlessDriver>();
}

} // namespace suite
