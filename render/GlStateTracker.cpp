// GlStateTracker: DrawState to GL blend, depth and cull calls.
#include "render/GlStateTracker.h"

#include <GLES3/gl3.h>

namespace siteview {
namespace {

// Turns requested draw states into GL calls by comparing each one with the state applied before
// it. Reset empties that record, after which Apply finds nothing to compare with and sends the
// whole state. Each Apply ends by storing what it was given, so the record is right only while
// nothing else changes these settings.
GLenum GlFactor(BlendFactor factor) {
    switch (factor) {
        case BlendFactor::Zero: return GL_ZERO;
        case BlendFactor::One: return GL_ONE;
        case BlendFactor::SourceAlpha: return GL_SRC_ALPHA;
        case BlendFactor::OneMinusSourceAlpha: return GL_ONE_MINUS_SRC_ALPHA;
    }
    return GL_ONE;
}

void SetEnabled(GLenum capability, bool enabled) {
    if (enabled) {
        glEnable(capability);
    } else {
        glDisable(capability);
    }
}

}  // namespace

void GlStateTracker::Reset() {
    current_.reset();
    mirrored_.reset();
    // Draws leave alpha alone from here on; a colour clear obeys this mask too.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
}

void GlStateTracker::Apply(const DrawState& state, bool mirrored) {
    const bool all = !current_.has_value();
    const DrawState& was = all ? state : *current_;
    if (all || state.blend != was.blend) SetEnabled(GL_BLEND, state.blend);
    // Factors are not sent while blending is off, yet current_ still records them, so turning
    // blending on must send them even when they compare equal.
    if (state.blend && (all || !was.blend || state.source != was.source || state.destination != was.destination)) {
        glBlendFuncSeparate(GlFactor(state.source), GlFactor(state.destination), GL_ZERO, GL_ONE);
    }
    if (all || state.depthTest != was.depthTest) SetEnabled(GL_DEPTH_TEST, state.depthTest);
    if (all || state.depthWrite != was.depthWrite) glDepthMask(state.depthWrite ? GL_TRUE : GL_FALSE);
    if (all || state.cull != was.cull) {
        SetEnabled(GL_CULL_FACE, state.cull != CullMode::Off);
        if (state.cull != CullMode::Off) glCullFace(state.cull == CullMode::Front ? GL_FRONT : GL_BACK);
    }
    if (!mirrored_.has_value() || *mirrored_ != mirrored) {
        glFrontFace(mirrored ? GL_CCW : GL_CW);
        mirrored_ = mirrored;
    }
    current_ = state;
}

}  // namespace siteview
