// AnimationPlayer: the component that plays a model's animation clips on its
// scene objects.
//
// The importer puts one player on the root of every imported scene that has
// animations, holding all the model's clips; the first is the default clip.
// Each channel of a clip drives the node of its index, which the player finds
// in `targets` (the objects built for the model's nodes, by index; empty
// entries and destroyed objects are skipped). A playing clip advances by the
// frame's duration in the update step and, with `loop`, starts over at its
// end; without it, it stops on its last pose.
//
// Clips are shared by every copy of the player; the targets of a copy are
// remapped to the copied objects.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "engine/scene/Cloneable.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneObject.h"
#include "importer/AnimationClip.h"

namespace siteview {

class AnimationPlayer : public Cloneable<AnimationPlayer> {
public:
    std::vector<std::shared_ptr<const AnimationClip>> clips;
    std::vector<Ref<SceneObject>> targets;
    bool loop = true;

    // Starts the default clip from its beginning; false when there is none.
    bool Play();
    // Starts the clip of that name from its beginning; false when there is none.
    bool Play(std::string_view clipName);
    void Stop() { playing_ = -1; }
    bool IsPlaying() const { return playing_ >= 0; }
    // The clip playing, or null.
    const AnimationClip* CurrentClip() const;
    double CurrentTime() const { return time_; }

    // Poses the targets as the playing clip has them at `time` seconds.
    void Sample(double time);

    void RemapReferences(const CloneMap& map) override;

protected:
    void OnUpdate() override;

private:
    bool PlayIndex(size_t index);

    int playing_ = -1;
    double time_ = 0;
};

}  // namespace siteview
