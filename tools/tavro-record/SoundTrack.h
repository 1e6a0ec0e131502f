// SPDX-License-Identifier: MIT
#pragma once

#include "ContainerCodecs.h"
#include "StreamEncoder.h"

#include <cstdint>
#include <filesystem>

namespace tavrorecord {

// The container's sound encoder, stereo at SampleRate. Throws RecordError.
[[nodiscard]] StreamEncoder SoundEncoder(const ContainerCodecs& codecs, bool globalHeader);

// The tune, rendered and encoded as it comes after `silence` samples, to exactly `total`.
void EncodeSound(const std::filesystem::path& tune, std::int64_t silence, StreamEncoder& encoder,
                 std::int64_t total, const PacketSink& sink);

} // namespace tavrorecord
