// SPDX-License-Identifier: MIT
#include "ModuleFile.h"

#include <windows.h>

namespace platform::windows {

// Asks for the path with a growing buffer, doubled until the whole name fits.
std::wstring ModuleFile() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) {
            return {};
        }
        // A cut name reports the full buffer size, so equality also means another try.
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2); // cut short: a longer buffer
    }
}

} // namespace platform::windows
