// SingleGrid: placement by the cell record, colour, and the info window.
#include "grids/SingleGrid.h"

#include "engine/graphics/Material.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/scene/CloneMap.h"
#include "engine/scene/Scene.h"
#include "grids/GridInfo.h"
#include "markers/CodeInfoWindow.h"

namespace siteview {

// Keeps a cell's transform and its info window in step with a shared GridInfo record. Changes go
// to the record first, and UpdateByGridInfo then copies scale and position from it, so placement
// is never worked out here. The window is made on demand from a template and looked up through
// InfoWindow before each use.
void SingleGrid::AssignGridInfo(std::shared_ptr<GridInfo> gridInfo) {
    gridInfo_ = std::move(gridInfo);
    UpdateByGridInfo();
}

void SingleGrid::ChangeUnitLength(const Vec3& unitLength) {
    if (!gridInfo_) return;
    // The record recomputes its centre from the new length, so this must precede the placement
    // update; other holders of the record see the change too.
    gridInfo_->ChangeUnitLength(unitLength);
    UpdateByGridInfo();
}

void SingleGrid::ChangeOriginPos(const Vec3& originPos) {
    if (!gridInfo_) return;
    gridInfo_->ChangeCoodOrgPos(originPos);
    UpdateByGridInfo();
}

void SingleGrid::UpdateByGridInfo() {
    if (!gridInfo_) return;
    GetTransform().SetLocalScale(gridInfo_->GetScale());
    GetTransform().SetPosition(gridInfo_->GetPosition());
    // The window follows last, because it takes its anchor from the position just set.
    if (CodeInfoWindow* window = InfoWindow()) window->SetWorldPos(GetTransform().Position());
}

void SingleGrid::SetColor(const Color& color) {
    auto* renderer = Object().GetComponent<MeshRenderer>();
    if (!renderer) return;
    if (const std::shared_ptr<Material> material = renderer->GetMaterial()) material->color = color;
}

CodeInfoWindow* SingleGrid::InfoWindow() const {
    CodeInfoWindow* window = codeInfoWindow.Get();
    // A destroyed window counts as none, so ShowInfoWindow can make a new one instead of using the
    // dead object.
    return window && !window->Object().IsDestroyed() ? window : nullptr;
}

void SingleGrid::ShowInfoWindow(const std::string& content, const std::string& subContent, bool show) {
    CodeInfoWindow* window = InfoWindow();
    if (!window) {
        const CodeInfoWindow* original = infoWindowTemplate.Get();
        if (!original) return;
        Scene& scene = GetScene();
        SceneObject& copy = scene.Instantiate(original->Object());
        if (SceneObject* canvas = scene.Find("Canvas")) copy.SetParent(canvas, true);
        window = copy.GetComponent<CodeInfoWindow>();
        if (!window) return;
        codeInfoWindow = MakeRef(*window);
        // Only a new window needs placing here; an existing one is moved by UpdateByGridInfo.
        window->SetWorldPos(GetTransform().Position());
    }
    // Text is set even when show is false, so a hidden window already holds its content.
    window->Object().SetActive(show);
    window->SetContent(content, subContent);
}

void SingleGrid::RemoveCodeInfoWindow() {
    if (CodeInfoWindow* window = InfoWindow()) GetScene().Destroy(window->Object());
    // Also clears a reference whose window was destroyed elsewhere.
    codeInfoWindow.Reset();
}

void SingleGrid::SetInfoWindowOffset(float offset) {
    if (CodeInfoWindow* window = InfoWindow()) window->SetBaseOffset(offset);
}

void SingleGrid::SetInfoWindowBaseDistance(float baseDistance) {
    if (CodeInfoWindow* window = InfoWindow()) window->SetBaseDistance(baseDistance);
}

void SingleGrid::RemapReferences(const CloneMap& map) {
    map.Remap(infoWindowTemplate);
    map.Remap(codeInfoWindow);
}

}  // namespace siteview
