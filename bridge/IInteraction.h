// IInteraction: a registry that can take a click.
//
// The camera offers each click along its ordered chain of interactions
// (ClickChain); the first that takes it ends the offer. The base declines
// every click. An override first looks at its click listener and declines at
// once, without any hit test, when nobody listens.
#pragma once

#include "engine/math/Vec3.h"
#include "engine/scene/Cloneable.h"

namespace siteview {

class IInteraction : public Component {
public:
    // Offered a click at a screen position (pixels from the bottom-left,
    // z = 0); true when this registry took it.
    virtual bool ConsumeClick(const Vec3& screenPosition);
};

}  // namespace siteview
