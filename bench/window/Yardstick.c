// SPDX-License-Identifier: MIT
/* The window's yardstick: the greeting's snow done as plainly as X allows, to measure the real
 * program against. One window with the black ground and the picture, the same seeding and the
 * same step on its pixels, a tick every 10 ms woken by poll() on the X connection, and per tick
 * only the pixels that changed, one PolyPoint per colour. No toolkit, no sound. The window is
 * taken to stay where it is placed, whole on the screen, at its fixed size.
 *
 * usage: window_yardstick [PICTURE.bmp]   (the greeting picture, 8 bits per pixel)
 * The window is named "Yardstick"; closing it ends the program with exit code 0. */
#include <poll.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <xcb/xcb.h>
#include <unistd.h>

enum {
    TickMilliseconds = 10,
    WindowLeft = 216,   /* where the real window stands on 1024 x 768 */
    WindowTop = 150,
};

#define PLAIN_SNOW_TRACKS_CHANGES
#include "../snow/PlainSnow.h"

static void Fail(const char* message) {
    fprintf(stderr, "window_yardstick: %s\n", message);
    exit(2);
}

/* Seeded from the clock, as the program is. */
static void Seed(void) {
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    SeedFrom((uint32_t)((now.tv_sec % 86400) * 1000 + now.tv_nsec / 1000000));
}

/* ---- the X side ---- */

static xcb_connection_t* connection;
static xcb_window_t window;
static xcb_gcontext_t gc;
static xcb_point_t whitePoints[sizeof touchedList / sizeof touchedList[0]];
static xcb_point_t blackPoints[sizeof touchedList / sizeof touchedList[0]];

static void SendPoints(uint32_t colour, const xcb_point_t* points, uint32_t count) {
    if (count == 0) {
        return;
    }
    xcb_change_gc(connection, gc, XCB_GC_FOREGROUND, &colour);
    xcb_poly_point(connection, XCB_COORD_MODE_ORIGIN, window, gc, count, points);
}

/* The pixels whose colour the tick changed, one request per colour. */
static void SendChanges(void) {
    uint32_t whites = 0;
    uint32_t blacks = 0;
    for (size_t i = 0; i < touchedCount; ++i) {
        const uint32_t at = touchedList[i];
        const uint32_t y = at / ClientWidth;
        const uint32_t x = at % ClientWidth;
        touched[y][x] = 0;
        if (surface[y][x] == before[y][x]) {
            continue;
        }
        const xcb_point_t point = {(int16_t)x, (int16_t)y};
        if (surface[y][x] == White) {
            whitePoints[whites++] = point;
        } else {
            blackPoints[blacks++] = point;
        }
    }
    touchedCount = 0;
    SendPoints(White, whitePoints, whites);
    SendPoints(Black, blackPoints, blacks);
    xcb_flush(connection);
}

/* Repaints a rectangle as ground and picture and sends it whole, in requests that fit. */
static void Expose(int left, int top, int right, int bottom) {
    right = right < ClientWidth ? right : ClientWidth;
    bottom = bottom < ClientHeight ? bottom : ClientHeight;
    if (left >= right || top >= bottom) {
        return;
    }
    Paint(left, top, right, bottom);
    const size_t rowBytes = (size_t)(right - left) * 4;
    size_t limit = (size_t)xcb_get_maximum_request_length(connection) * 4 - 64;
    limit = limit < (256u << 10) ? limit : (256u << 10);
    const int rowsPerRequest = (int)(limit / rowBytes) > 0 ? (int)(limit / rowBytes) : 1;
    static uint32_t rows[ClientHeight * ClientWidth];
    for (int y = top; y < bottom; y += rowsPerRequest) {
        const int count = bottom - y < rowsPerRequest ? bottom - y : rowsPerRequest;
        for (int r = 0; r < count; ++r) {
            memcpy(rows + (size_t)r * (size_t)(right - left), &surface[y + r][left], rowBytes);
        }
        xcb_put_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, window, gc, (uint16_t)(right - left),
                      (uint16_t)count, (int16_t)left, (int16_t)y, 0, 24,
                      (uint32_t)(rowBytes * (size_t)count), (const uint8_t*)rows);
    }
    xcb_flush(connection);
}

static xcb_atom_t Atom(const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, (uint16_t)strlen(name), name), NULL);
    const xcb_atom_t atom = reply != NULL ? reply->atom : XCB_ATOM_NONE;
    free(reply);
    return atom;
}

static void Text(xcb_atom_t property, xcb_atom_t type, const char* text) {
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, property, type, 8,
                        (uint32_t)strlen(text), text);
}

static xcb_atom_t OpenWindow(void) {
    const xcb_setup_t* setup = xcb_get_setup(connection);
    xcb_screen_t* screen = xcb_setup_roots_iterator(setup).data;
    int fits = screen->root_depth == 24 && setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST;
    for (xcb_format_iterator_t f = xcb_setup_pixmap_formats_iterator(setup); f.rem;
         xcb_format_next(&f)) {
        if (f.data->depth == 24 && f.data->bits_per_pixel != 32) {
            fits = 0;
        }
    }
    if (!fits) {
        Fail("needs a 24-bit screen with 32-bit pixels, least significant byte first");
    }
    window = xcb_generate_id(connection);
    const uint32_t values[] = {XCB_BACK_PIXMAP_NONE,
                               XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_STRUCTURE_NOTIFY};
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, WindowLeft,
                      WindowTop, ClientWidth, ClientHeight, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      screen->root_visual, XCB_CW_BACK_PIXMAP | XCB_CW_EVENT_MASK, values);
    gc = xcb_generate_id(connection);
    const uint32_t noExposures = 0;
    xcb_create_gc(connection, gc, window, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);

    Text(XCB_ATOM_WM_NAME, XCB_ATOM_STRING, "Yardstick");
    Text(Atom("_NET_WM_NAME"), Atom("UTF8_STRING"), "Yardstick");
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_CLASS,
                        XCB_ATOM_STRING, 8, 20, "yardstick\0Yardstick");
    const uint32_t pid = (uint32_t)getpid();
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, Atom("_NET_WM_PID"),
                        XCB_ATOM_CARDINAL, 32, 1, &pid);
    /* WM_NORMAL_HINTS: user position, fixed size. */
    const uint32_t hints[18] = {1 | 16 | 32, WindowLeft, WindowTop, ClientWidth, ClientHeight,
                                ClientWidth, ClientHeight, ClientWidth, ClientHeight};
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NORMAL_HINTS,
                        XCB_ATOM_WM_SIZE_HINTS, 32, 18, hints);
    const xcb_atom_t deleteWindow = Atom("WM_DELETE_WINDOW");
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, Atom("WM_PROTOCOLS"),
                        XCB_ATOM_ATOM, 32, 1, &deleteWindow);
    xcb_map_window(connection, window);
    xcb_flush(connection);
    return deleteWindow;
}

static int64_t NowMilliseconds(void) {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (int64_t)now.tv_sec * 1000 + now.tv_nsec / 1000000;
}

/* Handles what came in; returns 0 once the window has been asked to close. */
static int HandleEvents(xcb_atom_t deleteWindow) {
    xcb_generic_event_t* event;
    int going = 1;
    while ((event = xcb_poll_for_event(connection)) != NULL) {
        switch (event->response_type & 0x7F) {
        case XCB_EXPOSE: {
            const xcb_expose_event_t* e = (const xcb_expose_event_t*)event;
            Expose(e->x, e->y, e->x + e->width, e->y + e->height);
            if (e->count == 0 && !snowActive) {
                Seed(); /* on the painted ground and picture */
                SendChanges();
            }
            break;
        }
        case XCB_CLIENT_MESSAGE: {
            const xcb_client_message_event_t* e = (const xcb_client_message_event_t*)event;
            if (e->format == 32 && e->data.data32[0] == deleteWindow) {
                going = 0;
            }
            break;
        }
        default:
            break;
        }
        free(event);
    }
    return going;
}

int main(int argc, char** argv) {
    LoadPicture(argc > 1 ? argv[1] : TAVRO_GREETING_PICTURE);
    connection = xcb_connect(NULL, NULL);
    if (xcb_connection_has_error(connection)) {
        Fail("cannot reach the X display");
    }
    const xcb_atom_t deleteWindow = OpenWindow();
    struct pollfd x = {xcb_get_file_descriptor(connection), POLLIN, 0};
    int64_t due = NowMilliseconds() + TickMilliseconds;
    for (;;) {
        if (!HandleEvents(deleteWindow) || xcb_connection_has_error(connection)) {
            break;
        }
        const int64_t now = NowMilliseconds();
        if (now >= due) {
            if (snowActive) {
                Step();
                SendChanges();
            }
            due += TickMilliseconds;
            if (due <= now) {
                due = now + TickMilliseconds; /* missed ticks are not made up */
            }
        }
        poll(&x, 1, (int)(due - NowMilliseconds() > 0 ? due - NowMilliseconds() : 0));
    }
    xcb_disconnect(connection);
    free(picture);
    return 0;
}
