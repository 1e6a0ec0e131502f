// SPDX-License-Identifier: MIT
/* The snow's yardstick: what tavro-snow does, done as plainly as C allows, to time it against.
 * The same seeding from a given state and the same steps on the client area's pixels, black or
 * painted with the picture as the window paints it; no window, no platform, no output but the
 * flakes when asked for.
 *
 * usage: snow_yardstick SEED TICKS [PICTURE.bmp] [--flakes]
 *   timed against: tavro-snow [--background picture] --seed SEED --ticks TICKS
 * With --flakes it prints each flake as "x y speed", as tavro-snow --flakes writes them. */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "PlainSnow.h"

static void Fail(const char* message) {
    fprintf(stderr, "snow_yardstick: %s\n", message);
    exit(2);
}

int main(int argc, char** argv) {
    if (argc < 3) {
        Fail("usage: snow_yardstick SEED TICKS [PICTURE.bmp] [--flakes]");
    }
    const uint32_t seed = (uint32_t)strtoul(argv[1], NULL, 10);
    const unsigned long long ticks = strtoull(argv[2], NULL, 10);
    int printFlakes = 0;
    for (int i = 3; i < argc; ++i) {
        if (strcmp(argv[i], "--flakes") == 0) {
            printFlakes = 1;
        } else {
            LoadPicture(argv[i]);
            Paint(0, 0, ClientWidth, ClientHeight);
        }
    }
    SeedFrom(seed);
    for (unsigned long long t = 0; t < ticks; ++t) {
        Step();
    }
    if (printFlakes) {
        for (int i = 0; i <= LastFlake; ++i) {
            printf("%d %d %d\n", flakeX[i], flakeY[i], flakeSpeed[i]);
        }
    }
    free(picture);
    return 0;
}
