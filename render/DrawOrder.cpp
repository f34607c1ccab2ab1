// DrawOrder: sorting mesh draws into opaque and back-to-front transparent order.
#include "render/DrawOrder.h"

#include <algorithm>
#include <cmath>

#include "engine/graphics/Mesh.h"

namespace siteview {
namespace {

struct SortKey {
    size_t index;
    int queue;
    float distance;  // to the camera; 0 for opaque draws, which ignore it
};

bool IsTransparent(int queue) { return queue > FrameDrawList::TRANSPARENT_QUEUE_START; }

float CameraDistance(const FrameDrawList& list, const MeshDraw& draw) {
    const Vec3 centre = draw.model.MultiplyPoint3x4(draw.mesh->GetBounds().center);
    const float distance = Vec3::Distance(centre, list.cameraPosition);
    // A NaN would break the ordering; such a draw counts as nearest.
    return std::isnan(distance) ? 0.0f : distance;
}

}  // namespace

std::vector<size_t> MeshDrawOrder(const FrameDrawList& list) {
    std::vector<SortKey> keys;
    keys.reserve(list.meshes.size());
    for (size_t i = 0; i < list.meshes.size(); ++i) {
        const MeshDraw& draw = list.meshes[i];
        if (draw.mesh == nullptr) continue;
        const float distance = IsTransparent(draw.renderQueue) ? CameraDistance(list, draw) : 0.0f;
        keys.push_back({i, draw.renderQueue, distance});
    }
    std::stable_sort(keys.begin(), keys.end(), [](const SortKey& a, const SortKey& b) {
        if (a.queue != b.queue) return a.queue < b.queue;
        return a.distance > b.distance;
    });
    std::vector<size_t> order;
    order.reserve(keys.size());
    for (const SortKey& key : keys) order.push_back(key.index);
    return order;
}

}  // namespace siteview
