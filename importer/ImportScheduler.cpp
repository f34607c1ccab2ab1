// ImportScheduler: the per-frame budget.
#include "importer/ImportScheduler.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"

namespace siteview {
namespace {

// Each unit's cost counts for less in the expectation as later units run,
// so one slow unit (a page fault, a preemption) stops mattering after a few.
constexpr double EXPECTATION_DECAY = 0.875;
// A unit's cost varies with the data it meets; the room kept for the next
// one is this many times the expectation.
constexpr double UNIT_HEADROOM = 2;
// The share of the budget always left free, for the jitter of the frame's
// other steps and of the machine.
constexpr double RESERVED_SHARE = 1.0 / 16;
// The share of the budget the imports' own units may always use, however
// much of the frame the rest of it takes, so that a busy scene slows an
// import down without stalling it at one unit a frame.
constexpr double GUARANTEED_SHARE = 1.0 / 4;

double Finite(double seconds) { return std::isfinite(seconds) && seconds > 0 ? seconds : 0; }

}  // namespace

void ImportScheduler::RollOver() {
    const Scene& scene = GetScene();
    const uint64_t frame = scene.FrameCount();
    if (frame == frame_) return;
    // What the last frame did after its final unit is what this one will
    // need after its own; only the frame just ended tells.
    if (workedThisFrame_ && frame == frame_ + 1) {
        tailSeconds_ = std::clamp(Finite(scene.LastFrameSeconds()) - lastUnitEndSeconds_, 0.0,
                                  Finite(frameBudgetSeconds));
    }
    frame_ = frame;
    spentSeconds_ = 0;
    lastUnitEndSeconds_ = 0;
    workedThisFrame_ = false;
}

bool ImportScheduler::BudgetSpent() {
    RollOver();
    if (!workedThisFrame_) return false;
    // Outside a frame the scene's stopwatch is idle and the units' own sum counts.
    const double used = std::max(GetScene().FrameElapsedSeconds(), spentSeconds_);
    const double room = std::max(UNIT_HEADROOM * expectedUnitSeconds_, RESERVED_SHARE * frameBudgetSeconds);
    if (spentSeconds_ + room < GUARANTEED_SHARE * frameBudgetSeconds) return false;
    return !(used + room + tailSeconds_ < frameBudgetSeconds);
}

void ImportScheduler::Charge(double seconds) {
    RollOver();
    workedThisFrame_ = true;
    const double unit = Finite(seconds);
    spentSeconds_ += unit;
    expectedUnitSeconds_ = std::max(unit, expectedUnitSeconds_ * EXPECTATION_DECAY);
    lastUnitEndSeconds_ = std::max(GetScene().FrameElapsedSeconds(), spentSeconds_);
}

ImportScheduler& ImportScheduler::FindOrAdd(SceneObject& object) {
    if (auto* found = object.GetComponent<ImportScheduler>()) return *found;
    return object.AddComponent<ImportScheduler>();
}

}  // namespace siteview
