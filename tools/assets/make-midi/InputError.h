// SPDX-License-Identifier: MIT
#pragma once

#include <stdexcept>

namespace makemidi {

// Something wrong in the note list; the reader adds the line it came from.
class InputError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace makemidi
