// DemoMarkers: the markers of the demo picture — icon markers (a map pin
// drawn in code and written to a temporary PNG file, as a host would hand a
// file path) and ring markers, two of them with info windows — all added
// through the marker commands a host sends. Demo only.
#pragma once

namespace siteview {

class SiteView;

void AddDemoMarkers(SiteView& view);

}  // namespace siteview
