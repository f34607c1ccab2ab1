// Marker: one point of interest, shown on the screen as an upright icon loaded
// from an image file, as a coloured ring, or both, always facing the viewer
// and always the same size in pixels whatever the camera distance. It may
// carry one info window floating above it.
//
// A marker is a component on an object of its own, a copy of the registry's
// template marker placed under the registry's object; the registry
// (MarkerManager) creates, addresses and destroys markers, and the host never
// talks to one directly. The ring (CircleMarker) and the info window
// (CodeInfoWindow) are separate objects under the overlay root "Canvas": the
// marker holds handles on them and keeps them in step through its own
// operations, but they are not its children, so hiding the marker's object
// does not hide them. The marker owns its decoded icon; the registry's
// IconCache lets markers with the same picture share one texture.
//
// Every frame the marker loads its icon when asked to (a failure is thrown, so
// the frame step logs it at error level, and the load is tried again on the
// next frame), and in the GUI pass records where it lies on the screen and
// draws its icon centred there, through the overlay batch of "Canvas" (or as a
// GUI texture where there is no "Canvas"); the registry's table projects all
// its markers in one pass, and an icon that did not move is kept in the
// batch as it was. A marker is placed through SetRealPos only. A marker whose point is behind the
// camera is neither drawn nor picked, and keeps its last ScreenPos, until the
// point is in front again. A marker whose icon drew what it drew in the last
// frame, or that has no icon, rests through view changes
// (Component::RestThroughViewChanges), the icon held in the batch, while the
// pick table follows the view for it, until the scene's make-up or the
// marker changes; one whose icon is not shown because its point is behind
// the camera rests until the view changes too. Whoever sets its public
// fields (texture, needUpdate) wakes it.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/math/Color.h"
#include "engine/math/Vec3.h"
#include "engine/scene/Cloneable.h"
#include "engine/scene/Ref.h"
#include "engine/ui/OverlayBatch.h"
#include "engine/ui/Rect.h"

namespace siteview {

class Camera;
class CircleMarker;
class CloneMap;
class CodeInfoWindow;
class IconCache;
class MarkerPickTable;
class SceneObject;
class Texture;

class Marker : public Cloneable<Marker> {
public:
    static constexpr const char* NO_ID = "no id";
    // Icon files larger than this are refused rather than read into memory.
    static constexpr long long MAX_ICON_FILE_BYTES = 64LL * 1024 * 1024;

    // When true the icon is never loaded from the path.
    bool useAssets = true;
    // The icon is to be (re)loaded on the next frame.
    bool needUpdate = true;
    // The ring, made on the first SetColorMarker.
    Ref<CircleMarker> mColorMarker;
    // Templates, assigned in the scene and copied from the template marker.
    Ref<CircleMarker> ringTemplate;
    Ref<CodeInfoWindow> infoWindowTemplate;
    // The icon as drawn.
    std::shared_ptr<Texture> texture;
    Ref<CodeInfoWindow> codeInfoWindow;
    // Shares decoded icons between markers; set by the registry.
    std::shared_ptr<IconCache> iconCache;

    Marker() = default;
    // A copy takes only the scene's choices (the templates and useAssets);
    // everything else starts from its defaults.
    Marker(const Marker& other);
    // Leaves the pick table, if it joined one.
    ~Marker() override;

    const std::string& ID() const { return id_; }
    // Stored only while the id is still NO_ID; otherwise logs
    // "can't reset id of Marker".
    void SetID(const std::string& id);
    const std::optional<std::string>& Path() const;
    // A different path (or a first one) is loaded on the next frame; none
    // clears the path and keeps the picture.
    void SetPath(const std::optional<std::string>& path);
    Vec3 RealPos() const { return realPos_; }
    // Moves the marker, then its info window's anchor and its ring.
    void SetRealPos(const Vec3& position);
    int Width() const { return width_; }
    int Height() const { return height_; }
    // Sizes the ring (the smaller side) and recomputes the pick radius.
    void SetWidth(int width);
    void SetHeight(int height);
    float ValidClickRadiusScale() const { return validClickRadiusScale_; }
    void SetValidClickRadiusScale(float scale);
    Vec3 ScreenPos() const;
    float ValidClickRangeRadius() const { return validClickRangeRadius_; }

    // Gives the marker a ring (copied from ringTemplate under "Canvas") or
    // recolours the one it has; neither sizes the ring nor changes the pick
    // radius.
    void SetColorMarker(const Color& innerColor, const Color& outerColor, float ratio);
    // Destroys the ring, if any; the info window is left alone.
    void RemoveAll();
    // Makes the info window on first use, then shows or hides it and sets its
    // text (also when hiding it).
    void ShowInfoWindow(const std::string& content, const std::string& subContent, bool show);
    bool IsShowInfoWindow() const;
    void RemoveInfoWindow();
    // Act on an existing info window only; nothing is remembered for later.
    void SetInfoWindowOffset(float offset);
    void SetInfoWindowBaseDistance(float baseDistance);

    // id^x#y#z^path^True|False: the text form the host receives.
    std::string ToJavaString() const;

    // Whether a tap can pick the marker: its object is active and its point
    // was in front of the camera at the last GUI pass.
    bool IsPickable() const;

    // Half the icon's diagonal in whole pixels, or the ring's radius times
    // the scale for a ring marker; always finite.
    void CalcValidClickRangeRadius();

    // Reads the icon file whole and decodes it (PNG or JPEG); throws
    // std::runtime_error with the reason when the file cannot be read.
    std::shared_ptr<Texture> LoadFromFile() const;

    // Enters the registry's pick table and keeps its entry current from now on.
    void JoinPickTable(std::shared_ptr<MarkerPickTable> table);

    void RemapReferences(const CloneMap& map) override;

protected:
    void OnCreated() override;
    void OnUpdate() override;
    void OnGui(GuiRecorder& gui) override;

private:
    friend class MarkerPickTable;

    // What the icon was last handed to the batch with.
    struct IconLook {
        const OverlayBatch* batch = nullptr;
        const Texture* texture = nullptr;
        Rect onScreen;
        bool operator==(const IconLook&) const = default;
    };

    // The overlay root, looked up by name until it is found.
    SceneObject* CanvasObject();
    void UpdatePickEntry();
    // Whether the point was in front at the last placement, and records it
    // with the screen position (in the pick entry, when there is one).
    bool InFront() const;
    void SetScreenState(const Vec3& screenPos, bool inFront);
    // Rests; through view changes when the pick table follows it, with the
    // icon's held piece, if any.
    void RestFollowed(OverlayBatch* iconBatch, float iconWidth, float iconHeight);
    // Where the marker's point lies on the screen in this frame, and its depth.
    Vec3 ProjectedPoint(const Camera& camera);
    void DrawIcon(SceneObject& canvas, const Rect& onScreen);

    // The screen state while the marker is in no pick table.
    Vec3 screenPos_;
    float validClickRangeRadius_ = 0;
    float validClickRadiusScale_ = 1;
    int width_ = 10;
    int height_ = 10;
    Vec3 realPos_;
    bool inFront_ = true;
    std::string id_ = NO_ID;
    Ref<SceneObject> canvas_;
    std::shared_ptr<MarkerPickTable> pickTable_;
    size_t pickIndex_ = 0;
    // The icon's place in the overlay's drawing order, taken when the marker
    // is made, for the slot made with its first icon.
    uint64_t iconOrder_ = OverlayBatch::Slot::NewOrder();
    // What only a marker with an icon needs: its path, the batch it draws
    // its icon in, what it drew last and its piece there. Made at the first
    // path or icon, so a ring marker does without.
    struct IconState {
        explicit IconState(uint64_t order) : slot(order) {}
        std::optional<std::string> path;
        Ref<OverlayBatch> batch;
        IconLook look;
        OverlayBatch::Slot slot;
    };
    IconState& Icon();
    std::unique_ptr<IconState> icon_;
};

}  // namespace siteview
