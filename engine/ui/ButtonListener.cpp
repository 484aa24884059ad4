/*
 * Resolves a click list entry, stored as a target and two names, to a method call on a component.
 * Validate and Invoke take the same path: the target object, its first live component of the named
 * type, then a MethodFinder that the component's Methods fills. Validate puts the step that failed
 * into words and may convert the stored argument, while Invoke gives up silently at the same
 * steps.
 */
#include "engine/ui/ButtonListener.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"

namespace meadow {

namespace {

// The name must match exactly. With two live components of one type on the object, the earlier in
// its list is taken, so both callers settle on the same one.
Component* FindComponent(GameObject* go, const std::string& type) {
    for (const auto& c : go->components()) {
        if (c->IsAlive() && ComponentRegistry::NameOf(*c) == type) {
            return c.get();
        }
    }
    return nullptr;
}

// Finds one method by name among those a component lists.
class MethodFinder : public MethodVisitor {
public:
    explicit MethodFinder(const std::string& name) : _name(name) {}

    // Called once for each method the component lists. Every name is gathered, even after a match,
    // for the error text; of two methods with the same name the first is kept.
    void Method(const char* name, ArgumentKind argument, const Invoke& invoke) override {
        _names += (_names.empty() ? "" : ", ") + std::string(name);
        if (!_found && _name == name) {
            _found = true;
            _argument = argument;
            _invoke = invoke;
        }
    }

    bool found() const { return _found; }
    ArgumentKind argument() const { return _argument; }
    const Invoke& invoke() const { return _invoke; }
    const std::string& names() const { return _names; }

private:
    // A reference, not a copy: the string given to the constructor must outlive the finder.
    const std::string& _name;
    bool _found = false;
    ArgumentKind _argument = ArgumentKind::None;
    Invoke _invoke;
    std::string _names;
};

std::string Article(ArgumentKind kind) {
    return kind == ArgumentKind::None ? ArgumentKindName(kind)
                                      : std::string(kind == ArgumentKind::Int ? "an " : "a ") + ArgumentKindName(kind);
}

} // namespace

void ButtonListener::Fields(FieldVisitor& f) {
    f("target", target);
    f("component", component);
    f("method", method);
    f("arg", arg);
}

bool ButtonListener::Validate(std::string& error) {
    GameObject* go = target.get();
    if (!go) {
        error = "no target object";
        return false;
    }
    Component* c = FindComponent(go, component);
    if (!c) {
        std::string names;
        for (const auto& other : go->components()) {
            const std::string name = ComponentRegistry::NameOf(*other);
            if (!name.empty()) {
                names += (names.empty() ? "" : ", ") + name;
            }
        }
        error = "component \"" + component +
                "\": the target has none (components: " + (names.empty() ? std::string("none") : names) + ")";
        return false;
    }
    MethodFinder finder(method);
    c->Methods(finder);
    if (!finder.found()) {
        error = "method \"" + method + "\": " + component +
                " has no such method (methods: " + (finder.names().empty() ? std::string("none") : finder.names()) +
                ")";
        return false;
    }
    const ArgumentKind wanted = finder.argument();
    // This has to come before the kind check below. An int 5 for a float method is stored back as
    // 5.0f, so the strict comparison in Invoke passes later without converting again.
    if (wanted == ArgumentKind::Float && arg.kind() == ArgumentKind::Int) {
        arg.value = static_cast<float>(std::get<int>(arg.value));
    }
    if (arg.kind() != wanted) {
        error = "arg: " + component + "." + method + " takes " + Article(wanted) + ", got " + Article(arg.kind());
        return false;
    }
    return true;
}

void ButtonListener::Invoke() const {
    GameObject* go = target.get();
    if (!go || !go->IsAlive()) {
        return;
    }
    Component* c = FindComponent(go, component);
    if (!c) {
        return;
    }
    MethodFinder finder(method);
    c->Methods(finder);
    // No conversion happens here: an argument of another kind than the method takes means no call.
    if (finder.found() && finder.argument() == arg.kind()) {
        finder.invoke()(*c, arg);
    }
}

} // namespace meadow
