// The camera's host commands: refusals and their log lines, hard failures,
// the lenient compass boolean, the sphere fit, the rotation report and the
// stored settings.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "camera/tests/CameraFixture.h"

namespace siteview::testing {
namespace {

// Sends host commands by name through MessageDispatcher and checks what they leave behind: the
// log, the camera's transform, the controller's fields and the calls recorded by the host channel.
// The fixture is built before the constructor body runs, so each test starts one frame in, with
// the camera tilted to 30 degrees and an empty log that can be compared in full. Refusals and
// failures are run from tables, with a snapshot before and after each command. The other tests
// check the effect of accepted payloads, including the one command that can succeed halfway.
struct CommandsTest : ::testing::Test, CameraFixture {
    CommandsTest() {
        Frames();
        // Drops whatever the first frame logged; otherwise the tests that expect an exact or empty
        // log would also see those lines.
        log.Clear();
    }
};

// What a refused or failed command must not change.
struct Settings {
    Vec3 position;
    Quat rotation;
    float headingMin, headingMax, zoomMin, zoomMax, rotateSpeed, zoomSpeed;
    int32_t buildType, cameraType;
    bool enableFlatRotation, hasPlugin, compassShown;
    bool operator==(const Settings&) const = default;
};

// The list fills Settings by position, so a new member needs its value at the same place here.
// Several neighbours share a type, and swapping two of them would still compile.
Settings Snapshot(const CameraFixture& f) {
    const CameraController& c = f.controller;
    return {f.cameraObject.transform.Position(), f.cameraObject.transform.Rotation(),
            c.headingMin, c.headingMax, c.zoomMin, c.zoomMax, c.rotateSpeed, c.zoomSpeed,
            c.buildType, c.cameraType, c.enableFlatRotation, c.cameraPlugin.has_value(), f.compass.ActiveSelf()};
}

struct RefusalCase {
    const char* method;
    const char* payload;
    std::vector<std::string> lines;
};

TEST_F(CommandsTest, RefusedPayloadsLogTheirUsageAndChangeNothing) {
    // A closing separator counts as one more, empty field, so "0#0#0^10^2^" has four fields and is
    // refused. A wrong field count logs one usage line, while a bad vector logs an error line
    // followed by the text of that vector alone, as in "0#0" out of "0#0^10^2". The flat rotation
    // words must match exactly: unlike the compass command, it accepts neither "True" nor a
    // leading blank.
    const RefusalCase cases[] = {
        {"SetBuildTypeAndroid", "1#0", {"I:error set build type,typeStr must be \"0\" or \"1\"", "I:1#0"}},
        {"LookAtSphereAndroid", "0#0^10^2", {"E:LookAtSphereAndroid,must be centerVector3-radius-padding", "I:0#0"}},
        {"LookAtSphereAndroid", "0#0#0^10", {"I:LookAtSphereAndroid,must be centerVector3-radius-padding"}},
        {"LookAtSphereAndroid", "0#0#0^10^2^", {"I:LookAtSphereAndroid,must be centerVector3-radius-padding"}},
        {"SetHeadingRangeAndroid", "20", {"I:SetHeadingRange,must be min-max,both are float"}},
        {"SetHeadingRangeAndroid", "20^30^", {"I:SetHeadingRange,must be min-max,both are float"}},
        {"SetZoomRangeAndroid", "5", {"I:SetZoomRangeAndroid,min[1,100]-max[100,10000]"}},
        {"SetCameraPosAndroid", "1#2", {"E:SetCameraPosAndroid", "I:1#2"}},
        {"SetCameraPosAndroid", "1#2#3#", {"E:SetCameraPosAndroid", "I:1#2#3#"}},
        {"SetCameraRotateAndroid", "1^2^3", {"E:SetCameraRotateAndroid", "I:1^2^3"}},
        {"SetEnableFlatRotateAndroid", "True", {"I:SetEnableFlatRotate,must be \"true\"or\"false\"", "I:True"}},
        {"SetEnableFlatRotateAndroid", " false", {"I:SetEnableFlatRotate,must be \"true\"or\"false\"", "I: false"}},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(std::string(c.method) + " " + c.payload);
        // The cases share one fixture, so lines left from the case before would break the exact
        // comparison below.
        log.Clear();
        const Settings before = Snapshot(*this);
        Send(c.method, c.payload);
        EXPECT_EQ(log.Tagged(), c.lines);
        EXPECT_TRUE(Snapshot(*this) == before);
    }
}

// `reason` is the end of the dispatcher's log line. After its colon it quotes only the field that
// failed, such as "ten" from "0#0#0^ten^2".
struct FailureCase {
    const char* method;
    const char* payload;
    const char* reason;
};

// The unchanged snapshot also shows that LookAtSphereAndroid reads its fields before it moves the
// camera: a bad padding, the last field, leaves the position alone. "1e39" is a well-formed number
// but lies above the largest float, about 3.4e38, hence its different reason.
TEST_F(CommandsTest, NumbersThatDoNotParseEndTheCommand) {
    const FailureCase cases[] = {
        {"SetBuildTypeAndroid", "", "not a number:"},
        {"SetCameraTypeAndroid", "1.0", "not a number:1.0"},
        {"SetCameraTypeAndroid", "1^0", "not a number:1^0"},
        {"SetRotateSpeedAndroid", "fast", "not a number:fast"},
        {"SetZoomSpeedAndroid", "1e39", "does not fit the type:1e39"},
        {"SetTouchesZoomSpeedFixAndroid", "", "not a number:"},
        {"SetTouchesHeadingSpeedFixAndroid", "x", "not a number:x"},
        {"LookAtSphereAndroid", "0#0#0^ten^2", "not a number:ten"},
        {"LookAtSphereAndroid", "0#0#0^10^", "not a number:"},
        {"LookAtSphereAndroid", "0#y#0^10^2", "not a number:y"},
        {"SetCameraPosAndroid", "1#2#z", "not a number:z"},
        {"SetCompassEnableAndroid", "no", "not a boolean:no"},
        {"SetCompassEnableAndroid", "", "not a boolean:"},
        {"SetCompassEnableAndroid", "true^", "not a boolean:true^"},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(std::string(c.method) + " " + c.payload);
        log.Clear();
        const Settings before = Snapshot(*this);
        Send(c.method, c.payload);
        const std::string failure = std::string("E:command failed:CameraController.") + c.method + "," + c.reason;
        // Exactly one line is expected, so the command must not log its usage message as well.
        EXPECT_EQ(log.Tagged(), std::vector<std::string>{failure});
        EXPECT_TRUE(Snapshot(*this) == before);
    }
}

// The minimum is stored before the maximum is read. With "20^x" the 20 therefore stays although
// the command fails, and the maximum keeps its starting value of 50.
TEST_F(CommandsTest, RangeKeepsTheMinimumWhenTheMaximumFails) {
    Send("SetHeadingRangeAndroid", "20^x");
    EXPECT_FLOAT_EQ(controller.headingMin, 20);
    EXPECT_FLOAT_EQ(controller.headingMax, 50);
    Send("SetZoomRangeAndroid", "5^5000");
    EXPECT_FLOAT_EQ(controller.zoomMin, 5);
    EXPECT_FLOAT_EQ(controller.zoomMax, 5000);
}

TEST_F(CommandsTest, CompassBooleanIgnoresCaseAndSurroundingBlanks) {
    // The expected values alternate, starting with false on a compass that is shown, so each
    // payload has to change the state. A command that did nothing would fail at once.
    const std::pair<const char*, bool> cases[] = {
        {"FALSE", false}, {"true", true}, {" false ", false}, {"\tTrUe\r\n", true}, {"False", false}, {"TRUE", true},
    };
    for (const auto& [payload, shown] : cases) {
        SCOPED_TRACE(payload);
        Send("SetCompassEnableAndroid", payload);
        EXPECT_EQ(compass.ActiveSelf(), shown);
    }
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(CommandsTest, CompassStartsShownOnlyForTheDesktopBuild) {
    EXPECT_TRUE(compass.ActiveSelf());
    CameraFixture android;
    // Sent before this second fixture has run a frame, so the build type is already Android when
    // its scene starts.
    android.Send("SetBuildTypeAndroid", "1");
    android.Frames();
    EXPECT_FALSE(android.compass.ActiveSelf());
}

TEST_F(CommandsTest, LookAtSphereBacksOffAlongTheViewToFitTheSphere) {
    // The start is off to the side at x = 7, so the checks below pass only if the position is
    // worked out afresh from the sphere's centre and the view direction.
    Place({7, 50, -50}, {30, 0, 0});
    Send("LookAtSphereAndroid", "0#0#0^10^0");
    EXPECT_EQ(log.Tagged(), std::vector<std::string>{"I:look at sphere:(0.0, 0.0, 0.0),radius:10"});
    // 60 degrees vertically and aspect 1: the arc tangent of the half angle.
    const float distance = 10 / std::atan(std::numbers::pi_v<float> / 6);
    EXPECT_NEAR(distance, 20.7319f, 1e-3);
    const Vec3 position = CameraTransform().Position();
    EXPECT_NEAR(position.Magnitude(), distance, 1e-3);
    // The sphere's centre is the origin, so the normalised position points from the centre to the
    // camera. A dot product of -1 means that the camera looks straight back at it.
    EXPECT_NEAR(Vec3::Dot(position.Normalized(), CameraTransform().Forward()), -1, 1e-5);
    EXPECT_NEAR(CameraTransform().EulerAngles().x, 30, 1e-3);

    // A wide view fits by the vertical angle.
    scene.SetScreenSize(200, 100);
    Send("LookAtSphereAndroid", "1#2#3^10^2");
    // Padding is added to the radius before the division: (10 + 2) / 0.4823 gives about 24.88
    // units.
    EXPECT_NEAR(Vec3::Distance(CameraTransform().Position(), {1, 2, 3}), 12 / std::atan(std::numbers::pi_v<float> / 6),
                1e-3);
}

TEST_F(CommandsTest, OrthographicLookAtSphereSetsTheSize) {
    Send("SetCameraTypeAndroid", "1");
    ASSERT_TRUE(camera.orthographic);
    scene.SetScreenSize(50, 100);
    Send("LookAtSphereAndroid", "0#0#0^10^2");
    // The size is half the view's height. At aspect 50 / 100 = 0.5, a size of 24 shows 12 units to
    // each side, which is just the radius plus the padding.
    EXPECT_FLOAT_EQ(camera.orthographicSize, 24);
    // The distance does not set the scale in this mode; 11 units keep the camera outside the
    // sphere of radius 10.
    EXPECT_NEAR(CameraTransform().Position().Magnitude(), 11, 1e-4);

    // An unknown camera type leaves the projection as it was, but LookAtSphereAndroid then does
    // nothing until a known type is set again.
    Send("SetCameraTypeAndroid", "3");
    EXPECT_TRUE(camera.orthographic);
    const Vec3 before = CameraTransform().Position();
    Send("LookAtSphereAndroid", "5#5#5^10^2");
    EXPECT_EQ(CameraTransform().Position(), before);
    Send("SetCameraTypeAndroid", "0");
    EXPECT_FALSE(camera.orthographic);
}

// Reporting depends on the host class handle, which is created when the build type first becomes
// Android, and not on the current build type. The two Android frames give two calls; the frame
// after the change to type 2 adds the third.
TEST_F(CommandsTest, RotationReportRunsEveryFrameFromTheAndroidBuildOn) {
    Frames(2);
    EXPECT_TRUE(channel.Calls().empty());
    Send("SetBuildTypeAndroid", "1");
    EXPECT_EQ(log.Tagged(), std::vector<std::string>{"I:SetBuildType:TYPE_ANDROID"});
    Frames(2);
    const HostCall report{"com.corvellan.scenebridge.CameraPlugin", "ReturnOnCameraRotationAndroid",
                          TextArgument{"30#0#0"}};
    EXPECT_EQ(channel.Calls(), std::vector<HostCall>(2, report));

    // The handle stays when the build type changes back.
    Send("SetBuildTypeAndroid", "0");
    Send("SetBuildTypeAndroid", "2");
    EXPECT_EQ(log.Tagged().back(), "I:SetBuildType:unkonwn type2");
    Frames();
    EXPECT_EQ(channel.Calls().size(), 3u);
}

TEST_F(CommandsTest, CameraRotateSetsTheLocalRotation) {
    SceneObject& rig = scene.CreateObject("Rig");
    // The turned parent tells local from world values: a local yaw of 20 under a rig at 90 gives a
    // world yaw of 110. A position taken as local would likewise miss (1, 2, 3).
    rig.transform.SetEulerAngles({0, 90, 0});
    cameraObject.SetParent(&rig);
    Send("SetCameraRotateAndroid", "10#20#0");
    const Vec3 local = CameraTransform().LocalEulerAngles();
    EXPECT_NEAR(local.x, 10, 1e-3);
    EXPECT_NEAR(local.y, 20, 1e-3);
    EXPECT_NEAR(CameraTransform().EulerAngles().y, 110, 1e-3);

    Send("SetCameraPosAndroid", "1#2#3");
    EXPECT_NEAR(Vec3::Distance(CameraTransform().Position(), {1, 2, 3}), 0, 1e-4);
}

// The bounds are stored as sent, without being swapped. The clamp tests the lower bound first: the
// tilt, just above 30 after the first step, is below 60 and becomes 60. After the second step it
// is no longer below 60 but is above 20, so it becomes 20.
TEST_F(CommandsTest, InvertedHeadingRangeClampsToTheFirstBoundBelowItAndTheSecondOtherwise) {
    Send("SetHeadingRangeAndroid", "60^20");
    EXPECT_FLOAT_EQ(controller.headingMin, 60);
    EXPECT_FLOAT_EQ(controller.headingMax, 20);
    Send("SetBuildTypeAndroid", "1");
    Touches({{0, TouchPhase::Began, {40, 50}}});
    // The second finger needs a frame of its own before the move, so that there is a finger vector
    // to compare the movement with.
    Touches({{0, TouchPhase::Stationary, {40, 50}}, {1, TouchPhase::Began, {60, 50}}});
    Touches({{0, TouchPhase::Moved, {40, 51}}, {1, TouchPhase::Moved, {60, 51}}});
    EXPECT_NEAR(CameraTransform().EulerAngles().x, 60, 1e-3);
    Touches({{0, TouchPhase::Moved, {40, 52}}, {1, TouchPhase::Moved, {60, 52}}});
    EXPECT_NEAR(CameraTransform().EulerAngles().x, 20, 1e-3);
}

TEST_F(CommandsTest, SpeedsAndFlatRotationAreStored) {
    // Blanks around a number are skipped, and the comma in "1,000" further down is read as a
    // thousands separator, giving 1000.
    Send("SetRotateSpeedAndroid", " 2.5 ");
    Send("SetZoomSpeedAndroid", "20");
    Send("SetTouchesZoomSpeedFixAndroid", "0.01");
    Send("SetTouchesHeadingSpeedFixAndroid", "1,000");
    Send("SetEnableFlatRotateAndroid", "false");
    EXPECT_FLOAT_EQ(controller.rotateSpeed, 2.5f);
    EXPECT_FLOAT_EQ(controller.zoomSpeed, 20);
    EXPECT_FLOAT_EQ(controller.touchesZoomSpeedFix, 0.01f);
    EXPECT_FLOAT_EQ(controller.touchesHeadingSpeedFix, 1000);
    EXPECT_FALSE(controller.enableFlatRotation);
    EXPECT_TRUE(log.Lines().empty());
}

}  // namespace
}  // namespace siteview::testing
