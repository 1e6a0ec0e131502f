// SPDX-License-Identifier: MIT
#include "Form1Layout.h"

#include "Unit1.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Reduces Form1's description to a few numbers, so that the window can be measured while none
// exists. Form1Geometry asks Read for the layout, and Read finds Image1 and fetches its numbers
// through Setting. A property or component that is absent ends in std::logic_error, not in a
// default value.
std::int32_t Setting(const std::vector<platform::Property>& properties, const std::string& name) {
    const auto found =
        std::find_if(properties.begin(), properties.end(),
                     [&name](const platform::Property& p) { return p.name == name; });
    if (found == properties.end()) {
        throw std::logic_error("Form1's description sets no " + name);
    }
    return platform::IntegerValue(*found);
}

Form1Layout Read(const platform::FormDescription& description) {
    const platform::Size outer{Setting(description.properties, "Width"),
                               Setting(description.properties, "Height")};
    const auto image = std::find_if(
        description.components.begin(), description.components.end(),
        [](const platform::ComponentDescription& part) { return part.name == "Image1"; });
    if (image == description.components.end()) {
        throw std::logic_error("Form1's description has no Image1");
    }
    const std::int32_t left = Setting(image->properties, "Left");
    const std::int32_t top = Setting(image->properties, "Top");
    // A Rect holds edges, not sizes, so the offsets are added to the size: 0, 8 and 585 by 433
    // become 0, 8, 585, 441.
    return {
        outer,
        {outer.width - platform::TForm::FrameWidth, outer.height - platform::TForm::FrameHeight},
        {left, top, left + Setting(image->properties, "Width"),
         top + Setting(image->properties, "Height")}};
}

} // namespace

const Form1Layout& Form1Geometry() {
    // Read on the first call and then kept; if Read throws, the next call tries again.
    static const Form1Layout layout = Read(Form1Description());
    return layout;
}
