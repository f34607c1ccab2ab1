// Polygon: one floor slab of a building, a footprint extruded upward into a
// prism, drawn with a semi-transparent fill and a wire frame of its edges.
//
// The polygon is made as a copy of an uninitialised template; its first
// SetPoints makes its mesh and materials and adds the mesh holder and mesh
// renderer that draw the fill. The frame (bottom outline, top outline and one
// vertical edge per corner) is drawn after each camera renders, from `points`
// even when the last triangulation failed. The frame is kept as a line mesh,
// rebuilt only when the points, the height or the frame colour changed (the
// points tell by their change count, so nothing re-reads them), so an
// unchanged floor costs one batch per pass. Every floor draws its frame with
// the same line material, which nothing changes. Hiding the polygon's scene
// object hides both. The polygon owns its mesh and fill material; the
// building container (BuildingPolygon) owns the polygon's scene object.
//
// Mesh layout for n corners and height h: vertices 0..n-1 the bottom ring,
// n..2n-1 the top ring; triangles: the footprint's triangulation (bottom),
// the same plus n (top), then twelve indices per wall, the wall's quad and the
// same quad reversed so that walls show from both sides.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/draw/LineMesh.h"
#include "engine/math/Color.h"
#include "engine/math/Mat4.h"
#include "engine/math/Vec3.h"
#include "engine/scene/Cloneable.h"
#include "engine/scene/TransformEpochCache.h"
#include "polygons/TrackedPoints.h"

namespace siteview {

class LineMesh;
class Material;
class Mesh;

class Polygon : public Cloneable<Polygon> {
public:
    static constexpr Color DEFAULT_FILL_COLOR{1, 0.92156863f, 0.015686275f, 1};
    // The line material never shows in a scene listing and is never saved.
    static constexpr int LINE_MATERIAL_HIDE_FLAGS = 61;

    // The footprint in local space, one entry per corner, not closed.
    TrackedPoints points;
    float height = 0;
    std::shared_ptr<Mesh> mesh;
    std::shared_ptr<Material> mat;
    std::shared_ptr<Material> lineMaterial;
    bool showFrame = true;
    Color frameColor = Color::Red();
    // The stepping aid: footprint corners picked one by one with the arrow keys.
    std::vector<Vec3> s;

    // Takes the footprint and height and rebuilds the mesh. A closing point
    // equal to the first is removed from the caller's list itself.
    void SetPoints(std::vector<Vec3>& newPoints, float newHeight);
    // The fill colour, at once.
    void SetPolygonColor(const Color& color);
    // The frame colour, from the next frame drawing.
    void SetFrameColor(const Color& color) { frameColor = color; }
    Vec3 TranslateToTop(const Vec3& org) const { return org + Vec3(0, height, 0); }

protected:
    // Right arrow: the next footprint corner joins `s`; left arrow: the last leaves.
    void OnUpdate() override;
    void OnAfterRender(const Camera& camera, LineRecorder& lines) override;

private:
    void InitMeshAndRender();
    void Triangulation();
    // The triangulation of `points`, retried once with `points` reversed.
    std::optional<std::vector<int32_t>> InitialPrepareTriangulation();
    void GenerateMeshVertices();
    void GenerateMeshTriangles(const std::vector<int32_t>& faceTriangles);
    // The frame's segments as of now, rebuilt first when what they show changed.
    const std::shared_ptr<const LineMesh>& FrameMesh();
    void DrawLine(std::vector<LineVertex>& frame, const Vec3& start, const Vec3& end) const;

    // What the frame mesh was built from.
    std::shared_ptr<const LineMesh> frameMesh_;
    TransformEpochCache<Mat4> frameModel_;
    float frameHeight_ = 0;
    Color frameMeshColor_;
    uint64_t framePointsVersion_ = 0;
};

}  // namespace siteview
