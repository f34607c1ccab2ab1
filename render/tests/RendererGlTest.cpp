// Renderer behaviour on a headless context: picture orientation and pixel
// mapping, clearing, alpha, several cameras, draw counts and the GPU caches.
#include <gtest/gtest.h>


#include "engine/draw/LineMesh.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/Mesh.h"
#include "engine/graphics/Shader.h"
#include "engine/graphics/Texture.h"
#include "render/tests/GlTestSupport.h"

namespace siteview::testing {
namespace {

// Renders small hand-built frame lists on a headless context and checks chosen pixels and the
// frame's counters. A test starts from a pixel-space list or one with a camera, adds meshes,
// lines, overlay or gui items, calls Render, then reads the Picture or LastFrameStats. The stats
// describe the latest frame, so they must be read or copied before the next Render. Cache sizes
// are compared with an earlier frame's, not with fixed numbers. The last test checks only the
// context's own size limits.
constexpr int SIZE = 32;

// Two triangles over the pixel rectangle, wound clockwise on the screen.
std::shared_ptr<Mesh> ScreenRect(float x0, float y0, float x1, float y1, float z = 0) {
    // The corners run bottom left, top left, top right, bottom right, which with y upwards makes
    // both 0, 1, 2 and 0, 2, 3 clockwise. Units are those of the list: pixels in the overlay,
    // world units under WorldList's camera.
    auto mesh = std::make_shared<Mesh>();
    mesh->SetVertices({{x0, y0, z}, {x0, y1, z}, {x1, y1, z}, {x1, y0, z}});
    mesh->SetUv({{0, 0}, {0, 1}, {1, 1}, {1, 0}});
    mesh->SetTriangles({0, 1, 2, 0, 2, 3});
    return mesh;
}

// Sets no camera matrices, which is enough for overlay and gui items, as they are placed in
// pixels. Meshes and lines need WorldList.
FrameDrawList ScreenList(int width = SIZE, int height = SIZE) {
    FrameDrawList list;
    list.viewportWidth = width;
    list.viewportHeight = height;
    list.clearColor = Color::Black();
    return list;
}

// A list whose camera maps world x, y in [-1, 1] to the whole view and looks down +z.
FrameDrawList WorldList() {
    FrameDrawList list = ScreenList();
    // A pixel is 2 / 32 = 0.0625 world units wide. Only depths from 0.1 to 100 are seen, so
    // ScreenRect's default z of 0 would be clipped here.
    list.projection = Mat4::Orthographic(-1, 1, -1, 1, 0.1f, 100);
    list.view = Mat4::Identity();
    return list;
}

// The quads carry no vertex colours, which then count as white, so the material's colour alone
// decides the pixel.
std::shared_ptr<Material> Unlit(const Color& color) {
    auto material = std::make_shared<Material>(Shader::UnlitVertexColor());
    material->color = color;
    return material;
}

// The tolerance lets a channel be off by two 8-bit steps for rounding, but not by three.
void ExpectNear(const Color& actual, const Color& expected, float tolerance = 2.5f / 255) {
    EXPECT_NEAR(actual.r, expected.r, tolerance);
    EXPECT_NEAR(actual.g, expected.g, tolerance);
    EXPECT_NEAR(actual.b, expected.b, tolerance);
    EXPECT_NEAR(actual.a, expected.a, tolerance);
}

class RendererGlTest : public GlTest {};

TEST_F(RendererGlTest, NoListsGiveTheDefaultClearColour) {
    // Without a list there is no clear colour to take, so the one a default FrameDrawList holds is
    // expected, in opposite corners of the target.
    const Picture picture = Render({}, SIZE, SIZE);
    const Color clear = FrameDrawList{}.clearColor;
    ExpectNear(picture.At(0, 0), clear);
    ExpectNear(picture.At(SIZE - 1, SIZE - 1), clear);
}

TEST_F(RendererGlTest, OverlayPixelsFromTheBottomLeftAndGuiFromTheTopLeft) {
    FrameDrawList list = ScreenList();
    list.overlay.push_back({ScreenRect(0, 0, 16, 8), nullptr, Color::Red()});
    auto white = std::make_shared<Texture>(1, 1);
    white->SetPixels(1, 1, {255, 255, 255, 255});
    // Gui y counts down from the top, so a height of 4 covers picture rows 31 to 28; row 27,
    // checked below as SIZE - 5, stays black.
    list.gui.push_back({0, 0, 8, 4, white, Color::Green()});
    const Picture picture = Render(std::span(&list, 1), SIZE, SIZE);
    // Row 0 of the picture is the bottom of the view, and the overlay's pixel edges are exact.
    ExpectNear(picture.At(0, 0), Color::Red());
    ExpectNear(picture.At(15, 7), Color::Red());
    ExpectNear(picture.At(16, 7), Color::Black());
    ExpectNear(picture.At(15, 8), Color::Black());
    ExpectNear(picture.At(0, SIZE - 1), Color::Green());
    ExpectNear(picture.At(7, SIZE - 4), Color::Green());
    ExpectNear(picture.At(8, SIZE - 4), Color::Black());
    ExpectNear(picture.At(7, SIZE - 5), Color::Black());
}

TEST_F(RendererGlTest, BlendedDrawsLeaveTheTargetOpaque) {
    FrameDrawList list = ScreenList();
    list.clearColor = Color(0, 0, 1, 0);  // a transparent clear colour is drawn opaque
    list.overlay.push_back({ScreenRect(0, 0, SIZE, SIZE), nullptr, Color(1, 0, 0, 0.25f)});
    const Picture picture = Render(std::span(&list, 1), SIZE, SIZE);
    // Red at 0.25 over blue leaves 0.25 red and 0.75 blue. Blending alpha by the same factors
    // would give 0.25 x 0.25 + 0.75 x 1 = 0.8125, so alpha needs its own treatment to stay 1.
    ExpectNear(picture.At(5, 5), Color(0.25f, 0, 0.75f, 1));
}

TEST_F(RendererGlTest, LaterCamerasClearOnlyDepth) {
    FrameDrawList first = WorldList();
    first.meshes.push_back({ScreenRect(-1, -1, 1, 1, 1), Unlit(Color::Red()), Mat4::Identity(), 2000});
    // Farther than the first camera's quad, yet drawn over it: depth was cleared in between.
    FrameDrawList second = WorldList();
    // Green must show nowhere: if the second list cleared colour as well, the first camera's red
    // would be lost at the far corner.
    second.clearColor = Color::Green();
    // Covers only the lower left quarter, pixels 0 to 15 each way, so the red of the first list
    // can still be seen beside it.
    second.meshes.push_back({ScreenRect(-1, -1, 0, 0, 50), Unlit(Color::Blue()), Mat4::Identity(), 2000});
    const FrameDrawList lists[] = {first, second};
    const Picture picture = Render(lists, SIZE, SIZE);
    ExpectNear(picture.At(4, 4), Color::Blue());
    ExpectNear(picture.At(SIZE - 4, SIZE - 4), Color::Red());
}

TEST_F(RendererGlTest, OpaqueDepthHidesWhatIsBehind) {
    FrameDrawList list = WorldList();
    // The far quad is recorded last but lies behind the near one.
    list.meshes.push_back({ScreenRect(-1, -1, 1, 1, 2), Unlit(Color::Red()), Mat4::Identity(), 2000});
    // Both quads use queue 2000, so the queue does not separate them and depth must: 2 is nearer
    // than 9.
    list.meshes.push_back({ScreenRect(-1, -1, 1, 1, 9), Unlit(Color::Blue()), Mat4::Identity(), 2000});
    const Picture picture = Render(std::span(&list, 1), SIZE, SIZE);
    ExpectNear(picture.At(16, 16), Color::Red());
}

TEST_F(RendererGlTest, BackFacesAreCulledAndMirroringFlipsThem) {
    FrameDrawList list = WorldList();
    // Keeps its default colour, which is why both halves are expected to be white.
    auto material = std::make_shared<Material>(Shader::UnlitVertexColor());
    // Wound clockwise on the screen: a front face. Mirrored in x it would turn its back, but the renderer flips the winding.
    list.meshes.push_back({ScreenRect(-1, -1, 0, 1, 2), material, Mat4::Identity(), 2000});
    list.meshes.push_back({ScreenRect(-1, -1, 0, 1, 2), material, Mat4::Scale({-1, 1, 1}), 2000});
    // Wound anticlockwise and nearer: its back, culled.
    auto backwards = ScreenRect(-1, -1, 1, 1, 1);
    // Exchanging two corners of each triangle reverses the winding. At z 1 this quad would cover
    // both white halves with red if it were drawn.
    backwards->SetTriangles({0, 2, 1, 0, 3, 2});
    list.meshes.push_back({backwards, Unlit(Color::Red()), Mat4::Identity(), 2000});
    const Picture picture = Render(std::span(&list, 1), SIZE, SIZE);
    ExpectNear(picture.At(4, 16), Color::White());
    ExpectNear(picture.At(SIZE - 4, 16), Color::White());
}

TEST_F(RendererGlTest, CountsOneDrawCallPerDrawnItem) {
    FrameDrawList list = WorldList();
    auto quad = ScreenRect(-1, -1, 1, 1, 3);
    // Has no vertices or triangles, so its item below must cost no draw call.
    auto empty = std::make_shared<Mesh>();
    list.meshes.push_back({quad, Unlit(Color::Red()), Mat4::Identity(), 2000});
    list.meshes.push_back({quad, Unlit(Color::Blue()), Mat4::Identity(), 3000});
    list.meshes.push_back({empty, Unlit(Color::Blue()), Mat4::Identity(), 2000});
    list.lines.push_back({Mat4::Identity(), nullptr, {{{-1, 0, 1}, Color::White()}, {{1, 0, 1}, Color::White()}}});
    list.lines.push_back({Mat4::Identity(), nullptr, {{{0, -1, 1}, Color::White()}}});  // no whole segment
    list.overlay.push_back({ScreenRect(0, 0, 4, 4), nullptr, Color::White()});
    list.gui.push_back({0, 0, 4, 4, nullptr, Color::White()});
    Render(std::span(&list, 1), SIZE, SIZE);
    // Two quads, one line item, one overlay and one gui item. The quads share a mesh but are still
    // drawn separately, and a missing texture does not stop an item from being drawn.
    EXPECT_EQ(GetRenderer().LastFrameStats().drawCalls, 5);
}

TEST_F(RendererGlTest, UploadsOnceReuploadsOnChangeAndFreesWhatIsGone) {
    FrameDrawList list = ScreenList();
    auto mesh = ScreenRect(0, 0, 8, 8);
    auto texture = std::make_shared<Texture>(2, 2);
    list.overlay.push_back({mesh, texture, Color::White()});
    Render(std::span(&list, 1), SIZE, SIZE);
    // A copy, since later frames are compared with it after the renderer's own stats have moved
    // on.
    const RenderStats first = GetRenderer().LastFrameStats();
    EXPECT_EQ(first.meshUploads, 1);
    EXPECT_EQ(first.textureUploads, 1);

    Render(std::span(&list, 1), SIZE, SIZE);
    EXPECT_EQ(GetRenderer().LastFrameStats().meshUploads, 0);
    EXPECT_EQ(GetRenderer().LastFrameStats().textureUploads, 0);

    // The mesh and texture are changed in place behind the pointers the list already holds, so the
    // renderer has to notice new contents in known objects. Two setters on the mesh still make one
    // upload.
    mesh->SetVertices({{0, 0, 0}, {0, 16, 0}, {16, 16, 0}, {16, 0, 0}});
    mesh->SetTriangles({0, 1, 2, 0, 2, 3});
    texture->SetPixels(2, 2, std::vector<uint8_t>(16, 255));
    const Picture changed = Render(std::span(&list, 1), SIZE, SIZE);
    EXPECT_EQ(GetRenderer().LastFrameStats().meshUploads, 1);
    EXPECT_EQ(GetRenderer().LastFrameStats().textureUploads, 1);
    // Outside the old 8 x 8 quad but inside the new 16 x 16 one, so old vertices would leave it
    // black.
    ExpectNear(changed.At(12, 12), Color::White());

    // The list shares ownership of both objects. It must let go as well as the two locals, or they
    // would live on and their cache entries with them.
    list.overlay.clear();
    mesh.reset();
    texture.reset();
    Render(std::span(&list, 1), SIZE, SIZE);
    EXPECT_EQ(GetRenderer().LastFrameStats().cachedMeshes, first.cachedMeshes - 1);
    EXPECT_EQ(GetRenderer().LastFrameStats().cachedTextures, first.cachedTextures - 1);
}

TEST_F(RendererGlTest, LineMeshesDrawInRecordingOrderAmongRecordedLinesAndUploadOnce) {
    // Rows at pixel centres: y = 0.53125 is row 24, y = -0.46875 row 8.
    constexpr float HIGH = 0.53125f;
    constexpr float LOW = -0.46875f;
    // A line across the full width at z 1, the depth every line here has, so nearness cannot
    // decide which one ends on top.
    auto line = [](float y, Color color) {
        return LineVertices{{{-1, y, 1}, color}, {{1, y, 1}, color}};
    };
    // Recorded twice below but uploaded once, as both items refer to this one object.
    auto blue = std::make_shared<const LineMesh>(std::vector<LineVertex>{{{-1, HIGH, 1}, Color::Blue()},
                                                                          {{1, HIGH, 1}, Color::Blue()}});
    FrameDrawList list = WorldList();
    list.lines.push_back({Mat4::Identity(), nullptr, line(HIGH, Color::Red())});
    list.lines.push_back({Mat4::Identity(), nullptr, LineVertices(blue)});  // over the red line
    list.lines.push_back({Mat4::Identity(), nullptr, line(LOW, Color::Green())});
    // The same mesh again, moved down onto the green line by its matrix.
    list.lines.push_back({Mat4::Translate({0, LOW - HIGH, 0}), nullptr, LineVertices(blue)});
    // Row 8 now holds green, the blue mesh moved down by one unit, which is 16 rows, and this red,
    // which must win. Drawing line meshes after all recorded lines would turn row 8 blue; drawing
    // them before would turn row 24 red.
    list.lines.push_back({Mat4::Identity(), nullptr, line(LOW, Color::Red())});

    const Picture picture = Render(std::span(&list, 1), SIZE, SIZE);
    ExpectNear(picture.At(16, 24), Color::Blue());
    ExpectNear(picture.At(16, 8), Color::Red());
    const RenderStats first = GetRenderer().LastFrameStats();
    EXPECT_EQ(first.lineMeshUploads, 1);
    // One call for each of the five items: neighbours are not merged, even with equal matrices.
    EXPECT_EQ(first.drawCalls, 5);

    Render(std::span(&list, 1), SIZE, SIZE);
    EXPECT_EQ(GetRenderer().LastFrameStats().lineMeshUploads, 0);

    // The recorded items keep the line mesh alive too, so both they and the local pointer must go
    // before its entry can be freed.
    list.lines.clear();
    blue.reset();
    Render(std::span(&list, 1), SIZE, SIZE);
    EXPECT_EQ(GetRenderer().LastFrameStats().cachedLineMeshes, first.cachedLineMeshes - 1);
}

TEST_F(RendererGlTest, MalformedMeshesDrawWhatIsValid) {
    FrameDrawList list = ScreenList();
    auto mesh = ScreenRect(0, 0, 8, 8);
    mesh->SetNormals({Vec3::Up()});          // wrong length: the default is used
    mesh->SetColors({Color::Red(), Color::Red()});  // wrong length: white
    list.overlay.push_back({mesh, nullptr, Color::White()});
    // An item with no mesh is passed over without stopping the frame.
    list.overlay.push_back({nullptr, nullptr, Color::White()});
    const Picture picture = Render(std::span(&list, 1), SIZE, SIZE);
    ExpectNear(picture.At(4, 4), Color::White());
}

TEST_F(RendererGlTest, MultisamplingSoftensEdges) {
    if (Context().Samples() == 0) GTEST_SKIP() << "the context offers no multisampling";
    FrameDrawList list = ScreenList();
    auto triangle = std::make_shared<Mesh>();
    // The sloping edge runs from the top left to the bottom right corner. The centre of pixel (x,
    // 31 - x) lies exactly on it, since x + 0.5 + 31.5 - x = 32, so these pixels are partly
    // covered.
    triangle->SetVertices({{0, 0, 0}, {0, 32, 0}, {32, 0, 0}});
    triangle->SetTriangles({0, 1, 2});
    list.overlay.push_back({triangle, nullptr, Color::White()});
    const Picture picture = Render(std::span(&list, 1), SIZE, SIZE);
    int partial = 0;
    for (int x = 0; x < SIZE; ++x) {
        // Without multisampling each of these would be fully black or fully white.
        const float value = picture.At(x, SIZE - 1 - x).r;
        if (value > 0.1f && value < 0.9f) ++partial;
    }
    // At least 17 of the 32 must be grey; not all, as where the samples sit in a pixel is up to
    // the driver.
    EXPECT_GT(partial, SIZE / 2);
}

TEST(EglHeadlessContext, ClampsSizes) {
    auto context = EglHeadlessContext::Create(0, -5);
    ASSERT_TRUE(context);
    EXPECT_EQ(context->Width(), 1);
    EXPECT_EQ(context->Height(), 1);
    // Each side is limited by itself: the width drops to the largest allowed while the height of 3
    // is kept, which also keeps the read-back below small.
    context->Resize(1 << 30, 3);
    EXPECT_EQ(context->Width(), context->MaxSize());
    EXPECT_EQ(context->Height(), 3);
    EXPECT_EQ(context->ReadPixels().size(), static_cast<size_t>(context->MaxSize()) * 3 * 4);
}

}  // namespace
}  // namespace siteview::testing
