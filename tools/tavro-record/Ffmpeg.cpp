// SPDX-License-Identifier: MIT
#include "Ffmpeg.h"

#include <array>

namespace tavrorecord {

// Turns FFmpeg's negative error codes into RecordError exceptions with readable text, so a call
// can be wrapped in Check and its result used directly.
std::string ErrorText(int code) {
    std::array<char, AV_ERROR_MAX_STRING_SIZE> text{};
    av_strerror(code, text.data(), text.size());
    return text.data();
}

int Check(int result, const std::string& what) {
    if (result < 0) {
        throw RecordError(what + ": " + ErrorText(result));
    }
    return result;
}

} // namespace tavrorecord
