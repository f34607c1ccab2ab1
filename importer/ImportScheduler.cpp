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

size_t ImportScheduler::UnitsFitting(double room, double unitRoom) const {
    if (!(unitRoom > 0)) return MAX_GROUP_UNITS;
    const double more = room / unitRoom;
    if (!(more < static_cast<double>(MAX_GROUP_UNITS - 1))) return MAX_GROUP_UNITS;
    return 1 + static_cast<size_t>(std::max(more, 0.0));
}

size_t ImportScheduler::UnitsAllowed() {
    RollOver();
    if (!workedThisFrame_) return 1;
    const double room = std::max(UNIT_HEADROOM * expectedUnitSeconds_, RESERVED_SHARE * frameBudgetSeconds);
    const double unitRoom = UNIT_HEADROOM * expectedUnitSeconds_;
    // Each further unit of a group is assumed to cost its room, and must
    // still pass the check the one-at-a-time way would make before it.
    const double guaranteedLeft = GUARANTEED_SHARE * frameBudgetSeconds - (spentSeconds_ + room);
    const size_t guaranteed = guaranteedLeft > 0 ? UnitsFitting(guaranteedLeft, unitRoom) : 0;
    if (guaranteed == MAX_GROUP_UNITS) return guaranteed;
    // Outside a frame the scene's stopwatch is idle and the units' own sum counts.
    const double used = std::max(GetScene().FrameElapsedSeconds(), spentSeconds_);
    const double frameLeft = frameBudgetSeconds - (used + room + tailSeconds_);
    const size_t fitting = frameLeft > 0 ? UnitsFitting(frameLeft, unitRoom) : 0;
    return std::max(guaranteed, fitting);
}

void ImportScheduler::Charge(double seconds, size_t units) {
    RollOver();
    workedThisFrame_ = true;
    const double spent = Finite(seconds);
    spentSeconds_ += spent;
    // A group's units count at their mean, and the expectation decays once
    // per charge, not per unit, so a group lowers it no faster than one unit.
    const double unit = spent / static_cast<double>(std::max<size_t>(units, 1));
    expectedUnitSeconds_ = std::max(unit, expectedUnitSeconds_ * EXPECTATION_DECAY);
    lastUnitEndSeconds_ = std::max(GetScene().FrameElapsedSeconds(), spentSeconds_);
}

ImportScheduler& ImportScheduler::FindOrAdd(SceneObject& object) {
    if (auto* found = object.GetComponent<ImportScheduler>()) return *found;
    return object.AddComponent<ImportScheduler>();
}

}  // namespace siteview
