/* SPDX-License-Identifier: MIT */
/* The greeting's snow as plainly as C allows, for the yardsticks (bench/snow/Yardstick.c and
 * bench/window/Yardstick.c): the client area's pixels as one array, the ground and the picture
 * painted into it, the program's generator, seeding and step. One translation unit includes it;
 * with PLAIN_SNOW_TRACKS_CHANGES defined first, SetPixel also lists the pixels a tick touched.
 * The sizes are the program's, as Form1's description gives them. */
#ifndef PLAIN_SNOW_H
#define PLAIN_SNOW_H

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

enum {
    ClientWidth = 585, /* the outer 593 x 468 less the reference frame */
    ClientHeight = 441,
    OuterWidth = 593, /* what the seeding draws over */
    OuterHeight = 468,
    PictureLeft = 0, /* the picture control: client (0, 8), 585 x 433 */
    PictureTop = 8,
    PictureControlWidth = 585,
    PictureControlHeight = 433,
    LastFlake = 150,
};

static const uint32_t Black = 0x000000u;
static const uint32_t White = 0xFFFFFFu;
static const uint32_t Invalid = 0xFFFFFFFFu; /* outside the client area: never free */

static void Fail(const char* message);

/* ---- the greeting picture, as screen pixels 0x00RRGGBB ---- */

static uint32_t* picture;
static int pictureWidth;
static int pictureHeight;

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
    if (size < 54 || data[0] != 'B' || data[1] != 'M' || Le32(data + 14) != 40 || data[28] != 8 ||
        Le32(data + 30) != 0) {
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
#ifdef PLAIN_SNOW_TRACKS_CHANGES
static uint32_t before[ClientHeight][ClientWidth]; /* valid where touched is set */
static uint8_t touched[ClientHeight][ClientWidth];
static uint32_t touchedList[4 * (LastFlake + 1) * 4];
static size_t touchedCount;
#endif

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
#ifdef PLAIN_SNOW_TRACKS_CHANGES
    if (!touched[y][x]) {
        touched[y][x] = 1;
        before[y][x] = surface[y][x];
        touchedList[touchedCount++] = (uint32_t)y * ClientWidth + (uint32_t)x;
    }
#endif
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

/* The generator starts at state; every flake on a free pixel of the outer area, then drawn. */
static void SeedFrom(uint32_t state) {
    randomState = state;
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

#endif
