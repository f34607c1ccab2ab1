// ScreenProjector: taking a camera's conversion.
#include "engine/camera/ScreenProjector.h"

#include <cmath>

#include "engine/camera/Camera.h"
#include "engine/math/MathUtil.h"
#include "engine/scene/SceneObject.h"

namespace siteview {

ScreenProjector::ScreenProjector(const Camera& camera)
    : position_(camera.GetTransform().Position()),
      // The inverse of a rotation is its conjugate: no general matrix inverse.
      inverseRotation_(camera.GetTransform().Rotation().Inverse()),
      orthographic_(camera.orthographic),
      size_(camera.orthographic ? camera.orthographicSize : std::tan(camera.fieldOfView * DEG2RAD / 2)),
      aspect_(camera.Aspect()),
      width_(static_cast<float>(camera.PixelWidth())),
      height_(static_cast<float>(camera.PixelHeight())) {}

}  // namespace siteview
