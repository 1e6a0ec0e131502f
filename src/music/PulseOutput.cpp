// SPDX-License-Identifier: MIT
#include "PulseOutput.h"

#include <algorithm>
#include <array>
#include <sys/time.h>
#include <vector>

namespace music {

namespace {

// How long a server may take to answer before we play without it.
constexpr pa_usec_t AnswerWait = 2 * PA_USEC_PER_SEC;
// The server holds 400 ms and asks for 100 ms at a time, so that the sink itself runs with
// (400 - 2 * 100) / 2 = 100 ms of latency: ten wake-ups a second on either side. Asking for
// less than twice the request leaves the sink at its shortest latency, thousands of
// wake-ups a second. The close drops what the server holds, so the end comes no later.
constexpr pa_usec_t HeldUsec = 400 * PA_USEC_PER_MSEC;
constexpr pa_usec_t AskedUsec = 100 * PA_USEC_PER_MSEC;
constexpr int Channels = 2;
constexpr std::size_t FrameBytes = Channels * sizeof(float);

// Stops a wait on the loop once its time has passed. Made and ended with the loop locked.
class Deadline {
public:
    // The timer is given this object's address, so the object must stay where it is; copying is
    // therefore ruled out.
    explicit Deadline(pa_threaded_mainloop* loop) : loop_(loop) {
        pa_mainloop_api* api = pa_threaded_mainloop_get_api(loop);
        timeval when{};
        pa_gettimeofday(&when);
        pa_timeval_add(&when, AnswerWait);
        event_ = api->time_new(api, &when, Passed, this);
    }
    // Freed whether or not it has fired, so the loop cannot call Passed on an object that is gone.
    ~Deadline() { pa_threaded_mainloop_get_api(loop_)->time_free(event_); }
    Deadline(const Deadline&) = delete;
    Deadline& operator=(const Deadline&) = delete;

    [[nodiscard]] bool HasPassed() const { return passed_; }

private:
    // Runs on the loop's thread with the loop locked, so passed_ needs no atomic. The signal wakes
    // the waiter, which then asks HasPassed.
    static void Passed(pa_mainloop_api*, pa_time_event*, const timeval*, void* data) {
        auto& deadline = *static_cast<Deadline*>(data);
        deadline.passed_ = true;
        pa_threaded_mainloop_signal(deadline.loop_, 0);
    }

    pa_threaded_mainloop* loop_;
    pa_time_event* event_ = nullptr;
    bool passed_ = false;
};

void Wake(pa_threaded_mainloop* loop) {
    pa_threaded_mainloop_signal(loop, 0);
}

struct PropList {
    pa_proplist* list = pa_proplist_new();
    PropList() = default;
    ~PropList() { pa_proplist_free(list); }
    PropList(const PropList&) = delete;
    PropList& operator=(const PropList&) = delete;
};

// Filled in on the loop's thread by the two queries in Connect; loop is here so that their
// callbacks can wake it.
struct DefaultSink {
    pa_threaded_mainloop* loop;
    std::string name;
    int rate = 0;
};

} // namespace

// Starts the loop, waits for the connection, then asks for the default sink's name and with it for
// the sink's rate. Each of the three waits has its own two seconds, so the call may take about six
// at worst. An early return leaves a half-built object to the destructor, which allows for a
// missing loop, context or stream.
std::unique_ptr<PulseOutput> PulseOutput::Connect(const StreamIdentity& identity) {
    std::unique_ptr<PulseOutput> output(new PulseOutput);
    output->identity_ = identity;
    output->loop_ = pa_threaded_mainloop_new();
    if (output->loop_ == nullptr) {
        return nullptr;
    }
    const PropList application;
    pa_proplist_sets(application.list, PA_PROP_APPLICATION_NAME, identity.applicationName.c_str());
    pa_proplist_sets(application.list, PA_PROP_APPLICATION_ID, identity.applicationId.c_str());
    pa_proplist_sets(application.list, PA_PROP_APPLICATION_ICON_NAME, identity.iconName.c_str());
    output->context_ =
        pa_context_new_with_proplist(pa_threaded_mainloop_get_api(output->loop_),
                                     identity.applicationName.c_str(), application.list);
    if (output->context_ == nullptr) {
        return nullptr;
    }
    pa_context_set_state_callback(
        output->context_,
        [](pa_context*, void* loop) { Wake(static_cast<pa_threaded_mainloop*>(loop)); },
        output->loop_);
    // NOAUTOSPAWN keeps the library from starting a server where none runs.
    if (pa_context_connect(output->context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0 ||
        pa_threaded_mainloop_start(output->loop_) < 0) {
        return nullptr;
    }

    pa_threaded_mainloop_lock(output->loop_);
    bool ready = false;
    {
        const Deadline deadline(output->loop_);
        for (;;) {
            const pa_context_state_t state = pa_context_get_state(output->context_);
            ready = state == PA_CONTEXT_READY;
            if (ready || !PA_CONTEXT_IS_GOOD(state) || deadline.HasPassed()) {
                break;
            }
            // Gives up the lock while it sleeps and can return for unrelated signals, hence the
            // loop around it.
            pa_threaded_mainloop_wait(output->loop_);
        }
    }
    DefaultSink sink{output->loop_, {}, 0};
    if (ready) {
        ready = output->WaitFor(pa_context_get_server_info(
            output->context_,
            [](pa_context*, const pa_server_info* info, void* data) {
                auto& found = *static_cast<DefaultSink*>(data);
                if (info != nullptr && info->default_sink_name != nullptr) {
                    found.name = info->default_sink_name;
                }
                Wake(found.loop);
            },
            &sink));
    }
    // With no default sink named, the rate stays 0 and the connection still counts as made;
    // SetSampleRate can then supply one before Start.
    if (ready && !sink.name.empty()) {
        ready = output->WaitFor(pa_context_get_sink_info_by_name(
            output->context_, sink.name.c_str(),
            [](pa_context*, const pa_sink_info* info, int /*eol*/, void* data) {
                auto& found = *static_cast<DefaultSink*>(data);
                // The library calls this once more at the end of the list, without info, and the
                // rate already found must survive that.
                if (info != nullptr) {
                    found.rate = static_cast<int>(info->sample_spec.rate);
                }
                Wake(found.loop);
            },
            &sink));
    }
    pa_threaded_mainloop_unlock(output->loop_);
    if (!ready) {
        return nullptr;
    }
    output->sampleRate_ = sink.rate;
    return output;
}

// With the loop locked.
bool PulseOutput::WaitFor(pa_operation* operation) {
    // Takes over the operation's reference, so callers must not use it afterwards. Null means the
    // request could not be made. The result is true only for an operation that finished, not for
    // one cancelled or still running at the deadline.
    if (operation == nullptr) {
        return false;
    }
    const Deadline deadline(loop_);
    while (pa_operation_get_state(operation) == PA_OPERATION_RUNNING && !deadline.HasPassed()) {
        pa_threaded_mainloop_wait(loop_);
    }
    const bool done = pa_operation_get_state(operation) == PA_OPERATION_DONE;
    pa_operation_unref(operation);
    return done;
}

// Opens the stream, waits up to two seconds for it to become ready, and only then starts the
// feeder thread. On failure no thread runs, and a stream already made is left to the destructor.
bool PulseOutput::Start(fluid_audio_func_t render, Lost lost, void* data) {
    const pa_sample_spec spec{PA_SAMPLE_FLOAT32LE, static_cast<std::uint32_t>(sampleRate_),
                              Channels};
    const PropList media;
    pa_proplist_sets(media.list, PA_PROP_MEDIA_ROLE, "music");
    pa_proplist_sets(media.list, PA_PROP_MEDIA_NAME, identity_.mediaName.c_str());
    pa_proplist_sets(media.list, PA_PROP_MEDIA_ICON_NAME, identity_.iconName.c_str());

    pa_threaded_mainloop_lock(loop_);
    stream_ = pa_stream_new_with_proplist(context_, identity_.mediaName.c_str(), &spec, nullptr,
                                          media.list);
    bool ready = false;
    if (stream_ != nullptr) {
        const auto wake = [](pa_stream*, void* loop) {
            Wake(static_cast<pa_threaded_mainloop*>(loop));
        };
        pa_stream_set_state_callback(stream_, wake, loop_);
        // Only wakes Feed: rendering on the loop's thread would hold up its exchange with the
        // server.
        pa_stream_set_write_callback(
            stream_,
            [](pa_stream*, std::size_t, void* loop) {
                Wake(static_cast<pa_threaded_mainloop*>(loop));
            },
            loop_);
        const auto bytes = [&spec](pa_usec_t usec) {
            return static_cast<std::uint32_t>(pa_usec_to_bytes(usec, &spec));
        };
        // The -1 fields are left to the server. At 48000 Hz, 400 ms are 19200 frames or 153600
        // bytes to hold, and 100 ms are 38400 bytes to ask for at a time.
        const pa_buffer_attr buffering{static_cast<std::uint32_t>(-1), bytes(HeldUsec),
                                       static_cast<std::uint32_t>(-1), bytes(AskedUsec),
                                       static_cast<std::uint32_t>(-1)};
        if (pa_stream_connect_playback(stream_, nullptr, &buffering, PA_STREAM_ADJUST_LATENCY,
                                       nullptr, nullptr) == 0) {
            const Deadline deadline(loop_);
            for (;;) {
                const pa_stream_state_t state = pa_stream_get_state(stream_);
                ready = state == PA_STREAM_READY;
                if (ready || !PA_STREAM_IS_GOOD(state) || deadline.HasPassed()) {
                    break;
                }
                pa_threaded_mainloop_wait(loop_);
            }
        }
    }
    pa_threaded_mainloop_unlock(loop_);
    if (ready) {
        feeder_ = std::thread([this, render, lost, data] { Feed(render, lost, data); });
    }
    return ready;
}

// Fills the space the server has freed, once it amounts to a request, until the destructor sets
// stop_ or the stream fails. The loop stays locked except during waits and rendering.
void PulseOutput::Feed(fluid_audio_func_t render, Lost lost, void* data) {
    const std::size_t most = pa_usec_to_bytes(HeldUsec, pa_stream_get_sample_spec(stream_));
    std::vector<float> left(most / FrameBytes);
    std::vector<float> right(most / FrameBytes);
    std::vector<float> frames(most / sizeof(float));
    std::array<float*, Channels> out{left.data(), right.data()};

    pa_threaded_mainloop_lock(loop_);
    // Rendering waits for a whole request, not a wake-up for every few frames freed.
    const pa_buffer_attr* granted = pa_stream_get_buffer_attr(stream_);
    // Writable is capped at most, so a threshold above that would never be reached. The lower
    // bound keeps count at 1 or more.
    const std::size_t enough = std::clamp<std::size_t>(granted->minreq, FrameBytes, most);
    while (!stop_ && PA_STREAM_IS_GOOD(pa_stream_get_state(stream_))) {
        const std::size_t writable = std::min(pa_stream_writable_size(stream_), most);
        if (writable < enough) {
            pa_threaded_mainloop_wait(loop_);
            continue;
        }
        const std::size_t count = writable / FrameBytes;
        // Rendering may take a while, and the loop's thread needs the lock to serve the server.
        // Nobody else writes to the stream, so the space counted is not used up meanwhile.
        pa_threaded_mainloop_unlock(loop_);
        render(data, static_cast<int>(count), 0, nullptr, Channels, out.data());
        for (std::size_t frame = 0; frame < count; ++frame) {
            frames[frame * 2] = left[frame];
            frames[frame * 2 + 1] = right[frame];
        }
        pa_threaded_mainloop_lock(loop_);
        // The destructor may have set stop_ while the lock was free.
        if (!stop_) {
            // Without a free function the library copies the frames, so the buffer can be filled
            // again at once.
            pa_stream_write(stream_, frames.data(), count * FrameBytes, nullptr, 0,
                            PA_SEEK_RELATIVE);
        }
    }
    const bool wasLost = !stop_;
    pa_threaded_mainloop_unlock(loop_);
    if (wasLost) {
        // Called unlocked but on the feeder thread, so it must not destroy the output: the
        // destructor would join the very thread it runs on.
        lost(data);
    }
}

PulseOutput::~PulseOutput() {
    if (loop_ == nullptr) {
        return;
    }
    // Set before the signal, which is sent under the lock. Feed checks stop_ with the lock held,
    // so it either sees the flag at its next check or is already waiting when the wake-up comes.
    stop_ = true;
    pa_threaded_mainloop_lock(loop_);
    Wake(loop_);
    pa_threaded_mainloop_unlock(loop_);
    if (feeder_.joinable()) {
        // Joined without the lock, which Feed needs to leave its wait.
        feeder_.join();
    }
    pa_threaded_mainloop_lock(loop_);
    if (stream_ != nullptr) {
        pa_stream_disconnect(stream_);
        pa_stream_unref(stream_);
    }
    if (context_ != nullptr) {
        pa_context_disconnect(context_);
        pa_context_unref(context_);
    }
    pa_threaded_mainloop_unlock(loop_);
    // Stopping waits for the loop's thread, which needs the lock to finish, so the lock is given
    // up first.
    pa_threaded_mainloop_stop(loop_);
    pa_threaded_mainloop_free(loop_);
}

} // namespace music
