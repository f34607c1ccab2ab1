// DemoContent: what the demo picture adds to the site scene — the world axes,
// the anchor cube and plane shown, four lit cubes in the render modes of the
// standard shader (opaque, cut-out, fade, transparent) each with a label, a
// title, and the camera placed to frame them. Demo only: the site scene
// itself stays as a host finds it.
#pragma once

namespace siteview {

class SiteView;

// Adds the content to the view's scene, sized for the view's current size.
void AddDemoContent(SiteView& view);

}  // namespace siteview
