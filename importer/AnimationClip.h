// AnimationClip: one glTF animation as keyframe channels on node transforms,
// already in the engine's handedness, and the sampling of its channels.
//
// A channel drives the translation, rotation or scale of one node, named by
// its index in the model; which scene object that is, is up to the player
// (AnimationPlayer) that holds the clip. Clips are immutable once built and
// shared between the players of every copy of a model.
#pragma once

#include <string>
#include <vector>

#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"

namespace siteview {

enum class AnimationPath { Translation, Rotation, Scale };
enum class AnimationInterpolation { Step, Linear, CubicSpline };

struct AnimationChannel {
    int node = -1;
    AnimationPath path = AnimationPath::Translation;
    AnimationInterpolation interpolation = AnimationInterpolation::Linear;
    // Key times in seconds, finite and never decreasing.
    std::vector<float> times;
    // Per key 3 floats (translation, scale) or 4 (rotation, x y z w); a cubic
    // spline stores in-tangent, value and out-tangent for every key.
    std::vector<float> values;

    int ComponentCount() const { return path == AnimationPath::Rotation ? 4 : 3; }
    // The channel's value at time (clamped to the keys), as a vector or a
    // unit rotation. Rotations interpolate along the shorter arc.
    Vec3 SampleVec3(float time) const;
    Quat SampleRotation(float time) const;
};

struct AnimationClip {
    std::string name;
    std::vector<AnimationChannel> channels;

    // The last key time of all channels.
    float Duration() const;
};

}  // namespace siteview
