// SPDX-License-Identifier: MIT
#pragma once

#include "InvalidGraphic.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace platform {

// Little-endian reads from a span; any read past its end raises the picture error, so a
// decoder built on it never reads out of bounds.
class ByteReader {
public:
    explicit ByteReader(std::span<const std::uint8_t> data) : data_(data) {}

    [[nodiscard]] std::size_t Position() const { return position_; }
    [[nodiscard]] std::size_t Remaining() const { return data_.size() - position_; }

    std::span<const std::uint8_t> Bytes(std::size_t count) {
        if (count > Remaining()) {
            RaiseInvalidBitmap();
        }
        const auto bytes = data_.subspan(position_, count);
        position_ += count;
        return bytes;
    }
    void Skip(std::size_t count) { (void)Bytes(count); }
    void SeekTo(std::size_t position) {
        if (position > data_.size()) {
            RaiseInvalidBitmap();
        }
        position_ = position;
    }

    std::uint8_t U8() { return Bytes(1)[0]; }
    std::uint16_t U16() {
        const auto b = Bytes(2);
        return static_cast<std::uint16_t>(b[0] | b[1] << 8);
    }
    std::uint32_t U32() {
        const auto b = Bytes(4);
        return std::uint32_t{b[0]} | std::uint32_t{b[1]} << 8 | std::uint32_t{b[2]} << 16 |
               std::uint32_t{b[3]} << 24;
    }
    std::int32_t I32() { return static_cast<std::int32_t>(U32()); }

private:
    std::span<const std::uint8_t> data_;
    std::size_t position_ = 0;
};

} // namespace platform
