// SPDX-License-Identifier: MIT
// Alone in its file, so that a program asking only this links no std::filesystem.
#include "platform/Process.h"

#include <windows.h>

namespace platform::process {

std::uintptr_t CodeOffset(const void* address) {
    HMODULE module = nullptr;
    if (address == nullptr || GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                                                     GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                                                 static_cast<LPCWSTR>(address), &module) == 0) {
        return 0;
    }
    return reinterpret_cast<std::uintptr_t>(address) - reinterpret_cast<std::uintptr_t>(module);
}

} // namespace platform::process
