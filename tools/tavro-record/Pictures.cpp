#include "Pictures.h"

#include "snow/Colour.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace tavrorecord {
namespace {

FramePtr PictureFrame(AVPixelFormat format, int width, int height) {
    FramePtr frame(av_frame_alloc());
    if (!frame) {
        throw RecordError("out of memory for a picture");
    }
    frame->format = format;
    frame->width = width;
    frame->height = height;
    Check(av_frame_get_buffer(frame.get(), 0), "no memory for a picture");
    return frame;
}

// Copies one row of pixels into `scale` rows of `scale` times as many, nearest neighbour.
template <class Pixel>
void EnlargeRow(const Pixel* source, int width, int scale, std::uint8_t* target,
                std::ptrdiff_t stride) {
    auto* first = reinterpret_cast<Pixel*>(target);
    for (int x = 0; x < width; ++x) {
        std::fill_n(first + static_cast<std::ptrdiff_t>(x) * scale, scale, source[x]);
    }
    const auto bytes =
        static_cast<std::size_t>(width) * static_cast<std::size_t>(scale) * sizeof(Pixel);
    for (int copy = 1; copy < scale; ++copy) {
        std::memcpy(target + copy * stride, target, bytes);
    }
}

class Yuv final : public Pictures {
public:
    Yuv(int width, int height, int scale)
        : width_(width), height_(height), scale_(scale),
          rgb_(PictureFrame(AV_PIX_FMT_RGB0, width * scale, height * scale)),
          yuv_(PictureFrame(AV_PIX_FMT_YUV420P, width * scale, height * scale)) {
        // Point sampling: the 2x2 blocks are one colour each, so no filter is needed and
        // none may bleed a flake's colour into its neighbours.
        sws_.reset(sws_getContext(rgb_->width, rgb_->height, AV_PIX_FMT_RGB0, yuv_->width,
                                  yuv_->height, AV_PIX_FMT_YUV420P, SWS_POINT, nullptr, nullptr,
                                  nullptr));
        if (!sws_) {
            throw RecordError("swscale cannot convert RGB to yuv420p");
        }
        const int* bt709 = sws_getCoefficients(SWS_CS_ITU709);
        sws_setColorspaceDetails(sws_.get(), bt709, 1, bt709, 0, 0, 1 << 16, 1 << 16);
    }

    [[nodiscard]] AVPixelFormat Format() const override { return AV_PIX_FMT_YUV420P; }

    AVFrame& From(const snow::MemorySurface& surface) override {
        // 0x00BBGGRR in memory is R, G, B, 0: FFmpeg's RGB0.
        const snow::TColor* row = surface.Pixels().data();
        for (int y = 0; y < height_; ++y, row += width_) {
            EnlargeRow(row, width_, scale_, rgb_->data[0] + y * scale_ * rgb_->linesize[0],
                       rgb_->linesize[0]);
        }
        // The encoder may still hold the last picture: write into a fresh one then.
        Check(av_frame_make_writable(yuv_.get()), "no memory for a picture");
        sws_scale(sws_.get(), rgb_->data, rgb_->linesize, 0, rgb_->height, yuv_->data,
                  yuv_->linesize);
        return *yuv_;
    }

private:
    int width_, height_, scale_;
    FramePtr rgb_;
    FramePtr yuv_;
    SwsPtr sws_;
};

class Palette final : public Pictures {
public:
    Palette(const snow::MemorySurface& painted, int scale)
        : width_(painted.Width()), height_(painted.Height()), scale_(scale),
          frame_(PictureFrame(AV_PIX_FMT_PAL8, width_ * scale, height_ * scale)) {
        colours_.assign(painted.Pixels().begin(), painted.Pixels().end());
        colours_.push_back(snow::White);
        std::sort(colours_.begin(), colours_.end());
        colours_.erase(std::unique(colours_.begin(), colours_.end()), colours_.end());
        if (colours_.size() > 256) {
            throw RecordError("the picture has " + std::to_string(colours_.size() - 1) +
                              " colours besides white: a GIF holds 256");
        }
        rowIndices_.resize(static_cast<std::size_t>(width_));
    }

    [[nodiscard]] AVPixelFormat Format() const override { return AV_PIX_FMT_PAL8; }

    AVFrame& From(const snow::MemorySurface& surface) override {
        Check(av_frame_make_writable(frame_.get()), "no memory for a picture");
        auto* palette = reinterpret_cast<std::uint32_t*>(frame_->data[1]);
        std::fill_n(palette, 256, 0xFF000000u);
        for (std::size_t i = 0; i < colours_.size(); ++i) {
            const snow::TColor c = colours_[i]; // 0x00BBGGRR to FFmpeg's 0xAARRGGBB
            palette[i] = 0xFF000000u | (c & 0xFFu) << 16 | (c & 0xFF00u) | (c >> 16 & 0xFFu);
        }
        const snow::TColor* row = surface.Pixels().data();
        std::uint8_t* index = rowIndices_.data();
        for (int y = 0; y < height_; ++y, row += width_) {
            for (int x = 0; x < width_; ++x) {
                index[x] = IndexOf(row[x]);
            }
            EnlargeRow(index, width_, scale_, frame_->data[0] + y * scale_ * frame_->linesize[0],
                       frame_->linesize[0]);
        }
        return *frame_;
    }

private:
    std::uint8_t IndexOf(snow::TColor colour) {
        if (colour == lastColour_) {
            return lastIndex_; // runs of one colour are the rule: sky, ground, snow
        }
        const auto at = std::lower_bound(colours_.begin(), colours_.end(), colour);
        if (at == colours_.end() || *at != colour) {
            throw RecordError("a colour outside the GIF palette");
        }
        lastColour_ = colour;
        lastIndex_ = static_cast<std::uint8_t>(at - colours_.begin());
        return lastIndex_;
    }

    int width_, height_, scale_;
    FramePtr frame_;
    std::vector<snow::TColor> colours_; // sorted; a colour's place is its index
    std::vector<std::uint8_t> rowIndices_;
    snow::TColor lastColour_ = snow::CLR_INVALID;
    std::uint8_t lastIndex_ = 0;
};

} // namespace

std::unique_ptr<Pictures> YuvPictures(int width, int height, int scale) {
    return std::make_unique<Yuv>(width, height, scale);
}

std::unique_ptr<Pictures> PalettePictures(const snow::MemorySurface& painted, int scale) {
    return std::make_unique<Palette>(painted, scale);
}

void DescribeYuvColours(AVCodecContext& context) {
    context.pix_fmt = AV_PIX_FMT_YUV420P;
    context.color_range = AVCOL_RANGE_MPEG;
    context.color_primaries = AVCOL_PRI_BT709;
    context.color_trc = AVCOL_TRC_BT709;
    context.colorspace = AVCOL_SPC_BT709;
}

} // namespace tavrorecord
