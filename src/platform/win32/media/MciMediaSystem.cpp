// SPDX-License-Identifier: MIT
// The media layer of Windows: the system's own media control interface (winmm's MCI). The
// sequencer device is chosen from the file's extension and plays through Windows' own
// synthesizer; its end comes as a notice to a hidden window of the program's thread.
#include "music/DefaultMediaSystem.h"
#include "platform/win32/WideText.h"

#include <map>
#include <memory>
#include <string>

// mmsystem.h needs the types windows.h declares first.
#include <windows.h>
// clang-format off
#include <mmsystem.h>
// clang-format on

namespace music {
namespace {

constexpr const wchar_t* NoticeClass = L"TavroMediaNotices";

// The device that plays each pending notice's run, by its id.
using NoticeTargets = std::map<MCIDEVICEID, PlaybackEnded>;

TMPNotifyValues Outcome(WPARAM notice) {
    switch (notice) {
    case MCI_NOTIFY_SUCCESSFUL:
        return TMPNotifyValues::nvSuccessful;
    case MCI_NOTIFY_SUPERSEDED:
        return TMPNotifyValues::nvSuperseded;
    case MCI_NOTIFY_ABORTED:
        return TMPNotifyValues::nvAborted;
    default:
        return TMPNotifyValues::nvFailure;
    }
}

LRESULT CALLBACK NoticeProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != MM_MCINOTIFY) {
        return DefWindowProcW(window, message, wParam, lParam);
    }
    auto* targets = reinterpret_cast<NoticeTargets*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    const auto found = targets->find(static_cast<MCIDEVICEID>(lParam));
    if (found != targets->end()) {
        found->second(Outcome(wParam));
    }
    return 0;
}

class MciDevice final : public MediaDevice {
public:
    MciDevice(MCIDEVICEID id, HWND notices, NoticeTargets& targets, PlaybackEnded ended)
        : id_(id), notices_(notices), targets_(targets) {
        targets_.emplace(id, std::move(ended));
    }
    ~MciDevice() override {
        targets_.erase(id_); // closed: nothing is reported afterwards
        mciSendCommandW(id_, MCI_CLOSE, MCI_WAIT, 0);
    }

    [[nodiscard]] std::int64_t PositionMs() const override { return Status(MCI_STATUS_POSITION); }
    [[nodiscard]] std::int64_t LengthMs() const override { return Status(MCI_STATUS_LENGTH); }
    void SeekToStart() override { mciSendCommandW(id_, MCI_SEEK, MCI_SEEK_TO_START | MCI_WAIT, 0); }
    [[nodiscard]] MciCode Play() override {
        MCI_PLAY_PARMS play{};
        play.dwCallback = reinterpret_cast<DWORD_PTR>(notices_);
        return mciSendCommandW(id_, MCI_PLAY, MCI_NOTIFY, reinterpret_cast<DWORD_PTR>(&play));
    }

private:
    [[nodiscard]] std::int64_t Status(DWORD item) const {
        MCI_STATUS_PARMS status{};
        status.dwItem = item;
        if (mciSendCommandW(id_, MCI_STATUS, MCI_STATUS_ITEM | MCI_WAIT,
                            reinterpret_cast<DWORD_PTR>(&status)) != 0) {
            return 0;
        }
        return static_cast<std::int64_t>(status.dwReturn);
    }

    MCIDEVICEID id_;
    HWND notices_;
    NoticeTargets& targets_;
};

class MciMediaSystem final : public MediaSystem {
public:
    MciMediaSystem() {
        WNDCLASSEXW notices{};
        notices.cbSize = sizeof notices;
        notices.lpfnWndProc = NoticeProcedure;
        notices.hInstance = GetModuleHandleW(nullptr);
        notices.lpszClassName = NoticeClass;
        RegisterClassExW(&notices);
        notices_ = CreateWindowExW(0, NoticeClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                   GetModuleHandleW(nullptr), nullptr);
        SetWindowLongPtrW(notices_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&targets_));
    }
    ~MciMediaSystem() override {
        DestroyWindow(notices_);
        UnregisterClassW(NoticeClass, GetModuleHandleW(nullptr));
    }
    MciMediaSystem(const MciMediaSystem&) = delete;
    MciMediaSystem& operator=(const MciMediaSystem&) = delete;

    // The device the extension names, for this program alone, ready when this returns.
    [[nodiscard]] OpenResult Open(const std::string& elementName, PlaybackEnded ended) override {
        const std::wstring element = platform::win32::Wide(elementName);
        MCI_OPEN_PARMSW open{};
        open.lpstrElementName = element.c_str();
        const MCIERROR opened = mciSendCommandW(0, MCI_OPEN, MCI_OPEN_ELEMENT | MCI_WAIT,
                                                reinterpret_cast<DWORD_PTR>(&open));
        if (opened != 0) {
            return {opened, 0, nullptr};
        }
        MCI_SET_PARMS milliseconds{};
        milliseconds.dwTimeFormat = MCI_FORMAT_MILLISECONDS;
        mciSendCommandW(open.wDeviceID, MCI_SET, MCI_SET_TIME_FORMAT | MCI_WAIT,
                        reinterpret_cast<DWORD_PTR>(&milliseconds));
        return {mci::Ok, open.wDeviceID,
                std::make_unique<MciDevice>(open.wDeviceID, notices_, targets_, std::move(ended))};
    }

    [[nodiscard]] std::string ErrorText(MciCode code) const override {
        wchar_t text[256];
        if (!mciGetErrorStringW(code, text, 256)) {
            return MediaSystem::ErrorText(code);
        }
        return platform::win32::Utf8(text);
    }

private:
    NoticeTargets targets_;
    HWND notices_ = nullptr;
};

} // namespace

std::shared_ptr<MediaSystem> DefaultMediaSystem(MediaHost /*host*/) {
    // The system names the program's sound itself, and its notices come to the program's
    // thread through its own window.
    return std::make_shared<MciMediaSystem>();
}

} // namespace music
