// Marker: properties, ring and info window, icon loading and the GUI pass.
#include "markers/Marker.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <span>
#include <stdexcept>
#include <system_error>

#include "bridge/Config.h"
#include "bridge/Util.h"
#include "engine/camera/Camera.h"
#include "engine/draw/GuiRecorder.h"
#include "engine/graphics/Texture.h"
#include "engine/log/Log.h"
#include "engine/math/MathUtil.h"
#include "engine/math/Mat4.h"
#include "engine/scene/CloneMap.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Rect.h"
#include "markers/CircleMarker.h"
#include "markers/CodeInfoWindow.h"
#include "engine/ui/IconCache.h"
#include "markers/MarkerPickTable.h"
#include "engine/ui/OverlayBatch.h"

namespace siteview {
namespace {

// Marker's setters write its own fields and pass the change on to whichever ring, info window and
// pick-table entry exist at that moment. OnUpdate loads the picture while needUpdate is set, and
// OnGui then projects the point, records the screen state and draws the icon through the overlay
// batch or the GUI recorder. The screen state lives in the pick entry once a table is joined and
// in the marker's own fields before that, so it is read through ScreenPos and InFront. After
// drawing, a marker may rest, so setters whose change must be seen on the screen call Wake.
constexpr const char* CANVAS_NAME = "Canvas";

// A float pick radius that is finite: an overflow saturates, NaN gives 0.
float FiniteRadius(float radius) {
    // A scale of infinity on a radius of 0 multiplies to NaN, and NaN fails every ordering test,
    // so it is caught before the clamp.
    if (std::isnan(radius)) return 0;
    return Clamp(radius, -FLT_MAX, FLT_MAX);
}

}  // namespace

// Members left out of the list run their default initialisers, so a copy takes its own drawing
// order and belongs to no pick table. Sharing pickTable_ and pickIndex_ would make two destructors
// remove the same entry.
Marker::Marker(const Marker& other)
    : Cloneable(other),
      useAssets(other.useAssets),
      ringTemplate(other.ringTemplate),
      infoWindowTemplate(other.infoWindowTemplate) {}

Marker::~Marker() {
    if (pickTable_) pickTable_->Remove(pickIndex_);
}

void Marker::JoinPickTable(std::shared_ptr<MarkerPickTable> table) {
    // Read before the table changes, because both getters answer from the current entry, which
    // Remove gives up. SetScreenState then writes them to the new entry, or to the marker's fields
    // when table is null.
    const Vec3 screenPos = ScreenPos();
    const bool inFront = InFront();
    if (pickTable_) pickTable_->Remove(pickIndex_);
    pickTable_ = std::move(table);
    if (pickTable_) pickIndex_ = pickTable_->Add(*this);
    SetScreenState(screenPos, inFront);
}

void Marker::UpdatePickEntry() {
    if (pickTable_) pickTable_->At(pickIndex_).radius = validClickRangeRadius_;
}

Vec3 Marker::ScreenPos() const { return pickTable_ ? pickTable_->At(pickIndex_).screenPos : screenPos_; }

bool Marker::InFront() const { return pickTable_ ? pickTable_->At(pickIndex_).inFront : inFront_; }

void Marker::SetScreenState(const Vec3& screenPos, bool inFront) {
    if (!pickTable_) {
        screenPos_ = screenPos;
        inFront_ = inFront;
        return;
    }
    MarkerPickTable::Entry& entry = pickTable_->At(pickIndex_);
    entry.screenPos = screenPos;
    entry.inFront = inFront;
}

void Marker::RestFollowed(OverlayBatch* iconBatch, float iconWidth, float iconHeight) {
    if (!pickTable_) {
        Rest();
        return;
    }
    // DrawIcon is the only caller that passes a batch, and it has already made icon_ through
    // Icon(), so the dereference holds. A null batch means there is no held piece.
    pickTable_->Follow(pickIndex_, iconBatch, iconBatch ? &icon_->slot : nullptr, iconWidth, iconHeight);
    RestThroughViewChanges();
}

void Marker::SetID(const std::string& id) {
    if (id_ != NO_ID) {
        Log::Info("can't reset id of Marker");
        return;
    }
    id_ = id;
}

const std::optional<std::string>& Marker::Path() const {
    static const std::optional<std::string> none;
    return icon_ ? icon_->path : none;
}

void Marker::SetPath(const std::optional<std::string>& path) {
    const std::optional<std::string>& current = Path();
    if (current && path && *current == *path) return;
    // Clearing the path of a marker without icon state must not create that state. The reference
    // current may point at the shared empty optional, so it is not read after this.
    if (path || icon_) Icon().path = path;
    needUpdate = true;
    Wake();
}

void Marker::SetRealPos(const Vec3& position) {
    Wake();
    GetTransform().SetPosition(position);
    realPos_ = position;
    // The table gets the position read back from the transform, the same value ProjectedPoint uses
    // when there is no table.
    if (pickTable_) pickTable_->SetWorldPos(pickIndex_, GetTransform().Position());
    if (CodeInfoWindow* window = codeInfoWindow.Get()) window->SetWorldPos(position);
    if (CircleMarker* ring = mColorMarker.Get()) ring->SetRealPos(position);
}

void Marker::SetWidth(int width) {
    Wake();
    width_ = width;
    // The ring is resized first because the radius calculation below reads it back. A width of 40
    // and a height of 24 pass 24 to the ring.
    if (CircleMarker* ring = mColorMarker.Get()) ring->SetRadius(static_cast<float>(std::min(width_, height_)));
    CalcValidClickRangeRadius();
}

void Marker::SetHeight(int height) {
    Wake();
    height_ = height;
    if (CircleMarker* ring = mColorMarker.Get()) ring->SetRadius(static_cast<float>(std::min(width_, height_)));
    CalcValidClickRangeRadius();
}

void Marker::SetValidClickRadiusScale(float scale) {
    // The scale counts only while the marker has a ring; the icon's pick radius ignores it.
    validClickRadiusScale_ = scale;
    CalcValidClickRangeRadius();
}

void Marker::SetColorMarker(const Color& innerColor, const Color& outerColor, float ratio) {
    if (!mColorMarker) {
        const CircleMarker* ringOriginal = ringTemplate.Get();
        if (!ringOriginal) return;
        SceneObject& copy = GetScene().Instantiate(ringOriginal->Object(), CanvasObject());
        if (CircleMarker* ring = copy.FindComponent<CircleMarker>()) mColorMarker = MakeRef(*ring);
    }
    CircleMarker* ring = mColorMarker.Get();
    if (!ring) return;
    ring->Wake();
    ring->SetRealPos(realPos_);
    ring->Object().SetActive(true);
    ring->outerColor = outerColor;
    ring->innerColor = innerColor;
    ring->innerRatio = ratio;
}

void Marker::RemoveAll() {
    if (CircleMarker* ring = mColorMarker.Get()) GetScene().Destroy(ring->Object());
}

void Marker::ShowInfoWindow(const std::string& content, const std::string& subContent, bool show) {
    if (!codeInfoWindow) {
        const CodeInfoWindow* windowOriginal = infoWindowTemplate.Get();
        if (!windowOriginal) return;
        SceneObject& copy = GetScene().Instantiate(windowOriginal->Object(), CanvasObject());
        CodeInfoWindow* window = copy.GetComponent<CodeInfoWindow>();
        if (!window) return;
        codeInfoWindow = MakeRef(*window);
        // SetRealPos passes positions only to a window that already exists, so a new one must be
        // given its anchor here.
        window->SetWorldPos(GetTransform().Position());
    }
    CodeInfoWindow* window = codeInfoWindow.Get();
    window->Object().SetActive(show);
    window->SetContent(content, subContent);
}

bool Marker::IsShowInfoWindow() const {
    const CodeInfoWindow* window = codeInfoWindow.Get();
    return window && !window->Object().IsDestroyed() && window->Object().ActiveSelf();
}

void Marker::RemoveInfoWindow() {
    if (CodeInfoWindow* window = codeInfoWindow.Get()) GetScene().Destroy(window->Object());
    // With the handle empty, the next ShowInfoWindow makes a new copy from the template.
    codeInfoWindow.Reset();
}

void Marker::SetInfoWindowOffset(float offset) {
    if (CodeInfoWindow* window = codeInfoWindow.Get()) window->SetBaseOffset(offset);
}

void Marker::SetInfoWindowBaseDistance(float baseDistance) {
    if (CodeInfoWindow* window = codeInfoWindow.Get()) window->SetBaseDistance(baseDistance);
}

std::string Marker::ToJavaString() const {
    const std::string separator(Help::Config::ParamSeparator);
    // A missing path gives an empty field but keeps both separators around it, so the True or
    // False flag stays in fourth place.
    return id_ + separator + Help::Util::ToJavaString(realPos_) + separator + Path().value_or("") + separator +
           (Object().ActiveSelf() ? "True" : "False");
}

bool Marker::IsPickable() const { return InFront() && Object().ActiveInHierarchy() && !Object().IsDestroyed(); }

void Marker::CalcValidClickRangeRadius() {
    if (const CircleMarker* ring = mColorMarker.Get()) {
        validClickRangeRadius_ = FiniteRadius(ring->Radius() * validClickRadiusScale_);
    } else {
        // Squares of any two int sizes add up exactly in double (below 2^63).
        const double squares = static_cast<double>(width_) * width_ + static_cast<double>(height_) * height_;
        const float diagonal = static_cast<float>(std::sqrt(squares));
        // The default 10 by 10 gives squares of 200, a diagonal of about 14.14, half of that 7.07,
        // and so a radius of 7. The ring's radius above keeps its fraction.
        validClickRangeRadius_ = static_cast<float>(SaturatingToInt(diagonal * 0.5f));
    }
    UpdatePickEntry();
}

std::shared_ptr<Texture> Marker::LoadFromFile() const {
    const std::string file = Path().value_or("");
    std::error_code error;
    // The error_code overload returns false instead of throwing its own exception, so an empty
    // path, a directory or a missing file all end in the same runtime_error.
    if (!std::filesystem::is_regular_file(file, error)) throw std::runtime_error("cannot open icon file:" + file);
    std::ifstream stream(file, std::ios::binary);
    if (!stream) throw std::runtime_error("cannot open icon file:" + file);
    stream.seekg(0, std::ios::end);
    const std::streamoff length = stream.tellg();
    // tellg gives -1 on failure, which must not reach the cast to size_t below. The size limit is
    // likewise tested before the buffer is allocated.
    if (!stream || length < 0) throw std::runtime_error("cannot read icon file:" + file);
    if (length > MAX_ICON_FILE_BYTES) throw std::runtime_error("icon file too large:" + file);
    stream.seekg(0, std::ios::beg);
    std::string bytes(static_cast<size_t>(length), '\0');
    stream.read(bytes.data(), static_cast<std::streamsize>(length));
    // Catches a short read, for instance when the file shrank after its length was taken.
    if (stream.gcount() != static_cast<std::streamsize>(length)) {
        throw std::runtime_error("cannot read icon file:" + file);
    }
    if (iconCache) return iconCache->Decode(bytes, width_, height_);
    auto decoded = std::make_shared<Texture>(width_, height_);
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    decoded->LoadImage(std::span<const uint8_t>(data, bytes.size()));
    return decoded;
}

void Marker::RemapReferences(const CloneMap& map) {
    map.Remap(mColorMarker);
    map.Remap(ringTemplate);
    map.Remap(infoWindowTemplate);
    map.Remap(codeInfoWindow);
}

void Marker::OnCreated() {
    Object().SetName("Marker");
    CalcValidClickRangeRadius();
}

void Marker::OnUpdate() {
    if (!needUpdate) return;
    // A failed load throws before needUpdate is cleared, so the next frame
    // tries again.
    if (Path() && !useAssets) texture = LoadFromFile();
    // Reached without a load too: with useAssets set or no path, the present texture stays as it
    // is.
    needUpdate = false;
}

Vec3 Marker::ProjectedPoint(const Camera& camera) {
    if (!pickTable_) return camera.WorldToScreenPoint(GetTransform().Position());
    return pickTable_->Projected(pickIndex_, camera, GetScene().FrameCount(), Object().Parent());
}

void Marker::OnGui(GuiRecorder& gui) {
    // This and the release below stand before every return, so a pass that ends early does not
    // leave the following or the hold of an earlier rest in force.
    if (pickTable_) pickTable_->StopFollowing(pickIndex_);
    if (icon_) icon_->slot.Release();
    const Camera* camera = GetScene().MainCamera();
    if (!camera) return;
    const Vec3 point = ProjectedPoint(*camera);
    // An infinite coordinate could pass the depth test alone, so a point that is not finite counts
    // as being behind the camera.
    const bool inFront = point.z > 0 && point.IsFinite();
    SetScreenState(inFront ? Vec3{point.x, point.y, 0} : ScreenPos(), inFront);
    if (!inFront || !texture) {
        // Nothing is drawn until the view or the marker changes (without an
        // icon, only the screen state follows the view); an icon still to be
        // loaded keeps the marker awake for its next try.
        if (needUpdate) return;
        // A texture here means the point is not in front. That marker must run again when the view
        // changes, since its icon may come into sight, so it does not rest through view changes.
        if (texture) {
            Rest();
        } else {
            RestFollowed(nullptr, 0, 0);
        }
        return;
    }
    const auto width = static_cast<float>(width_);
    const auto height = static_cast<float>(height_);
    if (SceneObject* canvas = CanvasObject()) {
        DrawIcon(*canvas, {point.x - width * 0.5f, point.y - height * 0.5f, width, height});
        return;
    }
    // The GUI recorder counts y from the top, while point.y counts from the bottom. With a screen
    // height of 800, a point at y 100 and an icon 20 high, the top edge is 800 - 100 - 10 = 690.
    gui.DrawTexture(point.x - width * 0.5f, gui.ScreenHeight() - point.y - height * 0.5f, width, height, texture);
}

void Marker::DrawIcon(SceneObject& canvas, const Rect& onScreen) {
    IconState& icon = Icon();
    OverlayBatch* batch = icon.batch.Get();
    // The cached batch is good only for the canvas it sits on; when CanvasObject finds another
    // root, the batch is fetched again.
    if (!batch || &batch->Object() != &canvas) {
        batch = &OverlayBatch::Of(canvas);
        icon.batch = MakeRef(*batch);
    }
    const IconLook look{batch, texture.get(), onScreen};
    // Tries the cheapest way first: hold the piece and rest, then keep it for this frame, then
    // move it, then set it anew. A pending needUpdate rules out resting, because OnUpdate must run
    // again to retry the load.
    if (look == icon.look && !needUpdate && icon.slot.Hold(*batch, Object())) {
        RestFollowed(batch, onScreen.width, onScreen.height);
        return;
    }
    if (look == icon.look && icon.slot.Keep(*batch)) return;
    // The same picture elsewhere moves the piece, without a new content.
    const bool moved = look.batch == icon.look.batch && look.texture == icon.look.texture &&
                       icon.slot.MoveRect(*batch, onScreen);
    if (!moved) {
        icon.slot.SetRect(*batch, OverlayBatch::Layer::Icons, texture, onScreen, Mat4::Identity(), Color::White());
    }
    // Stored only after a move or a new piece; on the earlier returns the look was already equal.
    icon.look = look;
}

Marker::IconState& Marker::Icon() {
    if (!icon_) icon_ = std::make_unique<IconState>(iconOrder_);
    return *icon_;
}

SceneObject* Marker::CanvasObject() {
    SceneObject* canvas = canvas_.Get();
    if (canvas && !canvas->IsDestroyed()) return canvas;
    canvas = GetScene().Find(CANVAS_NAME);
    // When no canvas is found the handle is cleared, so each later call searches by name again
    // until one exists.
    canvas_ = canvas ? canvas->SelfRef() : Ref<SceneObject>();
    return canvas;
}

}  // namespace siteview
