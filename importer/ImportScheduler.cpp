// ImportScheduler: the per-frame budget.
#include "importer/ImportScheduler.h"

#include <cmath>

#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"

namespace siteview {

void ImportScheduler::RollOver() {
    const uint64_t frame = GetScene().FrameCount();
    if (frame == frame_) return;
    frame_ = frame;
    spentSeconds_ = 0;
    workedThisFrame_ = false;
}

bool ImportScheduler::BudgetSpent() {
    RollOver();
    return workedThisFrame_ && !(spentSeconds_ < frameBudgetSeconds);
}

void ImportScheduler::Charge(double seconds) {
    RollOver();
    workedThisFrame_ = true;
    if (std::isfinite(seconds) && seconds > 0) spentSeconds_ += seconds;
}

ImportScheduler& ImportScheduler::FindOrAdd(SceneObject& object) {
    if (auto* found = object.GetComponent<ImportScheduler>()) return *found;
    return object.AddComponent<ImportScheduler>();
}

}  // namespace siteview
