// ViewActions: what the script runner and the live desktop player both do to
// a view for an instruction: the two halves of a tap, and the camera line.
#pragma once

#include "apps/script/ScriptOutput.h"
#include "engine/math/Vec2.h"

namespace siteview {

class SiteView;

// A tap's press and its release: a finger that begins and then ends at the
// same place when the camera controller reads touches (build type 1),
// otherwise the left mouse button. Each half takes one frame.
void PressTap(SiteView& view, Vec2 position);
void ReleaseTap(SiteView& view, Vec2 position);

// Prints `camera<TAB>x#y#z<TAB>x#y#z`: the main camera's position and Euler
// angles, or `script<TAB>no main camera`.
void PrintCamera(SiteView& view, ScriptOutput& output);

}  // namespace siteview
