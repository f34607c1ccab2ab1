// SiteViewInput: hands what a window reports to a SiteView — the pointer,
// the wheel, keys and the framebuffer size — except what an on-screen panel
// takes: while the panel wants the mouse, the view sees the pointer with no
// button held (so that a drag that ends over the panel ends) and no wheel;
// while it wants the keyboard, no keys. The view and the panel are not owned.
#pragma once

#include "render/GlfwImGuiLayer.h"
#include "render/WindowInput.h"
#include "site/SiteView.h"

namespace siteview {

class SiteViewInput : public WindowInput {
public:
    // panel may be null: then everything goes to the view.
    SiteViewInput(SiteView& view, const GlfwImGuiLayer* panel) : view_(view), panel_(panel) {}

    void SetMouse(Vec2 position, bool left, bool right, bool middle) override {
        if (panel_ && panel_->WantsMouse()) {
            view_.SetMouse(position, false, false, false);
            return;
        }
        view_.SetMouse(position, left, right, middle);
    }
    void AddScroll(float delta) override {
        if (!panel_ || !panel_->WantsMouse()) view_.AddScroll(delta);
    }
    void PressKey(KeyCode key) override {
        if (!panel_ || !panel_->WantsKeyboard()) view_.PressKey(key);
    }
    void SetSize(int width, int height) override { view_.SetSize(width, height); }

private:
    SiteView& view_;
    const GlfwImGuiLayer* panel_;
};

}  // namespace siteview
