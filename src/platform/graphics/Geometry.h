// SPDX-License-Identifier: MIT
#pragma once

namespace platform {

struct Point {
    int x, y;
};

struct Size {
    int width, height;
};

// Half-open: left and top inside, right and bottom just outside.
struct Rect {
    int left, top, right, bottom;

    [[nodiscard]] bool Empty() const { return left >= right || top >= bottom; }
};

} // namespace platform
