#pragma once

#include "engine/core/Methods.h"
#include "engine/core/Object.h"

#include <string>

namespace meadow {

class Component;
class FieldVisitor;
class GameObject;

// One entry of a button's click list as a file sets it: a method, listed by the component's
// Methods, of the first component of a type on a target object, with its argument:
//     {"target": "UI/CheatsPanel", "component": "CheatsPanel", "method": "AddCoins", "arg": 1000}
// The target is held weakly and the component and method are looked up at each call, so a
// listener whose target or component has been destroyed does nothing, and a cloned listener
// calls the clone of its target.
struct ButtonListener {
    Ref<GameObject> target;
    std::string component;
    std::string method;
    MethodArgument arg;

    void Fields(FieldVisitor& f);
    // At load, once the target is set: the target has such a component, the component such a
    // method, and the argument fits it (an int is taken for a float).
    bool Validate(std::string& error);
    void Invoke() const;
};

} // namespace meadow
