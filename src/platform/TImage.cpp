// SPDX-License-Identifier: MIT
#include "TImage.h"

namespace platform {

// Decodes the stored picture when the description supplies Picture.Data, and leaves other
// properties to TControl.
void TImage::ReadProperty(const Property& property, const HandlerResolver& resolve) {
    if (property.name == "Picture.Data") {
        Picture.ReadData(BinaryValue(property));
    } else {
        TControl::ReadProperty(property, resolve);
    }
}

} // namespace platform
