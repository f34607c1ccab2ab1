// Golden images: small scenes built in code, recorded by the engine and drawn
// by the renderer, compared with render/tests/golden/*.png (see GlTestSupport).
//   - a lit cube in each render mode of the standard shader, over a checked
//     backdrop: opaque hides it, cut-out cuts at alpha 0.5, fade blends,
//     transparent premultiplies;
//   - alpha-blended lines that do not write depth;
//   - overlay text and images, and a GUI texture;
//   - a custom-mesh graphic.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <ostream>

#include "engine/camera/Camera.h"
#include "engine/draw/GuiRecorder.h"
#include "engine/draw/LineRecorder.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/Primitives.h"
#include "engine/graphics/Texture.h"
#include "engine/scene/Scene.h"
#include "engine/time/VirtualClock.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"
#include "render/tests/GlTestSupport.h"

namespace siteview::testing {
namespace {

constexpr int WIDTH = 160;
constexpr int HEIGHT = 120;
constexpr Color CUBE_COLOR{0.25f, 0.6f, 1.0f, 0.45f};

std::shared_ptr<Texture> Checker() {
    return MakeTexture(64, [](int x, int y) -> std::array<uint8_t, 4> {
        const bool light = ((x / 8) + (y / 8)) % 2 == 0;
        return light ? std::array<uint8_t, 4>{240, 220, 150, 255} : std::array<uint8_t, 4>{40, 45, 62, 255};
    });
}

// White, in vertical stripes of alpha 0.35 and 0.65: half of it falls below the cut-off.
std::shared_ptr<Texture> AlphaStripes() {
    return MakeTexture(64, [](int x, int) -> std::array<uint8_t, 4> {
        return {255, 255, 255, static_cast<uint8_t>((x / 16) % 2 == 0 ? 89 : 166)};
    });
}

// Red to yellow across, fading in from half transparent at the bottom.
std::shared_ptr<Texture> Gradient() {
    return MakeTexture(32, [](int x, int y) -> std::array<uint8_t, 4> {
        return {230, static_cast<uint8_t>(40 + x * 6), 60, static_cast<uint8_t>(128 + y * 4)};
    });
}

enum class RenderMode { Opaque, Cutout, Fade, Transparent };

// The material states that choose each render mode of the standard shader.
void SetRenderMode(Material& material, RenderMode mode) {
    const bool blended = mode == RenderMode::Fade || mode == RenderMode::Transparent;
    material.SetInt(MaterialInt::SourceBlend, mode == RenderMode::Fade ? 5 : 1);
    material.SetInt(MaterialInt::DestinationBlend, blended ? 10 : 0);
    material.SetInt(MaterialInt::DepthWrite, blended ? 0 : 1);
    if (mode == RenderMode::Cutout) material.EnableKeyword(MaterialKeyword::AlphaTest);
    if (mode == RenderMode::Fade) material.EnableKeyword(MaterialKeyword::AlphaBlend);
    if (mode == RenderMode::Transparent) material.EnableKeyword(MaterialKeyword::PremultipliedAlpha);
    material.renderQueue = mode == RenderMode::Opaque ? -1 : mode == RenderMode::Cutout ? 2450 : 3000;
}

// Draws three bands of lines around the cube at the origin, each line
// alpha-blended: red across in front, green across behind the cube, and blue
// up and down between the red band and the cube. The blue band is drawn
// after the red one and is farther away: it shows through only because lines
// write no depth.
class LineBands : public Cloneable<LineBands> {
protected:
    void OnAfterRender(const Camera&, LineRecorder& lines) override {
        Band(lines, Color(1, 0.25f, 0.2f, 0.7f), -1.2f, false);
        Band(lines, Color(0.3f, 1, 0.35f, 0.9f), 1.0f, false);
        Band(lines, Color(0.35f, 0.55f, 1, 0.8f), -0.9f, true);
    }

private:
    static void Band(LineRecorder& lines, const Color& color, float z, bool upright) {
        lines.Begin();
        lines.SetColor(color);
        for (int i = 0; i < 14; ++i) {
            const float offset = -0.45f + static_cast<float>(i) * 0.07f;
            if (upright) {
                lines.Vertex({offset, -1.2f, z});
                lines.Vertex({offset, 1.2f, z});
            } else {
                lines.Vertex({-1.6f, offset, z});
                lines.Vertex({1.6f, offset, z});
            }
        }
        lines.End();
    }
};

class GuiBadge : public Cloneable<GuiBadge> {
public:
    std::shared_ptr<const Texture> texture;

protected:
    void OnGui(GuiRecorder& gui) override { gui.DrawTexture(6, 6, 28, 28, texture, Color(1, 1, 1, 0.9f)); }
};

// A custom-mesh graphic: a ring filling its rectangle, its vertex colours
// running through the hues.
class HueRing : public Cloneable<HueRing, Graphic> {
public:
    void PopulateMesh(Mesh& mesh) override {
        constexpr int SEGMENTS = 48;
        const Rect rect = LocalRect();
        const Vec3 centre(rect.x + rect.width / 2, rect.y + rect.height / 2, 0);
        const float outer = std::min(rect.width, rect.height) / 2;
        const float inner = outer * 0.6f;
        std::vector<Vec3> vertices;
        std::vector<Color> colors;
        std::vector<uint32_t> triangles;
        for (int i = 0; i <= SEGMENTS; ++i) {
            const float angle = 2 * std::numbers::pi_v<float> * static_cast<float>(i) / SEGMENTS;
            const Vec3 direction(std::cos(angle), std::sin(angle), 0);
            vertices.push_back(centre + direction * inner);
            vertices.push_back(centre + direction * outer);
            const float hue = static_cast<float>(i) / SEGMENTS * 3;
            const Color color(std::clamp(std::abs(hue - 1.5f) - 0.5f, 0.0f, 1.0f),
                              std::clamp(1 - std::abs(hue - 1), 0.0f, 1.0f),
                              std::clamp(1 - std::abs(hue - 2), 0.0f, 1.0f));
            colors.push_back(color);
            colors.push_back(color);
            if (i == SEGMENTS) break;
            const auto at = static_cast<uint32_t>(2 * i);
            triangles.insert(triangles.end(), {at, at + 3, at + 1, at, at + 2, at + 3});
        }
        mesh.SetVertices(std::move(vertices));
        mesh.SetColors(std::move(colors));
        mesh.SetTriangles(std::move(triangles));
    }
};

class GoldenGlTest : public GlTest {
protected:
    GoldenGlTest() {
        scene_.SetScreenSize(WIDTH, HEIGHT);
        SceneObject& cameraObject = scene_.CreateObject("Camera");
        cameraObject.transform.SetPosition({0, 1.1f, -3.4f});
        cameraObject.transform.SetEulerAngles({15, 0, 0});
        Camera& camera = cameraObject.AddComponent<Camera>();
        camera.isMain = true;
        camera.fieldOfView = 45;
    }

    // A checked wall behind the origin, facing the camera.
    void AddBackdrop() {
        SceneObject& backdrop = CreatePlane(scene_, "Backdrop");
        backdrop.transform.SetPosition({0, 0.4f, 2.5f});
        backdrop.transform.SetEulerAngles({-90, 0, 0});
        backdrop.transform.SetLocalScale({0.7f, 1, 0.7f});
        backdrop.GetComponent<MeshRenderer>()->GetMaterial()->mainTexture = Checker();
    }

    Material& AddCube(const Vec3& position = {}) {
        SceneObject& cube = CreateCube(scene_, "Cube");
        cube.transform.SetPosition(position);
        cube.transform.SetEulerAngles({0, 35, 0});
        return *cube.GetComponent<MeshRenderer>()->GetMaterial();
    }

    SceneObject& AddCanvas() {
        SceneObject& canvas = scene_.CreateObject("Canvas");
        canvas.AddComponent<Canvas>();
        return canvas;
    }

    SceneObject& AddElement(SceneObject& canvas, const Vec3& position, Vec2 size) {
        SceneObject& element = scene_.CreateObject("Element", &canvas);
        UiRect& rect = UiRect::GetOrAdd(element);
        rect.SetSize(size);
        rect.SetScreenPosition(position);
        return element;
    }

    Picture Shoot() {
        clock_.Advance(1.0 / 60);
        scene_.RunFrame(1.0 / 60);
        return Render(scene_.LastFrame(), WIDTH, HEIGHT);
    }

    VirtualClock clock_;
    Scene scene_{clock_};
};

struct ModeCase {
    const char* name;
    RenderMode mode;

    friend void PrintTo(const ModeCase& mode, std::ostream* out) { *out << mode.name; }
};

class RenderModeGolden : public GoldenGlTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(RenderModeGolden, LitCubeOverBackdrop) {
    AddBackdrop();
    Material& material = AddCube();
    material.color = GetParam().mode == RenderMode::Cutout ? Color(CUBE_COLOR.r, CUBE_COLOR.g, CUBE_COLOR.b) : CUBE_COLOR;
    if (GetParam().mode == RenderMode::Cutout) material.mainTexture = AlphaStripes();
    SetRenderMode(material, GetParam().mode);
    EXPECT_TRUE(MatchesGolden(std::string("mode_") + GetParam().name, Shoot()));
}

INSTANTIATE_TEST_SUITE_P(Modes, RenderModeGolden,
                         ::testing::Values(ModeCase{"opaque", RenderMode::Opaque}, ModeCase{"cutout", RenderMode::Cutout},
                                           ModeCase{"fade", RenderMode::Fade},
                                           ModeCase{"transparent", RenderMode::Transparent}),
                         [](const ::testing::TestParamInfo<ModeCase>& info) { return std::string(info.param.name); });

TEST_F(GoldenGlTest, BlendedLinesWriteNoDepth) {
    AddCube().color = Color(0.9f, 0.9f, 0.92f);
    scene_.CreateObject("Lines").AddComponent<LineBands>();
    EXPECT_TRUE(MatchesGolden("lines", Shoot()));
}

TEST_F(GoldenGlTest, OverlayTextImagesAndGui) {
    AddCube().color = Color(0.85f, 0.55f, 0.3f);
    SceneObject& canvas = AddCanvas();
    Text& text = AddElement(canvas, {80, 100, 0}, {150, 30}).AddComponent<Text>();
    text.SetText("siteview");
    text.SetFontSize(24);
    text.SetAlignment(TextAlignment::MiddleCenter);
    SceneObject& turned = AddElement(canvas, {40, 34, 0}, {56, 26});
    turned.transform.SetLocalEulerAngles({0, 0, 20});
    turned.AddComponent<Image>().SetColor(Color(0.1f, 0.75f, 0.55f, 0.85f));
    AddElement(canvas, {124, 36, 0}, {44, 44}).AddComponent<Image>().SetTexture(Gradient());
    scene_.CreateObject("Badge").AddComponent<GuiBadge>().texture = Gradient();
    EXPECT_TRUE(MatchesGolden("overlay", Shoot()));
}

TEST_F(GoldenGlTest, CustomMeshGraphic) {
    AddBackdrop();
    SceneObject& canvas = AddCanvas();
    AddElement(canvas, {80, 60, 0}, {90, 90}).AddComponent<HueRing>().SetColor(Color(1, 1, 1, 0.9f));
    EXPECT_TRUE(MatchesGolden("custom_mesh", Shoot()));
}

}  // namespace
}  // namespace siteview::testing
