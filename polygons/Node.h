// Help::Node: one corner of a footprint in the ring that ear clipping cuts.
//
// A node knows its point, its neighbours in the ring and whether it is an ear
// (a corner whose triangle with its two neighbours can be cut off). Only x and
// z take part; y is ignored. Nodes do not own their neighbours: the
// triangulation that links them owns them all and frees them together.
#pragma once

#include <cstdint>

#include "engine/math/Vec3.h"

namespace Help {

class Node {
public:
    Node(const siteview::Vec3& point, int32_t index) : vector(point), index_(index) {}

    siteview::Vec3 vector;
    Node* prev = nullptr;
    Node* next = nullptr;

    // Whether the node was an ear at its last UpdateState.
    bool IsSeparable() const { return separable_; }
    // The point's position in the triangulated list.
    int32_t Index() const { return index_; }

    // Recomputes IsSeparable: the turn prev -> this -> next must be strictly
    // counter-clockwise in the x-z plane (x right, z up), and no other node of
    // the ring may lie in that triangle (DinABC). Collinear, reflex and NaN
    // corners are never ears.
    bool UpdateState();

    // Whether d lies in the triangle a, b, c, edges and corners included. Any
    // d on the whole line through a and b counts as inside.
    static bool DinABC(const siteview::Vec3& a, const siteview::Vec3& b, const siteview::Vec3& c,
                       const siteview::Vec3& d);

private:
    bool separable_ = false;
    int32_t index_;
};

}  // namespace Help
