// FrameHooks: which per-frame hooks a component type overrides, worked out
// at compile time so that each step of the frame loop visits only components
// that do something in that step.
//
// A hook counts as not overridden only when the type provably inherits
// Component's own empty one; a hook the probe cannot see (an override in a
// private section, say) counts as overridden, so a mistake costs time, never
// a missed call.
#pragma once

#include <concepts>
#include <cstddef>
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
    static constexpr size_t COUNT = 5;
    static constexpr uint8_t ALL = FIRST_FRAME | UPDATE | LATE_UPDATE | AFTER_RENDER | GUI;
    // The hooks that need the component started first: started in the
    // first-frame step, which runs the first-frame hook too.
    static constexpr uint8_t NEED_START = FIRST_FRAME | UPDATE | LATE_UPDATE;
    static_assert(ALL == 0x1F, "Component::FrameHookBits assumes every hook by default");

    // The bits of the hooks T overrides (or may override).
    template <class T>
    static constexpr uint8_t Of() {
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
