// SPDX-License-Identifier: MIT
#include "Form1Layout.h"

#include "Unit1.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Turns Form1's description into plain numbers and text without making a window. Components and
// properties are looked up by exact name, and each public function keeps its result in a static
// after the first successful call. A missing name throws std::logic_error, so renaming a component
// or property in the description without changing it here fails loudly instead of giving a zero.
const platform::Property& Find(const std::vector<platform::Property>& properties,
                               const std::string& name) {
    const auto found =
        std::find_if(properties.begin(), properties.end(),
                     [&name](const platform::Property& p) { return p.name == name; });
    if (found == properties.end()) {
        throw std::logic_error("Form1's description sets no " + name);
    }
    return *found;
}

std::int32_t Setting(const std::vector<platform::Property>& properties, const std::string& name) {
    return platform::IntegerValue(Find(properties, name));
}

const platform::ComponentDescription& Component(const platform::FormDescription& description,
                                                const std::string& name) {
    const auto found = std::find_if(
        description.components.begin(), description.components.end(),
        [&name](const platform::ComponentDescription& part) { return part.name == name; });
    if (found == description.components.end()) {
        throw std::logic_error("Form1's description has no " + name);
    }
    return *found;
}

Form1Layout Read(const platform::FormDescription& description) {
    const platform::Size outer{Setting(description.properties, "Width"),
                               Setting(description.properties, "Height")};
    const platform::ComponentDescription& image = Component(description, "Image1");
    const std::int32_t left = Setting(image.properties, "Left");
    const std::int32_t top = Setting(image.properties, "Top");
    // The description gives a position and a size, while the rectangle holds edges: Left 0 and
    // Width 585 make a right edge of 585, Top 8 and Height 433 a bottom edge of 441.
    return {
        outer,
        {outer.width - platform::TForm::FrameWidth, outer.height - platform::TForm::FrameHeight},
        {left, top, left + Setting(image.properties, "Width"),
         top + Setting(image.properties, "Height")}};
}

} // namespace

const Form1Layout& Form1Geometry() {
    // If Read throws, the static stays uninitialised and the next call tries again.
    static const Form1Layout layout = Read(Form1Description());
    return layout;
}

const Form1Setup& Form1Settings() {
    // Find returns references into the description, which stay valid here because
    // Form1Description() without arguments returns a static.
    static const Form1Setup setup{
        static_cast<std::uint32_t>(
            Setting(Component(Form1Description(), "Timer1").properties, "Interval")),
        platform::TextValue(
            Find(Component(Form1Description(), "MediaPlayer1").properties, "FileName"))};
    return setup;
}
