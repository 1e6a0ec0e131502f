// SPDX-License-Identifier: MIT
#pragma once

// The numbers the page and the program exchange, defined here alone. The page holds only their
// names: before the program starts it reads this table from the module (tavro_host_numbers)
// and refuses to start unless the table names exactly the numbers it uses.

#include <array>
#include <cstdint>
#include <string_view>

namespace platform::web {

struct HostNumber {
    std::string_view group;
    std::string_view name;
    std::int32_t value;
};

inline constexpr std::array HostNumbers{
    // What the page tells the program's loop (HostEvent::kind).
    HostNumber{"Event", "Tick", 1},
    HostNumber{"Event", "Activated", 2},
    HostNumber{"Event", "BoxClosed", 3},
    HostNumber{"Event", "TuneEnded", 4},
    HostNumber{"Event", "Resume", 5},
    // How the tune ended (HostEvent::value of TuneEnded).
    HostNumber{"TuneEnd", "PlayedThrough", 0},
    HostNumber{"TuneEnd", "Failed", 1},
    // What tavro_host_open_tune found.
    HostNumber{"TuneState", "Playable", 0},
    HostNumber{"TuneState", "Missing", 1},
    HostNumber{"TuneState", "UnplayableKind", 2},
};

consteval std::int32_t HostNumberOf(std::string_view group, std::string_view name) {
    for (const HostNumber& number : HostNumbers) {
        if (number.group == group && number.name == name) {
            return number.value;
        }
    }
    throw "no such number in HostNumbers"; // not a constant expression: a compile error
}

// Each name once in its group, and each value too, so that neither side can mistake one
// number for another.
consteval bool EachNumberOnce() {
    for (std::size_t i = 0; i < HostNumbers.size(); ++i) {
        for (std::size_t j = i + 1; j < HostNumbers.size(); ++j) {
            const HostNumber& a = HostNumbers[i];
            const HostNumber& b = HostNumbers[j];
            if (a.group == b.group && (a.name == b.name || a.value == b.value)) {
                return false;
            }
        }
    }
    return true;
}
static_assert(EachNumberOnce());

enum class HostEventKind : std::int32_t {
    Tick = HostNumberOf("Event", "Tick"),
    Activated = HostNumberOf("Event", "Activated"),
    BoxClosed = HostNumberOf("Event", "BoxClosed"),
    TuneEnded = HostNumberOf("Event", "TuneEnded"),
    Resume = HostNumberOf("Event", "Resume"),
};

enum class TuneEnd : std::int32_t {
    PlayedThrough = HostNumberOf("TuneEnd", "PlayedThrough"),
    Failed = HostNumberOf("TuneEnd", "Failed"),
};

enum class TuneState : std::int32_t {
    Playable = HostNumberOf("TuneState", "Playable"),
    Missing = HostNumberOf("TuneState", "Missing"),
    UnplayableKind = HostNumberOf("TuneState", "UnplayableKind"),
};

} // namespace platform::web
