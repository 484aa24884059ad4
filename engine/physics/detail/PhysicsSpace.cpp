/*
 * Simulates rigid bodies and tracks trigger overlaps with two Bullet worlds: one holds solid
 * shapes and moves bodies, the other holds one object per collider for overlaps and ray casts.
 * Callers refer to bodies and colliders by id, and the records behind the ids own the Bullet
 * objects, whose user pointers lead back to them. Setters mostly record a change and mark the body
 * dirty, while query objects are usually updated at once. Step rebuilds dirty bodies, runs the
 * dynamics, carries colliders to the new poses and compares touching pairs with the previous
 * step's. The differences queue up as enter and exit events until TakeEvents collects them.
 */
#include "engine/physics/detail/PhysicsSpace.h"

#include "engine/physics/detail/CapsuleBoxAlgorithm.h"

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

namespace meadow::detail {

namespace {

btVector3 ToBt(const Vector3& v) {
    return btVector3(v.x, v.y, v.z);
}
Vector3 FromBt(const btVector3& v) {
    return Vector3(v.x(), v.y(), v.z());
}
btQuaternion ToBt(const Quaternion& q) {
    return btQuaternion(q.x, q.y, q.z, q.w);
}
// The component order differs: this constructor takes w first, Bullet's takes it last. Swapping
// them still compiles and gives a wrong rotation.
Quaternion FromBt(const btQuaternion& q) {
    return Quaternion(q.w(), q.x(), q.y(), q.z());
}
// Normalizing here keeps rotations that have drifted from unit length out of Bullet. A zero
// quaternion becomes the identity, which is what glm::normalize returns for it.
btTransform ToBt(const SpacePose& p) {
    return btTransform(ToBt(glm::normalize(p.rotation)), ToBt(p.position));
}
SpacePose FromBt(const btTransform& t) {
    return SpacePose{FromBt(t.getOrigin()), FromBt(t.getRotation())};
}

// The smaller id goes in the high half, so the order of the arguments does not matter: (7, 3) and
// (3, 7) both give 3 << 32 | 7. Sorting keys therefore sorts pairs by smaller id, then by larger.
uint64_t PairKey(uint32_t a, uint32_t b) {
    if (a > b) {
        std::swap(a, b);
    }
    return (static_cast<uint64_t>(a) << 32) | b;
}

// An out-of-range layer becomes 0, not the nearest valid one: -1 and LAYER_COUNT both map to 0.
// Records store the result, so layers can index layerMasks without another check.
int ClampLayer(int layer) {
    return layer < 0 || layer >= PhysicsSpace::LAYER_COUNT ? 0 : layer;
}

// User index of objects in the dynamics world; it says whether the user pointer is a BodyRec or a
// ColliderRec. Query objects carry the collider's id there instead, and their pointer leads to a
// ColliderRec.
constexpr int TAG_BODY = 1;
constexpr int TAG_STATIC = 2;

// Bullet keeps box margins inside the extents, so the box stays exact as long as the margin is
// smaller than its thinnest half extent.
std::unique_ptr<btCollisionShape> MakeShape(const ShapeDesc& d) {
    if (d.kind == ShapeDesc::Kind::Capsule) {
        float radius = std::max(std::fabs(d.radius), 1e-3f);
        // The height includes both caps, while Bullet wants just the part between them: height 2
        // with radius 0.5 leaves a cylinder of 1. A height below the diameter leaves 0, which is a
        // sphere.
        float cylinder = std::max(std::fabs(d.height) - 2.f * radius, 0.f);
        return std::make_unique<btCapsuleShape>(radius, cylinder);
    }
    btVector3 half(std::max(std::fabs(d.halfExtents.x), 1e-3f), std::max(std::fabs(d.halfExtents.y), 1e-3f),
                   std::max(std::fabs(d.halfExtents.z), 1e-3f));
    auto box = std::make_unique<btBoxShape>(half);
    // A box with a thinnest half extent of 0.05 gets a margin of 0.025; from 0.08 upward the
    // margin stays at 0.04.
    box->setMargin(std::min(0.04f, 0.5f * half[half.minAxis()]));
    return box;
}

} // namespace

struct ColliderRec;

// State of one body. The Bullet body points back to this record and to its compound or empty
// shape, so the record must not move in memory; the map holds it by unique_ptr for that reason.
struct BodyRec {
    PhysicsSpace::Id id = 0;
    size_t orderIndex = 0; // in Impl::bodyOrder
    float mass = 1.f;
    bool kinematic = false;
    bool useGravity = true;
    RigidBodyConstraints constraints = RigidBodyConstraints::None;
    int layer = 0;
    std::vector<ColliderRec*> colliders;
    btCompoundShape compound{true, 0}; // always built: its inertia is the body's
    btEmptyShape empty;
    // The body's world transform is the node's pose times `shift`: the pose of its one solid
    // collider when that collider is simulated as a plain shape away from the node (which Bullet's
    // pair algorithms handle far faster than through a compound), identity otherwise.
    btTransform shift = btTransform::getIdentity();
    bool shifted = false;
    std::unique_ptr<btRigidBody> rb;
    bool inWorld = false; // a kinematic body without a solid shape stays out of the dynamics world
    // Set by changes that need the Bullet body rebuilt. Step does that once before simulating,
    // however many setters ran in between, and a new body starts dirty so that its first step puts
    // it in the world.
    bool dirty = true;
    bool moved = false;    // MoveBody since the last step: place its colliders after it
    bool coasting = false; // a kinematic body out of the world that had a velocity at the last step
    // The four pending sums collect AddBodyForce calls until the next step, which turns them into
    // one velocity change and clears them.
    Vector3 pendingImpulse{0.f};
    Vector3 pendingVelocityChange{0.f};
    Vector3 pendingForce{0.f};
    Vector3 pendingAcceleration{0.f};
};

// One collider and the Bullet objects made from it. The shape is declared before the objects that
// point to it, so it is destroyed after them. The body's compound, or the body itself, may point
// to it as well, which is why ForgetShape must run before it is freed.
struct ColliderRec {
    PhysicsSpace::Id id = 0;
    BodyRec* body = nullptr;
    ShapeDesc desc;
    SpacePose pose; // relative to the body, or world when static
    bool trigger = false;
    int layer = 0;
    void* user = nullptr;
    // Mirrors `pairs` from the collider's side, so a removal can end its overlaps without a
    // search. Ids are kept rather than pointers, so a lookup can tell that a partner is gone.
    std::vector<PhysicsSpace::Id> partners; // the colliders it overlaps now
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> query; // always, in the query world
    std::unique_ptr<btRigidBody> staticSolid; // static solid colliders, in the dynamics world
};

// Bullet's default pools hold 4096 contact manifolds and 4096 pair algorithms per world, 4.4 MB
// written through at start; the farm keeps fewer than 10 manifolds alive in either world. Beyond
// the pool Bullet takes them from the heap, so the size bounds nothing.
namespace {
btDefaultCollisionConstructionInfo PoolSizes() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 256;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
    return info;
}
} // namespace

// Members are built top to bottom and destroyed in reverse: each world comes after the dispatcher
// and broadphase it uses, and the records come after both worlds.
struct PhysicsSpace::Impl {
    // Dynamics world: solid shapes only.
    btDefaultCollisionConfiguration dynConfig{PoolSizes()};
    btCollisionDispatcher dynDispatcher{&dynConfig};
    btDbvtBroadphase dynBroadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld dynWorld{&dynDispatcher, &dynBroadphase, &solver, &dynConfig};

    // Query world: one object per collider, for trigger overlaps and ray casts.
    btDefaultCollisionConfiguration queryConfig{PoolSizes()};
    btCollisionDispatcher queryDispatcher{&queryConfig};
    btDbvtBroadphase queryBroadphase;
    btCollisionWorld queryWorld{&queryDispatcher, &queryBroadphase, &queryConfig};

    // Bullet asks this when two bounding boxes start to overlap and then keeps the admitted pair.
    // A later change of layer or kind is not noticed until the object leaves the world and joins
    // it again. The callback replaces Bullet's own group and mask test.
    struct DynFilter : btOverlapFilterCallback {
        Impl* impl = nullptr;
        bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
            return impl->DynamicPairAllowed(static_cast<btCollisionObject*>(p0->m_clientObject),
                                            static_cast<btCollisionObject*>(p1->m_clientObject));
        }
    } dynFilter;
    struct QueryFilter : btOverlapFilterCallback {
        Impl* impl = nullptr;
        bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
            auto* a = static_cast<ColliderRec*>(static_cast<btCollisionObject*>(p0->m_clientObject)->getUserPointer());
            auto* b = static_cast<ColliderRec*>(static_cast<btCollisionObject*>(p1->m_clientObject)->getUserPointer());
            return impl->TriggerPairAllowed(*a, *b);
        }
    } queryFilter;

    // Bit b of entry a says whether layer a meets layer b; at the start each layer meets the
    // others and itself.
    std::array<uint32_t, LAYER_COUNT> layerMasks;
    Vector3 gravity{0.f, -9.81f, 0.f};
    // One counter serves bodies and colliders, and the ids of removed ones are not handed out
    // again, so a stale id finds nothing instead of a newer object.
    Id nextId = 1;
    std::unordered_map<Id, std::unique_ptr<BodyRec>> bodies;
    std::unordered_map<Id, std::unique_ptr<ColliderRec>> colliders;
    std::vector<BodyRec*> bodyOrder;    // the same calls give the same order, for a deterministic step
    std::vector<uint64_t> pairs;        // sorted; at the last step
    std::unordered_set<uint64_t> ended; // pairs of `pairs` ended since by a removal
    std::vector<uint64_t> scratch;
    std::vector<PairEvent> events;

    Impl() {
        layerMasks.fill(0xFFFFFFFFu);
        // Algorithms are registered per dispatcher, so both worlds need the call, and it has to
        // come before the first pair is given an algorithm.
        RegisterCapsuleBox(dynDispatcher);
        RegisterCapsuleBox(queryDispatcher);
        dynFilter.impl = this;
        queryFilter.impl = this;
        dynWorld.getPairCache()->setOverlapFilterCallback(&dynFilter);
        queryWorld.getPairCache()->setOverlapFilterCallback(&queryFilter);
        queryWorld.setForceUpdateAllAabbs(false);
        dynWorld.setGravity(ToBt(gravity));
    }

    // The maps are destroyed before the worlds, and Bullet's world destructor still visits the
    // objects it holds. They are taken out here so that it does not touch freed ones.
    ~Impl() {
        for (auto& [id, c] : colliders) {
            queryWorld.removeCollisionObject(c->query.get());
            if (c->staticSolid) {
                dynWorld.removeRigidBody(c->staticSolid.get());
            }
        }
        for (auto& [id, b] : bodies) {
            if (b->inWorld) {
                dynWorld.removeRigidBody(b->rb.get());
            }
        }
    }

    // Reads just row a, so the result is independent of the order of the pair only while the
    // matrix is symmetric.
    bool Interact(int a, int b) const { return (layerMasks[a] >> b) & 1u; }

    // An overlap counts when at least one side is a trigger, at least one belongs to a body, the
    // two are not on the same body and their layers meet. Two static colliders therefore do not
    // report each other, even if both are triggers.
    bool TriggerPairAllowed(const ColliderRec& a, const ColliderRec& b) const {
        return (a.trigger || b.trigger) && (a.body || b.body) && a.body != b.body && Interact(a.layer, b.layer);
    }

    // A pair needs at least one non-kinematic body, since nothing else can be pushed. For a body
    // the layer is the body's own, not that of its colliders; a static solid uses its collider's
    // layer.
    bool DynamicPairAllowed(const btCollisionObject* o0, const btCollisionObject* o1) const {
        const BodyRec* b0 =
            o0->getUserIndex() == TAG_BODY ? static_cast<const BodyRec*>(o0->getUserPointer()) : nullptr;
        const BodyRec* b1 =
            o1->getUserIndex() == TAG_BODY ? static_cast<const BodyRec*>(o1->getUserPointer()) : nullptr;
        bool dynamic0 = b0 && !b0->kinematic;
        bool dynamic1 = b1 && !b1->kinematic;
        if (!dynamic0 && !dynamic1) {
            return false;
        }
        int l0 = b0 ? b0->layer : static_cast<const ColliderRec*>(o0->getUserPointer())->layer;
        int l1 = b1 ? b1->layer : static_cast<const ColliderRec*>(o1->getUserPointer())->layer;
        return Interact(l0, l1);
    }

    // Undoes the shift, since the Bullet transform is node * shift. With a shift of (0, 1, 0) and
    // no rotation, a Bullet body at (5, 1, 0) belongs to a node at (5, 0, 0).
    static btTransform NodeOf(const BodyRec& b) {
        return b.shifted ? b.rb->getWorldTransform() * b.shift.inverse() : b.rb->getWorldTransform();
    }

    BodyRec* Body(Id id) const {
        auto it = bodies.find(id);
        return it == bodies.end() ? nullptr : it->second.get();
    }
    ColliderRec* Collider(Id id) const {
        auto it = colliders.find(id);
        return it == colliders.end() ? nullptr : it->second.get();
    }

    btTransform WorldOf(const ColliderRec& c) const { return c.body ? NodeOf(*c.body) * ToBt(c.pose) : ToBt(c.pose); }

    // (Re)inserts the collider's objects; called after any change of body, shape, trigger or layer,
    // so that both broadphases filter its pairs again.
    void Insert(ColliderRec& c) {
        if (c.query) {
            queryWorld.removeCollisionObject(c.query.get());
        }
        if (c.staticSolid) {
            dynWorld.removeRigidBody(c.staticSolid.get());
            c.staticSolid.reset();
        }
        c.query = std::make_unique<btCollisionObject>();
        c.query->setCollisionShape(c.shape.get());
        c.query->setUserPointer(&c);
        c.query->setUserIndex(static_cast<int>(c.id));
        c.query->setWorldTransform(WorldOf(c));
        if (c.body) {
            c.query->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT |
                                       btCollisionObject::CF_NO_CONTACT_RESPONSE);
            // Bullet's dispatcher skips a pair when both objects are inactive. Body colliders stay
            // active so that they are still tested against the sleeping static ones.
            c.query->forceActivationState(DISABLE_DEACTIVATION);
        } else {
            c.query->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
            c.query->forceActivationState(ISLAND_SLEEPING);
        }
        queryWorld.addCollisionObject(c.query.get());
        if (!c.body && !c.trigger) {
            // Zero mass makes the Bullet body static. Bullet multiplies the friction of the two
            // sides, so zero here and in AddBody leaves contacts without friction.
            btRigidBody::btRigidBodyConstructionInfo info(0.f, nullptr, c.shape.get());
            info.m_startWorldTransform = ToBt(c.pose);
            info.m_friction = 0.f;
            info.m_restitution = 0.f;
            c.staticSolid = std::make_unique<btRigidBody>(info);
            c.staticSolid->setUserPointer(&c);
            c.staticSolid->setUserIndex(TAG_STATIC);
            dynWorld.addRigidBody(c.staticSolid.get());
        }
        // A solid collider takes part in the dynamics through its body's compound or plain shape,
        // which Rebuild has to make anew. Triggers are not part of it.
        if (c.body && !c.trigger) {
            c.body->dirty = true;
        }
    }

    // Leaves c.pose relative to the old body. Once the body is null the pose is read as a world
    // pose, so the caller has to set a fitting one before Insert. Overlaps are not ended here.
    void Detach(ColliderRec& c) {
        if (!c.body) {
            return;
        }
        auto& list = c.body->colliders;
        list.erase(std::remove(list.begin(), list.end(), &c), list.end());
        // The compound may not keep a shape that is about to be freed, not even until the rebuild.
        ForgetShape(*c.body, c.shape.get());
        c.body = nullptr;
    }

    // Neither the compound nor the body may keep a shape that is about to be freed, not even until
    // the rebuild.
    static void ForgetShape(BodyRec& b, btCollisionShape* shape) {
        b.compound.removeChildShape(shape);
        if (b.rb->getCollisionShape() == shape) {
            // The body may still be in the world until the next step, and there it needs some
            // shape; the empty one stands in until Rebuild.
            b.rb->setCollisionShape(&b.empty);
        }
        b.dirty = true;
    }

    // The one solid collider a body can be simulated by directly, or null: its pose must be the
    // node's, or the body may not turn (then the body is carried at the collider's pose).
    static ColliderRec* PlainCollider(const BodyRec& b) {
        ColliderRec* only = nullptr;
        for (ColliderRec* c : b.colliders) {
            if (!c->trigger) {
                if (only) {
                    return nullptr;
                }
                only = c;
            }
        }
        if (!only) {
            return nullptr;
        }
        const bool atNode =
            only->pose.position == Vector3(0.f) && only->pose.rotation == Quaternion(1.f, 0.f, 0.f, 0.f);
        // Bullet turns a body about its own origin, so carrying a turning body at the collider's
        // pose would move the pivot. For a kinematic one it would also mix the turn into the
        // derived linear velocity.
        const bool fixedTurn = !b.kinematic && HasAll(b.constraints, RigidBodyConstraints::FreezeRotation);
        return atNode || fixedTurn ? only : nullptr;
    }

    void PlaceBodyColliders(BodyRec& b) {
        const btTransform t = NodeOf(b);
        for (ColliderRec* c : b.colliders) {
            c->query->setWorldTransform(t * ToBt(c->pose));
            // Step asks the query world just for overlapping pairs and contacts, and neither call
            // refreshes bounding boxes. Code that moves a query object has to update its box
            // itself, or overlaps and rays keep using the old place.
            queryWorld.updateSingleAabb(c->query.get());
        }
    }

    // Compound of the body's solid colliders, mass properties and flags; the body leaves and
    // rejoins the world so that its pairs are filtered again.
    void Rebuild(BodyRec& b) {
        if (b.inWorld) {
            dynWorld.removeRigidBody(b.rb.get());
            b.inWorld = false;
        }
        while (b.compound.getNumChildShapes() > 0) {
            b.compound.removeChildShapeByIndex(b.compound.getNumChildShapes() - 1);
        }
        for (ColliderRec* c : b.colliders) {
            if (!c->trigger) {
                b.compound.addChildShape(ToBt(c->pose), c->shape.get());
            }
        }
        bool hasShape = b.compound.getNumChildShapes() > 0;
        ColliderRec* plain = PlainCollider(b);
        const btTransform shift = plain ? ToBt(plain->pose) : btTransform::getIdentity();
        // The node must stay where it is when the shift changes, so both transforms go back to the
        // node and out by the new shift. With a shift going from none to (0, 1, 0), a body at (5,
        // 0, 0) moves to (5, 1, 0) and NodeOf still gives (5, 0, 0). If the interpolation
        // transform kept the old shift, a kinematic body would show the difference as velocity.
        if (!(shift == b.shift)) {
            const btTransform back = b.shift.inverse();
            const btTransform node = b.rb->getWorldTransform() * back;
            const btTransform interpolated = b.rb->getInterpolationWorldTransform() * back;
            b.shift = shift;
            b.shifted = !(shift == btTransform::getIdentity());
            b.rb->setWorldTransform(node * shift);
            b.rb->setInterpolationWorldTransform(interpolated * shift);
        }
        b.rb->setCollisionShape(plain      ? plain->shape.get()
                                : hasShape ? static_cast<btCollisionShape*>(&b.compound)
                                           : &b.empty);
        // Read before setMassProps and written back after it: a mass of 0 makes Bullet add the
        // static flag, and the later write drops it, so the body ends up kinematic and not static.
        int flags =
            b.rb->getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
        if (b.kinematic) {
            b.rb->setMassProps(0.f, btVector3(0, 0, 0));
            flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        } else {
            // Bullet treats a mass of 0 as static, so a dynamic body gets at least 1e-4. The same
            // floor applies in AddBody and in Step.
            float mass = std::max(b.mass, 1e-4f);
            btVector3 inertia(0, 0, 0);
            if (hasShape) {
                b.compound.calculateLocalInertia(mass, inertia);
            }
            b.rb->setMassProps(mass, inertia);
        }
        b.rb->setCollisionFlags(flags);
        b.rb->updateInertiaTensor();
        ApplyFactors(b);
        // addRigidBody gives the world's gravity to dynamic bodies without this flag, so clearing
        // it is enough to turn gravity on. With the flag set Bullet leaves the old value in place,
        // so it has to be zeroed here.
        if (b.useGravity && !b.kinematic) {
            b.rb->setFlags(b.rb->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        } else {
            b.rb->setFlags(b.rb->getFlags() | BT_DISABLE_WORLD_GRAVITY);
            b.rb->setGravity(btVector3(0, 0, 0));
        }
        // Keeps the body from falling asleep. Bullet also derives no velocity for a sleeping
        // kinematic body, and addRigidBody would otherwise put one to sleep.
        b.rb->forceActivationState(DISABLE_DEACTIVATION);
        // It could neither push nor be pushed: out of the world it costs the step nothing.
        if (hasShape || !b.kinematic) {
            dynWorld.addRigidBody(b.rb.get());
            b.inWorld = true;
        }
        b.dirty = false;
    }

    // A locked axis gets factor 0 and a free one 1. Bullet scales the velocity changes it applies
    // by these, and the setters here multiply by them as well, so a locked axis gains no speed.
    static void ApplyFactors(BodyRec& b) {
        auto free = [&](RigidBodyConstraints f) { return HasAll(b.constraints, f) ? 0.f : 1.f; };
        b.rb->setLinearFactor(btVector3(free(RigidBodyConstraints::FreezePositionX),
                                        free(RigidBodyConstraints::FreezePositionY),
                                        free(RigidBodyConstraints::FreezePositionZ)));
        b.rb->setAngularFactor(btVector3(free(RigidBodyConstraints::FreezeRotationX),
                                         free(RigidBodyConstraints::FreezeRotationY),
                                         free(RigidBodyConstraints::FreezeRotationZ)));
    }

    // Reports the end of the collider's overlaps at once, ordered by partner id. `pairs` stays
    // sorted and unchanged until the next step; `ended` marks the keys so that they are neither
    // reported again nor counted as active. Dropping the id from each partner's list prevents a
    // second report if the partner is removed too.
    void EndPairsOf(ColliderRec& c) {
        std::sort(c.partners.begin(), c.partners.end());
        for (Id other : c.partners) {
            events.push_back(PairEvent{false, std::min(c.id, other), std::max(c.id, other)});
            ended.insert(PairKey(c.id, other));
            if (ColliderRec* o = Collider(other)) {
                std::erase(o->partners, c.id);
            }
        }
        c.partners.clear();
    }

    void Unlink(uint64_t key) {
        Id a = static_cast<Id>(key >> 32);
        Id b = static_cast<Id>(key);
        if (ColliderRec* ca = Collider(a)) {
            std::erase(ca->partners, b);
        }
        if (ColliderRec* cb = Collider(b)) {
            std::erase(cb->partners, a);
        }
    }

    // No null checks are needed: the keys come from contacts just read from the query world, whose
    // objects belong to living records.
    void Link(uint64_t key) {
        Id a = static_cast<Id>(key >> 32);
        Id b = static_cast<Id>(key);
        Collider(a)->partners.push_back(b);
        Collider(b)->partners.push_back(a);
    }

    // Turns the query world's contacts into a sorted key list and merges it with the last one.
    // With old pairs 1-2 and 1-3 and new pairs 1-3 and 2-4, it reports the exit of 1-2 and the
    // enter of 2-4, and 1-3 causes no event.
    void UpdatePairs() {
        scratch.clear();
        int count = queryDispatcher.getNumManifolds();
        for (int i = 0; i < count; ++i) {
            btPersistentManifold* m = queryDispatcher.getManifoldByIndexInternal(i);
            bool touching = false;
            for (int p = 0; p < m->getNumContacts() && !touching; ++p) {
                // Bullet also keeps contact points of shapes that are close but apart, with a
                // positive distance, so a manifold alone does not prove an overlap.
                touching = m->getContactPoint(p).getDistance() <= 0.f;
            }
            if (!touching) {
                continue;
            }
            auto* a = static_cast<ColliderRec*>(m->getBody0()->getUserPointer());
            auto* b = static_cast<ColliderRec*>(m->getBody1()->getUserPointer());
            // Flags or layers may have changed since the broadphase admitted the pair.
            if (TriggerPairAllowed(*a, *b)) {
                scratch.push_back(PairKey(a->id, b->id));
            }
        }
        std::sort(scratch.begin(), scratch.end());
        // The merge relies on sorted lists without duplicates; a repeated key would count as a
        // second enter.
        scratch.erase(std::unique(scratch.begin(), scratch.end()), scratch.end());
        // Enters are held back so that a step's exits come first in the queue, whatever the order
        // of the keys.
        std::vector<PairEvent> enters;
        size_t i = 0, j = 0;
        while (i < pairs.size() || j < scratch.size()) {
            if (j == scratch.size() || (i < pairs.size() && pairs[i] < scratch[j])) {
                if (!ended.count(pairs[i])) { // a removal has reported it already
                    events.push_back(PairEvent{false, static_cast<Id>(pairs[i] >> 32), static_cast<Id>(pairs[i])});
                    Unlink(pairs[i]);
                }
                ++i;
            } else if (i == pairs.size() || scratch[j] < pairs[i]) {
                enters.push_back(PairEvent{true, static_cast<Id>(scratch[j] >> 32), static_cast<Id>(scratch[j])});
                Link(scratch[j]);
                ++j;
            } else {
                ++i;
                ++j;
            }
        }
        events.insert(events.end(), enters.begin(), enters.end());
        // The swap makes the new list current and keeps the old buffer for the next step. From
        // here on `pairs` holds no removed collider, so `ended` can start empty.
        pairs.swap(scratch);
        ended.clear();
    }
};

PhysicsSpace::PhysicsSpace() : _impl(std::make_unique<Impl>()) {}
PhysicsSpace::~PhysicsSpace() = default;

void PhysicsSpace::SetGravity(const Vector3& gravity) {
    _impl->gravity = gravity;
    _impl->dynWorld.setGravity(ToBt(gravity));
    // The world passes gravity on just to bodies it already holds; the loop also reaches those
    // still waiting for their first step.
    for (BodyRec* b : _impl->bodyOrder) {
        if (b->useGravity && !b->kinematic) {
            b->rb->setGravity(ToBt(gravity));
        }
    }
}

Vector3 PhysicsSpace::gravity() const {
    return _impl->gravity;
}

// Colliders are filtered again now and bodies at the next step. Overlaps that the new matrix
// forbids get their exit event in that step.
void PhysicsSpace::SetLayerMatrix(const std::array<uint32_t, LAYER_COUNT>& masks) {
    _impl->layerMasks = masks;
    // Pairs already in the caches were admitted under the old matrix.
    for (auto& [id, c] : _impl->colliders) {
        _impl->Insert(*c);
    }
    for (BodyRec* b : _impl->bodyOrder) {
        b->dirty = true;
    }
}

bool PhysicsSpace::LayersInteract(int a, int b) const {
    return _impl->Interact(ClampLayer(a), ClampLayer(b));
}

// The body is not yet in the dynamics world and is built as a dynamic one; the first Rebuild
// applies the kinematic flag and adds it. Its pose can be read and set before that.
PhysicsSpace::Id PhysicsSpace::AddBody(const SpacePose& pose, float mass, bool kinematic) {
    auto rec = std::make_unique<BodyRec>();
    rec->id = _impl->nextId++;
    rec->mass = mass;
    rec->kinematic = kinematic;
    btRigidBody::btRigidBodyConstructionInfo info(std::max(mass, 1e-4f), nullptr, &rec->empty);
    info.m_startWorldTransform = ToBt(pose);
    info.m_friction = 0.f;
    info.m_rollingFriction = 0.f;
    info.m_restitution = 0.f;
    rec->rb = std::make_unique<btRigidBody>(info);
    rec->rb->setUserPointer(rec.get());
    rec->rb->setUserIndex(TAG_BODY);
    rec->rb->setGravity(ToBt(_impl->gravity));
    Id id = rec->id;
    rec->orderIndex = _impl->bodyOrder.size();
    _impl->bodyOrder.push_back(rec.get());
    _impl->bodies.emplace(id, std::move(rec));
    return id;
}

// The body's colliders survive: they become static at their present world pose, and solid ones
// then block other bodies as static solids.
void PhysicsSpace::RemoveBody(Id id) {
    BodyRec* b = _impl->Body(id);
    if (!b) {
        return;
    }
    btTransform t = Impl::NodeOf(*b);
    // A copy, because Detach erases from the body's own list during the loop.
    std::vector<ColliderRec*> attached = b->colliders;
    for (ColliderRec* c : attached) {
        c->pose = FromBt(t * ToBt(c->pose));
        _impl->Detach(*c);
        _impl->Insert(*c);
    }
    if (b->inWorld) {
        _impl->dynWorld.removeRigidBody(b->rb.get());
    }
    auto& order = _impl->bodyOrder;
    // The last body fills the gap, so removal takes constant time: removing B from A B C D leaves
    // A D C. If the body is itself the last, it is assigned to its own place and then popped.
    order[b->orderIndex] = order.back();
    order[b->orderIndex]->orderIndex = b->orderIndex;
    order.pop_back();
    _impl->bodies.erase(id);
}

// Teleports the body. Setting the interpolation transform too keeps a kinematic body from getting
// a velocity out of the jump; a dynamic body keeps the velocity it had. The colliders follow at
// once, so ray casts see the new place before the next step.
void PhysicsSpace::SetBodyPose(Id id, const SpacePose& pose) {
    BodyRec* b = _impl->Body(id);
    if (!b) {
        return;
    }
    btTransform t = ToBt(pose) * b->shift;
    b->rb->setWorldTransform(t);
    b->rb->setInterpolationWorldTransform(t);
    if (b->kinematic) {
        b->rb->setLinearVelocity(btVector3(0, 0, 0));
        b->rb->setAngularVelocity(btVector3(0, 0, 0));
    }
    if (b->inWorld) {
        _impl->dynWorld.updateSingleAabb(b->rb.get());
    }
    _impl->PlaceBodyColliders(*b);
}

void PhysicsSpace::MoveBody(Id id, const SpacePose& pose) {
    BodyRec* b = _impl->Body(id);
    if (!b) {
        return;
    }
    if (!b->kinematic) {
        SetBodyPose(id, pose);
        return;
    }
    // Bullet derives the kinematic velocity from the interpolation transform to this one.
    b->rb->setWorldTransform(ToBt(pose) * b->shift);
    b->moved = true;
}

SpacePose PhysicsSpace::BodyPose(Id id) const {
    BodyRec* b = _impl->Body(id);
    return b ? FromBt(Impl::NodeOf(*b)) : SpacePose{};
}

void PhysicsSpace::SetBodyMass(Id id, float mass) {
    if (BodyRec* b = _impl->Body(id); b && b->mass != mass) {
        b->mass = mass;
        b->dirty = true;
    }
}

void PhysicsSpace::SetBodyKinematic(Id id, bool kinematic) {
    if (BodyRec* b = _impl->Body(id); b && b->kinematic != kinematic) {
        b->kinematic = kinematic;
        // With both transforms equal and the velocities cleared, the next step derives no movement
        // from the dynamic past. Switching back to dynamic leaves the current velocity in place.
        if (kinematic) {
            b->rb->setLinearVelocity(btVector3(0, 0, 0));
            b->rb->setAngularVelocity(btVector3(0, 0, 0));
            b->rb->setInterpolationWorldTransform(b->rb->getWorldTransform());
        }
        b->dirty = true;
    }
}

void PhysicsSpace::SetBodyGravity(Id id, bool useGravity) {
    if (BodyRec* b = _impl->Body(id); b && b->useGravity != useGravity) {
        b->useGravity = useGravity;
        b->dirty = true;
    }
}

void PhysicsSpace::SetBodyConstraints(Id id, RigidBodyConstraints constraints) {
    if (BodyRec* b = _impl->Body(id); b && b->constraints != constraints) {
        // Whether the body may be carried at its collider's pose depends on its turning.
        if (HasAll(b->constraints, RigidBodyConstraints::FreezeRotation) !=
            HasAll(constraints, RigidBodyConstraints::FreezeRotation)) {
            b->dirty = true;
        }
        b->constraints = constraints;
        Impl::ApplyFactors(*b);
        // The factors limit just new changes, so speed already present on a newly locked axis has
        // to be removed here: freezing Y turns (1, -3, 0) into (1, 0, 0).
        btVector3 v = b->rb->getLinearVelocity() * b->rb->getLinearFactor();
        btVector3 w = b->rb->getAngularVelocity() * b->rb->getAngularFactor();
        b->rb->setLinearVelocity(v);
        b->rb->setAngularVelocity(w);
    }
}

// Affects contacts in the dynamics world alone. Trigger overlaps and ray casts go by the layer of
// each collider.
void PhysicsSpace::SetBodyLayer(Id id, int layer) {
    if (BodyRec* b = _impl->Body(id); b && b->layer != ClampLayer(layer)) {
        b->layer = ClampLayer(layer);
        b->dirty = true;
    }
}

// For a kinematic body this is the velocity derived from its move in the last step.
Vector3 PhysicsSpace::BodyVelocity(Id id) const {
    BodyRec* b = _impl->Body(id);
    return b ? FromBt(b->rb->getLinearVelocity()) : Vector3(0.f);
}

void PhysicsSpace::SetBodyVelocity(Id id, const Vector3& velocity) {
    if (BodyRec* b = _impl->Body(id); b && !b->kinematic) {
        b->rb->setLinearVelocity(ToBt(velocity) * b->rb->getLinearFactor());
    }
}

Vector3 PhysicsSpace::BodyAngularVelocity(Id id) const {
    BodyRec* b = _impl->Body(id);
    return b ? FromBt(b->rb->getAngularVelocity()) : Vector3(0.f);
}

void PhysicsSpace::SetBodyAngularVelocity(Id id, const Vector3& velocity) {
    if (BodyRec* b = _impl->Body(id); b && !b->kinematic) {
        b->rb->setAngularVelocity(ToBt(velocity) * b->rb->getAngularFactor());
    }
}

// Nothing reaches Bullet until the next step. Calls on a kinematic body are dropped, not kept for
// when it turns dynamic.
void PhysicsSpace::AddBodyForce(Id id, const Vector3& force, ForceMode mode) {
    BodyRec* b = _impl->Body(id);
    if (!b || b->kinematic) {
        return;
    }
    switch (mode) {
    case ForceMode::Force:
        b->pendingForce += force;
        break;
    case ForceMode::Impulse:
        b->pendingImpulse += force;
        break;
    case ForceMode::VelocityChange:
        b->pendingVelocityChange += force;
        break;
    case ForceMode::Acceleration:
        b->pendingAcceleration += force;
        break;
    }
}

PhysicsSpace::Id PhysicsSpace::AddCollider(Id body, const ShapeDesc& shape, const SpacePose& pose, bool trigger,
                                           int layer, void* user) {
    auto rec = std::make_unique<ColliderRec>();
    rec->id = _impl->nextId++;
    // An id that matches no body gives null, and the collider is then static with `pose` read as a
    // world pose.
    rec->body = _impl->Body(body);
    rec->desc = shape;
    rec->pose = pose;
    rec->trigger = trigger;
    rec->layer = ClampLayer(layer);
    rec->user = user;
    rec->shape = MakeShape(shape);
    if (rec->body) {
        rec->body->colliders.push_back(rec.get());
    }
    ColliderRec& c = *rec;
    _impl->colliders.emplace(c.id, std::move(rec));
    // Has to follow the lines above, since Insert reads the record's shape, body, pose, layer and
    // trigger flag. Ray casts can hit the collider from now on, while overlaps wait for the next
    // step.
    _impl->Insert(c);
    return c.id;
}

void PhysicsSpace::RemoveCollider(Id id) {
    ColliderRec* c = _impl->Collider(id);
    if (!c) {
        return;
    }
    // The order matters: ending the pairs needs the record and its partner list, then the body and
    // both worlds must let go of its shape and objects, and only then may the record be freed.
    _impl->EndPairsOf(*c);
    _impl->Detach(*c);
    _impl->queryWorld.removeCollisionObject(c->query.get());
    if (c->staticSolid) {
        _impl->dynWorld.removeRigidBody(c->staticSolid.get());
    }
    _impl->colliders.erase(id);
}

void PhysicsSpace::SetColliderShape(Id id, const ShapeDesc& shape) {
    ColliderRec* c = _impl->Collider(id);
    if (!c) {
        return;
    }
    c->desc = shape;
    if (c->body) {
        Impl::ForgetShape(*c->body, c->shape.get());
    }
    // The old shape outlives the removal of the objects that use it.
    std::unique_ptr<btCollisionShape> old = std::move(c->shape);
    c->shape = MakeShape(shape);
    _impl->Insert(*c);
}

void PhysicsSpace::SetColliderPose(Id id, const SpacePose& pose) {
    ColliderRec* c = _impl->Collider(id);
    if (!c) {
        return;
    }
    c->pose = pose;
    if (c->body) {
        // The compound and the shift are both derived from a solid collider's pose, so the body
        // has to be rebuilt. A trigger exists just in the query world, and moving its object is
        // enough.
        if (!c->trigger) {
            c->body->dirty = true;
        }
        c->query->setWorldTransform(_impl->WorldOf(*c));
        _impl->queryWorld.updateSingleAabb(c->query.get());
        return;
    }
    btTransform t = ToBt(pose);
    c->query->setWorldTransform(t);
    _impl->queryWorld.updateSingleAabb(c->query.get());
    if (c->staticSolid) {
        c->staticSolid->setWorldTransform(t);
        _impl->dynWorld.updateSingleAabb(c->staticSolid.get());
    }
}

void PhysicsSpace::SetColliderTrigger(Id id, bool trigger) {
    ColliderRec* c = _impl->Collider(id);
    if (!c || c->trigger == trigger) {
        return;
    }
    c->trigger = trigger;
    if (c->body) {
        // Insert marks the body just for a solid collider, so one that has turned into a trigger
        // would otherwise stay in the body's shape.
        c->body->dirty = true;
    }
    _impl->Insert(*c);
}

void PhysicsSpace::SetColliderLayer(Id id, int layer) {
    ColliderRec* c = _impl->Collider(id);
    if (!c || c->layer == ClampLayer(layer)) {
        return;
    }
    c->layer = ClampLayer(layer);
    _impl->Insert(*c);
}

// The pose is relative to the new body, or a world pose if the id matches none, which makes the
// collider static. Current overlaps are not ended here; the next step decides which remain.
void PhysicsSpace::AttachCollider(Id id, Id body, const SpacePose& pose) {
    ColliderRec* c = _impl->Collider(id);
    if (!c) {
        return;
    }
    BodyRec* b = _impl->Body(body);
    if (b == c->body) {
        SetColliderPose(id, pose);
        return;
    }
    _impl->Detach(*c);
    c->body = b;
    c->pose = pose;
    if (b) {
        b->colliders.push_back(c);
    }
    _impl->Insert(*c);
}

void* PhysicsSpace::ColliderUser(Id id) const {
    ColliderRec* c = _impl->Collider(id);
    return c ? c->user : nullptr;
}

PhysicsSpace::Id PhysicsSpace::ColliderBody(Id id) const {
    ColliderRec* c = _impl->Collider(id);
    return c && c->body ? c->body->id : NONE;
}

bool PhysicsSpace::HasCollider(Id id) const {
    return _impl->Collider(id) != nullptr;
}

// A dt of zero or less changes nothing: pending forces, moves and dirty marks wait for the next
// real step.
void PhysicsSpace::Step(float dt) {
    Impl& s = *_impl;
    if (dt <= 0.f) {
        return;
    }
    // Pose of a body with locked axes, taken after its Rebuild so that it already includes the
    // current shift.
    struct Frozen {
        BodyRec* body;
        btVector3 position;
        btQuaternion rotation;
    };
    std::vector<Frozen> frozen;
    for (BodyRec* b : s.bodyOrder) {
        if (b->dirty) {
            s.Rebuild(*b);
        }
        if (b->kinematic && !b->inWorld && (b->moved || b->coasting)) {
            // What the dynamics world does for its kinematic bodies: the velocity of this step's move.
            b->rb->saveKinematicState(dt);
            // The step after a move runs once more, finds equal transforms and brings the velocity
            // back to zero; after that a resting body is skipped.
            b->coasting = b->moved;
        }
        if (!b->kinematic) {
            float invMass = 1.f / std::max(b->mass, 1e-4f);
            // Impulses and velocity changes count once, forces and accelerations over dt. With
            // mass 2, impulse 4, force 10, acceleration 5 and dt 0.02 this gives 4 / 2 + (10 / 2 +
            // 5) * 0.02 = 2.2. Gravity is not included, as Bullet adds it.
            Vector3 dv = b->pendingImpulse * invMass + b->pendingVelocityChange +
                         (b->pendingForce * invMass + b->pendingAcceleration) * dt;
            if (dv != Vector3(0.f)) {
                b->rb->setLinearVelocity(b->rb->getLinearVelocity() + ToBt(dv) * b->rb->getLinearFactor());
            }
            if ((b->constraints & RigidBodyConstraints::FreezeAll) != RigidBodyConstraints::None) {
                frozen.push_back({b, b->rb->getWorldTransform().getOrigin(), b->rb->getWorldTransform().getRotation()});
            }
        }
        b->pendingImpulse = b->pendingVelocityChange = b->pendingForce = b->pendingAcceleration = Vector3(0.f);
    }

    // With 0 as the maximum number of substeps Bullet takes one step of exactly dt and carries no
    // remainder over to the next call.
    s.dynWorld.stepSimulation(dt, 0, dt);

    // The solver's corrections can still nudge a locked axis; the simulation may not move it at all.
    for (Frozen& f : frozen) {
        btTransform t = f.body->rb->getWorldTransform();
        btVector3 p = t.getOrigin();
        btVector3 lin = f.body->rb->getLinearFactor();
        for (int axis = 0; axis < 3; ++axis) {
            if (lin[axis] == 0.f) {
                p[axis] = f.position[axis];
            }
        }
        t.setOrigin(p);
        // The old rotation is restored just when all three axes are locked; with one or two
        // locked, the angular factor alone holds them.
        if (HasAll(f.body->constraints, RigidBodyConstraints::FreezeRotation)) {
            t.setRotation(f.rotation);
            f.body->rb->setAngularVelocity(btVector3(0, 0, 0));
        }
        f.body->rb->setWorldTransform(t);
        f.body->rb->setInterpolationWorldTransform(t);
    }

    // Only what moved is placed again: resting kinematic bodies and static colliders cost nothing.
    for (BodyRec* b : s.bodyOrder) {
        // Dynamic bodies are placed each step, kinematic ones just after MoveBody. SetBodyPose and
        // the collider setters have already placed theirs.
        if (!b->colliders.empty() && (!b->kinematic || b->moved)) {
            s.PlaceBodyColliders(*b);
        }
        b->moved = false;
    }
    // The order is fixed: boxes must be in place before pairs are sought, and contacts must be
    // refreshed before UpdatePairs reads them, or events would describe an earlier pose.
    s.queryWorld.computeOverlappingPairs();
    s.queryDispatcher.dispatchAllCollisionPairs(s.queryWorld.getPairCache(), s.queryWorld.getDispatchInfo(),
                                                &s.queryDispatcher);
    s.UpdatePairs();
}

// Events from several steps and removals add up until taken. An exit may name a collider that has
// been removed, for which ColliderUser returns null.
std::vector<PairEvent> PhysicsSpace::TakeEvents() {
    std::vector<PairEvent> out;
    out.swap(_impl->events);
    return out;
}

bool PhysicsSpace::HasPendingEvents() const {
    return !_impl->events.empty();
}

// The answer is as of the last step, except that pairs ended by a removal since then no longer
// count.
bool PhysicsSpace::IsPairActive(Id a, Id b) const {
    uint64_t key = PairKey(a, b);
    return std::binary_search(_impl->pairs.begin(), _impl->pairs.end(), key) && !_impl->ended.count(key);
}

size_t PhysicsSpace::pairCount() const {
    // Cannot go below zero, since `ended` holds just keys that are in `pairs`.
    return _impl->pairs.size() - _impl->ended.size();
}

namespace {

// Keeps the nearest hit of a ray among the colliders that pass the layer and trigger filter.
struct ClosestRay : btCollisionWorld::RayResultCallback {
    uint32_t mask = 0;
    bool hitTriggers = false;
    btVector3 normal;

    // Replaces Bullet's group and mask test, so colliders that fail are skipped before their shape
    // is tested and cannot hide one behind them.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* c = static_cast<ColliderRec*>(static_cast<btCollisionObject*>(proxy->m_clientObject)->getUserPointer());
        return ((mask >> c->layer) & 1u) && (hitTriggers || !c->trigger);
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        // Bullet passes on just hits nearer than this fraction, so storing it makes later results
        // nearer ones and the last stored hit the closest.
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        normal = normalInWorldSpace ? r.m_hitNormalLocal
                                    : m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return r.m_hitFraction;
    }
};

} // namespace

// Tests the query objects where they stand now, so it also works between steps. `hit` is left
// untouched when the result is false.
bool PhysicsSpace::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, uint32_t layerMask,
                           bool hitTriggers, SpaceRayHit& hit) {
    float length = glm::length(direction);
    // Written as negated comparisons so that a NaN length or distance is rejected as well.
    if (!(length > 1e-8f) || !(maxDistance > 0.f) || layerMask == 0) {
        return false;
    }
    // The cap keeps the end of the ray finite when the caller passes an infinite distance.
    float distance = std::min(maxDistance, 1e6f);
    Vector3 dir = direction / length;
    btVector3 from = ToBt(origin);
    btVector3 to = ToBt(origin + dir * distance);
    ClosestRay cb;
    cb.mask = layerMask;
    cb.hitTriggers = hitTriggers;
    _impl->queryWorld.rayTest(from, to, cb);
    if (!cb.hasHit()) {
        return false;
    }
    auto* c = static_cast<ColliderRec*>(cb.m_collisionObject->getUserPointer());
    hit.collider = c->id;
    // The fraction runs along the capped ray: 0.25 of a ray of 40 is a distance of 10. The
    // direction was normalized, so this is in world units whatever length the caller's vector had.
    hit.distance = cb.m_closestHitFraction * distance;
    hit.point = origin + dir * hit.distance;
    hit.normal = glm::normalize(FromBt(cb.normal));
    return true;
}

} // namespace meadow::detail
