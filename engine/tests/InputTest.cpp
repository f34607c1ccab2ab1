// Tests for the input feed and the per-frame input state it latches.
#include "engine/input/InputFeed.h"
#include "engine/input/InputState.h"
#include "engine/input/KeyCode.h"
#include "engine/log/Log.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace siteview {
namespace {

// Feeds mouse, wheel, key and touch calls to an InputFeed, latches them into an InputState and
// checks what that state reports. One latch stands for one frame: calls made before it show up in
// that frame, so the order of feed calls and latches is what the tests vary. Touch lists are
// compared as text, which puts order, phase, position and movement in one string. The key name
// tests at the end use neither the feed nor the state.
constexpr float NOT_A_NUMBER = std::numeric_limits<float>::quiet_NaN();
constexpr float INFINITE = std::numeric_limits<float>::infinity();

const char* PhaseName(TouchPhase phase) {
    switch (phase) {
        case TouchPhase::Began: return "Began";
        case TouchPhase::Moved: return "Moved";
        case TouchPhase::Stationary: return "Stationary";
        case TouchPhase::Ended: return "Ended";
        case TouchPhase::Canceled: return "Canceled";
    }
    // Reached only by a value cast from outside the enumerators, so a bad phase shows up in the
    // compared text.
    return "?";
}

// "id phase x,y dx,dy" per finger, joined by "; ".
std::string Describe(const std::vector<Touch>& touches) {
    std::ostringstream text;
    for (const Touch& touch : touches) {
        // Comparing addresses finds the first element because the loop variable is a reference
        // into the vector; with a copy the test would never match. front() is not evaluated for an
        // empty list, as the loop body does not run.
        if (&touch != &touches.front()) text << "; ";
        // Default stream formatting prints whole floats without a decimal point, so 15.0f, 12.0f
        // become "15,12". The expected strings depend on that.
        text << touch.fingerId << ' ' << PhaseName(touch.phase) << ' ' << touch.position.x << ',' << touch.position.y
             << ' ' << touch.deltaPosition.x << ',' << touch.deltaPosition.y;
    }
    return text.str();
}

// The point builders carry no movement. The deltas in the expected text are worked out by the feed
// from successive positions.
TouchPoint Began(int id, float x, float y) { return {id, TouchPhase::Began, {x, y}}; }
TouchPoint Moved(int id, float x, float y) { return {id, TouchPhase::Moved, {x, y}}; }
TouchPoint Stationary(int id, float x, float y) { return {id, TouchPhase::Stationary, {x, y}}; }
TouchPoint Ended(int id, float x, float y) { return {id, TouchPhase::Ended, {x, y}}; }
TouchPoint Canceled(int id, float x, float y) { return {id, TouchPhase::Canceled, {x, y}}; }

// A new fixture object is made for each test, so no finger, button or scroll amount carries over
// from one test to another.
class InputFeedTest : public ::testing::Test {
protected:
    // Returns the fixture's own state, not a snapshot. A reference kept from an earlier call shows
    // the newer frame after the next latch, so check it before latching again.
    const InputState& Latch() {
        feed.Latch(state);
        return state;
    }
    // Reading the text also advances a frame: two calls in a row describe two different frames.
    std::string LatchTouches() { return Describe(Latch().Touches()); }

    InputFeed feed;
    InputState state;
};

// --- mouse ---

TEST_F(InputFeedTest, ButtonsGoDownAndUpAgainstThePreviousFrame) {
    // The first two fields are fed in; the other four are the edges expected from comparing them
    // with the row before.
    struct Frame {
        bool left, right;
        bool leftDown, leftUp, rightDown, rightUp;
    };
    // Row order matters. In row 2 left is still held and right is new, so only rightDown is set;
    // in row 4 left is released while right stays held, so only leftUp is set.
    const Frame frames[] = {
        {false, false, false, false, false, false},
        {true, false, true, false, false, false},
        {true, true, false, false, true, false},
        {true, true, false, false, false, false},
        {false, true, false, true, false, false},
        {false, false, false, false, false, true},
        {true, false, true, false, false, false},
    };
    int index = 0;
    for (const Frame& frame : frames) {
        // Labels failures with the row number; the post-increment also moves the counter on for
        // the next row.
        SCOPED_TRACE("frame " + std::to_string(index++));
        feed.SetMouse({1, 2}, frame.left, frame.right, false);
        const InputState& input = Latch();
        EXPECT_EQ(input.GetMouseButton(MouseButton::Left), frame.left);
        EXPECT_EQ(input.GetMouseButtonDown(MouseButton::Left), frame.leftDown);
        EXPECT_EQ(input.GetMouseButtonUp(MouseButton::Left), frame.leftUp);
        EXPECT_EQ(input.GetMouseButton(MouseButton::Right), frame.right);
        EXPECT_EQ(input.GetMouseButtonDown(MouseButton::Right), frame.rightDown);
        EXPECT_EQ(input.GetMouseButtonUp(MouseButton::Right), frame.rightUp);
        EXPECT_FALSE(input.GetMouseButton(MouseButton::Middle));
    }
}

TEST_F(InputFeedTest, PositionAndHeldButtonsPersistWithoutNewCalls) {
    // This is the only feed call in the test, so the later latches show what is carried over:
    // position and held state stay, while the down edge lasts one frame.
    feed.SetMouse({30, 40}, false, false, true);
    EXPECT_TRUE(Latch().GetMouseButtonDown(MouseButton::Middle));
    for (int frame = 0; frame < 2; ++frame) {
        const InputState& input = Latch();
        EXPECT_EQ(input.MousePosition(), Vec3(30, 40, 0));
        EXPECT_TRUE(input.GetMouseButton(MouseButton::Middle));
        EXPECT_FALSE(input.GetMouseButtonDown(MouseButton::Middle));
    }
    // Button values outside the enum must read as not pressed, at both ends of the range.
    EXPECT_FALSE(state.GetMouseButton(static_cast<MouseButton>(3)));
    EXPECT_FALSE(state.GetMouseButtonDown(static_cast<MouseButton>(-1)));
}

TEST_F(InputFeedTest, NanMouseCoordinateKeepsTheLastOneAndInfinityIsClamped) {
    feed.SetMouse({5, 6}, false, false, false);
    // Each axis is judged alone: x stays 5 while y becomes 7. The kept x comes from the preceding
    // call, which had not been latched yet.
    feed.SetMouse({NOT_A_NUMBER, 7}, false, false, false);
    EXPECT_EQ(Latch().MousePosition(), Vec3(5, 7, 0));
    feed.SetMouse({INFINITE, -INFINITE}, false, false, false);
    EXPECT_EQ(Latch().MousePosition(), Vec3(InputFeed::MAX_COORDINATE, -InputFeed::MAX_COORDINATE, 0));
}

// --- wheel and keys ---

TEST_F(InputFeedTest, ScrollAddsUpUntilTheLatchThenResets) {
    feed.AddScroll(1.5f);
    feed.AddScroll(-0.5f);
    // NaN adds nothing, so the sum stays 1.5 - 0.5 = 1. Added as it is, it would turn the whole
    // sum into NaN.
    feed.AddScroll(NOT_A_NUMBER);
    EXPECT_FLOAT_EQ(Latch().MouseScrollDelta(), 1.0f);
    EXPECT_FLOAT_EQ(Latch().MouseScrollDelta(), 0.0f);

    // Infinity is cut to the limit when it is added, not at the latch, so the following -1 still
    // counts and gives MAX_SCROLL - 1.
    feed.AddScroll(INFINITE);
    feed.AddScroll(-1);
    EXPECT_FLOAT_EQ(Latch().MouseScrollDelta(), InputFeed::MAX_SCROLL - 1);
    // Summing the two raw infinities would give NaN; limiting as they arrive keeps the result a
    // number.
    feed.AddScroll(-INFINITE);
    feed.AddScroll(INFINITE);
    EXPECT_FALSE(std::isnan(Latch().MouseScrollDelta()));
}

TEST_F(InputFeedTest, KeyIsDownOnTheNextFrameOnly) {
    feed.PressKey(KeyCode::KeypadPlus);
    // A repeated press in one frame is harmless, and the code one past the last key is ignored.
    feed.PressKey(KeyCode::KeypadPlus);
    feed.PressKey(KeyCode::A);
    feed.PressKey(static_cast<KeyCode>(KEY_CODE_COUNT));
    const InputState& first = Latch();
    EXPECT_TRUE(first.GetKeyDown(KeyCode::KeypadPlus));
    EXPECT_TRUE(first.GetKeyDown(KeyCode::A));
    EXPECT_FALSE(first.GetKeyDown(KeyCode::B));
    EXPECT_FALSE(first.GetKeyDown(static_cast<KeyCode>(KEY_CODE_COUNT)));
    // Latching here overwrites what first refers to, so the checks through first have to come
    // before it.
    EXPECT_FALSE(Latch().GetKeyDown(KeyCode::KeypadPlus));
}

// --- touches given as whole frames ---

TEST_F(InputFeedTest, SetTouchesMeasuresMovementAndKeepsFingersDown) {
    feed.SetTouches({Began(1, 10, 10)});
    EXPECT_EQ(LatchTouches(), "1 Began 10,10 0,0");
    // Movement is the new position minus the last latched one: 15,12 - 10,10 gives 5,2. Finger 2
    // is new and has none.
    feed.SetTouches({Moved(1, 15, 12), Began(2, 50, 50)});
    EXPECT_EQ(LatchTouches(), "1 Moved 15,12 5,2; 2 Began 50,50 0,0");
    // Without a new SetTouches call the fingers stay down, turn Stationary and lose their
    // movement.
    EXPECT_EQ(LatchTouches(), "1 Stationary 15,12 0,0; 2 Stationary 50,50 0,0");
    // The reported order follows the list given, so finger 2 now comes first. It is shown once as
    // Ended and is gone at the next latch.
    feed.SetTouches({Ended(2, 52, 50), Moved(1, 15, 20)});
    EXPECT_EQ(LatchTouches(), "2 Ended 52,50 2,0; 1 Moved 15,20 0,8");
    EXPECT_EQ(LatchTouches(), "1 Stationary 15,20 0,0");
    feed.SetTouches({Canceled(1, 15, 20)});
    EXPECT_EQ(LatchTouches(), "1 Canceled 15,20 0,0");
    EXPECT_EQ(LatchTouches(), "");
}

TEST_F(InputFeedTest, SetTouchesDropsUnlistedFingersAndDuplicateIds) {
    feed.SetTouches({Began(1, 0, 0), Began(2, 5, 5)});
    Latch();
    // A whole frame replaces the earlier one: finger 1 is not listed and vanishes without an
    // Ended. For the repeated id the first entry wins, giving 6,5 and not 100,100.
    feed.SetTouches({Moved(2, 6, 5), Moved(2, 100, 100)});
    EXPECT_EQ(LatchTouches(), "2 Moved 6,5 1,0");
    EXPECT_EQ(LatchTouches(), "2 Stationary 6,5 0,0");
}

TEST_F(InputFeedTest, SetTouchesStartsNewOrReusedIdsWithoutMovement) {
    feed.SetTouches({Began(1, 0, 0)});
    Latch();
    feed.SetTouches({Ended(1, 4, 0)});
    Latch();
    // Finger 1 was lifted at 4,0, so this is a fresh touch and must not report 26,30 as movement.
    // The phase stays Moved here, whereas UpdateTouch turns a move of an unknown finger into
    // Began.
    feed.SetTouches({Moved(1, 30, 30)});
    EXPECT_EQ(LatchTouches(), "1 Moved 30,30 0,0");
    // Began on a finger still down also restarts it: movement is 0,0, not 10,0, and no Ended is
    // put in between.
    feed.SetTouches({Began(1, 40, 30)});
    EXPECT_EQ(LatchTouches(), "1 Began 40,30 0,0");
}

TEST_F(InputFeedTest, SetTouchesReplacesEventsWaitingForALaterFrame) {
    feed.UpdateTouch(Began(1, 0, 0));
    // The up arrives in the same frame as the down, so it waits for the next latch. SetTouches
    // then discards it, and the finger goes on as Moved and Stationary.
    feed.UpdateTouch(Ended(1, 0, 0));
    EXPECT_EQ(LatchTouches(), "1 Began 0,0 0,0");
    feed.SetTouches({Moved(1, 3, 0)});
    EXPECT_EQ(LatchTouches(), "1 Moved 3,0 3,0");
    EXPECT_EQ(LatchTouches(), "1 Stationary 3,0 0,0");
}

TEST_F(InputFeedTest, UpdateTouchMergesOntoSetTouchesOfTheSameFrame) {
    feed.SetTouches({Began(1, 0, 0), Began(2, 9, 9)});
    // The move only updates the position; the finger keeps its Began phase and zero movement, so
    // the down is not lost.
    feed.UpdateTouch(Moved(1, 2, 2));
    EXPECT_EQ(LatchTouches(), "1 Began 2,2 0,0; 2 Began 9,9 0,0");
}

// --- touches given as single-finger events ---

struct TouchEventCase {
    // Becomes part of the test's name, so it must be unique and made of characters GoogleTest
    // accepts there.
    const char* name;
    // One inner list per frame; an empty one is a frame in which no event arrives.
    std::vector<std::vector<TouchPoint>> eventsPerFrame;
    std::vector<std::string> expectedFrames;

    // GoogleTest finds this by argument-dependent lookup and prints the case name for the
    // parameter.
    friend void PrintTo(const TouchEventCase& testCase, std::ostream* out) { *out << testCase.name; }
};

class TouchEventTest : public InputFeedTest, public ::testing::WithParamInterface<TouchEventCase> {};

TEST_P(TouchEventTest, FramesFollowTheEvents) {
    const TouchEventCase& testCase = GetParam();
    // Must stop the test, since the loop indexes both lists with one counter.
    ASSERT_EQ(testCase.eventsPerFrame.size(), testCase.expectedFrames.size());
    for (size_t frame = 0; frame < testCase.expectedFrames.size(); ++frame) {
        for (const TouchPoint& event : testCase.eventsPerFrame[frame]) feed.UpdateTouch(event);
        EXPECT_EQ(LatchTouches(), testCase.expectedFrames[frame]) << "frame " << frame;
    }
}

// A finger shows one phase per frame, so events that cannot be merged wait. Down, up, down, up in
// one frame takes four latches, with the fifth empty. A second down at 7,7 on a finger held at 0,0
// first yields an Ended at 0,0, then Began at 7,7 a frame later. Moves do merge: down at 0,0 and
// moves to 2,2 and 5,5 give one Began at 5,5. Waiting is per finger, so others carry on meanwhile.
INSTANTIATE_TEST_SUITE_P(
    Merging, TouchEventTest,
    ::testing::Values(
        TouchEventCase{"DownMoveUpOverSeveralFrames",
                       {{Began(1, 0, 0)}, {Moved(1, 3, 4)}, {}, {Ended(1, 3, 5)}, {}},
                       {"1 Began 0,0 0,0", "1 Moved 3,4 3,4", "1 Stationary 3,4 0,0", "1 Ended 3,5 0,1", ""}},
        TouchEventCase{"BeganThenMovedStaysBeganAtTheLatestPosition",
                       {{Began(1, 0, 0), Moved(1, 2, 2), Moved(1, 5, 5)}, {}},
                       {"1 Began 5,5 0,0", "1 Stationary 5,5 0,0"}},
        TouchEventCase{"TapWithinOneFrameEndsOnTheNext",
                       {{Began(1, 1, 1), Ended(1, 2, 2)}, {}, {}},
                       {"1 Began 1,1 0,0", "1 Ended 2,2 1,1", ""}},
        TouchEventCase{"CancelWithinTheFrameOfTheDownWaitsToo",
                       {{Began(1, 1, 1), Canceled(1, 1, 1)}, {}, {}},
                       {"1 Began 1,1 0,0", "1 Canceled 1,1 0,0", ""}},
        TouchEventCase{"TwoTapsWithinOneFrameTakeFourFrames",
                       {{Began(1, 1, 1), Ended(1, 1, 1), Began(1, 5, 5), Ended(1, 5, 5)}, {}, {}, {}, {}},
                       {"1 Began 1,1 0,0", "1 Ended 1,1 0,0", "1 Began 5,5 0,0", "1 Ended 5,5 0,0", ""}},
        TouchEventCase{"MovedThenEndedEndsAtTheLastPosition",
                       {{Began(1, 0, 0)}, {Moved(1, 2, 0), Ended(1, 4, 0)}, {}},
                       {"1 Began 0,0 0,0", "1 Ended 4,0 4,0", ""}},
        TouchEventCase{"NewDownAfterAnUpInOneFrameBeginsOnTheNext",
                       {{Began(1, 0, 0)}, {Ended(1, 1, 0), Began(1, 9, 9)}, {}},
                       {"1 Began 0,0 0,0", "1 Ended 1,0 1,0", "1 Began 9,9 0,0"}},
        TouchEventCase{"DownOnAFingerAlreadyDownEndsTheOldTouchFirst",
                       {{Began(1, 0, 0)}, {Began(1, 7, 7)}, {}},
                       {"1 Began 0,0 0,0", "1 Ended 0,0 0,0", "1 Began 7,7 0,0"}},
        TouchEventCase{"MoveOfAFingerNotDownBeginsIt",
                       {{Moved(1, 4, 4)}, {}},
                       {"1 Began 4,4 0,0", "1 Stationary 4,4 0,0"}},
        TouchEventCase{"EndOfAFingerNotDownIsIgnored",
                       {{Ended(3, 1, 1), Canceled(4, 1, 1)}},
                       {""}},
        TouchEventCase{"StationaryEventCountsAsMovedOnlyWhenThePositionChanged",
                       {{Began(1, 0, 0)}, {Stationary(1, 0, 0)}, {Stationary(1, 2, 0)}},
                       {"1 Began 0,0 0,0", "1 Stationary 0,0 0,0", "1 Moved 2,0 2,0"}},
        TouchEventCase{"FingersKeepTheirOrderAndNewOnesComeLast",
                       {{Began(2, 5, 5)}, {Began(1, 0, 0), Moved(2, 6, 5)}, {Ended(2, 6, 5)}, {}},
                       {"2 Began 5,5 0,0", "2 Moved 6,5 1,0; 1 Began 0,0 0,0", "2 Ended 6,5 0,0; 1 Stationary 0,0 0,0",
                        "1 Stationary 0,0 0,0"}},
        TouchEventCase{"AWaitingFingerDoesNotHoldBackOthers",
                       {{Began(1, 0, 0), Ended(1, 0, 0), Began(2, 5, 5)}, {Moved(2, 6, 6)}, {}},
                       {"1 Began 0,0 0,0; 2 Began 5,5 0,0", "1 Ended 0,0 0,0; 2 Moved 6,6 1,1", "2 Stationary 6,6 0,0"}},
        TouchEventCase{"NanCoordinateKeepsTheFingersLastOne",
                       {{Began(1, 4, 4), Began(2, NOT_A_NUMBER, NOT_A_NUMBER)}, {Moved(1, NOT_A_NUMBER, 6)}},
                       {"1 Began 4,4 0,0; 2 Began 0,0 0,0", "1 Moved 4,6 0,2; 2 Stationary 0,0 0,0"}},
        TouchEventCase{"UnknownPhaseIsIgnored",
                       {{TouchPoint{1, static_cast<TouchPhase>(9), {1, 1}}}},
                       {""}}),
    [](const ::testing::TestParamInfo<TouchEventCase>& info) { return std::string(info.param.name); });

// --- reading touches ---

TEST_F(InputFeedTest, GetTouchReadsByIndexAndRejectsABadIndex) {
    feed.SetTouches({Began(7, 1, 2), Began(8, 3, 4)});
    const InputState& input = Latch();
    ASSERT_EQ(input.TouchCount(), 2);
    EXPECT_EQ(input.GetTouch(1).fingerId, 8);
    // Comparing addresses shows that GetTouch returns the stored element and not a copy.
    EXPECT_EQ(&input.GetTouch(0), &input.Touches()[0]);

    LogCapture log;
    const LogSinkScope scope(log);
    // In debug builds the call must die with output matching "GetTouch". With NDEBUG it simply
    // runs in this process, which is why the log and fallback checks below are compiled only then.
    EXPECT_DEBUG_DEATH(input.GetTouch(2), "GetTouch");
    EXPECT_DEBUG_DEATH(input.GetTouch(-1), "GetTouch");
#ifdef NDEBUG
    // Checked before the further bad reads below, so that exactly two entries are expected. The
    // parentheses keep the commas in the braces from splitting the macro's arguments.
    EXPECT_EQ(log.Tagged(), (std::vector<std::string>{"E:InputState::GetTouch: index 2 outside [0, 2)",
                                                      "E:InputState::GetTouch: index -1 outside [0, 2)"}));
    EXPECT_EQ(input.GetTouch(2).fingerId, -1);
    EXPECT_EQ(input.GetTouch(2).phase, TouchPhase::Canceled);
#endif
}

// --- key names ---

TEST(KeyCodeTest, EveryKeyHasADistinctNameThatReadsBack) {
    std::set<std::string_view> names;
    // Relies on key codes running without gaps from 0 to KEY_CODE_COUNT - 1.
    for (int index = 0; index < KEY_CODE_COUNT; ++index) {
        const KeyCode key = static_cast<KeyCode>(index);
        const std::string_view name = KeyCodeName(key);
        // insert reports false in second when the name is already present, which exposes two keys
        // sharing a name.
        EXPECT_TRUE(names.insert(name).second) << name;
        EXPECT_EQ(KeyCodeFromName(name), key) << name;
    }
    EXPECT_EQ(KeyCodeName(static_cast<KeyCode>(KEY_CODE_COUNT)), "");
    EXPECT_EQ(KeyCodeName(static_cast<KeyCode>(-1)), "");
}

TEST(KeyCodeTest, NamesMapToTheirKeys) {
    // Pairs are written out by hand because the round trip above would still pass if two keys had
    // swapped names.
    const std::pair<const char*, KeyCode> cases[] = {
        {"A", KeyCode::A},
        {"Z", KeyCode::Z},
        {"R", KeyCode::R},
        {"Keypad0", KeyCode::Keypad0},
        {"Keypad9", KeyCode::Keypad9},
        {"KeypadPlus", KeyCode::KeypadPlus},
        {"KeypadMinus", KeyCode::KeypadMinus},
        {"LeftArrow", KeyCode::LeftArrow},
        {"RightArrow", KeyCode::RightArrow},
        {"UpArrow", KeyCode::UpArrow},
        {"DownArrow", KeyCode::DownArrow},
    };
    for (const auto& [name, key] : cases) EXPECT_EQ(KeyCodeFromName(name), key) << name;
}

TEST(KeyCodeTest, OtherNamesAreRejected) {
    // Matching is exact: a change of case, a space, a missing part or an extra character each
    // makes the name unknown.
    const char* cases[] = {"", "a", "z", "AA", " A", "A ", "keypad1", "Keypad10", "Keypad", "KeypadPlus ",
                           "Keypad+", "Left", "leftArrow", "Space", "0"};
    for (const char* name : cases) EXPECT_EQ(KeyCodeFromName(name), std::nullopt) << '"' << name << '"';
    // The explicit length keeps the zero byte in the view. Built from the plain literal, the view
    // would stop there and be the valid name "A".
    EXPECT_EQ(KeyCodeFromName(std::string_view("A\0", 2)), std::nullopt);
}

}  // namespace
}  // namespace siteview
