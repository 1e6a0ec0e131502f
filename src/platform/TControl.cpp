// SPDX-License-Identifier: MIT
#include "TControl.h"

namespace platform {

// Names must match exactly, case included, and a value of the wrong type raises EReadError from
// the typed read.
void TControl::ReadProperty(const Property& property, const HandlerResolver& resolve) {
    if (property.name == "Left") {
        Left = IntegerValue(property);
    } else if (property.name == "Top") {
        Top = IntegerValue(property);
    } else if (property.name == "Width") {
        Width = IntegerValue(property);
    } else if (property.name == "Height") {
        Height = IntegerValue(property);
    } else if (property.name == "Visible") {
        Visible = BooleanValue(property);
    } else {
        // The base accepts the ignored settings and rejects other names.
        TComponent::ReadProperty(property, resolve);
    }
}

} // namespace platform
