// SPDX-License-Identifier: MIT
#include "HostNumbers.h"

#include "Host.h"

#include <string>

namespace {

// {"Event":{"Tick":1,...},"TuneEnd":{...},...}: the groups as they come in the table.
std::string NumbersAsJson() {
    std::string text = "{";
    // Empty until the first entry, whose group therefore opens without closing one before it.
    std::string_view group;
    for (const auto& number : platform::web::HostNumbers) {
        // Only the previous entry's group is compared, so the entries of a group must stand
        // together in the table: a group resumed later would be written as a second key of the
        // same name.
        if (number.group != group) {
            text += group.empty() ? "\"" : "},\"";
            text.append(number.group).append("\":{");
            group = number.group;
        } else {
            text += ',';
        }
        text.append("\"").append(number.name).append("\":").append(std::to_string(number.value));
    }
    return text + "}}";
}

} // namespace

const char* tavro_host_numbers() {
    // Built on the first call and kept, so the returned pointer stays valid.
    static const std::string text = NumbersAsJson();
    return text.c_str();
}
