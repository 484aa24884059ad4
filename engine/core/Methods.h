#pragma once

// Method reflection: a component lists the methods that files may call (button listeners) once,
//     void Methods(MethodVisitor& m) override { m("Close", &UpgradeUIController::Close); }
// A method takes no argument or one int, float, bool or string argument and returns nothing.

#include "engine/core/Component.h"

#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <variant>

namespace meadow {

enum class ArgumentKind : uint8_t { None, Int, Float, Bool, String };

// The argument a file gives a method: nothing, or one int, float, bool or string.
struct MethodArgument {
    std::variant<std::monostate, int, float, bool, std::string> value;

    ArgumentKind kind() const { return static_cast<ArgumentKind>(value.index()); }
    bool operator==(const MethodArgument&) const = default;
};

const char* ArgumentKindName(ArgumentKind kind);

// Handed to Methods(MethodVisitor& m); the component calls m("Name", &Class::Method) once per method.
class MethodVisitor {
public:
    // Calls the method on the component it was listed by, with an argument of the declared kind.
    using Invoke = std::function<void(Component& self, const MethodArgument& argument)>;

    virtual ~MethodVisitor() = default;

    template <class C> void operator()(const char* name, void (C::*method)()) {
        Method(name, ArgumentKind::None, [method](Component& self, const MethodArgument&) {
            if (auto* c = dynamic_cast<C*>(&self)) {
                (c->*method)();
            }
        });
    }

    template <class C, class A> void operator()(const char* name, void (C::*method)(A)) {
        using Plain = std::remove_cvref_t<A>;
        static_assert(std::is_same_v<Plain, int> || std::is_same_v<Plain, float> || std::is_same_v<Plain, bool> ||
                          std::is_same_v<Plain, std::string>,
                      "a listed method takes no argument or one int, float, bool or string");
        constexpr ArgumentKind kind = std::is_same_v<Plain, int>     ? ArgumentKind::Int
                                      : std::is_same_v<Plain, float> ? ArgumentKind::Float
                                      : std::is_same_v<Plain, bool>  ? ArgumentKind::Bool
                                                                     : ArgumentKind::String;
        Method(name, kind, [method](Component& self, const MethodArgument& argument) {
            auto* c = dynamic_cast<C*>(&self);
            const Plain* value = std::get_if<Plain>(&argument.value);
            if (c && value) {
                (c->*method)(*value);
            }
        });
    }

    virtual void Method(const char* name, ArgumentKind argument, const Invoke& invoke) = 0;
};

} // namespace meadow
