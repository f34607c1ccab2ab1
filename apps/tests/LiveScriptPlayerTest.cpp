// LiveScriptPlayer on a view run frame by frame as the window runs it: how
// many frames each instruction lets pass, a tap's press and release, idle
// against real loads, picture requests, and a malformed script refused whole.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <string>
#include <thread>

#include "apps/desktop/LiveScriptPlayer.h"
#include "apps/script/ScriptOutput.h"
#include "bridge/RecordingHostChannel.h"
#include "engine/input/InputState.h"
#include "engine/log/Log.h"
#include "engine/time/VirtualClock.h"
#include "models/GtlfManagerAndroid.h"
#include "site/SiteView.h"

namespace siteview {
namespace {

// Plays scripts on a real view without a window. The tests stand in for the window's loop:
// BeforeFrame, then Frame, over and over. Players made in one test share the view and the printed
// output, so the effects of earlier ones remain.
class LivePlay : public testing::Test {
protected:
    // Uses EXPECT because ASSERT cannot be used in a function that returns a value; a refused
    // script fails the test and leaves a player with no instructions.
    LiveScriptPlayer Player(const std::string& script) {
        std::istringstream input(script);
        std::ostringstream errors;
        std::optional<std::vector<ScriptInstruction>> instructions = LiveScriptPlayer::Read(input, errors);
        EXPECT_TRUE(instructions) << errors.str();
        return LiveScriptPlayer(instructions ? std::move(*instructions) : std::vector<ScriptInstruction>{}, view_,
                                output_);
    }

    // Moves the clock first and by the same step as the view, so the two agree on the time.
    void Frame() {
        clock_.Advance(1.0 / 60);
        view_.RunFrame(1.0 / 60);
    }

    // The window's loop: the frames that run before the script has ended.
    int FramesUntilFinished(LiveScriptPlayer& player, int limit = 10000) {
        // BeforeFrame runs once ahead of each frame and once more to find the script finished:
        // "frame 3" takes four calls around three frames. A script that never ends stops at the
        // limit, so the test fails on its checks instead of hanging.
        int frames = 0;
        for (player.BeforeFrame(); !player.Finished() && frames < limit; player.BeforeFrame()) {
            // Loads finish on the importer's workers in real time.
            std::this_thread::sleep_for(std::chrono::microseconds(200));
            Frame();
            ++frames;
        }
        return frames;
    }

    // The order matters: the log sink is installed before the view is built and removed after it
    // is destroyed, so logs from both ends reach out_.
    std::ostringstream out_;
    ScriptOutput output_{out_};
    LogSinkScope logScope_{output_};
    VirtualClock clock_;
    RecordingHostChannel channel_;
    SiteView view_{clock_, channel_};
};

// Frame counts add up over a script: "frame" and "frame 2" give 1 + 2 = 3, and a tap gives 2, one
// for each half.
TEST_F(LivePlay, EachInstructionLetsItsFramesPass) {
    const struct {
        const char* script;
        int frames;
    } cases[] = {
        {"send Project ShowAxis true\ncamera\nstats\nsize 10 10\n", 0},
        {"frame\n", 1},
        {"frame 3\n", 3},
        {"frame\nframe 2\n", 3},
        {"key A\nkey B\n", 2},
        {"mouse 5 5 left\nscroll 1\n", 2},
        {"tap 10 10\n", 2},
        {"png a.png\n", 0},
    };
    for (const auto& test : cases) {
        LiveScriptPlayer player = Player(test.script);
        EXPECT_EQ(FramesUntilFinished(player), test.frames) << test.script;
    }
}

TEST_F(LivePlay, ATapPressesOnOneFrameAndReleasesOnTheNext) {
    LiveScriptPlayer player = Player("tap 10 20\n");
    const InputState& input = view_.GetScene().Input();
    player.BeforeFrame();
    Frame();
    EXPECT_TRUE(input.GetMouseButtonDown(MouseButton::Left));
    player.BeforeFrame();
    Frame();
    EXPECT_TRUE(input.GetMouseButtonUp(MouseButton::Left));
    player.BeforeFrame();
    EXPECT_TRUE(player.Finished());
}

TEST_F(LivePlay, IdleWaitsForTheLoadsOrGivesUpAtItsTime) {
    LiveScriptPlayer loads =
        Player("send GltfManager LoadFileAndroid 1^" SITEVIEW_HARNESS_TEST_MODEL "\nidle\n");
    // The count is not checked, because it depends on how fast the workers finish.
    FramesUntilFinished(loads);
    EXPECT_TRUE(view_.Site().Models()->IsInstantiate("1"));
    EXPECT_FALSE(view_.HasPendingWork());
    // Checked before the second player runs, since its time-out is printed to the same out_.
    EXPECT_THAT(out_.str(), testing::Not(testing::HasSubstr("idle timed out")));

    // Nothing answers on the discard port; the retries wait on the engine's
    // clock, which moves a frame at a time.
    LiveScriptPlayer stuck = Player("send GltfManager LoadNetAndroid 2^http://127.0.0.1:9/a.gltf\nidle 0\n");
    // With a limit of 0 seconds idle still lets one frame pass before it gives up. Giving up does
    // not cancel the load, so work is still pending afterwards.
    EXPECT_EQ(FramesUntilFinished(stuck), 1);
    EXPECT_TRUE(view_.HasPendingWork());
    EXPECT_THAT(out_.str(), testing::HasSubstr("script\tidle timed out\n"));
}

// Taking the requests empties the list. A png lets no frame pass, so b.png and c.png come out of
// the same BeforeFrame, while the frame instruction holds them back from the first one.
TEST_F(LivePlay, PicturesAreAskedForOnceEach) {
    LiveScriptPlayer player = Player("png a.png\nframe\npng b.png\npng c.png\n");
    player.BeforeFrame();
    EXPECT_EQ(player.TakePictureRequests(), std::vector<std::string>{"a.png"});
    EXPECT_TRUE(player.TakePictureRequests().empty());
    Frame();
    player.BeforeFrame();
    EXPECT_EQ(player.TakePictureRequests(), (std::vector<std::string>{"b.png", "c.png"}));
}

// The second line has an OBJECT but no METHOD. The valid "frame" before it is not returned either,
// so nothing of such a script is played.
TEST(LiveScriptRead, RefusesTheWholeScriptAtAMalformedLine) {
    std::istringstream input("frame\nsend GltfManager\nframe\n");
    std::ostringstream errors;
    EXPECT_FALSE(LiveScriptPlayer::Read(input, errors));
    EXPECT_THAT(errors.str(), testing::StartsWith("script\terror\t"));
    EXPECT_THAT(errors.str(), testing::EndsWith("\n"));
}

}  // namespace
}  // namespace siteview
