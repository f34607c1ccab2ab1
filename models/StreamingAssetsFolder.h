// StreamingAssetsFolder: where the application's packaged streaming assets
// are found when the host does not say.
//
// On the desktop that is the folder "StreamingAssets" beside the running
// executable. A host that packages its assets elsewhere (an Android app
// extracts them to a folder of its own) passes its folder in the site
// settings instead, and this default is not used.
#pragma once

#include <string>

namespace siteview {

// The folder "StreamingAssets" beside the executable, or "StreamingAssets"
// relative to the working directory when the executable cannot be found.
std::string DefaultStreamingAssetsFolder();

}  // namespace siteview
