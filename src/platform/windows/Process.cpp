// SPDX-License-Identifier: MIT
#include "platform/Process.h"

#include <malloc.h>
#include <windows.h>

namespace platform::process {

std::filesystem::path ProgramPath() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) {
            return {};
        }
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2); // cut short: a longer buffer
    }
}

std::uintptr_t CodeOffset(const void* address) {
    HMODULE module = nullptr;
    if (address == nullptr || GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                                                     GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                                                 static_cast<LPCWSTR>(address), &module) == 0) {
        return 0;
    }
    return reinterpret_cast<std::uintptr_t>(address) - reinterpret_cast<std::uintptr_t>(module);
}

void ReturnFreeMemory() {
    _heapmin();
}

} // namespace platform::process
