// HarnessSession: the server first, so that DevTest knows its URLs.
#include "apps/script/HarnessSession.h"

#include "harness/DevTest.h"
#include "harness/DevTestScene.h"
#include "site/SiteView.h"

namespace siteview {

HarnessSession::HarnessSession(SiteView& view, const HarnessOptions& options)
    : server_(HarnessDataFolder()),
      devTest_(MakeRef(AddDevTest(view.GetScene(), view.Site(), MakeDevTestData(server_.BaseUrl(), options.seed)))) {}

}  // namespace siteview
