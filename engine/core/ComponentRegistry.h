#pragma once

#include "engine/core/Component.h"

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

namespace meadow {

class Component;
class Object;

// Names of component and data-asset types, for files, cloning and the inspector.
class ComponentRegistry {
public:
    using Factory = std::function<std::unique_ptr<Object>()>;

    static void Register(const std::string& name, std::type_index type, Factory factory, bool isComponent);
    // A new instance of the named type, or null when no such type is registered.
    static std::unique_ptr<Object> Create(const std::string& name);
    static std::unique_ptr<Component> CreateComponent(const std::string& name);
    // The registered name of the object's dynamic type, or "" when it is not registered.
    static std::string NameOf(const Object& object);
    static std::string NameOf(std::type_index type);
    static bool IsRegistered(const std::string& name);
    static std::vector<std::string> Names();
};

template <class T> struct ComponentRegistration {
    explicit ComponentRegistration(const char* name, bool isComponent) {
        ComponentRegistry::Register(
            name, std::type_index(typeid(T)), [] { return std::unique_ptr<Object>(new T()); }, isComponent);
        if constexpr (std::is_base_of_v<Component, T>) {
            Component::DeclareFrameHooks<T>();
        }
    }
};

} // namespace meadow

#define MEADOW_REGISTRATION_CAT2(a, b) a##b
#define MEADOW_REGISTRATION_CAT(a, b) MEADOW_REGISTRATION_CAT2(a, b)

// Registers a component type under its class name, with the frame hooks it overrides. Put it in
// the type's .cpp file.
#define MEADOW_COMPONENT(Type)                                                                                         \
    static ::meadow::ComponentRegistration<Type> MEADOW_REGISTRATION_CAT(g_registration_, __LINE__)(#Type, true)

// Registers a data-asset type (loaded from assets/data) under its class name.
#define MEADOW_DATA_ASSET(Type)                                                                                        \
    static ::meadow::ComponentRegistration<Type> MEADOW_REGISTRATION_CAT(g_registration_, __LINE__)(#Type, false)
