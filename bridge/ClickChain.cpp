// ClickChain: first-taker-wins offer of a click.
#include "bridge/ClickChain.h"

#include "engine/scene/SceneObject.h"

namespace siteview {

void ClickChain::Add(IInteraction& interaction) { entries_.push_back(MakeRef(interaction)); }

bool ClickChain::Offer(const Vec3& screenPosition) const {
    for (const Ref<IInteraction>& entry : entries_) {
        IInteraction* interaction = entry.Get();
        // The null test must come before Object() is called. Returning at the first taker means
        // later entries never see the click, so the order of Add calls sets priority.
        if (interaction && !interaction->Object().IsDestroyed() && interaction->ConsumeClick(screenPosition)) return true;
    }
    return false;
}

}  // namespace siteview
