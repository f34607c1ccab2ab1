// DemoContent: the demo's objects, materials and overlay labels.
#include "apps/demo/DemoContent.h"

#include <array>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "apps/demo/DemoMarkers.h"
#include "engine/camera/Camera.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/Primitives.h"
#include "engine/graphics/Texture.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"
#include "site/SiteView.h"

namespace siteview {
namespace {

// Fills a view's scene for one picture: commands switch on the scene's own helpers, then the
// ground texture, the camera, the cubes, the markers and finally the overlay labels are added. One
// table of cubes drives both the objects and their labels, and each entry's mode is turned into
// blend, depth and keyword settings on the cube's material. The view needs its size beforehand,
// because labels are placed in screen pixels, and the camera must stand in place before cube
// positions are projected through it.
enum class RenderMode { Opaque, Cutout, Fade, Transparent };

struct DemoCube {
    const char* label;
    RenderMode mode;
    Color color;
    float x;
};

// Centres lie 2.4 apart, symmetric about x = 0. A cube of 1.4 turned by 30 degrees spans about
// 1.91 in x, which leaves a gap of roughly 0.49. The pins in DemoMarkers repeat the x of the first
// and third cubes and the row's z as text, so moving a cube means changing them too.
constexpr std::array<DemoCube, 4> CUBES{{
    {"opaque", RenderMode::Opaque, {0.95f, 0.55f, 0.2f, 1}, -3.6f},
    {"cut-out", RenderMode::Cutout, {0.35f, 0.8f, 0.4f, 1}, -1.2f},
    {"fade", RenderMode::Fade, {0.25f, 0.55f, 1.0f, 0.5f}, 1.2f},
    {"transparent", RenderMode::Transparent, {0.75f, 0.4f, 0.95f, 0.35f}, 3.6f},
}};
constexpr float CUBE_ROW_Z = 2.5f;
constexpr float CUBE_SIZE = 1.4f;
constexpr Color LABEL_COLOR{0.12f, 0.16f, 0.24f, 1};

// White, with horizontal bars of alpha 0.2 and 1: the cut-out drops every other bar.
std::shared_ptr<Texture> Bars() {
    constexpr int SIDE = 64;
    std::vector<uint8_t> rgba;
    for (int y = 0; y < SIDE; ++y) {
        // Bars are 8 rows high: rows 0 to 7 get alpha 255, rows 8 to 15 get 50 (about 0.2), and so
        // on through 64 rows.
        const uint8_t alpha = (y / 8) % 2 == 0 ? 255 : 50;
        for (int x = 0; x < SIDE; ++x) rgba.insert(rgba.end(), {255, 255, 255, alpha});
    }
    auto texture = std::make_shared<Texture>(SIDE, SIDE);
    texture->SetPixels(SIDE, SIDE, std::move(rgba));
    return texture;
}

void SetRenderMode(Material& material, RenderMode mode) {
    // Opaque and Cutout replace what is behind them (one, zero). Fade weights its colour by alpha
    // while blending, whereas Transparent adds its colour at full weight and so relies on
    // PremultipliedAlpha to have scaled it beforehand.
    const bool blended = mode == RenderMode::Fade || mode == RenderMode::Transparent;
    material.SetInt(MaterialInt::SourceBlend, mode == RenderMode::Fade ? Material::BLEND_SOURCE_ALPHA
                                                                       : Material::BLEND_ONE);
    material.SetInt(MaterialInt::DestinationBlend,
                    blended ? Material::BLEND_ONE_MINUS_SOURCE_ALPHA : Material::BLEND_ZERO);
    // A blended surface leaves depth alone, so that it does not hide surfaces drawn after it that
    // should show through.
    material.SetInt(MaterialInt::DepthWrite, blended ? 0 : 1);
    switch (mode) {
        case RenderMode::Opaque: break;
        case RenderMode::Cutout:
            material.EnableKeyword(MaterialKeyword::AlphaTest);
            // With the bars cut away the inside of the cube can be seen, so back faces have to be
            // drawn too.
            material.SetInt(MaterialInt::Cull, Material::CULL_OFF);
            material.mainTexture = Bars();
            material.renderQueue = 2450;
            break;
        case RenderMode::Fade:
            material.EnableKeyword(MaterialKeyword::AlphaBlend);
            material.renderQueue = 3000;
            break;
        case RenderMode::Transparent:
            material.EnableKeyword(MaterialKeyword::PremultipliedAlpha);
            material.renderQueue = 3000;
            break;
    }
}

// A light ground with a darker line every unit, 10 x 10 units on the plane.
std::shared_ptr<Texture> Grid() {
    constexpr int SIDE = 400;
    constexpr int CELL = SIDE / 10;
    std::vector<uint8_t> rgba;
    for (int y = 0; y < SIDE; ++y) {
        for (int x = 0; x < SIDE; ++x) {
            const bool line = x % CELL < 2 || y % CELL < 2 || x >= SIDE - 2 || y >= SIDE - 2;
            rgba.insert(rgba.end(), line ? std::initializer_list<uint8_t>{104, 116, 134, 255}
                                         : std::initializer_list<uint8_t>{170, 178, 188, 255});
        }
    }
    auto texture = std::make_shared<Texture>(SIDE, SIDE);
    texture->SetPixels(SIDE, SIDE, std::move(rgba));
    return texture;
}

// An overlay text line centred on a screen position.
void AddLabel(Scene& scene, SceneObject& canvas, const std::string& text, const Vec3& position, int fontSize,
              FontStyle style, const Color& color) {
    SceneObject& object = scene.CreateObject("DemoLabel", &canvas);
    UiRect& rect = UiRect::GetOrAdd(object);
    // The height follows the font: size 48 gives 76.8 and size 22 gives 35.2. The width is the
    // same for every label.
    rect.SetSize({360, static_cast<float>(fontSize) * 1.6f});
    rect.SetScreenPosition(position);
    Text& label = object.AddComponent<Text>();
    label.SetText(text);
    label.SetFontSize(fontSize);
    label.SetStyle(style);
    label.SetAlignment(TextAlignment::MiddleCenter);
    label.SetColor(color);
}

}  // namespace

void AddDemoContent(SiteView& view) {
    view.Send("Project", "ShowAxis", "true");
    view.Send("Project", "ShowAnchorCube", "true");
    view.Send("Project", "ShowAnchorPlane", "true");

    Scene& scene = view.GetScene();
    // Without a plane or its renderer the grid is skipped and the rest of the content is still
    // added.
    if (SceneObject* plane = view.Site().AnchorPlane()) {
        if (auto* renderer = plane->GetComponent<MeshRenderer>()) renderer->GetMaterial()->mainTexture = Grid();
    }
    Camera* camera = scene.MainCamera();
    if (camera != nullptr) {
        camera->GetTransform().SetPosition({1.6f, 4.4f, -5.6f});
        camera->GetTransform().SetEulerAngles({30, -9, 0});
    }

    for (const DemoCube& cube : CUBES) {
        SceneObject& object = CreateCube(scene, std::string("Demo ") + cube.label);
        // Half the cube's size as height, 0.7, rests its base on the ground at y = 0.
        object.transform.SetPosition({cube.x, CUBE_SIZE / 2, CUBE_ROW_Z});
        object.transform.SetEulerAngles({0, 30, 0});
        object.transform.SetLocalScale(Vec3::One() * CUBE_SIZE);
        Material& material = *object.GetComponent<MeshRenderer>()->GetMaterial();
        material.color = cube.color;
        SetRenderMode(material, cube.mode);
    }

    AddDemoMarkers(view);

    SceneObject* canvas = view.Site().Canvas();
    // The cubes and markers are already in the scene at this point; only the title and labels need
    // both a canvas and a camera.
    if (canvas == nullptr || camera == nullptr) return;
    const float width = static_cast<float>(scene.ScreenWidth());
    const float height = static_cast<float>(scene.ScreenHeight());
    // Screen y counts upwards from the bottom: at 1280 x 720 the title sits at (640, 664) and the
    // line below it at (640, 620).
    AddLabel(scene, *canvas, "siteview", {width / 2, height - 56, 0}, 48, FontStyle::Bold, Color::White());
    AddLabel(scene, *canvas, "an embeddable 3D site view", {width / 2, height - 100, 0}, 20, FontStyle::Italic,
             Color(0.85f, 0.9f, 1, 0.9f));
    for (const DemoCube& cube : CUBES) {
        // The label hangs from a ground point one cube size nearer the camera, z = 2.5 - 1.4 =
        // 1.1, and then 16 pixels lower, which keeps it clear of the cube's front.
        const Vec3 below = camera->WorldToScreenPoint({cube.x, 0, CUBE_ROW_Z - CUBE_SIZE});
        AddLabel(scene, *canvas, cube.label, {below.x, below.y - 16, 0}, 22, FontStyle::Normal, LABEL_COLOR);
    }
}

}  // namespace siteview
