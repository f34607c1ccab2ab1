// MeshConversion: attributes, index triangulation and the mesh itself.
#include "importer/MeshConversion.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>

#include "importer/AccessorReader.h"
#include "importer/GltfAsset.h"
#include "importer/Handedness.h"
#include "importer/ImportError.h"
#include "importer/MaterialConversion.h"

namespace siteview {
namespace {

constexpr int MODE_TRIANGLES = 4;
constexpr int MODE_TRIANGLE_STRIP = 5;
constexpr int MODE_TRIANGLE_FAN = 6;

float Finite(float value) { return std::isfinite(value) ? value : 0.0f; }

// The attribute's accessor when the primitive has it with `components`
// components per element and one element per vertex; -1 otherwise.
int UsableAttribute(const GltfPrimitive& primitive, const AccessorReader& reader, std::string_view semantic,
                    size_t components, size_t vertexCount) {
    const int accessor = primitive.Attribute(semantic);
    if (accessor < 0) return -1;
    if (reader.ComponentCount(accessor) != components || reader.Count(accessor) != vertexCount) return -1;
    return accessor;
}

// Each read below turns the elements into the engine's form as it reads them.
constexpr float NO_COMPONENTS[4] = {};

Vec3 MirroredVector(const float* v) { return Handedness::MirrorVector(Finite(v[0]), Finite(v[1]), Finite(v[2])); }

std::vector<Vec3> ReadMirroredVectors(const AccessorReader& reader, int accessor) {
    return reader.ReadAs<Vec3>(accessor, MirroredVector(NO_COMPONENTS),
                              [](const float* v) { return MirroredVector(v); });
}

// The box around points that are all finite, grown in the order
// Mesh::RecalculateBounds takes them, so that it is the same box.
class BoundsGrowth {
public:
    void Add(const Vec3& p) {
        lo_ = {std::min(lo_.x, p.x), std::min(lo_.y, p.y), std::min(lo_.z, p.z)};
        hi_ = {std::max(hi_.x, p.x), std::max(hi_.y, p.y), std::max(hi_.z, p.z)};
        any_ = true;
    }
    Bounds Box() const { return any_ ? Bounds::FromMinMax(lo_, hi_) : Bounds{}; }

private:
    static constexpr float INF = std::numeric_limits<float>::infinity();
    Vec3 lo_{INF, INF, INF};
    Vec3 hi_{-INF, -INF, -INF};
    bool any_ = false;
};

// The positions as the mesh's vertices, with their bounds worked out right
// after they are read, while they are still in the cache (here, on the
// reader's thread, rather than by the first caller on the main thread: the
// scene builder's colliders).
void SetMirroredPositions(const AccessorReader& reader, int accessor, Mesh& mesh) {
    std::vector<Vec3> positions = ReadMirroredVectors(reader, accessor);
    BoundsGrowth growth;
    for (const Vec3& p : positions) growth.Add(p);
    mesh.SetVertices(std::move(positions), growth.Box());
}

// Tangents mirror like normals, and their handedness sign flips with the mirror.
Vec4 MirroredTangent(const float* t) {
    const Vec3 mirrored = MirroredVector(t);
    return {mirrored.x, mirrored.y, mirrored.z, -Finite(t[3])};
}

std::vector<Vec4> ReadMirroredTangents(const AccessorReader& reader, int accessor) {
    return reader.ReadAs<Vec4>(accessor, MirroredTangent(NO_COMPONENTS),
                              [](const float* t) { return MirroredTangent(t); });
}

Vec2 EngineUv(const float* v) { return {Finite(v[0]), Finite(1.0f - v[1])}; }

std::vector<Vec2> ReadUv(const AccessorReader& reader, int accessor) {
    return reader.ReadAs<Vec2>(accessor, EngineUv(NO_COMPONENTS), [](const float* v) { return EngineUv(v); });
}

std::vector<Color> ReadColors(const AccessorReader& reader, int accessor) {
    std::vector<Color> colors = reader.ReadColors(accessor);
    for (Color& c : colors) c = {Finite(c.r), Finite(c.g), Finite(c.b), Finite(c.a)};
    return colors;
}

// Whether any point is `limit` or above, in a pass the compiler vectorises.
bool AnyAtOrAbove(const std::vector<uint32_t>& points, size_t limit) {
    if (limit > std::numeric_limits<uint32_t>::max()) return false;
    const auto bound = static_cast<uint32_t>(limit);
    uint32_t found = 0;
    for (const uint32_t point : points) found |= static_cast<uint32_t>(point >= bound);
    return found != 0;
}

// Turns a triangle list into the engine's winding in place, dropping a
// trailing partial triangle.
void TurnTriangleList(std::vector<uint32_t>& points) {
    const size_t kept = points.size() / 3 * 3;
    uint32_t* p = points.data();
    for (size_t i = 0; i < kept; i += 3) Handedness::TurnTriangle(p[i], p[i + 1], p[i + 2]);
    points.resize(kept);
}

// The triangles of a strip or fan in the engine's winding.
std::vector<uint32_t> Triangulate(const std::vector<uint32_t>& points, int mode) {
    const size_t n = points.size();
    std::vector<uint32_t> triangles;
    if (n < 3) return triangles;
    triangles.reserve((n - 2) * 3);
    for (size_t i = 0; i + 2 < n; ++i) {
        // Strips alternate their winding; fans turn around the first point.
        const bool strip = mode == MODE_TRIANGLE_STRIP;
        const bool odd = i % 2 == 1;
        uint32_t a = strip ? points[i] : points[i + 1];
        uint32_t b = strip ? points[odd ? i + 2 : i + 1] : points[i + 2];
        uint32_t c = strip ? points[odd ? i + 1 : i + 2] : points[0];
        Handedness::TurnTriangle(a, b, c);
        triangles.insert(triangles.end(), {a, b, c});
    }
    return triangles;
}

}  // namespace

ModelMesh ConvertMesh(const GltfAsset& model, const AccessorReader& reader, int meshIndex,
                      SkippedPrimitives& skipped) {
    const GltfMesh& source = model.meshes[static_cast<size_t>(meshIndex)];
    ModelMesh mesh;
    mesh.name = source.name;
    mesh.primitives.reserve(source.primitives.size());
    for (size_t p = 0; p < source.primitives.size(); ++p) {
        const GltfPrimitive& primitive = source.primitives[p];
        const int mode = primitive.mode;
        if (mode != MODE_TRIANGLES && mode != MODE_TRIANGLE_STRIP && mode != MODE_TRIANGLE_FAN) {
            ++skipped.notTriangles;
            continue;
        }
        const int position = primitive.Attribute("POSITION");
        if (position < 0 || reader.ComponentCount(position) != 3) {
            ++skipped.withoutPositions;
            continue;
        }
        const size_t vertexCount = reader.Count(position);

        std::vector<uint32_t> points;
        if (primitive.indices >= 0) {
            points = reader.ReadIndices(primitive.indices);
            if (points.size() != reader.Count(primitive.indices)) {
                ++skipped.badIndices;
                continue;
            }
            if (AnyAtOrAbove(points, vertexCount)) {
                const uint32_t largest = *std::max_element(points.begin(), points.end());
                throw ImportError("mesh " + std::to_string(meshIndex) + " primitive " + std::to_string(p) +
                                  " has index " + std::to_string(largest) + ", outside its " +
                                  std::to_string(vertexCount) + " vertices");
            }
            if (mode == MODE_TRIANGLES) TurnTriangleList(points);
        } else {
            points.resize(vertexCount);
            for (size_t i = 0; i < vertexCount; ++i) points[i] = static_cast<uint32_t>(i);
            if (mode == MODE_TRIANGLES) TurnTriangleList(points);
        }

        auto built = std::make_shared<Mesh>();
        SetMirroredPositions(reader, position, *built);
        const int normals = UsableAttribute(primitive, reader, "NORMAL", 3, vertexCount);
        const int uvSet = BaseColorTexCoord(model, primitive.material);
        const int uv = UsableAttribute(primitive, reader, "TEXCOORD_" + std::to_string(uvSet), 2, vertexCount);
        if (uv >= 0) built->SetUv(ReadUv(reader, uv));
        int colors = UsableAttribute(primitive, reader, "COLOR_0", 4, vertexCount);
        if (colors < 0) colors = UsableAttribute(primitive, reader, "COLOR_0", 3, vertexCount);
        if (colors >= 0) built->SetColors(ReadColors(reader, colors));
        built->SetTriangles(mode == MODE_TRIANGLES ? std::move(points) : Triangulate(points, mode));
        if (normals >= 0) {
            built->SetNormals(ReadMirroredVectors(reader, normals));
        } else {
            built->RecalculateNormals();
        }
        const int tangents = UsableAttribute(primitive, reader, "TANGENT", 4, vertexCount);
        if (tangents >= 0) built->SetTangents(ReadMirroredTangents(reader, tangents));

        ModelPrimitive converted;
        converted.mesh = std::move(built);
        converted.material = primitive.material;
        converted.skinned = primitive.Attribute("JOINTS_0") >= 0 && primitive.Attribute("WEIGHTS_0") >= 0;
        mesh.primitives.push_back(std::move(converted));
    }
    return mesh;
}

}  // namespace siteview
