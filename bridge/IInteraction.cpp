// IInteraction: the declining default.
#include "bridge/IInteraction.h"

namespace siteview {

bool IInteraction::ConsumeClick(const Vec3&) { return false; }

}  // namespace siteview
