// The scene's component index: hooks reach every component that overrides
// one, and typed lookups stay current through adds, activation, cloning and
// destruction.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/tests/SceneTestSupport.h"

namespace siteview::testing {
namespace {

using Journal = std::vector<std::string>;

// Journals through a pointer set after adding, so that each class below can
// stay default-constructible.
class Journaling {
public:
    Journal* journal = nullptr;
    std::string label;

protected:
    void Note(const char* hook) const {
        if (journal) journal->push_back(label + "." + hook);
    }
};

// Overrides only the update hook, and privately.
class PrivateUpdate : public Cloneable<PrivateUpdate>, public Journaling {
private:
    void OnUpdate() override { Note("update"); }
};

// Inherits its only hook, the GUI one, from a base that overrides it privately.
class GuiBase : public Component, public Journaling {
private:
    void OnGui(GuiRecorder&) override { Note("gui"); }
};
class InheritedGui : public Cloneable<InheritedGui, GuiBase> {};

// Has a created hook but no per-frame hook.
class CreatedOnly : public Cloneable<CreatedOnly>, public Journaling {
protected:
    void OnCreated() override { Note("created"); }
};

template <class T>
T& AddJournaling(SceneObject& object, Journal& journal, std::string label) {
    T& component = object.AddComponent<T>();
    component.journal = &journal;
    component.label = std::move(label);
    return component;
}

TEST(ComponentRegistry, HooksReachOverridesOnlyTheTypeItselfCanSee) {
    SceneFixture f;
    Journal journal;
    SceneObject& object = f.scene.CreateObject("object");
    AddJournaling<PrivateUpdate>(object, journal, "private");
    AddJournaling<CreatedOnly>(object, journal, "quiet");
    AddJournaling<InheritedGui>(object, journal, "inherited");
    object.AddComponent<Recorder>(journal, "recorder");
    EXPECT_FALSE(object.GetComponent<CreatedOnly>()->HasFrameHooks());

    journal.clear();
    f.Frames(2);
    EXPECT_EQ(journal, (Journal{"recorder.first", "private.update", "recorder.update", "recorder.late",
                                "inherited.gui", "recorder.gui", "private.update", "recorder.update",
                                "recorder.late", "inherited.gui", "recorder.gui"}));
}

// Overrides only the late-update hook, which runs only once its first frame has.
class LateOnly : public Cloneable<LateOnly>, public Journaling {
protected:
    void OnLateUpdate() override { Note("late"); }
};

// Adds a LateOnly to its target object in its first update.
class LateSpawner : public Cloneable<LateSpawner>, public Journaling {
public:
    SceneObject* target = nullptr;

protected:
    void OnUpdate() override {
        if (!target) return;
        AddJournaling<LateOnly>(*target, *journal, "spawned");
        target = nullptr;
    }
};

TEST(ComponentRegistry, AHookOfItsOwnWaitsForTheComponentsFirstFrame) {
    SceneFixture f;
    Journal journal;
    SceneObject& spawner = f.scene.CreateObject("spawner");
    SceneObject& hidden = f.scene.CreateObject("hidden");
    hidden.SetActive(false);
    AddJournaling<LateOnly>(hidden, journal, "hidden");
    LateSpawner& spawning = AddJournaling<LateSpawner>(spawner, journal, "spawner");
    spawning.target = &spawner;

    f.Frames(1);
    EXPECT_EQ(journal, Journal{});
    hidden.SetActive(true);
    f.Frames(1);
    EXPECT_EQ(journal, (Journal{"hidden.late", "spawned.late"}));
    hidden.SetActive(false);
    f.Frames(1);
    EXPECT_EQ(journal, (Journal{"hidden.late", "spawned.late", "spawned.late"}));
}

class Probe : public Cloneable<Probe> {};
class SpecialProbe : public Cloneable<SpecialProbe, Probe> {};

TEST(ComponentRegistry, TypedListsFollowAddsActivationClonesAndDestruction) {
    SceneFixture f;
    SceneObject& parent = f.scene.CreateObject("parent");
    Probe& first = parent.AddComponent<Probe>();
    EXPECT_EQ(f.scene.ActiveComponents<Probe>(), (std::vector<Probe*>{&first}));

    SceneObject& child = f.scene.CreateObject("child", &parent);
    SpecialProbe& special = child.AddComponent<SpecialProbe>();
    SceneObject& shelf = f.scene.CreateTemplate("shelf");
    shelf.AddComponent<Probe>();
    Probe& later = f.scene.CreateObject("later").AddComponent<Probe>();
    EXPECT_EQ(f.scene.ActiveComponents<Probe>(), (std::vector<Probe*>{&first, &special, &later}));
    EXPECT_EQ(f.scene.ActiveComponents<SpecialProbe>(), (std::vector<SpecialProbe*>{&special}));

    SceneObject& copy = f.scene.Instantiate(shelf);
    Probe* copied = copy.GetComponent<Probe>();
    EXPECT_EQ(f.scene.ActiveComponents<Probe>(), (std::vector<Probe*>{&first, &special, &later, copied}));

    parent.SetActive(false);
    EXPECT_EQ(f.scene.ActiveComponents<Probe>(), (std::vector<Probe*>{&later, copied}));
    parent.SetActive(true);
    f.scene.Destroy(child);
    f.scene.Destroy(later.Object());
    EXPECT_EQ(f.scene.ActiveComponents<Probe>(), (std::vector<Probe*>{&first, copied}));
    f.Frames(1);
    EXPECT_EQ(f.scene.ActiveComponents<Probe>(), (std::vector<Probe*>{&first, copied}));
    Probe& afterFrame = parent.AddComponent<Probe>();
    EXPECT_EQ(f.scene.ActiveComponents<Probe>(), (std::vector<Probe*>{&first, copied, &afterFrame}));
}

}  // namespace
}  // namespace siteview::testing
