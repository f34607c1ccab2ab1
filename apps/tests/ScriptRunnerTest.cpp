// ScriptRunner: frames and their virtual time, the input each instruction
// gives its frames, idling, the printed events, and stopping at a malformed
// line.
#include <gtest/gtest.h>

#include <future>
#include <sstream>
#include <string>
#include <vector>

#include "apps/script/ScriptOutput.h"
#include "apps/script/ScriptReader.h"
#include "apps/script/ScriptRunner.h"
#include "engine/async/Routine.h"
#include "engine/async/Worker.h"
#include "engine/scene/Cloneable.h"
#include "engine/scene/Scene.h"
#include "projection/Project.h"

namespace siteview {
namespace {

// What the site scene tells the host on its first frame.
const std::string FIRST_FRAME_NOTICES =
    "call\tcom.corvellan.scenebridge.GridPlugin\tReturnOnGridManagerPerpared\n"
    "call\tcom.corvellan.scenebridge.MarkerPlugin\tReturnOnMarkerManagerPerpared\n";

// Holds the input by value, because the tests look at it after the script has ended, when the
// scene's own input has moved on to later frames.
struct FrameRecord {
    double time = 0;
    double delta = 0;
    InputState input;
};

// Keeps what every frame's update saw.
class FrameProbe : public Cloneable<FrameProbe> {
public:
    // Not owned. It must be set before the first frame runs, since OnUpdate uses it without a
    // check; RunnerFixture does so in its constructor.
    std::vector<FrameRecord>* frames = nullptr;

protected:
    // Adds one record for each update, so the size of the vector is the number of frames and index
    // 0 is frame 1.
    void OnUpdate() override {
        frames->push_back({GetScene().Time().Time(), GetScene().Time().DeltaTime(), GetScene().Input()});
    }
};

// Pending until the scene's time has advanced by the given seconds, which gives the idle tests
// work that ends at a known frame.
Routine WaitsSeconds(double seconds) { co_await WaitSeconds{seconds}; }

// Takes the future by value so that it lives in the coroutine's own frame. A reference could
// dangle once the caller's temporary is gone and the routine is still suspended.
Routine WaitsOnWorker(std::future<int> future) { co_await WorkerResult(std::move(future)); }

// The members are initialised in the order they are declared, and each initialiser refers to an
// earlier one: output writes to out, and runner prints through output. Reordering them would hand
// out references to objects not yet constructed.
struct RunnerFixture {
    std::ostringstream out;
    std::ostringstream errors;
    ScriptOutput output{out};
    ScriptRunner runner{output};
    std::vector<FrameRecord> frames;

    // The probe joins the scene before any script runs, so no frame goes unrecorded.
    RunnerFixture() {
        runner.View().GetScene().CreateObject("Probe").AddComponent<FrameProbe>().frames = &frames;
    }

    // May be called more than once in a test. The runner, its scene and the printed text carry on
    // from call to call, while each call makes a new reader whose line numbers start at 1 again.
    int Run(const std::string& script) {
        std::istringstream input(script);
        ScriptReader reader(input);
        return runner.Run(reader, errors);
    }

    Scene& GetScene() { return runner.View().GetScene(); }
};

TEST(ScriptRunner, FrameNEndsAtNSixtiethsAndLastsOneSixtieth) {
    RunnerFixture f;
    // The frames add up to 1 + 2 + 3 + 0 = 6: wait 0.05 is 0.05 * 60 = 3 frames, and frame 0 is
    // accepted but runs nothing.
    ASSERT_EQ(f.Run("frame\nframe 2\nwait 0.05\nframe 0\n"), ScriptRunner::SUCCESS);
    ASSERT_EQ(f.frames.size(), 6u);
    for (size_t index = 0; index < f.frames.size(); ++index) {
        // Exact equality holds the runner to a time worked out from the frame number. Adding 1.0 /
        // 60 again and again would collect rounding error and could miss index + 1 sixtieths.
        EXPECT_EQ(f.frames[index].time, static_cast<double>(index + 1) / 60) << "frame " << index + 1;
        EXPECT_EQ(f.frames[index].delta, 1.0 / 60) << "frame " << index + 1;
    }
    EXPECT_EQ(f.runner.FrameCount(), 6u);
    EXPECT_EQ(f.GetScene().FrameCount(), 6u);
    EXPECT_EQ(f.out.str(), FIRST_FRAME_NOTICES);
}

TEST(ScriptRunner, MessagesSizeAndReportsRunNoFrame) {
    RunnerFixture f;
    ASSERT_EQ(f.Run("send Project ShowAxis true\nsize 800 600\ncamera\nstats\n"), ScriptRunner::SUCCESS);
    EXPECT_EQ(f.runner.FrameCount(), 0u);
    EXPECT_TRUE(f.runner.View().Site().Overlay()->drawAxis);
    EXPECT_EQ(f.GetScene().ScreenWidth(), 800);
    EXPECT_EQ(f.GetScene().ScreenHeight(), 600);
    // The notices of the first frame are absent, which shows from the output as well that no frame
    // ran. The stats are zero because nothing has been drawn yet.
    EXPECT_EQ(f.out.str(),
              "camera\t0#50#-50\t0#0#0\n"
              "stats\tmeshes=0\tlines=0\tgui=0\toverlay=0\n");
}

TEST(ScriptRunner, MouseStaysUntilTheNextMouseAndEdgesFollowThePreviousFrame) {
    RunnerFixture f;
    // Each mouse instruction runs a frame of its own, so this script gives three: press, hold,
    // release.
    ASSERT_EQ(f.Run("mouse 10 20 left,middle\nframe\nmouse 30 40\n"), ScriptRunner::SUCCESS);
    ASSERT_EQ(f.frames.size(), 3u);
    const InputState& pressed = f.frames[0].input;
    EXPECT_EQ(pressed.MousePosition(), Vec3(10, 20, 0));
    EXPECT_TRUE(pressed.GetMouseButtonDown(MouseButton::Left));
    EXPECT_TRUE(pressed.GetMouseButtonDown(MouseButton::Middle));
    EXPECT_FALSE(pressed.GetMouseButton(MouseButton::Right));

    // No instruction set the input of this frame, so position and buttons carry over. The button
    // is still held but was already down one frame earlier, so GetMouseButtonDown is false.
    const InputState& held = f.frames[1].input;
    EXPECT_EQ(held.MousePosition(), Vec3(10, 20, 0));
    EXPECT_TRUE(held.GetMouseButton(MouseButton::Left));
    EXPECT_FALSE(held.GetMouseButtonDown(MouseButton::Left));

    const InputState& released = f.frames[2].input;
    EXPECT_EQ(released.MousePosition(), Vec3(30, 40, 0));
    // The second mouse names no buttons, which releases both that were held.
    EXPECT_TRUE(released.GetMouseButtonUp(MouseButton::Left));
    EXPECT_TRUE(released.GetMouseButtonUp(MouseButton::Middle));
    EXPECT_FALSE(released.GetMouseButton(MouseButton::Left));
}

TEST(ScriptRunner, TapPressesAndReleasesTheLeftButtonOnTwoFrames) {
    RunnerFixture f;
    ASSERT_EQ(f.Run("mouse 1 1 right\ntap 640 360\nframe\n"), ScriptRunner::SUCCESS);
    // One frame for mouse, two for tap and one for frame. The right button pressed first is there
    // to show that tap replaces the held buttons and does not add to them.
    ASSERT_EQ(f.frames.size(), 4u);
    const InputState& down = f.frames[1].input;
    EXPECT_EQ(down.MousePosition(), Vec3(640, 360, 0));
    EXPECT_TRUE(down.GetMouseButtonDown(MouseButton::Left));
    EXPECT_FALSE(down.GetMouseButton(MouseButton::Right));

    const InputState& up = f.frames[2].input;
    EXPECT_EQ(up.MousePosition(), Vec3(640, 360, 0));
    EXPECT_TRUE(up.GetMouseButtonUp(MouseButton::Left));

    const InputState& after = f.frames[3].input;
    EXPECT_EQ(after.MousePosition(), Vec3(640, 360, 0));
    // The release lasts one frame only; after it no button is down or reports an edge, while the
    // pointer stays where the tap was.
    for (MouseButton button : {MouseButton::Left, MouseButton::Right, MouseButton::Middle}) {
        EXPECT_FALSE(after.GetMouseButton(button));
        EXPECT_FALSE(after.GetMouseButtonUp(button));
    }
    EXPECT_EQ(after.TouchCount(), 0);
}

TEST(ScriptRunner, ScrollAndKeysLastOneFrame) {
    RunnerFixture f;
    // Each instruction runs one frame itself, and the plain frame behind it must see no scroll and
    // no key. A value left standing would scroll again on every later frame.
    ASSERT_EQ(f.Run("scroll 2.5\nframe\nkey Keypad7\nframe\n"), ScriptRunner::SUCCESS);
    ASSERT_EQ(f.frames.size(), 4u);
    EXPECT_EQ(f.frames[0].input.MouseScrollDelta(), 2.5f);
    EXPECT_EQ(f.frames[1].input.MouseScrollDelta(), 0);
    EXPECT_TRUE(f.frames[2].input.GetKeyDown(KeyCode::Keypad7));
    EXPECT_FALSE(f.frames[3].input.GetKeyDown(KeyCode::Keypad7));
}

TEST(ScriptRunner, TouchGivesAllFingersOfItsFrameAndUnendedOnesStayDown) {
    RunnerFixture f;
    // Every touch runs one frame, so with the two plain frames there are seven. Each touch gives
    // the complete set of fingers for its frame.
    ASSERT_EQ(f.Run("touch 1 began 10 20 2 began 30 40\nframe\ntouch 1 moved 15 20\ntouch 1 ended 15 20\nframe\n"
                    "touch 5 began 1 1\ntouch\n"),
              ScriptRunner::SUCCESS);
    ASSERT_EQ(f.frames.size(), 7u);
    // The last member of each Touch is the movement since the previous frame. It is zero for a
    // finger that has just begun; finger 1 going from (10, 20) to (15, 20) in the third frame
    // gives (5, 0).
    EXPECT_EQ(f.frames[0].input.Touches(),
              (std::vector<Touch>{{1, TouchPhase::Began, {10, 20}, {}}, {2, TouchPhase::Began, {30, 40}, {}}}));
    EXPECT_EQ(f.frames[1].input.Touches(), (std::vector<Touch>{{1, TouchPhase::Stationary, {10, 20}, {}},
                                                               {2, TouchPhase::Stationary, {30, 40}, {}}}));
    // Finger 2 is not listed, so it is no longer down.
    EXPECT_EQ(f.frames[2].input.Touches(), (std::vector<Touch>{{1, TouchPhase::Moved, {15, 20}, {5, 0}}}));
    EXPECT_EQ(f.frames[3].input.Touches(), (std::vector<Touch>{{1, TouchPhase::Ended, {15, 20}, {0, 0}}}));
    // A finger that ended is reported in that one frame and is gone in the next, unlike an unended
    // one, which turns Stationary.
    EXPECT_EQ(f.frames[4].input.TouchCount(), 0);
    EXPECT_EQ(f.frames[5].input.TouchCount(), 1);
    // The bare touch lists no finger, so finger 5 is no longer reported although it never had an
    // Ended phase.
    EXPECT_EQ(f.frames[6].input.TouchCount(), 0);
}

TEST(ScriptRunner, IdleRunsOneFrameWhenNothingIsPending) {
    RunnerFixture f;
    // The frame runs before idle can stop, even with no work waiting, so the notices of the first
    // frame are printed.
    ASSERT_EQ(f.Run("idle\n"), ScriptRunner::SUCCESS);
    EXPECT_EQ(f.runner.FrameCount(), 1u);
    EXPECT_EQ(f.out.str(), FIRST_FRAME_NOTICES);
}

TEST(ScriptRunner, IdleRunsFramesUntilTheRoutinesAreDone) {
    RunnerFixture f;
    // The routine is started before the script, so it is already pending when idle begins. The 30
    // seconds given to idle are a limit in real time, whereas the routine waits for 0.5 s of
    // virtual time.
    f.GetScene().Routines().Start(WaitsSeconds(0.5));
    ASSERT_TRUE(f.runner.View().HasPendingWork());
    ASSERT_EQ(f.Run("idle 30\n"), ScriptRunner::SUCCESS);
    // Due in the frame whose time reaches 0.5 s: frame 30.
    EXPECT_EQ(f.runner.FrameCount(), 30u);
    EXPECT_FALSE(f.runner.View().HasPendingWork());
    EXPECT_EQ(f.out.str(), FIRST_FRAME_NOTICES);
}

TEST(ScriptRunner, IdleGivesUpAfterItsRealTimeAndSleepsWhileOnlyWorkersAreBusy) {
    RunnerFixture f;
    // The promise must stay alive and unfulfilled for the whole test. Destroying it would make the
    // future ready with a broken_promise error, and the routine would no longer be pending.
    std::promise<int> never;
    f.GetScene().Routines().Start(WaitsOnWorker(never.get_future()));
    ASSERT_EQ(f.Run("idle 0.05\ncamera\n"), ScriptRunner::SUCCESS);
    // Running out of time is an event in the output and not a failure: the status is SUCCESS and
    // the camera instruction after it still runs.
    EXPECT_EQ(f.out.str(), FIRST_FRAME_NOTICES + "script\tidle timed out\ncamera\t0#50#-50\t30#0#0\n");
    // At least 1 ms between frames: at most 50 frames after the first.
    EXPECT_LE(f.runner.FrameCount(), 51u);
    EXPECT_GE(f.runner.FrameCount(), 2u);
    EXPECT_TRUE(f.runner.View().HasPendingWork());
}

TEST(ScriptRunner, StopsAtTheFirstMalformedLineKeepingWhatWasPrinted) {
    RunnerFixture f;
    const int status = f.Run("# setup\n\nsend Nobody Hello x\nframe\nframe -1\nsend Nobody Again y\nframe\n");
    EXPECT_EQ(status, ScriptRunner::MALFORMED);
    // The warning comes before the notices because send delivers at once, ahead of the first
    // frame. The malformed line is reported on the separate error stream.
    EXPECT_EQ(f.out.str(), "log\tW\tno receiver for message:Nobody.Hello\n" + FIRST_FRAME_NOTICES);
    EXPECT_EQ(f.errors.str(), "script\terror\tline 5: frame count must be a whole number from 0 to 2^53: \"-1\"\n");
    EXPECT_EQ(f.runner.FrameCount(), 1u);
}

TEST(ScriptRunner, EscapesTheWordsOfAMalformedLine) {
    RunnerFixture f;
    // The reader drops one of the two carriage returns and the other stays part of the key name.
    // Both it and the backslash are escaped, so the error remains a single line.
    EXPECT_EQ(f.Run("key A\\B\r\r\n"), ScriptRunner::MALFORMED);
    EXPECT_EQ(f.errors.str(), "script\terror\tline 1: unknown key \"A\\\\B\\r\"\n");
}

TEST(ScriptRunner, PrintsHostCallsAndLogLinesInOrder) {
    RunnerFixture f;
    // This is the channel the scene's own code finds, so a call made on it here takes the same way
    // to the output as one from the site.
    HostChannel* channel = f.GetScene().GetServices().Find<HostChannel>();
    ASSERT_NE(channel, nullptr);
    ASSERT_EQ(f.Run("send Project ShowAxis yes\n"), ScriptRunner::SUCCESS);
    // Called between two scripts to show that log lines and host calls share one stream in the
    // order they happen. The number comes before the text, and the tab inside the text is escaped
    // so that it does not start another field.
    channel->CallStatic("com.corvellan.scenebridge.GltfPlugin", "ReturnOnGltfLoadEnd",
                        NumberAndTextArguments{7, "a\tb"});
    ASSERT_EQ(f.Run("send Project ShowAnchorCube no\n"), ScriptRunner::SUCCESS);
    EXPECT_EQ(f.out.str(),
              "log\tI\tShowAxis,error parameter\n"
              "log\tI\tyes\n"
              "call\tcom.corvellan.scenebridge.GltfPlugin\tReturnOnGltfLoadEnd\t7\ta\\tb\n"
              "log\tI\tShowAnchorCube,error parameter\n"
              "log\tI\tno\n");
}

}  // namespace
}  // namespace siteview
