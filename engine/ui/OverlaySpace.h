// OverlaySpace: where overlay elements are on the screen.
//
// An element's screen frame is that of its nearest Canvas object: screen
// pixels from the bottom-left corner of the view, z ignored by drawing. Its
// placement in that frame is the product of the local transforms (position,
// rotation, scale) from just below the Canvas down to the element. An object
// with no Canvas above it uses its whole parent chain, as if the scene root
// were the screen.
#pragma once

#include "engine/math/Mat4.h"
#include "engine/math/Vec3.h"

namespace siteview {

class Canvas;
class SceneObject;

// The Canvas on the object itself or its nearest ancestor, or null.
Canvas* NearestCanvas(const SceneObject& object);
// Maps the object's local points to screen pixels (identity for a Canvas object).
Mat4 LocalToScreenMatrix(const SceneObject& object);
// The screen position of the object's origin (for an element, its pivot).
Vec3 ScreenPositionOf(const SceneObject& object);
// Moves the object so that its origin lands on position; a Canvas object, or
// a position that is not finite, is left alone.
void SetScreenPositionOf(SceneObject& object, const Vec3& position);

}  // namespace siteview
