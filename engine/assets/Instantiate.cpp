/*
 * Copies a game object or a template's prototype into a scene. The public overloads refuse a
 * missing original and choose a pose rule, then CloneOne picks the scene, clones and places the
 * copy. Cloning and placing happen between BeginConstruction and EndConstruction, which must stay
 * paired.
 */
#include "engine/assets/Instantiate.h"

#include "engine/assets/Template.h"
#include "engine/assets/detail/ObjectCloner.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"

namespace meadow {

namespace {

// Given uses the caller's position and rotation, Local leaves the pose the cloner produced, and
// OriginalWorld copies the original's world pose when there is no parent.
enum class Pose { Given, Local, OriginalWorld };

GameObject* CloneOne(GameObject* original, Transform* parent, Pose pose, const Vector3& position,
                     const Quaternion& rotation) {
    Runtime* rt = Runtime::Current();
    // A parent decides the scene, even if another one is active; without a parent, the runtime's
    // active scene is used.
    Scene* scene = parent ? parent->gameObject()->scene() : (rt ? rt->activeScene() : nullptr);
    if (!scene) {
        Log::Error("Instantiate: no scene to put \"" + original->name() + "\" in");
        return nullptr;
    }
    // Placed before the construction ends, so Awake and OnEnable see the final pose.
    scene->BeginConstruction();
    // One original goes in, so the front of the result is its copy.
    GameObject* root = ObjectCloner::Clone({original}, *scene, parent).front();
    if (pose == Pose::Given) {
        root->transform()->SetPositionAndRotation(position, rotation);
    } else if (pose == Pose::OriginalWorld && !parent) {
        // For an original at local (1, 0, 0) under an unrotated, unscaled parent at (5, 0, 0), the
        // copy is put at (6, 0, 0). Scale is not touched here.
        root->transform()->SetPositionAndRotation(original->transform()->position(), original->transform()->rotation());
    }
    scene->EndConstruction();
    return root;
}

// Logs the failure by name and returns null, which the callers pass on as their result.
GameObject* PrototypeOf(const Template& original) {
    GameObject* prototype = original.prototype();
    if (!prototype) {
        Log::Error("Instantiate: template \"" + original.name() + "\" is not loaded");
    }
    return prototype;
}

} // namespace

GameObject* Instantiate(const Template& original, const Vector3& position, const Quaternion& rotation,
                        Transform* parent) {
    GameObject* prototype = PrototypeOf(original);
    return prototype ? CloneOne(prototype, parent, Pose::Given, position, rotation) : nullptr;
}

GameObject* Instantiate(const Template& original, Transform* parent) {
    GameObject* prototype = PrototypeOf(original);
    // Pose::Local ignores the zero position and identity rotation; they just fill the parameters.
    return prototype ? CloneOne(prototype, parent, Pose::Local, Vec3::zero, IdentityQuat()) : nullptr;
}

GameObject* Instantiate(GameObject* original, Transform* parent) {
    return original ? CloneOne(original, parent, Pose::OriginalWorld, Vec3::zero, IdentityQuat()) : nullptr;
}

GameObject* Instantiate(GameObject* original, const Vector3& position, const Quaternion& rotation, Transform* parent) {
    // A null original gives null without a log entry, unlike a template that is not loaded.
    return original ? CloneOne(original, parent, Pose::Given, position, rotation) : nullptr;
}

} // namespace meadow
