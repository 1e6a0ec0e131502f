// SPDX-License-Identifier: MIT
#pragma once

#include <functional>

namespace platform {

// The root of everything a handler can be told about as its Sender.
class TObject {
public:
    TObject() = default;
    virtual ~TObject() = default;
    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;
};

// An event: a handler bound by name from a window description, told who raised it.
using TNotifyEvent = std::function<void(TObject* Sender)>;

} // namespace platform
