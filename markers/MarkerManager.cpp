// MarkerManager: the marker table, the per-id operations and picking.
#include "markers/MarkerManager.h"

#include <cfloat>

#include "engine/camera/Camera.h"
#include "engine/log/Log.h"
#include "engine/scene/CloneMap.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/IconCache.h"
#include "markers/Marker.h"
#include "markers/MarkerPickTable.h"

namespace siteview {
namespace {

// Keeps markers in a table by string id and routes each per-id call to the marker found there.
// Creation copies the template object, gives the copy the shared icon cache and pick table, and
// only then enters it in the table. Later calls go through GetMarker, so an id without a live
// marker ends in a log line, a false result or nothing at all. The GUI pass brings the pick table
// up to the frame, and a tap is tested against that pick table, not against markerTable.
void LogExists(const std::string& id) { Log::Info("marker exist:" + id + ",can't add again"); }
void LogMissing(const std::string& id) { Log::Info("didn't find marker:" + id); }

}  // namespace

MarkerManager::MarkerManager()
    : iconCache_(std::make_shared<IconCache>()), pickTable_(std::make_shared<MarkerPickTable>()) {}

// The copy gets a pick table of its own because entries point at the markers that joined them;
// sharing it would let a tap on the copy pick the original's markers.
MarkerManager::MarkerManager(const MarkerManager& other)
    : Cloneable(other),
      markerTemplate(other.markerTemplate),
      iconCache_(std::make_shared<IconCache>()),
      pickTable_(std::make_shared<MarkerPickTable>()) {}

void MarkerManager::OnGui(GuiRecorder&) {
    const Camera* camera = GetScene().MainCamera();
    // Without a main camera there is nothing to project with, so the pick table keeps its last
    // positions.
    if (!camera) return;
    // Object() is passed as the parent because CreateMarker puts the markers under it; when it
    // moves, the table rereads their world positions.
    pickTable_->FollowView(*camera, GetScene().FrameCount(), &Object(), GetScene().ThroughViewWakeCount());
}

void MarkerManager::OnCreated() {
    Object().SetName("MarkerManager");
    // Called from here and not from the constructor, where a virtual call would not reach a
    // derived class's override.
    AfterParentInit();
}

// Returns null when the template is unset or its copy carries no Marker, so callers test the
// result. It doesn't look for an existing id: callers do that first, since a second marker would
// replace the first one's table entry and leave its object in the scene.
Marker* MarkerManager::CreateMarker(const std::string& id) {
    const Marker* original = markerTemplate.Get();
    if (!original) {
        Log::Error("MarkerManager has no marker template; marker not added:" + id);
        return nullptr;
    }
    SceneObject& copy = GetScene().Instantiate(original->Object());
    Marker* marker = copy.FindComponent<Marker>();
    if (!marker) {
        // The copy is already in the scene by now, so it has to be destroyed or it would stay
        // there with no id.
        GetScene().Destroy(copy);
        return nullptr;
    }
    marker->iconCache = iconCache_;
    marker->JoinPickTable(pickTable_);
    marker->SetID(id);
    copy.SetParent(&Object(), true);
    // Indexing also overwrites an entry left under this id whose reference no longer yields a
    // marker.
    markerTable[id] = MakeRef(*marker);
    return marker;
}

void MarkerManager::AddMarker(const std::string& id, const std::string& path, bool useAssets) {
    // A repeated id makes no second marker; the existing one takes the new path.
    if (Marker* existing = GetMarker(id)) {
        LogExists(id);
        existing->SetPath(path);
        return;
    }
    Log::Info("add marker:" + id);
    if (Marker* marker = CreateMarker(id)) {
        marker->SetPath(path);
        marker->useAssets = useAssets;
    }
}

void MarkerManager::AddMarkerByColor(const std::string& id, const Color& innerColor, const Color& outerColor,
                                     float ratio) {
    Marker* marker = GetMarker(id);
    if (marker) {
        LogExists(id);
    } else {
        Log::Info("add marker:" + id);
        marker = CreateMarker(id);
    }
    // Reached with either the existing or the new marker, so a repeated id is recoloured; null
    // here means that creation failed.
    if (marker) marker->SetColorMarker(innerColor, outerColor, ratio);
}

void MarkerManager::SetMarkerColor(const std::string& id, const Color& innerColor, const Color& outerColor,
                                   float ratio) {
    Marker* marker = GetMarker(id);
    if (!marker) return LogMissing(id);
    marker->SetColorMarker(innerColor, outerColor, ratio);
}

void MarkerManager::SetMarkerValidClickRadiusScale(const std::string& id, float scale) {
    Marker* marker = GetMarker(id);
    if (!marker) return LogMissing(id);
    marker->SetValidClickRadiusScale(scale);
}

// Leaves markerTable alone, so the caller drops the entry. RemoveAll relies on this: erasing here
// would invalidate the iterator of its loop.
void MarkerManager::Destroy(Marker& marker) {
    marker.RemoveAll();
    // The window would otherwise stay on the overlay with no command left to reach it.
    marker.RemoveInfoWindow();
    GetScene().Destroy(marker.Object());
}

void MarkerManager::RemoveMarker(const std::string& id) {
    Marker* marker = GetMarker(id);
    if (!marker) return LogMissing(id);
    Destroy(*marker);
    markerTable.erase(id);
}

void MarkerManager::RemoveAll() {
    for (auto& [id, ref] : markerTable) {
        // Entries whose marker is already gone are passed over and go with the clear below.
        if (Marker* marker = ref.Get()) Destroy(*marker);
    }
    markerTable.clear();
}

// An unknown id is ignored without a log line, unlike in the remove, colour and click radius
// calls.
void MarkerManager::SetPosition(const std::string& id, const Vec3& pos) {
    if (Marker* marker = GetMarker(id)) marker->SetRealPos(pos);
}

void MarkerManager::SetSize(const std::string& id, int width, int height) {
    if (Marker* marker = GetMarker(id)) {
        marker->SetWidth(width);
        marker->SetHeight(height);
    }
}

void MarkerManager::SetPath(const std::string& id, const std::string& path, bool useAssets) {
    if (Marker* marker = GetMarker(id)) {
        marker->SetPath(path);
        marker->useAssets = useAssets;
    }
}

bool MarkerManager::ContainsMarker(const std::string& id) const { return markerTable.contains(id); }

void MarkerManager::ShowMarker(const std::string& id, bool show) {
    if (Marker* marker = GetMarker(id)) marker->Object().SetActive(show);
}

// False means either hidden by its own flag or no such marker; ContainsMarker tells whether the id
// is in the table.
bool MarkerManager::IsShow(const std::string& id) const {
    const Marker* marker = GetMarker(id);
    return marker && marker->Object().ActiveSelf();
}

Marker* MarkerManager::GetMarker(const std::string& id) const {
    // Uses find because indexing would insert an empty entry for each unknown id asked about.
    const auto found = markerTable.find(id);
    return found == markerTable.end() ? nullptr : found->second.Get();
}

void MarkerManager::ShowInfoWindow(const std::string& id, const std::string& content, const std::string& subContent,
                                   bool show) {
    if (Marker* marker = GetMarker(id)) marker->ShowInfoWindow(content, subContent, show);
}

void MarkerManager::RemoveInfoWindow(const std::string& id) {
    if (Marker* marker = GetMarker(id)) marker->RemoveInfoWindow();
}

void MarkerManager::SetMarkerInfoWindowOffset(const std::string& id, float offset) {
    if (Marker* marker = GetMarker(id)) marker->SetInfoWindowOffset(offset);
}

void MarkerManager::SetMarkerCodeInfoWindowBaseDistance(const std::string& id, float baseDistance) {
    if (Marker* marker = GetMarker(id)) marker->SetInfoWindowBaseDistance(baseDistance);
}

bool MarkerManager::ConsumeClick(const Vec3& screenPosition) {
    if (!onMarkerClickHandler) return false;
    Marker* picked = CalcMarkerForClick(screenPosition);
    if (!picked) return false;
    onMarkerClickHandler(*picked);
    return true;
}

Marker* MarkerManager::CalcMarkerForClick(const Vec3& screenPosition) const {
    // Every marker of the table has one entry, kept current by the marker, so
    // the scan reads one compact array; only a marker inside its circle is
    // asked whether it is shown.
    float bestDistance = FLT_MAX;
    Marker* chosen = nullptr;
    for (const MarkerPickTable::Entry& entry : pickTable_->Entries()) {
        const float distance = Vec3::Distance(screenPosition, entry.screenPos);
        // The strict comparison keeps the first of two equally near markers. With A at distance 20
        // and radius 30, B at 12 and radius 10, and C at 15 and radius 15, A is taken first, B is
        // nearer but outside its own circle, and C replaces A. IsPickable comes last so that only
        // a marker that would win is visited.
        if (distance < bestDistance && distance <= entry.radius && entry.inFront && entry.marker->IsPickable()) {
            chosen = entry.marker;
            bestDistance = distance;
        }
    }
    return chosen;
}

// The template is the one reference a copy carries over, so it is the only one to remap.
void MarkerManager::RemapReferences(const CloneMap& map) { map.Remap(markerTemplate); }

}  // namespace siteview
