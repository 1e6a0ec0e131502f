// SPDX-License-Identifier: MIT
// The session and the application on the page.
#include "EventLoop.h"
#include "Host.h"
#include "platform/Backend.h"

#include <cstdlib>
#include <memory>

namespace platform::backend {

class Session {};

void SessionEnd::operator()(Session* session) const {
    std::default_delete<Session>{}(session);
}

// Nothing of the page's asks the program to end or escapes its handlers.
SessionHandle OpenSession(const char* /*program*/, SessionEvents& /*events*/) {
    return SessionHandle(std::make_unique<Session>().release());
}

// The program's file is the page.
std::string ProgramFileName() {
    const std::unique_ptr<char, decltype(&std::free)> page(tavro_host_page_file(), &std::free);
    return page.get();
}

// WebAssembly code is one module, and a return address is already an offset in its code.
std::uintptr_t CodeOffset(const void* address) {
    return reinterpret_cast<std::uintptr_t>(address);
}

// A page has one name, its title, and that is the window's caption; the icon is the page's
// own, inlined from the same file when the page is made.
void SetApplicationTitle(const std::string& /*title*/) {}
void SetApplicationIcon(std::span<const std::uint8_t> /*icoData*/) {}

Size ScreenSize() {
    std::int32_t width = 0;
    std::int32_t height = 0;
    tavro_host_screen_size(&width, &height);
    return {width, height};
}

void ShowMessageBox(const std::string& caption, const std::string& text, SystemWindow* /*owner*/) {
    bool closed = false;
    const std::int32_t target = web::AddTarget([&closed](const web::HostEvent&) { closed = true; });
    tavro_host_show_box(target, caption.c_str(), text.c_str());
    // The box's own loop: ticks and repaints go on behind it.
    web::RunEventsUntil([&closed] { return closed; });
    web::RemoveTarget(target);
}

} // namespace platform::backend
