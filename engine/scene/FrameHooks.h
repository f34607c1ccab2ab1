// FrameHooks: which per-frame hooks a component type overrides, worked out
// at compile time so that the frame loop visits only components that do
// something in a frame.
//
// A hook counts as not overridden only when the type provably inherits
// Component's own empty one; a hook the probe cannot see (an override in a
// private section, say) counts as overridden, so a mistake costs time, never
// a missed call.
#pragma once

#include <concepts>

#include "engine/scene/Component.h"

namespace siteview {

struct FrameHooks {
    template <class T>
    static constexpr bool HasAny() {
        return !requires {
            requires std::same_as<decltype(&T::OnFirstFrame), void (Component::*)()>;
            requires std::same_as<decltype(&T::OnUpdate), void (Component::*)()>;
            requires std::same_as<decltype(&T::OnLateUpdate), void (Component::*)()>;
            requires std::same_as<decltype(&T::OnAfterRender), void (Component::*)(const Camera&, LineRecorder&)>;
            requires std::same_as<decltype(&T::OnGui), void (Component::*)(GuiRecorder&)>;
        };
    }
};

}  // namespace siteview
