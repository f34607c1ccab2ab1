// RingOutline: the shared outline mesh of an instanced ring (RingRun's form)
// and the plain mesh that one ring of it shows.
//
// A ring of n slices is a centre vertex and, per slice at angle 360 i / n
// degrees, an inner vertex in the inner colour, an inner vertex in the outer
// colour and an outer vertex: a disc in the inner colour inside a band in the
// outer colour with a hard edge between them. The outline holds the unit
// directions and, in uv, which radius and colour each vertex takes; a
// RingInstance gives the radii, colours and placement. ExpandRing does on the
// CPU what the backend's instanced draw does on the GPU, in the same order
// of operations, so that both give the same floats.
#pragma once

#include <memory>

#include "engine/draw/FrameDrawList.h"

namespace siteview {

class Mesh;

// The outline of a ring of slices slices (at least 0; 0 gives the centre
// alone, which draws nothing).
std::shared_ptr<Mesh> MakeRingOutline(int slices);

// Fills mesh (cleared first) with ring's triangles: the outline's vertices
// at their radii, mapped by the ring's plane map (z = 0), coloured, with uv 0.
void ExpandRing(const Mesh& outline, const RingInstance& ring, Mesh& mesh);

}  // namespace siteview
