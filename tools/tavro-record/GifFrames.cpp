// SPDX-License-Identifier: MIT
#include "GifFrames.h"

#include "GifLzw.h"
#include "cli/LittleEndian.h"

#include <algorithm>
#include <array>
#include <optional>

namespace tavrorecord {
namespace {

// Bits of a colour table that holds `entries`, as GIF counts them: at least one.
int TableBits(int entries) {
    // Starts at 1 because a table size field cannot express fewer than two entries. For 3 entries
    // the loop goes from 2 to 4 and gives 2 bits; 256 entries give 8.
    int bits = 1;
    while ((1 << bits) < entries) {
        ++bits;
    }
    return bits;
}

// FFmpeg's palette entries are 0xAARRGGBB.
void PutColours(std::vector<std::uint8_t>& out, const std::uint32_t* palette,
                const std::uint8_t* chosen, int count, int bits) {
    // Writes the full power of two, since the size field can announce nothing else, and pads with
    // black past `count`. Two colours at 2 bits make four entries, 12 bytes. `chosen` maps table
    // positions to palette indices; null takes the palette in its own order.
    for (int i = 0; i < (1 << bits); ++i) {
        const std::uint32_t c = i < count ? palette[chosen != nullptr ? chosen[i] : i] : 0;
        out.push_back(static_cast<std::uint8_t>(c >> 16 & 0xFF));
        out.push_back(static_cast<std::uint8_t>(c >> 8 & 0xFF));
        out.push_back(static_cast<std::uint8_t>(c & 0xFF));
    }
}

// The graphic control block: kept in place after it is shown; its delay is the muxer's to set.
void PutControl(std::vector<std::uint8_t>& out, std::optional<int> transparent) {
    const std::array<std::uint8_t, 4> start{
        0x21, 0xF9, 0x04, static_cast<std::uint8_t>(1 << 2 | (transparent ? 1 : 0))};
    out.insert(out.end(), start.begin(), start.end());
    cli::LittleEndianWriter(out).U16(0);
    // The index byte is present even without transparency; the flag bit above then tells the
    // reader to ignore it.
    out.push_back(static_cast<std::uint8_t>(transparent.value_or(0)));
    out.push_back(0);
}

void PutDescriptor(std::vector<std::uint8_t>& out, int x, int y, int width, int height,
                   std::optional<int> localBits) {
    cli::LittleEndianWriter put(out);
    put.U8(0x2C);
    for (const int field : {x, y, width, height}) {
        put.U16(static_cast<std::uint32_t>(field));
    }
    // The top bit announces a colour table after the descriptor, and the low bits hold its size
    // less one: 2 bits give 0x81, four entries. Zero makes the image use the global table.
    put.U8(localBits ? static_cast<std::uint32_t>(0x80 | (*localBits - 1)) : 0);
}

} // namespace

GifFrames::GifFrames(int width, int height, int colours)
    : parameters_(avcodec_parameters_alloc()), width_(width), height_(height), colours_(colours),
      globalBits_(TableBits(colours)), packet_(av_packet_alloc()) {
    if (!parameters_ || !packet_) {
        throw RecordError("out of memory for the GIF encoder");
    }
    parameters_->codec_type = AVMEDIA_TYPE_VIDEO;
    parameters_->codec_id = AV_CODEC_ID_GIF;
    parameters_->format = AV_PIX_FMT_PAL8;
    parameters_->width = width;
    parameters_->height = height;
}

// An empty last_ marks the first picture, which gets the file header and a full image; later ones
// are coded as differences from last_. The picture must have the constructor's size, as width_ and
// height_ bound every loop.
void GifFrames::Send(const AVFrame* picture, const PacketSink& sink) {
    if (picture == nullptr) {
        return;
    }
    bytes_.clear();
    if (last_.empty()) {
        Header(*picture);
        Image(*picture);
    } else {
        Change(*picture);
    }
    Check(av_new_packet(packet_.get(), static_cast<int>(bytes_.size())), "no memory for a packet");
    std::copy(bytes_.begin(), bytes_.end(), packet_->data);
    packet_->pts = packet_->dts = picture->pts;
    // Must come before last_ is filled, while emptiness still tells the first picture from the
    // rest.
    if (last_.empty()) {
        packet_->flags |= AV_PKT_FLAG_KEY;
    }
    last_.resize(static_cast<std::size_t>(width_) * height_);
    // Copied row by row because linesize may be larger than the width; last_ holds the rows
    // without padding.
    for (int y = 0; y < height_; ++y) {
        const std::uint8_t* row =
            picture->data[0] + static_cast<std::ptrdiff_t>(y) * picture->linesize[0];
        std::copy_n(row, width_, last_.begin() + static_cast<std::ptrdiff_t>(y) * width_);
    }
    sink(*packet_);
    // Frees what the sink left in the packet and resets its fields, so the key flag does not carry
    // over to the next picture.
    av_packet_unref(packet_.get());
}

void GifFrames::Header(const AVFrame& picture) {
    cli::LittleEndianWriter put(bytes_);
    put.Text("GIF89a");
    put.U16(static_cast<std::uint32_t>(width_));
    put.U16(static_cast<std::uint32_t>(height_));
    // 0x80 announces the global table, 0x70 states eight bits per primary colour, and the low
    // three bits hold the table's size less one: 256 colours give 0xF7.
    bytes_.push_back(static_cast<std::uint8_t>(0x80 | 0x70 | (globalBits_ - 1)));
    bytes_.push_back(0); // background: the first colour
    bytes_.push_back(0); // square pixels
    PutColours(bytes_, reinterpret_cast<const std::uint32_t*>(picture.data[1]), nullptr, colours_,
               globalBits_);
}

void GifFrames::Image(const AVFrame& picture) {
    PutControl(bytes_, std::nullopt);
    PutDescriptor(bytes_, 0, 0, width_, height_, std::nullopt);
    indices_.clear();
    for (int y = 0; y < height_; ++y) {
        const std::uint8_t* row =
            picture.data[0] + static_cast<std::ptrdiff_t>(y) * picture.linesize[0];
        indices_.insert(indices_.end(), row, row + width_);
    }
    // GIF's smallest code size is 2, even for a table of two colours.
    AppendGifLzw(std::max(2, globalBits_), indices_, bytes_);
}

// Pixels are compared by index, not by colour, so an index has to mean the same colour in every
// picture. The first pass finds the rectangle and its colours, the second writes the indices.
void GifFrames::Change(const AVFrame& picture) {
    const auto at = [&](int x, int y) {
        return picture.data[0][static_cast<std::ptrdiff_t>(y) * picture.linesize[0] + x];
    };
    const auto was = [&](int x, int y) { return last_[static_cast<std::size_t>(y) * width_ + x]; };
    // The rectangle that changed, and the colours that changed in it.
    int left = width_, right = -1, top = height_, bottom = -1;
    // Maps a palette index to its place in the local table; -1 means not met yet, so each colour
    // enters `chosen` once, in order of appearance.
    std::array<int, 256> local{};
    local.fill(-1);
    std::vector<std::uint8_t> chosen;
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            const std::uint8_t index = at(x, y);
            if (index == was(x, y)) {
                continue;
            }
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
            if (local[index] < 0) {
                local[index] = static_cast<int>(chosen.size());
                chosen.push_back(index);
            }
        }
    }
    if (right < 0) { // nothing changed: one transparent pixel carries the frame's delay
        left = right = top = bottom = 0;
    }
    const auto count = static_cast<int>(chosen.size());
    // With black and white changed, count is 2, the transparent index is 2 and three entries need
    // 2 bits. With no change, index 0 is the transparent one in a table of two.
    const int transparent = count; // the entry after the colours
    const int bits = TableBits(count + 1);
    // 255 changed colours still fit beside the transparent entry; 256 do not. The global table
    // then serves, and unchanged pixels inside the rectangle are drawn again with their own index.
    if (count + 1 > 256) {
        // Too many colours for a table beside a transparent entry: the rectangle as it is.
        PutControl(bytes_, std::nullopt);
        PutDescriptor(bytes_, left, top, right - left + 1, bottom - top + 1, std::nullopt);
        indices_.clear();
        for (int y = top; y <= bottom; ++y) {
            for (int x = left; x <= right; ++x) {
                indices_.push_back(at(x, y));
            }
        }
        AppendGifLzw(std::max(2, globalBits_), indices_, bytes_);
        return;
    }
    PutControl(bytes_, transparent);
    PutDescriptor(bytes_, left, top, right - left + 1, bottom - top + 1, bits);
    PutColours(bytes_, reinterpret_cast<const std::uint32_t*>(picture.data[1]), chosen.data(),
               count, bits);
    indices_.clear();
    for (int y = top; y <= bottom; ++y) {
        for (int x = left; x <= right; ++x) {
            // An unchanged pixel lets the earlier frame show through, which works because
            // PutControl asks for each frame to be kept in place. A changed one always has a local
            // entry from the first pass.
            const std::uint8_t index = at(x, y);
            indices_.push_back(
                static_cast<std::uint8_t>(index == was(x, y) ? transparent : local[index]));
        }
    }
    AppendGifLzw(std::max(2, bits), indices_, bytes_);
}

} // namespace tavrorecord
