// SPDX-License-Identifier: MIT
#include "Description.h"

#include "Exceptions.h"

namespace platform {
namespace {

// Reads a property's value as exactly the type the caller asks for and raises EReadError, naming
// the property, when it holds another. Nothing is converted: an integer is not accepted as a
// boolean.
template <class T>
const T& ValueOf(const Property& property) {
    if (const T* value = std::get_if<T>(&property.value)) {
        return *value;
    }
    throw EReadError("Valeur de propri\u00e9t\u00e9 incorrecte : " + property.name);
}

} // namespace

std::int32_t IntegerValue(const Property& property) { return ValueOf<std::int32_t>(property); }
bool BooleanValue(const Property& property) { return ValueOf<bool>(property); }
// Refers to the string inside the property, so the result must not outlive it.
const std::string& TextValue(const Property& property) { return ValueOf<std::string>(property); }
std::span<const std::uint8_t> BinaryValue(const Property& property) {
    return ValueOf<std::span<const std::uint8_t>>(property);
}
TNotifyEvent EventValue(const Property& property, const HandlerResolver& resolve) {
    // The type is checked first, so resolve runs only for a value that is a handler name.
    return resolve(ValueOf<HandlerName>(property).name);
}

bool IgnoredProperty(const std::string& name) {
    // The prefix includes the dot: "Font.Name" matches, "Font" alone does not.
    return name.starts_with("Font.") || name == "PixelsPerInch" || name == "TextHeight" ||
           name == "TabOrder";
}

void UnknownProperty(const Property& property) {
    throw EReadError("La propri\u00e9t\u00e9 " + property.name + " n'existe pas");
}

} // namespace platform
