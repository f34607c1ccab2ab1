// PlatformLog on a desktop JVM: the log's own fallback already writes each
// line to stderr, so there is nothing to install.
#include "host/PlatformLog.h"

namespace siteview {

void InstallPlatformLog() {}

}  // namespace siteview
