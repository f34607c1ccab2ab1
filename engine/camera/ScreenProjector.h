// ScreenProjector: a camera's world-to-screen conversion taken once, to
// project many points with the camera as it stood when it was taken.
//
// Camera::WorldToScreenPoint uses one, so a projector gives exactly the same
// points. Two projectors compare equal when they project every point alike,
// which tells a caller that keeps projected points whether the view changed.
// Plain data: it holds no reference to the camera.
#pragma once

#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"

namespace siteview {

class Camera;

class ScreenProjector {
public:
    ScreenProjector() = default;
    explicit ScreenProjector(const Camera& camera);

    // Pixels from the bottom-left corner; z is the depth in front of the camera.
    Vec3 WorldToScreenPoint(const Vec3& world) const {
        const Vec3 view = inverseRotation_ * (world - position_);
        float ndcX;
        float ndcY;
        if (orthographic_) {
            ndcX = view.x / (size_ * aspect_);
            ndcY = view.y / size_;
        } else {
            ndcX = view.x / (view.z * size_ * aspect_);
            ndcY = view.y / (view.z * size_);
        }
        return {(ndcX + 1) / 2 * width_, (ndcY + 1) / 2 * height_, view.z};
    }
    // The camera's position in the world.
    Vec3 Position() const { return position_; }

    bool operator==(const ScreenProjector&) const = default;

private:
    Vec3 position_;
    Quat inverseRotation_;
    bool orthographic_ = false;
    // Half the view's height: in world units (orthographic) or at unit depth.
    float size_ = 1;
    float aspect_ = 1;
    float width_ = 0;
    float height_ = 0;
};

}  // namespace siteview
