// ShadowCasters: collecting a list's casters and comparing two sets of them.
#include "render/ShadowCasters.h"

#include "engine/graphics/Material.h"
#include "engine/graphics/Mesh.h"
#include "engine/graphics/Texture.h"
#include "render/DrawState.h"

namespace siteview {
namespace {

// The same object, or both none; an expired reference matches only itself.
template <class T>
bool SameObject(const std::weak_ptr<T>& a, const std::weak_ptr<T>& b) {
    // Neither reference ordering before the other means both share one control block, which a weak
    // reference keeps allocated after the object is gone. Comparing raw addresses could take a new
    // object for the freed one.
    return !a.owner_before(b) && !b.owner_before(a);
}

}  // namespace

ShadowCasters::ShadowCasters(const FrameDrawList& list, const SunShadow& shadow, int side)
    : side_(side), viewProjection_(shadow.viewProjection) {
    for (size_t i = 0; i < list.meshes.size(); ++i) {
        const MeshDraw& draw = list.meshes[i];
        // Draws skipped here leave no trace in the set, so changing them does not cost a new
        // shadow pass while they stay non-casting.
        if (draw.mesh == nullptr || !CastsShadow(draw.material.get())) continue;
        Read read;
        read.mesh = draw.mesh;
        read.meshVersion = draw.mesh->Version();
        read.model = draw.model;
        read.cutOut = draw.material != nullptr && MeshDrawState(draw.material.get()).alphaTest;
        // A solid caster keeps the defaults in these fields, so another texture or colour leaves
        // the map valid as long as it still casts and stays solid.
        if (read.cutOut) {
            const Material& material = *draw.material;
            read.texture = material.mainTexture;
            read.textureVersion = material.mainTexture ? material.mainTexture->Version() : 0;
            read.placement = material.mainTextureTransform;
            read.alpha = material.color.a;
        }
        casters_.push_back({i, read.cutOut});
        reads_.push_back(std::move(read));
    }
}

bool ShadowCasters::SameMapAs(const ShadowCasters& drawn) const {
    if (side_ != drawn.side_ || !(viewProjection_ == drawn.viewProjection_) || reads_.size() != drawn.reads_.size())
        return false;
    // Compared position by position; the size check above keeps both indexes in range. The draw
    // index is left out, since a non-casting draw inserted earlier shifts it without changing the
    // map.
    for (size_t i = 0; i < reads_.size(); ++i) {
        const Read& a = reads_[i];
        const Read& b = drawn.reads_[i];
        if (!SameObject(a.mesh, b.mesh) || a.meshVersion != b.meshVersion || !(a.model == b.model) ||
            a.cutOut != b.cutOut)
            return false;
        if (a.cutOut && (!SameObject(a.texture, b.texture) || a.textureVersion != b.textureVersion ||
                         !(a.placement == b.placement) || a.alpha != b.alpha))
            return false;
    }
    return true;
}

}  // namespace siteview
