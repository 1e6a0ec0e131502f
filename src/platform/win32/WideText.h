// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace platform::win32 {

// Text is UTF-8 inside the program and UTF-16 at the system's edge.
[[nodiscard]] std::wstring Wide(const std::string& text);
[[nodiscard]] std::string Utf8(const std::wstring& text);

} // namespace platform::win32
