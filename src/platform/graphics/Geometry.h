#pragma once

namespace platform {

struct Point {
    int x, y;
};

// Half-open: left and top inside, right and bottom just outside.
struct Rect {
    int left, top, right, bottom;
};

} // namespace platform
