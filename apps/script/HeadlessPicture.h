// HeadlessPicture: the view's last frame drawn on a headless GL context and
// written as a PNG file — the script runner's `png` and the demo picture.
//
// The context and renderer are made on the first Write and kept for later
// ones, so repeated pictures reuse the uploaded meshes and textures. When no
// context can be made (no EGL on the machine) it says so once in the log and
// every Write is Unavailable. It draws what the scene recorded in its last
// frame and runs no frame itself; before the first frame the picture is the
// clear colour alone.
#pragma once

#include <memory>
#include <string>

namespace siteview {

class EglHeadlessContext;
class Renderer;
class Scene;

class HeadlessPicture {
public:
    enum class Result { Written, Unavailable, Failed };

    HeadlessPicture();
    ~HeadlessPicture();
    HeadlessPicture(const HeadlessPicture&) = delete;
    HeadlessPicture& operator=(const HeadlessPicture&) = delete;

    // Draws the scene's last frame at its screen size and writes it to path;
    // Failed (with the writer's log line) when the file cannot be written.
    Result Write(const Scene& scene, const std::string& path);

private:
    bool tried_ = false;
    std::unique_ptr<EglHeadlessContext> context_;
    std::unique_ptr<Renderer> renderer_;
};

}  // namespace siteview
