// ShadowCasters: a kept shadow map is reused only while every caster, as the
// caster pass reads it, and the sun's fitted view stay the same.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "engine/graphics/Material.h"
#include "engine/graphics/Mesh.h"
#include "engine/graphics/Shader.h"
#include "engine/graphics/Texture.h"
#include "render/ShadowCasters.h"

namespace siteview {
namespace {

// Checks when two collections of a site's shadow casters count as giving the same map. A Site
// holds its meshes, materials and texture as shared pointers, and its draw list holds the same
// meshes and materials, so a change made through either shows up in the next collection. The
// comparing tests collect once, change the site, collect again and ask SameMapAs. The earlier
// collection must therefore keep what it saw, not look it up again later.
constexpr int SIDE = 1024;

// Makes a new mesh per call. Two results are equal in content but distinct as objects, which the
// replacement cases depend on.
std::shared_ptr<Mesh> Triangle() {
    auto mesh = std::make_shared<Mesh>();
    mesh->SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    mesh->SetTriangles({0, 1, 2});
    return mesh;
}

// A solid caster, a cut-out caster and an unlit draw that casts nothing.
struct Site {
    std::shared_ptr<Mesh> solidMesh = Triangle();
    std::shared_ptr<Mesh> leavesMesh = Triangle();
    std::shared_ptr<Material> solid = std::make_shared<Material>(Shader::Standard());
    std::shared_ptr<Material> leaves = std::make_shared<Material>(Shader::Standard());
    std::shared_ptr<Material> unlit = std::make_shared<Material>(Shader::UnlitTransparentTexture());
    // 2 x 2 texels of four bytes, so the repainting case passes 2 * 2 * 4 = 16 bytes.
    std::shared_ptr<Texture> leafTexture = std::make_shared<Texture>(2, 2);
    FrameDrawList list;
    SunShadow shadow;
    int side = SIDE;

    // The order of the list is part of the fixture: the tests reach the solid draw as index 0, the
    // cut-out as 1 and the unlit one as 2.
    Site() {
        leaves->EnableKeyword(MaterialKeyword::AlphaTest);
        leaves->mainTexture = leafTexture;
        list.meshes = {{solidMesh, solid, Mat4::Identity()},
                       {leavesMesh, leaves, Mat4::Translate({2, 0, 0})},
                       {Triangle(), unlit, Mat4::Translate({4, 0, 0})}};
    }

    // Collects afresh from the current list, view and side, so calls before and after a change
    // describe two states.
    ShadowCasters Casters() const { return ShadowCasters(list, shadow, side); }
};

TEST(ShadowCasters, CollectsTheCastersInOrder) {
    const Site site;
    const ShadowCasters casters = site.Casters();
    // Asserted rather than expected, because the lines below index both entries.
    ASSERT_EQ(casters.Casters().size(), 2u);
    EXPECT_EQ(casters.Casters()[0].drawIndex, 0u);
    EXPECT_FALSE(casters.Casters()[0].cutOut);
    EXPECT_EQ(casters.Casters()[1].drawIndex, 1u);
    EXPECT_TRUE(casters.Casters()[1].cutOut);
}

TEST(ShadowCasters, KeepsTheMapOnlyWhileWhatItShowsIsUnchanged) {
    struct Case {
        const char* name;
        std::function<void(Site&)> change;
        bool sameMap;
    };
    // Colour counts only through a cut-out's alpha: recolouring to (0, 1, 0) keeps the map, alpha
    // 0.7 does not. A move of 0.01 is already enough to lose it. The added draw has a null
    // material and still counts as a caster, and the last two cases leave the casters alone and
    // vary the view and the side.
    const Case cases[] = {
        {"nothing", [](Site&) {}, true},
        {"an unlit draw moved", [](Site& s) { s.list.meshes[2].model = Mat4::Translate({9, 0, 0}); }, true},
        {"a solid caster recoloured", [](Site& s) { s.solid->color = Color(1, 0, 0); }, true},
        {"a cut-out caster recoloured, same alpha", [](Site& s) { s.leaves->color = Color(0, 1, 0); }, true},
        {"a caster moved", [](Site& s) { s.list.meshes[0].model = Mat4::Translate({0, 0.01f, 0}); }, false},
        {"a caster's mesh edited", [](Site& s) { s.solidMesh->SetVertices({{0, 0, 0}, {2, 0, 0}, {0, 2, 0}}); },
         false},
        {"a caster's mesh replaced", [](Site& s) { s.list.meshes[0].mesh = Triangle(); }, false},
        {"a cut-out texture repainted",
         [](Site& s) { s.leafTexture->SetPixels(2, 2, std::vector<uint8_t>(16, 0)); }, false},
        {"a cut-out texture replaced", [](Site& s) { s.leaves->mainTexture = std::make_shared<Texture>(2, 2); },
         false},
        {"a cut-out texture moved", [](Site& s) { s.leaves->mainTextureTransform.offset = {0.5f, 0}; }, false},
        {"a cut-out caster's alpha changed", [](Site& s) { s.leaves->color.a = 0.7f; }, false},
        {"a caster no longer cut out", [](Site& s) { s.leaves->DisableKeyword(MaterialKeyword::AlphaTest); }, false},
        {"a caster no longer casting", [](Site& s) { s.solid->SetShader(Shader::UnlitTransparentTexture()); }, false},
        {"a caster added", [](Site& s) { s.list.meshes.push_back({Triangle(), nullptr, Mat4::Identity()}); }, false},
        {"the sun's view changed", [](Site& s) { s.shadow.viewProjection = Mat4::Scale({0.5f, 0.5f, 0.5f}); },
         false},
        {"the map's side changed", [](Site& s) { s.side = SIDE / 2; }, false},
    };
    for (const Case& c : cases) {
        // A fresh site per case keeps one change from leaking into the next.
        Site site;
        // Must be collected before the change, or both sides of the comparison would show the
        // changed site.
        const ShadowCasters drawn = site.Casters();
        c.change(site);
        EXPECT_EQ(site.Casters().SameMapAs(drawn), c.sameMap) << c.name;
    }
}

TEST(ShadowCasters, AFreedMeshNeverMatchesItsSuccessor) {
    Site site;
    const ShadowCasters drawn = site.Casters();
    // The list and the site both own the mesh, so both must let go before its successor is made.
    site.list.meshes[0].mesh.reset();
    site.solidMesh.reset();
    // Made after the first was freed, perhaps at its address, with the same version.
    site.solidMesh = Triangle();
    // Vertices, triangles, transform and list position all equal the old ones, so nothing but the
    // mesh's identity can tell the two collections apart.
    site.list.meshes[0].mesh = site.solidMesh;
    EXPECT_FALSE(site.Casters().SameMapAs(drawn));
}

}  // namespace
}  // namespace siteview
