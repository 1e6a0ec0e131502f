// SPDX-License-Identifier: MIT
#include "NativeProgram.h"

#include <dlfcn.h>
#include <filesystem>

namespace platform::native {

std::string ProgramFileName() {
    std::error_code failed;
    // The error_code overload reports failure through failed instead of throwing.
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", failed);
    return failed ? std::string("tavro") : exe.filename().string();
}

std::uintptr_t CodeOffset(const void* address) {
    Dl_info info{};
    if (address == nullptr || dladdr(address, &info) == 0 || info.dli_fbase == nullptr) {
        return 0;
    }
    // Subtracting the load base makes the result independent of where the module was loaded:
    // 0x5120 with base 0x5000 gives 0x120.
    return reinterpret_cast<std::uintptr_t>(address) -
           reinterpret_cast<std::uintptr_t>(info.dli_fbase);
}

} // namespace platform::native
