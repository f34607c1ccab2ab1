// RayQuery: which box colliders a ray passes through.
//
// Tests every box collider on a live, active object of the scene against the
// ray, using each collider's world bounds (the axis-aligned box around its
// transformed local box), and returns every hit, nearest first. This is a
// query over what exists now; it keeps nothing between calls. Main thread.
#pragma once

#include <limits>
#include <vector>

#include "engine/math/Ray.h"
#include "engine/math/Vec3.h"

namespace siteview {

class BoxCollider;
class Scene;

struct RaycastHit {
    BoxCollider* collider = nullptr;
    // Along the ray from its origin to where it enters the box; 0 when the
    // origin is inside.
    float distance = 0;
    Vec3 point;
};

namespace Physics {

// All hits within maxDistance, by increasing distance; hits at the same
// distance keep the order the colliders were made in. A ray without a
// direction, or a NaN maxDistance, hits nothing.
std::vector<RaycastHit> RaycastAll(const Scene& scene, const Ray& ray,
                                   float maxDistance = std::numeric_limits<float>::infinity());

}  // namespace Physics
}  // namespace siteview
