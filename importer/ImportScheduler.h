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
//
// Units far smaller than the room left are granted in groups (UnitsAllowed):
// as many as would pass the check one at a time if each cost twice the
// expectation, at most MAX_GROUP_UNITS, so that an importer of many tiny
// units reads the clock once per group and charges the group's time at once.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/scene/Cloneable.h"

namespace siteview {

class SceneObject;

class ImportScheduler : public Cloneable<ImportScheduler> {
public:
    static constexpr double DEFAULT_FRAME_BUDGET_SECONDS = 0.004;
    static constexpr size_t MAX_GROUP_UNITS = 16;

    // Real time a frame may take while imports work in it. At least one unit
    // of work runs in each frame whatever the budget.
    double frameBudgetSeconds = DEFAULT_FRAME_BUDGET_SECONDS;

    // True when the frame has no room left for another unit of work.
    bool BudgetSpent() { return UnitsAllowed() == 0; }
    // How many units of work may run, back to back, before the next check:
    // 0 when the frame has no room left, 1 when the recent units are not
    // tiny next to the room, up to MAX_GROUP_UNITS when they are.
    size_t UnitsAllowed();
    // Adds the duration of units of work done back to back in the current frame.
    void Charge(double seconds, size_t units = 1);

    static ImportScheduler& FindOrAdd(SceneObject& object);

private:
    void RollOver();
    // Units of unitRoom each that fit in room, the first one always.
    size_t UnitsFitting(double room, double unitRoom) const;

    uint64_t frame_ = 0;
    double spentSeconds_ = 0;
    bool workedThisFrame_ = false;
    // The frame's elapsed real time when its last unit ended.
    double lastUnitEndSeconds_ = 0;
    double expectedUnitSeconds_ = 0;
    double tailSeconds_ = 0;
};

}  // namespace siteview
