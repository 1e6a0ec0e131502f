// SPDX-License-Identifier: MIT
#include "Base64.h"

namespace makepage {

// Packs every three bytes into a 24-bit group and writes it as four 6-bit digits, highest bits
// first. One or two bytes left over are zero-filled into a last group and padded, and empty input
// gives empty text.
std::string Base64(std::span<const std::uint8_t> bytes) {
    static constexpr char Digits[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    text.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const std::uint32_t group =
            std::uint32_t{bytes[i]} << 16 | std::uint32_t{bytes[i + 1]} << 8 | bytes[i + 2];
        for (int shift = 18; shift >= 0; shift -= 6) {
            text.push_back(Digits[(group >> shift) & 0x3Fu]);
        }
    }
    const std::size_t rest = bytes.size() - i;
    // One byte left, 0x4D, gives "TQ=="; two, 0x4D 0x61, give "TWE=".
    if (rest > 0) {
        std::uint32_t group = std::uint32_t{bytes[i]} << 16;
        if (rest == 2) {
            group |= std::uint32_t{bytes[i + 1]} << 8;
        }
        text.push_back(Digits[(group >> 18) & 0x3Fu]);
        text.push_back(Digits[(group >> 12) & 0x3Fu]);
        text.push_back(rest == 2 ? Digits[(group >> 6) & 0x3Fu] : '=');
        text.push_back('=');
    }
    return text;
}

} // namespace makepage
