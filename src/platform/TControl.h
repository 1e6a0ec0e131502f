// SPDX-License-Identifier: MIT
#pragma once

#include "TComponent.h"

#include <cstdint>

namespace platform {

// A component with a place in the window's client area.
class TControl : public TComponent {
public:
    using TComponent::TComponent;

    std::int32_t Left = 0;
    std::int32_t Top = 0;
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    bool Visible = true;

    void ReadProperty(const Property& property, const HandlerResolver& resolve) override;
    [[nodiscard]] bool IsControl() const override { return true; }
};

} // namespace platform
