// HarnessSession: the developer harness on a SiteView: DevTest in the view's
// scene, with a loopback server of its test models for the URL keys.
//
// The view's facades stay as they are and still take host messages; DevTest
// replaces their listeners when the session is made (its creation lines are
// logged then). The session owns the server, which stops when the session
// ends; the view is not owned and must outlive it.
#pragma once

#include <cstdint>

#include "apps/script/TestModelServer.h"
#include "engine/scene/Ref.h"
#include "harness/HarnessRandom.h"

namespace siteview {

class DevTest;
class SiteView;

struct HarnessOptions {
    uint32_t seed = HarnessRandom::DEFAULT_SEED;
};

class HarnessSession {
public:
    HarnessSession(SiteView& view, const HarnessOptions& options);

    // Null once the scene has freed it.
    DevTest* Test() const { return devTest_.Get(); }

private:
    TestModelServer server_;
    Ref<DevTest> devTest_;
};

}  // namespace siteview
