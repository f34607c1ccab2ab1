// CodeInfoWindow: content and layouts, text measuring, and the per-frame
// scaling and placement above the anchor.
#include "markers/CodeInfoWindow.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <span>

#include "engine/camera/Camera.h"
#include "engine/camera/ScreenProjector.h"
#include "engine/scene/CloneMap.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/text/Font.h"
#include "engine/text/Utf8.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/OverlaySpace.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/OverlayBatch.h"

namespace siteview {
namespace {

// The characters of Unicode's White_Space property.
bool IsWhiteSpace(char32_t c) {
    // U+200B, the zero-width space, lies just past the U+2000 to U+200A range, so a text made of
    // it counts as content.
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

}  // namespace

void CodeInfoWindow::Show(bool show) { Object().SetActive(show); }

void CodeInfoWindow::SetContent(const std::string& content, const std::string& subContent) {
    // A sub-content of blanks alone counts as empty, so it selects the titled layout just as ""
    // does.
    const bool titled = IsStringEmpty(subContent);
    if (Text* line = this->content.Get()) line->SetText(titled ? content : subContent);
    type = titled ? TYPE_WITH_TITLE : TYPE_NO_TITLE;
    // Comes after the text and the type are set: the width is measured from the line's new text,
    // and the height and the title line follow from type.
    UpdateSize();
    Wake();
}

void CodeInfoWindow::SetWorldPos(const Vec3& vector3) {
    // Written as "not farther than" so that a point that is not finite, whose
    // distance is NaN, is ignored too.
    if (!(Vec3::Distance(vector3, worldPos_) >= SAME_POINT_DISTANCE)) return;
    // An ignored step leaves the stored point alone, so a slow drift is still picked up once its
    // steps add up to SAME_POINT_DISTANCE.
    worldPos_ = vector3;
    Wake();
}

void CodeInfoWindow::SetBaseOffset(float baseOffset) {
    baseOffset_ = baseOffset;
    Wake();
}

void CodeInfoWindow::SetBaseDistance(float baseDistance) {
    baseDistance_ = baseDistance;
    Wake();
}

bool CodeInfoWindow::IsStringEmpty(std::string_view str) {
    // Decoded first, because white space outside ASCII takes several bytes in UTF-8. all_of is
    // true for no characters, which makes the empty string empty here.
    const std::u32string characters = DecodeUtf8(str);
    return std::all_of(characters.begin(), characters.end(), IsWhiteSpace);
}

int CodeInfoWindow::CalculateLengthOfText(const Text& text) {
    const std::shared_ptr<const Font> font = text.GetFont();
    if (!font) return 0;
    const std::u16string units = Utf8ToUtf16(text.GetText());
    font->RequestCharacters(std::u16string_view(units), text.FontSize(), text.Style());
    // Summed in 64 bits, which no string can overflow, and saturated to int.
    int64_t length = 0;
    // A character outside the basic plane is two UTF-16 units, and the advance of both is added.
    for (const char16_t unit : units) length += font->GlyphAdvance(unit, text.FontSize(), FontStyle::Normal);
    return static_cast<int>(std::clamp<int64_t>(length, INT32_MIN, INT32_MAX));
}

void CodeInfoWindow::UpdateSize() {
    // The rectangles are looked up once and kept. If either is missing both are looked up again,
    // and each reference is cleared first so that a failed lookup leaves it null.
    if (!rT || !contentRt) {
        rT = Ref<UiRect>();
        if (UiRect* own = Object().GetComponent<UiRect>()) rT = MakeRef(*own);
        contentRt = Ref<UiRect>();
        if (Text* line = content.Get()) {
            if (UiRect* lineRect = line->Object().GetComponent<UiRect>()) contentRt = MakeRef(*lineRect);
        }
    }
    const Text* line = content.Get();
    const int length = line ? CalculateLengthOfText(*line) : 0;
    // In 64 bits: a saturated length plus the margin still fits.
    const int64_t width = std::max<int64_t>(int64_t{length} + WIDTH_MARGIN, MIN_WIDTH);
    const bool titled = type == TYPE_WITH_TITLE;
    if (Text* title = codeDesc.Get()) title->Object().SetActive(titled);
    const int height = titled ? WITH_TITLE_HEIGHT : NO_TITLE_HEIGHT;
    if (UiRect* window = rT.Get()) window->SetSize({static_cast<float>(width), static_cast<float>(height)});
    if (UiRect* lineRect = contentRt.Get()) {
        lineRect->SetSize(
            {static_cast<float>(int64_t{length} + CONTENT_PADDING_OFFSET), static_cast<float>(CONTENT_HEIGHT)});
    }
}

// Uses the same rule that OnGui hands to the batch, so both scale alike. With baseDistance 100 and
// minScale 0.5, a distance of 200 gives 0.5, and 400 gives 0.25, raised to 0.5.
float CodeInfoWindow::DistanceScale(float distance) const { return ScaleRule().At(distance); }

void CodeInfoWindow::RemapReferences(const CloneMap& map) {
    map.Remap(content);
    map.Remap(codeDesc);
    map.Remap(rT);
    map.Remap(contentRt);
    // A copy of a live window: its graphics were switched off with the original's.
    for (Batched& batched : batched_) {
        // The graphic is remapped first, because the image pointer is derived from it. The
        // rectangle is only cleared; LookOf finds it again from the new graphic.
        map.Remap(batched.graphic);
        batched.rect.Reset();
        batched.image = dynamic_cast<const Image*>(batched.graphic.Get());
    }
}

void CodeInfoWindow::OnCreated() {
    bool layoutHasWork = false;
    std::vector<Graphic*> taken;
    for (Graphic* graphic : Object().GetComponentsInChildren<Graphic>(true)) {
        // A graphic already switched off is left out. In a copy of a live window those are in
        // batched_ already, and a second entry would draw them twice.
        if (!graphic->enabled) continue;
        if (!OverlayBatch::CanBatch(*graphic)) {
            // A graphic the batch cannot take keeps its own draw, and the overlay layout must go
            // on serving this hierarchy.
            layoutHasWork = true;
            continue;
        }
        graphic->enabled = false;
        taken.push_back(graphic);
    }
    // Reserved first: slots take their drawing order when they are made, and
    // a growing vector would remake them out of order.
    batched_.reserve(batched_.size() + taken.size());
    for (Graphic* graphic : taken) {
        const UiRect* rect = graphic->GetUiRect();
        batched_.push_back({MakeRef(*graphic), rect ? MakeRef(*rect) : Ref<const UiRect>(),
                            dynamic_cast<const Image*>(graphic), {}, std::nullopt});
    }
    for (const UiRect* rect : Object().GetComponentsInChildren<UiRect>(true)) layoutHasWork |= rect->IsAnchored();
    UiRect* own = Object().GetComponent<UiRect>();
    if (own && !layoutHasWork) own->SetLaidOutByOwner(true);
    // Read back from the rectangle, so a flag that was set before this call counts too. OnGui lets
    // the batch follow the anchor only when this is true.
    laidOutByOwner_ = own && own->IsLaidOutByOwner();
}

std::optional<CodeInfoWindow::Look> CodeInfoWindow::LookOf(const OverlayBatch& batch, Batched& batched) const {
    // The graphic must be alive; OnGui skips dead references before it calls this.
    const Graphic& graphic = *batched.graphic.Get();
    const SceneObject& element = graphic.Object();
    if (Object().Parent() != &batch.Object()) return std::nullopt;
    if (&element != &Object() && element.Parent() != &Object()) return std::nullopt;
    if (!batched.rect) {
        if (const UiRect* rect = graphic.GetUiRect()) batched.rect = MakeRef(*rect);
    }
    const UiRect* rect = batched.rect.Get();
    const Transform& window = Object().transform;
    return Look{{window.LocalPosition(), window.LocalScale(), window.LocalRotation()},
                &batch,
                Object().Parent(),
                element.transform.LocalPosition(),
                element.transform.LocalScale(),
                element.transform.LocalRotation(),
                graphic.Revision(),
                rect ? rect->Revision() : 0,
                graphic.GetColor(),
                batched.image ? batched.image->MainTexture().get() : nullptr};
}

bool CodeInfoWindow::Look::SameButPlacement(const Look& other) const {
    // Overwriting the placement in a copy lets the default comparison cover the remaining fields,
    // including ones added to Look later.
    Look moved = other;
    moved.window = window;
    return moved == *this;
}

void CodeInfoWindow::OnGui(GuiRecorder&) {
    if (placedByBatch_) {
        // Saved before the anchor stops, since IsAnchorInFront reads the member from here on, even
        // if this pass returns early for want of a camera.
        anchorInFront_ = anchor_.InFront();
        placedByBatch_ = false;
    }
    // The anchor was given pointers to the slots, so it stops before they are released or changed
    // below.
    anchor_.Stop();
    if (slotsHeld_) {
        for (Batched& batched : batched_) batched.slot.Release();
        slotsHeld_ = false;
    }
    const Camera* camera = GetScene().MainCamera();
    if (!camera) return;
    OverlayBatch* batch = batchLink_.For(Object());
    const ScreenProjector projector = batch ? batch->ProjectorFor(*camera) : ScreenProjector(*camera);
    float scale = 1;
    // With auto scale off the transform keeps the scale it has, and the offset below is counted at
    // scale 1.
    if (enableAutoScale) {
        scale = DistanceScale(Vec3::Distance(projector.Position(), worldPos_));
        const Vec3 scaled{scale, scale, scale};
        if (GetTransform().LocalScale() != scaled) GetTransform().SetLocalScale(scaled);
    }
    const Vec3 anchor = projector.WorldToScreenPoint(worldPos_);
    anchorInFront_ = anchor.z > 0 && anchor.IsFinite();
    if (!anchorInFront_) {
        // Nothing is drawn until the view or the window changes.
        Rest();
        return;
    }
    // The offset shrinks with the window: 40 pixels at scale 0.5 put it 20 above the anchor's
    // screen point.
    const Vec3 screen{anchor.x, anchor.y + scale * baseOffset_, anchor.z};
    if (!batch) {
        SetScreenPositionOf(Object(), screen);
        return;
    }
    // Comes before the loop, because LookOf and ToScreen read the window's transform.
    placement_.Place(Object(), batch->Object(), screen);
    std::optional<Mat4> windowToScreen;
    // Whether every piece shown was held as it was: then so is the window
    // until something it shows changes, and while only the view moves the
    // batch places it (when it stands on the Canvas itself and its pieces in
    // its own frame or its children's).
    bool unchanged = true;
    bool followable = laidOutByOwner_ && Object().Parent() == &batch->Object();
    std::array<OverlayBatch::AnchorPiece, OverlayBatch::MAX_ANCHOR_PIECES> pieces;
    size_t pieceCount = 0;
    for (Batched& batched : batched_) {
        Graphic* graphic = batched.graphic.Get();
        if (!graphic) continue;
        if (!graphic->IsDrawnBy(*this)) graphic->SetDrawer(*this);
        // The window is active (its hook runs), so its own children need only
        // their own flag.
        const SceneObject& element = graphic->Object();
        const bool shown = &element == &Object() ||
                           (element.Parent() == &Object() ? element.ActiveSelf() : element.ActiveInHierarchy());
        // A hidden piece is not handed in and does not count as a change, so a window without its
        // title line can still rest.
        if (!shown) continue;
        const std::optional<Look> look = LookOf(*batch, batched);
        // Without a look this is false, so such a piece is handed in again in every pass and keeps
        // the window from resting.
        const bool sameGraphic = look && batched.drawnFrom && batched.drawnFrom->SameButPlacement(*look);
        // Holding is the cheapest of three ways and needs the same placement as well. If it fails,
        // the piece is moved when only the placement differs, and otherwise built anew.
        if (sameGraphic && batched.drawnFrom->window == look->window && batched.slot.Hold(*batch, element)) {
            slotsHeld_ = true;
            // More held pieces than the array can take rule out following; they stay held, and the
            // window takes the plain rest instead.
            if (pieceCount == pieces.size()) followable = false;
            if (followable) {
                // A piece on the window itself needs no matrix of its own; a child's is given
                // relative to the window, so it stays valid while the window moves.
                pieces[pieceCount++] = {&batched.slot, &element == &Object()
                                                           ? std::nullopt
                                                           : std::optional<Mat4>(element.transform.LocalMatrix())};
            }
            continue;
        }
        unchanged = false;
        // Computed at most once a pass, and not at all when the pieces shown are held.
        if (!windowToScreen) windowToScreen = ScreenPlacement::ToScreen(Object(), batch->Object());
        // The template's graphics are on the window or on its children.
        const Mat4 toScreen = &element == &Object()           ? *windowToScreen
                              : element.Parent() == &Object() ? *windowToScreen * element.transform.LocalMatrix()
                                                              : LocalToScreenMatrix(element);
        if (!(sameGraphic && batched.slot.Move(*batch, toScreen))) batched.slot.SetGraphic(*batch, *graphic, toScreen);
        // Stored even when null, which makes the next comparison fail and the piece be handed in
        // again.
        batched.drawnFrom = look;
    }
    // A pass that moved or built a piece does not rest. The next one, finding the same look, holds
    // the pieces and can rest then.
    if (!unchanged) return;
    const OverlayBatch::AnchorRule rule{worldPos_, baseOffset_, enableAutoScale, ScaleRule()};
    // Follow can decline; the window then rests only until the view changes, and its own pass
    // places it again.
    if (followable && anchor_.Follow(*batch, Object(), rule, std::span(pieces.data(), pieceCount))) {
        // From here IsAnchorInFront asks the anchor, as the batch may place the window in frames
        // where this hook does not run.
        placedByBatch_ = true;
        RestThroughViewChanges();
    } else {
        Rest();
    }
}

}  // namespace siteview
