/*
 * Maps type names to factories and types back to names, in tables shared by the whole process. The
 * registration macros fill them during static initialization, and lookups by name or type read
 * them afterwards.
 */
#include "engine/core/ComponentRegistry.h"

#include "engine/core/Component.h"

#include <algorithm>
#include <map>
#include <unordered_map>

namespace meadow {

namespace {
struct Entry {
    ComponentRegistry::Factory factory;
    bool isComponent;
};
struct Tables {
    std::map<std::string, Entry> byName;
    std::unordered_map<std::type_index, std::string> names;
};
// Constructed on first use, so a registration that runs early in static initialization still finds
// the tables ready.
Tables& T() {
    static Tables t;
    return t;
}
} // namespace

// Registering a name again replaces its factory. A type registered under two names can be created
// by either, but NameOf returns the later one.
void ComponentRegistry::Register(const std::string& name, std::type_index type, Factory factory, bool isComponent) {
    T().byName[name] = Entry{std::move(factory), isComponent};
    T().names.insert_or_assign(type, name);
}

std::unique_ptr<Object> ComponentRegistry::Create(const std::string& name) {
    auto it = T().byName.find(name);
    return it == T().byName.end() ? nullptr : it->second.factory();
}

std::unique_ptr<Component> ComponentRegistry::CreateComponent(const std::string& name) {
    auto it = T().byName.find(name);
    // The flag has to be checked before the static_cast below, which does no check of its own:
    // casting a data asset to Component would be undefined behaviour.
    if (it == T().byName.end() || !it->second.isComponent) {
        return nullptr;
    }
    std::unique_ptr<Object> obj = it->second.factory();
    return std::unique_ptr<Component>(static_cast<Component*>(obj.release()));
}

std::string ComponentRegistry::NameOf(const Object& object) {
    return NameOf(std::type_index(typeid(object)));
}

std::string ComponentRegistry::NameOf(std::type_index type) {
    auto it = T().names.find(type);
    return it == T().names.end() ? std::string() : it->second;
}

bool ComponentRegistry::IsRegistered(const std::string& name) {
    return T().byName.count(name) > 0;
}

// The names come out sorted, since byName is an ordered map.
std::vector<std::string> ComponentRegistry::Names() {
    std::vector<std::string> out;
    for (auto& [name, entry] : T().byName) {
        out.push_back(name);
    }
    return out;
}

} // namespace meadow
