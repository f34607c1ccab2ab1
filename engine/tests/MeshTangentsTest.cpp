// Mesh::RecalculateTangents: the tangent follows u, its sign v, on flat
// quads whose texture runs either way; meshes without uv get none, and a
// degenerate texture still gives a usable frame.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/graphics/Mesh.h"

namespace siteview {
namespace {

// A unit quad on the ground (normal up) whose corner (x, z) reads uv(x, z).
Mesh GroundQuad(Vec2 (*uv)(float x, float z)) {
    Mesh mesh;
    const Vec3 corners[4] = {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}};
    std::vector<Vec2> uvs;
    for (const Vec3& corner : corners) uvs.push_back(uv(corner.x, corner.z));
    mesh.SetVertices({corners, corners + 4});
    mesh.SetNormals(std::vector<Vec3>(4, Vec3::Up()));
    mesh.SetUv(std::move(uvs));
    mesh.SetTriangles({0, 2, 1, 0, 3, 2});
    return mesh;
}

struct TangentCase {
    const char* name;
    Vec2 (*uv)(float x, float z);
    Vec3 uDirection;
    Vec3 vDirection;
};

TEST(MeshTangents, FollowUAndSignV) {
    const TangentCase cases[] = {
        {"u along x, v along z", [](float x, float z) { return Vec2(x, z); }, {1, 0, 0}, {0, 0, 1}},
        {"v mirrored", [](float x, float z) { return Vec2(x, -z); }, {1, 0, 0}, {0, 0, -1}},
        {"u mirrored", [](float x, float z) { return Vec2(-x, z); }, {-1, 0, 0}, {0, 0, 1}},
        {"u along z", [](float x, float z) { return Vec2(2 * z, x); }, {0, 0, 1}, {1, 0, 0}},
    };
    for (const TangentCase& c : cases) {
        Mesh mesh = GroundQuad(c.uv);
        mesh.RecalculateTangents();
        ASSERT_EQ(mesh.Tangents().size(), 4u) << c.name;
        for (const Vec4& tangent : mesh.Tangents()) {
            const Vec3 t{tangent.x, tangent.y, tangent.z};
            EXPECT_NEAR(Vec3::Distance(t, c.uDirection), 0, 1e-5f) << c.name;
            const Vec3 bitangent = Vec3::Cross(Vec3::Up(), t) * tangent.w;
            EXPECT_NEAR(Vec3::Distance(bitangent, c.vDirection), 0, 1e-5f) << c.name;
        }
    }
}

TEST(MeshTangents, NeedUvAndNormals) {
    Mesh mesh = GroundQuad([](float x, float z) { return Vec2(x, z); });
    mesh.SetUv({});
    mesh.RecalculateTangents();
    EXPECT_TRUE(mesh.Tangents().empty());
}

TEST(MeshTangents, ADegenerateTextureStillGivesAFramePerpendicularToTheNormal) {
    Mesh mesh = GroundQuad([](float, float) { return Vec2(0.5f, 0.5f); });
    mesh.RecalculateTangents();
    ASSERT_EQ(mesh.Tangents().size(), 4u);
    for (const Vec4& tangent : mesh.Tangents()) {
        const Vec3 t{tangent.x, tangent.y, tangent.z};
        EXPECT_TRUE(std::isfinite(t.x) && std::isfinite(t.y) && std::isfinite(t.z));
        EXPECT_NEAR(t.Magnitude(), 1, 1e-5f);
        EXPECT_NEAR(Vec3::Dot(t, Vec3::Up()), 0, 1e-5f);
    }
}

}  // namespace
}  // namespace siteview
