// CodeInfoWindow: a small text panel on the screen overlay that floats above
// a point of the 3D world (a marker, a highlighted grid cell).
//
// The window's own object carries its layout rectangle (rT) and its
// background; `content` is the text line it sets and measures, `codeDesc` a
// title line whose text comes with the template. Its width follows the
// measured width of its text; its height is that of one of two layouts, with
// or without the title line. Every frame, while its object is active, it
// scales itself with the camera's distance to its anchor and stands the
// scaled BaseOffset pixels above the anchor's screen point.
//
// A window is not a marker's child: its owner makes it as a copy of a
// template (MakeInfoWindowTemplate in InfoWindowTemplate.h), places it under
// the overlay root "Canvas", shows or hides it through its object's active
// state and destroys it. The window does not learn of its owner's removal.
//
// The window's images and texts are drawn through the overlay batch of its
// Canvas (OverlayBatch), with many other windows in a few draws: at creation
// the window switches their own draws off (and, when that leaves nothing for
// the overlay layout to do in its hierarchy, has the layout skip it), and
// every frame it hands them to the batch, or keeps what it handed in when
// neither the window's placement nor the graphic changed. While the anchor is
// behind the camera (projected depth not positive) it hands nothing in and
// stays where it was, so a window never appears mirrored at a place where
// nothing is; it comes back once the anchor is in front again.
//
// A window that drew what it drew in the last frame rests, its pieces held
// in the batch. When it stands on the Canvas itself, it rests through view
// changes (Component::RestThroughViewChanges) and hands its anchor to the
// batch (OverlayBatch::Anchor), which scales and places it and moves its
// pieces, from one flat array, in every frame whose view moved; otherwise,
// and while its anchor is behind the camera, it rests until the view
// changes too (Component::Rest). Either rest ends when the scene's make-up,
// the window or one of its graphics changes: it is the drawer of its
// graphics (Graphic::SetDrawer), so their texts, colours, pictures and
// rectangles wake it, and its own setters do. Whoever changes its scale
// settings (enableAutoScale, enableLargerThan1f, minScale) or moves its
// elements on a live window wakes it (Wake).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"
#include "engine/scene/Cloneable.h"
#include "engine/scene/Ref.h"
#include "engine/ui/DistanceScale.h"
#include "engine/ui/OverlayBatch.h"
#include "engine/ui/ScreenPlacement.h"

namespace siteview {

class CloneMap;
class Graphic;
class Image;
class SceneObject;
class Text;
class Texture;
class UiRect;

class CodeInfoWindow : public Cloneable<CodeInfoWindow> {
public:
    static constexpr int TYPE_NO_TITLE = 0;
    static constexpr int TYPE_WITH_TITLE = 1;
    static constexpr int NO_TITLE_HEIGHT = 50;
    static constexpr int WITH_TITLE_HEIGHT = 75;
    static constexpr int PADDING = 10;
    static constexpr int MIN_WIDTH = 260;
    static constexpr int CONTENT_HEIGHT = 34;
    static constexpr int CONTENT_PADDING_OFFSET = 10;
    // The window's width is the text's width plus this margin (or MIN_WIDTH).
    static constexpr int WIDTH_MARGIN = 30;
    // Two anchors closer than this are the same point.
    static constexpr float SAME_POINT_DISTANCE = 0.00001f;

    Ref<Text> content;
    Ref<Text> codeDesc;
    bool enableAutoScale = true;
    bool enableLargerThan1f = false;
    float minScale = 0.5f;
    Ref<UiRect> rT;
    Ref<UiRect> contentRt;
    int type = TYPE_NO_TITLE;

    // Makes the window's object active or inactive.
    void Show(bool show);
    // A sub-content that is not empty is shown alone (no title line);
    // otherwise content is shown under the title line. Then resizes.
    void SetContent(const std::string& content, const std::string& subContent);
    const Vec3& WorldPos() const { return worldPos_; }
    // Ignored when the point is within SAME_POINT_DISTANCE of the current one.
    void SetWorldPos(const Vec3& vector3);
    // Pixels between the anchor's screen point and the window's, at scale 1.
    float BaseOffset() const { return baseOffset_; }
    void SetBaseOffset(float baseOffset);
    // The camera distance at which the window is drawn at scale 1.
    float BaseDistance() const { return baseDistance_; }
    void SetBaseDistance(float baseDistance);

    // True for an empty text or one made only of white space (Unicode's
    // White_Space characters).
    static bool IsStringEmpty(std::string_view str);
    // Sizes the window and the content line to the measured text and the
    // layout, and shows the title line only in the titled layout.
    void UpdateSize();
    // The sum of the glyph advances of the element's text, one UTF-16 unit at
    // a time, in whole pixels at its font size; 0 without a font.
    static int CalculateLengthOfText(const Text& text);

    // The distance scale for a camera `distance` world units from the anchor:
    // baseDistance / distance, at most 1 unless enableLargerThan1f, at least
    // minScale. A distance of 0 (the camera on the anchor) or a quotient that
    // is not finite gives 1 rather than an infinite scale.
    float DistanceScale(float distance) const;

    // Whether the anchor was in front of the camera at the last placement.
    bool IsAnchorInFront() const { return placedByBatch_ ? anchor_.InFront() : anchorInFront_; }

    void RemapReferences(const CloneMap& map) override;

protected:
    void OnCreated() override;
    // Placed in the GUI pass, after every update step has moved the camera,
    // so that the overlay drawn in this frame matches this frame's view.
    void OnGui(GuiRecorder&) override;

private:
    // What a batched graphic was drawn from: when none of it changed, the
    // batch keeps the piece as it was; when only the window's placement did,
    // the batch moves it.
    struct Placement {
        Vec3 position;
        Vec3 scale;
        Quat rotation;
        bool operator==(const Placement&) const = default;
    };
    struct Look {
        Placement window;
        const OverlayBatch* batch = nullptr;
        const SceneObject* windowParent = nullptr;
        Vec3 elementPosition;
        Vec3 elementScale;
        Quat elementRotation;
        uint64_t graphicRevision = 0;
        uint64_t rectRevision = 0;
        Color color;
        // An image's picture (a text's look is in its revision).
        const Texture* texture = nullptr;
        bool operator==(const Look&) const = default;
        bool SameButPlacement(const Look& other) const;
    };
    struct Batched {
        Ref<Graphic> graphic;
        // The graphic's rectangle, found once.
        Ref<const UiRect> rect;
        const Image* image = nullptr;
        OverlayBatch::Slot slot;
        std::optional<Look> drawnFrom;
    };

    // Null for a window that is not a child of the Canvas, or a graphic
    // deeper than the window's children, whose placement the window does not
    // follow: it is handed in every frame.
    std::optional<Look> LookOf(const OverlayBatch& batch, Batched& batched) const;
    // The scale settings as the batch applies them.
    siteview::DistanceScale ScaleRule() const { return {baseDistance_, enableLargerThan1f, minScale}; }

    Vec3 worldPos_;
    float baseOffset_ = 40;
    float baseDistance_ = 100;
    bool anchorInFront_ = true;
    ScreenPlacement placement_;
    // The images and texts of the window's hierarchy that the batch draws.
    std::vector<Batched> batched_;
    // Some slot was held since the last release: a window that moves every
    // frame does not walk its slots to release nothing.
    bool slotsHeld_ = false;
    // The overlay layout leaves the window's hierarchy to the window.
    bool laidOutByOwner_ = false;
    OverlayBatch::Link batchLink_;
    // Declared after the slots, so that it is freed before them.
    OverlayBatch::Anchor anchor_;
    // The batch has placed the window since its last GUI pass.
    bool placedByBatch_ = false;
};

}  // namespace siteview
