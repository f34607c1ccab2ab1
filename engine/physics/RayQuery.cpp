// RayQuery: the bounds test of every active collider, then the sort.
#include "engine/physics/RayQuery.h"

#include <algorithm>

#include "engine/physics/BoxCollider.h"
#include "engine/scene/Scene.h"

namespace siteview::Physics {

// Takes the scene's active box colliders, intersects the ray with each one's world box and sorts
// the hits by entry distance. For a rotated box the hit point lies on the enclosing box, so it can
// be off the collider's own surface.
std::vector<RaycastHit> RaycastAll(const Scene& scene, const Ray& ray, float maxDistance) {
    std::vector<RaycastHit> hits;
    if (ray.direction == Vec3::Zero() || !ray.direction.IsFinite()) return hits;
    for (BoxCollider* collider : scene.ActiveComponents<BoxCollider>()) {
        float distance = 0;
        // The negated comparison also rejects a NaN maxDistance, which distance > maxDistance
        // would let through.
        if (!collider->WorldBounds().IntersectRay(ray, &distance) || !(distance <= maxDistance)) continue;
        hits.push_back({collider, distance, ray.GetPoint(distance)});
    }
    std::stable_sort(hits.begin(), hits.end(),
                     [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return hits;
}

}  // namespace siteview::Physics
