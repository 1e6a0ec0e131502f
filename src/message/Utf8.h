// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

namespace message {

// The code points of UTF-8 text. Throws MessageError naming the first byte that does not
// belong: a stray continuation byte, a sequence cut short, an overlong form, a surrogate or a
// code point past U+10FFFF.
std::u32string DecodeUtf8(std::string_view text);

// Code points as UTF-8 (each a valid one, as DecodeUtf8 gives them).
std::string EncodeUtf8(std::u32string_view text);

// U+00E9 "é" (the character itself left out for a control character), for error texts.
std::string DescribeCharacter(char32_t c);

} // namespace message
