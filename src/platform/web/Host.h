// SPDX-License-Identifier: MIT
#pragma once

// The page's side of the backend, written in JavaScript (page/library.js, page/page.js).
// Everything runs on the page's one thread.

#include "HostNumbers.h"

#include <cstdint>

namespace platform::web {

// What the page tells the program's loop, addressed to one target (a window, timer, box, tune
// or anything else of the program's that registered itself with the loop).
struct HostEvent {
    std::int32_t target;
    HostEventKind kind;
    std::int32_t value; // TuneEnded: a TuneEnd
};

} // namespace platform::web

extern "C" {
// The module's side: the table of HostNumbers as JSON, which the page reads before main.
const char* tavro_host_numbers();

// The page's event for the outermost loop, handed over while it waits (the module's side); the
// tasks it posts are handled before it returns.
void tavro_host_deliver(std::int32_t target, std::int32_t kind, std::int32_t value);

// A loop nested in a handler: writes the oldest event and returns 1; when there is none, the
// program waits for one, suspended.
int tavro_host_next_event(platform::web::HostEvent* event);
// The outermost loop: from now on the page hands it its events through tavro_host_deliver;
// the program waits suspended until the loop has quit.
void tavro_host_wait_for_quit();
// The loop has quit: the page hands it nothing more, and resumes it where it waits.
void tavro_host_loop_quit();
// Resume goes to target once the browser has had its thread for a while.
void tavro_host_resume_soon(std::int32_t target);
// The page's fragment (location.hash, with its '#'), in memory the caller frees.
char* tavro_host_fragment();
// The message built into the page, percent-encoded as in a fragment (empty for none), in
// memory the caller frees.
char* tavro_host_built_in_message();
// The message the sky shows (its lines joined by " / "; empty for none), for readers who
// cannot see the canvas.
void tavro_host_sky_message(const char* text);
// The page's file name, in memory the caller frees.
char* tavro_host_page_file();
void tavro_host_set_title(const char* title);
void tavro_host_screen_size(std::int32_t* width, std::int32_t* height);
// The surface shows width by height pixels from here (rows of 0xFFBBGGRR, no gaps).
void tavro_host_bind_surface(const std::uint32_t* pixels, std::int32_t width, std::int32_t height);
// These pixels changed, and steps is the program's mark for them (PageHooks.h); the next
// animation frame shows them.
void tavro_host_written(std::int32_t left, std::int32_t top, std::int32_t right,
                        std::int32_t bottom, double steps);
// Activated goes to target once the page is first visible and focused.
void tavro_host_watch_activation(std::int32_t target);
void tavro_host_start_timer(std::int32_t target, std::uint32_t milliseconds);
void tavro_host_stop_timer(std::int32_t target);
// BoxClosed goes to target when the person closes it.
void tavro_host_show_box(std::int32_t target, const char* caption, const char* text);
// A TuneState: whether the page holds a tune it can play.
platform::web::TuneState tavro_host_open_tune();
// TuneEnded goes to target at the tune's end, or when it can never start.
void tavro_host_play_tune(std::int32_t target);
void tavro_host_close_tune();
double tavro_host_tune_position_ms();
double tavro_host_tune_length_ms();
void tavro_host_rewind_tune();
}
