#pragma once

#include "engine/math/Math.h"

#include <cstdint>
#include <string>
#include <vector>

namespace meadow {

class GameObject;

// The node of a scene object: local pose relative to its parent, world pose on demand.
class Transform {
public:
    explicit Transform(GameObject* owner) : _gameObject(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject* gameObject() const { return _gameObject; }

    // World pose.
    Vector3 position() const;
    void SetPosition(const Vector3& p);
    Quaternion rotation() const;
    void SetRotation(const Quaternion& q);
    Vector3 eulerAngles() const { return EulerAngles(rotation()); }
    void SetEulerAngles(const Vector3& degrees) { SetRotation(Euler(degrees)); }
    Vector3 lossyScale() const;
    void SetPositionAndRotation(const Vector3& p, const Quaternion& q);

    // Local pose.
    const Vector3& localPosition() const { return _localPosition; }
    void SetLocalPosition(const Vector3& p);
    const Quaternion& localRotation() const { return _localRotation; }
    void SetLocalRotation(const Quaternion& q);
    Vector3 localEulerAngles() const { return EulerAngles(_localRotation); }
    void SetLocalEulerAngles(const Vector3& degrees) { SetLocalRotation(Euler(degrees)); }
    const Vector3& localScale() const { return _localScale; }
    void SetLocalScale(const Vector3& s);

    // Axes in world space.
    Vector3 forward() const { return rotation() * Vec3::forward; }
    Vector3 right() const { return rotation() * Vec3::right; }
    Vector3 up() const { return rotation() * Vec3::up; }
    void SetForward(const Vector3& f) { SetRotation(LookRotation(f, Vec3::up)); }

    void Translate(const Vector3& worldDelta) { SetPosition(position() + worldDelta); }
    // Rotates about an axis given in local space (the default) or world space.
    void Rotate(const Vector3& axis, float degrees, bool worldSpace = false);
    void Rotate(const Vector3& eulerDegrees, bool worldSpace = false);
    void LookAt(const Vector3& worldPoint, const Vector3& up = Vec3::up);

    Vector3 TransformPoint(const Vector3& local) const;
    Vector3 InverseTransformPoint(const Vector3& world) const;
    Vector3 TransformDirection(const Vector3& local) const { return rotation() * local; }
    Vector3 InverseTransformDirection(const Vector3& world) const { return glm::inverse(rotation()) * world; }
    const Matrix4& localToWorldMatrix() const;

    // Hierarchy.
    Transform* parent() const { return _parent; }
    // Keeps the world pose unless worldPositionStays is false. A null parent makes a root in the
    // object's current scene; under a parent of another scene the subtree moves to that scene.
    // Ignored for an object whose OnDestroy is under way, and under such a parent.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    const std::vector<Transform*>& children() const { return _children; }
    int childCount() const { return static_cast<int>(_children.size()); }
    Transform* GetChild(int index) const { return _children.at(index); }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void DetachChildren();
    bool IsChildOf(const Transform* ancestor) const;
    Transform* root();
    // Depth-first search of the descendants by name (children before grandchildren of later siblings).
    Transform* FindDeep(const std::string& name) const;
    // Direct child by name, or a path "a/b/c".
    Transform* Find(const std::string& path) const;

    // Grows when the world pose (or the parent) changes after the world pose was last read: a
    // reader that keeps the count it saw after reading the pose can tell whether to read it again.
    uint64_t changeCount() const { return _changes; }

private:
    void MarkDirty();
    void UpdateWorld() const;

    GameObject* _gameObject;
    Transform* _parent = nullptr;
    std::vector<Transform*> _children;
    Vector3 _localPosition{0.f};
    Quaternion _localRotation{1.f, 0.f, 0.f, 0.f};
    Vector3 _localScale{1.f};

    mutable bool _dirty = true;
    uint64_t _changes = 0;
    mutable Vector3 _worldPosition{0.f};
    mutable Quaternion _worldRotation{1.f, 0.f, 0.f, 0.f};
    mutable Vector3 _worldScale{1.f};
    mutable Matrix4 _worldMatrix{1.f};
};

} // namespace meadow
