// Clock: the out-of-line destructor that anchors the interface's vtable.
#include "engine/time/Clock.h"

namespace siteview {

Clock::~Clock() = default;

}  // namespace siteview
