// Primitives: the cube and plane meshes and the objects built on them.
#include "engine/graphics/Primitives.h"

#include <array>

#include "engine/graphics/MeshHolder.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/Shader.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/Scene.h"

namespace siteview {
namespace {

// Generates cube and plane geometry in code and wraps it in scene objects. The mesh makers fill
// plain arrays first and then hand them to a Mesh; CreatePrimitive attaches that mesh, a renderer
// with a new default material and a box collider to a new object. Collider sizes are passed in
// separately rather than measured from the mesh, so a change to a mesh's dimensions must be
// matched in its Create function.
constexpr int PLANE_CELLS = 10;  // per side: 11 x 11 vertices
constexpr float PLANE_SIZE = 10;

SceneObject& CreatePrimitive(Scene& scene, std::string name, SceneObject* parent, std::shared_ptr<Mesh> mesh,
                             const Vec3& colliderSize) {
    SceneObject& object = scene.CreateObject(std::move(name), parent);
    object.AddComponent<MeshHolder>().mesh = std::move(mesh);
    object.AddComponent<MeshRenderer>().sharedMaterials = {MakeDefaultLitMaterial()};
    object.AddComponent<BoxCollider>().size = colliderSize;
    return object;
}

}  // namespace

std::shared_ptr<Mesh> MakeCubeMesh() {
    // Each face seen from outside: its normal towards the viewer, "up" on the
    // screen, and right = up x forward in this left-handed frame.
    struct Face {
        // Normal and up must be perpendicular unit vectors, or the face comes out skewed or the
        // wrong size.
        Vec3 normal;
        Vec3 up;
    };
    const std::array<Face, 6> faces{{
        {{0, 0, -1}, {0, 1, 0}},
        {{0, 0, 1}, {0, 1, 0}},
        {{1, 0, 0}, {0, 1, 0}},
        {{-1, 0, 0}, {0, 1, 0}},
        {{0, 1, 0}, {0, 0, 1}},
        {{0, -1, 0}, {0, 0, 1}},
    }};
    std::vector<Vec3> vertices;
    std::vector<Vec3> normals;
    std::vector<Vec2> uv;
    std::vector<uint32_t> triangles;
    for (const Face& face : faces) {
        // For the first face, up (0,1,0) and forward (0,0,1) give right (1,0,0), so its
        // bottom-left corner lands at (-0.5,-0.5,-0.5).
        const Vec3 right = Vec3::Cross(face.up, -face.normal);
        const Vec3 centre = face.normal * 0.5f;
        // Corners are not shared between faces, as each needs its own normal and uv; the face's
        // indices count from here.
        const auto first = static_cast<uint32_t>(vertices.size());
        // Bottom-left, top-left, top-right, bottom-right: clockwise from outside.
        const std::array<Vec2, 4> corners{{{0, 0}, {0, 1}, {1, 1}, {1, 0}}};
        for (const Vec2& corner : corners) {
            vertices.push_back(centre + right * (corner.x - 0.5f) + face.up * (corner.y - 0.5f));
            normals.push_back(face.normal);
            uv.push_back(corner);
        }
        // Both triangles share the diagonal from bottom-left to top-right. The second face starts
        // at 4 and gives 4,5,6 and 4,6,7.
        triangles.insert(triangles.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
    }
    auto mesh = std::make_shared<Mesh>();
    // Vertices go in before triangles, because SetTriangles drops indices that have no vertex yet.
    mesh->SetVertices(std::move(vertices));
    mesh->SetNormals(std::move(normals));
    mesh->SetUv(std::move(uv));
    mesh->SetTriangles(std::move(triangles));
    return mesh;
}

std::shared_ptr<Mesh> MakePlaneMesh() {
    // Ten cells need eleven lines of vertices, the last closing the far edge.
    constexpr int SIDE = PLANE_CELLS + 1;
    std::vector<Vec3> vertices;
    std::vector<Vec3> normals;
    std::vector<Vec2> uv;
    for (int row = 0; row < SIDE; ++row) {  // along z
        for (int column = 0; column < SIDE; ++column) {  // along x
            // The cast avoids integer division, which would give 0 for every column but the last.
            // Column 0 lies at x = -5, column 5 at 0 and column 10 at 5.
            const float u = static_cast<float>(column) / PLANE_CELLS;
            const float v = static_cast<float>(row) / PLANE_CELLS;
            vertices.push_back({(u - 0.5f) * PLANE_SIZE, 0, (v - 0.5f) * PLANE_SIZE});
            normals.push_back(Vec3::Up());
            uv.push_back({u, v});
        }
    }
    std::vector<uint32_t> triangles;
    // Runs over cells, not vertices: the last row and column of vertices start no cell.
    for (uint32_t row = 0; row < PLANE_CELLS; ++row) {
        for (uint32_t column = 0; column < PLANE_CELLS; ++column) {
            // Seen from above, +z is up the screen and +x right: clockwise.
            const uint32_t bottomLeft = row * SIDE + column;
            // One row further along z is SIDE indices on. Cell row 1, column 2 has bottomLeft 13
            // and topLeft 24, giving 13,24,25 and 13,25,14.
            const uint32_t topLeft = bottomLeft + SIDE;
            triangles.insert(triangles.end(),
                             {bottomLeft, topLeft, topLeft + 1, bottomLeft, topLeft + 1, bottomLeft + 1});
        }
    }
    auto mesh = std::make_shared<Mesh>();
    mesh->SetVertices(std::move(vertices));
    mesh->SetNormals(std::move(normals));
    mesh->SetUv(std::move(uv));
    mesh->SetTriangles(std::move(triangles));
    return mesh;
}

std::shared_ptr<Material> MakeDefaultLitMaterial() {
    auto material = std::make_shared<Material>(Shader::Standard());
    material->name = "Default Lit";
    return material;
}

SceneObject& CreateCube(Scene& scene, std::string name, SceneObject* parent) {
    return CreatePrimitive(scene, std::move(name), parent, MakeCubeMesh(), {1, 1, 1});
}

SceneObject& CreatePlane(Scene& scene, std::string name, SceneObject* parent) {
    // The collider is as flat as the mesh, with no height in y.
    return CreatePrimitive(scene, std::move(name), parent, MakePlaneMesh(), {PLANE_SIZE, 0, PLANE_SIZE});
}

}  // namespace siteview
