// InfoWindowTemplate: the panel, its background and its two text lines.
#include "markers/InfoWindowTemplate.h"

#include "engine/scene/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"
#include "markers/CodeInfoWindow.h"

namespace siteview {
namespace {

// A text line whose pivot stands at position in the panel's frame, where
// (0, 0) is the middle of the panel's bottom edge.
Text& AddLine(Scene& scene, SceneObject& panel, const char* name, Vec2 pivot, Vec2 position, Vec2 size, int fontSize,
              Color color) {
    SceneObject& line = scene.CreateTemplate(name, &panel);
    UiRect& rect = line.AddComponent<UiRect>();
    rect.SetSize(size);
    rect.SetPivot(pivot);
    line.transform.SetLocalPosition({position.x, position.y, 0});
    Text& text = line.AddComponent<Text>();
    text.SetFontSize(fontSize);
    text.SetAlignment(TextAlignment::MiddleCenter);
    text.SetColor(color);
    return text;
}

}  // namespace

CodeInfoWindow& MakeInfoWindowTemplate(Scene& scene, const std::string& title) {
    using Look = InfoWindowLook;
    SceneObject& panel = scene.CreateTemplate("InfoWindow");
    UiRect& panelRect = panel.AddComponent<UiRect>();
    panelRect.SetPivot({0.5f, 0});
    panelRect.SetSize({CodeInfoWindow::MIN_WIDTH, CodeInfoWindow::NO_TITLE_HEIGHT});
    panel.AddComponent<Image>().SetColor(Look::BACKGROUND);

    // The title shows only in the titled layout, so its place is fixed by
    // that layout's height; the content line stands on the bottom edge.
    Text& titleLine =
        AddLine(scene, panel, "CodeDesc", {0.5f, 1}, {0, CodeInfoWindow::WITH_TITLE_HEIGHT - Look::TITLE_MARGIN},
                {CodeInfoWindow::MIN_WIDTH - 2 * CodeInfoWindow::PADDING, Look::TITLE_HEIGHT}, Look::TITLE_FONT_SIZE,
                Look::TITLE_COLOR);
    titleLine.SetText(title);
    Text& contentLine = AddLine(scene, panel, "Content", {0.5f, 0}, {0, Look::CONTENT_MARGIN},
                                {CodeInfoWindow::CONTENT_PADDING_OFFSET, CodeInfoWindow::CONTENT_HEIGHT},
                                Look::CONTENT_FONT_SIZE, Look::CONTENT_COLOR);

    CodeInfoWindow& window = panel.AddComponent<CodeInfoWindow>();
    window.codeDesc = MakeRef(titleLine);
    window.content = MakeRef(contentLine);
    return window;
}

}  // namespace siteview
