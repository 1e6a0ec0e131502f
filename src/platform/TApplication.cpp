// SPDX-License-Identifier: MIT
#include "TApplication.h"

#include "ClassRegistry.h"
#include "ErrorReports.h"
#include "TForm.h"
#include "TImage.h"
#include "TTimer.h"

#include <algorithm>
#include <stdexcept>

namespace platform {

TApplication* Application = nullptr;

TApplication::TApplication() : TComponent("Application") {
    // The platform's own classes are always there for a description to name.
    RegisterComponentClass<TImage>("TImage");
    RegisterComponentClass<TTimer>("TTimer");
}

TApplication::~TApplication() {
    DestroyForms();
}

void TApplication::SetTitle(const std::string& title) {
    title_ = title;
    backend::SetApplicationTitle(title);
}

void TApplication::AddForm(std::unique_ptr<TForm> form) {
    forms_.push_back(std::move(form));
}

void TApplication::Run() {
    if (TForm* main = MainForm()) {
        main->Show();
    }
    backend::RunLoop();
}

void TApplication::Terminate() {
    backend::PostToMainThread([this] {
        terminated_ = true; // whatever is still queued is never handled
        backend::QuitLoop();
    });
}

void TApplication::CallHandler(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const std::exception& error) {
        HandleException(error);
    } catch (...) {
        HandleException(std::runtime_error("Erreur inconnue"));
    }
    // What the handler drew goes to the screen now, with no extra turn of the loop.
    for (const auto& form : forms_) {
        form->PresentChanges();
    }
}

void TApplication::HandleException(const std::exception& error) {
    std::string text = HandlerErrorText(error.what());
    // One box at a time: an error that repeats every tick must not pile boxes up.
    if (std::find(pendingErrors_.begin(), pendingErrors_.end(), text) == pendingErrors_.end()) {
        pendingErrors_.push_back(std::move(text));
    }
    if (boxOpen_) {
        return;
    }
    if (!backend::LoopRunning()) {
        ShowPendingHandlerErrors(); // still building the window: shown there and then
    } else {
        // Shown once the failing handler has unwound, so that its timer goes on behind the box.
        backend::PostToMainThread([this] { ShowPendingHandlerErrors(); });
    }
}

void TApplication::ShowPendingHandlerErrors() {
    if (boxOpen_) {
        return;
    }
    boxOpen_ = true;
    while (!pendingErrors_.empty() && !terminated_) {
        const std::string text = pendingErrors_.front();
        ShowBox({title_, text, true});
        pendingErrors_.pop_front();
    }
    boxOpen_ = false;
}

void TApplication::ShowStartupFailure(const std::exception& error) {
    ShowBox({StartupFailureCaption, StartupFailureText(DescribeFailure(error)), false});
}

void TApplication::ShowBox(MessageBoxRequest request) {
    // The application's boxes stand over its main window; the start-up failure over none.
    request.owner = request.ownedByApplication ? MainForm() : nullptr;
    if (shower_) {
        shower_(request);
        return;
    }
    backend::ShowMessageBox(request.caption, request.text,
                            request.owner != nullptr ? &request.owner->Window() : nullptr);
}

void TApplication::DestroyForms() {
    while (!forms_.empty()) {
        forms_.back()->Hide();
        forms_.pop_back();
    }
}

int RunProgram(const char* program, const std::function<void()>& body) {
    TApplication application;
    const backend::SessionHandle session = backend::OpenSession(program, application);
    if (!session) {
        return 1;
    }
    Application = &application;
    int exitCode = 0;
    try {
        body();
    } catch (const std::exception& error) {
        application.ShowStartupFailure(error);
        exitCode = 1;
    }
    application.DestroyForms();
    Application = nullptr;
    return exitCode;
}

} // namespace platform
