// SPDX-License-Identifier: MIT
// Time from starting a program to its first painted frame. Polls the screen's pixels where the
// program's client area will stand until enough of them are neither black nor white (the
// ground and the snow), then ends the program with SIGTERM.
//
// usage: time_to_first_frame X Y WIDTH HEIGHT MIN_COLOURED PROGRAM...
// prints the milliseconds from the start to the first frame.
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <xcb/xcb.h>

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto PollInterval = std::chrono::milliseconds(2);
constexpr auto GiveUpAfter = std::chrono::seconds(30);

struct FreeDeleter {
    void operator()(void* reply) const { std::free(reply); }
};
using ImageReply = std::unique_ptr<xcb_get_image_reply_t, FreeDeleter>;

struct ConnectionDeleter {
    void operator()(xcb_connection_t* connection) const { xcb_disconnect(connection); }
};
using Connection = std::unique_ptr<xcb_connection_t, ConnectionDeleter>;

struct Area {
    std::int16_t x;
    std::int16_t y;
    std::uint16_t width;
    std::uint16_t height;
};

[[noreturn]] void Fail(const std::string& message) {
    std::fprintf(stderr, "time_to_first_frame: %s\n", message.c_str());
    std::exit(2);
}

long Number(const char* text) {
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0') {
        Fail(std::string("not a number: ") + text);
    }
    return value;
}

// Counts the pixels of a 24-bit screen (stored as 32-bit pixels) that show a colour.
std::optional<std::size_t> CountColoured(xcb_connection_t* connection, xcb_window_t root,
                                         const Area& area) {
    const auto cookie = xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, root, area.x, area.y,
                                      area.width, area.height, ~0u);
    const ImageReply image(xcb_get_image_reply(connection, cookie, nullptr));
    const std::size_t pixels = std::size_t{area.width} * area.height;
    if (!image || image->depth != 24 ||
        std::size_t(xcb_get_image_data_length(image.get())) != pixels * 4) {
        return std::nullopt;
    }
    const bool mostSignificantFirst =
        xcb_get_setup(connection)->image_byte_order == XCB_IMAGE_ORDER_MSB_FIRST;
    const std::uint8_t* data = xcb_get_image_data(image.get());
    std::size_t coloured = 0;
    for (std::size_t i = 0; i < pixels; ++i) {
        // The three colour bytes, wherever the padding byte stands.
        const std::uint8_t* colour = data + i * 4 + (mostSignificantFirst ? 1 : 0);
        const int sum = colour[0] + colour[1] + colour[2];
        coloured += (sum != 0 && sum != 3 * 255) ? 1 : 0;
    }
    return coloured;
}

pid_t Start(char** command) {
    pid_t pid = 0;
    if (posix_spawnp(&pid, command[0], nullptr, nullptr, command, environ) != 0) {
        Fail(std::string("cannot start ") + command[0]);
    }
    return pid;
}

bool Ended(pid_t pid) {
    int status = 0;
    return waitpid(pid, &status, WNOHANG) == pid;
}

void End(pid_t pid) {
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 7) {
        Fail("usage: time_to_first_frame X Y WIDTH HEIGHT MIN_COLOURED PROGRAM...");
    }
    const Area area{
        static_cast<std::int16_t>(Number(argv[1])), static_cast<std::int16_t>(Number(argv[2])),
        static_cast<std::uint16_t>(Number(argv[3])), static_cast<std::uint16_t>(Number(argv[4]))};
    const auto wanted = static_cast<std::size_t>(Number(argv[5]));

    const Connection connection(xcb_connect(nullptr, nullptr));
    if (xcb_connection_has_error(connection.get()) != 0) {
        Fail("cannot reach the display");
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection.get())).data->root;

    const auto started = Clock::now();
    const pid_t pid = Start(argv + 6);
    while (true) {
        const auto coloured = CountColoured(connection.get(), root, area);
        if (!coloured) {
            End(pid);
            Fail("the screen is not 24 bits deep, or the area lies outside it");
        }
        if (*coloured >= wanted) {
            break;
        }
        if (Ended(pid)) {
            Fail("the program ended before its first frame");
        }
        if (Clock::now() - started > GiveUpAfter) {
            End(pid);
            Fail("no frame within 30 s");
        }
        std::this_thread::sleep_for(PollInterval);
    }
    const std::chrono::duration<double, std::milli> elapsed = Clock::now() - started;
    End(pid);
    std::printf("%.1f\n", elapsed.count());
    return 0;
}
