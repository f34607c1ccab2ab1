// The grid frame's template content: the template object the grid registry
// copies its frame from, with the single-cell template the frame copies its
// drawn cells from. Scene content, shared by the site scene and tests; the
// registry and the frame own the copies, the scene owns the templates.
#pragma once

#include <memory>

#include "engine/scene/Ref.h"

namespace siteview {

class CodeInfoWindow;
class GridFrame;
class Material;
class Scene;

// The material of a drawn cell: lit, alpha-blended, half-transparent white
// until the cell is given its colour, writing no depth so that the lattice
// and what lies behind show through.
std::shared_ptr<Material> MakeSingleGridMaterial();

// Makes, outside the live scene, the single-cell template "SingleGrid" (a
// unit cube centred on its origin, drawn with MakeSingleGridMaterial, whose
// info windows are copies of infoWindowTemplate, which may be empty) and the
// frame template "GridFrame" that refers to it, with the frame's default
// size and colour.
GridFrame& CreateGridFrameTemplate(Scene& scene, const Ref<CodeInfoWindow>& infoWindowTemplate);

}  // namespace siteview
