/*
 * Keeps a tree of nodes with local poses and computes world poses lazily. Setters store a local
 * value and mark the subtree dirty; world getters call UpdateWorld, which cleans the ancestors
 * first and caches the result. World setters convert into the parent's space and go through the
 * local setters. Parent and child links are plain pointers that must change together, which
 * SetParent does before telling the game object.
 */
#include "engine/core/Transform.h"

#include "engine/core/GameObject.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

namespace meadow {

void Transform::MarkDirty() {
    // A node is only cleaned after its parent, so the descendants of a dirty node are dirty too.
    if (_dirty) {
        return;
    }
    _dirty = true;
    // Counts only the change from clean to dirty, so several setters between two reads add one.
    ++_changes;
    for (Transform* c : _children) {
        c->MarkDirty();
    }
}

// Const because it only refreshes the mutable cache; it recurses to the nearest clean ancestor,
// and a clean node costs one test.
void Transform::UpdateWorld() const {
    if (!_dirty) {
        return;
    }
    if (_parent) {
        _parent->UpdateWorld();
        // Normalising keeps rounding errors from building up along a deep chain.
        _worldRotation = glm::normalize(_parent->_worldRotation * _localRotation);
        _worldScale = _parent->_worldScale * _localScale;
        // Scale, then rotate, then move: a parent at (10, 0, 0) with scale 2 and no rotation puts
        // local (1, 0, 0) at (12, 0, 0).
        _worldPosition = _parent->_worldPosition + _parent->_worldRotation * (_parent->_worldScale * _localPosition);
    } else {
        _worldRotation = _localRotation;
        _worldScale = _localScale;
        _worldPosition = _localPosition;
    }
    Matrix4 m = glm::translate(Matrix4(1.f), _worldPosition) * glm::mat4_cast(_worldRotation);
    _worldMatrix = glm::scale(m, _worldScale);
    _dirty = false;
}

Vector3 Transform::position() const {
    UpdateWorld();
    return _worldPosition;
}

Quaternion Transform::rotation() const {
    UpdateWorld();
    return _worldRotation;
}

Vector3 Transform::lossyScale() const {
    UpdateWorld();
    return _worldScale;
}

const Matrix4& Transform::localToWorldMatrix() const {
    UpdateWorld();
    return _worldMatrix;
}

void Transform::SetPosition(const Vector3& p) {
    if (_parent) {
        SetLocalPosition(_parent->InverseTransformPoint(p));
    } else {
        SetLocalPosition(p);
    }
}

void Transform::SetRotation(const Quaternion& q) {
    if (_parent) {
        // Since world = parent * local, the local rotation is the parent's inverse times the
        // wanted one.
        SetLocalRotation(glm::normalize(glm::inverse(_parent->rotation()) * q));
    } else {
        SetLocalRotation(glm::normalize(q));
    }
}

void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
    SetPosition(p);
    SetRotation(q);
}

void Transform::SetLocalPosition(const Vector3& p) {
    _localPosition = p;
    MarkDirty();
}

void Transform::SetLocalRotation(const Quaternion& q) {
    _localRotation = q;
    MarkDirty();
}

void Transform::SetLocalScale(const Vector3& s) {
    _localScale = s;
    MarkDirty();
}

void Transform::Rotate(const Vector3& axis, float degrees, bool worldSpace) {
    Quaternion delta = AngleAxis(degrees, axis);
    if (worldSpace) {
        // A world-space turn multiplies on the left, a local one on the right; swapping them would
        // turn about the wrong axes.
        SetRotation(delta * rotation());
    } else {
        SetLocalRotation(glm::normalize(_localRotation * delta));
    }
}

void Transform::Rotate(const Vector3& eulerDegrees, bool worldSpace) {
    Quaternion delta = Euler(eulerDegrees);
    if (worldSpace) {
        SetRotation(delta * rotation());
    } else {
        SetLocalRotation(glm::normalize(_localRotation * delta));
    }
}

void Transform::LookAt(const Vector3& worldPoint, const Vector3& up) {
    Vector3 dir = worldPoint - position();
    // A target closer than about 1e-6 gives no usable direction, so the rotation stays.
    if (SqrMagnitude(dir) > 1e-12f) {
        SetRotation(LookRotation(dir, up));
    }
}

Vector3 Transform::TransformPoint(const Vector3& local) const {
    UpdateWorld();
    return _worldPosition + _worldRotation * (_worldScale * local);
}

Vector3 Transform::InverseTransformPoint(const Vector3& world) const {
    UpdateWorld();
    Vector3 local = glm::inverse(_worldRotation) * (world - _worldPosition);
    // An axis the scale has flattened to zero cannot be inverted; it yields 0 instead of infinity
    // or NaN.
    auto safeDiv = [](float v, float s) { return std::fabs(s) > 1e-12f ? v / s : 0.f; };
    return {safeDiv(local.x, _worldScale.x), safeDiv(local.y, _worldScale.y), safeDiv(local.z, _worldScale.z)};
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    // Parenting to itself or to a descendant would make a cycle, and the walks up the parents
    // would never end.
    if (parent == _parent || parent == this || (parent && parent->IsChildOf(this))) {
        return;
    }
    if (_gameObject->beingFreed() || (parent && parent->gameObject()->beingFreed())) {
        return; // what is being freed keeps its place, so no live object ends up under it
    }
    // The world pose must be read before the links change. Reading it also cleans this node, so
    // the MarkDirty below reaches the whole subtree.
    Vector3 worldPos = position();
    Quaternion worldRot = rotation();
    Vector3 worldScale = lossyScale();

    if (_parent) {
        auto& siblings = _parent->_children;
        siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    }
    Transform* oldParent = _parent;
    _parent = parent;
    if (parent) {
        parent->_children.push_back(this);
    }
    MarkDirty();
    if (worldPositionStays) {
        if (parent) {
            Vector3 ps = parent->lossyScale();
            auto safeDiv = [](float v, float s) { return std::fabs(s) > 1e-12f ? v / s : 0.f; };
            // World scale 4 under a parent of scale 2 becomes local 2.
            _localScale = {safeDiv(worldScale.x, ps.x), safeDiv(worldScale.y, ps.y), safeDiv(worldScale.z, ps.z)};
        } else {
            _localScale = worldScale;
        }
        // The scale was written directly, without its setter, so the cache has to be invalidated
        // here.
        MarkDirty();
        SetRotation(worldRot);
        SetPosition(worldPos);
    }
    _gameObject->OnParentChanged(oldParent ? oldParent->gameObject() : nullptr);
}

int Transform::GetSiblingIndex() const {
    if (!_parent) {
        return _gameObject->rootIndex();
    }
    auto& s = _parent->_children;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!_parent) {
        return;
    }
    auto& s = _parent->_children;
    // The index counts places after removal: in A, B, C, moving A to 1 gives B, A, C. Only the
    // order changes, so no pose is marked dirty.
    s.erase(std::find(s.begin(), s.end(), this));
    index = std::clamp(index, 0, static_cast<int>(s.size()));
    s.insert(s.begin() + index, this);
}

void Transform::SetAsLastSibling() {
    // Relies on the clamp in SetSiblingIndex to turn a huge index into the end of the list.
    SetSiblingIndex(1 << 30);
}

void Transform::DetachChildren() {
    while (!_children.empty()) {
        _children.back()->SetParent(nullptr);
    }
}

// A node counts as a child of itself; a null ancestor gives false.
bool Transform::IsChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t; t = t->_parent) {
        if (t == ancestor) {
            return true;
        }
    }
    return false;
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->_parent) {
        t = t->_parent;
    }
    return t;
}

Transform* Transform::FindDeep(const std::string& name) const {
    for (Transform* c : _children) {
        if (c->_gameObject->name() == name) {
            return c;
        }
        // A child's whole subtree is searched before the next sibling, so a match deep under the
        // first child wins over a later direct child.
        if (Transform* found = c->FindDeep(name)) {
            return found;
        }
    }
    return nullptr;
}

Transform* Transform::Find(const std::string& path) const {
    const Transform* current = this;
    size_t start = 0;
    // With <=, a trailing slash still yields a last, empty part: "a/" looks for a child of a with
    // an empty name.
    while (current && start <= path.size()) {
        size_t slash = path.find('/', start);
        std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        const Transform* next = nullptr;
        for (Transform* c : current->_children) {
            if (c->_gameObject->name() == part) {
                // Takes the first child of that name and does not backtrack: if two are called "a"
                // and only the second holds "b", "a/b" gives null.
                next = c;
                break;
            }
        }
        current = next;
        if (slash == std::string::npos) {
            break;
        }
        start = slash + 1;
    }
    return const_cast<Transform*>(current == this ? nullptr : current);
}

} // namespace meadow
