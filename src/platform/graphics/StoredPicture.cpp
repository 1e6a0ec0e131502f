// SPDX-License-Identifier: MIT
#include "StoredPicture.h"

#include "ByteReader.h"

#include <limits>
#include <stdexcept>

namespace platform {

namespace {

// Packs a graphic's file behind its class name and a length, and takes it apart again.
// StoredBmpFile reads both parts through ReadStoredGraphic and accepts the name TBitmap alone,
// while StoreGraphic writes the same layout for a name of 1 to 255 bytes. Reading copies nothing:
// the returned span points into the caller's data, which must outlive it.
struct StoredGraphic {
    std::string_view className;
    std::span<const std::uint8_t> file; // within the stored form
};

// Raises the picture error when data is no stored form.
StoredGraphic ReadStoredGraphic(std::span<const std::uint8_t> data) {
    ByteReader reader(data);
    const auto name = reader.Bytes(reader.U8());
    const auto file = reader.Bytes(reader.U32());
    return {{reinterpret_cast<const char*>(name.data()), name.size()}, file};
}

} // namespace

std::span<const std::uint8_t> StoredBmpFile(std::span<const std::uint8_t> data) {
    const StoredGraphic stored = ReadStoredGraphic(data);
    if (stored.className != BitmapClass) {
        RaiseInvalidBitmap();
    }
    return stored.file;
}

std::vector<std::uint8_t> StoreGraphic(std::string_view className,
                                       std::span<const std::uint8_t> file) {
    // Checked before the casts below, which would cut the length of a 256-byte name to 0.
    if (className.empty() || className.size() > std::numeric_limits<std::uint8_t>::max() ||
        file.size() > std::numeric_limits<std::uint32_t>::max()) {
        throw std::length_error("graphic class name or file too long for a stored picture");
    }
    std::vector<std::uint8_t> stored;
    stored.reserve(1 + className.size() + 4 + file.size());
    stored.push_back(static_cast<std::uint8_t>(className.size()));
    stored.insert(stored.end(), className.begin(), className.end());
    const auto size = static_cast<std::uint32_t>(file.size());
    // Lowest byte first, whatever the host's byte order: a size of 300 (0x12C) is stored as 2C 01
    // 00 00.
    for (int shift = 0; shift < 32; shift += 8) {
        stored.push_back(static_cast<std::uint8_t>(size >> shift));
    }
    stored.insert(stored.end(), file.begin(), file.end());
    return stored;
}

} // namespace platform
