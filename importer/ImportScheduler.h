// ImportScheduler: the component that spreads imports over frames.
//
// An importer does its main-thread work (making scene objects, components and
// materials) in small units and asks its scheduler before each one whether
// the current frame's budget is spent; when it is, the importer waits for the
// next frame. Every importer that shares a scheduler shares its budget, so
// several models loading on one object together stay within it. The
// scheduler is found on, or added to, the object of the component that
// imports (FindOrAdd).
//
// The budget is for the whole frame, not only for the imports: a unit is not
// started when the real time the frame has taken so far, plus room for a
// unit (twice the longest of the recent ones, decaying, and never less than a
// sixteenth of the budget), plus what the last frame spent after its final
// unit (the rest of the frame's steps) would reach it. A quarter of the
// budget stays the imports' own in any case: when the rest of the frame takes
// it all, they still make headway rather than one unit a frame.
#pragma once

#include <cstdint>

#include "engine/scene/Cloneable.h"

namespace siteview {

class SceneObject;

class ImportScheduler : public Cloneable<ImportScheduler> {
public:
    static constexpr double DEFAULT_FRAME_BUDGET_SECONDS = 0.004;

    // Real time a frame may take while imports work in it. At least one unit
    // of work runs in each frame whatever the budget.
    double frameBudgetSeconds = DEFAULT_FRAME_BUDGET_SECONDS;

    // True when the frame has no room left for another unit of work.
    bool BudgetSpent();
    // Adds the duration of a unit of work done in the current frame.
    void Charge(double seconds);

    static ImportScheduler& FindOrAdd(SceneObject& object);

private:
    void RollOver();

    uint64_t frame_ = 0;
    double spentSeconds_ = 0;
    bool workedThisFrame_ = false;
    // The frame's elapsed real time when its last unit ended.
    double lastUnitEndSeconds_ = 0;
    double expectedUnitSeconds_ = 0;
    double tailSeconds_ = 0;
};

}  // namespace siteview
