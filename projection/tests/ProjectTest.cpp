// Project: the axis overlay and the anchor switches, through host dispatch.
#include <gtest/gtest.h>

#include "bridge/MessageDispatcher.h"
#include "engine/camera/Camera.h"
#include "engine/log/Log.h"
#include "engine/scene/Scene.h"
#include "engine/time/VirtualClock.h"
#include "projection/Project.h"

namespace siteview {
namespace {

using Lines = std::vector<std::string>;

// Builds a scene with a camera, two anchor objects and a Project component, sends commands through
// the dispatcher as the host does, and reads the outcome from active flags, captured log lines and
// the lines of a drawn frame. Members are initialised in the order declared, so the clock comes
// before the scene and the scene before the dispatcher and anchors. Each test builds its own, so
// no state passes between them.
struct ProjectScene {
    VirtualClock clock;
    Scene scene{clock};
    MessageDispatcher dispatcher{scene};
    LogCapture log;
    LogSinkScope logScope{log};
    SceneObject& cube = scene.CreateObject("AnchorCube");
    SceneObject& plane = scene.CreateObject("AnchorPlane");
    Project* project = nullptr;

    explicit ProjectScene(bool withAnchors = true) {
        // The axes are drawn after a camera renders, so without one there would be no draw list to
        // inspect.
        scene.CreateObject("camera").AddComponent<Camera>().isMain = true;
        SceneObject& object = scene.CreateObject("overlay");
        // The object is off while the component is added, so the anchors are already assigned when
        // the creation step comes to hide the cube.
        object.SetActive(false);
        project = &object.AddComponent<Project>();
        if (withAnchors) {
            project->cube = cube.SelfRef();
            project->plane = plane.SelfRef();
        }
        object.SetActive(true);
    }

    // The target is the name the component gives its object on creation, not the "overlay" it was
    // made with.
    void Send(const std::string& method, const std::string& payload) { dispatcher.Dispatch("Project", method, payload); }

    // Runs one frame first, so the list shows the commands sent so far. Call it again after each
    // further command.
    const FrameDrawList& Frame() {
        scene.RunFrame(1.0 / 60);
        return scene.LastFrame().at(0);
    }
};

TEST(Project, CreationHidesTheCubeKeepsThePlaneAndNamesTheObject) {
    ProjectScene s;
    EXPECT_FALSE(s.cube.ActiveSelf());
    EXPECT_TRUE(s.plane.ActiveSelf());
    EXPECT_EQ(s.project->Object().Name(), "Project");
    EXPECT_TRUE(s.Frame().lines.empty());
}

TEST(Project, ShowAxisDrawsThreeColouredSegmentsOfAThousandUnits) {
    ProjectScene s;
    s.Send("ShowAxis", "true");
    const FrameDrawList& frame = s.Frame();
    ASSERT_EQ(frame.lines.size(), 1u);
    const LineBatch& batch = frame.lines[0];
    // An identity model means the vertices below are world coordinates.
    EXPECT_EQ(batch.model, Mat4::Identity());
    // Two vertices for each axis, from the origin outwards: z in red, y in blue, x in green.
    const std::vector<LineVertex> expected{
        {{0, 0, 0}, Color::Red()},   {{0, 0, 1000}, Color::Red()},  {{0, 0, 0}, Color::Blue()},
        {{0, 1000, 0}, Color::Blue()}, {{0, 0, 0}, Color::Green()}, {{1000, 0, 0}, Color::Green()},
    };
    // Stops the test on a wrong count, since the loop would otherwise index past the end.
    ASSERT_EQ(batch.vertices.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(batch.vertices[i].position, expected[i].position) << i;
        EXPECT_EQ(batch.vertices[i].color, expected[i].color) << i;
    }
    EXPECT_TRUE(s.log.Lines().empty());

    s.Send("ShowAxis", "false");
    EXPECT_TRUE(s.Frame().lines.empty());
}

TEST(Project, RefusedBooleansLogTheUsageAndTheTextAndChangeNothing) {
    struct Case {
        const char* method;
        const char* payload;
        const char* usage;
    };
    const Case cases[] = {
        {"ShowAxis", "TRUE", "ShowAxis,error parameter"},
        {"ShowAxis", " true", "ShowAxis,error parameter"},
        {"ShowAnchorCube", "True", "ShowAnchorCube,error parameter"},
        {"ShowAnchorPlane", "", "ShowAnchorPlane,error parameter"},
    };
    for (const Case& c : cases) {
        // A new scene for each case, so the log holds just that command's two lines: the usage,
        // then the refused text.
        ProjectScene s;
        s.Send(c.method, c.payload);
        EXPECT_EQ(s.log.Tagged(), (Lines{std::string("I:") + c.usage, std::string("I:") + c.payload})) << c.method;
        EXPECT_FALSE(s.project->drawAxis);
        EXPECT_FALSE(s.cube.ActiveSelf());
        EXPECT_TRUE(s.plane.ActiveSelf());
    }
}

TEST(Project, AnchorSwitchesShowAndHide) {
    ProjectScene s;
    s.Send("ShowAnchorCube", "true");
    s.Send("ShowAnchorPlane", "false");
    EXPECT_TRUE(s.cube.ActiveSelf());
    EXPECT_FALSE(s.plane.ActiveSelf());
    EXPECT_TRUE(s.log.Lines().empty());
}

TEST(Project, MissingAnchorsMakeTheSwitchesDoNothingSilently) {
    ProjectScene s(false);
    s.Send("ShowAnchorCube", "true");
    s.Send("ShowAnchorPlane", "false");
    // The cube exists but was never assigned, so creation could not hide it either; its being
    // active here is the untouched default.
    EXPECT_TRUE(s.cube.ActiveSelf());
    EXPECT_TRUE(s.plane.ActiveSelf());
    EXPECT_TRUE(s.log.Lines().empty());
}

}  // namespace
}  // namespace siteview
