// SPDX-License-Identifier: MIT
// The suite's driver on the Win32 backend: the program's own message loop on the wall clock,
// the focus asked of the window system, the screen read back from the window, boxes found
// among the thread's windows and answered with their OK button.
#include "Driver.h"
#include "Unit1.h"
#include "platform/Backend.h"
#include "platform/TTimer.h"
#include "platform/win32/SystemWindow.h"
#include "platform/win32/WideText.h"

#include <chrono>
#include <cwchar>
#include <windows.h>

namespace suite {
namespace {

using platform::win32::Utf8;

// Handles messages until done() holds or the time is up; whether done() holds. A quit met
// on the way is left for the loop it belongs to.
bool PumpUntil(const std::function<bool()>& done, int milliseconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (!done() && std::chrono::steady_clock::now() < end) {
        MSG message;
        if (!PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
            continue;
        }
        if (message.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(message.wParam));
            break;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return done();
}

constexpr int Patience = 5000; // for what the window system does in its own time

std::wstring ClassOf(HWND window) {
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    return name;
}

std::string TextOf(HWND window) {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return Utf8(text);
}

// The box of this thread that is up, if any: the system's dialog class.
HWND OpenBox() {
    HWND found = nullptr;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM result) -> BOOL {
            if (IsWindowVisible(window) && ClassOf(window) == L"#32770") {
                *reinterpret_cast<HWND*>(result) = window;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

// The box's message: its one static control that holds text (the other shows the icon).
std::string MessageOf(HWND box) {
    std::string message;
    EnumChildWindows(
        box,
        [](HWND child, LPARAM result) -> BOOL {
            auto& text = *reinterpret_cast<std::string*>(result);
            if (text.empty() && _wcsicmp(ClassOf(child).c_str(), L"Static") == 0) {
                text = TextOf(child);
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&message));
    return message;
}

class Win32Driver final : public Driver {
public:
    Win32Driver() { watching_ = this; }
    ~Win32Driver() override {
        KillTimer(nullptr, watch_);
        watching_ = nullptr;
        if (refuseTimers_) {
            platform::SetTimerGate({});
        }
    }
    Win32Driver(const Win32Driver&) = delete;
    Win32Driver& operator=(const Win32Driver&) = delete;

    [[nodiscard]] std::string ProgramName() const override { return "backend_suite_win32.exe"; }
    void RefuseTimers() override {
        refuseTimers_ = true;
        platform::SetTimerGate([] { return false; });
    }

    // The media layer is made once the session is open, before Form1: where the driver starts
    // watching for boxes, and posts play to run once the loop shows the window.
    int Run(const MediaSystemMaker& media, const std::function<void()>& play) override {
        Form1 = nullptr; // a past run's, destroyed
        return RunGreeting(ProgramName().c_str(), [this, &media, &play](music::MediaHost host) {
            watch_ = SetTimer(nullptr, 0, 5, &Win32Driver::LookForBox);
            platform::backend::PostToMainThread([this, &play] {
                if (Form1 == nullptr) {
                    return; // the start failed: this is its box's loop
                }
                PumpUntil([this] { return WindowShown(); }, Patience);
                play();
                if (!closed_) {
                    Close();
                }
            });
            return media(std::move(host));
        });
    }

    void Activate() override {
        HWND other = CreateWindowExW(0, L"Static", L"", WS_POPUP | WS_VISIBLE, 0, 0, 8, 8, nullptr,
                                     nullptr, GetModuleHandleW(nullptr), nullptr);
        SetForegroundWindow(other);
        PumpUntil([other] { return GetForegroundWindow() == other; }, Patience);
        DestroyWindow(other);
        SetForegroundWindow(Window());
        PumpUntil([] { return GetForegroundWindow() == Window() && Snow.SnowActive; }, Patience);
    }
    void Close() override {
        closed_ = true;
        SendMessageW(Window(), WM_SYSCOMMAND, SC_CLOSE, 0); // as the close button does
    }
    [[nodiscard]] bool WindowShown() const override {
        return Form1 != nullptr && IsWindowVisible(Window()) != FALSE;
    }
    void Wait(std::uint32_t milliseconds) override {
        PumpUntil([] { return false; }, static_cast<int>(milliseconds));
    }
    [[nodiscard]] bool ExactClock() const override { return false; }

    // What the window shows: its client area copied from the screen's side of the system.
    [[nodiscard]] ScreenPixels Screen() override {
        PumpUntil([] { return false; }, 0);
        RECT client{};
        GetClientRect(Window(), &client);
        ScreenPixels screen{static_cast<int>(client.right), static_cast<int>(client.bottom), {}};
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = screen.width;
        info.bmiHeader.biHeight = -screen.height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        HDC window = GetDC(Window());
        HDC memory = CreateCompatibleDC(window);
        void* bits = nullptr;
        HBITMAP copy = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        HGDIOBJ original = SelectObject(memory, copy);
        BitBlt(memory, 0, 0, screen.width, screen.height, window, 0, 0, SRCCOPY);
        GdiFlush();
        const auto* pixels = static_cast<const std::uint32_t*>(bits);
        for (int i = 0; i < screen.width * screen.height; ++i) {
            const std::uint32_t rgb = pixels[i]; // 0x00RRGGBB
            screen.pixels.push_back((rgb >> 16 & 0xFFu) | (rgb & 0xFF00u) | (rgb & 0xFFu) << 16);
        }
        SelectObject(memory, original);
        DeleteObject(copy);
        DeleteDC(memory);
        ReleaseDC(Window(), window);
        return screen;
    }

    [[nodiscard]] std::vector<SeenBox> Boxes() const override { return boxes_.Seen(); }
    void WhileBoxOpen(std::function<void(const SeenBox&)> whileOpen) override {
        boxes_.WhileOpen(std::move(whileOpen));
    }

private:
    static HWND Window() { return Form1->Window().Handle(); }

    // Each box is seen once, from inside its own loop; then the person reads it and presses OK.
    static void CALLBACK LookForBox(HWND /*unused*/, UINT /*unused*/, UINT_PTR /*unused*/,
                                    DWORD /*unused*/) {
        Win32Driver* driver = watching_;
        HWND box = OpenBox();
        if (driver == nullptr || box == nullptr || box == driver->seenBox_) {
            return;
        }
        driver->seenBox_ = box;
        HWND owner = GetWindow(box, GW_OWNER);
        const SeenBox seen{TextOf(box), MessageOf(box),
                           owner != nullptr && Form1 != nullptr && owner == Window()};
        driver->boxes_.Saw(seen);
        PostMessageW(box, WM_COMMAND, IDOK, 0);
    }

    static inline Win32Driver* watching_ = nullptr; // the system's timer calls carry no driver
    UINT_PTR watch_ = 0;
    HWND seenBox_ = nullptr;
    BoxWatch boxes_;
    bool closed_ = false;
    bool refuseTimers_ = false;
};

} // namespace

std::unique_ptr<Driver> MakeDriver() {
    return std::make_unique<Win32Driver>();
}

} // namespace suite
