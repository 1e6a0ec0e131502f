// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <exception>
#include <string>

namespace platform {

inline constexpr const char* StartupFailureCaption = "Erreur de l'application";
inline constexpr std::size_t ModuleNameLimit = 63;

// The text of the box that reports an error raised by a handler: the message and a full
// stop, always, even after one that is there already.
std::string HandlerErrorText(const std::string& message);

// What the start-up failure box says about an error.
struct FailureReport {
    std::string typeName;
    std::string moduleName;     // the program file without its folder, as the backend names it
    std::uintptr_t address = 0; // raise site, relative to the program's load address
    std::string message;
};

// "Exception %s dans le module %s à %p.\n%s%s", the module cut to 63 characters, the
// address as 8 hexadecimal digits, a final "." added only when the message lacks one.
std::string StartupFailureText(const FailureReport& report);

// Describes an error for the start-up failure box, whatever its kind.
FailureReport DescribeFailure(const std::exception& error);

} // namespace platform
