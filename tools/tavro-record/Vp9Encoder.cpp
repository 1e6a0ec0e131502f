// SPDX-License-Identifier: MIT
#include "Vp9Encoder.h"

#include "Pictures.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vpx/vp8cx.h>

namespace tavrorecord {
namespace {

// Encodes pictures with libvpx and hands the results on as FFmpeg packets. The constructor sets up
// the codec and a matching stream description. Send compares each picture with the one before it,
// marks the 16x16 blocks that differ and encodes with that map, except on key frames, which have
// no map set. The previous picture, the frame count and the block map carry over between calls, so
// pictures must come in display order and all have the size given at construction.
constexpr int Block = 16; // libvpx's active map counts 16x16 blocks of luma

// Realtime coding at speed 6: at constant quality 38 every frame stays above 44 dB of the
// pictures, and the file is smaller than at speeds 7 to 9, which save little more time. A
// key frame every 1000 frames, 20 s at 50 a second, as the MP4 has.
constexpr int Speed = 6;
constexpr int Quality = 38;
constexpr int KeyFrameInterval = 1000;
constexpr int Threads = 4;
// A power of two: 2 asks for 4 tile columns.
constexpr int TileColumnsLog2 = 2;

// Frames refer to the last one alone. Searching the golden frame as well takes a third more time
// for a tenth less size, and at speed 7 libvpx then copied still blocks from a golden frame
// that flakes had since left.
constexpr vpx_enc_frame_flags_t LastFrameOnly =
    VP8_EFLAG_NO_REF_GF | VP8_EFLAG_NO_REF_ARF | VP8_EFLAG_NO_UPD_GF | VP8_EFLAG_NO_UPD_ARF;

} // namespace

// Owns the libvpx context. The open flag is set only after a successful init, so the destructor
// leaves a context that never opened alone.
struct Vp9Encoder::Codec {
    vpx_codec_ctx_t context{};
    bool open = false;
    ~Codec() {
        if (open) {
            vpx_codec_destroy(&context);
        }
    }

    // Always throws. The detail text may be null, so it is added only when libvpx has one.
    void Fail(const char* what) {
        const char* detail = vpx_codec_error_detail(&context);
        throw RecordError(std::string(what) + ": " + vpx_codec_error(&context) +
                          (detail != nullptr ? std::string(" (") + detail + ")" : ""));
    }
    // Calls the function beneath libvpx's type-checked macro, which takes its value as a variable
    // argument. The value must therefore have exactly the type the control reads, hence the casts
    // and the 1U at the calls.
    template <class Value> void Control(int id, Value value, const char* what) {
        if (vpx_codec_control_(&context, id, value) != VPX_CODEC_OK) {
            Fail(what);
        }
    }
};

// Block counts round up so that a partial block at the right or bottom edge has its own entry: a
// height of 1080 gives (1080 + 15) / 16 = 68 rows, the last one only 8 pixels high.
Vp9Encoder::Vp9Encoder(int width, int height, int fps)
    : parameters_(avcodec_parameters_alloc()), codec_(std::make_unique<Codec>()),
      blockColumns_((width + Block - 1) / Block), blockRows_((height + Block - 1) / Block),
      packet_(av_packet_alloc()) {
    if (!parameters_ || !packet_) {
        throw RecordError("out of memory for the VP9 encoder");
    }
    changed_.resize(static_cast<std::size_t>(blockColumns_) * blockRows_);

    vpx_codec_enc_cfg_t config{};
    if (vpx_codec_enc_config_default(vpx_codec_vp9_cx(), &config, 0) != VPX_CODEC_OK) {
        throw RecordError("libvpx has no VP9 encoder");
    }
    config.g_w = static_cast<unsigned>(width);
    config.g_h = static_cast<unsigned>(height);
    config.g_timebase = {1, fps};
    config.g_threads = Threads;
    // No lookahead: libvpx need not hold pictures back before coding them.
    config.g_lag_in_frames = 0;
    // Constant quality mode; the level itself is set below by VP8E_SET_CQ_LEVEL, once the codec is
    // open.
    config.rc_end_usage = VPX_Q;
    // Key frames at that fixed interval alone (none on a guess at a scene cut), and asked for.
    config.kf_min_dist = config.kf_max_dist = KeyFrameInterval;
    if (vpx_codec_enc_init(&codec_->context, vpx_codec_vp9_cx(), &config, 0) != VPX_CODEC_OK) {
        throw RecordError(std::string("cannot open the VP9 encoder: ") +
                          vpx_codec_error(&codec_->context));
    }
    codec_->open = true;
    codec_->Control(VP8E_SET_CPUUSED, Speed, "cannot set VP9's speed");
    codec_->Control(VP8E_SET_CQ_LEVEL, static_cast<unsigned>(Quality), "cannot set VP9's quality");
    codec_->Control(VP9E_SET_TUNE_CONTENT, static_cast<int>(VP9E_CONTENT_SCREEN),
                    "cannot tune VP9 for screen content");
    codec_->Control(VP9E_SET_ROW_MT, 1U, "cannot set VP9's row threads");
    codec_->Control(VP9E_SET_TILE_COLUMNS, TileColumnsLog2, "cannot set VP9's tiles");
    codec_->Control(VP9E_SET_COLOR_SPACE, static_cast<int>(VPX_CS_BT_709),
                    "cannot set VP9's colours");
    codec_->Control(VP9E_SET_COLOR_RANGE, static_cast<int>(VPX_CR_STUDIO_RANGE),
                    "cannot set VP9's colour range");

    // Described as YuvPictures' pictures are.
    CodecContextPtr described(avcodec_alloc_context3(nullptr));
    if (!described) {
        throw RecordError("out of memory for the VP9 encoder");
    }
    // This context is never opened. It only carries the fields that are copied into parameters_
    // for the muxer.
    described->codec_type = AVMEDIA_TYPE_VIDEO;
    described->codec_id = AV_CODEC_ID_VP9;
    described->profile = 0;
    described->width = width;
    described->height = height;
    DescribeYuvColours(*described);
    Check(avcodec_parameters_from_context(parameters_.get(), described.get()),
          "cannot describe the VP9 stream");
}

Vp9Encoder::~Vp9Encoder() = default;

void Vp9Encoder::Send(const AVFrame* picture, const PacketSink& sink) {
    if (picture == nullptr) {
        // Flushing repeats until a call yields no packet, since one call need not bring out
        // everything.
        while (Encode(nullptr, 0, sink) > 0) {
        }
        return;
    }
    vpx_image_t image;
    vpx_img_wrap(&image, VPX_IMG_FMT_I420, static_cast<unsigned>(picture->width),
                 static_cast<unsigned>(picture->height), 1, picture->data[0]);
    // The wrap assumes planes packed one after another from data[0]. An AVFrame has its own plane
    // addresses and padded rows, so both are replaced here.
    for (int plane = 0; plane < 3; ++plane) {
        image.planes[plane] = picture->data[plane];
        image.stride[plane] = picture->linesize[plane];
    }
    vpx_enc_frame_flags_t flags = VPX_EFLAG_FORCE_KF;
    // Frames 0, 1000, 2000 and so on are forced key frames; the others are compared with last_,
    // which the first call has filled by then.
    if (frames_ % KeyFrameInterval != 0) { // so there is a last picture to compare with
        flags = LastFrameOnly;
        MarkChanges(*picture);
        vpx_active_map_t map{changed_.data(), static_cast<unsigned>(blockRows_),
                             static_cast<unsigned>(blockColumns_)};
        codec_->Control(VP8E_SET_ACTIVEMAP, &map, "cannot mark VP9's still blocks");
    }
    Encode(&image, picture->pts, sink, flags);
    ++frames_;
    // For a reference-counted picture the clone shares the pixels instead of copying them. Writing
    // into that buffer before the next Send would make changes look like still blocks.
    last_.reset(av_frame_clone(picture));
    if (!last_) {
        throw RecordError("out of memory for a picture");
    }
}

// Clears the map, then sets a block to 1 if any of its luma or chroma samples differ. All three
// planes write to the same map, so a change of colour alone counts too.
void Vp9Encoder::MarkChanges(const AVFrame& picture) {
    std::fill(changed_.begin(), changed_.end(), 0);
    for (int plane = 0; plane < 3; ++plane) {
        const int shift = plane == 0 ? 0 : 1; // yuv420p: half the size both ways
        // Rounds up for odd sizes: a luma width of 5 has (5 + 1) >> 1 = 3 chroma samples.
        const int width = (picture.width + shift) >> shift;
        const int height = (picture.height + shift) >> shift;
        // 8 chroma samples span the same area as 16 of luma, so chroma row 20 and luma row 40 both
        // fall in block row 2.
        const int block = Block >> shift;
        for (int y = 0; y < height; ++y) {
            const std::uint8_t* now =
                picture.data[plane] + std::ptrdiff_t{y} * picture.linesize[plane];
            const std::uint8_t* before =
                last_->data[plane] + std::ptrdiff_t{y} * last_->linesize[plane];
            // Compares the visible width only, as the padding after it may differ. An equal row
            // skips the block loop.
            if (std::memcmp(now, before, static_cast<std::size_t>(width)) == 0) {
                continue;
            }
            std::uint8_t* row = changed_.data() + std::ptrdiff_t{y / block} * blockColumns_;
            for (int x = 0, column = 0; x < width; x += block, ++column) {
                // The last block may be cut: at a width of 1910 it starts at 1904 and compares 6
                // bytes.
                const auto length = static_cast<std::size_t>(std::min(block, width - x));
                if (row[column] == 0 && std::memcmp(now + x, before + x, length) != 0) {
                    row[column] = 1;
                }
            }
        }
    }
}

int Vp9Encoder::Encode(vpx_image_t* image, std::int64_t pts, const PacketSink& sink,
                       vpx_enc_frame_flags_t flags) {
    // Each picture lasts one unit of the 1/fps time base.
    if (vpx_codec_encode(&codec_->context, image, pts, 1, flags, VPX_DL_REALTIME) != VPX_CODEC_OK) {
        codec_->Fail("cannot encode");
    }
    int packets = 0;
    vpx_codec_iter_t at = nullptr;
    while (const vpx_codec_cx_pkt_t* made = vpx_codec_get_cx_data(&codec_->context, &at)) {
        if (made->kind != VPX_CODEC_CX_FRAME_PKT) {
            continue;
        }
        // The bytes are copied into a packet of its own because libvpx's buffer does not outlast
        // the next encode call.
        Check(av_new_packet(packet_.get(), static_cast<int>(made->data.frame.sz)),
              "no memory for a packet");
        std::memcpy(packet_->data, made->data.frame.buf, made->data.frame.sz);
        // Packets leave in display order, so both times are the same.
        packet_->pts = packet_->dts = made->data.frame.pts;
        packet_->duration = static_cast<std::int64_t>(made->data.frame.duration);
        if ((made->data.frame.flags & VPX_FRAME_IS_KEY) != 0) {
            packet_->flags |= AV_PKT_FLAG_KEY;
        }
        sink(*packet_);
        av_packet_unref(packet_.get());
        ++packets;
    }
    // Send's flush loop stops on a count of zero.
    return packets;
}

} // namespace tavrorecord
