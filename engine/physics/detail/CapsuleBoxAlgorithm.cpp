/*
 * Finds the contact between a capsule and a box for Bullet by measuring from the capsule's inner
 * segment to the box's core, the box without its margin. RegisterCapsuleBox installs a factory for
 * each order of the two shapes, from which the dispatcher gets an algorithm object for a pair.
 * Each processCollision picks one point of the segment and adds at most one contact; the manifold
 * keeps contacts between calls.
 */
#include "engine/physics/detail/CapsuleBoxAlgorithm.h"

#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionCreateFunc.h>
#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>

#include <initializer_list>

namespace meadow::detail {

namespace {

// Signed distance from p to the box of half extents h centred at the origin: negative inside.
btScalar BoxDistance(const btVector3& p, const btVector3& h) {
    const btVector3 q(btFabs(p.x()) - h.x(), btFabs(p.y()) - h.y(), btFabs(p.z()) - h.z());
    const btVector3 out(btMax(q.x(), btScalar(0)), btMax(q.y(), btScalar(0)), btMax(q.z(), btScalar(0)));
    // Outside only the first term counts, inside only the second. With h = (1, 1, 1), p = (2, 0,
    // 0) gives 1 + 0 = 1, and p = (0.5, 0, 0) gives 0 - 0.5 = -0.5.
    return out.length() + btMin(btMax(q.x(), btMax(q.y(), q.z())), btScalar(0));
}

// The parameter s in [-1, 1] of the point centre + s * axis nearest the box (deepest inside it).
// The signed distance of a convex set is convex along a line, so a golden-section search finds
// it; an end as near as the search's point wins, so a resting capsule touches at its end.
btScalar NearestOnSegment(const btVector3& centre, const btVector3& axis, const btVector3& half) {
    auto f = [&](btScalar s) { return BoxDistance(centre + axis * s, half); };
    constexpr btScalar RATIO = btScalar(0.6180339887);
    btScalar lo = -1, hi = 1;
    btScalar a = hi - RATIO * (hi - lo), b = lo + RATIO * (hi - lo);
    btScalar fa = f(a), fb = f(b);
    for (int i = 0; i < 40 && hi - lo > btScalar(1e-6); ++i) {
        // By convexity a minimum lies at or before b when fa <= fb. The ratio makes the old a
        // serve as the new b, so each pass measures one new point: [-1, 1] with a = -0.236, b =
        // 0.236 becomes [-1, 0.236] with a = -0.528, b = -0.236.
        if (fa <= fb) {
            hi = b, b = a, fb = fa;
            a = hi - RATIO * (hi - lo);
            fa = f(a);
        } else {
            lo = a, a = b, fa = fb;
            b = lo + RATIO * (hi - lo);
            fb = f(b);
        }
    }
    btScalar s = btScalar(0.5) * (lo + hi);
    const btScalar fs = f(s);
    const btScalar tolerance = btScalar(1e-6);
    // Parallel to a face the points can all tie; -1 is then taken, as it is tested first.
    if (f(-1) <= fs + tolerance) {
        s = -1;
    } else if (f(1) <= fs + tolerance) {
        s = 1;
    }
    return s;
}

class CapsuleBoxAlgorithm : public btActivatingCollisionAlgorithm {
public:
    CapsuleBoxAlgorithm(const btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* w0,
                        const btCollisionObjectWrapper* w1, bool swapped)
        : btActivatingCollisionAlgorithm(ci, w0, w1), _manifold(ci.m_manifold), _swapped(swapped) {
        const btCollisionObject* capsule = (swapped ? w1 : w0)->getCollisionObject();
        const btCollisionObject* box = (swapped ? w0 : w1)->getCollisionObject();
        // The capsule comes first even when swapped: Bullet reads the normal as lying on the
        // manifold's second body, here the box. If the pair needs no collision, the manifold stays
        // null and processCollision does nothing.
        if (!_manifold && m_dispatcher->needsCollision(capsule, box)) {
            _manifold = m_dispatcher->getNewManifold(capsule, box);
            _own = true;
        }
    }

    ~CapsuleBoxAlgorithm() override {
        if (_own && _manifold) {
            m_dispatcher->releaseManifold(_manifold);
        }
    }

    void processCollision(const btCollisionObjectWrapper* w0, const btCollisionObjectWrapper* w1,
                          const btDispatcherInfo&, btManifoldResult* result) override {
        if (!_manifold) {
            return;
        }
        const btCollisionObjectWrapper* capsuleWrap = _swapped ? w1 : w0;
        const btCollisionObjectWrapper* boxWrap = _swapped ? w0 : w1;
        const auto* capsule = static_cast<const btCapsuleShape*>(capsuleWrap->getCollisionShape());
        const auto* box = static_cast<const btBoxShape*>(boxWrap->getCollisionShape());
        const btTransform& boxPose = boxWrap->getWorldTransform();
        const btTransform& capsulePose = capsuleWrap->getWorldTransform();

        // The capsule's segment in the box's space.
        const btVector3 centre = boxPose.invXform(capsulePose.getOrigin());
        // The transpose undoes the box's rotation. Scaled by the half height, the axis puts the
        // segment's ends at s = -1 and s = 1.
        const btVector3 axis = boxPose.getBasis().transpose() *
                               (capsulePose.getBasis().getColumn(capsule->getUpAxis()) * capsule->getHalfHeight());
        const btVector3& half = box->getHalfExtentsWithoutMargin();
        const btVector3 p = centre + axis * NearestOnSegment(centre, axis, half);

        result->setPersistentManifold(_manifold);
        // Radius 0.5 and margin 0.04 touch at 0.54 from the core. The threshold widens the reach,
        // so a contact can be added slightly before the surfaces meet, with a positive distance.
        const btScalar touching = capsule->getRadius() + box->getMargin();
        const btScalar reach = touching + _manifold->getContactBreakingThreshold();
        btVector3 nearest(btClamped(p.x(), -half.x(), half.x()), btClamped(p.y(), -half.y(), half.y()),
                          btClamped(p.z(), -half.z(), half.z()));
        btVector3 normal = p - nearest;
        const btScalar d2 = normal.length2();
        if (d2 <= reach * reach) {
            btScalar distance;
            // With p in the core the clamp returns p itself, leaving no direction to normalise;
            // Penetration supplies one, and its depth is negated to make a distance.
            if (d2 <= SIMD_EPSILON) {
                distance = -Penetration(half, p, nearest, normal);
            } else {
                distance = btSqrt(d2);
                normal /= distance;
            }
            const btVector3 onBox = nearest + normal * box->getMargin();
            result->addContactPoint(boxPose.getBasis() * normal, boxPose(onBox), distance - touching);
        }
        // Brings kept points to the current poses and drops those that came apart, even when this
        // call added none.
        if (_own && _manifold->getNumContacts()) {
            result->refreshContactPoints();
        }
    }

    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                   btManifoldResult*) override {
        // A fraction of 1 reports no impact within the step.
        return 1;
    }

    void getAllContactManifolds(btManifoldArray& manifolds) override {
        if (_manifold && _own) {
            manifolds.push_back(_manifold);
        }
    }

    struct CreateFunc : btCollisionAlgorithmCreateFunc {
        btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                       const btCollisionObjectWrapper* w0,
                                                       const btCollisionObjectWrapper* w1) override {
            // The dispatcher owns this memory, hence placement new.
            void* memory = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(CapsuleBoxAlgorithm));
            return new (memory) CapsuleBoxAlgorithm(ci, w0, w1, m_swapped);
        }
    };

private:
    // A point inside the core: out through the nearest face.
    static btScalar Penetration(const btVector3& half, const btVector3& p, btVector3& nearest, btVector3& normal) {
        // Half (1, 2, 3) and p = (0.8, 0, 0) give depth 0.2 at +x, so nearest becomes (1, 0, 0).
        // The strict comparison lets the first of equal faces win, +x before -x.
        btScalar least = BT_LARGE_FLOAT;
        for (int axis = 0; axis < 3; ++axis) {
            for (btScalar side : {btScalar(1), btScalar(-1)}) {
                const btScalar depth = half[axis] - side * p[axis];
                if (depth < least) {
                    least = depth;
                    nearest = p;
                    nearest[axis] = side * half[axis];
                    normal.setZero();
                    normal[axis] = side;
                }
            }
        }
        return least;
    }

    btPersistentManifold* _manifold = nullptr;
    bool _own = false;
    bool _swapped = false;
};

} // namespace

void RegisterCapsuleBox(btCollisionDispatcher& dispatcher) {
    // Static because the dispatcher keeps bare pointers to them; m_swapped tells the algorithm
    // that the box is the first object.
    static CapsuleBoxAlgorithm::CreateFunc direct;
    static CapsuleBoxAlgorithm::CreateFunc swapped;
    swapped.m_swapped = true;
    dispatcher.registerCollisionCreateFunc(CAPSULE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &direct);
    dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, CAPSULE_SHAPE_PROXYTYPE, &swapped);
}

} // namespace meadow::detail
