// SPDX-License-Identifier: MIT
#pragma once

#include "Description.h"
#include "TObject.h"

#include <string>

namespace platform {

// A named part of a window description. Its owner creates it, gives it its settings one
// by one in the order of the description, tells it when loading is complete, and
// destroys it.
class TComponent : public TObject {
public:
    explicit TComponent(std::string name) : name_(std::move(name)) {}

    [[nodiscard]] const std::string& Name() const { return name_; }

    // One setting from the description; raises EReadError for a setting it does not have
    // and that is not one of the ignored ones.
    virtual void ReadProperty(const Property& property, const HandlerResolver& resolve) {
        (void)resolve;
        if (!IgnoredProperty(property.name)) {
            UnknownProperty(property);
        }
    }

    // Called once the whole description has been read.
    virtual void Loaded() {}

    // Controls sit in the window's client area and go before the other components at the end.
    [[nodiscard]] virtual bool IsControl() const { return false; }

private:
    std::string name_;
};

} // namespace platform
