// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace platform::windows {

// The running program's file as the system names it, in its own wide characters; empty when
// it will not say. Apart from ProgramPath, whose std::filesystem would more than double the
// size of a program that needs only this.
std::wstring ModuleFile();

} // namespace platform::windows
