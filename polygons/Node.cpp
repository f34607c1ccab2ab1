// Help::Node: the ear test and the inclusive point-in-triangle test.
#include "polygons/Node.h"

#include "polygons/PolygonUtil.h"

namespace Help {

// Decides whether a corner can be cut off, first by its turn and then by testing the rest of the
// ring with DinABC. Both neighbours must be linked, and the stored answer goes stale once the ring
// changes.
bool Node::UpdateState() {
    const siteview::Vec3 u = prev->vector - vector;
    const siteview::Vec3 w = vector - next->vector;
    if (!(u.x * w.z - u.z * w.x > 0)) {
        separable_ = false;
        return false;
    }
    separable_ = true;
    // Starts past next and stops at prev, so the triangle's own corners are not tested; in a ring
    // of three the loop body never runs.
    for (const Node* other = next->next; other != prev; other = other->next) {
        if (DinABC(prev->vector, vector, next->vector, other->vector)) {
            separable_ = false;
            return false;
        }
    }
    return true;
}

bool Node::DinABC(const siteview::Vec3& a, const siteview::Vec3& b, const siteview::Vec3& c,
                  const siteview::Vec3& d) {
    const siteview::Vec3 p = d - a;
    const siteview::Vec3 q = d - b;
    const siteview::Vec3 r = d - c;
    const float e1 = PolygonUtil::FlatCross(p, q);
    const float e2 = PolygonUtil::FlatCross(q, r);
    const float e3 = PolygonUtil::FlatCross(r, p);
    // For a (0,0), b (4,0), c (0,4) and d (1,1) the cross products measure 4, 8 and 4 with one
    // common sign, so d is inside.
    return e1 * e2 >= 0 && e1 * e3 >= 0;
}

}  // namespace Help
