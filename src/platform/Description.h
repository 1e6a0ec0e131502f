// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "TObject.h"

namespace platform {

// A handler named in a description, bound to the form's method of that name.
struct HandlerName {
    std::string name;
};

using PropertyValue =
    std::variant<std::int32_t, bool, std::string, std::span<const std::uint8_t>, HandlerName>;

struct Property {
    std::string name;
    PropertyValue value;
};

// One component of a window description, with its settings in the order they are read.
struct ComponentDescription {
    std::string className;
    std::string name;
    std::vector<Property> properties;
};

// A window description: the window's own settings, then its components in creation order.
struct FormDescription {
    std::string name;
    std::vector<Property> properties;
    std::vector<ComponentDescription> components;
};

// Finds the form's handler of a given name; raises EReadError when there is none.
using HandlerResolver = std::function<TNotifyEvent(const std::string& name)>;

// Typed reads of a property's value; raise EReadError on a value of another type.
std::int32_t IntegerValue(const Property& property);
bool BooleanValue(const Property& property);
const std::string& TextValue(const Property& property);
std::span<const std::uint8_t> BinaryValue(const Property& property);
TNotifyEvent EventValue(const Property& property, const HandlerResolver& resolve);

// The settings a description may carry that are read and have no effect here, whatever the
// component: the font and the display metrics it was laid out for (only a scaling to other
// metrics would use them, and the layout is not scaled) and the tab order (no control here
// can take the focus).
[[nodiscard]] bool IgnoredProperty(const std::string& name);

[[noreturn]] void UnknownProperty(const Property& property);

} // namespace platform
