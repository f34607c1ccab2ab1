// AnimationPlayer: clip selection, time keeping and posing the targets.
#include "importer/AnimationPlayer.h"

#include <cmath>

#include "engine/scene/CloneMap.h"
#include "engine/scene/Scene.h"

namespace siteview {

// Starting a clip resets time_ and poses the targets at once; from then on OnUpdate advances time_
// and passes it to Sample, which writes local transforms. playing_ ties them together: an index
// into clips, or -1 when stopped, in which case Sample and OnUpdate do nothing.
bool AnimationPlayer::Play() { return PlayIndex(0); }

bool AnimationPlayer::Play(std::string_view clipName) {
    for (size_t i = 0; i < clips.size(); ++i) {
        if (clips[i] && clips[i]->name == clipName) return PlayIndex(i);
    }
    return false;
}

bool AnimationPlayer::PlayIndex(size_t index) {
    if (index >= clips.size() || !clips[index]) return false;
    playing_ = static_cast<int>(index);
    time_ = 0;
    Sample(0);
    return true;
}

const AnimationClip* AnimationPlayer::CurrentClip() const {
    return playing_ >= 0 ? clips[static_cast<size_t>(playing_)].get() : nullptr;
}

void AnimationPlayer::Sample(double time) {
    const AnimationClip* clip = CurrentClip();
    if (!clip) return;
    const auto at = static_cast<float>(time);
    for (const AnimationChannel& channel : clip->channels) {
        if (channel.node < 0 || static_cast<size_t>(channel.node) >= targets.size()) continue;
        SceneObject* target = targets[static_cast<size_t>(channel.node)].Get();
        if (!target || target->IsDestroyed()) continue;
        switch (channel.path) {
            case AnimationPath::Translation: target->transform.SetLocalPosition(channel.SampleVec3(at)); break;
            case AnimationPath::Rotation: target->transform.SetLocalRotation(channel.SampleRotation(at)); break;
            case AnimationPath::Scale: target->transform.SetLocalScale(channel.SampleVec3(at)); break;
        }
    }
}

void AnimationPlayer::RemapReferences(const CloneMap& map) {
    for (Ref<SceneObject>& target : targets) map.Remap(target);
}

void AnimationPlayer::OnUpdate() {
    const AnimationClip* clip = CurrentClip();
    if (!clip) return;
    const double delta = GetScene().Time().DeltaTime();
    const double duration = clip->Duration();
    // A NaN added once would stay in time_ for good, so a delta that is not finite or not positive
    // counts as zero.
    time_ += std::isfinite(delta) && delta > 0 ? delta : 0;
    // A looping clip of zero length goes to the next branch, which poses it once and stops, as
    // fmod by zero gives NaN.
    if (loop && duration > 0) {
        // The remainder keeps the overshoot: in a 2 s clip, 2.25 becomes 0.25 rather than 0.
        time_ = std::fmod(time_, duration);
        Sample(time_);
    } else if (time_ >= duration) {
        time_ = duration;
        Sample(time_);
        // Stop comes after Sample, which poses nothing once playing_ is -1.
        Stop();
    } else {
        Sample(time_);
    }
}

}  // namespace siteview
