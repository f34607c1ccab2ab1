// GlStateTracker: applies DrawState to the GL context, skipping calls whose
// state is already set.
//
// Front faces are the ones wound clockwise on screen, the convention of the
// engine's left-handed space (a triangle a, b, c faces where
// Cross(b - a, c - a) points); a mirroring model matrix flips that. The
// tracker also keeps the target's alpha at 1: alpha is never written by
// draws, and blending uses separate factors that leave it unchanged.
// Internal to render/; Reset whenever something else may have touched the
// state.
#pragma once

#include <optional>

#include "render/DrawState.h"

namespace siteview {

class GlStateTracker {
public:
    // Forgets what is set, so the next Apply sets everything.
    void Reset();
    void Apply(const DrawState& state, bool mirrored);

private:
    std::optional<DrawState> current_;
    std::optional<bool> mirrored_;
};

}  // namespace siteview
