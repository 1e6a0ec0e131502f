// SPDX-License-Identifier: MIT
// Any bytes as a message: either a clear refusal, or one or two lines the font has, that lay
// out inside the sky.
#include "assets/MessageFont.h"
#include "message/Message.h"
#include "message/MessageError.h"
#include "message/SkyLayout.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    message::Message read;
    try {
        read = message::ReadMessage({reinterpret_cast<const char*>(data), size});
    } catch (const message::MessageError&) {
        return 0;
    }
    if (read.lines.size() > message::MaxLines) {
        std::abort();
    }
    for (const auto& line : read.lines) {
        if (line.empty() || line.size() > message::CharactersThatFit() || line.front() == U' ' ||
            line.back() == U' ') {
            std::abort();
        }
        for (const char32_t c : line) {
            if (assets::MessageFont().Glyph(c).empty()) {
                std::abort();
            }
        }
    }
    const auto sky = message::Sky;
    message::ForEachMessagePixel(read, [&](int x, int y) {
        if (x < sky.left || x >= sky.right || y < sky.top || y >= sky.bottom) {
            std::abort();
        }
    });
    return 0;
}
