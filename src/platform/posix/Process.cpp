// SPDX-License-Identifier: MIT
#include "platform/Process.h"

#include <dlfcn.h>
#include <malloc.h>

namespace platform::process {

// Asks Linux and the dynamic loader about the running program, and glibc to give back free heap
// memory. Failed lookups yield an empty path or an offset of 0.
std::filesystem::path ProgramPath() {
    std::error_code failed;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", failed);
    return failed ? std::filesystem::path() : exe;
}

std::uintptr_t CodeOffset(const void* address) {
    Dl_info info{};
    if (address == nullptr || dladdr(address, &info) == 0 || info.dli_fbase == nullptr) {
        return 0;
    }
    // Relative to the module's load base, so independent of where it was loaded.
    return reinterpret_cast<std::uintptr_t>(address) -
           reinterpret_cast<std::uintptr_t>(info.dli_fbase);
}

void ReturnFreeMemory() {
    malloc_trim(0);
}

} // namespace platform::process
