// SPDX-License-Identifier: MIT
#include "Pictures.h"

#include "SurfaceColours.h"

#include <cstdint>
#include <vector>

namespace tavrorecord {
namespace {

// Draws canvas pixels as square blocks into one frame that each object keeps from picture to
// picture. The constructors turn the colours into tables by colour index; From then lets
// SurfaceChanges name the pixels to draw and fills their blocks. Yuv fills three planes with
// converted values, Palette one plane with the indices themselves. As the frame carries over,
// whatever is written into it stays until that pixel is drawn again.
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

// Fills a side-by-side square of one plane.
void FillBlock(AVFrame& frame, int plane, int x, int y, int side, std::uint8_t value) {
    // linesize is the step from row to row and may be wider than the picture, so rows are reached
    // through it. With side 2, block (3, 2) starts 4 rows down and 6 bytes in.
    std::uint8_t* row = frame.data[plane] +
                        static_cast<std::ptrdiff_t>(y) * side * frame.linesize[plane] +
                        static_cast<std::ptrdiff_t>(x) * side;
    for (int line = 0; line < side; ++line, row += frame.linesize[plane]) {
        std::fill_n(row, side, value);
    }
}

// Only the pixels the snow changed are written again: a step moves 151 flakes over a
// picture of 258,000 pixels.
class Yuv final : public Pictures {
public:
    Yuv(const SurfaceColours& colours, int width, int height, int scale)
        : scale_(scale), colours_(colours),
          frame_(PictureFrame(AV_PIX_FMT_YUV420P, width * scale, height * scale)) {
        // With an odd scale, the scale_ / 2 chroma blocks would not line up with their luma
        // blocks.
        if (scale % 2 != 0) {
            throw RecordError("yuv420p needs an even scale");
        }
        ConvertColours();
    }

    [[nodiscard]] AVPixelFormat Format() const override { return AV_PIX_FMT_YUV420P; }

    AVFrame& From(const platform::PixelView& canvas) override {
        // The encoder may still hold the last picture: then this is a copy of it.
        Check(av_frame_make_writable(frame_.get()), "no memory for a picture");
        changes_.Look(canvas, colours_, [&](int x, int y, std::uint32_t index) {
            FillBlock(*frame_, 0, x, y, scale_, luma_[index]);
            // The chroma planes have half the width and height. At scale 4, pixel (5, 3) fills 4x4
            // luma samples from (20, 12) and 2x2 chroma samples from (10, 6).
            FillBlock(*frame_, 1, x, y, scale_ / 2, blue_[index]);
            FillBlock(*frame_, 2, x, y, scale_ / 2, red_[index]);
        });
        return *frame_;
    }

private:
    // Each colour as a 2x2 block through swscale, with the BT.709 colours the stream is
    // tagged with: exactly what converting a whole picture of 2x2 blocks gives.
    void ConvertColours() {
        const auto& colours = colours_.Colours();
        const int count = static_cast<int>(colours.size());
        // One strip holds all the colours, two pixels wide and two high each, because 4:2:0 shares
        // one chroma sample among such a block: no sample mixes two colours.
        FramePtr rgb = PictureFrame(AV_PIX_FMT_RGB0, 2 * count, 2);
        FramePtr yuv = PictureFrame(AV_PIX_FMT_YUV420P, 2 * count, 2);
        for (int row = 0; row < 2; ++row) {
            auto* pixel = reinterpret_cast<std::uint32_t*>(rgb->data[0] + row * rgb->linesize[0]);
            for (int i = 0; i < count; ++i) {
                // 0x00BBGGRR in memory is R, G, B, 0: FFmpeg's RGB0.
                pixel[2 * i] = pixel[2 * i + 1] = colours[static_cast<std::size_t>(i)];
            }
        }
        SwsPtr sws(sws_getContext(rgb->width, rgb->height, AV_PIX_FMT_RGB0, yuv->width, yuv->height,
                                  AV_PIX_FMT_YUV420P, SWS_POINT, nullptr, nullptr, nullptr));
        if (!sws) {
            throw RecordError("swscale cannot convert RGB to yuv420p");
        }
        const int* bt709 = sws_getCoefficients(SWS_CS_ITU709);
        // The 1 and 0 are the ranges: full for the RGB source, limited for the YUV result, as
        // DescribeYuvColours declares it. Brightness stays at 0, contrast and saturation at 1.0 in
        // 16.16 fixed point.
        sws_setColorspaceDetails(sws.get(), bt709, 1, bt709, 0, 0, 1 << 16, 1 << 16);
        sws_scale(sws.get(), rgb->data, rgb->linesize, 0, rgb->height, yuv->data, yuv->linesize);
        // Colour 3 lies in luma columns 6 and 7 and in chroma column 3; the first row is enough,
        // as the block is uniform.
        for (int i = 0; i < count; ++i) {
            luma_.push_back(yuv->data[0][2 * i]);
            blue_.push_back(yuv->data[1][i]);
            red_.push_back(yuv->data[2][i]);
        }
    }

    int scale_;
    SurfaceColours colours_;
    SurfaceChanges changes_;
    FramePtr frame_;
    std::vector<std::uint8_t> luma_, blue_, red_; // Y, Cb, Cr by colour index
};

class Palette final : public Pictures {
public:
    Palette(const SurfaceColours& colours, int width, int height, int scale)
        : scale_(scale), colours_(colours),
          frame_(PictureFrame(AV_PIX_FMT_PAL8, width * scale, height * scale)) {
        const auto& table = colours_.Colours();
        // Indices 0 to 255 fit the one byte per pixel that From writes, so its cast loses nothing.
        if (table.size() > 256) {
            throw RecordError("the picture has " + std::to_string(table.size() - 1) +
                              " colours besides white: a GIF holds 256");
        }
        auto* palette = reinterpret_cast<std::uint32_t*>(frame_->data[1]);
        // Entries past the surface's colours are opaque black, so the whole palette is defined.
        std::fill_n(palette, 256, 0xFF000000u);
        for (std::size_t i = 0; i < table.size(); ++i) {
            const snow::TColor c = table[i]; // 0x00BBGGRR to FFmpeg's 0xAARRGGBB
            // Red and blue change places and alpha is made opaque: 0x00112233 becomes 0xFF332211.
            palette[i] = 0xFF000000u | (c & 0xFFu) << 16 | (c & 0xFF00u) | (c >> 16 & 0xFFu);
        }
    }

    [[nodiscard]] AVPixelFormat Format() const override { return AV_PIX_FMT_PAL8; }

    AVFrame& From(const platform::PixelView& canvas) override {
        Check(av_frame_make_writable(frame_.get()), "no memory for a picture"); // keeps the palette
        changes_.Look(canvas, colours_, [&](int x, int y, std::uint32_t index) {
            FillBlock(*frame_, 0, x, y, scale_, static_cast<std::uint8_t>(index));
        });
        return *frame_;
    }

private:
    int scale_;
    SurfaceColours colours_;
    SurfaceChanges changes_;
    FramePtr frame_;
};

} // namespace

std::unique_ptr<Pictures> YuvPictures(const SurfaceColours& colours, int width, int height,
                                      int scale) {
    return std::make_unique<Yuv>(colours, width, height, scale);
}

std::unique_ptr<Pictures> PalettePictures(const SurfaceColours& colours, int width, int height,
                                          int scale) {
    return std::make_unique<Palette>(colours, width, height, scale);
}

void DescribeYuvColours(AVCodecContext& context) {
    context.pix_fmt = AV_PIX_FMT_YUV420P;
    // Limited range, as the conversion in Yuv produces: change one without the other and players
    // show the wrong contrast.
    context.color_range = AVCOL_RANGE_MPEG;
    context.color_primaries = AVCOL_PRI_BT709;
    context.color_trc = AVCOL_TRC_BT709;
    context.colorspace = AVCOL_SPC_BT709;
}

} // namespace tavrorecord
