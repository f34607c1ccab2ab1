// Project: axis drawing and anchor switches.
#include "projection/Project.h"

#include "bridge/Util.h"
#include "engine/draw/LineRecorder.h"
#include "engine/scene/CloneMap.h"

namespace siteview {
namespace {

// Switches the axis lines and two anchor objects on or off by text command, and draws the axes
// after a camera renders. ReceiveCommand finds the handler by name, the handler turns the payload
// into a bool, and the result goes to the draw flag or to the anchor's active state.
void SetShown(const Ref<SceneObject>& anchor, const std::string& payload, const std::string& usage) {
    const std::optional<bool> show = Help::Util::StringToBool(payload, usage);
    // A payload that cannot be read as a bool leaves the anchor as it was.
    if (!show) return;
    if (SceneObject* object = anchor.Get()) object->SetActive(*show);
}

}  // namespace

// The cube starts hidden until a command shows it, while the plane keeps the state it had.
void Project::OnCreated() {
    if (SceneObject* anchorCube = cube.Get()) anchorCube->SetActive(false);
    Object().SetName("Project");
}

void Project::ShowAxis(const std::string& payload) {
    if (const std::optional<bool> show = Help::Util::StringToBool(payload, "ShowAxis,error parameter")) drawAxis = *show;
}

void Project::ShowAnchorCube(const std::string& payload) { SetShown(cube, payload, "ShowAnchorCube,error parameter"); }

void Project::ShowAnchorPlane(const std::string& payload) {
    SetShown(plane, payload, "ShowAnchorPlane,error parameter");
}

bool Project::ReceiveCommand(std::string_view method, const std::string& payload) {
    // The table is static, so it is built on the first call and shared by all instances.
    static const CommandTable<Project> commands{
        {"ShowAxis", &Project::ShowAxis},
        {"ShowAnchorCube", &Project::ShowAnchorCube},
        {"ShowAnchorPlane", &Project::ShowAnchorPlane},
    };
    return commands.Invoke(*this, method, payload);
}

// Both references held here are remapped; a further one added to the class needs its own line.
void Project::RemapReferences(const CloneMap& map) {
    map.Remap(cube);
    map.Remap(plane);
}

void Project::OnAfterRender(const Camera&, LineRecorder& lines) {
    if (!drawAxis) return;
    lines.PushMatrix();
    // Vertices pair up into segments from the origin: z in red, y in blue, x in green. Each colour
    // is set before its pair.
    lines.Begin();
    lines.SetColor(Color::Red());
    lines.Vertex(Vec3::Zero());
    lines.Vertex({0, 0, AXIS_LENGTH});
    lines.SetColor(Color::Blue());
    lines.Vertex(Vec3::Zero());
    lines.Vertex({0, AXIS_LENGTH, 0});
    lines.SetColor(Color::Green());
    lines.Vertex(Vec3::Zero());
    lines.Vertex({AXIS_LENGTH, 0, 0});
    lines.End();
    lines.PopMatrix();
}

}  // namespace siteview
