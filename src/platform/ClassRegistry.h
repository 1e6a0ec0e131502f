// SPDX-License-Identifier: MIT
#pragma once

#include "TComponent.h"

#include <functional>
#include <memory>
#include <string>

namespace platform {

using ComponentFactory = std::function<std::unique_ptr<TComponent>(std::string name)>;

// The classes a window description may name. The platform's own are always there; a
// program adds its others before creating its forms.
void RegisterComponentClass(const std::string& className, ComponentFactory factory);

// Raises EClassNotFound for a class nobody registered.
std::unique_ptr<TComponent> CreateComponent(const std::string& className, std::string name);

template <class T>
void RegisterComponentClass(const std::string& className) {
    RegisterComponentClass(className, [](std::string name) -> std::unique_ptr<TComponent> {
        return std::make_unique<T>(std::move(name));
    });
}

} // namespace platform
