// RoutineTest: async routines across frames: when each kind of wait resumes,
// nested routines, owners, failures, and what the scheduler destroys.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <future>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/async/Routine.h"
#include "engine/async/RoutineScheduler.h"
#include "engine/async/Worker.h"
#include "engine/async/WorkerPool.h"
#include "engine/log/Log.h"

namespace siteview {
namespace {

// The routines here are free functions or lambdas without captures: what a
// routine needs arrives as parameters, which live in its coroutine frame,
// whereas a lambda's captures would die with the closure object.
using Events = std::vector<std::string>;

// Sets a flag when destroyed, to show that a coroutine frame was destroyed.
class DestroyFlag {
public:
    explicit DestroyFlag(bool* destroyed) : destroyed_(destroyed) {}
    ~DestroyFlag() { *destroyed_ = true; }
    // A copy would set the flag from its own destructor while the original still lives in a
    // running routine.
    DestroyFlag(const DestroyFlag&) = delete;
    DestroyFlag& operator=(const DestroyFlag&) = delete;

private:
    bool* destroyed_;
};

// Gives text such as "A@3". Before the first BeginFrame the expected stamps read "@0", so frame 0
// stands for everything run by Start ahead of the frames.
std::string Stamp(const std::string& name, const RoutineScheduler& scheduler) {
    return name + "@" + std::to_string(scheduler.CurrentFrame());
}

// Leaves frames + 1 stamps: one on its first run and one after each wait, so 0 would finish
// without suspending. The name is taken by value to live in the coroutine frame, while events and
// scheduler are plain pointers that must outlive it.
Routine EachFrame(Events* events, const RoutineScheduler* scheduler, std::string name, int frames) {
    events->push_back(Stamp(name, *scheduler));
    for (int i = 0; i < frames; ++i) {
        co_await NextFrame{};
        events->push_back(Stamp(name, *scheduler));
    }
}

Routine FinishesAtOnce(Events* events) {
    events->push_back("ran");
    // The co_return is what makes this function a coroutine; without any co_ keyword the body
    // would run as an ordinary call.
    co_return;
}

// The loop has no exit, so the frame goes away only by being destroyed while suspended. That makes
// the flag a test of dropping, not of finishing.
Routine EveryFrameUntilDropped(Events* events, const RoutineScheduler* scheduler, std::string name,
                               bool* destroyed) {
    DestroyFlag flag(destroyed);
    for (;;) {
        co_await NextFrame{};
        events->push_back(Stamp(name, *scheduler));
    }
}

Routine WaitsOnAWorkerForever(bool* destroyed) {
    DestroyFlag flag(destroyed);
    // The promise has to live in the frame next to the wait. A promise destroyed without a value
    // makes its future ready with a broken_promise error, which would end the wait.
    std::promise<int> never;
    co_await WorkerResult(never.get_future());
}

// Two flags, because destroying the outer frame has to reach the inner one it is suspended on;
// either could fail alone.
Routine NestedUntilDropped(bool* outerDestroyed, bool* innerDestroyed) {
    DestroyFlag flag(outerDestroyed);
    co_await WaitsOnAWorkerForever(innerDestroyed);
}

// Turns each outcome of the future into one event: a value, a future_error or another exception.
// Since failures are caught here, they do not reach the scheduler's log.
Routine AwaitAndRecord(std::future<int> future, Events* events) {
    try {
        const int value = co_await WorkerResult(std::move(future));
        events->push_back("value " + std::to_string(value));
    } catch (const std::future_error& error) {
        // This handler must precede the std::exception one, which is a base of future_error and
        // would otherwise take it. The no_state code comes from a future that was
        // default-constructed and so has no promise behind it.
        events->push_back(error.code() == std::future_errc::no_state ? "caught no state" : "caught future error");
    } catch (const std::exception& error) {
        events->push_back(std::string("caught ") + error.what());
    }
}

Routine AwaitVoid(std::future<void> future, Events* events) {
    co_await WorkerResult(std::move(future));
    events->push_back("void done");
}

// Writes the frame number only after the wait ends. Callers start the target at 0 and number
// frames from 1, so 0 still means "not resumed".
Routine WaitThenRecordFrame(double seconds, const RoutineScheduler* scheduler, uint64_t* resumedIn) {
    co_await WaitSeconds{seconds};
    *resumedIn = scheduler->CurrentFrame();
}

// Completes without suspending, so a parent awaiting it can go on in the same frame.
RoutineOf<int> Immediate(int value) { co_return value; }

RoutineOf<int> DoubledNextFrame(int value) {
    co_await NextFrame{};
    co_return value * 2;
}

// The wait moves the throw out of Start and into a later resume step, where a nested failure has
// to travel back up to its parent.
Routine FailsAfterAFrame(std::string what) {
    co_await NextFrame{};
    throw std::runtime_error(what);
}

class RoutineTest : public ::testing::Test {
protected:
    // Frame number and time must be set before the step, which resumes by them. With the default
    // time the clock stands still, which is enough for tests that wait on frames or workers.
    void RunFrame(uint64_t frame, double now = 0) {
        scheduler.BeginFrame(frame, now);
        scheduler.ResumeDue();
    }

    // Members are destroyed in reverse order, so the scheduler goes first. Routines still kept
    // then can touch events, and the log is still in place, while their frames are torn down.
    Events events;
    LogCapture log;
    LogSinkScope logScope{log};
    RoutineScheduler scheduler;
};

// A stamps frames 0 to 3 and B 0 to 2, interleaved in start order. The fourth frame finds nothing
// left, which shows that a finished routine is not resumed again.
TEST_F(RoutineTest, NextFrameResumesOncePerFrameInStartOrder) {
    scheduler.Start(EachFrame(&events, &scheduler, "A", 3));
    scheduler.Start(EachFrame(&events, &scheduler, "B", 2));
    EXPECT_EQ(scheduler.WaitingCount(), 2u);
    for (uint64_t frame = 1; frame <= 4; ++frame) RunFrame(frame);

    EXPECT_EQ(events, (Events{"A@0", "B@0", "A@1", "B@1", "A@2", "B@2", "A@3"}));
    EXPECT_EQ(scheduler.WaitingCount(), 0u);
}

// A suspends in frame 1 before that frame's step, yet the step leaves it alone and it resumes in
// frame 2. B starts after the step of frame 2 and resumes in frame 3, so both wait exactly one
// frame.
TEST_F(RoutineTest, NextFrameSuspendedInsideAFrameSkipsThatFramesStep) {
    scheduler.BeginFrame(1, 0);
    scheduler.Start(EachFrame(&events, &scheduler, "A", 1));
    scheduler.ResumeDue();
    RunFrame(2);
    scheduler.Start(EachFrame(&events, &scheduler, "B", 1));
    RunFrame(3);

    EXPECT_EQ(events, (Events{"A@1", "A@2", "B@2", "B@3"}));
}

TEST_F(RoutineTest, StartRunsUntilTheFirstSuspensionAndKeepsOnlyWaitingRoutines) {
    scheduler.Start(FinishesAtOnce(&events));
    EXPECT_EQ(events, (Events{"ran"}));
    EXPECT_EQ(scheduler.WaitingCount(), 0u);

    scheduler.Start(EachFrame(&events, &scheduler, "A", 1));
    EXPECT_EQ(events, (Events{"ran", "A@0"}));
    EXPECT_EQ(scheduler.WaitingCount(), 1u);

    { Routine neverStarted = FinishesAtOnce(&events); }
    // Calling the function only creates the routine; its body waits for Start. Destroying it
    // unstarted therefore adds no second "ran".
    EXPECT_EQ(events, (Events{"ran", "A@0"}));
}

// The inner routine suspends first, because its Start call returns before the outer one reaches
// its own wait. The outer still resumes first in frame 1, so the order follows the Start calls and
// not the suspensions.
TEST_F(RoutineTest, RoutinesStartedFromAnotherRoutinesFirstRunKeepStartOrder) {
    auto startsInnerFirst = [](RoutineScheduler* scheduler, Events* events) -> Routine {
        scheduler->Start(EachFrame(events, scheduler, "inner", 1));
        co_await NextFrame{};
        events->push_back(Stamp("outer", *scheduler));
    };
    scheduler.Start(startsInnerFirst(&scheduler, &events));
    RunFrame(1);

    EXPECT_EQ(events, (Events{"inner@0", "outer@1", "inner@1"}));
}

TEST(RoutineWaitSeconds, ResumesInTheFirstStepWhoseTimeHasReachedTheWait) {
    // Indexed by frame - 1 and added to the start time. The halves and whole numbers are exact in
    // binary, so a wait of 1.5 from 10 meets 11.5 in frame 5 without rounding, while 1.49 in frame
    // 4 is still short.
    constexpr double FRAME_OFFSETS[] = {0, 0.5, 1.0, 1.49, 1.5, 2.0};  // frames 1..6
    struct Case {
        const char* name;
        double startTime;
        double seconds;
        uint64_t expectedFrame;  // 0: never resumed
    };
    // The last case relies on rounding: doubles near 1e17 are 16 apart, so adding 1e-3 or any
    // frame offset leaves 1e17 unchanged. The wait is then due at the very time it began, and must
    // still not end in frame 1.
    const Case cases[] = {
        {"due exactly at the wait's end", 10, 1.5, 5},
        {"one second", 10, 1.0, 3},
        {"due in the next frame", 10, 0.5, 2},
        {"zero waits for the next frame", 10, 0, 2},
        {"negative counts as zero", 10, -3, 2},
        {"NaN counts as zero", 10, std::nan(""), 2},
        {"infinite never ends", 10, std::numeric_limits<double>::infinity(), 0},
        {"a wait lost in a huge clock still waits a frame", 1e17, 1e-3, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RoutineScheduler scheduler;
        uint64_t resumedIn = 0;
        scheduler.BeginFrame(1, c.startTime);
        scheduler.Start(WaitThenRecordFrame(c.seconds, &scheduler, &resumedIn));
        // Runs the step of the frame in which the wait began. A zero, negative or NaN wait is
        // already due by the clock here, so the expected frame 2 proves that this step skips it.
        scheduler.ResumeDue();
        for (uint64_t frame = 2; frame <= 6; ++frame) {
            scheduler.BeginFrame(frame, c.startTime + FRAME_OFFSETS[frame - 1]);
            scheduler.ResumeDue();
        }
        EXPECT_EQ(resumedIn, c.expectedFrame);
        // The infinite wait is the one case still kept after frame 6; in the others the routine
        // has finished and been released.
        EXPECT_EQ(scheduler.WaitingCount(), c.expectedFrame == 0 ? 1u : 0u);
    }
}

// The wait starts at time 0 and is due at 1. Had frame 3 taken infinity as its time, the wait
// would have ended there; the clock keeps its last finite value instead, and 0.99 is still too
// early.
TEST_F(RoutineTest, WaitSecondsCountsFromTheLatestFrameTimeAndIgnoresNonFiniteTimes) {
    RunFrame(1, 0.0);
    uint64_t resumedIn = 0;
    scheduler.Start(WaitThenRecordFrame(1.0, &scheduler, &resumedIn));
    RunFrame(2, std::nan(""));
    RunFrame(3, std::numeric_limits<double>::infinity());
    RunFrame(4, 0.99);
    EXPECT_EQ(resumedIn, 0u);
    RunFrame(5, 1.0);
    EXPECT_EQ(resumedIn, 5u);
}

TEST_F(RoutineTest, WorkerResultDeliversTheValueOrTheExceptionOnceReady) {
    std::promise<int> value;
    std::promise<int> failure;
    std::promise<void> done;
    scheduler.Start(AwaitAndRecord(value.get_future(), &events));
    scheduler.Start(AwaitAndRecord(failure.get_future(), &events));
    scheduler.Start(AwaitVoid(done.get_future(), &events));
    // A future without shared state has nothing to wait for, so it must surface as an error inside
    // the routine instead of keeping it waiting.
    scheduler.Start(AwaitAndRecord(std::future<int>(), &events));
    RunFrame(1);
    EXPECT_EQ(events, (Events{"caught no state"}));
    EXPECT_TRUE(scheduler.AllWaitingOnWorkers());

    // All three results are set between two frames, so a single step delivers them, in start
    // order.
    value.set_value(7);
    failure.set_exception(std::make_exception_ptr(std::runtime_error("disk gone")));
    done.set_value();
    RunFrame(2);
    EXPECT_EQ(events, (Events{"caught no state", "value 7", "caught disk gone", "void done"}));
    EXPECT_EQ(scheduler.WaitingCount(), 0u);
    // The routine caught its worker's exception itself, so nothing escaped for the scheduler to
    // log.
    EXPECT_TRUE(log.Lines().empty());
}

// The value is there before the routine even starts, but the wait begins inside the step of frame
// 1. It is delivered in frame 2, so one step cannot run a routine twice.
TEST_F(RoutineTest, AReadyWorkerResultIsNotResumedAgainInTheStepThatSuspendedOnIt) {
    std::promise<int> ready;
    ready.set_value(1);
    auto nextFrameThenWorker = [](const RoutineScheduler* scheduler, Events* events,
                                  std::future<int> future) -> Routine {
        co_await NextFrame{};
        events->push_back(Stamp("A", *scheduler));
        const int value = co_await WorkerResult(std::move(future));
        events->push_back(Stamp("A", *scheduler) + " got " + std::to_string(value));
    };
    scheduler.Start(nextFrameThenWorker(&scheduler, &events, ready.get_future()));
    RunFrame(1);
    EXPECT_EQ(events, (Events{"A@1"}));
    RunFrame(2);
    EXPECT_EQ(events, (Events{"A@1", "A@2 got 1"}));
}

TEST_F(RoutineTest, AllWaitingOnWorkersOnlyWhenNoKeptRoutineWaitsOnTheClock) {
    // Holds with no routines at all, since none waits on the clock. Callers who need to know
    // whether anything is kept must ask WaitingCount too.
    EXPECT_TRUE(scheduler.AllWaitingOnWorkers());
    std::promise<int> pending;
    scheduler.Start(AwaitAndRecord(pending.get_future(), &events));
    scheduler.Start(EachFrame(&events, &scheduler, "A", 1));
    EXPECT_FALSE(scheduler.AllWaitingOnWorkers());
    RunFrame(1);
    EXPECT_EQ(scheduler.WaitingCount(), 1u);
    EXPECT_TRUE(scheduler.AllWaitingOnWorkers());
    pending.set_value(0);
}

TEST_F(RoutineTest, WaitForWorkersBlocksOnlyWhileEveryRoutineWaitsOnAWorker) {
    using namespace std::chrono_literals;
    // AllWaitingOnWorkers is true for an empty scheduler, but there is no result to wait for, so
    // the call reports false.
    EXPECT_FALSE(scheduler.WaitForWorkers(10));  // nothing kept: returns at once

    // A result that arrives, from a pool task or any other thread, wakes the
    // wait well before its limit, whichever routine it is for.
    std::promise<int> never;
    // Shared with the pool task, because the test may go on as soon as the value is set, while the
    // worker is still inside set_value.
    auto promise = std::make_shared<std::promise<int>>();
    scheduler.Start(AwaitAndRecord(never.get_future(), &events));
    scheduler.Start(AwaitAndRecord(promise->get_future(), &events));
    WorkerPool::Shared().Submit([promise] {
        std::this_thread::sleep_for(5ms);
        promise->set_value(3);
    });
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(scheduler.WaitForWorkers(60));
    // Half the limit of 60 seconds: passing shows that the result ended the wait, not the timeout,
    // with ample room for a slow machine.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 30s);
    RunFrame(1);
    EXPECT_EQ(events, (Events{"value 3"}));

    std::promise<int> later;
    scheduler.Start(AwaitAndRecord(later.get_future(), &events));
    std::thread setter([&later] {
        std::this_thread::sleep_for(5ms);
        later.set_value(4);
    });
    EXPECT_TRUE(scheduler.WaitForWorkers(60));
    // The thread uses a promise on this stack, so it must end before that promise goes out of
    // scope.
    setter.join();
    RunFrame(2);
    EXPECT_EQ(events, (Events{"value 3", "value 4"}));

    // Without a result the limit ends the wait; a routine waiting on the
    // clock means there is a frame to run, so no waiting at all.
    EXPECT_FALSE(scheduler.WaitForWorkers(0.002));
    scheduler.Start(EachFrame(&events, &scheduler, "A", 1));
    EXPECT_FALSE(scheduler.WaitForWorkers(60));
    // Lets A finish, leaving only the routine on the unset promise. Otherwise the next call would
    // return false because of A and say nothing about a NaN limit.
    RunFrame(3);
    EXPECT_FALSE(scheduler.WaitForWorkers(std::numeric_limits<double>::quiet_NaN()));
    never.set_value(0);
}

TEST_F(RoutineTest, RunOnWorkerRunsOffTheMainThreadAndResumesOnIt) {
    const std::thread::id mainThread = std::this_thread::get_id();
    std::thread::id workerThread;
    std::thread::id resumedOn;
    auto routine = [](std::thread::id* workerThread, std::thread::id* resumedOn, Events* events) -> Routine {
        *workerThread = co_await WorkerResult(RunOnWorker([] { return std::this_thread::get_id(); }));
        *resumedOn = std::this_thread::get_id();
        // A task without a result is awaited just for its completion.
        co_await WorkerResult(RunOnWorker([] {}));
        try {
            co_await WorkerResult(RunOnWorker([] { throw std::runtime_error("worker failed"); }));
        } catch (const std::exception& error) {
            events->push_back(error.what());
        }
    };
    scheduler.Start(routine(&workerThread, &resumedOn, &events));
    EXPECT_TRUE(scheduler.AllWaitingOnWorkers());

    // Bounds the loop by real time, so a result that does not arrive fails the count check below
    // instead of hanging the test run.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The routine awaits three tasks one after another, and how many frames that takes depends on
    // the worker threads, so the loop runs until nothing is kept.
    for (uint64_t frame = 1; scheduler.WaitingCount() > 0 && std::chrono::steady_clock::now() < deadline; ++frame) {
        RunFrame(frame);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(scheduler.WaitingCount(), 0u);
    EXPECT_NE(workerThread, mainThread);
    EXPECT_EQ(resumedOn, mainThread);
    EXPECT_EQ(events, (Events{"worker failed"}));
}

// The immediate child costs no frame, so its result is stamped 0. The second returns 5 * 2 = 10 in
// frame 1, and the parent goes on in that same step to start the third, whose failure it catches
// in frame 2.
TEST_F(RoutineTest, NestedRoutinesReturnValuesAndPassFailuresToTheParent) {
    auto parent = [](const RoutineScheduler* scheduler, Events* events) -> Routine {
        const int immediate = co_await Immediate(1);
        events->push_back(Stamp("immediate " + std::to_string(immediate), *scheduler));
        const int doubled = co_await DoubledNextFrame(5);
        events->push_back(Stamp("doubled " + std::to_string(doubled), *scheduler));
        try {
            co_await FailsAfterAFrame("child broke");
        } catch (const std::exception& error) {
            events->push_back(Stamp(std::string("caught ") + error.what(), *scheduler));
        }
    };
    scheduler.Start(parent(&scheduler, &events));
    RunFrame(1);
    RunFrame(2);

    EXPECT_EQ(events, (Events{"immediate 1@0", "doubled 10@1", "caught child broke@2"}));
    EXPECT_EQ(scheduler.WaitingCount(), 0u);
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(RoutineTest, AFailureThroughSeveralNestedRoutinesEndsTheRoutineAndIsLoggedOnce) {
    auto middle = []() -> Routine { co_await FailsAfterAFrame("deep failure"); };
    // The middle routine comes in as a parameter, still unstarted, and first runs when the outer
    // one awaits it.
    auto outer = [](Events* events, Routine middleRoutine) -> Routine {
        co_await std::move(middleRoutine);
        events->push_back("outer went on");
    };
    scheduler.Start(outer(&events, middle()));
    RunFrame(1);
    // A further frame shows that the ended routine is neither resumed nor logged a second time.
    RunFrame(2);

    EXPECT_EQ(log.Tagged(), (std::vector<std::string>{"E:deep failure"}));
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(scheduler.WaitingCount(), 0u);
}

// Each level waits for the one below and adds 1, so depth 3 gives 3. Only the deepest level
// suspends on a frame, which leaves the whole chain of parents to be completed within one step.
RoutineOf<int> CountDown(int depth) {
    if (depth == 0) {
        co_await NextFrame{};
        co_return 0;
    }
    co_return 1 + co_await CountDown(depth - 1);
}

TEST_F(RoutineTest, DeepNestingDoesNotGrowTheStack) {
    // As a constexpr constant it can be read in the lambda below without a capture. Starting and
    // finishing this many levels by ordinary nested calls would take a stack frame for each, far
    // more than a usual thread stack holds.
    constexpr int DEPTH = 100000;
    auto awaitDeep = [](int* result) -> Routine { *result = co_await CountDown(DEPTH); };
    int result = -1;
    scheduler.Start(awaitDeep(&result));
    RunFrame(1);
    EXPECT_EQ(result, DEPTH);
}

// A has no owner check, B's turns false between the frames and C's stays true. B is due in frame 2
// like the others, so the missing "B@2" shows that the check comes before resuming.
TEST_F(RoutineTest, ARoutineWhoseOwnerIsDeadIsDroppedWithoutResuming) {
    bool aliveB = true;
    bool destroyedA = false;
    bool destroyedB = false;
    bool destroyedC = false;
    scheduler.Start(EveryFrameUntilDropped(&events, &scheduler, "A", &destroyedA));
    scheduler.Start(EveryFrameUntilDropped(&events, &scheduler, "B", &destroyedB), [&aliveB] { return aliveB; });
    scheduler.Start(EveryFrameUntilDropped(&events, &scheduler, "C", &destroyedC), [] { return true; });
    RunFrame(1);
    aliveB = false;
    RunFrame(2);

    EXPECT_EQ(events, (Events{"A@1", "B@1", "C@1", "A@2", "C@2"}));
    EXPECT_TRUE(destroyedB);
    EXPECT_FALSE(destroyedA);
    EXPECT_FALSE(destroyedC);
    EXPECT_EQ(scheduler.WaitingCount(), 2u);
}

// The owner is dead from the beginning, yet Start still runs the routine to its first wait. Since
// the awaited result does not arrive, the drop in frame 1 shows that owners are checked even for
// routines that are not due.
TEST_F(RoutineTest, ADeadOwnerDropsANestedRoutineWhoseWaitIsNotOver) {
    bool outerDestroyed = false;
    bool innerDestroyed = false;
    scheduler.Start(NestedUntilDropped(&outerDestroyed, &innerDestroyed), [] { return false; });
    EXPECT_FALSE(outerDestroyed);
    RunFrame(1);

    EXPECT_TRUE(outerDestroyed);
    EXPECT_TRUE(innerDestroyed);
    EXPECT_EQ(scheduler.WaitingCount(), 0u);
}

TEST_F(RoutineTest, AFailureEscapingARoutineIsLoggedOnceAtErrorLevel) {
    struct Case {
        const char* name;
        std::function<Routine()> make;
        bool failsAtStart;
        const char* expectedLine;
    };
    // The co_await in the branch makes the whole lambda a coroutine even when the branch is not
    // taken. The throw at start therefore happens when Start runs it, not when make creates it.
    auto throwsStd = [](bool afterAFrame) -> Routine {
        if (afterAFrame) co_await NextFrame{};
        throw std::runtime_error("boom");
    };
    auto throwsNonStd = [](bool afterAFrame) -> Routine {
        if (afterAFrame) co_await NextFrame{};
        // An int has no what(), so the log line must come from a fixed text.
        throw 42;
    };
    const Case cases[] = {
        {"std exception at start", [&] { return throwsStd(false); }, true, "E:boom"},
        {"std exception after a frame", [&] { return throwsStd(true); }, false, "E:boom"},
        {"other exception at start", [&] { return throwsNonStd(false); }, true, "E:unknown failure in routine"},
        {"other exception after a frame", [&] { return throwsNonStd(true); }, false,
         "E:unknown failure in routine"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh capture for each case keeps its line count apart from the others and from the
        // fixture's log.
        LogCapture capture;
        LogSinkScope scope(capture);
        RoutineScheduler local;
        local.Start(c.make());
        // A failure before the first wait is logged by the time Start returns, and it does not
        // come out of Start as an exception.
        EXPECT_EQ(capture.Lines().size(), c.failsAtStart ? 1u : 0u);
        EXPECT_EQ(local.WaitingCount(), c.failsAtStart ? 0u : 1u);
        for (uint64_t frame = 1; frame <= 2; ++frame) {
            local.BeginFrame(frame, 0);
            local.ResumeDue();
        }
        EXPECT_EQ(capture.Tagged(), (std::vector<std::string>{c.expectedLine}));
        EXPECT_EQ(local.WaitingCount(), 0u);
    }
}

TEST_F(RoutineTest, ARoutineStartedDuringTheResumeStepWaitsForALaterStep) {
    std::promise<int> ready;
    ready.set_value(1);
    auto startsOthers = [](RoutineScheduler* scheduler, Events* events, std::future<int> future) -> Routine {
        co_await NextFrame{};
        events->push_back(Stamp("parent", *scheduler));
        // The new routine awaits a result that is already there, yet Start leaves it suspended
        // until frame 2. The one started next has no wait, so its "ran" appears before the parent
        // continues.
        scheduler->Start(AwaitAndRecord(std::move(future), events));
        scheduler->Start(FinishesAtOnce(events));
        events->push_back("parent went on");
    };
    // One that ends earlier in the same step must not disturb the others.
    scheduler.Start(EachFrame(&events, &scheduler, "early", 1));
    scheduler.Start(startsOthers(&scheduler, &events, ready.get_future()));
    RunFrame(1);
    EXPECT_EQ(events, (Events{"early@0", "early@1", "parent@1", "ran", "parent went on"}));
    EXPECT_EQ(scheduler.WaitingCount(), 1u);

    RunFrame(2);
    EXPECT_EQ(events, (Events{"early@0", "early@1", "parent@1", "ran", "parent went on", "value 1"}));
    EXPECT_EQ(scheduler.WaitingCount(), 0u);
}

// Starts a routine from its destructor, as a component torn down with the
// scheduler might.
class StartsOnDestroy {
public:
    StartsOnDestroy(RoutineScheduler* scheduler, Events* events) : scheduler_(scheduler), events_(events) {}
    // EachFrame stamps "late" on its first run, so if the scheduler ran a routine while being
    // destroyed, the event list would show it.
    ~StartsOnDestroy() { scheduler_->Start(EachFrame(events_, scheduler_, "late", 1)); }
    // A copy would start one more routine from its own destructor.
    StartsOnDestroy(const StartsOnDestroy&) = delete;
    StartsOnDestroy& operator=(const StartsOnDestroy&) = delete;

private:
    RoutineScheduler* scheduler_;
    Events* events_;
};

TEST(RoutineSchedulerLifetime, DestroyingTheSchedulerDestroysEveryKeptFrame) {
    // Declared outside the block because frames destroyed with the scheduler may still write here.
    Events events;
    bool destroyed = false;
    bool outerDestroyed = false;
    bool innerDestroyed = false;
    {
        RoutineScheduler scheduler;
        scheduler.Start(EveryFrameUntilDropped(&events, &scheduler, "A", &destroyed));
        scheduler.Start(NestedUntilDropped(&outerDestroyed, &innerDestroyed));
        auto startsLate = [](RoutineScheduler* scheduler, Events* events) -> Routine {
            StartsOnDestroy startsLate(scheduler, events);
            // Stays suspended for good, so the local above is destroyed by the scheduler's
            // teardown and not by the routine ending.
            for (;;) co_await NextFrame{};
        };
        scheduler.Start(startsLate(&scheduler, &events));
        scheduler.BeginFrame(1, 0);
        scheduler.ResumeDue();
        // Begins a frame without its step, so A is due when the scheduler goes away. The absence
        // of "A@2" below shows that teardown destroys waiting routines without resuming them.
        scheduler.BeginFrame(2, 0);
    }
    EXPECT_TRUE(destroyed);
    EXPECT_TRUE(outerDestroyed);
    EXPECT_TRUE(innerDestroyed);
    EXPECT_EQ(events, (Events{"A@1"}));
}

TEST(RoutineSchedulerLifetime, DestroyingTheSchedulerWaitsForAWorkerItsRoutineAwaits) {
    // Held by the test, the routine and the worker's task, so the flag outlives whichever goes
    // first. It is atomic because the worker writes it and this thread reads it.
    auto finished = std::make_shared<std::atomic<bool>>(false);
    {
        RoutineScheduler scheduler;
        auto awaitSlowWorker = [](std::shared_ptr<std::atomic<bool>> finished) -> Routine {
            auto slowWork = [finished] {
                // Start returns while the worker still sleeps, and the block ends at once. The
                // flag can be relied on to be set afterwards only if destroying the scheduler
                // waited for the task.
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                finished->store(true);
            };
            co_await WorkerResult(RunOnWorker(slowWork));
        };
        scheduler.Start(awaitSlowWorker(finished));
    }
    EXPECT_TRUE(finished->load());
}

}  // namespace
}  // namespace siteview
