// GltfManager: what acts on a registered model's object: colour and render
// modes, placement, the collider box, and picking by click.
#include "engine/camera/Camera.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/SkinnedMeshRenderer.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RayQuery.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "models/GltfManager.h"
#include "models/ModelHierarchy.h"

namespace siteview {
namespace {

// One row of the render-mode table.
struct RenderState {
    int sourceBlend;
    int destinationBlend;
    int depthWrite;
    bool alphaTest;
    bool alphaBlend;
    bool premultipliedAlpha;
    int renderQueue;
};

void SetKeyword(Material& material, MaterialKeyword keyword, bool enabled) {
    if (enabled) {
        material.EnableKeyword(keyword);
    } else {
        // Keywords stay on a material between calls, so one left by the previous mode has to be
        // switched off explicitly.
        material.DisableKeyword(keyword);
    }
}

// The model component on the object or its nearest ancestor that has one.
GLTFComponent* ModelOf(SceneObject* object) {
    // Starts at the object itself, so a collider on the model's root is matched as well as one on
    // a nested part.
    for (; object; object = object->Parent()) {
        if (auto* component = object->GetComponent<GLTFComponent>()) return component;
    }
    return nullptr;
}

}  // namespace

void GltfManager::ShowIfHidden(GLTFComponent& component) {
    // Tests the object's own flag, not that of its parents. Because the setters below call this
    // first, colouring, moving, turning or scaling a hidden model also makes it visible.
    if (!component.Object().ActiveSelf()) SetShow(component.id, true);
}

void GltfManager::SetGltfColor(const std::string& id, float r, float g, float b, float a) {
    // The mode is Transparent whatever the alpha, even for a = 1.
    SetGltfColor(id, Color(r, g, b, a), RenderingMode::Transparent);
}

void GltfManager::SetGltfColor(const std::string& id, const Color& color, RenderingMode renderingMode) {
    GLTFComponent* component = Registered(id);
    if (!component) return;
    // Comes before the walk below, which is over active parts of the model.
    ShowIfHidden(*component);
    ModelHierarchy::ForEachActive<MeshRenderer>(component->Object(), [&](MeshRenderer& renderer) {
        // Skinned renderers also match as MeshRenderer, so they are sorted out here and keep their
        // colour and mode.
        if (dynamic_cast<SkinnedMeshRenderer*>(&renderer)) return;
        const std::shared_ptr<Material> material = renderer.GetMaterial();
        if (!material) return;
        material->color = color;
        // Written together with the colour: a flag left over from the previous value would
        // describe a colour that is gone.
        material->colorIsLinear = false;
        SetMaterialRenderingMode(*material, renderingMode);
    });
}

// Writes plain white and the opaque mode; the colours and modes the model was imported with are
// not kept anywhere here, so they do not come back.
void GltfManager::ResetColor(const std::string& id) { SetGltfColor(id, Color::White(), RenderingMode::Opaque); }

void GltfManager::SetMaterialRenderingMode(Material& material, RenderingMode renderingMode) {
    // One and zero replace what is already drawn, so alpha has no effect on blending in this mode
    // or in Cutout.
    static constexpr RenderState OPAQUE_STATE{Material::BLEND_ONE, Material::BLEND_ZERO, 1, false, false, false, -1};
    static constexpr RenderState CUTOUT_STATE{Material::BLEND_ONE, Material::BLEND_ZERO, 1, true, false, false, 2450};
    // With an alpha of 0.25 the source counts 0.25 and the background 0.75, so the whole surface
    // fades, highlights included.
    static constexpr RenderState FADE_STATE{
        Material::BLEND_SOURCE_ALPHA, Material::BLEND_ONE_MINUS_SOURCE_ALPHA, 0, false, true, false, 3000};
    // With an alpha of 0.25 the background still counts 0.75 but the source counts in full, which
    // is why this row turns on the premultiplied keyword: the shader has to apply alpha to the
    // colour itself.
    static constexpr RenderState TRANSPARENT_STATE{
        Material::BLEND_ONE, Material::BLEND_ONE_MINUS_SOURCE_ALPHA, 0, false, false, true, 3000};
    const RenderState* state = nullptr;
    switch (renderingMode) {
        case RenderingMode::Opaque: state = &OPAQUE_STATE; break;
        case RenderingMode::Cutout: state = &CUTOUT_STATE; break;
        case RenderingMode::Fade: state = &FADE_STATE; break;
        case RenderingMode::Transparent: state = &TRANSPARENT_STATE; break;
    }
    // An enum value cast from some other integer matches no case, and the material is then left as
    // it was.
    if (!state) return;
    // Every property is written on each switch, since the material may come from any other mode.
    // Going from Fade to Opaque, for example, has to turn depth writing back on and clear the
    // alpha-blend keyword.
    material.SetInt(MaterialInt::SourceBlend, state->sourceBlend);
    material.SetInt(MaterialInt::DestinationBlend, state->destinationBlend);
    material.SetInt(MaterialInt::DepthWrite, state->depthWrite);
    SetKeyword(material, MaterialKeyword::AlphaTest, state->alphaTest);
    SetKeyword(material, MaterialKeyword::AlphaBlend, state->alphaBlend);
    SetKeyword(material, MaterialKeyword::PremultipliedAlpha, state->premultipliedAlpha);
    material.renderQueue = state->renderQueue;
}

GltfManager::RenderingMode GltfManager::GetMode(int32_t index) {
    return index >= 0 && index <= 2 ? static_cast<RenderingMode>(index) : RenderingMode::Transparent;
}

// The inverse of GetMode with the same fallback, so each of the four modes survives a round trip
// through its code.
int32_t GltfManager::GetModeCode(RenderingMode mode) {
    const auto code = static_cast<int32_t>(mode);
    return code >= 0 && code <= 2 ? code : static_cast<int32_t>(RenderingMode::Transparent);
}

void GltfManager::SetGltfPos(const std::string& id, const Vec3& pos) {
    GLTFComponent* component = Registered(id);
    if (!component) return;
    ShowIfHidden(*component);
    // A world position, like basePos, whereas rotation and scale below are relative to the parent.
    component->GetTransform().SetPosition(pos);
}

void GltfManager::SetGltfPos(const std::string& id, float x, float y, float z) { SetGltfPos(id, Vec3(x, y, z)); }

void GltfManager::SetGltfRotate(const std::string& id, float xR, float yR, float zR) {
    GLTFComponent* component = Registered(id);
    if (!component) return;
    ShowIfHidden(*component);
    // The same 90 degrees that baseRotate adds, so a yR of 0 turns the model to 90, and 45 to 135.
    component->GetTransform().SetLocalRotation(Quat::Euler(xR, yR + 90, zR));
}

void GltfManager::SetGltfScale(const std::string& id, const Vec3& scale) {
    GLTFComponent* component = Registered(id);
    if (!component) return;
    ShowIfHidden(*component);
    component->GetTransform().SetLocalScale(scale);
}

// Each corner is replaced whole, and only by a corner at least as far out on
// all three axes at once, so the result depends on the colliders' order.
std::optional<std::array<Vec3, 2>> GltfManager::GetGltfColliderPos(const std::string& id) const {
    // Unlike the setters, this query does not show a hidden model.
    const GLTFComponent* component = Registered(id);
    if (!component) return std::nullopt;
    std::optional<Vec3> lower;
    std::optional<Vec3> upper;
    ModelHierarchy::ForEachActive<BoxCollider>(component->Object(), [&](const BoxCollider& collider) {
        const Bounds bounds = collider.WorldBounds();
        const Vec3 min = bounds.Min();
        const Vec3 max = bounds.Max();
        // The first collider seeds both corners, so the comparisons below always have a value to
        // read.
        if (!lower) lower = min;
        if (!upper) upper = max;
        // From a lower corner (0, 0, 0), a minimum of (-1, -1, 0) replaces it, while (-1, -1, 1)
        // fails on z and changes nothing.
        if (min.x <= lower->x && min.y <= lower->y && min.z <= lower->z) lower = min;
        if (max.x >= upper->x && max.y >= upper->y && max.z >= upper->z) upper = max;
    });
    // Empty when the walk met no box collider.
    if (!lower || !upper) return std::nullopt;
    return std::array<Vec3, 2>{*lower, *upper};
}

bool GltfManager::ConsumeClick(const Vec3& screenPosition) {
    // Without a listener the click is reported as not consumed and no ray is cast.
    if (!onGltfClickHanlder) return false;
    const Camera* camera = GetScene().MainCamera();
    if (!camera) return false;
    // Hits are taken in the order the query returns them, and the first that belongs to a model
    // wins. A hit on anything else is passed over, so it does not block a model later in the list.
    for (const RaycastHit& hit : Physics::RaycastAll(GetScene(), camera->ScreenPointToRay(screenPosition))) {
        if (!hit.collider) continue;
        if (GLTFComponent* component = ModelOf(&hit.collider->Object())) {
            // The listener may replace or clear the handler while it runs; the copy keeps the
            // running function alive.
            const OnGltfClick listener = onGltfClickHanlder;
            listener(*component);
            return true;
        }
    }
    return false;
}

}  // namespace siteview
