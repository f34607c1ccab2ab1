// Test components that record the hooks they receive, shared by scene tests.
#pragma once

#include <string>
#include <vector>

#include "engine/scene/Cloneable.h"
#include "engine/scene/CloneMap.h"
#include "engine/scene/Scene.h"
#include "engine/time/VirtualClock.h"

namespace siteview::testing {

// Appends "<label>.<hook>" to a shared journal for every hook it receives.
class Recorder : public Cloneable<Recorder> {
public:
    Recorder() = default;
    Recorder(std::vector<std::string>& journal, std::string label) : journal_(&journal), label_(std::move(label)) {}

    Ref<SceneObject> target;
    Ref<Recorder> peer;

    void RemapReferences(const CloneMap& map) override {
        map.Remap(target);
        map.Remap(peer);
    }

protected:
    void OnCreated() override { Note("created"); }
    void OnFirstFrame() override { Note("first"); }
    void OnUpdate() override { Note("update"); }
    void OnLateUpdate() override { Note("late"); }
    void OnAfterRender(const Camera&, LineRecorder&) override { Note("render"); }
    void OnGui(GuiRecorder&) override { Note("gui"); }

private:
    void Note(const char* hook) {
        if (journal_) journal_->push_back(label_ + "." + hook);
    }

    std::vector<std::string>* journal_ = nullptr;
    std::string label_;
};

// A scene on a virtual clock that advances 1/60 s per frame.
struct SceneFixture {
    VirtualClock clock;
    Scene scene{clock};

    void Frames(int count = 1) {
        for (int i = 0; i < count; ++i) {
            clock.Advance(1.0 / 60);
            scene.RunFrame(1.0 / 60);
        }
    }
};

}  // namespace siteview::testing
