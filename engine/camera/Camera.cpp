// Camera: projection and conversions between world and screen.
#include "engine/camera/Camera.h"

#include <cmath>

#include "engine/camera/ScreenProjector.h"
#include "engine/math/MathUtil.h"
#include "engine/scene/Scene.h"

namespace siteview {

int Camera::PixelWidth() const { return GetScene().ScreenWidth(); }

int Camera::PixelHeight() const { return GetScene().ScreenHeight(); }

// Both sizes become floats before the division; as integers, 1920 by 1080 would give 1 instead of
// about 1.78.
float Camera::Aspect() const { return static_cast<float>(PixelWidth()) / static_cast<float>(PixelHeight()); }

Mat4 Camera::WorldToCameraMatrix() const {
    const Transform& transform = GetTransform();
    // The scale is fixed at one, so a scaled camera object does not stretch the view;
    // ScreenToWorldPoint leaves scale out as well, and the two must agree.
    return Mat4::TRS(transform.Position(), transform.Rotation(), Vec3::One()).Inverse();
}

Mat4 Camera::ProjectionMatrix() const {
    if (!orthographic) return Mat4::Perspective(fieldOfView, Aspect(), nearClipPlane, farClipPlane);
    // The width follows from the height: a size of 5 at aspect 1.6 spans -8 to 8 across and -5 to
    // 5 up.
    const float halfWidth = orthographicSize * Aspect();
    return Mat4::Orthographic(-halfWidth, halfWidth, -orthographicSize, orthographicSize, nearClipPlane, farClipPlane);
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const { return ScreenProjector(*this).WorldToScreenPoint(world); }

Vec3 Camera::ScreenToCameraPoint(const Vec3& screen) const {
    // Maps 0..width to -1..1: in a view 800 pixels wide, x = 200 gives -0.5 and x = 400 gives 0.
    // Points outside the view are not clamped.
    const float ndcX = 2 * screen.x / static_cast<float>(PixelWidth()) - 1;
    const float ndcY = 2 * screen.y / static_cast<float>(PixelHeight()) - 1;
    if (orthographic) return {ndcX * orthographicSize * Aspect(), ndcY * orthographicSize, screen.z};
    // Half the view's height at depth 1, so offsets grow with depth: at 60 degrees it is about
    // 0.577, and the top edge at depth 10 lies 5.77 above the axis.
    const float halfHeight = std::tan(fieldOfView * DEG2RAD / 2);
    return {ndcX * screen.z * halfHeight * Aspect(), ndcY * screen.z * halfHeight, screen.z};
}

Vec3 Camera::ScreenToWorldPoint(const Vec3& screen) const {
    const Transform& transform = GetTransform();
    return transform.Position() + transform.Rotation() * ScreenToCameraPoint(screen);
}

Ray Camera::ScreenPointToRay(const Vec3& screen) const {
    const Transform& transform = GetTransform();
    const Quat rotation = transform.Rotation();
    // The direction comes from the camera-space point, not from a difference
    // of world points, which would lose precision far from the origin.
    const Vec3 nearPoint = ScreenToCameraPoint({screen.x, screen.y, nearClipPlane});
    // Perspective rays fan out from the camera-space origin, so the near point doubles as their
    // direction, which needs a nonzero nearClipPlane. It is not normalised here. Orthographic rays
    // all run parallel to the camera's forward axis.
    const Vec3 direction = orthographic ? Vec3::Forward() : nearPoint;
    return Ray(transform.Position() + rotation * nearPoint, rotation * direction);
}

FrameDrawList Camera::DescribeView() const {
    FrameDrawList list;
    list.view = WorldToCameraMatrix();
    list.projection = ProjectionMatrix();
    list.cameraPosition = GetTransform().Position();
    list.viewportWidth = PixelWidth();
    list.viewportHeight = PixelHeight();
    list.skyBackground = !clearColor.has_value();
    if (clearColor) list.clearColor = *clearColor;
    return list;
}

}  // namespace siteview
