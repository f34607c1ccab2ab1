// The scene's component index: hooks reach every component that overrides
// one, and typed lookups stay current through adds, activation, cloning and
// destruction.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/camera/Camera.h"
#include "engine/tests/SceneTestSupport.h"

namespace siteview::testing {
namespace {

using Journal = std::vector<std::string>;

// Journals through a pointer set after adding, so that each class below can
// stay default-constructible.
class Journaling {
public:
    // Null until AddJournaling sets it, and Note then writes nothing. Hooks that run inside
    // AddComponent therefore leave no entry for these classes.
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
// Adds no override of its own, so the GUI hook is found only if the base's override counts for the
// derived type.
class InheritedGui : public Cloneable<InheritedGui, GuiBase> {};

// Has a created hook but no per-frame hook.
class CreatedOnly : public Cloneable<CreatedOnly>, public Journaling {
protected:
    void OnCreated() override { Note("created"); }
};

template <class T>
T& AddJournaling(SceneObject& object, Journal& journal, std::string label) {
    // The component is already part of the scene when the journal and label are filled in.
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
    // A created hook alone does not count as a frame hook, so "quiet" never shows up in the frames
    // below.
    EXPECT_FALSE(object.GetComponent<CreatedOnly>()->HasFrameHooks());

    // Recorder gets its journal on construction and may have written to it already; only what the
    // frames add is compared.
    journal.clear();
    f.Frames(2);
    // A frame runs step by step over all components, not component by component: "recorder.first"
    // precedes "private.update" although PrivateUpdate was added earlier. Within a step the order
    // is that of adding. The second frame has no first-frame entry.
    EXPECT_EQ(journal, (Journal{"recorder.first", "private.update", "recorder.update", "recorder.late",
                                "inherited.gui", "recorder.gui", "private.update", "recorder.update",
                                "recorder.late", "inherited.gui", "recorder.gui"}));
}

TEST(ComponentRegistry, EachStepReachesOnlyTheHooksATypeOverrides) {
    // The created hook has no bit in this mask, so the result is 0.
    EXPECT_EQ(FrameHooks::Of<CreatedOnly>(), 0);
    EXPECT_EQ(FrameHooks::Of<InheritedGui>(), FrameHooks::GUI);
    // Overrides out of the probe's sight (protected, private) are assumed.
    EXPECT_EQ(FrameHooks::Of<Recorder>(), FrameHooks::ALL);
    // An override out of sight counts for its own hook alone: PrivateUpdate gets UPDATE, not ALL.
    EXPECT_EQ(FrameHooks::Of<PrivateUpdate>(), FrameHooks::UPDATE);
}

// Adds an update-only component in its first-frame hook.
class Spawner : public Cloneable<Spawner> {
public:
    Journal* journal = nullptr;

protected:
    void OnFirstFrame() override {
        // Unlike Note, this does not check for null, so the test must set the journal before the
        // first frame.
        journal->push_back("spawner.first");
        // Adds a component while the scene is still running its first-frame step, so the set being
        // run grows under it.
        AddJournaling<PrivateUpdate>(Object(), *journal, "spawned");
    }
};

TEST(ComponentRegistry, ComponentsStartOnceWhetherAddedMidStepLateOrWhileInactive) {
    SceneFixture f;
    Journal journal;
    SceneObject& shown = f.scene.CreateObject("shown");
    shown.AddComponent<Spawner>().journal = &journal;
    SceneObject& hidden = f.scene.CreateObject("hidden");
    hidden.SetActive(false);
    // Added while its object is inactive, so it must start later, when the object is shown.
    AddJournaling<PrivateUpdate>(hidden, journal, "hidden");
    SceneObject& doomed = f.scene.CreateObject("doomed");
    AddJournaling<PrivateUpdate>(doomed, journal, "doomed");
    // Destroyed before its first frame, so "doomed" must never reach the journal.
    f.scene.Destroy(doomed);

    f.Frames(1);
    // The spawned component does not update in the frame that added it; it starts with the next
    // one.
    EXPECT_EQ(journal, (Journal{"spawner.first"}));
    f.Frames(1);
    EXPECT_EQ(journal, (Journal{"spawner.first", "spawned.update"}));
    journal.clear();
    hidden.SetActive(true);
    f.Frames(2);
    // The hidden component goes first because it was added before the spawned one. Neither the
    // order of their objects nor the order in which they first ran decides.
    EXPECT_EQ(journal, (Journal{"hidden.update", "spawned.update", "hidden.update", "spawned.update"}));
}

// Rests after each GUI hook.
class Sleeper : public Cloneable<Sleeper>, public Journaling {
protected:
    void OnUpdate() override { Note("update"); }
    void OnGui(GuiRecorder&) override {
        Note("gui");
        // Resting from the GUI hook lets the current frame finish, so a woken component runs one
        // full frame before it sleeps again.
        Rest();
    }
};

TEST(ComponentRegistry, ARestingComponentWakesOnWakeAViewChangeOrAChangeOfTheScene) {
    SceneFixture f;
    Journal journal;
    SceneObject& cameraObject = f.scene.CreateObject("camera");
    cameraObject.AddComponent<Camera>().isMain = true;
    Sleeper& sleeper = AddJournaling<Sleeper>(f.scene.CreateObject("sleeper"), journal, "s");
    // The wakers run in order on one scene and depend on it: "object hidden" looks up the object
    // that "object made" created.
    const std::vector<std::pair<const char*, std::function<void()>>> wakers = {
        {"woken", [&] { sleeper.Wake(); }},
        {"camera moved", [&] { cameraObject.transform.SetPosition({0, 1, 0}); }},
        {"screen resized", [&] { f.scene.SetScreenSize(300, 200); }},
        {"object made", [&] { f.scene.CreateObject("other"); }},
        {"object hidden", [&] { f.scene.Find("other")->SetActive(false); }},
        {"object renamed", [&] { cameraObject.SetName("eye"); }},
    };
    f.Frames(1);
    EXPECT_EQ(journal, (Journal{"s.update", "s.gui"}));
    EXPECT_TRUE(sleeper.IsResting());
    for (const auto& [name, wake] : wakers) {
        journal.clear();
        // Two silent frames prove that the component is asleep before each waker acts, so the
        // entries that follow can only come from that waker.
        f.Frames(2);
        EXPECT_TRUE(journal.empty()) << name;
        wake();
        f.Frames(1);
        // The frame after waking must get as far as the GUI hook, where the component goes back to
        // rest for the next round.
        EXPECT_EQ(journal.back(), "s.gui") << name;
    }
    // Destroyed while resting: forgotten without a trace.
    f.scene.Destroy(sleeper.Object());
    // Nothing is compared here: the frames only have to run with the destroyed component gone.
    f.Frames(2);
}

// Rests through view changes after each GUI pass.
class ViewSleeper : public Cloneable<ViewSleeper>, public Journaling {
protected:
    void OnGui(GuiRecorder&) override {
        Note("gui");
        RestThroughViewChanges();
    }
};

TEST(ComponentRegistry, ARestThroughViewChangesOutlastsViewAndPlacementChangesOnly) {
    SceneFixture f;
    Journal journal;
    SceneObject& cameraObject = f.scene.CreateObject("camera");
    Camera& camera = cameraObject.AddComponent<Camera>();
    camera.isMain = true;
    SceneObject& other = f.scene.CreateObject("other");
    // A plain sleeper in the same scene and journal, for contrast. Its entries mix with those of
    // the view sleeper, so the loop below searches for "v.gui" instead of comparing the whole
    // journal.
    Sleeper& sleeper = AddJournaling<Sleeper>(f.scene.CreateObject("sleeper"), journal, "s");
    ViewSleeper& viewSleeper = AddJournaling<ViewSleeper>(f.scene.CreateObject("viewSleeper"), journal, "v");
    struct Waker {
        const char* name;
        std::function<void()> change;
        // Speaks of the view sleeper only; the plain sleeper may wake where this is false.
        bool wakes;
    };
    // The first three change only placements and must not wake it. The others are an explicit wake
    // or a change to the screen, the objects or the choice of main camera.
    const std::vector<Waker> wakers = {
        {"camera moved", [&] { cameraObject.transform.SetPosition({0, 1, 0}); }, false},
        {"camera turned", [&] { cameraObject.transform.SetEulerAngles({0, 30, 0}); }, false},
        {"object moved", [&] { other.transform.SetPosition({4, 0, 0}); }, false},
        {"woken", [&] { viewSleeper.Wake(); }, true},
        {"screen resized", [&] { f.scene.SetScreenSize(300, 200); }, true},
        {"object made", [&] { f.scene.CreateObject("made"); }, true},
        {"object hidden", [&] { other.SetActive(false); }, true},
        {"main camera changed", [&] { camera.isMain = false; }, true},
    };
    f.Frames(1);
    for (const Waker& waker : wakers) {
        // Lets the previous change settle, so both sleepers rest again before the journal is
        // cleared.
        f.Frames(2);
        journal.clear();
        // Read just before the change, so a difference afterwards belongs to this waker alone.
        const uint64_t wakes = f.scene.ThroughViewWakeCount();
        waker.change();
        f.Frames(1);
        const bool woken = std::find(journal.begin(), journal.end(), "v.gui") != journal.end();
        EXPECT_EQ(woken, waker.wakes) << waker.name;
        // The counter must agree with the hook: it moves when the sleeper was woken and stays put
        // otherwise.
        EXPECT_EQ(f.scene.ThroughViewWakeCount() != wakes, waker.wakes) << waker.name;
        // Holds in both cases: the sleeper either never woke, or ran its GUI hook and rested
        // again.
        EXPECT_TRUE(viewSleeper.IsResting()) << waker.name;
    }
    // A plain rest still ends with the view.
    journal.clear();
    cameraObject.transform.SetPosition({0, 2, 0});
    f.Frames(1);
    // No "v.gui" appears: the same camera move that ends the plain rest leaves the other one
    // asleep.
    EXPECT_EQ(journal, (Journal{"s.update", "s.gui"}));
    EXPECT_TRUE(sleeper.IsResting());
    // Destroyed while resting through view changes: forgotten without a trace.
    f.scene.Destroy(viewSleeper.Object());
    f.Frames(2);
}

// These override no hook and serve only as types to look up; a SpecialProbe also counts as a
// Probe.
class Probe : public Cloneable<Probe> {};
class SpecialProbe : public Cloneable<SpecialProbe, Probe> {};

TEST(ComponentRegistry, TypedListsFollowAddsActivationClonesAndDestruction) {
    SceneFixture f;
    SceneObject& parent = f.scene.CreateObject("parent");
    Probe& first = parent.AddComponent<Probe>();
    // Asked once before anything else is added, so a list that was kept and not brought up to date
    // would fail the later checks.
    EXPECT_EQ(f.scene.ActiveComponents<Probe>(), (std::vector<Probe*>{&first}));

    SceneObject& child = f.scene.CreateObject("child", &parent);
    SpecialProbe& special = child.AddComponent<SpecialProbe>();
    SceneObject& shelf = f.scene.CreateTemplate("shelf");
    // Belongs to a template, so it must not appear among the active components; only its copy
    // below does.
    shelf.AddComponent<Probe>();
    Probe& later = f.scene.CreateObject("later").AddComponent<Probe>();
    EXPECT_EQ(f.scene.ActiveComponents<Probe>(), (std::vector<Probe*>{&first, &special, &later}));
    EXPECT_EQ(f.scene.ActiveComponents<SpecialProbe>(), (std::vector<SpecialProbe*>{&special}));

    SceneObject& copy = f.scene.Instantiate(shelf);
    Probe* copied = copy.GetComponent<Probe>();
    // The copy goes to the end of the list, behind components that already existed when it was
    // made.
    EXPECT_EQ(f.scene.ActiveComponents<Probe>(), (std::vector<Probe*>{&first, &special, &later, copied}));

    // Takes out both the parent's own probe and the one on its child.
    parent.SetActive(false);
    EXPECT_EQ(f.scene.ActiveComponents<Probe>(), (std::vector<Probe*>{&later, copied}));
    parent.SetActive(true);
    f.scene.Destroy(child);
    f.scene.Destroy(later.Object());
    // Destroyed components leave the list at once, without waiting for a frame. The reactivated
    // first probe is back in its old place, ahead of the copy.
    EXPECT_EQ(f.scene.ActiveComponents<Probe>(), (std::vector<Probe*>{&first, copied}));
    // A frame in between must not bring destroyed entries back or drop live ones.
    f.Frames(1);
    EXPECT_EQ(f.scene.ActiveComponents<Probe>(), (std::vector<Probe*>{&first, copied}));
    Probe& afterFrame = parent.AddComponent<Probe>();
    EXPECT_EQ(f.scene.ActiveComponents<Probe>(), (std::vector<Probe*>{&first, copied, &afterFrame}));
}


TEST(ComponentRegistry, TypedListsTellManyComponentsOfOtherTypesFromTheirOwn) {
    SceneFixture f;
    // A type that no component has yet gives an empty list.
    EXPECT_TRUE(f.scene.ActiveComponents<SpecialProbe>().empty());
    std::vector<SpecialProbe*> specials;
    // Each object carries two plain probes, one special probe and one unrelated component,
    // interleaved so that the lookups must pick by type and not by position.
    for (int i = 0; i < 3; ++i) {
        SceneObject& object = f.scene.CreateObject("object " + std::to_string(i));
        object.AddComponent<Probe>();
        object.AddComponent<CreatedOnly>();
        specials.push_back(&object.AddComponent<SpecialProbe>());
        object.AddComponent<Probe>();
    }
    EXPECT_EQ(f.scene.ActiveComponents<SpecialProbe>(), specials);
    // Three objects with three matches each, since the special probe counts as a Probe: 3 * 3 = 9.
    EXPECT_EQ(f.scene.ActiveComponents<Probe>().size(), 9u);
}

}  // namespace
}  // namespace siteview::testing
