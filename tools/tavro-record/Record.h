// SPDX-License-Identifier: MIT
#pragma once

#include "MediaOutput.h"
#include "Options.h"

#include <optional>
#include <string>

namespace tavrorecord {

// Runs the greeting on the headless backend and records it into `target`, in the
// container of the options: by default the tune's length and 2 s (10 s for a GIF). One program
// makes the frames in order while the encoders work on threads of their own; the tune is
// rendered from the moment the program plays it and encoded beside them, block by block, and
// every packet is written as it comes, interleaved by time, so that the memory held does not
// grow with the length and a write error stops the run at once. The text of the start-up
// failure box, word for word, when the program could not start. Throws RecordError, and
// OutputWriteError when the file cannot take the bytes.
[[nodiscard]] std::optional<std::string> Record(const Options& options, const MediaTarget& target);

} // namespace tavrorecord
