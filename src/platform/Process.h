// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace platform::process {

// What a program asks of its operating system outside the window system, for the backends
// and the music's device. Each system implements it in a folder of its own (posix/), which
// only they link, so that the base and the core include no system header.

// The running program's file, as the system names it; empty when it will not say.
std::filesystem::path ProgramPath();
// Where address lies in the code, counted from its module's load address; 0 if in none.
std::uintptr_t CodeOffset(const void* address);
// Gives the pages the heap holds free back to the system, not only to the heap.
void ReturnFreeMemory();

// The running program's file without its folder; "tavro" if the system will not say.
inline std::string ProgramFileName() {
    const std::filesystem::path path = ProgramPath();
    return path.empty() ? std::string("tavro") : path.filename().string();
}

} // namespace platform::process
