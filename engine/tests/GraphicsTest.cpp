// Graphics: shaders by name, material state, mesh validation, normals and
// bounds, renderer material instancing, primitives, box colliders, and how
// the scene records meshes into each camera's draw list.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

#include "engine/camera/Camera.h"
#include "engine/draw/LineRecorder.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/Mesh.h"
#include "engine/graphics/MeshHolder.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/Primitives.h"
#include "engine/graphics/Shader.h"
#include "engine/graphics/SkinnedMeshRenderer.h"
#include "engine/graphics/Texture.h"
#include "engine/physics/BoxCollider.h"
#include "engine/tests/SceneTestSupport.h"

namespace siteview::testing {
namespace {

// The tolerance is absolute and applies to each axis. A NaN fails the check, so it cannot pass for
// a match.
void ExpectNear(const Vec3& actual, const Vec3& expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// A new mesh on each call, so tests can tell meshes apart by pointer although their contents are
// equal. It holds three vertices and one triangle, and sets no normals.
std::shared_ptr<Mesh> TriangleMesh() {
    auto mesh = std::make_shared<Mesh>();
    mesh->SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}});
    mesh->SetTriangles({0, 1, 2});
    return mesh;
}

// --- Shader ---------------------------------------------------------------

TEST(Shader, BuiltInShadersAreFoundByExactName) {
    struct Case {
        const char* name;
        const Shader* accessor;
        ShaderKind kind;
        int queue;
    };
    const Case cases[] = {
        {"siteview/Standard", &Shader::Standard(), ShaderKind::StandardLit, 2000},
        {"siteview/TransparentLit", &Shader::TransparentLit(), ShaderKind::TransparentLit, 3000},
        {"siteview/UnlitVertexColor", &Shader::UnlitVertexColor(), ShaderKind::UnlitVertexColor, 3000},
        {"siteview/UnlitTransparentTexture", &Shader::UnlitTransparentTexture(), ShaderKind::UnlitTransparentTexture,
         3000},
        {"siteview/Overlay", &Shader::Overlay(), ShaderKind::Overlay, 3000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Shader* found = Shader::Find(c.name);
        // Compares addresses: a lookup by name must return the very object the accessor does, not
        // an equal one. It is an ASSERT because the next lines dereference the result.
        ASSERT_EQ(found, c.accessor);
        EXPECT_EQ(found->Name(), c.name);
        EXPECT_EQ(found->Kind(), c.kind);
        EXPECT_EQ(found->RenderQueue(), c.queue);
    }
    // Near misses: empty, without the prefix, in another case, with a trailing space, and the
    // prefix alone. A lookup that trimmed, ignored case or matched by prefix would find one of
    // them.
    for (const char* unknown : {"", "Standard", "siteview/standard", "siteview/Standard ", "siteview/"}) {
        EXPECT_EQ(Shader::Find(unknown), nullptr) << '"' << unknown << '"';
    }
}

// --- Material -------------------------------------------------------------

TEST(Material, DefaultsAreOpaqueDepthWritingBackCulled) {
    const Material material(Shader::Standard());
    EXPECT_EQ(material.GetInt(MaterialInt::SourceBlend), 1);
    EXPECT_EQ(material.GetInt(MaterialInt::DestinationBlend), 0);
    EXPECT_EQ(material.GetInt(MaterialInt::DepthWrite), 1);
    EXPECT_EQ(material.GetInt(MaterialInt::Cull), 2);
    // The keywords start disabled, so a new material has to be switched to another mode
    // explicitly.
    for (MaterialKeyword keyword :
         {MaterialKeyword::AlphaTest, MaterialKeyword::AlphaBlend, MaterialKeyword::PremultipliedAlpha}) {
        EXPECT_FALSE(material.IsKeywordEnabled(keyword));
    }
    EXPECT_EQ(material.color, Color::White());
    EXPECT_EQ(material.mainTexture, nullptr);
}

TEST(Material, IntegersAndKeywordsAreIndependent) {
    Material material(Shader::Standard());
    // Each value written differs from its default (1, 0, 1 and 2), so a write that was lost or
    // landed in another slot would show.
    material.SetInt(MaterialInt::SourceBlend, 5);
    material.SetInt(MaterialInt::DestinationBlend, 10);
    material.SetInt(MaterialInt::DepthWrite, 0);
    material.SetInt(MaterialInt::Cull, 0);
    material.EnableKeyword(MaterialKeyword::AlphaBlend);
    // Enabled and disabled again beside AlphaBlend, which must stay on: clearing one keyword must
    // not clear its neighbour.
    material.EnableKeyword(MaterialKeyword::AlphaTest);
    material.DisableKeyword(MaterialKeyword::AlphaTest);
    EXPECT_EQ(material.GetInt(MaterialInt::SourceBlend), 5);
    EXPECT_EQ(material.GetInt(MaterialInt::DestinationBlend), 10);
    EXPECT_EQ(material.GetInt(MaterialInt::DepthWrite), 0);
    EXPECT_EQ(material.GetInt(MaterialInt::Cull), 0);
    EXPECT_TRUE(material.IsKeywordEnabled(MaterialKeyword::AlphaBlend));
    EXPECT_FALSE(material.IsKeywordEnabled(MaterialKeyword::AlphaTest));
    EXPECT_FALSE(material.IsKeywordEnabled(MaterialKeyword::PremultipliedAlpha));
}

TEST(Material, RenderQueueIsTheOwnOrTheShadersWhenMinusOne) {
    struct Case {
        const Shader* shader;
        int renderQueue;
        int effective;
    };
    // Only -1 defers to the shader. A queue of 0 is a real value and stays 0, and 2000 on a
    // transparent shader overrides its 3000.
    const Case cases[] = {
        {&Shader::Standard(), -1, 2000},      {&Shader::Standard(), 2450, 2450},
        {&Shader::Standard(), 0, 0},          {&Shader::TransparentLit(), -1, 3000},
        {&Shader::TransparentLit(), 2000, 2000}, {&Shader::UnlitTransparentTexture(), -1, 3000},
    };
    for (const Case& c : cases) {
        Material material(*c.shader);
        material.renderQueue = c.renderQueue;
        EXPECT_EQ(material.RenderQueue(), c.effective) << c.shader->Name() << " with " << c.renderQueue;
    }
    // Its own queue is left at the default, so the effective one moves from 2000 to 3000 with the
    // new shader.
    Material switched(Shader::Standard());
    switched.SetShader(Shader::TransparentLit());
    EXPECT_EQ(switched.RenderQueue(), 3000);
    EXPECT_EQ(&switched.GetShader(), &Shader::TransparentLit());
}

// --- Mesh -----------------------------------------------------------------

TEST(Mesh, TrianglesWithAnIndexOutOfRangeAreDroppedWhole) {
    // The largest index catches a check written as index + 1 <= count, where the sum would wrap
    // round to 0 and pass.
    constexpr uint32_t MAX = std::numeric_limits<uint32_t>::max();
    struct Case {
        const char* label;
        std::vector<uint32_t> given;
        std::vector<uint32_t> kept;
    };
    // There are four vertices, so indices 0 to 3 are valid and 4 is the first that is not. One bad
    // corner drops its whole triangle, and the triangles after it keep their order. Two leftover
    // indices make no triangle and are dropped too.
    const Case cases[] = {
        {"all valid", {0, 1, 2, 2, 1, 3}, {0, 1, 2, 2, 1, 3}},
        {"first index equals the vertex count", {4, 1, 2, 0, 1, 2}, {0, 1, 2}},
        {"last corner out of range", {0, 1, 2, 1, 2, 9}, {0, 1, 2}},
        {"largest index", {0, MAX, 1, 3, 2, 1}, {3, 2, 1}},
        {"trailing partial triangle", {0, 1, 2, 3, 0}, {0, 1, 2}},
        {"nothing valid", {5, 6, 7}, {}},
    };
    for (const Case& c : cases) {
        Mesh mesh;
        // The vertices go in first because SetTriangles checks the indices against the vertices
        // the mesh has at that moment.
        mesh.SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}});
        mesh.SetTriangles(c.given);
        EXPECT_EQ(mesh.Triangles(), c.kept) << c.label;
    }
}

TEST(Mesh, FewerVerticesDropTheTrianglesThatNoLongerFit) {
    Mesh mesh;
    mesh.SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}});
    mesh.SetTriangles({0, 1, 2, 1, 3, 2});
    // Vertex 3 disappears, so triangle (1, 3, 2) goes with it, while (0, 1, 2) still fits and
    // stays.
    mesh.SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    EXPECT_EQ(mesh.Triangles(), (std::vector<uint32_t>{0, 1, 2}));
    EXPECT_EQ(mesh.TriangleCount(), 1u);
}

TEST(Mesh, EveryChangeBumpsTheVersion) {
    Mesh mesh;
    uint64_t last = mesh.Version();
    // Moves last forward after each check, so every step must raise the version above that of the
    // step just before it, not merely above the first.
    const auto expectBumped = [&](const char* step) {
        EXPECT_GT(mesh.Version(), last) << step;
        last = mesh.Version();
    };
    mesh.SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    expectBumped("vertices");
    mesh.SetTriangles({0, 1, 2});
    expectBumped("triangles");
    mesh.SetNormals({{0, 0, 1}, {0, 0, 1}, {0, 0, 1}});
    expectBumped("normals");
    mesh.SetUv({{0, 0}, {1, 0}, {0, 1}});
    expectBumped("uv");
    mesh.SetColors({Color::Red(), Color::Green(), Color::Blue()});
    expectBumped("colours");
    // Derived data counts as a change too: anything that compares versions has to see the new
    // normals.
    mesh.RecalculateNormals();
    expectBumped("recalculated normals");
    // Clearing also bumps the version; it does not start the count again, so an emptied mesh
    // cannot be mistaken for an earlier state.
    mesh.Clear();
    expectBumped("clear");
    EXPECT_TRUE(mesh.Vertices().empty());
    EXPECT_TRUE(mesh.Normals().empty());
    EXPECT_TRUE(mesh.Uv().empty());
    EXPECT_TRUE(mesh.Colors().empty());
    EXPECT_TRUE(mesh.Triangles().empty());
    // With no vertices left, the bounds are back to the default-constructed value.
    EXPECT_EQ(mesh.GetBounds(), Bounds());
}

TEST(Mesh, ClockwiseSeenFromTheViewerFacesTheViewer) {
    // Looking along +z, (0,0) -> (0,1) -> (1,0) runs clockwise: the front
    // faces the viewer, towards -z.
    auto mesh = TriangleMesh();
    // The edges from vertex 0 are (0, 1, 0) and (1, 0, 0); their cross product is (0, 0, -1).
    mesh->RecalculateNormals();
    ASSERT_EQ(mesh->Normals().size(), 3u);
    for (const Vec3& normal : mesh->Normals()) ExpectNear(normal, {0, 0, -1});
}

TEST(Mesh, SmoothNormalsAreWeightedByTriangleArea) {
    // Vertex 0 is shared by a triangle of area 2 facing -z and one of area
    // 0.5 facing +x: its normal leans four to one towards -z. The other
    // vertices each belong to one triangle and take its normal.
    Mesh mesh;
    mesh.SetVertices({{0, 0, 0}, {0, 2, 0}, {2, 0, 0}, {0, 0, 1}, {0, 1, 0}});
    // The cross products are (0, 0, -4) for triangle (0, 1, 2) and (1, 0, 0) for (0, 4, 3), each
    // twice its triangle's area in length. Summing them before normalising gives the (1, 0, -4)
    // expected at vertex 0.
    mesh.SetTriangles({0, 1, 2, 0, 4, 3});
    mesh.RecalculateNormals();
    ExpectNear(mesh.Normals()[0], Vec3(1, 0, -4).Normalized());
    ExpectNear(mesh.Normals()[1], {0, 0, -1});
    ExpectNear(mesh.Normals()[2], {0, 0, -1});
    ExpectNear(mesh.Normals()[3], {1, 0, 0});
    ExpectNear(mesh.Normals()[4], {1, 0, 0});
}

TEST(Mesh, DegenerateAndNonFiniteTrianglesLeaveFiniteNormals) {
    constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
    // Products of such coordinates overflow a float to infinity, so the direction survives only if
    // the normal is worked out in a wider type or from scaled edges.
    constexpr float HUGE_COORD = std::numeric_limits<float>::max();
    Mesh mesh;
    mesh.SetVertices({
        {0, 0, 0}, {0, 1, 0}, {1, 0, 0},                   // a proper triangle facing -z
        {5, 5, 5}, {6, 6, 6}, {7, 7, 7},                   // collinear
        {NaN, 0, 0}, {0, NaN, 0},                          // not finite
        {-HUGE_COORD, 0, 0}, {HUGE_COORD, 0, 0}, {0, HUGE_COORD, 0},  // area beyond float
        {1e-20f, 0, 0}, {0, 1e-20f, 0},                    // tiny but real, facing -z
    });
    // In order: the proper triangle, one with a repeated vertex, the collinear one, one with NaN
    // corners, the huge one and the tiny one. Four of them use vertex 0 besides the proper
    // triangle's neighbours, so a bad contribution would spoil its normal too.
    mesh.SetTriangles({0, 1, 2, 0, 0, 1, 3, 4, 5, 6, 7, 0, 8, 10, 9, 0, 12, 11});
    mesh.RecalculateNormals();
    ASSERT_EQ(mesh.Normals().size(), mesh.Vertices().size());
    for (size_t i = 0; i < mesh.Normals().size(); ++i) {
        const Vec3& normal = mesh.Normals()[i];
        // Tested first and fatally, because one NaN in the sum would make every later comparison
        // for the vertex meaningless.
        ASSERT_TRUE(normal.IsFinite()) << "vertex " << i;
        EXPECT_NEAR(normal.Magnitude(), 1.0f, 1e-5f) << "vertex " << i;
    }
    ExpectNear(mesh.Normals()[1], {0, 0, -1});  // the repeated-vertex triangle adds nothing
    // Vertices without a usable triangle fall back to straight up, so that they still have a unit
    // normal.
    ExpectNear(mesh.Normals()[3], {0, 1, 0});   // only in a collinear triangle
    ExpectNear(mesh.Normals()[6], {0, 1, 0});   // only in a NaN triangle
    ExpectNear(mesh.Normals()[9], {0, 0, -1});  // huge coordinates keep their direction
    // Its cross product is about 1e-40 long, and squaring that in float gives 0. The triangle must
    // not be taken for a degenerate one on that account.
    ExpectNear(mesh.Normals()[11], {0, 0, -1});
}

TEST(Mesh, BoundsEncloseTheFiniteVertices) {
    constexpr float INF = std::numeric_limits<float>::infinity();
    Mesh mesh;
    EXPECT_EQ(mesh.GetBounds(), Bounds());
    // The vertices with an infinity or a NaN are left out. The other three give x from -1 to 4, y
    // from -5 to 2 and z from -7 to 6.
    mesh.SetVertices({{-1, 2, 3}, {4, -5, 6}, {INF, 0, 0}, {0, std::nanf(""), 0}, {2, 0, -7}});
    EXPECT_EQ(mesh.GetBounds().Min(), Vec3(-1, -5, -7));
    EXPECT_EQ(mesh.GetBounds().Max(), Vec3(4, 2, 6));
    // When no vertex is finite, the result is the same as for a mesh without vertices.
    mesh.SetVertices({{INF, INF, INF}});
    EXPECT_EQ(mesh.GetBounds(), Bounds());
}

// --- MeshRenderer ---------------------------------------------------------

struct RendererFixture : SceneFixture {
    // The fixture keeps its own reference, so tests can compare a renderer's slot with the
    // original after the slot has been replaced.
    std::shared_ptr<Material> original = std::make_shared<Material>(Shader::Standard());
};

TEST(MeshRenderer, GetMaterialCopiesTheSharedMaterialOnce) {
    RendererFixture f;
    f.original->color = Color::Red();
    auto& renderer = f.scene.CreateObject("a").AddComponent<MeshRenderer>();
    renderer.sharedMaterials = {f.original};

    // The call has a side effect: it copies the material in slot 0 and puts the copy into
    // sharedMaterials, which is why the slot is compared with the result below.
    const std::shared_ptr<Material> own = renderer.GetMaterial();
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, f.original);
    EXPECT_EQ(own->color, Color::Red());
    EXPECT_EQ(&own->GetShader(), &Shader::Standard());
    EXPECT_EQ(renderer.sharedMaterials[0], own);
    EXPECT_EQ(renderer.GetMaterial(), own) << "the second access returns the same instance";

    // A change to the copy must not reach the original, which other renderers may share.
    own->color = Color::Blue();
    EXPECT_EQ(f.original->color, Color::Red());
}

TEST(MeshRenderer, NoMaterialGivesNull) {
    RendererFixture f;
    auto& renderer = f.scene.CreateObject("a").AddComponent<MeshRenderer>();
    EXPECT_EQ(renderer.GetMaterial(), nullptr);
    EXPECT_TRUE(renderer.GetMaterials().empty());
    // An empty first slot gives null; GetMaterial does not move on to the next slot that has a
    // material.
    renderer.sharedMaterials = {nullptr, f.original};
    EXPECT_EQ(renderer.GetMaterial(), nullptr);
    const auto all = renderer.GetMaterials();
    ASSERT_EQ(all.size(), 2u);
    // The null keeps its place in the result, so indices still match the renderer's slots.
    EXPECT_EQ(all[0], nullptr);
    EXPECT_NE(all[1], f.original);
}

TEST(MeshRenderer, GetMaterialsInstancesEverySlotOnce) {
    RendererFixture f;
    auto second = std::make_shared<Material>(Shader::TransparentLit());
    auto& renderer = f.scene.CreateObject("a").AddComponent<MeshRenderer>();
    renderer.sharedMaterials = {f.original, second};
    // Instances slot 0 alone first, so the call for all slots meets one that is already the
    // renderer's own and one that is still shared.
    const std::shared_ptr<Material> first = renderer.GetMaterial();
    const auto all = renderer.GetMaterials();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0], first) << "an instance already made is kept";
    EXPECT_NE(all[1], second);
    EXPECT_EQ(&all[1]->GetShader(), &Shader::TransparentLit());
    // A second call returns the same pointers, so no slot is copied twice.
    EXPECT_EQ(renderer.GetMaterials(), all);
}

TEST(MeshRenderer, AMaterialAssignedAfterAnInstanceIsCopiedAgain) {
    RendererFixture f;
    auto& renderer = f.scene.CreateObject("a").AddComponent<MeshRenderer>();
    renderer.sharedMaterials = {f.original};
    // Called only for its effect: slot 0 now holds the renderer's own copy.
    renderer.GetMaterial();
    auto replacement = std::make_shared<Material>(Shader::TransparentLit());
    // Written straight into the public vector, with no setter to tell the renderer. It must notice
    // by itself that the slot no longer holds the copy it made.
    renderer.sharedMaterials[0] = replacement;
    const std::shared_ptr<Material> own = renderer.GetMaterial();
    EXPECT_NE(own, replacement);
    EXPECT_EQ(&own->GetShader(), &Shader::TransparentLit());
}

TEST(MeshRenderer, ClonesShareTheTemplatesMaterialsUntilTheyAskForTheirOwn) {
    RendererFixture f;
    SceneObject& prototype = f.scene.CreateTemplate("prototype");
    auto& templateRenderer = prototype.AddComponent<MeshRenderer>();
    // The clones below receive this pointer, not a copy of the material.
    templateRenderer.sharedMaterials = {f.original};

    auto* first = f.scene.Instantiate(prototype).GetComponent<MeshRenderer>();
    auto* second = f.scene.Instantiate(prototype).GetComponent<MeshRenderer>();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->sharedMaterials[0], f.original);
    EXPECT_EQ(second->sharedMaterials[0], f.original);

    // Only the clone that asks gets a copy; its sibling and the template keep pointing at the
    // original.
    const std::shared_ptr<Material> firstOwn = first->GetMaterial();
    EXPECT_NE(firstOwn, f.original);
    EXPECT_EQ(second->sharedMaterials[0], f.original);
    EXPECT_EQ(templateRenderer.sharedMaterials[0], f.original);

    // A template that made its own instance hands that instance out shared;
    // a clone asking for its own gets a copy, never the template's.
    const std::shared_ptr<Material> templateOwn = templateRenderer.GetMaterial();
    auto* third = f.scene.Instantiate(prototype).GetComponent<MeshRenderer>();
    EXPECT_EQ(third->sharedMaterials[0], templateOwn);
    // The clone starts with the template's instance in its slot but must not treat it as its own.
    // Otherwise a colour change on the clone would show on the template.
    EXPECT_NE(third->GetMaterial(), templateOwn);
    EXPECT_EQ(templateRenderer.sharedMaterials[0], templateOwn);
}

TEST(MeshRenderer, DrawsTheHoldersMeshAndASkinnedRendererItsOwn) {
    RendererFixture f;
    SceneObject& object = f.scene.CreateObject("a");
    auto& renderer = object.AddComponent<MeshRenderer>();
    // Without a holder on the object there is no mesh, and the result is null.
    EXPECT_EQ(renderer.DrawnMesh(), nullptr);
    auto held = TriangleMesh();
    // The holder arrives after the renderer and is still found, so the order in which the two are
    // added does not matter.
    object.AddComponent<MeshHolder>().mesh = held;
    EXPECT_EQ(renderer.DrawnMesh(), held);

    SceneObject& prototype = f.scene.CreateTemplate("skinned");
    // Holds a different mesh from the one given to the skinned renderer, so taking the wrong
    // source would be noticed.
    prototype.AddComponent<MeshHolder>().mesh = held;
    auto own = TriangleMesh();
    prototype.AddComponent<SkinnedMeshRenderer>().sharedMesh = own;
    auto* clone = f.scene.Instantiate(prototype).GetComponent<SkinnedMeshRenderer>();
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->sharedMesh, own) << "clones share the mesh";
    EXPECT_EQ(clone->DrawnMesh(), own) << "the holder's mesh is not the skinned renderer's";
}

// --- Scene recording ------------------------------------------------------

struct RecordingFixture : SceneFixture {
    // A frame records one draw list for each camera, so the tests need at least this one to see
    // any draws.
    Camera& camera = scene.CreateObject("camera").AddComponent<Camera>();

    // Builds the holder and renderer pair that a drawn object needs. The mesh may be null and the
    // list of materials empty, which the tests use for cases that must not draw. With no parent
    // the object stands at the root.
    MeshRenderer& Renderer(const std::string& name, std::shared_ptr<Mesh> mesh,
                           std::vector<std::shared_ptr<Material>> materials, SceneObject* parent = nullptr) {
        SceneObject& object = scene.CreateObject(name, parent);
        object.AddComponent<MeshHolder>().mesh = std::move(mesh);
        auto& renderer = object.AddComponent<MeshRenderer>();
        renderer.sharedMaterials = std::move(materials);
        return renderer;
    }
};

TEST(SceneRecording, EachMaterialOfADrawnRendererIsOneMeshDraw) {
    RecordingFixture f;
    auto opaque = std::make_shared<Material>(Shader::Standard());
    auto cutout = std::make_shared<Material>(Shader::Standard());
    cutout->renderQueue = 2450;
    auto glass = std::make_shared<Material>(Shader::TransparentLit());
    auto mesh = TriangleMesh();
    SceneObject& parent = f.scene.CreateObject("parent");
    parent.transform.SetLocalPosition({0, 10, 0});
    // The null slot sits in the middle, so from there on the draws no longer line up with the
    // slots: draws[1] comes from slot 2.
    MeshRenderer& renderer = f.Renderer("drawn", mesh, {opaque, nullptr, cutout, glass}, &parent);
    renderer.GetTransform().SetLocalPosition({1, 2, 3});
    renderer.GetTransform().SetLocalEulerAngles({0, 90, 0});

    f.Frames();
    // Fatal, because the next line takes element 0.
    ASSERT_EQ(f.scene.LastFrame().size(), 1u);
    const std::vector<MeshDraw>& draws = f.scene.LastFrame()[0].meshes;
    ASSERT_EQ(draws.size(), 3u) << "the null material slot draws nothing";
    const std::shared_ptr<const Material> expected[] = {opaque, cutout, glass};
    // The cutout material's own 2450 wins over its shader's 2000; the other two take their
    // shader's queue.
    const int queues[] = {2000, 2450, 3000};
    for (size_t i = 0; i < draws.size(); ++i) {
        EXPECT_EQ(draws[i].mesh, mesh);
        EXPECT_EQ(draws[i].material, expected[i]);
        EXPECT_EQ(draws[i].renderQueue, queues[i]);
        EXPECT_EQ(draws[i].model, renderer.GetTransform().LocalToWorldMatrix());
    }
    // The parent's (0, 10, 0) plus the local (1, 2, 3) gives (1, 12, 3). The quarter turn does not
    // move the object's own origin.
    ExpectNear(draws[0].model.MultiplyPoint3x4({0, 0, 0}), {1, 12, 3});
}

TEST(SceneRecording, OnlyEnabledRenderersOnLiveActiveObjectsWithTrianglesDraw) {
    RecordingFixture f;
    auto material = std::make_shared<Material>(Shader::Standard());
    auto drawn = TriangleMesh();
    // The only one that meets every condition. Each case below breaks one of them, so a check that
    // went missing would add a second draw.
    f.Renderer("drawn", drawn, {material});

    f.Renderer("disabled", TriangleMesh(), {material}).enabled = false;
    f.Renderer("inactive", TriangleMesh(), {material}).Object().SetActive(false);
    SceneObject& hiddenParent = f.scene.CreateObject("hidden parent");
    f.Renderer("under an inactive parent", TriangleMesh(), {material}, &hiddenParent);
    // Hidden after the child was added: the child's own active state is untouched, and only its
    // parent keeps it from drawing.
    hiddenParent.SetActive(false);
    // Destroyed before any frame has run, so it must not be recorded even once.
    f.scene.Destroy(f.Renderer("destroyed", TriangleMesh(), {material}).Object());
    auto noTriangles = std::make_shared<Mesh>();
    // Has vertices but no triangles, which is a different case from having no mesh.
    noTriangles->SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    f.Renderer("no triangles", noTriangles, {material});
    f.Renderer("no mesh", nullptr, {material});
    f.scene.CreateObject("no holder").AddComponent<MeshRenderer>().sharedMaterials = {material};
    f.Renderer("no materials", TriangleMesh(), {});
    SceneObject& prototype = f.scene.CreateTemplate("template");
    prototype.AddComponent<MeshHolder>().mesh = TriangleMesh();
    prototype.AddComponent<MeshRenderer>().sharedMaterials = {material};

    f.Frames();
    const std::vector<MeshDraw>& draws = f.scene.LastFrame()[0].meshes;
    ASSERT_EQ(draws.size(), 1u);
    // The pointer tells which renderer drew, since the other meshes have the same shape.
    EXPECT_EQ(draws[0].mesh, drawn);
}

TEST(SceneRecording, EveryCameraRecordsTheMeshes) {
    RecordingFixture f;
    f.scene.CreateObject("second camera").AddComponent<Camera>().depth = 1;
    auto material = std::make_shared<Material>(Shader::Standard());
    f.Renderer("drawn", TriangleMesh(), {material});
    // Two frames, so draws left over from the first would bring each list to 2.
    f.Frames(2);
    ASSERT_EQ(f.scene.LastFrame().size(), 2u);
    EXPECT_EQ(f.scene.LastFrame()[0].meshes.size(), 1u);
    EXPECT_EQ(f.scene.LastFrame()[1].meshes.size(), 1u) << "and each frame starts afresh";
}

TEST(SceneRecording, EachFramesDrawsFollowMeshMaterialAndRendererChanges) {
    RecordingFixture f;
    auto x = std::make_shared<Material>(Shader::Standard());
    auto y = std::make_shared<Material>(Shader::TransparentLit());
    auto z = std::make_shared<Material>(Shader::Standard());
    z->renderQueue = 2450;
    // Three separate meshes with equal contents, so the checks by pointer tell which one was
    // recorded.
    auto first = TriangleMesh();
    auto second = TriangleMesh();
    auto third = TriangleMesh();
    MeshRenderer& a = f.Renderer("a", first, {x, y});
    MeshRenderer& b = f.Renderer("b", second, {x});

    using Draw = std::pair<std::shared_ptr<const Mesh>, std::shared_ptr<const Material>>;
    struct Step {
        const char* label;
        std::function<void()> change;
        std::vector<Draw> expected;
    };
    // The changes add up: once a's mesh is replaced, it stays replaced in the later rows. Draws
    // follow the order in which the renderers were made, then the order of their slots, and are
    // not sorted by queue: z at 2450 comes before x at 2000.
    const Step steps[] = {
        {"first frame", [] {}, {{first, x}, {first, y}, {second, x}}},
        {"a's mesh replaced", [&] { a.Object().GetComponent<MeshHolder>()->mesh = third; },
         {{third, x}, {third, y}, {second, x}}},
        {"b's materials replaced, a's second emptied", [&] {
             // Both renderers change in one step, through the public vectors, so the next frame
             // must pick up a replaced list as well as a single emptied slot.
             b.sharedMaterials = {z, x};
             a.sharedMaterials[1] = nullptr;
         }, {{third, x}, {second, z}, {second, x}}},
        {"a renderer added", [&] { f.Renderer("c", first, {y}); }, {{third, x}, {second, z}, {second, x}, {first, y}}},
        {"b disabled", [&] { b.enabled = false; }, {{third, x}, {first, y}}},
    };
    for (const Step& step : steps) {
        // The change falls between two frames and nothing announces it, so the very next frame has
        // to show it.
        step.change();
        f.Frames();
        const std::vector<MeshDraw>& draws = f.scene.LastFrame().at(0).meshes;
        // Fatal, because the loop indexes the expected list by the number of draws.
        ASSERT_EQ(draws.size(), step.expected.size()) << step.label;
        for (size_t i = 0; i < draws.size(); ++i) {
            EXPECT_EQ(draws[i].mesh, step.expected[i].first) << step.label << " " << i;
            EXPECT_EQ(draws[i].material, step.expected[i].second) << step.label << " " << i;
            EXPECT_EQ(draws[i].renderQueue, step.expected[i].second->RenderQueue()) << step.label << " " << i;
        }
    }
}

// --- LineRecorder material ------------------------------------------------

TEST(LineRecorderMaterial, BatchesBegunAfterSetMaterialCarryIt) {
    FrameDrawList list;
    LineRecorder lines(list);
    auto material = std::make_shared<Material>(Shader::UnlitVertexColor());
    // Leaves the batch open on purpose; the caller ends it, so that SetMaterial can be called
    // while a batch is still in progress.
    const auto segment = [&] {
        lines.Begin();
        lines.Vertex({0, 0, 0});
        lines.Vertex({1, 0, 0});
    };
    segment();
    lines.SetMaterial(material);  // the open batch keeps the state it began with
    lines.End();
    segment();
    lines.End();
    // A null material goes back to having none for the batches that follow, instead of keeping the
    // last one set.
    lines.SetMaterial(nullptr);
    segment();
    lines.End();
    // The first batch was open when the material was set and must still have none; only the second
    // carries it.
    ASSERT_EQ(list.lines.size(), 3u);
    EXPECT_EQ(list.lines[0].material, nullptr);
    EXPECT_EQ(list.lines[1].material, material);
    EXPECT_EQ(list.lines[2].material, nullptr);
}

// --- Primitives -----------------------------------------------------------

TEST(Primitives, CubeIsAUnitBoxWithFlatFacesAndACollider) {
    SceneFixture f;
    SceneObject& parent = f.scene.CreateObject("parent");
    SceneObject& cube = CreateCube(f.scene, "Cube", &parent);
    EXPECT_EQ(cube.Name(), "Cube");
    EXPECT_EQ(cube.Parent(), &parent);

    const auto* holder = cube.GetComponent<MeshHolder>();
    ASSERT_NE(holder, nullptr);
    const Mesh& mesh = *holder->mesh;
    // Six faces with four corners each. Corners are not shared between faces, because each face
    // needs its own normal at them. Two triangles per face make 12.
    EXPECT_EQ(mesh.Vertices().size(), 24u);
    EXPECT_EQ(mesh.TriangleCount(), 12u);
    ASSERT_EQ(mesh.Normals().size(), 24u);
    ASSERT_EQ(mesh.Uv().size(), 24u);
    EXPECT_EQ(mesh.GetBounds().center, Vec3());
    // The cube spans -0.5 to 0.5 on each axis, which is where the 0.5 in the loop below comes
    // from.
    EXPECT_EQ(mesh.GetBounds().Size(), Vec3(1, 1, 1));
    for (size_t i = 0; i < 24; ++i) {
        const Vec3& v = mesh.Vertices()[i];
        const Vec3& n = mesh.Normals()[i];
        // Every vertex lies on the face its normal names.
        EXPECT_FLOAT_EQ(Vec3::Dot(v, n), 0.5f) << "vertex " << i;
        EXPECT_TRUE(mesh.Uv()[i].x == 0 || mesh.Uv()[i].x == 1);
        EXPECT_TRUE(mesh.Uv()[i].y == 0 || mesh.Uv()[i].y == 1);
    }
    // The winding agrees with the stored normals: every face fronts outwards.
    Mesh rewound = mesh;
    // Works on a copy, so the normals of the stored mesh remain as the reference. As no corner is
    // shared between faces, recalculating smooths nothing and must give the flat normals again.
    rewound.RecalculateNormals();
    for (size_t i = 0; i < 24; ++i) ExpectNear(rewound.Normals()[i], mesh.Normals()[i]);

    const auto* collider = cube.GetComponent<BoxCollider>();
    ASSERT_NE(collider, nullptr);
    // The collider matches the mesh's bounds exactly: same size, same centre.
    EXPECT_EQ(collider->size, Vec3(1, 1, 1));
    EXPECT_EQ(collider->center, Vec3());
    const auto* renderer = cube.GetComponent<MeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    ASSERT_EQ(renderer->sharedMaterials.size(), 1u);
    EXPECT_EQ(&renderer->sharedMaterials[0]->GetShader(), &Shader::Standard());
}

TEST(Primitives, PlaneIsTenByTenFacingUpWithAFlatCollider) {
    SceneFixture f;
    SceneObject& plane = CreatePlane(f.scene, "Plane");
    EXPECT_EQ(plane.Parent(), nullptr);
    const Mesh& mesh = *plane.GetComponent<MeshHolder>()->mesh;
    // A grid of 11 by 11 vertices makes 10 by 10 cells, and two triangles per cell make 200.
    EXPECT_EQ(mesh.Vertices().size(), 121u);
    EXPECT_EQ(mesh.TriangleCount(), 200u);
    EXPECT_EQ(mesh.GetBounds().center, Vec3());
    EXPECT_EQ(mesh.GetBounds().Size(), Vec3(10, 0, 10));
    ASSERT_EQ(mesh.Uv().size(), mesh.Vertices().size());
    for (size_t i = 0; i < mesh.Vertices().size(); ++i) {
        const Vec3& v = mesh.Vertices()[i];
        // uv runs 0..1 from the (-x, -z) corner to the (+x, +z) one.
        EXPECT_NEAR(mesh.Uv()[i].x, (v.x + 5) / 10, 1e-6f);
        // The second coordinate comes from z, as the plane has no height: z = -5 gives 0, z = 0
        // gives 0.5 and z = 5 gives 1.
        EXPECT_NEAR(mesh.Uv()[i].y, (v.z + 5) / 10, 1e-6f);
        EXPECT_EQ(mesh.Normals()[i], Vec3::Up());
    }
    Mesh rewound = mesh;
    rewound.RecalculateNormals();
    // Neighbouring cells share vertices here, but they all lie in one plane, so the averaged
    // normals still point straight up.
    for (const Vec3& normal : rewound.Normals()) ExpectNear(normal, Vec3::Up());
    // The collider has no thickness, like the mesh it covers.
    EXPECT_EQ(plane.GetComponent<BoxCollider>()->size, Vec3(10, 0, 10));
}

TEST(Primitives, EachPrimitiveHasItsOwnMeshAndMaterialAndIsDrawn) {
    SceneFixture f;
    f.scene.CreateObject("camera").AddComponent<Camera>();
    SceneObject& a = CreateCube(f.scene, "a");
    SceneObject& b = CreateCube(f.scene, "b");
    auto* rendererA = a.GetComponent<MeshRenderer>();
    auto* rendererB = b.GetComponent<MeshRenderer>();
    // With a material and a mesh of its own, one cube can be recoloured or reshaped without
    // changing the other.
    EXPECT_NE(rendererA->sharedMaterials[0], rendererB->sharedMaterials[0]);
    EXPECT_NE(a.GetComponent<MeshHolder>()->mesh, b.GetComponent<MeshHolder>()->mesh);
    CreatePlane(f.scene, "plane");

    f.Frames();
    const std::vector<MeshDraw>& draws = f.scene.LastFrame()[0].meshes;
    // Two cubes and a plane, each with a single material, give one draw apiece.
    ASSERT_EQ(draws.size(), 3u);
    for (const MeshDraw& draw : draws) EXPECT_EQ(draw.renderQueue, 2000);
}

// --- BoxCollider ----------------------------------------------------------

TEST(BoxCollider, WorldBoundsEncloseTheTransformedBox) {
    // Half the width of a unit box turned by 45 degrees: 0.5 * cos(45) + 0.5 * sin(45), about
    // 0.707.
    const float half = std::sqrt(2.0f) / 2;
    struct Case {
        const char* label;
        Vec3 position;
        Vec3 euler;
        Vec3 scale;
        Vec3 center;
        Vec3 size;
        Vec3 worldCenter;
        Vec3 worldExtents;
    };
    // The second row by hand: the centre is (1, 1, 1) * (2, 3, 4) + (10, 0, -2) = (12, 3, 2), and
    // the half size (0.5, 1, 0.5) scales to (1, 3, 2). In the third, the quarter turn takes +x to
    // -z, so the centre lands on (0, 0, -1). Extents are never negative, whether the size or the
    // scale is.
    const Case cases[] = {
        {"identity", {}, {}, {1, 1, 1}, {}, {1, 1, 1}, {}, {0.5f, 0.5f, 0.5f}},
        {"moved and scaled", {10, 0, -2}, {}, {2, 3, 4}, {1, 1, 1}, {1, 2, 1}, {12, 3, 2}, {1, 3, 2}},
        {"quarter turn about y swaps x and z", {}, {0, 90, 0}, {1, 1, 1}, {1, 0, 0}, {2, 1, 4}, {0, 0, -1},
         {2, 0.5f, 1}},
        {"eighth turn about y", {}, {0, 45, 0}, {1, 1, 1}, {}, {1, 1, 1}, {}, {half, 0.5f, half}},
        {"negative size counts as its magnitude", {}, {}, {1, 1, 1}, {}, {-2, 1, -4}, {}, {1, 0.5f, 2}},
        {"mirrored by a negative scale", {}, {}, {-1, 1, 1}, {1, 0, 0}, {1, 1, 1}, {-1, 0, 0}, {0.5f, 0.5f, 0.5f}},
        {"flat plane collider", {}, {}, {1, 1, 1}, {}, {10, 0, 10}, {}, {5, 0, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A new scene for each row, so no placement carries over to the next one.
        SceneFixture f;
        SceneObject& object = f.scene.CreateObject("box");
        object.transform.SetLocalPosition(c.position);
        object.transform.SetLocalEulerAngles(c.euler);
        object.transform.SetLocalScale(c.scale);
        auto& collider = object.AddComponent<BoxCollider>();
        // Set after the object has been placed: the world bounds must come from the collider's
        // values at the time of the call.
        collider.center = c.center;
        collider.size = c.size;
        const Bounds bounds = collider.WorldBounds();
        ExpectNear(bounds.center, c.worldCenter);
        ExpectNear(bounds.extents, c.worldExtents);
    }
}

TEST(BoxCollider, ParentPlacementCountsAndClonesKeepTheBox) {
    SceneFixture f;
    SceneObject& prototype = f.scene.CreateTemplate("prototype");
    auto& collider = prototype.AddComponent<BoxCollider>();
    // The half size 1 and the centre height 1 both double under the parent's scale of 2. Adding
    // the parent's x of 5 gives the centre (5, 2, 0) and extents of 2.
    collider.center = {0, 1, 0};
    collider.size = {2, 2, 2};
    SceneObject& parent = f.scene.CreateObject("parent");
    parent.transform.SetLocalPosition({5, 0, 0});
    parent.transform.SetLocalScale({2, 2, 2});
    // Instantiated directly under the scaled parent, so the clone's bounds must include a
    // placement that its template never had.
    auto* clone = f.scene.Instantiate(prototype, &parent).GetComponent<BoxCollider>();
    ASSERT_NE(clone, nullptr);
    const Bounds bounds = clone->WorldBounds();
    ExpectNear(bounds.center, {5, 2, 0});
    ExpectNear(bounds.extents, {2, 2, 2});
}

// --- Texture --------------------------------------------------------------

TEST(Texture, SizesAreClampedAndPixelsStartTransparent) {
    struct Case {
        int width;
        int height;
        int clampedWidth;
        int clampedHeight;
    };
    // Each side is clamped by itself: a zero or negative side becomes 1 and one that is too large
    // becomes the maximum, while the other side keeps its value.
    const Case cases[] = {
        {4, 2, 4, 2},
        {0, 0, 1, 1},
        {-5, 3, 1, 3},
        {Texture::MAX_TEXTURE_SIZE + 1, 1, Texture::MAX_TEXTURE_SIZE, 1},
        {1, std::numeric_limits<int>::max(), 1, Texture::MAX_TEXTURE_SIZE},
    };
    for (const Case& c : cases) {
        const Texture texture(c.width, c.height);
        EXPECT_EQ(texture.Width(), c.clampedWidth) << c.width << "x" << c.height;
        EXPECT_EQ(texture.Height(), c.clampedHeight) << c.width << "x" << c.height;
        // Four bytes for each pixel. The cast comes first, so the whole product is computed in
        // size_t and not in int.
        ASSERT_EQ(texture.Pixels().size(), static_cast<size_t>(c.clampedWidth) * c.clampedHeight * 4);
        EXPECT_TRUE(std::all_of(texture.Pixels().begin(), texture.Pixels().end(), [](uint8_t b) { return b == 0; }));
    }
}

TEST(Texture, SetPixelsReplacesSizeAndFitsTheBytesToIt) {
    Texture texture(2, 2);
    // Taken before the change, so that the version has to rise because of SetPixels itself.
    const uint64_t before = texture.Version();
    // One by two pixels need 1 * 2 * 4 = 8 bytes, so the 9 and the 10 are cut off.
    texture.SetPixels(1, 2, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});  // two bytes too many
    EXPECT_GT(texture.Version(), before);
    EXPECT_EQ(texture.Width(), 1);
    EXPECT_EQ(texture.Height(), 2);
    EXPECT_EQ(texture.Pixels(), (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8}));
    // The area stays at two pixels, but only the first is supplied; the second must be filled with
    // zeros and not keep the 5, 6, 7, 8 of the previous image.
    texture.SetPixels(2, 1, {9, 9, 9, 9});  // four bytes too few: transparent black
    EXPECT_EQ(texture.Pixels(), (std::vector<uint8_t>{9, 9, 9, 9, 0, 0, 0, 0}));
}

}  // namespace
}  // namespace siteview::testing
