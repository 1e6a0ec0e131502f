#pragma once

#include <memory>
#include <string>
#include <vector>

namespace platform {

// A named part of a window description. Its owner creates it, tells it when loading
// is complete, and destroys it.
class TComponent {
public:
    explicit TComponent(std::string name) : name_(std::move(name)) {}
    virtual ~TComponent() = default;
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    [[nodiscard]] const std::string& Name() const { return name_; }

    // Called once the whole description has been read.
    virtual void Loaded() {}

private:
    std::string name_;
};

} // namespace platform
