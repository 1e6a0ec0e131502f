// SPDX-License-Identifier: MIT
#pragma once

#include "TControl.h"
#include "graphics/Geometry.h"
#include "graphics/TPicture.h"

namespace platform {

// The picture control: shows its picture at its own size from its top-left corner,
// clipped to its bounds. The window draws it when it paints.
class TImage : public TControl {
public:
    using TControl::TControl;

    TPicture Picture;

    void ReadProperty(const Property& property, const HandlerResolver& resolve) override;
    [[nodiscard]] Rect Bounds() const { return {Left, Top, Left + Width, Top + Height}; }
};

} // namespace platform
