// ClickChain: the ordered list of registries a click is offered to.
//
// The scene assigns the order. An offer asks each live entry in turn and
// stops at the first that takes the click; a click nobody takes is dropped
// silently. Entries whose registry has been destroyed are skipped.
#pragma once

#include <vector>

#include "bridge/IInteraction.h"
#include "engine/scene/Ref.h"

namespace siteview {

class ClickChain {
public:
    void Add(IInteraction& interaction);
    bool Empty() const { return entries_.empty(); }
    // Returns true when an entry took the click.
    bool Offer(const Vec3& screenPosition) const;

private:
    std::vector<Ref<IInteraction>> entries_;
};

}  // namespace siteview
