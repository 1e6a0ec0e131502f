// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

namespace message {

// Text in its composed form (Unicode's NFC) as far as the message font can show it: a letter
// followed by a combining accent becomes the accented letter wherever the font has one (the
// form macOS and some keyboards send: "e" U+0301 becomes "é"), and the few characters whose
// canonical form is one the font has (U+212B, the ångström sign, is "Å") become that one.
// Everything else is left as it is; text the font could already show never changes.
std::u32string ComposeAccents(std::u32string_view text);

} // namespace message
