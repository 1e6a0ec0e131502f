// SPDX-License-Identifier: MIT
// The application's side: the program's file, its title and icon, the screen, the boxes.
#include "WideText.h"
#include "Win32.h"
#include "platform/Process.h"
#include "platform/windows/ModuleFile.h"

#include <cstdio>
#include <cstring>
#include <span>

namespace platform::win32 {
namespace {

struct Icons {
    HICON large = nullptr;
    HICON small = nullptr;
};

Icons& SetIcons() {
    static Icons icons;
    return icons;
}

int IconSide(bool large) {
    return GetSystemMetrics(large ? SM_CXICON : SM_CXSMICON);
}

HICON ResourceIcon(bool large) {
    const int side = IconSide(large);
    return static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), L"MAINICON", IMAGE_ICON, side,
                                         side, LR_DEFAULTCOLOR | LR_SHARED));
}

std::uint32_t Little(std::span<const std::uint8_t> bytes, std::size_t at, std::size_t size) {
    std::uint32_t value = 0;
    for (std::size_t i = size; i-- > 0;) {
        value = value << 8 | bytes[at + i];
    }
    return value;
}

// The image of an .ico file closest to side pixels (the most colours among equals), made an
// icon; null if the data is no icon file.
HICON IconFromFile(std::span<const std::uint8_t> ico, int side) {
    constexpr std::size_t HeaderSize = 6;
    constexpr std::size_t EntrySize = 16;
    if (ico.size() < HeaderSize || Little(ico, 0, 2) != 0 || Little(ico, 2, 2) != 1) {
        return nullptr;
    }
    const std::size_t count = Little(ico, 4, 2);
    if (ico.size() < HeaderSize + count * EntrySize) {
        return nullptr;
    }
    std::span<const std::uint8_t> best;
    int bestDistance = 0;
    std::uint32_t bestBits = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t entry = HeaderSize + i * EntrySize;
        const int width = ico[entry] == 0 ? 256 : ico[entry];
        const std::uint32_t bits = Little(ico, entry + 6, 2);
        const std::size_t size = Little(ico, entry + 8, 4);
        const std::size_t offset = Little(ico, entry + 12, 4);
        if (offset > ico.size() || size > ico.size() - offset) {
            continue;
        }
        const int distance = std::abs(width - side);
        if (best.empty() || distance < bestDistance ||
            (distance == bestDistance && bits > bestBits)) {
            best = ico.subspan(offset, size);
            bestDistance = distance;
            bestBits = bits;
        }
    }
    if (best.empty()) {
        return nullptr;
    }
    // The system reads the image and does not write it.
    return CreateIconFromResourceEx(const_cast<BYTE*>(best.data()), static_cast<DWORD>(best.size()),
                                    TRUE, 0x00030000, side, side, LR_DEFAULTCOLOR);
}

BOOL CALLBACK GiveFormIcons(HWND window, LPARAM /*unused*/) {
    wchar_t name[32];
    if (GetClassNameW(window, name, 32) != 0 && std::wcscmp(name, FormClass) == 0) {
        GiveApplicationIcons(window);
    }
    return TRUE;
}

} // namespace

void GiveApplicationIcons(HWND window) {
    SendMessageW(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(ApplicationIcon(true)));
    SendMessageW(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(ApplicationIcon(false)));
}

HICON ApplicationIcon(bool large) {
    const Icons& icons = SetIcons();
    HICON set = large ? icons.large : icons.small;
    return set != nullptr ? set : ResourceIcon(large);
}

} // namespace platform::win32

namespace platform::backend {

std::string ProgramFileName() {
    const std::wstring path = windows::ModuleFile();
    if (path.empty()) {
        return "tavro.exe";
    }
    return win32::Utf8(path.substr(path.find_last_of(L"\\/") + 1));
}

std::uintptr_t CodeOffset(const void* address) {
    return process::CodeOffset(address);
}

void SetApplicationTitle(const std::string& title) {
    SetWindowTextW(win32::ApplicationWindow(), win32::Wide(title).c_str());
}

void SetApplicationIcon(std::span<const std::uint8_t> icoData) {
    HICON large = win32::IconFromFile(icoData, win32::IconSide(true));
    HICON small = win32::IconFromFile(icoData, win32::IconSide(false));
    if (large == nullptr || small == nullptr) {
        DestroyIcon(large);
        DestroyIcon(small);
        return; // a window without an icon of its own still has the program's
    }
    auto& icons = win32::SetIcons();
    const win32::Icons old = icons;
    icons = {large, small};
    win32::GiveApplicationIcons(win32::ApplicationWindow());
    EnumThreadWindows(GetCurrentThreadId(), win32::GiveFormIcons, 0);
    DestroyIcon(old.large);
    DestroyIcon(old.small);
}

Size ScreenSize() {
    return {GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

void ShowMessageBox(const std::string& caption, const std::string& text, SystemWindow* owner) {
    HWND ownerWindow = owner != nullptr ? win32::WindowHandle(*owner) : nullptr;
    if (owner == nullptr) {
        std::fprintf(stderr, "%s\n", text.c_str()); // for a terminal, should the box not show
    }
    ReleaseCapture();
    const win32::LoopLevel level; // the box's loop goes on delivering ticks and paints
    // Over no window, the box still disables every window of the program.
    MessageBoxW(ownerWindow, win32::Wide(text).c_str(), win32::Wide(caption).c_str(),
                MB_OK | MB_ICONSTOP | (owner != nullptr ? MB_APPLMODAL : MB_TASKMODAL));
}

} // namespace platform::backend
