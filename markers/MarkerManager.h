// MarkerManager: the marker registry. It keeps every marker of the scene in a
// table by the host's string id, creates markers as copies of its template
// marker under its own object, forwards the per-marker settings, destroys
// markers, and takes part in the click chain: offered a tap, it picks the
// nearest pickable marker whose pick circle holds the tap and reports it to
// its click listener.
//
// The registry owns the table, the pick table and the icon cache its markers
// share; the markers themselves, their rings and info windows are scene
// objects (see Marker). Removing a marker destroys its ring and its info window with it.
// All operations, log lines (information level, plain concatenation) and the
// click test run on the main thread. The host commands are added by
// MarkerManagerAndroid.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "bridge/IInteraction.h"
#include "engine/math/Color.h"
#include "engine/math/Vec3.h"
#include "engine/scene/Ref.h"

namespace siteview {

class CloneMap;
class IconCache;
class Marker;
class MarkerPickTable;

class MarkerManager : public Cloneable<MarkerManager, IInteraction> {
public:
    using OnMarkerClickDelegate = std::function<void(Marker&)>;

    Ref<Marker> markerTemplate;
    std::unordered_map<std::string, Ref<Marker>> markerTable;
    OnMarkerClickDelegate onMarkerClickHandler;

    MarkerManager();
    // A copy takes the template only: the table, the listener and the icon
    // cache belong to the original.
    MarkerManager(const MarkerManager& other);

    void AddMarker(const std::string& id, const std::string& path, bool useAssets);
    void AddMarkerByColor(const std::string& id, const Color& innerColor, const Color& outerColor, float ratio);
    void SetMarkerColor(const std::string& id, const Color& innerColor, const Color& outerColor, float ratio);
    void SetMarkerValidClickRadiusScale(const std::string& id, float scale);
    void RemoveMarker(const std::string& id);
    void RemoveAll();
    void SetPosition(const std::string& id, const Vec3& pos);
    void SetSize(const std::string& id, int width, int height);
    void SetPath(const std::string& id, const std::string& path, bool useAssets);
    bool ContainsMarker(const std::string& id) const;
    void ShowMarker(const std::string& id, bool show);
    bool IsShow(const std::string& id) const;
    Marker* GetMarker(const std::string& id) const;
    void ShowInfoWindow(const std::string& id, const std::string& content, const std::string& subContent, bool show);
    void RemoveInfoWindow(const std::string& id);
    void SetMarkerInfoWindowOffset(const std::string& id, float offset);
    void SetMarkerCodeInfoWindowBaseDistance(const std::string& id, float baseDistance);

    // Without a listener, declines at once; otherwise reports the picked
    // marker, if any, to the listener and returns whether there was one.
    bool ConsumeClick(const Vec3& screenPosition) override;
    // The hook a facade wires itself in with; runs once, at creation.
    virtual void AfterParentInit() {}

    // The nearest marker whose pick circle holds the point (the edge counts)
    // and that is pickable; ties go to the one visited first, in the order of
    // the registry's pick table.
    Marker* CalcMarkerForClick(const Vec3& screenPosition) const;

    const std::shared_ptr<IconCache>& Icons() const { return iconCache_; }

    void RemapReferences(const CloneMap& map) override;

protected:
    void OnCreated() override;
    // Projects the markers for the frame and brings those that rest through
    // view changes up to it, before any marker's own GUI pass.
    void OnGui(GuiRecorder& gui) override;

private:
    // A new marker under the registry, with its id, in the table.
    Marker* CreateMarker(const std::string& id);
    // Destroys a marker with its ring and info window.
    void Destroy(Marker& marker);

    std::shared_ptr<IconCache> iconCache_;
    std::shared_ptr<MarkerPickTable> pickTable_;
};

}  // namespace siteview
