/*
 * Keeps components and the low-level physics space in step and delivers trigger callbacks. A step
 * pushes changed poses and fields into the space, advances it, writes body poses back to the
 * nodes, then queues and dispatches pair events. The _pushed fields on a component remember what
 * the space was last given, so unchanged ones are skipped. Events wait in one queue for Simulate
 * or EndOfFrame, except that a collider being destroyed has its own processed at once. _delivered
 * holds the pairs whose enter was accepted; an exit goes out only for those.
 */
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

// Gives a pair one key whichever id comes first: (7, 3) and (3, 7) both put 3 in the upper half
// and 7 in the lower.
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
    // Subtracts the body's position, then undoes its rotation: an unrotated body at (5, 0, 0) with
    // a centre at (6, 0, 0) gives (1, 0, 0). The body's scale is not divided out, so the offset
    // stays in world units.
    const Transform* bt = body->transform();
    Quaternion inv = glm::inverse(bt->rotation());
    return detail::SpacePose{inv * (world.position - bt->position()), inv * world.rotation};
}

// The last component differs by kind, so a box key never equals a capsule key even when the other
// numbers match.
Vector4 ShapeKey(const detail::ShapeDesc& d) {
    return d.kind == detail::ShapeDesc::Kind::Box ? Vector4(d.halfExtents, -1.f)
                                                  : Vector4(d.radius, d.height, 0.f, 1.f);
}

// The comparison is exact. NaN equals nothing, which Unregister(RigidBody*) uses to force a push.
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
        b->_attached.clear();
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

size_t PhysicsWorld::pendingExitCount() const {
    size_t n = 0;
    // Handled events stay in the vector, below _queueHead, until the whole queue has drained.
    // Those that Destroying took out of turn lie further on and are marked done.
    for (size_t i = _queueHead; i < _queue.size(); ++i) {
        n += !_queue[i].enter && !_queue[i].done;
    }
    return n;
}

RigidBody* PhysicsWorld::OwnerOf(const Collider* collider) const {
    if (_bodyByObject.empty()) {
        return nullptr;
    }
    // The nearest body is the collider's own object's, when it has one.
    if (collider->_body && collider->_body->gameObject() == collider->gameObject()) {
        return collider->_body;
    }
    // Walks up from the collider's own object and stops at the first one with a registered body; a
    // body that is not registered is passed over because it has no entry in the map.
    for (const Transform* t = collider->transform(); t; t = t->parent()) {
        auto it = _bodyByObject.find(t->gameObject());
        if (it != _bodyByObject.end()) {
            return it->second;
        }
    }
    return nullptr;
}

void PhysicsWorld::Attach(Collider* c, RigidBody* body) {
    if (c->_body == body) {
        return;
    }
    if (c->_body) {
        std::erase(c->_body->_attached, c);
    }
    c->_body = body;
    if (body) {
        body->_attached.push_back(c);
    }
}

// Fills the gap with the last item, so removal takes constant time but changes the list's order:
// removing A from [A, B, C] gives [C, B] with C in slot 0. The item must be in this list with a
// current _slot; removing the last one just writes it over itself.
template <class T> void PhysicsWorld::SwapRemove(std::vector<T*>& list, T* item) {
    T* last = list.back();
    list[item->_slot] = last;
    last->_slot = item->_slot;
    list.pop_back();
}

// --- Colliders ---

void PhysicsWorld::Register(Collider* c) {
    if (c->_world) {
        return;
    }
    c->_world = this;
    // The owner comes first because it decides whether the pose is in world space or relative to a
    // body.
    RigidBody* owner = OwnerOf(c);
    detail::ShapeDesc shape;
    c->_pushedScale = c->transform()->lossyScale();
    c->Describe(shape, c->_pushedScale);
    c->_pushedShape = ShapeKey(shape);
    detail::SpacePose pose = ColliderPose(c, owner);
    c->_pushedPosition = pose.position;
    c->_pushedRotation = pose.rotation;
    c->_pushedTrigger = c->isTrigger();
    c->_pushedLayer = c->layer();
    c->_pushedChanges = c->transform()->changeCount();
    c->_recheck = false;
    c->_spaceId = _space->AddCollider(owner ? owner->_spaceId : detail::PhysicsSpace::NONE, shape, pose,
                                      c->_pushedTrigger, c->_pushedLayer, c);
    // Cleared so that Attach cannot return early on a leftover value and miss adding the collider
    // to the body's _attached list.
    c->_body = nullptr;
    Attach(c, owner);
    c->_slot = _colliders.size();
    _colliders.push_back(c);
    // Makes the next Raycast sync again even if this frame has been synced already.
    _structureChanged = true;
}

void PhysicsWorld::Unregister(Collider* c) {
    if (c->_world != this) {
        return;
    }
    _space->RemoveCollider(c->_spaceId);
    // Its exits are resolved while it can still be named; they wait for the trigger phase.
    PullEvents(c);
    // Has to follow PullEvents, which copies c->_body into each queued event; cleared sooner, the
    // body's object would not hear of the exits. _spaceId is kept until then too, as PullEvents
    // recognizes the removed collider by it.
    Attach(c, nullptr);
    SwapRemove(_colliders, c);
    c->_world = nullptr;
    c->_spaceId = 0;
    _structureChanged = true;
}

void PhysicsWorld::Destroying(Collider* c) {
    auto queued = _queuedBy.find(c);
    if (queued == _queuedBy.end()) {
        return;
    }
    std::vector<size_t> mine;
    for (size_t i : queued->second) {
        const QueuedEvent& e = _queue[i];
        // The index may still list events that were dispatched or marked done, so each position is
        // checked before it is taken.
        if (i >= _queueHead && !e.done && (e.colliderA.get() == c || e.colliderB.get() == c)) {
            mine.push_back(i);
        }
    }
    _queuedBy.erase(queued);
    // Same order as in Dispatch: exits by the age of their pair, then enters, with ties in queue
    // order.
    std::stable_sort(mine.begin(), mine.end(), [&](size_t x, size_t y) { return Order(_queue[x]) < Order(_queue[y]); });
    // Exits that its partners' callbacks cause wait for the trigger phase, as usual.
    bool outer = _dispatching;
    _dispatching = true;
    for (size_t i : mine) {
        // Marked instead of erased, since erasing would shift the positions held in _queuedBy.
        // Dispatch skips the event when it gets there.
        _queue[i].done = true;
        QueuedEvent e = _queue[i]; // the queue may grow
        Process(e);
    }
    // Restored, not cleared: this can run inside a callback of Dispatch, whose loop is still
    // going.
    _dispatching = outer;
}

void PhysicsWorld::Forget(Collider* c) {
    if (c->_world != this) {
        return;
    }
    _space->RemoveCollider(c->_spaceId);
    // Nobody can be told: the collider is being freed.
    for (const detail::PairEvent& e : _space->TakeEvents()) {
        _delivered.erase(PairKey(e.a, e.b));
    }
    Attach(c, nullptr);
    SwapRemove(_colliders, c);
    c->_world = nullptr;
    c->_spaceId = 0;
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
    // A new owner changes the frame the pose is expressed in, so owner and pose go to the space
    // together, even if the numbers are the same as before.
    if (owner != c->_body) {
        Attach(c, owner);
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
    c->_pushedChanges = c->transform()->changeCount(); // read after the pose
    c->_recheck = false;
}

// --- Bodies ---

void PhysicsWorld::Register(RigidBody* b) {
    if (b->_world) {
        return;
    }
    // Set early because RefreshBody returns at once for a body that does not belong to this world.
    b->_world = this;
    const Transform* t = b->transform();
    b->_nodePosition = t->position();
    b->_nodeRotation = t->rotation();
    b->_pushedChanges = t->changeCount();
    b->_recheck = false;
    b->_spaceId = _space->AddBody(NodePose(t), b->_mass, b->_isKinematic);
    b->_pushedLayer = b->gameObject()->layer();
    _space->SetBodyLayer(b->_spaceId, b->_pushedLayer);
    RefreshBody(b);
    // Unregister saved these velocities, so a body that leaves and registers again carries on with
    // its motion.
    _space->SetBodyVelocity(b->_spaceId, b->_velocity);
    _space->SetBodyAngularVelocity(b->_spaceId, b->_angularVelocity);
    if (b->_hasPendingForces) {
        // The slot index is the ForceMode value. Each slot is zeroed once passed on, so another
        // registration does not apply the same force twice.
        for (size_t mode = 0; mode < b->_pendingForces.size(); ++mode) {
            if (b->_pendingForces[mode] != Vector3(0.f)) {
                _space->AddBodyForce(b->_spaceId, b->_pendingForces[mode], static_cast<ForceMode>(mode));
            }
            b->_pendingForces[mode] = Vector3(0.f);
        }
        b->_hasPendingForces = false;
    }
    b->_slot = _bodies.size();
    _bodies.push_back(b);
    _bodyByObject.emplace(b->gameObject(), b);
    _structureChanged = true;
    // Colliders already in the world on this object or below it now move with it.
    for (Collider* c : b->gameObject()->GetComponentsInChildren<Collider>(true)) {
        // OwnerOf reads _bodyByObject, so this must come after the emplace above. A collider with
        // a nearer body finds that one first and is left alone; one that belonged to a body
        // further up changes over.
        if (c->_world == this && OwnerOf(c) != c->_body) {
            SyncCollider(c);
        }
    }
}

void PhysicsWorld::Unregister(RigidBody* b) {
    if (b->_world != this) {
        return;
    }
    // The space forgets the body below, so its velocities are read back now for a later Register.
    b->_velocity = _space->BodyVelocity(b->_spaceId);
    b->_angularVelocity = _space->BodyAngularVelocity(b->_spaceId);
    auto it = _bodyByObject.find(b->gameObject());
    // Register's emplace keeps the first body of an object, so the entry may belong to another
    // body and must then stay. It has to go before the colliders are synced, or OwnerOf would find
    // this body again.
    if (it != _bodyByObject.end() && it->second == b) {
        _bodyByObject.erase(it);
    }
    SwapRemove(_bodies, b);
    // The space leaves its colliders static where they are; then they find their new owner.
    _space->RemoveBody(b->_spaceId);
    std::vector<Collider*> attached;
    // Empties the body's list at once and leaves the loop a list that Attach does not touch.
    attached.swap(b->_attached);
    for (Collider* c : attached) {
        // OwnerOf returns a cached body on the collider's own object without a look-up, so the
        // pointer has to be cleared first.
        c->_body = nullptr;
        // The remembered pose is relative to the body that left. NaN makes the comparison fail, so
        // a collider that ends up with no owner still gets its world pose pushed.
        c->_pushedPosition = Vector3(NAN);
        SyncCollider(c);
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
    Transform* t = b->transform();
    if (b->_recheck) {
        b->_recheck = false;
        RefreshBody(b); // the fields may have been written directly
    }
    int layer = b->gameObject()->layer();
    if (layer != b->_pushedLayer) {
        b->_pushedLayer = layer;
        _space->SetBodyLayer(b->_spaceId, layer);
    }
    Vector3 p = t->position();
    Quaternion q = t->rotation();
    // The remembered pose is the one last read from the node, also after a write-back, so the
    // simulation's own movement does not count as a node move.
    bool nodeMoved = p != b->_nodePosition || q != b->_nodeRotation;
    b->_nodePosition = p;
    b->_nodeRotation = q;
    b->_pushedChanges = t->changeCount();
    if (b->_hasMovePosition || b->_hasMoveRotation) {
        // A request for only position or only rotation takes the other part from the body's pose
        // in the space, or from the node if that has moved.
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
    // Only what changed since it was pushed is pushed again: a moved node (or a new parent), a
    // move request, a layer, fields handed out. Bodies and colliders registering, and setters,
    // push at once.
    for (RigidBody* b : _bodies) {
        if (b->_recheck || b->_hasMovePosition || b->_hasMoveRotation ||
            b->transform()->changeCount() != b->_pushedChanges || b->gameObject()->layer() != b->_pushedLayer) {
            SyncBody(b);
        }
    }
    for (Collider* c : _colliders) {
        if (c->_recheck || c->transform()->changeCount() != c->_pushedChanges || c->layer() != c->_pushedLayer) {
            SyncCollider(c);
        }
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
        // Move requests end here, after the step, and not in SyncBody, which a query may run
        // between steps: the request must still stand when the step comes.
        b->_hasMovePosition = b->_hasMoveRotation = false;
        // Without a move request a kinematic body follows its node, so nothing flows back.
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
        // Read back from the node instead of copied from pose: conversion through a parent can
        // round the values, and the exact comparison in SyncBody would take the difference for a
        // move.
        b->_nodePosition = t->position();
        b->_nodeRotation = t->rotation();
        b->_pushedChanges = t->changeCount();
    }
}

void PhysicsWorld::Simulate(float fixedDeltaTime) {
    SyncAll();
    _syncedFrame = Time::State().frameCount;
    _space->Step(fixedDeltaTime);
    ++_steps;
    // Nodes are updated before the dispatch, so trigger callbacks see the poses of this step.
    // Pulling events before it lets this step's pairs go out in the same call.
    WriteBack();
    PullEvents();
    FrameProfile::Scope timed(Runtime::Current() ? Runtime::Current()->profile() : nullptr, "triggers");
    Dispatch();
}

void PhysicsWorld::EndOfFrame() {
    FrameProfile::Scope timed(Runtime::Current() ? Runtime::Current()->profile() : nullptr, "triggers");
    Dispatch();
}

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, uint32_t layerMask,
                           RaycastHit& hit, bool hitTriggers) {
    // Queries see what was placed since the last step (objects built or moved this frame).
    if (_structureChanged || _syncedFrame != Time::State().frameCount) {
        SyncTransforms();
    }
    detail::SpaceRayHit h;
    // On a miss, hit keeps whatever the caller had in it.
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

void PhysicsWorld::PullEvents(Collider* removed) {
    for (const detail::PairEvent& e : _space->TakeEvents()) {
        auto* a = static_cast<Collider*>(_space->ColliderUser(e.a));
        auto* b = static_cast<Collider*>(_space->ColliderUser(e.b));
        // A collider that was just removed is no longer in the space.
        if (removed && !a && e.a == removed->_spaceId) {
            a = removed;
        }
        if (removed && !b && e.b == removed->_spaceId) {
            b = removed;
        }
        if (!a || !b) {
            continue;
        }
        // The bodies are recorded now because a collider may be detached or have another owner by
        // the time the event is delivered.
        _queue.push_back(QueuedEvent{e.enter, false, e.a, e.b, a, b, a->_body, b->_body});
        Index(_queue.size() - 1);
    }
}

void PhysicsWorld::Index(size_t i) {
    _queuedBy[_queue[i].colliderA.get()].push_back(i);
    _queuedBy[_queue[i].colliderB.get()].push_back(i);
}

// Exits sort by the number their pair got when its enter was accepted: exits of pairs 5 and 2 with
// one new enter run as 2, 5, enter. An exit without such a record gets 0, goes first and is
// dropped by Process.
uint64_t PhysicsWorld::Order(const QueuedEvent& e) const {
    if (e.enter) {
        return UINT64_MAX; // after every exit; among themselves in the space's order
    }
    auto it = _delivered.find(PairKey(e.a, e.b));
    return it == _delivered.end() ? 0 : it->second;
}

void PhysicsWorld::Dispatch() {
    // Callbacks may disable colliders or deactivate objects; the exits that causes are appended
    // and delivered once the current event has reached both sides.
    if (_dispatching) {
        return;
    }
    _dispatching = true;
    std::stable_sort(_queue.begin() + static_cast<std::ptrdiff_t>(_queueHead), _queue.end(),
                     [&](const QueuedEvent& x, const QueuedEvent& y) { return Order(x) < Order(y); });
    // Sorting moved the events, so the positions collected so far no longer hold and the index is
    // built again.
    _queuedBy.clear();
    for (size_t i = _queueHead; i < _queue.size(); ++i) {
        Index(i);
    }
    while (_queueHead < _queue.size()) {
        // The head moves on before the callbacks run, so a Destroying call made by one of them
        // does not pick up the current event a second time.
        QueuedEvent e = _queue[_queueHead++]; // the queue may grow
        if (!e.done) {
            Process(e);
        }
    }
    // Events appended by callbacks are handled by the same loop, after the sorted ones, so the
    // queue is cleared only when nothing is left.
    _queue.clear();
    _queuedBy.clear();
    _queueHead = 0;
    _dispatching = false;
}

bool PhysicsWorld::Alive(const Collider* c) {
    return c && c->IsAlive() && c->gameObject()->IsAlive();
}

void PhysicsWorld::Process(const QueuedEvent& e) {
    uint64_t key = PairKey(e.a, e.b);
    if (e.enter) {
        // Nothing enters a collider whose destroy is pending, nor is entered by one.
        if (!_space->IsPairActive(e.a, e.b) || !Alive(e.colliderA.get()) || !Alive(e.colliderB.get()) ||
            !_delivered.emplace(key, ++_pairsBegun).second) {
            return;
        }
    } else if (_delivered.erase(key) == 0) {
        return; // its enter was never delivered
    }
    Deliver(e);
}

// Tells the first collider's object, then its body's object if that is a different one, then does
// the same for the second collider. send returns false once either collider is gone, and that ends
// the whole delivery, since the callbacks need both.
void PhysicsWorld::Deliver(const QueuedEvent& e) {
    auto send = [&](GameObject* go, const Ref<Collider>& other) {
        const auto& components = go->components();
        // Goes by index and reads the size on every pass, because a callback may add or remove
        // components and an iterator would not survive that.
        for (size_t i = 0; i < components.size(); ++i) {
            if (!e.colliderA || !e.colliderB) {
                return false; // freed by a callback (a scene unload)
            }
            Component* c = components[i].get();
            if (!c->IsAlive()) {
                continue; // being destroyed
            }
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
