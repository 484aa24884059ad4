#pragma once

#include <unordered_map>
#include <vector>

namespace meadow {

class Component;
class GameObject;
class Object;
class Scene;
class Transform;
struct FieldRef;
struct FieldType;

// Copies objects through the field reflection.
class ObjectCloner {
public:
    // Original object or component -> its clone.
    using Remap = std::unordered_map<const Object*, Object*>;

    // Clones the subtrees of the originals under parent (as roots of scene when null), with their
    // local poses, names, layers, tags, active flags and components. References among the cloned
    // objects point at the clones. The caller holds the target scene's construction open, so
    // nothing wakes before the caller has placed the clones.
    static std::vector<GameObject*> Clone(const std::vector<GameObject*>& originals, Scene& scene, Transform* parent);

    // Copies every field of one object to another of the same type.
    static void CopyFields(Component& from, Component& to, const Remap& remap);
    static void CopyValue(const FieldType& type, void* to, void* from, const Remap& remap);
};

} // namespace meadow
