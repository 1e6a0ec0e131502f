// SPDX-License-Identifier: MIT
#pragma once

#include "Backend.h"
#include "TComponent.h"

#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace platform {

class TForm;

// A box the program shows: a caption, a text, a stop icon and one OK button.
struct MessageBoxRequest {
    std::string caption;
    std::string text;
    bool ownedByApplication = false; // false: belongs to no window (start-up failure)
    TForm* owner = nullptr;          // the window it stands over, when it has one
};
using MessageBoxShower = std::function<void(const MessageBoxRequest&)>;

// The application object: its title, its forms, the message loop, the error reports and
// the ending. It hears the session's events.
class TApplication : public TComponent, public backend::SessionEvents {
public:
    TApplication();
    ~TApplication() override;

    void SetTitle(const std::string& title);
    [[nodiscard]] const std::string& Title() const { return title_; }
    // The icon of the application and of every window without its own, from .ico data.
    void SetIcon(std::span<const std::uint8_t> icoData) { backend::SetApplicationIcon(icoData); }

    // Sets reference to the new form before building it, back to null if building fails.
    template <class F> void CreateForm(F*& reference) {
        auto form = std::make_unique<F>();
        reference = form.get();
        try {
            form->Create();
        } catch (...) {
            reference = nullptr;
            throw; // the half-built form goes with its unique_ptr
        }
        form->CreateHandle();
        AddForm(std::move(form));
    }

    // Shows the main form and runs the message loop until the quit message is taken.
    void Run();
    // Posts the quit message.
    void Terminate();
    [[nodiscard]] bool Terminated() const { return terminated_; }
    [[nodiscard]] TForm* MainForm() const {
        return forms_.empty() ? nullptr : forms_.front().get();
    }

    // Runs a handler; an error it raises is reported in a box and the program goes on. What
    // the handler drew is handed to the screen as it returns.
    void CallHandler(const std::function<void()>& handler);
    void HandleException(const std::exception& error);
    // The start-up failure box; the caller then ends the program with exit code 1.
    void ShowStartupFailure(const std::exception& error);

    // The ending: every form hidden and destroyed, the main form last.
    void DestroyForms();

    // From the session: the system's request to end is the quit; an error that escaped a
    // toolkit's own event is reported like a handler's.
    void QuitRequested() override { Terminate(); }
    void ErrorEscaped(const std::exception& error) override { HandleException(error); }

    // Where boxes go; tests record them instead of showing them. Empty: real boxes.
    void SetMessageBoxShower(MessageBoxShower shower) { shower_ = std::move(shower); }

private:
    void AddForm(std::unique_ptr<TForm> form);
    void ShowBox(MessageBoxRequest request);
    void ShowPendingHandlerErrors();

    std::string title_;
    std::vector<std::unique_ptr<TForm>> forms_;
    bool terminated_ = false;
    bool boxOpen_ = false;
    std::deque<std::string> pendingErrors_;
    MessageBoxShower shower_;
};

extern TApplication* Application;

// The program around its body: initialises the platform (or reports why it cannot), runs
// the body (title, forms, loop), reports an error escaping it, and ends. The exit code.
int RunProgram(const char* program, const std::function<void()>& body);

} // namespace platform
