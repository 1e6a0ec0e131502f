// SPDX-License-Identifier: MIT
#include "GifLzw.h"

#include <algorithm>

namespace tavrorecord {
namespace {

constexpr int MaxCodes = 4096; // 12-bit codes

// Codes packed from the lowest bit up, cut into sub-blocks.
class CodeWriter {
public:
    explicit CodeWriter(std::vector<std::uint8_t>& out) : out_(out) {}

    void Put(int code, int width) {
        bits_ |= static_cast<std::uint32_t>(code) << count_;
        count_ += width;
        while (count_ >= 8) {
            Byte(static_cast<std::uint8_t>(bits_ & 0xFFu));
            bits_ >>= 8;
            count_ -= 8;
        }
    }

    void Finish() {
        if (count_ > 0) {
            Byte(static_cast<std::uint8_t>(bits_ & 0xFFu));
        }
        if (!block_.empty()) {
            Flush();
        }
        out_.push_back(0);
    }

private:
    void Byte(std::uint8_t byte) {
        block_.push_back(byte);
        if (block_.size() == 255) {
            Flush();
        }
    }
    void Flush() {
        out_.push_back(static_cast<std::uint8_t>(block_.size()));
        out_.insert(out_.end(), block_.begin(), block_.end());
        block_.clear();
    }

    std::vector<std::uint8_t>& out_;
    std::vector<std::uint8_t> block_;
    std::uint32_t bits_ = 0;
    int count_ = 0;
};

} // namespace

void AppendGifLzw(int minCodeSize, std::span<const std::uint8_t> indices,
                  std::vector<std::uint8_t>& out) {
    out.push_back(static_cast<std::uint8_t>(minCodeSize));
    const int symbols = 1 << minCodeSize;
    const int clear = symbols;
    const int end = clear + 1;
    // The code of a string followed by a symbol, by string code and symbol; 0 for none, as no
    // string made in the table has code 0.
    std::vector<std::uint16_t> table(static_cast<std::size_t>(MaxCodes) * symbols, 0);
    int next = end + 1;
    int width = minCodeSize + 1;
    CodeWriter codes(out);
    codes.Put(clear, width);
    if (!indices.empty()) {
        int string = indices[0];
        for (std::size_t i = 1; i < indices.size(); ++i) {
            const int symbol = indices[i];
            std::uint16_t& known = table[static_cast<std::size_t>(string) * symbols + symbol];
            if (known != 0) {
                string = known;
                continue;
            }
            codes.Put(string, width);
            if (next < MaxCodes) {
                known = static_cast<std::uint16_t>(next++);
                // The reader widens its codes one entry behind the writer.
                if (next > (1 << width) && width < 12) {
                    ++width;
                }
            } else {
                codes.Put(clear, width);
                std::fill(table.begin(), table.end(), 0);
                next = end + 1;
                width = minCodeSize + 1;
            }
            string = symbol;
        }
        codes.Put(string, width);
    }
    codes.Put(end, width);
    codes.Finish();
}

} // namespace tavrorecord
