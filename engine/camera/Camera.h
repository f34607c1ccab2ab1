// Camera: a component that views the scene in perspective or orthographically.
//
// The camera looks down its object's +z axis with +y up. Screen positions are
// pixels from the bottom-left corner of the scene's view, and pixel (x, y)
// maps to normalised device coordinates (2x/W - 1, 2y/H - 1) with no
// half-pixel offset, so the view's centre is exactly (W/2, H/2). In screen
// points, z is the depth in world units in front of the camera: positive in
// front, negative behind.
#pragma once

#include <optional>

#include "engine/draw/FrameDrawList.h"
#include "engine/math/Mat4.h"
#include "engine/math/Ray.h"
#include "engine/math/Vec3.h"
#include "engine/scene/Cloneable.h"

namespace siteview {

class Camera : public Cloneable<Camera> {
public:
    float fieldOfView = 60;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    bool orthographic = false;
    float orthographicSize = 5;  // half the view's height in world units
    float depth = 0;             // cameras render in increasing depth
    bool isMain = false;         // Scene::MainCamera picks the first such camera
    // A flat background in place of the sky; none: the sky.
    std::optional<Color> clearColor;

    // Width over height of the scene's view.
    float Aspect() const;
    int PixelWidth() const;
    int PixelHeight() const;

    Mat4 WorldToCameraMatrix() const;
    Mat4 ProjectionMatrix() const;

    Vec3 WorldToScreenPoint(const Vec3& world) const;
    // The world point at screen (x, y) and depth z in front of the camera.
    Vec3 ScreenToWorldPoint(const Vec3& screen) const;
    // The ray from the near plane through a screen point.
    Ray ScreenPointToRay(const Vec3& screen) const;

    // A draw list holding this camera's view, ready to be filled.
    FrameDrawList DescribeView() const;

private:
    // The point in camera space at screen (x, y) and depth z.
    Vec3 ScreenToCameraPoint(const Vec3& screen) const;
};

}  // namespace siteview
