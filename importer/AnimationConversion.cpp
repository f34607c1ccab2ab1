// AnimationConversion: sampler data checks and the mirror of key values.
#include "importer/AnimationConversion.h"

#include <cmath>
#include <optional>

#include "importer/AccessorReader.h"
#include "importer/GltfAsset.h"

namespace siteview {
namespace {

// Builds a clip from a glTF animation, channel by channel. A channel must have a known path, a
// target node, matching key and value counts and usable times; otherwise it is counted as skipped
// and the rest go on. Values are then mirrored into the engine's handedness, so sampling needs no
// further conversion.
std::optional<AnimationPath> PathOf(const std::string& path) {
    if (path == "translation") return AnimationPath::Translation;
    if (path == "rotation") return AnimationPath::Rotation;
    if (path == "scale") return AnimationPath::Scale;
    return std::nullopt;
}

AnimationInterpolation InterpolationOf(const std::string& interpolation) {
    if (interpolation == "STEP") return AnimationInterpolation::Step;
    if (interpolation == "CUBICSPLINE") return AnimationInterpolation::CubicSpline;
    // LINEAR, an empty string and any unknown name all end up here.
    return AnimationInterpolation::Linear;
}

// Sampling does a binary search over the times, which needs them ordered and free of NaN. Equal
// neighbours pass; an empty list does not.
bool TimesUsable(const std::vector<float>& times) {
    for (size_t i = 0; i < times.size(); ++i) {
        if (!std::isfinite(times[i]) || (i > 0 && times[i] < times[i - 1])) return false;
    }
    return !times.empty();
}

// The channel's values in the engine's handedness; every element (value or
// tangent) mirrors the same way.
void MirrorValues(AnimationChannel& channel) {
    const size_t components = static_cast<size_t>(channel.ComponentCount());
    for (size_t i = 0; i + components <= channel.values.size(); i += components) {
        float* element = &channel.values[i];
        // The mirror flips the x axis: translation (1, 2, 3) becomes (-1, 2, 3), and rotation (x,
        // y, z, w) becomes (x, -y, -z, w). Scale has no handedness and stays as it is.
        if (channel.path == AnimationPath::Translation) {
            element[0] = -element[0];
        } else if (channel.path == AnimationPath::Rotation) {
            element[1] = -element[1];
            element[2] = -element[2];
        }
    }
    for (float& value : channel.values) {
        // A single NaN or infinity would spread through the blending into the node's transform, so
        // it becomes zero and the channel is kept.
        if (!std::isfinite(value)) value = 0;
    }
}

}  // namespace

// Adds to skippedChannels without resetting it, so a caller can total several animations. The clip
// is returned even when no channel survives.
std::shared_ptr<const AnimationClip> ConvertAnimation(const GltfAsset& model, const AccessorReader& reader,
                                                      int animationIndex, size_t& skippedChannels) {
    const GltfAnimation& source = model.animations[static_cast<size_t>(animationIndex)];
    auto clip = std::make_shared<AnimationClip>();
    clip->name = source.name.empty() ? "Animation " + std::to_string(animationIndex) : source.name;
    for (const GltfAnimationChannel& sourceChannel : source.channels) {
        const std::optional<AnimationPath> path = PathOf(sourceChannel.targetPath);
        if (!path || sourceChannel.targetNode < 0) {
            ++skippedChannels;
            continue;
        }
        const GltfAnimationSampler& sampler = source.samplers[static_cast<size_t>(sourceChannel.sampler)];
        AnimationChannel channel;
        channel.node = sourceChannel.targetNode;
        channel.path = *path;
        channel.interpolation = InterpolationOf(sampler.interpolation);
        const size_t components = static_cast<size_t>(channel.ComponentCount());
        const size_t perKey = channel.interpolation == AnimationInterpolation::CubicSpline ? 3 : 1;
        // Five rotation keys need 5 output elements of four components, or 15 for a cubic spline.
        // The counts are compared before any data is read, and KeyValue relies on them to find
        // every key's values.
        if (reader.ComponentCount(sampler.input) != 1 || reader.ComponentCount(sampler.output) != components ||
            reader.Count(sampler.output) != reader.Count(sampler.input) * perKey) {
            ++skippedChannels;
            continue;
        }
        channel.times = reader.ReadFloats(sampler.input);
        if (!TimesUsable(channel.times)) {
            ++skippedChannels;
            continue;
        }
        channel.values = reader.ReadFloats(sampler.output);
        MirrorValues(channel);
        clip->channels.push_back(std::move(channel));
    }
    return clip;
}

}  // namespace siteview
