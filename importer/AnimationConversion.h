// AnimationConversion: glTF animations as AnimationClips on node transforms.
//
// Translation, rotation and scale channels with step, linear or cubic-spline
// interpolation are kept, mirrored into the engine's handedness (tangents
// included). Morph-target weights and channels whose data does not fit them
// (a time that is not finite or goes back, a wrong number of values, a target
// missing) are left out and counted.
#pragma once

#include <cstddef>
#include <memory>

#include "importer/AnimationClip.h"

namespace siteview {

struct GltfAsset;

class AccessorReader;

std::shared_ptr<const AnimationClip> ConvertAnimation(const GltfAsset& model, const AccessorReader& reader,
                                                      int animationIndex, size_t& skippedChannels);

}  // namespace siteview
