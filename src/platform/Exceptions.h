// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <exception>
#include <string>

namespace platform {

// The root of the errors the platform raises. Carries its message, the name of its kind
// (shown in the start-up failure box) and the code address it was raised from.
class Exception : public std::exception {
public:
    Exception(std::string message, const void* raisedAt)
        : message_(std::move(message)), raisedAt_(raisedAt) {}

    [[nodiscard]] const char* what() const noexcept override { return message_.c_str(); }
    [[nodiscard]] const std::string& Message() const noexcept { return message_; }
    [[nodiscard]] virtual const char* ClassName() const noexcept { return "Exception"; }
    [[nodiscard]] const void* RaisedAt() const noexcept { return raisedAt_; }

private:
    std::string message_;
    const void* raisedAt_;
};

// A kind name usable as a template argument.
template <std::size_t N>
struct KindName {
    constexpr KindName(const char (&text)[N]) { // NOLINT: implicit by design
        for (std::size_t i = 0; i < N; ++i) {
            value[i] = text[i];
        }
    }
    char value[N]{};
};

// One kind of error. Not inlined, so the return address it records is the raise site.
template <KindName Name>
class ExceptionKind : public Exception {
public:
    [[gnu::noinline]] explicit ExceptionKind(std::string message)
        : Exception(std::move(message), __builtin_return_address(0)) {}
    [[nodiscard]] const char* ClassName() const noexcept override { return Name.value; }
};

using EOutOfResources = ExceptionKind<"EOutOfResources">;
using EMCIDeviceError = ExceptionKind<"EMCIDeviceError">;
using EInvalidGraphic = ExceptionKind<"EInvalidGraphic">;
using EReadError = ExceptionKind<"EReadError">;
using EClassNotFound = ExceptionKind<"EClassNotFound">;

} // namespace platform
