// The grid frame template and its single-cell template.
#include "grids/GridFrameTemplate.h"

#include "engine/graphics/Material.h"
#include "engine/graphics/MeshHolder.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/Primitives.h"
#include "engine/graphics/Shader.h"
#include "engine/scene/Scene.h"
#include "grids/GridFrame.h"
#include "grids/SingleGrid.h"

namespace siteview {

// Builds the two templates from which the grid is later copied: a translucent cube for a drawn
// cell, and a frame that refers to it. Every call makes a new material, so changing one result
// leaves those of other calls alone.
std::shared_ptr<Material> MakeSingleGridMaterial() {
    auto material = std::make_shared<Material>(Shader::TransparentLit());
    material->name = "SingleGrid";
    material->color = {1, 1, 1, 0.5f};
    material->EnableKeyword(MaterialKeyword::AlphaBlend);
    // With these factors a pixel becomes alpha times the cell plus (1 - alpha) times what is
    // behind it; the starting alpha of 0.5 mixes them half and half.
    material->SetInt(MaterialInt::SourceBlend, Material::BLEND_SOURCE_ALPHA);
    material->SetInt(MaterialInt::DestinationBlend, Material::BLEND_ONE_MINUS_SOURCE_ALPHA);
    material->SetInt(MaterialInt::DepthWrite, 0);
    return material;
}

GridFrame& CreateGridFrameTemplate(Scene& scene, const Ref<CodeInfoWindow>& infoWindowTemplate) {
    SceneObject& cellTemplate = scene.CreateTemplate("SingleGrid");
    cellTemplate.AddComponent<MeshHolder>().mesh = MakeCubeMesh();
    cellTemplate.AddComponent<MeshRenderer>().sharedMaterials = {MakeSingleGridMaterial()};
    SingleGrid& cell = cellTemplate.AddComponent<SingleGrid>();
    cell.infoWindowTemplate = infoWindowTemplate;

    // The cell template comes first because the frame stores a reference to its SingleGrid
    // component; a frame without that reference draws no cells.
    GridFrame& frame = scene.CreateTemplate("GridFrame").AddComponent<GridFrame>();
    frame.singleGridTemplate = MakeRef(cell);
    return frame;
}

}  // namespace siteview
