// PhysicalShading: sky, shadow pass and the lit variants' uniforms.
#include "render/PhysicalShading.h"

#include <algorithm>
#include <string>

#include "engine/graphics/Material.h"
#include "engine/graphics/Mesh.h"
#include "engine/graphics/Shader.h"
#include "render/DrawState.h"
#include "render/GpuMeshCache.h"
#include "render/GpuTextureCache.h"
#include "render/PbrShaderSource.h"
#include "render/ShaderSources.h"

namespace siteview {
namespace {

// How far along its normal a receiver is looked up in the map, in texels:
// enough to keep a lit surface from shadowing itself.
constexpr float SHADOW_NORMAL_OFFSET_TEXELS = 1.5f;
// The casters' slope-scaled depth offset in the shadow pass.
constexpr float SHADOW_SLOPE_OFFSET = 2;
// The constant part of glPolygonOffset, counted in the depth buffer's smallest resolvable steps.
// It is what remains on a caster that faces the sun squarely, where the depth slope, and with it
// the slope-scaled part, is zero.
constexpr float SHADOW_CONSTANT_OFFSET = 4;
// How dark the shadow laid over an unlit surface is where the sun is fully
// blocked: about the contrast of the lit shading's own shadows.
constexpr float SHADOW_OVER_STRENGTH = 0.4f;

// Stands in for a null material in Use. It is built on the first call and kept until the program
// ends, so the returned reference stays valid for any caller.
const Material& DefaultMaterial() {
    static const Material material(Shader::Standard());
    return material;
}

// The unit direction in which sunlight travels, away from the sun; the lit shader negates it to
// get the direction towards the light. A direction that normalizes to zero becomes straight down,
// so that the shaders are not handed a zero vector. DrawSky and SetListUniforms both come through
// here, which keeps the visible sun and the shading in agreement.
Vec3 SunTravel(const Lighting& lighting) {
    const Vec3 direction = lighting.sunDirection.Normalized();
    return direction == Vec3::Zero() ? Vec3(0, -1, 0) : direction;
}

// A negative location means the program has no such uniform, and the call does nothing. Alpha is
// dropped, and the scaled result is not clamped: (1, 0.5, 0.25) at scale 2 is sent as (2, 1, 0.5).
void SetRgb(GLint location, const Color& color, float scale = 1) {
    if (location >= 0) glUniform3f(location, color.r * scale, color.g * scale, color.b * scale);
}

// Six floats fill a mat3x2: three columns of two, in column order, as GL_FALSE tells GL. The
// shader multiplies it by (u, v, 1), so the last pair is the shift.
void SetUv(GLint location, const UvTransform& transform) {
    if (location < 0) return;
    float matrix[6];
    transform.Matrix(matrix);
    glUniformMatrix3x2fv(location, 1, GL_FALSE, matrix);
}

// currentProgram mirrors the program bound in GL, and the bind is skipped when they match. Code
// that binds a program without updating it would make a later call skip a needed bind, and
// uniforms would then go to the wrong program.
void UseProgram(const GlProgram& program, GLuint& currentProgram) {
    if (currentProgram == program.Id()) return;
    glUseProgram(program.Id());
    currentProgram = program.Id();
}

// The unit is selected first because glBindTexture acts on the active unit. It stays selected
// afterwards, so the caller has to return to unit 0 when its maps are bound.
void BindMap(int unit, const std::shared_ptr<Texture>& texture, TextureEncoding encoding,
             GpuTextureCache& textures) {
    glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
    glBindTexture(GL_TEXTURE_2D, textures.Get(texture, encoding));
}

// Picks the variant for one draw. The result is both the key in variants_ and the source of the
// shader's macros, so it must depend on everything that decides which inputs the program reads.
uint32_t FeaturesOf(const Material& material, const Mesh& mesh, bool shadowed) {
    uint32_t features = 0;
    if (material.mainTexture) features |= PBR_BASE_MAP;
    if (material.metallicRoughnessMap.texture) features |= PBR_METALLIC_ROUGHNESS_MAP;
    // A normal map counts only when the mesh has one tangent per vertex: with 300 vertices and no
    // tangents the map is ignored and the surface is shaded with its plain normal.
    if (material.normalMap.texture && mesh.Tangents().size() == mesh.Vertices().size())
        features |= PBR_NORMAL_MAP;
    if (material.occlusionMap.texture) features |= PBR_OCCLUSION_MAP;
    if (material.emissionMap.texture) features |= PBR_EMISSION_MAP;
    if (shadowed) features |= PBR_SHADOWS;
    return features;
}

// World to the map's texture coordinates and depth (all 0..1).
Mat4 ShadowTextureMatrix(const SunShadow& shadow) {
    // The factors apply from right to left: the sun's projection gives -1..1 on each axis, the
    // scale makes that -0.5..0.5 and the shift 0..1. So -1 becomes 0, 0 becomes 0.5 and 1 stays 1.
    return Mat4::Translate({0.5f, 0.5f, 0.5f}) * Mat4::Scale({0.5f, 0.5f, 0.5f}) * shadow.viewProjection;
}

// The requested side is clamped to Lighting's range first and to the driver's limit last, so the
// driver's limit wins even over the minimum. If the query leaves largest at 0, the clamped request
// is used as it is.
int ShadowMapSide(const Lighting& lighting) {
    GLint largest = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    const int side = std::clamp(lighting.shadowMapSize, Lighting::MIN_SHADOW_MAP_SIZE, Lighting::MAX_SHADOW_MAP_SIZE);
    return largest > 0 ? std::min(side, static_cast<int>(largest)) : side;
}

}  // namespace

std::unique_ptr<PhysicalShading> PhysicalShading::Create() {
    std::unique_ptr<PhysicalShading> shading(new PhysicalShading());
    shading->sky_ = GlProgram::Build("sky", SkyShaderSource());
    shading->solidCaster_ = GlProgram::Build("solid shadow caster", SolidShadowShaderSource());
    shading->cutOutCaster_ = GlProgram::Build("cut-out shadow caster", CutOutShadowShaderSource());
    // Named strings, because Build is given raw pointers into them and they must live until it
    // returns.
    const std::string overVertex = ShadowOverVertexSource();
    const std::string overFragment = ShadowOverFragmentSource();
    shading->shadowOver_ = GlProgram::Build("shadow over", {overVertex.c_str(), overFragment.c_str()});
    // Returning here destroys the half-made object; its emptyArray_ is still 0, a name that
    // glDeleteVertexArrays ignores.
    if (!shading->sky_ || !shading->solidCaster_ || !shading->cutOutCaster_ || !shading->shadowOver_) return nullptr;
    // A uniform keeps its value within its program, so the strength is set once here and never per
    // draw. Setting it needs the program bound; the reset to 0 below means a caller's
    // currentProgram has to start from 0 too.
    glUseProgram(shading->shadowOver_->Id());
    glUniform1f(shading->shadowOver_->Uniforms().shadowStrength, SHADOW_OVER_STRENGTH);
    glUseProgram(0);
    glGenVertexArrays(1, &shading->emptyArray_);
    return shading;
}

PhysicalShading::~PhysicalShading() { glDeleteVertexArrays(1, &emptyArray_); }

void PhysicalShading::DrawSky(const FrameDrawList& list, GLuint& currentProgram) {
    const Lighting& lighting = list.lighting;
    UseProgram(*sky_, currentProgram);
    const ProgramUniforms& uniforms = sky_->Uniforms();
    // The inverse takes clip-space positions back to world space, which is how the sky gets a view
    // direction for a pixel without any geometry.
    const Mat4 inverse = (list.projection * list.view).Inverse();
    glUniformMatrix4fv(uniforms.inverseViewProjection, 1, GL_FALSE, inverse.m);
    const Vec3 sun = SunTravel(lighting);
    glUniform3f(uniforms.sunDirection, sun.x, sun.y, sun.z);
    SetRgb(uniforms.sunColor, lighting.sunColor);
    SetRgb(uniforms.skyColor, lighting.skyColor);
    SetRgb(uniforms.horizonColor, lighting.horizonColor);
    SetRgb(uniforms.groundColor, lighting.groundColor);
    glUniform1f(uniforms.skyIntensity, lighting.skyIntensity);
    glUniform1f(uniforms.exposure, lighting.exposure);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    // The sky lies at the far value that the depth buffer was cleared to, so the usual GL_LESS
    // would reject it everywhere. GL_LESS is put back after the draw, but the depth mask, colour
    // mask, blending and culling stay as set here, and later draws must set their own.
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    // Alpha is masked off, so the target keeps the alpha it had under the sky.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
    glBindVertexArray(emptyArray_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glDepthFunc(GL_LESS);
}

// The order is fixed: the fit decides whether there is a shadow, the map is drawn or reused, and
// only then are the textures bound, since the shadow pass uses texture units itself. A reused map
// counts as 0 draws. The list's address is kept for Use and UseShadowOver, so the list must
// outlive its draws.
int PhysicalShading::BeginList(const FrameDrawList& list, GpuMeshCache& meshes, GpuTextureCache& textures,
                               GLuint& currentProgram) {
    list_ = &list;
    // The serial is at least 1 from here on, while a new variant holds 0, so each program gets the
    // list's uniforms on its first use in each list.
    ++listSerial_;
    const int side = ShadowMapSide(list.lighting);
    shadow_ = FitSunShadow(list, side);
    int draws = 0;
    if (shadow_) {
        ShadowCasters casters(list, *shadow_, side);
        if (!drawnCasters_ || !casters.SameMapAs(*drawnCasters_)) {
            // Forgotten before the redraw, not after: if the draw fails, the old record must not
            // vouch for a map that no longer matches it.
            drawnCasters_.reset();
            if (std::optional<int> drawn = DrawShadowMap(list, casters, side, meshes, textures, currentProgram)) {
                draws = *drawn;
                drawnCasters_ = std::move(casters);
            } else {
                // Without a map the whole list is treated as unshadowed: Use picks variants
                // without PBR_SHADOWS and UseShadowOver returns null.
                shadow_.reset();
            }
        }
    }
    glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + PBR_UNIT_ENVIRONMENT));
    glBindTexture(GL_TEXTURE_CUBE_MAP, environment_.For(list.lighting));
    if (shadow_) {
        glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + PBR_UNIT_SHADOW));
        glBindTexture(GL_TEXTURE_2D, shadowMap_.Texture());
    }
    glActiveTexture(GL_TEXTURE0);
    return draws;
}

// An empty result means the map could not be begun, which differs from 0, a valid map into which
// nothing was drawn. The saved framebuffer and viewport are put back on both paths.
std::optional<int> PhysicalShading::DrawShadowMap(const FrameDrawList& list, const ShadowCasters& casters, int side,
                                                 GpuMeshCache& meshes, GpuTextureCache& textures,
                                                 GLuint& currentProgram) {
    GLint framebuffer = 0;
    GLint viewport[4] = {};
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
    glGetIntegerv(GL_VIEWPORT, viewport);
    std::optional<int> draws;
    if (shadowMap_.Begin(side)) {
        draws = 0;
        // Both programs get the sun's matrix before the loop, so switching between them from
        // caster to caster needs only the model matrix and the cut-out's own values.
        for (const GlProgram* caster : {solidCaster_.get(), cutOutCaster_.get()}) {
            UseProgram(*caster, currentProgram);
            glUniformMatrix4fv(caster->Uniforms().viewProjection, 1, GL_FALSE, shadow_->viewProjection.m);
        }
        glDisable(GL_BLEND);
        // With culling off, both sides of a surface cast, so open or single-sided meshes block the
        // sun whichever way they face.
        glDisable(GL_CULL_FACE);
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(SHADOW_SLOPE_OFFSET, SHADOW_CONSTANT_OFFSET);
        glActiveTexture(GL_TEXTURE0);
        for (const ShadowCasters::Caster& caster : casters.Casters()) {
            const MeshDraw& draw = list.meshes[caster.drawIndex];
            const GpuMesh& gpu = meshes.Get(draw.mesh);
            if (gpu.indexCount == 0) continue;
            const GlProgram& program = caster.cutOut ? *cutOutCaster_ : *solidCaster_;
            UseProgram(program, currentProgram);
            const ProgramUniforms& uniforms = program.Uniforms();
            // Only cut-outs need the texture, colour and placement, as alpha decides which of
            // their pixels cast. The material is dereferenced directly, so a caster marked cutOut
            // must come from a draw that has one. The default linear copy is enough, because sRGB
            // decoding leaves alpha alone.
            if (caster.cutOut) {
                const Material& material = *draw.material;
                glBindTexture(GL_TEXTURE_2D, textures.Get(material.mainTexture));
                glUniform4f(uniforms.color, material.color.r, material.color.g, material.color.b, material.color.a);
                SetUv(uniforms.mainUv, material.mainTextureTransform);
            }
            glUniformMatrix4fv(uniforms.model, 1, GL_FALSE, draw.model.m);
            glBindVertexArray(gpu.vertexArray);
            glDrawElements(GL_TRIANGLES, gpu.indexCount, GL_UNSIGNED_INT, nullptr);
            ++*draws;
        }
        glBindVertexArray(0);
        glDisable(GL_POLYGON_OFFSET_FILL);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(framebuffer));
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    return draws;
}

// Builds a variant at its first use and keeps it. A failed build is stored too, with a null
// program, so later draws get null at once instead of compiling again. The returned pointer
// survives later insertions, since std::map does not move its elements.
PhysicalShading::Variant* PhysicalShading::VariantFor(uint32_t features) {
    auto found = variants_.find(features);
    if (found == variants_.end()) {
        const std::string vertex = PbrVertexSource(features);
        const std::string fragment = PbrFragmentSource(features);
        Variant variant;
        variant.program =
            GlProgram::Build("physically based " + std::to_string(features), {vertex.c_str(), fragment.c_str()},
                             PBR_UNIT_BASE);
        found = variants_.emplace(features, std::move(variant)).first;
    }
    return found->second.program ? &found->second : nullptr;
}

// Unlike Use, a null material gets no default here: it simply means no overlay. The two matrices
// are sent once per list, tracked by the serial just as for the lit variants.
const ProgramUniforms* PhysicalShading::UseShadowOver(const MeshDraw& draw, GLuint& currentProgram) {
    if (!shadow_ || draw.material == nullptr || !draw.material->receivesShadows) return nullptr;
    UseProgram(*shadowOver_, currentProgram);
    const ProgramUniforms& uniforms = shadowOver_->Uniforms();
    if (shadowOverUniformsFor_ != listSerial_) {
        shadowOverUniformsFor_ = listSerial_;
        const Mat4 viewProjection = list_->projection * list_->view;
        glUniformMatrix4fv(uniforms.viewProjection, 1, GL_FALSE, viewProjection.m);
        const Mat4 shadowMatrix = ShadowTextureMatrix(*shadow_);
        glUniformMatrix4fv(uniforms.shadowMatrix, 1, GL_FALSE, shadowMatrix.m);
    }
    return &uniforms;
}

// Sends what is the same for each lit draw of the list; the program must already be bound, since
// glUniform calls act on the current one. Intensities are multiplied into the colours here, so the
// shader sees finished radiance and irradiance.
void PhysicalShading::SetListUniforms(const ProgramUniforms& uniforms) const {
    const FrameDrawList& list = *list_;
    const Lighting& lighting = list.lighting;
    const Mat4 viewProjection = list.projection * list.view;
    glUniformMatrix4fv(uniforms.viewProjection, 1, GL_FALSE, viewProjection.m);
    const Vec3& eye = list.cameraPosition;
    glUniform3f(uniforms.cameraPosition, eye.x, eye.y, eye.z);
    const Vec3 sun = SunTravel(lighting);
    glUniform3f(uniforms.sunDirection, sun.x, sun.y, sun.z);
    SetRgb(uniforms.sunRadiance, lighting.sunColor, lighting.sunIntensity);
    SetRgb(uniforms.skyIrradiance, lighting.skyColor, lighting.skyIntensity);
    SetRgb(uniforms.groundIrradiance, lighting.groundColor, lighting.skyIntensity);
    glUniform1f(uniforms.exposure, lighting.exposure);
    // The shader reads level roughness * (levels - 1): with 5 levels, roughness 0.5 reads level 2
    // and roughness 1 the last, level 4.
    glUniform1f(uniforms.environmentLevels, static_cast<float>(EnvironmentCube::Levels()));
    if (shadow_ && uniforms.shadowMatrix >= 0) {
        const Mat4 shadowMatrix = ShadowTextureMatrix(*shadow_);
        glUniformMatrix4fv(uniforms.shadowMatrix, 1, GL_FALSE, shadowMatrix.m);
        // The offset is in world units and follows the texel size: texels of 0.02 give 0.03, so a
        // coarser map pushes its lookups further out.
        glUniform1f(uniforms.shadowNormalOffset, shadow_->texelSize * SHADOW_NORMAL_OFFSET_TEXELS);
    }
}

// List values are sent only when the variant's serial is out of date, but the material's are sent
// on each call, since draws with different materials share a variant. The draw's mesh must not be
// null. A map that the material lacks needs no binding, because its variant never samples it.
const ProgramUniforms* PhysicalShading::Use(const MeshDraw& draw, GpuTextureCache& textures, GLuint& currentProgram) {
    const Material& material = draw.material ? *draw.material : DefaultMaterial();
    const bool shadowed = shadow_.has_value() && ReceivesShadow(&material);
    Variant* variant = VariantFor(FeaturesOf(material, *draw.mesh, shadowed));
    if (variant == nullptr) return nullptr;
    UseProgram(*variant->program, currentProgram);
    const ProgramUniforms& uniforms = variant->program->Uniforms();
    if (variant->listUniformsFor != listSerial_) {
        variant->listUniformsFor = listSerial_;
        SetListUniforms(uniforms);
    }
    glUniform1f(uniforms.metallic, material.metallic);
    glUniform1f(uniforms.roughness, material.roughness);
    if (material.mainTexture) {
        BindMap(PBR_UNIT_BASE, material.mainTexture, TextureEncoding::Srgb, textures);
        SetUv(uniforms.mainUv, material.mainTextureTransform);
    }
    if (material.metallicRoughnessMap.texture) {
        BindMap(PBR_UNIT_METALLIC_ROUGHNESS, material.metallicRoughnessMap.texture, TextureEncoding::Linear, textures);
        SetUv(uniforms.metallicRoughnessUv, material.metallicRoughnessMap.transform);
    }
    // Tests the uniform and not the texture: a material may have a normal map while the mesh lacks
    // tangents, and the variant then has no uNormalUv.
    if (uniforms.normalUv >= 0) {
        BindMap(PBR_UNIT_NORMAL, material.normalMap.texture, TextureEncoding::Linear, textures);
        SetUv(uniforms.normalUv, material.normalMap.transform);
        glUniform1f(uniforms.normalScale, material.normalScale);
    }
    if (material.occlusionMap.texture) {
        BindMap(PBR_UNIT_OCCLUSION, material.occlusionMap.texture, TextureEncoding::Linear, textures);
        SetUv(uniforms.occlusionUv, material.occlusionMap.transform);
        glUniform1f(uniforms.occlusionStrength, material.occlusionStrength);
    }
    // Sent with or without a map, since the map only multiplies this colour; a black emission
    // therefore stays black whatever the map holds.
    SetRgb(uniforms.emission, material.emission);
    if (material.emissionMap.texture) {
        BindMap(PBR_UNIT_EMISSION, material.emissionMap.texture, TextureEncoding::Srgb, textures);
        SetUv(uniforms.emissionUv, material.emissionMap.transform);
    }
    // Back to unit 0, where callers bind the main texture of unlit draws.
    glActiveTexture(GL_TEXTURE0);
    return &uniforms;
}

}  // namespace siteview
