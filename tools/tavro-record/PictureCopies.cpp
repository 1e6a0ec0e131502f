// SPDX-License-Identifier: MIT
#include "PictureCopies.h"

namespace tavrorecord {

// Gives out references to copies of a picture, kept in a pool. A pooled frame is writable again
// only when the references handed out earlier are gone, so the pool grows to the number of copies
// held at once and then allocates no more.
FramePtr PictureCopies::Copy(const AVFrame& picture) {
    AVFrame* free = nullptr;
    for (const FramePtr& frame : frames_) {
        if (av_frame_is_writable(frame.get()) != 0) {
            free = frame.get();
            break;
        }
    }
    if (free == nullptr) {
        FramePtr made(av_frame_alloc());
        if (!made) {
            throw RecordError("out of memory for a picture");
        }
        made->format = picture.format;
        made->width = picture.width;
        made->height = picture.height;
        Check(av_frame_get_buffer(made.get(), 0), "no memory for a picture");
        free = frames_.emplace_back(std::move(made)).get();
    }
    Check(av_frame_copy(free, &picture), "cannot copy a picture");
    free->pts = picture.pts;
    // The pool keeps its own reference beside this one, which makes the frame unwritable, and so
    // not reused, until the caller's is freed.
    FramePtr reference(av_frame_clone(free));
    if (!reference) {
        throw RecordError("out of memory for a picture");
    }
    return reference;
}

} // namespace tavrorecord
