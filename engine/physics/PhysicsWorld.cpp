#include "engine/physics/PhysicsWorld.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/detail/PhysicsSpace.h"

#include <algorithm>

namespace meadow {

namespace {

uint64_t PairKey(uint32_t a, uint32_t b) {
    if (a > b) {
        std::swap(a, b);
    }
    return (static_cast<uint64_t>(a) << 32) | b;
}

detail::SpacePose NodePose(const Transform* t) {
    return detail::SpacePose{t->position(), t->rotation()};
}

// Pose of the collider's centre in world space, or relative to its body's node.
detail::SpacePose ColliderPose(const Collider* c, const RigidBody* body) {
    const Transform* t = c->transform();
    detail::SpacePose world{t->TransformPoint(c->center()), t->rotation()};
    if (!body) {
        return world;
    }
    const Transform* bt = body->transform();
    Quaternion inv = glm::inverse(bt->rotation());
    return detail::SpacePose{inv * (world.position - bt->position()), inv * world.rotation};
}

Vector4 ShapeKey(const detail::ShapeDesc& d) {
    return d.kind == detail::ShapeDesc::Kind::Box ? Vector4(d.halfExtents, -1.f)
                                                  : Vector4(d.radius, d.height, 0.f, 1.f);
}

bool SamePose(const Vector3& p0, const Quaternion& q0, const detail::SpacePose& pose) {
    return p0 == pose.position && q0 == pose.rotation;
}

} // namespace

PhysicsWorld::PhysicsWorld() : PhysicsWorld(PhysicsSettings::Current()) {}

PhysicsWorld::PhysicsWorld(const PhysicsSettings& settings) : _space(std::make_unique<detail::PhysicsSpace>()) {
    ApplySettings(settings);
}

PhysicsWorld::~PhysicsWorld() {
    // Components that outlive the world must not call into it.
    for (Collider* c : _colliders) {
        c->_world = nullptr;
        c->_spaceId = 0;
        c->_body = nullptr;
    }
    for (RigidBody* b : _bodies) {
        b->_world = nullptr;
        b->_spaceId = 0;
    }
}

PhysicsWorld* PhysicsWorld::Get() {
    Runtime* rt = Runtime::Current();
    return rt ? rt->GetOrAddSystem<PhysicsWorld>() : nullptr;
}

void PhysicsWorld::ApplySettings(const PhysicsSettings& settings) {
    _space->SetLayerMatrix(settings.collisionMasks);
    _space->SetGravity(settings.gravity);
}

Vector3 PhysicsWorld::gravity() const {
    return _space->gravity();
}
void PhysicsWorld::SetGravity(const Vector3& gravity) {
    _space->SetGravity(gravity);
}
size_t PhysicsWorld::triggerPairCount() const {
    return _space->pairCount();
}

RigidBody* PhysicsWorld::OwnerOf(const Collider* collider) const {
    if (_bodyByObject.empty()) {
        return nullptr;
    }
    for (const Transform* t = collider->transform(); t; t = t->parent()) {
        auto it = _bodyByObject.find(t->gameObject());
        if (it != _bodyByObject.end()) {
            return it->second;
        }
    }
    return nullptr;
}

// --- Colliders ---

void PhysicsWorld::Register(Collider* c) {
    if (c->_world) {
        return;
    }
    c->_world = this;
    c->_body = OwnerOf(c);
    detail::ShapeDesc shape;
    c->_pushedScale = c->transform()->lossyScale();
    c->Describe(shape, c->_pushedScale);
    c->_pushedShape = ShapeKey(shape);
    detail::SpacePose pose = ColliderPose(c, c->_body);
    c->_pushedPosition = pose.position;
    c->_pushedRotation = pose.rotation;
    c->_pushedTrigger = c->isTrigger();
    c->_pushedLayer = c->layer();
    c->_spaceId = _space->AddCollider(c->_body ? c->_body->_spaceId : detail::PhysicsSpace::NONE, shape, pose,
                                      c->_pushedTrigger, c->_pushedLayer, c);
    _colliders.push_back(c);
    _structureChanged = true;
}

void PhysicsWorld::Unregister(Collider* c) {
    if (c->_world != this) {
        return;
    }
    _space->RemoveCollider(c->_spaceId);
    // Exits are resolved while the collider can still be named.
    PullEvents();
    c->_world = nullptr;
    c->_spaceId = 0;
    c->_body = nullptr;
    _colliders.erase(std::find(_colliders.begin(), _colliders.end(), c));
    _structureChanged = true;
    Dispatch();
}

void PhysicsWorld::Forget(Collider* c) {
    if (c->_world != this) {
        return;
    }
    uint32_t id = c->_spaceId;
    _space->RemoveCollider(id);
    PullEvents();
    std::erase_if(_queue, [id](const QueuedEvent& e) { return e.a == id || e.b == id; });
    std::erase_if(_delivered, [id](uint64_t key) { return (key >> 32) == id || (key & 0xFFFFFFFFu) == id; });
    c->_world = nullptr;
    c->_spaceId = 0;
    c->_body = nullptr;
    _colliders.erase(std::find(_colliders.begin(), _colliders.end(), c));
    _structureChanged = true;
}

void PhysicsWorld::Refresh(Collider* c) {
    if (c->_world == this) {
        c->_pushedScale = Vector3(-1.f); // forces the shape to be rebuilt
        SyncCollider(c);
    }
}

void PhysicsWorld::SyncCollider(Collider* c) {
    RigidBody* owner = OwnerOf(c);
    detail::SpacePose pose = ColliderPose(c, owner);
    if (owner != c->_body) {
        c->_body = owner;
        _space->AttachCollider(c->_spaceId, owner ? owner->_spaceId : detail::PhysicsSpace::NONE, pose);
        c->_pushedPosition = pose.position;
        c->_pushedRotation = pose.rotation;
    } else if (!SamePose(c->_pushedPosition, c->_pushedRotation, pose)) {
        _space->SetColliderPose(c->_spaceId, pose);
        c->_pushedPosition = pose.position;
        c->_pushedRotation = pose.rotation;
    }
    Vector3 scale = c->transform()->lossyScale();
    detail::ShapeDesc shape;
    c->Describe(shape, scale);
    Vector4 key = ShapeKey(shape);
    if (scale != c->_pushedScale || key != c->_pushedShape) {
        c->_pushedScale = scale;
        c->_pushedShape = key;
        _space->SetColliderShape(c->_spaceId, shape);
    }
    if (c->isTrigger() != c->_pushedTrigger) {
        c->_pushedTrigger = c->isTrigger();
        _space->SetColliderTrigger(c->_spaceId, c->_pushedTrigger);
    }
    if (c->layer() != c->_pushedLayer) {
        c->_pushedLayer = c->layer();
        _space->SetColliderLayer(c->_spaceId, c->_pushedLayer);
    }
}

// --- Bodies ---

void PhysicsWorld::Register(RigidBody* b) {
    if (b->_world) {
        return;
    }
    b->_world = this;
    const Transform* t = b->transform();
    b->_nodePosition = t->position();
    b->_nodeRotation = t->rotation();
    b->_spaceId = _space->AddBody(NodePose(t), b->_mass, b->_isKinematic);
    b->_pushedLayer = b->gameObject()->layer();
    _space->SetBodyLayer(b->_spaceId, b->_pushedLayer);
    RefreshBody(b);
    _space->SetBodyVelocity(b->_spaceId, b->_velocity);
    _space->SetBodyAngularVelocity(b->_spaceId, b->_angularVelocity);
    _bodies.push_back(b);
    _bodyByObject.emplace(b->gameObject(), b);
    _structureChanged = true;
    // Colliders already in the world below this object now move with it.
    for (Collider* c : _colliders) {
        if (OwnerOf(c) != c->_body) {
            SyncCollider(c);
        }
    }
}

void PhysicsWorld::Unregister(RigidBody* b) {
    if (b->_world != this) {
        return;
    }
    b->_velocity = _space->BodyVelocity(b->_spaceId);
    b->_angularVelocity = _space->BodyAngularVelocity(b->_spaceId);
    auto it = _bodyByObject.find(b->gameObject());
    if (it != _bodyByObject.end() && it->second == b) {
        _bodyByObject.erase(it);
    }
    _bodies.erase(std::find(_bodies.begin(), _bodies.end(), b));
    // The space leaves its colliders static where they are; then they find their new owner.
    _space->RemoveBody(b->_spaceId);
    for (Collider* c : _colliders) {
        if (c->_body == b) {
            c->_body = nullptr;
            c->_pushedPosition = Vector3(NAN);
            SyncCollider(c);
        }
    }
    b->_world = nullptr;
    b->_spaceId = 0;
    _structureChanged = true;
}

void PhysicsWorld::RefreshBody(RigidBody* b) {
    if (b->_world != this) {
        return;
    }
    _space->SetBodyMass(b->_spaceId, b->_mass);
    _space->SetBodyKinematic(b->_spaceId, b->_isKinematic);
    _space->SetBodyGravity(b->_spaceId, b->_useGravity);
    _space->SetBodyConstraints(b->_spaceId, b->_constraints);
}

void PhysicsWorld::SyncBody(RigidBody* b) {
    RefreshBody(b); // fields may have been written directly (inspector)
    Transform* t = b->transform();
    int layer = b->gameObject()->layer();
    if (layer != b->_pushedLayer) {
        b->_pushedLayer = layer;
        _space->SetBodyLayer(b->_spaceId, layer);
    }
    Vector3 p = t->position();
    Quaternion q = t->rotation();
    bool nodeMoved = p != b->_nodePosition || q != b->_nodeRotation;
    b->_nodePosition = p;
    b->_nodeRotation = q;
    if (b->_hasMovePosition || b->_hasMoveRotation) {
        detail::SpacePose target = _space->BodyPose(b->_spaceId);
        if (nodeMoved) {
            target = detail::SpacePose{p, q};
        }
        if (b->_hasMovePosition) {
            target.position = b->_movePosition;
        }
        if (b->_hasMoveRotation) {
            target.rotation = b->_moveRotation;
        }
        _space->MoveBody(b->_spaceId, target);
    } else if (nodeMoved) {
        _space->SetBodyPose(b->_spaceId, detail::SpacePose{p, q});
    }
}

void PhysicsWorld::SyncAll() {
    for (RigidBody* b : _bodies) {
        SyncBody(b);
    }
    for (Collider* c : _colliders) {
        SyncCollider(c);
    }
    _structureChanged = false;
}

void PhysicsWorld::SyncTransforms() {
    SyncAll();
    _syncedFrame = Time::State().frameCount;
}

void PhysicsWorld::WriteBack() {
    for (RigidBody* b : _bodies) {
        bool moved = b->_hasMovePosition || b->_hasMoveRotation;
        b->_hasMovePosition = b->_hasMoveRotation = false;
        if (b->_isKinematic && !moved) {
            continue;
        }
        Transform* t = b->transform();
        detail::SpacePose pose = _space->BodyPose(b->_spaceId);
        // A fully locked rotation stays exactly what the node says.
        if (HasAll(b->_constraints, RigidBodyConstraints::FreezeRotation) && !moved) {
            t->SetPosition(pose.position);
        } else {
            t->SetPositionAndRotation(pose.position, pose.rotation);
        }
        b->_nodePosition = t->position();
        b->_nodeRotation = t->rotation();
    }
}

void PhysicsWorld::Simulate(float fixedDeltaTime) {
    SyncAll();
    _syncedFrame = Time::State().frameCount;
    _space->Step(fixedDeltaTime);
    ++_steps;
    WriteBack();
    PullEvents();
    Dispatch();
}

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, uint32_t layerMask,
                           RaycastHit& hit, bool hitTriggers) {
    // Queries see what was placed since the last step (objects built or moved this frame).
    if (_structureChanged || _syncedFrame != Time::State().frameCount) {
        SyncTransforms();
    }
    detail::SpaceRayHit h;
    if (!_space->Raycast(origin, direction, maxDistance, layerMask, hitTriggers, h)) {
        return false;
    }
    hit.point = h.point;
    hit.normal = h.normal;
    hit.distance = h.distance;
    hit.collider = static_cast<Collider*>(_space->ColliderUser(h.collider));
    return true;
}

// --- Trigger callbacks ---

void PhysicsWorld::PullEvents() {
    for (const detail::PairEvent& e : _space->TakeEvents()) {
        auto* a = static_cast<Collider*>(_space->ColliderUser(e.a));
        auto* b = static_cast<Collider*>(_space->ColliderUser(e.b));
        // A collider that was just removed is no longer in the space: find it among ours.
        if (!a || !b) {
            for (Collider* c : _colliders) {
                if (c->_spaceId == e.a) {
                    a = c;
                } else if (c->_spaceId == e.b) {
                    b = c;
                }
            }
        }
        if (!a || !b) {
            continue;
        }
        _queue.push_back(QueuedEvent{e.enter, e.a, e.b, a, b, a->_body, b->_body});
    }
}

void PhysicsWorld::Dispatch() {
    // Callbacks may disable colliders or deactivate objects; the exits that causes wait in the
    // queue until the current event has reached both sides.
    if (_dispatching) {
        return;
    }
    _dispatching = true;
    while (!_queue.empty()) {
        QueuedEvent e = _queue.front();
        _queue.pop_front();
        uint64_t key = PairKey(e.a, e.b);
        if (e.enter) {
            if (!_space->IsPairActive(e.a, e.b) || !_delivered.insert(key).second) {
                continue;
            }
        } else if (_delivered.erase(key) == 0) {
            continue; // its enter was never delivered
        }
        Deliver(e);
    }
    _dispatching = false;
}

void PhysicsWorld::Deliver(const QueuedEvent& e) {
    auto send = [&](GameObject* go, const Ref<Collider>& other) {
        const auto& components = go->components();
        for (size_t i = 0; i < components.size(); ++i) {
            if (!e.colliderA || !e.colliderB) {
                return false; // freed by a callback (a scene unload)
            }
            Component* c = components[i].get();
            if (e.enter) {
                c->OnTriggerEnter(*other);
            } else {
                c->OnTriggerExit(*other);
            }
        }
        return static_cast<bool>(e.colliderA) && static_cast<bool>(e.colliderB);
    };
    auto side = [&](const Ref<Collider>& self, const Ref<RigidBody>& body, const Ref<Collider>& other) {
        GameObject* go = self->gameObject();
        if (!send(go, other)) {
            return false;
        }
        // The body's object hears about the pairs of the colliders it carries, as its own.
        if (RigidBody* rb = body.get(); rb && rb->gameObject() != go) {
            return send(rb->gameObject(), other);
        }
        return true;
    };
    if (!e.colliderA || !e.colliderB) {
        return;
    }
    if (side(e.colliderA, e.bodyA, e.colliderB)) {
        side(e.colliderB, e.bodyB, e.colliderA);
    }
}

} // namespace meadow
