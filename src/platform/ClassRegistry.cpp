// SPDX-License-Identifier: MIT
#include "ClassRegistry.h"

#include "Exceptions.h"

#include <map>

namespace platform {
namespace {

// Maps class names to factories, so that components can be created from a name. The table is a
// local static built on first use, which lets static initialisers elsewhere register classes.
std::map<std::string, ComponentFactory>& Registry() {
    static std::map<std::string, ComponentFactory> classes;
    return classes;
}

} // namespace

void RegisterComponentClass(const std::string& className, ComponentFactory factory) {
    // Registering a name again replaces its factory.
    Registry()[className] = std::move(factory);
}

std::unique_ptr<TComponent> CreateComponent(const std::string& className, std::string name) {
    const auto found = Registry().find(className);
    if (found == Registry().end()) {
        throw EClassNotFound("Classe " + className + " introuvable");
    }
    return found->second(std::move(name));
}

} // namespace platform
