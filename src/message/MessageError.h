// SPDX-License-Identifier: MIT
#pragma once

#include <stdexcept>

namespace message {

// Why a text cannot be written in the sky, in a sentence for the person who wrote it.
class MessageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace message
