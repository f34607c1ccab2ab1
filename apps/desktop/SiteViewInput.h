// SiteViewInput: hands what a window reports to a SiteView — the pointer,
// the wheel, keys and the framebuffer size. The view is not owned.
#pragma once

#include "render/WindowInput.h"
#include "site/SiteView.h"

namespace siteview {

class SiteViewInput : public WindowInput {
public:
    explicit SiteViewInput(SiteView& view) : view_(view) {}

    void SetMouse(Vec2 position, bool left, bool right, bool middle) override {
        view_.SetMouse(position, left, right, middle);
    }
    void AddScroll(float delta) override { view_.AddScroll(delta); }
    void PressKey(KeyCode key) override { view_.PressKey(key); }
    void SetSize(int width, int height) override { view_.SetSize(width, height); }

private:
    SiteView& view_;
};

}  // namespace siteview
