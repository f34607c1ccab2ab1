// Renderer: drawing a frame's lists with the lit, vertex-colour and textured
// programs, in the order the draw list prescribes; physically based light
// comes from PhysicalShading.
#include "render/Renderer.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/graphics/Material.h"
#include "engine/graphics/Mesh.h"
#include "engine/graphics/Texture.h"
#include "engine/math/ColorSpace.h"
#include "render/DrawOrder.h"
#include "render/DrawState.h"
#include "render/GlProgram.h"
#include "render/GlStateTracker.h"
#include "render/GpuLineMeshCache.h"
#include "render/GpuMeshCache.h"
#include "render/GpuTextureCache.h"
#include "render/LineGpuVertex.h"
#include "render/PhysicalShading.h"
#include "render/ShaderSources.h"

namespace siteview {
namespace {

// A program and the pass whose shared uniforms it currently holds.
struct ProgramSlot {
    std::unique_ptr<GlProgram> program;
    // Serial of that pass. 0 matches none, since BeginPass counts up before the first use.
    uint64_t passUniformsFor = 0;
};

// The camera-wide values of one pass: the 3D scene, or the screen overlay.
struct Pass {
    // Never reset between frames, so uniforms left in a program from an earlier frame cannot be
    // taken for current ones.
    uint64_t serial = 0;
    Mat4 viewProjection = Mat4::Identity();
    // Borrowed from DrawFrame's caller; Use reads the lighting through it, so it must outlive the
    // pass.
    const FrameDrawList* list = nullptr;
};

// Maps pixels from the bottom-left corner of a width x height view to
// normalised device coordinates, with no half-pixel offset.
Mat4 PixelToDeviceMatrix(int width, int height) {
    Mat4 matrix = Mat4::Identity();
    // For a width of 800, x = 0 lands on -1 and x = 800 on 2 / 800 * 800 - 1 = 1. The max keeps an
    // empty view from dividing by zero.
    matrix(0, 0) = 2.0f / static_cast<float>(std::max(width, 1));
    matrix(1, 1) = 2.0f / static_cast<float>(std::max(height, 1));
    matrix(0, 3) = -1;
    matrix(1, 3) = -1;
    return matrix;
}

// Callers use only the sign: a negative determinant means the model mirrors, which turns the
// winding of its triangles around.
float Determinant3x3(const Mat4& m) {
    return m(0, 0) * (m(1, 1) * m(2, 2) - m(1, 2) * m(2, 1)) - m(0, 1) * (m(1, 0) * m(2, 2) - m(1, 2) * m(2, 0)) +
           m(0, 2) * (m(1, 0) * m(2, 1) - m(1, 1) * m(2, 0));
}

// The inverse transpose of the model's upper 3x3, column-major; zero for a
// singular model (the shader then lights along +y).
void NormalMatrix(const Mat4& model, float (&out)[9]) {
    const Mat4 inverse = model.Inverse();
    for (int col = 0; col < 3; ++col) {
        // Swapping the indices does the transpose: out[1], column 0 and row 1, takes inverse(0,
        // 1). A model scaled by (2, 1, 1) gives 0.5, 1, 1 on the diagonal, which keeps normals
        // perpendicular to the stretched surface.
        for (int row = 0; row < 3; ++row) out[col * 3 + row] = inverse(col, row);
    }
}

// The direction in which the light travels, away from the sun; the lit shader negates it. A
// direction that normalizes to zero becomes straight down, so the shader still gets a unit vector.
Vec3 LightTravel(const FrameDrawList& list) {
    const Vec3 direction = list.lighting.sunDirection.Normalized();
    return direction == Vec3::Zero() ? Vec3(0, -1, 0) : direction;
}

// The basic shading's flat ambient: the mean of the sky's and the ground's light.
Color BasicAmbient(const Lighting& lighting) {
    // The half turns the sums below into means: sky 0.6 and ground 0.2 at intensity 1 give 0.8 *
    // 0.5 = 0.4.
    const float scale = lighting.skyIntensity * 0.5f;
    return {(lighting.skyColor.r + lighting.groundColor.r) * scale,
            (lighting.skyColor.g + lighting.groundColor.g) * scale,
            (lighting.skyColor.b + lighting.groundColor.b) * scale, 1};
}

void SetUvTransform(GLint location, const UvTransform& transform) {
    // GL reports -1 for a uniform the program does not use; the matrix need not be computed then.
    if (location < 0) return;
    float matrix[6];
    transform.Matrix(matrix);
    glUniformMatrix3x2fv(location, 1, GL_FALSE, matrix);
}

// The numbers are those uAlphaMode is compared with in LIT_FRAGMENT, so both places must change
// together.
int AlphaModeUniform(AlphaOutput output) {
    switch (output) {
        case AlphaOutput::Opaque: return 0;
        case AlphaOutput::Straight: return 1;
        case AlphaOutput::Premultiplied: return 2;
    }
    // Reached only by a value outside the enum, which is then treated as opaque.
    return 0;
}

void SetColor(GLint location, const Color& color) {
    if (location >= 0) glUniform4f(location, color.r, color.g, color.b, color.a);
}

void SetRgb(GLint location, const Color& color) {
    if (location >= 0) glUniform3f(location, color.r, color.g, color.b);
}

// A 1 x 1 square standing on the origin, which DrawGui scales and moves to each rectangle. Its v
// runs upwards with y, matching textures whose row 0 is the bottom.
std::shared_ptr<Mesh> UnitQuad() {
    auto quad = std::make_shared<Mesh>();
    quad->SetVertices({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    quad->SetUv({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    quad->SetTriangles({0, 2, 1, 0, 3, 2});
    return quad;
}

}  // namespace

struct Renderer::Resources {
    ProgramSlot lit;
    ProgramSlot vertexColor;
    ProgramSlot textured;
    ProgramSlot rings;
    GpuMeshCache meshes;
    GpuLineMeshCache lineMeshes;
    GpuTextureCache textures;
    // Has to be Reset after GL state was changed without it, as the clears, the shadow pass and
    // the sky do.
    GlStateTracker state;
    // Reads lineBuffer in the LineGpuVertex layout; Create sets it up once and DrawLines only
    // refills the buffer.
    GLuint lineArray = 0;
    GLuint lineBuffer = 0;
    // Scratch space of DrawLines, kept as a member so that its capacity is reused from frame to
    // frame.
    std::vector<LineGpuVertex> lineVertices;
    // The ring records last uploaded, and their version then.
    GLuint ringBuffer = 0;
    // The version alone could not tell two ring objects apart, so the identity is kept too. Being
    // weak, it does not prolong the object's life, and an expired one locks to null and so forces
    // an upload.
    std::weak_ptr<const RingInstances> uploadedRings;
    uint64_t uploadedRingsVersion = 0;
    // Held strongly here, because the mesh cache drops the GPU copy of a mesh that is gone.
    std::shared_ptr<Mesh> quad = UnitQuad();
    Pass pass;
    // The program last bound, to skip needless glUseProgram calls. It is also handed to
    // PhysicalShading's calls, and it must agree with GL's real binding.
    GLuint currentProgram = 0;
    std::unique_ptr<PhysicalShading> physical;  // null for the basic shading

    // Needs the context current. GL ignores the name 0, so this also works when Create gives up
    // before the objects are made.
    ~Resources() {
        glDeleteVertexArrays(1, &lineArray);
        glDeleteBuffers(1, &lineBuffer);
        glDeleteBuffers(1, &ringBuffer);
    }

    ProgramSlot& Slot(ProgramKind kind) {
        switch (kind) {
            case ProgramKind::Lit: return lit;
            case ProgramKind::VertexColor: return vertexColor;
            case ProgramKind::Textured: return textured;
            case ProgramKind::Rings: return rings;
        }
        return lit;
    }

    void BeginPass(const Mat4& viewProjection, const FrameDrawList& list) {
        // A new serial makes the shared uniforms of all slots stale at once; each program gets
        // them again at its next Use.
        pass.serial += 1;
        pass.viewProjection = viewProjection;
        pass.list = &list;
    }

    // Binds the program and, once per pass, the uniforms the pass shares.
    const ProgramUniforms& Use(ProgramKind kind) {
        ProgramSlot& slot = Slot(kind);
        // The glUniform calls below write to the bound program, so the binding has to come first.
        if (currentProgram != slot.program->Id()) {
            glUseProgram(slot.program->Id());
            currentProgram = slot.program->Id();
        }
        const ProgramUniforms& uniforms = slot.program->Uniforms();
        // Uniform values live in the program object and survive a switch to another program, so
        // one upload per program and pass is enough.
        if (slot.passUniformsFor != pass.serial) {
            slot.passUniformsFor = pass.serial;
            glUniformMatrix4fv(uniforms.viewProjection, 1, GL_FALSE, pass.viewProjection.m);
            if (kind == ProgramKind::Lit) {
                const Vec3 light = LightTravel(*pass.list);
                glUniform3f(uniforms.lightDirection, light.x, light.y, light.z);
                SetRgb(uniforms.lightColor, pass.list->lighting.sunColor);
                SetRgb(uniforms.ambientColor, BasicAmbient(pass.list->lighting));
                const Vec3& eye = pass.list->cameraPosition;
                glUniform3f(uniforms.cameraPosition, eye.x, eye.y, eye.z);
            }
        }
        return uniforms;
    }

    void BindTexture(const std::shared_ptr<const Texture>& texture) {
        // Selected on each call, so the binding does not depend on which unit was active before.
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, textures.Get(texture));
    }
};

std::unique_ptr<Renderer> Renderer::Create(Shading shading) {
    auto resources = std::make_unique<Resources>();
    // With Shading::Basic the pointer stays null, and the drawing methods test it to leave out
    // shadows, sky and physical light.
    if (shading == Shading::PhysicallyBased) {
        resources->physical = PhysicalShading::Create();
        if (!resources->physical) return nullptr;
    }
    resources->lit.program = GlProgram::Build("lit", LitShaderSource());
    resources->vertexColor.program = GlProgram::Build("vertex colour", VertexColorShaderSource());
    resources->textured.program = GlProgram::Build("textured", TexturedShaderSource());
    resources->rings.program = GlProgram::Build("rings", RingShaderSource());
    if (!resources->lit.program || !resources->vertexColor.program || !resources->textured.program ||
        !resources->rings.program) {
        return nullptr;
    }

    glGenVertexArrays(1, &resources->lineArray);
    glGenBuffers(1, &resources->lineBuffer);
    glGenBuffers(1, &resources->ringBuffer);
    // A vertex array records the buffer bound while its attributes are described, so both are
    // bound before DescribeLayout. Later refills keep the same buffer name, so the array stays
    // valid.
    glBindVertexArray(resources->lineArray);
    glBindBuffer(GL_ARRAY_BUFFER, resources->lineBuffer);
    LineGpuVertex::DescribeLayout();
    glBindVertexArray(0);
    // The constructor is private, which std::make_unique could not call.
    return std::unique_ptr<Renderer>(new Renderer(std::move(resources)));
}

Renderer::Renderer(std::unique_ptr<Resources> resources) : resources_(std::move(resources)) {}

// Defined here because unique_ptr needs the complete Resources type to destroy it.
Renderer::~Renderer() = default;

void Renderer::DrawFrame(std::span<const FrameDrawList> lists, int width, int height) {
    Resources& r = *resources_;
    stats_ = {};
    // Other code may have bound a program since the last frame, so the record and GL are both
    // brought to 0 to agree again.
    r.currentProgram = 0;
    glUseProgram(0);
    glBindVertexArray(0);
    glViewport(0, 0, std::max(width, 1), std::max(height, 1));

    const Color clear = lists.empty() ? FrameDrawList{}.clearColor : lists.front().clearColor;
    // glClear obeys the write masks, and the last frame's final draw may have left some of them
    // off.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glClearColor(clear.r, clear.g, clear.b, 1);
    glClearDepthf(1);
    // Stencil is unused, yet cleared with depth: clearing depth alone in a
    // combined depth-stencil buffer must keep the stencil bits, which drivers
    // do the slow way, pixel by pixel.
    glStencilMask(0xFF);
    glClearStencil(0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    for (size_t i = 0; i < lists.size(); ++i) {
        // Without this clear, depths of the previous camera would hide parts of this one. The
        // depth mask is switched on first, since the clear obeys it.
        if (i > 0) {
            glDepthMask(GL_TRUE);
            glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        }
        // The masks above were set directly, so what the tracker remembers may no longer hold.
        r.state.Reset();
        DrawList(lists[i], i == 0);
    }
    glBindVertexArray(0);

    // Runs after the last list, when no reference to a cached copy is in use any more. The sizes
    // below therefore count what is left after collecting.
    r.meshes.Collect();
    r.lineMeshes.Collect();
    r.textures.Collect();
    stats_.meshUploads = r.meshes.TakeUploadCount();
    stats_.lineMeshUploads = r.lineMeshes.TakeUploadCount();
    stats_.textureUploads = r.textures.TakeUploadCount();
    stats_.cachedMeshes = r.meshes.Size();
    stats_.cachedLineMeshes = r.lineMeshes.Size();
    stats_.cachedTextures = r.textures.Size();
}

void Renderer::DrawList(const FrameDrawList& list, bool first) {
    Resources& r = *resources_;
    if (r.physical) {
        // Comes before the list's own passes, because the lit meshes read the shadow map it
        // prepares. It changes GL state outside the tracker, hence the Reset.
        stats_.shadowDrawCalls += r.physical->BeginList(list, r.meshes, r.textures, r.currentProgram);
        r.state.Reset();
    }
    // Vectors are multiplied from the right, so the view applies first and the projection second.
    resources_->BeginPass(list.projection * list.view, list);
    // Only the first list may show the sky: a later one is drawn over the finished picture, which
    // a sky would cover.
    DrawMeshes(list, r.physical && first && list.skyBackground);
    DrawLines(list);
    // From here on positions are pixels of the list's own viewport. The new pass makes the
    // programs shared with the meshes take the new matrix.
    resources_->BeginPass(PixelToDeviceMatrix(list.viewportWidth, list.viewportHeight), list);
    DrawOverlay(list);
    DrawGui(list);
}

void Renderer::DrawMeshes(const FrameDrawList& list, bool withSky) {
    Resources& r = *resources_;
    // The sky goes behind everything, so it is drawn once the opaque meshes
    // are, where they left the background free; transparent ones blend over it.
    const auto drawSky = [&] {
        // The offset is meant for surfaces that carry lines, so it is off for this one draw and
        // back on for the meshes that follow.
        glDisable(GL_POLYGON_OFFSET_FILL);
        r.physical->DrawSky(list, r.currentProgram);
        r.state.Reset();
        glEnable(GL_POLYGON_OFFSET_FILL);
        // The parameter is captured by reference, so clearing it keeps the sky from being drawn
        // twice.
        withSky = false;
    };
    // Triangles sit a little deeper than they are (by their slope), so that
    // a line lying on a surface wins the depth tie with it.
    glEnable(GL_POLYGON_OFFSET_FILL);
    // The first 1 scales with the slope; the second adds the smallest resolvable depth step, so a
    // surface facing the camera head-on moves back too.
    glPolygonOffset(1, 1);
    for (const size_t index : MeshDrawOrder(list)) {
        const MeshDraw& draw = list.meshes[index];
        // The first draw above the threshold brings the sky in; a queue equal to it still counts
        // as opaque. The test stands before the skip of empty meshes, which therefore cannot delay
        // the sky.
        if (withSky && draw.renderQueue > FrameDrawList::TRANSPARENT_QUEUE_START) drawSky();
        const GpuMesh& gpu = r.meshes.Get(draw.mesh);
        if (gpu.indexCount == 0) continue;
        const Material* material = draw.material.get();
        const DrawState state = MeshDrawState(material);
        // Stays null for unlit programs and for basic shading; the draw then takes its program
        // from Use.
        const ProgramUniforms* physical = state.program == ProgramKind::Lit && r.physical
                                              ? r.physical->Use(draw, r.textures, r.currentProgram)
                                              : nullptr;
        const ProgramUniforms& uniforms = physical ? *physical : r.Use(state.program);
        glUniformMatrix4fv(uniforms.model, 1, GL_FALSE, draw.model.m);
        // Without a material the mesh is white. Physical light is computed in linear values, so an
        // sRGB colour is converted unless it is marked linear; basic and unlit programs take the
        // colour as stored.
        SetColor(uniforms.color, !material                                 ? Color::White()
                                 : physical && !material->colorIsLinear ? LinearFromSrgb(material->color)
                                                                        : material->color);
        // The vertex-colour program has no texture, and the physical one was given the texture
        // cache in its Use call above.
        if (state.program != ProgramKind::VertexColor && !physical) {
            r.BindTexture(material != nullptr ? material->mainTexture : nullptr);
            SetUvTransform(uniforms.mainUv, material != nullptr ? material->mainTextureTransform : UvTransform{});
        }
        if (state.program == ProgramKind::Lit) {
            float normalMatrix[9];
            NormalMatrix(draw.model, normalMatrix);
            glUniformMatrix3fv(uniforms.normalMatrix, 1, GL_FALSE, normalMatrix);
            glUniform1i(uniforms.alphaMode, AlphaModeUniform(state.alphaOutput));
            glUniform1i(uniforms.alphaTest, state.alphaTest ? 1 : 0);
        }
        // A scale of (-1, 1, 1) has determinant -1: its triangles wind the other way, and the
        // state has to know this to tell front from back.
        r.state.Apply(state, Determinant3x3(draw.model) < 0);
        // Bound right before the draw, after the cache lookups, since an upload in them may change
        // the bindings.
        glBindVertexArray(gpu.vertexArray);
        glDrawElements(GL_TRIANGLES, gpu.indexCount, GL_UNSIGNED_INT, nullptr);
        ++stats_.drawCalls;
        // Follows its surface at once, so that meshes drawn later blend over the shadow too. Lit
        // meshes need no such draw, as their own program applies the shadow.
        if (state.program == ProgramKind::Textured && r.physical) DrawShadowOver(draw, state, gpu);
    }
    // Catches lists without transparent meshes, where the loop never met the threshold.
    if (withSky) drawSky();
    // Lines, overlay and GUI are drawn without the offset; lines would otherwise lose nothing, but
    // filled overlay shapes would be shifted.
    glDisable(GL_POLYGON_OFFSET_FILL);
}

// Draws the same triangles a second time with the shadow program, using the surface's model
// matrix, colour and texture transform so that both draws match.
void Renderer::DrawShadowOver(const MeshDraw& draw, const DrawState& surface, const GpuMesh& gpu) {
    Resources& r = *resources_;
    const ProgramUniforms* uniforms = r.physical->UseShadowOver(draw, r.currentProgram);
    if (uniforms == nullptr) return;
    // Dereferenced without a test, so a non-null answer from UseShadowOver has to imply a
    // material.
    const Material& material = *draw.material;
    glUniformMatrix4fv(uniforms->model, 1, GL_FALSE, draw.model.m);
    // Not converted to linear, unlike in the physical path, because the unlit surface beneath used
    // the colour as stored.
    SetColor(uniforms->color, material.color);
    SetUvTransform(uniforms->mainUv, material.mainTextureTransform);
    // The surface's own depth, whether or not it wrote it: equal passes.
    r.state.Apply(ShadowOverDrawState(surface), Determinant3x3(draw.model) < 0);
    glDepthFunc(GL_LEQUAL);
    // Relies on the vertex array DrawMeshes bound for the surface; nothing in between may bind
    // another.
    glDrawElements(GL_TRIANGLES, gpu.indexCount, GL_UNSIGNED_INT, nullptr);
    // The comparison was changed around the tracker, so it is put back by hand; later draws count
    // on it.
    glDepthFunc(GL_LESS);
    ++stats_.drawCalls;
}

void Renderer::DrawLines(const FrameDrawList& list) {
    Resources& r = *resources_;
    // Recorded vertices go up in one stream; line meshes are drawn from
    // their own cached buffers.
    std::vector<LineGpuVertex>& streamed = r.lineVertices;
    streamed.clear();
    for (const LineBatch& batch : list.lines) {
        if (batch.vertices.Shared()) continue;
        const size_t count = batch.SegmentCount() * 2;
        // GL takes start and count as signed ints. Once a batch would pass that limit, it and the
        // recorded batches after it are left out of the stream.
        if (streamed.size() + count > static_cast<size_t>(INT_MAX)) break;
        for (size_t i = 0; i < count; ++i) streamed.push_back(LineGpuVertex::From(batch.vertices[i]));
    }
    if (!streamed.empty()) {
        // Replacing the whole store lets the driver hand out fresh memory instead of waiting for
        // earlier draws that still read the old one.
        glBindBuffer(GL_ARRAY_BUFFER, r.lineBuffer);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(streamed.size() * sizeof(LineGpuVertex)),
                     streamed.data(), GL_STREAM_DRAW);
    }

    // Walks the stream in the order it was filled. Recorded batches of 3 and 2 segments draw from
    // 0 with 6 vertices and from 6 with 4; a line mesh between them leaves the position alone.
    size_t first = 0;
    for (const LineBatch& batch : list.lines) {
        GLuint vertexArray = r.lineArray;
        GLint start = 0;
        GLsizei count = 0;
        if (const std::shared_ptr<const LineMesh>& shared = batch.vertices.Shared()) {
            const GpuLineMesh& gpu = r.lineMeshes.Get(shared);
            vertexArray = gpu.vertexArray;
            count = gpu.vertexCount;
        } else {
            const size_t recorded = batch.SegmentCount() * 2;
            // Skips the batches the loop above left out. The position then stands at the end of
            // the stream, so later recorded ones fail this test too.
            if (first + recorded > streamed.size()) continue;
            start = static_cast<GLint>(first);
            count = static_cast<GLsizei>(recorded);
            first += recorded;
        }
        if (count == 0) continue;
        const Material* material = batch.material.get();
        const DrawState state = LineDrawState(material);
        const ProgramUniforms& uniforms = r.Use(state.program);
        glUniformMatrix4fv(uniforms.model, 1, GL_FALSE, batch.model.m);
        SetColor(uniforms.color, material != nullptr ? material->color : Color::White());
        // Lines have no front or back, so a mirrored model makes no difference.
        r.state.Apply(state, false);
        glBindVertexArray(vertexArray);
        glDrawArrays(GL_LINES, start, count);
        ++stats_.drawCalls;
    }
}

void Renderer::DrawOverlay(const FrameDrawList& list) {
    Resources& r = *resources_;
    const DrawState state = OverlayDrawState();
    // Overlay vertices are already in pixels, so the pass's matrix alone places them.
    const Mat4 identity = Mat4::Identity();
    for (const OverlayDraw& draw : list.overlay) {
        // Rings take precedence: an element that has them does not draw its mesh.
        if (draw.rings) {
            DrawRings(draw.rings);
            continue;
        }
        if (draw.mesh == nullptr) continue;
        const GpuMesh& gpu = r.meshes.Get(draw.mesh);
        if (gpu.indexCount == 0) continue;
        const ProgramUniforms& uniforms = r.Use(state.program);
        glUniformMatrix4fv(uniforms.model, 1, GL_FALSE, identity.m);
        SetColor(uniforms.color, draw.color);
        r.BindTexture(draw.texture);
        // A uniform keeps its value between draws, so the transform of a textured scene mesh would
        // otherwise still apply here.
        SetUvTransform(uniforms.mainUv, UvTransform{});
        r.state.Apply(state, false);
        glBindVertexArray(gpu.vertexArray);
        glDrawElements(GL_TRIANGLES, gpu.indexCount, GL_UNSIGNED_INT, nullptr);
        ++stats_.drawCalls;
    }
}

// Each run is one instanced draw of its outline, reading the records from
// its first one on (GLES 3.0 has no base instance, so the attributes start
// there). The records are uploaded when they changed since the last upload.
void Renderer::DrawRings(const std::shared_ptr<const RingInstances>& rings) {
    // The attributes below take 3 + 3 + 2 + 4 + 4 = 16 floats, so padding or a new field would
    // break the match.
    static_assert(sizeof(RingInstance) == 16 * sizeof(float), "RingInstance is read as 16 packed floats");
    Resources& r = *resources_;
    // Dividing the limit by the record size keeps the test itself from overflowing: at 64 bytes
    // each, up to 33554431 records pass.
    if (rings->rings.empty() || rings->rings.size() > static_cast<size_t>(INT_MAX) / sizeof(RingInstance)) return;
    glBindBuffer(GL_ARRAY_BUFFER, r.ringBuffer);
    if (r.uploadedRings.lock() != rings || r.uploadedRingsVersion != rings->version) {
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(rings->rings.size() * sizeof(RingInstance)),
                     rings->rings.data(), GL_STREAM_DRAW);
        r.uploadedRings = rings;
        r.uploadedRingsVersion = rings->version;
    }
    DrawState state = OverlayDrawState();
    // Rings share the overlay's state and differ only in the program.
    state.program = ProgramKind::Rings;
    const Mat4 identity = Mat4::Identity();
    struct Attribute {
        GLuint location;
        GLint size;
        size_t offset;
    };
    // Location, float count and offset of each input; the locations must match those in
    // RING_VERTEX. Each offset names the first of several floats read in a row.
    static constexpr Attribute ATTRIBUTES[] = {{5, 3, offsetof(RingInstance, mapX)},
                                               {6, 3, offsetof(RingInstance, mapY)},
                                               {7, 2, offsetof(RingInstance, innerRadius)},
                                               {8, 4, offsetof(RingInstance, innerColor)},
                                               {9, 4, offsetof(RingInstance, outerColor)}};
    for (const RingRun& run : rings->runs) {
        // Subtracting instead of adding first and count avoids overflow, and the test before it
        // keeps the difference from wrapping. With 10 records, a run of 3 from record 8 is
        // skipped, as 3 > 2.
        if (!run.outline || run.count == 0 || run.first > rings->rings.size() ||
            run.count > rings->rings.size() - run.first || run.count > static_cast<size_t>(INT_MAX)) {
            continue;
        }
        const GpuMesh& gpu = r.meshes.Get(run.outline);
        if (gpu.indexCount == 0) continue;
        const ProgramUniforms& uniforms = r.Use(state.program);
        glUniformMatrix4fv(uniforms.model, 1, GL_FALSE, identity.m);
        // The colours come from the records; white leaves them unchanged.
        SetColor(uniforms.color, Color::White());
        r.BindTexture(nullptr);
        SetUvTransform(uniforms.mainUv, UvTransform{});
        r.state.Apply(state, false);
        glBindVertexArray(gpu.vertexArray);
        // Attribute pointers take the buffer bound at this moment, and the lookup of the outline
        // may have bound another. They are stored in the outline's own vertex array, so that is
        // bound first.
        glBindBuffer(GL_ARRAY_BUFFER, r.ringBuffer);
        for (const Attribute& attribute : ATTRIBUTES) {
            glEnableVertexAttribArray(attribute.location);
            // A run that starts at record 3 begins 3 * 64 = 192 bytes into the buffer.
            glVertexAttribPointer(attribute.location, attribute.size, GL_FLOAT, GL_FALSE, sizeof(RingInstance),
                                  reinterpret_cast<const void*>(run.first * sizeof(RingInstance) + attribute.offset));
            // Divisor 1 advances the record once per instance, so all vertices of one ring read
            // the same record.
            glVertexAttribDivisor(attribute.location, 1);
        }
        glDrawElementsInstanced(GL_TRIANGLES, gpu.indexCount, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(run.count));
        ++stats_.drawCalls;
    }
}

void Renderer::DrawGui(const FrameDrawList& list) {
    // Returning before the lookup spares a frame without GUI the upload of the quad.
    if (list.gui.empty()) return;
    Resources& r = *resources_;
    const DrawState state = OverlayDrawState();
    // The reference is kept through the loop, which looks up textures but no other mesh.
    const GpuMesh& quad = r.meshes.Get(r.quad);
    const float viewHeight = static_cast<float>(list.viewportHeight);
    for (const GuiTextureDraw& draw : list.gui) {
        // Written as a negation so that NaN sizes are skipped as well.
        if (!(draw.width > 0) || !(draw.height > 0)) continue;
        // GUI rectangles hang from the top-left corner; the quad stands on the bottom-left.
        const float bottom = viewHeight - draw.y - draw.height;
        // Scales first, then moves. In a view 600 high, y = 10 and height 40 give bottom = 550, so
        // the quad spans 550 to 590 and ends 10 pixels below the top.
        const Mat4 model = Mat4::Translate({draw.x, bottom, 0}) * Mat4::Scale({draw.width, draw.height, 1});
        const ProgramUniforms& uniforms = r.Use(state.program);
        glUniformMatrix4fv(uniforms.model, 1, GL_FALSE, model.m);
        SetColor(uniforms.color, draw.color);
        r.BindTexture(draw.texture);
        SetUvTransform(uniforms.mainUv, UvTransform{});
        r.state.Apply(state, false);
        glBindVertexArray(quad.vertexArray);
        glDrawElements(GL_TRIANGLES, quad.indexCount, GL_UNSIGNED_INT, nullptr);
        ++stats_.drawCalls;
    }
}

}  // namespace siteview
