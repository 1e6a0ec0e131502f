// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>

namespace platform::native {

// The program's file and code as a process of the system names them, for the backends that
// run as one (the desktop, the headless tools).

// The running program's file, without its folder; "tavro" if the system will not say.
std::string ProgramFileName();
// Where address lies in the code, counted from its module's load address; 0 if in none.
std::uintptr_t CodeOffset(const void* address);

} // namespace platform::native
