// Primitives: ready-made live objects with a mesh, a renderer on the default
// lit material and a box collider. Each call makes a fresh mesh and a fresh
// material, so changing one primitive never touches another.
#pragma once

#include <memory>
#include <string>

#include "engine/graphics/Material.h"
#include "engine/graphics/Mesh.h"

namespace siteview {

class Scene;
class SceneObject;

// A unit cube centred on its origin: 24 vertices (four per face, so each face
// has its own normals and uv 0..1) and a BoxCollider of size 1.
SceneObject& CreateCube(Scene& scene, std::string name, SceneObject* parent = nullptr);
// A 10 x 10 plane in x/z centred on its origin, facing +y: 11 x 11 vertices,
// uv 0..1 across it, and a BoxCollider of size (10, 0, 10).
SceneObject& CreatePlane(Scene& scene, std::string name, SceneObject* parent = nullptr);

// The meshes and material the primitives use, for code that builds its own.
std::shared_ptr<Mesh> MakeCubeMesh();
std::shared_ptr<Mesh> MakePlaneMesh();
// A white material on the standard lit shader.
std::shared_ptr<Material> MakeDefaultLitMaterial();

}  // namespace siteview
