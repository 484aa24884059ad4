#pragma once

class btCollisionDispatcher;

// Private to engine/physics: the contact of a capsule and a box found in closed form, where
// Bullet's generic convex pair (GJK, then EPA once the cores meet) costs a character most of its
// step. Same contact model as Bullet's sphere-box pair: the box is its core plus its margin, the
// capsule its segment plus its radius, one point per step kept in the persistent manifold.
namespace meadow::detail {

// Both orders of the pair; the functions live as long as the program.
void RegisterCapsuleBox(btCollisionDispatcher& dispatcher);

} // namespace meadow::detail
