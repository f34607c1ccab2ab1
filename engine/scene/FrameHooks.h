// FrameHooks: which per-frame hooks a component type overrides, worked out
// at compile time so that the frame loop visits, for each hook, only the
// components that do something in it.
//
// A hook counts as not overridden only when the type provably inherits
// Component's own empty one; a hook the probe cannot see (an override in a
// private section, say) counts as overridden, so a mistake costs time, never
// a missed call.
#pragma once

#include <concepts>
#include <cstdint>

#include "engine/scene/Component.h"

namespace siteview {

struct FrameHooks {
    // One bit per per-frame hook.
    enum Hook : uint8_t {
        FIRST_FRAME = 1 << 0,
        UPDATE = 1 << 1,
        LATE_UPDATE = 1 << 2,
        AFTER_RENDER = 1 << 3,
        GUI = 1 << 4,
    };
    static constexpr uint8_t ALL = FIRST_FRAME | UPDATE | LATE_UPDATE | AFTER_RENDER | GUI;

    // The hooks T overrides, as a set of Hook bits.
    template <class T>
    static constexpr uint8_t Overridden() {
        uint8_t hooks = 0;
        if (!requires { requires std::same_as<decltype(&T::OnFirstFrame), void (Component::*)()>; }) {
            hooks |= FIRST_FRAME;
        }
        if (!requires { requires std::same_as<decltype(&T::OnUpdate), void (Component::*)()>; }) hooks |= UPDATE;
        if (!requires { requires std::same_as<decltype(&T::OnLateUpdate), void (Component::*)()>; }) {
            hooks |= LATE_UPDATE;
        }
        if (!requires {
                requires std::same_as<decltype(&T::OnAfterRender), void (Component::*)(const Camera&, LineRecorder&)>;
            }) {
            hooks |= AFTER_RENDER;
        }
        if (!requires { requires std::same_as<decltype(&T::OnGui), void (Component::*)(GuiRecorder&)>; }) hooks |= GUI;
        return hooks;
    }
};

}  // namespace siteview
