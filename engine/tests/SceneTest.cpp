// Scene objects: hierarchy, activation, lookup, cloning and destruction.
#include <gtest/gtest.h>

#include <functional>

#include "engine/camera/Camera.h"
#include "engine/log/Log.h"
#include "engine/tests/SceneTestSupport.h"

namespace siteview::testing {
namespace {

using Journal = std::vector<std::string>;

// Phases are batched across components: a and b both get one hook before either gets the next. The
// camera is needed because the render hook runs per camera, so without one no render entries would
// appear.
TEST(Scene, HooksRunInFrameOrderAcrossComponents) {
    SceneFixture f;
    f.scene.CreateObject("camera").AddComponent<Camera>().isMain = true;
    Journal journal;
    SceneObject& object = f.scene.CreateObject("object");
    object.AddComponent<Recorder>(journal, "a");
    object.AddComponent<Recorder>(journal, "b");
    EXPECT_EQ(journal, (Journal{"a.created", "b.created"}));

    // Drops the created entries, which were written during AddComponent, so the next check covers
    // one frame alone.
    journal.clear();
    f.Frames(1);
    EXPECT_EQ(journal, (Journal{"a.first", "b.first", "a.update", "b.update", "a.late", "b.late", "a.render",
                                "b.render", "a.gui", "b.gui"}));
    // The second frame shows that the first-frame hook does not repeat, while the other hooks do.
    journal.clear();
    f.Frames(1);
    EXPECT_EQ(journal, (Journal{"a.update", "b.update", "a.late", "b.late", "a.render", "b.render", "a.gui", "b.gui"}));
}

// The main camera is created second but has the lower depth, -1 against 5, so its place at index 0
// shows that depth decides the order, not creation.
TEST(Scene, AfterRenderRunsOncePerCameraInDepthOrder) {
    SceneFixture f;
    Camera& back = f.scene.CreateObject("back").AddComponent<Camera>();
    back.depth = 5;
    Camera& front = f.scene.CreateObject("front").AddComponent<Camera>();
    front.depth = -1;
    front.isMain = true;
    Journal journal;
    f.scene.CreateObject("object").AddComponent<Recorder>(journal, "a");
    f.Frames(1);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "a.render"), 2);
    // The fatal assertion guards the two index accesses below it.
    ASSERT_EQ(f.scene.LastFrame().size(), 2u);
    EXPECT_TRUE(f.scene.LastFrame()[0].fromMainCamera);
    EXPECT_FALSE(f.scene.LastFrame()[1].fromMainCamera);
}

// A component added under an inactive ancestor has its created hook held back, not lost. The
// child's own flag stays true throughout, and the parent's flag alone silences it.
TEST(Scene, InactiveObjectsGetNoHooksAndCreationWaitsForActivation) {
    SceneFixture f;
    Journal journal;
    SceneObject& parent = f.scene.CreateObject("parent");
    SceneObject& child = f.scene.CreateObject("child", &parent);
    parent.SetActive(false);
    child.AddComponent<Recorder>(journal, "c");
    f.Frames(2);
    EXPECT_TRUE(journal.empty());
    EXPECT_TRUE(child.ActiveSelf());
    EXPECT_FALSE(child.ActiveInHierarchy());

    // Activation runs the held-back created hook inside this call, before the next frame. The
    // first-frame hook still waits for RunFrame, which puts it at index 1.
    parent.SetActive(true);
    EXPECT_EQ(journal, (Journal{"c.created"}));
    f.Frames(1);
    EXPECT_EQ(journal[1], "c.first");
}

// Three objects share one name, so a null result means the lookup passed over a template, an
// inactive object or a destroyed one, not that the name was unknown.
TEST(Scene, FindSeesOnlyLiveActiveObjects) {
    SceneFixture f;
    f.scene.CreateTemplate("shared");
    EXPECT_EQ(f.scene.Find("shared"), nullptr);
    SceneObject& hidden = f.scene.CreateObject("shared");
    hidden.SetActive(false);
    EXPECT_EQ(f.scene.Find("shared"), nullptr);
    SceneObject& shown = f.scene.CreateObject("shared");
    EXPECT_EQ(f.scene.Find("shared"), &shown);
    // No frame runs after this, so a marked object must drop out of the lookup at once, before it
    // is freed.
    f.scene.Destroy(shown);
    EXPECT_EQ(f.scene.Find("shared"), nullptr);
}

// References that point inside the cloned subtree must move to the copies, and references that
// point outside must stay as they are. Recorder takes part by passing its two references to the
// CloneMap in RemapReferences.
TEST(Scene, TemplatesGetNoHooksAndCloningRemapsInnerReferences) {
    SceneFixture f;
    Journal journal;
    SceneObject& outside = f.scene.CreateObject("outside");
    SceneObject& root = f.scene.CreateTemplate("root");
    SceneObject& child = f.scene.CreateTemplate("child", &root);
    child.transform.SetLocalPosition({1, 2, 3});
    Recorder& rootRecorder = root.AddComponent<Recorder>(journal, "root");
    Recorder& childRecorder = child.AddComponent<Recorder>(journal, "child");
    // The target and peer set here lie inside the subtree, one to an object and one to a
    // component, so both kinds of remapping are covered. The child's target lies outside it.
    rootRecorder.target = child.SelfRef();
    rootRecorder.peer = MakeRef(childRecorder);
    childRecorder.target = outside.SelfRef();
    f.Frames(1);
    EXPECT_TRUE(journal.empty());

    // The copies are live, so their created hooks run within Instantiate, parent before child. The
    // templates' own recorders share the journal and add nothing to it.
    SceneObject& copy = f.scene.Instantiate(root);
    EXPECT_EQ(journal, (Journal{"root.created", "child.created"}));
    EXPECT_FALSE(copy.IsTemplate());
    ASSERT_EQ(copy.Children().size(), 1u);
    SceneObject* copiedChild = copy.Children()[0];
    EXPECT_EQ(copiedChild->Name(), "child");
    EXPECT_EQ(copiedChild->transform.LocalPosition(), Vec3(1, 2, 3));

    auto* copiedRoot = copy.GetComponent<Recorder>();
    auto* copiedChildRecorder = copiedChild->GetComponent<Recorder>();
    EXPECT_EQ(copiedRoot->target.Get(), copiedChild);
    EXPECT_EQ(copiedRoot->peer.Get(), copiedChildRecorder);
    EXPECT_EQ(copiedChildRecorder->target.Get(), &outside);
    // The template itself is untouched.
    EXPECT_EQ(rootRecorder.target.Get(), &child);
}

// The copy keeps its local offset of 1 under a parent at 10, which gives world position 11. It
// also copies the inactive flag, so its created hook waits until SetActive.
TEST(Scene, InstantiateUnderParentKeepsLocalPlacementAndInactiveCopiesWait) {
    SceneFixture f;
    Journal journal;
    SceneObject& parent = f.scene.CreateObject("parent");
    parent.transform.SetPosition({10, 0, 0});
    SceneObject& original = f.scene.CreateTemplate("item");
    original.transform.SetLocalPosition({1, 0, 0});
    original.SetActive(false);
    original.AddComponent<Recorder>(journal, "item");

    SceneObject& copy = f.scene.Instantiate(original, &parent);
    EXPECT_EQ(copy.Parent(), &parent);
    EXPECT_EQ(copy.transform.Position(), Vec3(11, 0, 0));
    EXPECT_TRUE(journal.empty());
    copy.SetActive(true);
    EXPECT_EQ(journal, (Journal{"item.created"}));
}

// Destruction has two stages: Destroy marks the object and its descendants at once, and the next
// frame frees them. Between the two, references still resolve but hooks no longer run.
TEST(Scene, DestroyedObjectsStopAtOnceAndAreFreedAtTheDestructionPoint) {
    SceneFixture f;
    f.scene.CreateObject("camera").AddComponent<Camera>().isMain = true;
    Journal journal;
    SceneObject& parent = f.scene.CreateObject("parent");
    SceneObject& child = f.scene.CreateObject("child", &parent);
    child.AddComponent<Recorder>(journal, "c");
    // The plain C++ references dangle once the frame below frees the objects, so the checks after
    // it go through these Ref handles, which then read as null.
    Ref<SceneObject> parentRef = parent.SelfRef();
    Ref<SceneObject> childRef = child.SelfRef();
    f.Frames(1);

    journal.clear();
    f.scene.Destroy(parent);
    EXPECT_TRUE(child.IsDestroyed());
    EXPECT_TRUE(childRef);  // marked, not yet freed
    f.Frames(1);
    EXPECT_TRUE(journal.empty());
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(childRef);
    EXPECT_EQ(childRef.Get(), nullptr);
}

TEST(Scene, DestroyedChildrenLeaveTheirParentsTogetherAndTheRestKeepOrder) {
    SceneFixture f;
    SceneObject& left = f.scene.CreateObject("left");
    SceneObject& right = f.scene.CreateObject("right");
    std::vector<SceneObject*> kids;
    // Even numbers go to left and odd ones to right, so left holds 0, 2, 4, 6 and right holds 1,
    // 3, 5, 7. Destroying 0, 3, 4 and 7 removes a first, a middle and a last child.
    for (int i = 0; i < 8; ++i) kids.push_back(&f.scene.CreateObject(std::to_string(i), i % 2 ? &right : &left));
    SceneObject& grandchild = f.scene.CreateObject("grandchild", kids[2]);
    for (int i : {0, 3, 4, 7}) f.scene.Destroy(*kids[i]);
    // Its parent, number 2, survives, so a removal one level down is covered too. After the frame,
    // kids still holds pointers to freed objects, and only the surviving entry 2 may be read.
    f.scene.Destroy(grandchild);
    f.Frames(1);

    auto names = [](const SceneObject& object) {
        std::vector<std::string> found;
        for (const SceneObject* child : object.Children()) found.push_back(child->Name());
        return found;
    };
    EXPECT_EQ(names(left), (std::vector<std::string>{"2", "6"}));
    EXPECT_EQ(names(right), (std::vector<std::string>{"1", "5"}));
    EXPECT_TRUE(kids[2]->Children().empty());
}

// Whether the object and every ancestor are active, by walking up.
bool WalkedActive(const SceneObject& object) {
    // A single cleared flag on the way to the root is enough to make the object inactive. This
    // recomputes the answer from the flags, as a reference for what ActiveInHierarchy reports.
    for (const SceneObject* o = &object; o; o = o->Parent()) {
        if (!o->ActiveSelf()) return false;
    }
    return true;
}

// The steps build on one another, so their order matters. For example, c is inactive under b after
// step 2, becomes active when step 3 moves it under d, and goes inactive again when step 4
// switches d off.
TEST(Scene, ActiveInHierarchyFollowsFlagsMovesAndClones) {
    SceneFixture f;
    SceneObject& a = f.scene.CreateObject("a");
    SceneObject& b = f.scene.CreateObject("b", &a);
    SceneObject& c = f.scene.CreateObject("c", &b);
    SceneObject& d = f.scene.CreateObject("d");
    // The clone steps append their results here through the reference captures, so later steps
    // check the clones as well.
    std::vector<SceneObject*> all = {&a, &b, &c, &d};
    const std::vector<std::function<void()>> steps = {
        [&] { a.SetActive(false); },
        [&] { b.SetActive(false); },
        [&] { a.SetActive(true); },
        [&] { c.SetParent(&d); },
        [&] { d.SetActive(false); },
        [&] { b.SetParent(&c, false); },
        [&] { d.SetActive(true); },
        [&] { all.push_back(&f.scene.Instantiate(c, &a)); },
        [&] { a.SetActive(false); },
        [&] { all.push_back(&f.scene.Instantiate(c)); },
        [&] { all.push_back(&f.scene.Instantiate(a, &d)); },
        [&] { d.SetActive(false); },
    };
    for (size_t step = 0; step < steps.size(); ++step) {
        steps[step]();
        for (const SceneObject* object : all) {
            // Cloned children are not in the outer list, so the whole subtree is gathered breadth
            // first from each listed object.
            std::vector<const SceneObject*> subtree = {object};
            // The loop goes by index because push_back can reallocate the vector while it is being
            // walked, which would invalidate iterators.
            for (size_t i = 0; i < subtree.size(); ++i) {
                for (const SceneObject* child : subtree[i]->Children()) subtree.push_back(child);
            }
            for (const SceneObject* o : subtree) {
                EXPECT_EQ(o->ActiveInHierarchy(), WalkedActive(*o)) << "step " << step << ": " << o->Name();
            }
        }
    }
}

// Destroys a named object in a chosen hook and notes what it still sees.
class Destroyer : public Cloneable<Destroyer> {
public:
    Ref<SceneObject> victim;
    bool destroyInUpdate = true;
    bool victimPresentInLateUpdate = false;

protected:
    void OnUpdate() override {
        // The reference is tested first because it reads as null once the victim has been freed,
        // and Get would then give nothing to dereference.
        if (destroyInUpdate && victim) GetScene().Destroy(*victim.Get());
    }
    // Overwritten in each late update, so it tells whether the victim still resolved in the latest
    // one.
    void OnLateUpdate() override { victimPresentInLateUpdate = static_cast<bool>(victim); }
};

// The killer is created first, so its update comes before the victim's. The victim has already had
// its first-frame hook by then, as that phase finishes before updates begin, and it gets nothing
// afterwards.
TEST(Scene, DestroyInUpdateSkipsLaterHooksOfThatFrameAndFreesBeforeRendering) {
    SceneFixture f;
    f.scene.CreateObject("camera").AddComponent<Camera>().isMain = true;
    Journal journal;
    SceneObject& killer = f.scene.CreateObject("killer");
    Destroyer& destroyer = killer.AddComponent<Destroyer>();
    SceneObject& victim = f.scene.CreateObject("victim");
    victim.AddComponent<Recorder>(journal, "v");
    destroyer.victim = victim.SelfRef();
    f.Frames(1);
    EXPECT_EQ(journal, (Journal{"v.created", "v.first"}));
    // Late update still sees the marked victim, and the reference is empty by the end of the
    // frame.
    EXPECT_TRUE(destroyer.victimPresentInLateUpdate);
    EXPECT_FALSE(destroyer.victim);
}

// The refused cases are a descendant as parent, the object itself, and a template as parent of a
// live object. A null parent is valid and detaches b to the root, which also removes it from a's
// children.
TEST(Scene, SetParentRefusesCyclesAndMixedKinds) {
    SceneFixture f;
    SceneObject& a = f.scene.CreateObject("a");
    SceneObject& b = f.scene.CreateObject("b", &a);
    SceneObject& t = f.scene.CreateTemplate("t");
    EXPECT_FALSE(a.SetParent(&b));
    EXPECT_FALSE(a.SetParent(&a));
    EXPECT_FALSE(b.SetParent(&t));
    EXPECT_TRUE(b.SetParent(nullptr));
    EXPECT_TRUE(a.Children().empty());
}

// Throws in update; the frame must go on for others.
class Thrower : public Cloneable<Thrower> {
protected:
    void OnUpdate() override { throw std::runtime_error("boom"); }
};

// The thrower is created before the recorder, so the recorder's update comes after the exception
// and proves that the phase continued.
TEST(Scene, FailureInAHookIsLoggedAndTheFrameGoesOn) {
    SceneFixture f;
    LogCapture capture;
    // Must be in place before the frame runs, or the error would go to another sink.
    LogSinkScope scope(capture);
    Journal journal;
    f.scene.CreateObject("thrower").AddComponent<Thrower>();
    f.scene.CreateObject("other").AddComponent<Recorder>(journal, "o");
    f.Frames(1);
    EXPECT_EQ(capture.Tagged(), (std::vector<std::string>{"E:boom"}));
    EXPECT_NE(std::find(journal.begin(), journal.end(), "o.update"), journal.end());
}

}  // namespace
}  // namespace siteview::testing

namespace siteview::testing {
namespace {

// Counts the frames its routine has seen, one step a frame.
class Ticker : public Cloneable<Ticker> {
public:
    // Shared so that a test can go on reading the count after the component has been freed.
    std::shared_ptr<int> ticks = std::make_shared<int>(0);

protected:
    void OnCreated() override { StartRoutine(Count(ticks)); }

private:
    // Static, with the pointer taken by value: the coroutine frame keeps its own copy and never
    // touches the component.
    static Routine Count(std::shared_ptr<int> ticks) {
        for (;;) {
            ++*ticks;
            co_await NextFrame{};
        }
    }
};

// The routine runs up to its first co_await when started, giving 1 at creation, and two frames
// bring it to 3. Destroying the object must also take the routine off the waiting list, not just
// leave it suspended.
TEST(Scene, RoutinesOfADestroyedObjectAreNeverResumed) {
    SceneFixture f;
    SceneObject& object = f.scene.CreateObject("ticker");
    std::shared_ptr<int> ticks = object.AddComponent<Ticker>().ticks;
    EXPECT_EQ(*ticks, 1);
    f.Frames(2);
    EXPECT_EQ(*ticks, 3);
    f.scene.Destroy(object);
    f.Frames(2);
    EXPECT_EQ(*ticks, 3);
    EXPECT_EQ(f.scene.Routines().WaitingCount(), 0u);
}

}  // namespace
}  // namespace siteview::testing
