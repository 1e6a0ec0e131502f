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
    ClientWidth = 585,  /* the outer 593 x 468 less the reference frame */
    ClientHeight = 441,
    OuterWidth = 593,   /* what the seeding draws over */
    OuterHeight = 468,
    PictureLeft = 0,    /* the picture control: client (0, 8), 585 x 433 */
    PictureTop = 8,
    PictureControlWidth = 585,
    PictureControlHeight = 433,
    LastFlake = 150,
    TickMilliseconds = 10,
    WindowLeft = 216,   /* where the real window stands on 1024 x 768 */
    WindowTop = 150,
};

static const uint32_t Black = 0x000000u;
static const uint32_t White = 0xFFFFFFu;
static const uint32_t Invalid = 0xFFFFFFFFu; /* outside the client area: never free */

/* ---- the greeting picture, as screen pixels 0x00RRGGBB ---- */

static uint32_t* picture;
static int pictureWidth;
static int pictureHeight;

static void Fail(const char* message) {
    fprintf(stderr, "window_yardstick: %s\n", message);
    exit(2);
}

static uint32_t Le32(const uint8_t* p) {
    return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}

/* An uncompressed 8-bit BMP with a 40-byte header, rows bottom first. */
static void LoadPicture(const char* path) {
    FILE* file = fopen(path, "rb");
    if (file == NULL) {
        Fail("cannot open the picture");
    }
    static uint8_t data[1 << 20];
    const size_t size = fread(data, 1, sizeof data, file);
    fclose(file);
    if (size < 54 || data[0] != 'B' || data[1] != 'M' || Le32(data + 14) != 40 ||
        data[28] != 8 || Le32(data + 30) != 0) {
        Fail("the picture is not an uncompressed 8-bit BMP");
    }
    const uint32_t offset = Le32(data + 10);
    pictureWidth = (int)Le32(data + 18);
    pictureHeight = (int)Le32(data + 22);
    const uint32_t used = Le32(data + 46) != 0 ? Le32(data + 46) : 256;
    const size_t stride = ((size_t)pictureWidth + 3) / 4 * 4;
    if (pictureWidth <= 0 || pictureHeight <= 0 || used > 256 || 54 + 4 * used > offset ||
        offset + stride * (size_t)pictureHeight > size) {
        Fail("the picture's sizes do not fit its file");
    }
    uint32_t palette[256] = {0};
    for (uint32_t i = 0; i < used; ++i) {
        const uint8_t* entry = data + 54 + 4 * i; /* blue, green, red, unused */
        palette[i] = (uint32_t)entry[2] << 16 | (uint32_t)entry[1] << 8 | entry[0];
    }
    picture = malloc(sizeof *picture * (size_t)pictureWidth * (size_t)pictureHeight);
    if (picture == NULL) {
        Fail("out of memory");
    }
    for (int y = 0; y < pictureHeight; ++y) {
        const uint8_t* row = data + offset + stride * (size_t)(pictureHeight - 1 - y);
        for (int x = 0; x < pictureWidth; ++x) {
            picture[(size_t)y * (size_t)pictureWidth + (size_t)x] = palette[row[x]];
        }
    }
}

/* ---- the client area's pixels, and what a tick changed ---- */

static uint32_t surface[ClientHeight][ClientWidth];
static uint32_t before[ClientHeight][ClientWidth]; /* valid where touched is set */
static uint8_t touched[ClientHeight][ClientWidth];
static uint32_t touchedList[4 * (LastFlake + 1) * 4];
static size_t touchedCount;

static uint32_t GetPixel(int32_t x, int32_t y) {
    if ((uint32_t)x >= ClientWidth || (uint32_t)y >= ClientHeight) {
        return Invalid;
    }
    return surface[y][x];
}

static void SetPixel(int32_t x, int32_t y, uint32_t colour) {
    if ((uint32_t)x >= ClientWidth || (uint32_t)y >= ClientHeight) {
        return;
    }
    if (!touched[y][x]) {
        touched[y][x] = 1;
        before[y][x] = surface[y][x];
        touchedList[touchedCount++] = (uint32_t)y * ClientWidth + (uint32_t)x;
    }
    surface[y][x] = colour;
}

/* Ground, then the picture clipped to its control, over one rectangle. */
static void Paint(int left, int top, int right, int bottom) {
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            const int px = x - PictureLeft;
            const int py = y - PictureTop;
            const int inside = px >= 0 && py >= 0 && px < pictureWidth && py < pictureHeight &&
                               px < PictureControlWidth && py < PictureControlHeight;
            const size_t at = (size_t)py * (size_t)pictureWidth + (size_t)px;
            surface[y][x] = inside ? picture[at] : Black;
        }
    }
}

/* ---- the snow: the program's generator, seeding and step ---- */

static uint32_t randomState;

static int32_t RandomBelow(int32_t n) {
    randomState = randomState * 134775813u + 1u;
    return (int32_t)(((uint64_t)randomState * (uint32_t)n) >> 32);
}

static int32_t flakeX[LastFlake + 1];
static int32_t flakeY[LastFlake + 1];
static int32_t flakeSpeed[LastFlake + 1];
static int snowActive;

static void Seed(void) {
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    randomState = (uint32_t)((now.tv_sec % 86400) * 1000 + now.tv_nsec / 1000000);
    for (int i = 0; i <= LastFlake; ++i) {
        do {
            flakeX[i] = RandomBelow(OuterWidth);
            flakeY[i] = RandomBelow(OuterHeight);
            flakeSpeed[i] = RandomBelow(2) + 1;
        } while (GetPixel(flakeX[i], flakeY[i]) != Black);
    }
    for (int i = 0; i <= LastFlake; ++i) {
        SetPixel(flakeX[i], flakeY[i], White);
    }
    snowActive = 1;
}

static void Step(void) {
    for (int at = 0; at <= LastFlake; ++at) {
        int32_t x = flakeX[at];
        int32_t y = flakeY[at];
        int32_t speed = flakeSpeed[at];
        SetPixel(x, y, Black);
        const int32_t drift = RandomBelow(100);
        x += (drift > 50) - (drift < 50);
        const int32_t probes = speed + 1;
        for (int32_t k = 0; k < probes; ++k) {
            const int32_t row = y + k;
            if (GetPixel(x, row) == Black) {
                continue;
            }
            if (GetPixel(x - 1, row) == Black && x - 1 > 0) {
                x -= 1;
                continue;
            }
            if (GetPixel(x + 1, row) == Black && x + 1 < 639) {
                x += 1;
                continue;
            }
            SetPixel(x, row - 1, White);
            x = RandomBelow(639);
            y = 0;
            speed = RandomBelow(2) + 1;
        }
        y += speed;
        SetPixel(x, y, White);
        flakeX[at] = x;
        flakeY[at] = y;
        flakeSpeed[at] = speed;
    }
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
