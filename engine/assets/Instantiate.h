#pragma once

#include "engine/math/Math.h"

namespace meadow {

class GameObject;
class Template;
class Transform;

// Clones the template's prototype into the parent's scene (the active scene without a parent).
// The new objects are woken (Awake, then OnEnable for the active ones) after every field and
// reference is in place; references inside the template point at the clones. Null when the
// template is not valid or there is no scene to put it in.
//
// With a position and rotation the root is placed there in world space; without, it keeps the
// template's own pose, local to the parent.
GameObject* Instantiate(const Template& original, const Vector3& position, const Quaternion& rotation,
                        Transform* parent = nullptr);
GameObject* Instantiate(const Template& original, Transform* parent = nullptr);

// Clones an object and its subtree through the field reflection: every component is created by
// its registered name (components of unregistered types are skipped, with a warning) and its
// fields copied. References to objects inside the subtree point at the clones; references outside
// stay as they are. With a parent the clone keeps the original's local pose under it; without, it
// becomes a root of the active scene at the original's world pose.
GameObject* Instantiate(GameObject* original, Transform* parent = nullptr);
GameObject* Instantiate(GameObject* original, const Vector3& position, const Quaternion& rotation,
                        Transform* parent = nullptr);

} // namespace meadow
