// HeadlessPicture: lazily made context, drawing and writing.
#include "apps/script/HeadlessPicture.h"

#include "engine/scene/Scene.h"
#include "render/EglHeadlessContext.h"
#include "render/PngWriter.h"
#include "render/Renderer.h"

namespace siteview {

// The first Write makes the GL context and then the renderer; each Write that has both resizes the
// context, draws the scene's recorded frame, reads the pixels back and encodes them.
HeadlessPicture::HeadlessPicture() = default;

HeadlessPicture::~HeadlessPicture() {
    // The renderer frees its GL objects in its own context.
    if (context_) context_->MakeCurrent();
    renderer_.reset();
}

HeadlessPicture::Result HeadlessPicture::Write(const Scene& scene, const std::string& path) {
    if (!tried_) {
        // Set before the attempt, so a failed creation is not repeated by later calls.
        tried_ = true;
        context_ = EglHeadlessContext::Create(scene.ScreenWidth(), scene.ScreenHeight());
        if (context_) renderer_ = Renderer::Create();
    }
    // A renderer exists only if the context does, so this one test covers both.
    if (!renderer_) return Result::Unavailable;
    context_->Resize(scene.ScreenWidth(), scene.ScreenHeight());
    renderer_->DrawFrame(scene.LastFrame(), context_->Width(), context_->Height());
    const bool written = PngWriter::Write(path, context_->Width(), context_->Height(), context_->ReadPixels());
    return written ? Result::Written : Result::Failed;
}

}  // namespace siteview
