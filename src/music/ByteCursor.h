// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace midi {

// Reads big-endian numbers and byte runs from a span, never past its end.
class ByteCursor {
public:
    // The bytes are not copied: they must outlive the cursor and the runs handed out by Take.
    explicit ByteCursor(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    [[nodiscard]] bool AtEnd() const { return offset_ == bytes_.size(); }
    [[nodiscard]] std::size_t Offset() const { return offset_; }
    // Cannot wrap below zero, because offset_ never passes the size.
    [[nodiscard]] std::size_t Remaining() const { return bytes_.size() - offset_; }

    [[nodiscard]] std::optional<std::uint8_t> Peek() const {
        if (AtEnd()) {
            return std::nullopt;
        }
        return bytes_[offset_];
    }

    [[nodiscard]] std::optional<std::uint8_t> Byte() {
        auto byte = Peek();
        if (byte) {
            ++offset_;
        }
        return byte;
    }

    // A big-endian unsigned number of 1 to 4 bytes.
    [[nodiscard]] std::optional<std::uint32_t> Number(std::size_t width) {
        // Comparing with what remains avoids a sum that could overflow. A number cut short
        // consumes nothing, so the caller still stands at its first byte.
        if (Remaining() < width) {
            return std::nullopt;
        }
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < width; ++i) {
            // The bytes 01 E0 give 1, then 1 << 8 | 0xE0 = 480.
            value = (value << 8) | bytes_[offset_ + i];
        }
        offset_ += width;
        return value;
    }

    // The run is a view into the same bytes. A count of 0 succeeds even at the end, so test the
    // optional, not whether the run is empty.
    [[nodiscard]] std::optional<std::span<const std::uint8_t>> Take(std::size_t count) {
        if (Remaining() < count) {
            return std::nullopt;
        }
        auto run = bytes_.subspan(offset_, count);
        offset_ += count;
        return run;
    }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t offset_ = 0;
};

} // namespace midi
