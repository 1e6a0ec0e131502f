// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace makepage {

// Standard base64 (RFC 4648, with padding), as data URLs and atob() read it.
std::string Base64(std::span<const std::uint8_t> bytes);

} // namespace makepage
