// SPDX-License-Identifier: MIT
#include "platform/Process.h"

#include "ModuleFile.h"

#include <malloc.h>

namespace platform::process {

// Hands on the program's path, empty on failure, and trims the C runtime heap.
std::filesystem::path ProgramPath() {
    return windows::ModuleFile();
}

void ReturnFreeMemory() {
    _heapmin();
}

} // namespace platform::process
