// Tests of ImportScheduler's frame budget: units of work that burn real time
// stop when the frame, not only the units, has used the budget. The bounds
// are upper ones, so a slow or preempted machine only makes fewer units run.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <tuple>
#include <vector>

#include "engine/scene/Cloneable.h"
#include "importer/ImportScheduler.h"
#include "importer/tests/ImportTestSupport.h"

namespace siteview {
namespace {

using SteadyClock = std::chrono::steady_clock;

void Spin(double seconds) {
    const SteadyClock::time_point end = SteadyClock::now() + std::chrono::duration_cast<SteadyClock::duration>(
                                                                std::chrono::duration<double>(seconds));
    while (SteadyClock::now() < end) {
    }
}

// Burns real time in the update step (before routines resume) and in the
// late update (after them).
class BusyFrame : public Cloneable<BusyFrame> {
public:
    double updateSeconds = 0;
    double lateSeconds = 0;

protected:
    void OnUpdate() override { Spin(updateSeconds); }
    void OnLateUpdate() override { Spin(lateSeconds); }
};

// Runs unitCount units of unitSeconds each, as an import does, counting the
// units done in each frame: one at a time, or in the groups the scheduler
// grants, each charged at once.
Routine RunUnits(ImportScheduler& scheduler, double unitSeconds, int unitCount, std::vector<int>& unitsPerFrame,
                 bool grouped = false) {
    uint64_t frame = scheduler.GetScene().FrameCount();
    unitsPerFrame.push_back(0);
    for (int unit = 0; unit < unitCount;) {
        size_t granted = grouped ? scheduler.UnitsAllowed() : (scheduler.BudgetSpent() ? 0 : 1);
        if (granted == 0) {
            co_await NextFrame{};
            granted = 1;
        }
        if (scheduler.GetScene().FrameCount() != frame) {
            frame = scheduler.GetScene().FrameCount();
            unitsPerFrame.push_back(0);
        }
        const size_t group = std::min(granted, static_cast<size_t>(unitCount - unit));
        const SteadyClock::time_point start = SteadyClock::now();
        for (size_t done = 0; done < group; ++done) Spin(unitSeconds);
        scheduler.Charge(std::chrono::duration<double>(SteadyClock::now() - start).count(), group);
        unitsPerFrame.back() += static_cast<int>(group);
        unit += static_cast<int>(group);
    }
}

struct BudgetCase {
    const char* what;
    double updateSeconds;
    double lateSeconds;
    double unitSeconds;
    // Most units a frame may run once the scheduler has seen a whole frame of
    // work: the budget left by the frame's other work, less the room kept
    // for one more unit.
    int mostUnitsPerFrame;
};

class ImportSchedulerTest : public ::testing::TestWithParam<std::tuple<BudgetCase, bool>> {};

TEST_P(ImportSchedulerTest, KeepsTheWholeFrameWithinTheBudget) {
    const auto& [given, grouped] = GetParam();
    testing::RoutineRunner runner;
    SceneObject& object = runner.scene.CreateObject("Importer");
    auto& busy = object.AddComponent<BusyFrame>();
    busy.updateSeconds = given.updateSeconds;
    busy.lateSeconds = given.lateSeconds;
    ImportScheduler& scheduler = ImportScheduler::FindOrAdd(object);
    scheduler.frameBudgetSeconds = 0.004;
    runner.Frame();  // the busy component's first frame

    std::vector<int> unitsPerFrame;
    runner.scene.Routines().Start(RunUnits(scheduler, given.unitSeconds, 1000, unitsPerFrame, grouped));
    for (int frame = 0; frame < 8; ++frame) runner.Frame();

    // The first entry is the start, outside any frame; the first frame learns
    // what comes after the units.
    ASSERT_GE(unitsPerFrame.size(), 6u) << given.what;
    for (size_t frame = 2; frame + 1 < unitsPerFrame.size(); ++frame) {
        EXPECT_GE(unitsPerFrame[frame], 1) << given.what << ", frame " << frame;
        EXPECT_LE(unitsPerFrame[frame], given.mostUnitsPerFrame) << given.what << ", frame " << frame;
    }
}

// Tiny units come in groups of up to MAX_GROUP_UNITS once the scheduler has
// seen them, and a long unit after them is granted alone.
TEST(ImportSchedulerGroupTest, GroupsTinyUnitsOnly) {
    testing::RoutineRunner runner;
    ImportScheduler& scheduler = ImportScheduler::FindOrAdd(runner.scene.CreateObject("Importer"));
    EXPECT_EQ(scheduler.UnitsAllowed(), 1u);  // nothing seen yet
    scheduler.Charge(0.000001, 4);
    EXPECT_EQ(scheduler.UnitsAllowed(), ImportScheduler::MAX_GROUP_UNITS);
    scheduler.Charge(0.0015);
    EXPECT_EQ(scheduler.UnitsAllowed(), 0u);  // twice its cost no longer fits
}

// A frame whose other work overruns the budget on its own still lets the
// import use its guaranteed share, not one unit a frame. This bound is a
// lower one, which a preempted unit can spoil (its cost then counts as the
// expectation for the next ones): the frames are run again, up to a few
// times, before the test fails.
TEST(ImportSchedulerBusySceneTest, StillMakesHeadwayWhenTheFrameIsOverBudget) {
    constexpr int ATTEMPTS = 3;
    int units = 0;
    size_t frames = 0;
    for (int attempt = 0; attempt < ATTEMPTS; ++attempt) {
        testing::RoutineRunner runner;
        SceneObject& object = runner.scene.CreateObject("Importer");
        object.AddComponent<BusyFrame>().updateSeconds = 0.006;
        ImportScheduler& scheduler = ImportScheduler::FindOrAdd(object);
        runner.Frame();

        std::vector<int> unitsPerFrame;
        runner.scene.Routines().Start(RunUnits(scheduler, 0.0001, 1000, unitsPerFrame));
        for (int frame = 0; frame < 6; ++frame) runner.Frame();

        ASSERT_GE(unitsPerFrame.size(), 6u);
        units = 0;
        for (size_t frame = 2; frame + 1 < unitsPerFrame.size(); ++frame) units += unitsPerFrame[frame];
        frames = unitsPerFrame.size();
        if (units > static_cast<int>(frames) * 2) break;
    }
    EXPECT_GT(units, static_cast<int>(frames) * 2);
}

INSTANTIATE_TEST_SUITE_P(Cases, ImportSchedulerTest,
                         ::testing::Combine(::testing::Values(
                             // 3 ms of updates leave 1 ms, a quarter of it kept free.
                             BudgetCase{"work before the import", 0.003, 0, 0.0002, 4},
                             // What the last frame spent after its units is kept free.
                             BudgetCase{"work after the import", 0, 0.002, 0.0002, 9},
                             // After a unit of 1.5 ms, twice its cost no longer fits.
                             BudgetCase{"long units", 0, 0, 0.0015, 1},
                             // Nothing fits after the updates: the quarter of the budget
                             // that is the import's own still runs, less the room kept.
                             BudgetCase{"no room at all", 0.005, 0, 0.0002, 3},
                             // Units far smaller than the room run in groups.
                             BudgetCase{"tiny units", 0.003, 0, 0.00002, 40}),
                             ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<BudgetCase, bool>>& info) {
                             return "Case" + std::to_string(info.index);
                         });

}  // namespace
}  // namespace siteview
