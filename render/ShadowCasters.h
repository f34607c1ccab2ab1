// ShadowCasters: what one shadow map is drawn from — its side, the sun's
// fitted view and every casting draw of a list with what the caster pass
// reads of it: the mesh and its version, the model matrix and, for cut-out
// casters, the main texture, its version, its placement and the colour's
// alpha. Two equal sets draw the same map, so a map drawn from one is kept
// for the other (a still camera redraws without a shadow pass).
//
// Holds weak references: a mesh or texture freed since never equals one made
// later at the same address. Pure logic, shared by the renderer and its
// tests; no GL.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/draw/FrameDrawList.h"
#include "engine/graphics/UvTransform.h"
#include "engine/math/Mat4.h"
#include "render/ShadowFit.h"

namespace siteview {

class Mesh;
class Texture;

class ShadowCasters {
public:
    struct Caster {
        size_t drawIndex = 0;  // into the list's meshes
        bool cutOut = false;   // reads its main texture's alpha
    };

    ShadowCasters() = default;
    ShadowCasters(const FrameDrawList& list, const SunShadow& shadow, int side);

    // In the list's order.
    const std::vector<Caster>& Casters() const { return casters_; }
    // Whether a map drawn from `drawn` shows these casters as they are now.
    bool SameMapAs(const ShadowCasters& drawn) const;

private:
    struct Read {
        std::weak_ptr<const Mesh> mesh;
        uint64_t meshVersion = 0;
        Mat4 model;
        bool cutOut = false;
        std::weak_ptr<const Texture> texture;
        uint64_t textureVersion = 0;
        UvTransform placement;
        float alpha = 1;
    };

    int side_ = 0;
    Mat4 viewProjection_;
    std::vector<Caster> casters_;
    std::vector<Read> reads_;
};

}  // namespace siteview
