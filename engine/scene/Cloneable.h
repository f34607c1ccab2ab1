// Cloneable<Self, Base>: supplies Component::Clone from Self's copy constructor,
// and Component::OverriddenFrameHooks from the hooks Self overrides.
//
//   class Project : public Cloneable<Project> { ... };
//   class GridManagerAndroid : public Cloneable<GridManagerAndroid, GridManager> { ... };
#pragma once

#include <cstdint>
#include <memory>

#include "engine/scene/Component.h"
#include "engine/scene/FrameHooks.h"

namespace siteview {

template <class Self, class Base = Component>
class Cloneable : public Base {
public:
    using Base::Base;

    std::unique_ptr<Component> Clone() const override {
        return std::make_unique<Self>(static_cast<const Self&>(*this));
    }

    uint8_t OverriddenFrameHooks() const override { return FrameHooks::Overridden<Self>(); }
};

}  // namespace siteview
