// Polygon: mesh building from the footprint, the frame drawing and the
// stepping aid.
#include "polygons/Polygon.h"

#include <algorithm>

#include "engine/camera/Camera.h"
#include "engine/draw/LineRecorder.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/Mesh.h"
#include "engine/graphics/MeshHolder.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/Shader.h"
#include "engine/input/KeyCode.h"
#include "engine/log/Log.h"
#include "engine/math/Mat4.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "polygons/PolygonUtil.h"

namespace siteview {

namespace {

// The frame lines' material, shared by every floor's frame, so drawing a
// frame touches no material of its own.
const std::shared_ptr<Material>& FrameLineMaterial() {
    // Built on the first call; later calls return the same pointer, so a change made through one
    // polygon's lineMaterial would show in every frame.
    static const std::shared_ptr<Material> material = [] {
        std::shared_ptr<Material> made = Material::MakeBlendedLines();
        made->hideFlags = Polygon::LINE_MATERIAL_HIDE_FLAGS;
        return made;
    }();
    return material;
}

}  // namespace

// The entry point for a new shape: it makes the mesh on first use, stores height and footprint,
// then triangulates. The height must be set before Triangulation, since TranslateToTop reads it
// for the top ring.
void Polygon::SetPoints(std::vector<Vec3>& newPoints, float newHeight) {
    if (!mesh) InitMeshAndRender();
    height = newHeight;
    points.clear();
    if (!newPoints.empty()) {
        // A square given as five entries with the first repeated is left with four. A single point
        // equals itself, so that list ends up empty and Triangulation turns it down.
        if (newPoints.front() == newPoints.back()) {
            Log::Info("first point equals last point,remove the last");
            newPoints.pop_back();
        }
        points = newPoints;
    }
    Triangulation();
}

// There is no material before the first SetPoints, so a colour given earlier is dropped and the
// fill starts as DEFAULT_FILL_COLOR.
void Polygon::SetPolygonColor(const Color& color) {
    if (mat) mat->color = color;
}

// A non-null mesh marks this as done, which keeps SetPoints from adding a second holder and
// renderer. Later rebuilds refill this same mesh.
void Polygon::InitMeshAndRender() {
    mat = std::make_shared<Material>(Shader::TransparentLit());
    mat->color = DEFAULT_FILL_COLOR;
    points.clear();
    mesh = std::make_shared<Mesh>();
    Object().AddComponent<MeshHolder>().mesh = mesh;
    lineMaterial = FrameLineMaterial();
    Object().AddComponent<MeshRenderer>().sharedMaterials = {mat};
}

void Polygon::Triangulation() {
    if (points.size() < 3 || !mesh) {
        Log::Info("CalcVerticesAndTriangles,points and mesh cann't be null,point count must larger than 2");
        return;
    }
    const std::optional<std::vector<int32_t>> faceTriangles = InitialPrepareTriangulation();
    if (!faceTriangles) {
        Log::Info("finally can't triangulation polygon points,stop draw polygon");
        return;
    }
    Log::Info("prepare triangulation data success");
    // Vertices go in before the triangles that index them, and normals and bounds are worked out
    // last from the finished shape.
    GenerateMeshVertices();
    GenerateMeshTriangles(*faceTriangles);
    mesh->RecalculateNormals();
    mesh->RecalculateBounds();
}

std::optional<std::vector<int32_t>> Polygon::InitialPrepareTriangulation() {
    std::optional<std::vector<int32_t>> triangles = Help::PolygonUtil::PolygonTriangulation(points.Values());
    if (triangles && !triangles->empty()) return triangles;
    Log::Info("can't triangulation points,try reverse");
    // A convex outline listed clockwise in x-z has no corner that Node::UpdateState accepts, so
    // the other direction is tried. The reversal is made in points itself, so the returned indices
    // match the order GenerateMeshVertices reads.
    std::reverse(points.begin(), points.end());
    triangles = Help::PolygonUtil::PolygonTriangulation(points.Values());
    if (triangles && !triangles->empty()) return triangles;
    Log::Info("still can't triangulation points,failed");
    return std::nullopt;
}

void Polygon::GenerateMeshVertices() {
    std::vector<Vec3> vertices = points.Values();
    // vertices is a separate copy, so appending to it does not disturb the list being walked.
    // Corner i gets its top twin at i + n.
    for (const Vec3& point : points.Values()) vertices.push_back(TranslateToTop(point));
    mesh->SetVertices(std::move(vertices));
}

void Polygon::GenerateMeshTriangles(const std::vector<int32_t>& faceTriangles) {
    const auto n = static_cast<uint32_t>(points.size());
    std::vector<uint32_t> triangles;
    // A square has two face triangles, so 6 indices: 2 * 6 for bottom and top plus 12 * 4 for the
    // walls makes 60.
    triangles.reserve(2 * faceTriangles.size() + 12 * static_cast<size_t>(n));
    for (int32_t index : faceTriangles) triangles.push_back(static_cast<uint32_t>(index));
    for (int32_t index : faceTriangles) triangles.push_back(static_cast<uint32_t>(index) + n);
    for (uint32_t j = 0; j < n; ++j) {
        // The last corner joins back to the first: with n = 4, j = 3 gives k = 0. Wall 0 has k = 1
        // and becomes 0,4,1 and 1,4,5, then 5,4,1 and 1,4,0 facing the other way.
        const uint32_t k = j + 1 == n ? 0 : j + 1;
        triangles.insert(triangles.end(), {j, n + j, k, k, n + j, n + k, n + k, n + j, k, k, n + j, j});
    }
    mesh->SetTriangles(std::move(triangles));
}

void Polygon::OnUpdate() {
    const InputState& input = GetScene().Input();
    // The size of s doubles as the index of the next corner: with two picked, Values()[2] is the
    // third. The bound stops the picking at the last corner.
    if (input.GetKeyDown(KeyCode::RightArrow) && s.size() < points.size()) s.push_back(points.Values()[s.size()]);
    if (input.GetKeyDown(KeyCode::LeftArrow) && !s.empty()) s.pop_back();
}

void Polygon::OnAfterRender(const Camera& camera, LineRecorder& lines) {
    if (!showFrame || points.empty()) return;
    const Mat4& model = frameModel_.Get(camera.GetScene().TransformEpoch(), [this] {
        const Transform& placement = GetTransform();
        return Mat4::TRS(placement.Position(), placement.LocalRotation(), placement.LocalScale());
    });
    lines.SetMaterial(lineMaterial);
    lines.PushMatrix();
    lines.MultMatrix(model);
    lines.DrawMesh(FrameMesh());
    lines.PopMatrix();
    // The matrix is popped and the material cleared so that neither carries over to what is
    // recorded next.
    lines.SetMaterial(nullptr);
}

const std::shared_ptr<const LineMesh>& Polygon::FrameMesh() {
    // The null test forces the first build, when the remembered height and version could already
    // equal the current ones. Colour is part of the key because it is stored in the vertices.
    if (frameMesh_ && frameHeight_ == height && frameMeshColor_ == frameColor &&
        framePointsVersion_ == points.Version()) {
        return frameMesh_;
    }
    std::vector<LineVertex> frame;
    const std::vector<Vec3>& footprint = points.Values();
    // Three segments of two vertices for each corner, so a square needs 24.
    frame.reserve(6 * footprint.size());
    for (size_t i = 0; i < footprint.size(); ++i) {
        const Vec3& a = footprint[i];
        const Vec3& b = footprint[i + 1 == footprint.size() ? 0 : i + 1];
        DrawLine(frame, a, b);
        // The upright is drawn at b only; as b wraps round to the first corner, each corner still
        // gets exactly one.
        DrawLine(frame, b, TranslateToTop(b));
        DrawLine(frame, TranslateToTop(a), TranslateToTop(b));
    }
    // A new mesh replaces the old one instead of being edited, so whoever still holds the earlier
    // pointer keeps its lines unchanged.
    frameMesh_ = std::make_shared<LineMesh>(std::move(frame));
    frameHeight_ = height;
    frameMeshColor_ = frameColor;
    framePointsVersion_ = points.Version();
    return frameMesh_;
}

void Polygon::DrawLine(std::vector<LineVertex>& frame, const Vec3& start, const Vec3& end) const {
    frame.push_back({start, frameColor});
    frame.push_back({end, frameColor});
}

}  // namespace siteview
