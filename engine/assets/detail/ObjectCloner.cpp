/*
 * Copies object subtrees within a process in three passes over shared tables. The first pass walks
 * each original's hierarchy and makes bare game objects, the second adds a new component for each
 * live one, and the third copies field values. The first two fill a map from original to clone,
 * and the third uses it to turn references between originals into references between clones. Field
 * copying goes through a visitor: one object's fields are collected into a per-thread buffer, then
 * the other object's fields are visited in the same order and filled from it.
 */
#include "engine/assets/detail/ObjectCloner.h"

#include "engine/anim/AnimationCurve.h"
#include "engine/assets/Template.h"
#include "engine/core/Behaviour.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Methods.h"
#include "engine/core/Scene.h"

namespace meadow {

namespace {

// Appends each visited field to the shared buffer. Names are dropped because the two sides are
// matched by position.
class Collector : public FieldVisitor {
public:
    explicit Collector(std::vector<FieldRef>& out) : _out(out) {}
    void Field(const char*, const FieldRef& field) override { _out.push_back(field); }

private:
    std::vector<FieldRef>& _out;
};

// Walks the second object's fields in step with the first one's, copying each. The first one's
// fields are a slice of the shared buffer, read by index because nested copies grow the buffer.
class Copier : public FieldVisitor {
public:
    // The slice is [begin, end). The buffer is held by reference and not as a data pointer, since
    // growth may move its storage.
    Copier(const std::vector<FieldRef>& buffer, size_t begin, size_t end, const ObjectCloner::Remap& remap)
        : _buffer(buffer), _next(begin), _end(end), _remap(remap) {}
    void Field(const char*, const FieldRef& field) override {
        if (_next < _end) {
            // Taken by value: CopyValue can recurse through a struct, grow the buffer and leave a
            // reference into it dangling.
            const FieldRef from = _buffer[_next];
            // The types are compared by address. A field whose counterpart has another type is
            // left at the value it has.
            if (from.type == field.type) {
                ObjectCloner::CopyValue(*field.type, field.ptr, from.ptr, _remap);
            }
        }
        // Advances even when nothing was copied, so one mismatched field doesn't shift the ones
        // after it.
        ++_next;
    }

private:
    const std::vector<FieldRef>& _buffer;
    size_t _next;
    size_t _end;
    const ObjectCloner::Remap& _remap;
};

// Reused by every copy, so cloning allocates nothing for the field lists once warm.
std::vector<FieldRef>& Buffer() {
    // One buffer per thread, used as a stack by nested copies.
    thread_local std::vector<FieldRef> buffer;
    return buffer;
}

// Both callbacks must visit their fields in the same order. The collected slice is released at the
// end, so nested calls stack up: an outer object with 5 fields holds 0 to 4, a struct inside it
// with 3 fields uses 5 to 7, and the buffer is cut back to 5 before the outer copy goes on.
template <class VisitFrom, class VisitTo>
void CopyInStep(VisitFrom visitFrom, VisitTo visitTo, const ObjectCloner::Remap& remap) {
    std::vector<FieldRef>& buffer = Buffer();
    const size_t begin = buffer.size();
    Collector collector(buffer);
    visitFrom(collector);
    const size_t end = buffer.size();
    Copier copier(buffer, begin, end, remap);
    visitTo(copier);
    buffer.resize(begin);
}

// Works depth first and records a node before its children, which is how Clone finds the root of
// each subtree. Components are not touched here.
void CloneNode(GameObject* original, Transform* parent, Scene& scene, ObjectCloner::Remap& remap,
               std::vector<std::pair<GameObject*, GameObject*>>& pairs) {
    GameObject* copy = scene.CreateGameObject(original->name(), parent);
    const Transform* from = original->transform();
    Transform* to = copy->transform();
    to->SetLocalPosition(from->localPosition());
    to->SetLocalRotation(from->localRotation());
    to->SetLocalScale(from->localScale());
    copy->SetLayer(original->layer());
    if (!original->tag().empty()) {
        copy->SetTag(original->tag());
    }
    if (!original->activeSelf()) {
        copy->SetActive(false);
    }
    // If the same original is reached twice, for instance when it is listed along with its own
    // ancestor, it gets two clones and the map keeps the later one.
    remap[original] = copy;
    pairs.emplace_back(original, copy);
    for (Transform* child : from->children()) {
        // An object already marked dead is skipped together with everything below it.
        if (child->gameObject()->IsAlive()) {
            CloneNode(child->gameObject(), to, scene, remap, pairs);
        }
    }
}

} // namespace

std::vector<GameObject*> ObjectCloner::Clone(const std::vector<GameObject*>& originals, Scene& scene,
                                             Transform* parent) {
    Remap remap;
    std::vector<std::pair<GameObject*, GameObject*>> objects;
    std::vector<GameObject*> roots;
    for (GameObject* original : originals) {
        // CloneNode appends the subtree's root first, so the entry at this index is the clone of
        // this original.
        const size_t first = objects.size();
        CloneNode(original, parent, scene, remap, objects);
        roots.push_back(objects[first].second);
    }

    // Every clone exists before any field is copied, so references forward and back both remap.
    std::vector<std::pair<Component*, Component*>> components;
    for (auto& [original, copy] : objects) {
        for (const auto& c : original->components()) {
            if (!c->IsAlive()) {
                continue;
            }
            // The registered name is the only way used here to make a second component of the same
            // type, so an unregistered one is reported and left out. References to it then keep
            // pointing at the original.
            const std::string type = ComponentRegistry::NameOf(*c);
            std::unique_ptr<Component> made = type.empty() ? nullptr : ComponentRegistry::CreateComponent(type);
            if (!made) {
                Log::Warning("Instantiate: a component of \"" + original->name() +
                             "\" has no registered type and is not cloned");
                continue;
            }
            // The address is taken before ownership moves to the copy on the next line.
            remap[c.get()] = made.get();
            Component* added = copy->AddComponent(std::move(made));
            components.emplace_back(c.get(), added);
        }
    }
    // The enabled flag is carried over by hand and set before the fields. The cast is unchecked
    // because the copy was created from the original's own registered type name.
    for (auto& [original, copy] : components) {
        if (auto* from = dynamic_cast<Behaviour*>(original)) {
            static_cast<Behaviour*>(copy)->SetEnabled(from->enabled());
        }
        CopyFields(*original, *copy, remap);
    }
    return roots;
}

void ObjectCloner::CopyFields(Component& from, Component& to, const Remap& remap) {
    CopyInStep([&](FieldVisitor& f) { from.Fields(f); }, [&](FieldVisitor& f) { to.Fields(f); }, remap);
}

// Both pointers must address storage of the given type. Lists and structs recurse, so references
// nested inside them are remapped too.
void ObjectCloner::CopyValue(const FieldType& type, void* to, void* from, const Remap& remap) {
    switch (type.kind) {
    case FieldKind::Int:
    case FieldKind::Enum:
        type.setInt(to, type.getInt(from));
        break;
    case FieldKind::Float:
        type.setFloat(to, type.getFloat(from));
        break;
    case FieldKind::Bool:
        *static_cast<bool*>(to) = *static_cast<const bool*>(from);
        break;
    case FieldKind::String:
        *static_cast<std::string*>(to) = *static_cast<const std::string*>(from);
        break;
    case FieldKind::Vector2:
        *static_cast<Vector2*>(to) = *static_cast<const Vector2*>(from);
        break;
    case FieldKind::Vector3:
        *static_cast<Vector3*>(to) = *static_cast<const Vector3*>(from);
        break;
    case FieldKind::Vector4:
        *static_cast<Vector4*>(to) = *static_cast<const Vector4*>(from);
        break;
    case FieldKind::Quaternion:
        *static_cast<Quaternion*>(to) = *static_cast<const Quaternion*>(from);
        break;
    case FieldKind::Curve:
        *static_cast<AnimationCurve*>(to) = *static_cast<const AnimationCurve*>(from);
        break;
    case FieldKind::Template:
        *static_cast<Template*>(to) = *static_cast<const Template*>(from);
        break;
    case FieldKind::Reference: {
        Object* target = type.get(from);
        // Only a target that was cloned as well is swapped for its clone. A null stays null, and a
        // reference to an object outside the cloned set still points at that same object.
        if (auto it = remap.find(target); target && it != remap.end()) {
            target = it->second;
        }
        type.set(to, target);
        break;
    }
    // Assets are shared between original and clone, so the map is not consulted.
    case FieldKind::Asset:
        type.set(to, type.get(from));
        break;
    case FieldKind::List: {
        const size_t n = type.size(from);
        // Sized first so that each element exists before it is written. A longer target list is
        // cut to the source's length, and an empty source empties it.
        type.resize(to, n);
        for (size_t i = 0; i < n; ++i) {
            CopyValue(*type.element, type.at(to, i), type.at(from, i), remap);
        }
        break;
    }
    case FieldKind::Argument:
        *static_cast<MethodArgument*>(to) = *static_cast<const MethodArgument*>(from);
        break;
    // A struct is copied like a component, field by field through the same buffer, above the slice
    // its owner is still reading.
    case FieldKind::Struct: {
        auto fields = type.fields;
        CopyInStep([&](FieldVisitor& f) { fields(from, f); }, [&](FieldVisitor& f) { fields(to, f); }, remap);
        break;
    }
    }
}

} // namespace meadow
