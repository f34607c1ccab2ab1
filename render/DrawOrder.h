// DrawOrder: the order in which a FrameDrawList's meshes are drawn.
//
// Opaque meshes (render queue up to FrameDrawList::TRANSPARENT_QUEUE_START)
// come first, by queue, keeping the recorded order within a queue. The
// transparent ones follow, by queue, and within a queue back to front: the
// farthest from the camera (measured to the centre of the mesh's bounds in
// the world) first; equal distances keep the recorded order. Draws without a
// mesh are left out. Pure logic: the renderer and tests share it.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/draw/FrameDrawList.h"

namespace siteview {

// Indices into list.meshes in drawing order.
std::vector<size_t> MeshDrawOrder(const FrameDrawList& list);

}  // namespace siteview
