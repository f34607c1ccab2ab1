// ModelConverter: node placements (TRS or matrix), and the walk over every
// part of the model.
#include "importer/ModelConverter.h"

#include <climits>
#include <cmath>
#include <span>
#include <vector>

#include "importer/AccessorReader.h"
#include "importer/AnimationConversion.h"
#include "importer/GltfAsset.h"
#include "importer/Handedness.h"
#include "importer/ImportError.h"
#include "importer/MaterialConversion.h"
#include "importer/MeshConversion.h"
#include "importer/MissingTangents.h"
#include "importer/ModelStream.h"
#include "importer/ParallelFor.h"

namespace siteview {
namespace {

// The values are cast to float later, and a double can be finite yet beyond float's largest, about
// 3.4e38; the 1e30 bound keeps those casts finite. An empty span passes, so callers check the
// number of values as well.
bool AllFinite(std::span<const double> values) {
    for (const double value : values) {
        if (!std::isfinite(value) || std::fabs(value) > 1e30) return false;
    }
    return true;
}

// Translation, rotation and scale of a mirrored glTF matrix. A negative
// determinant goes into the x scale; shear is lost.
void PlaceFromMatrix(const std::vector<double>& matrix, ModelNode& node) {
    // The caller must have checked that there are 16 entries, as nothing here does.
    const double* m = matrix.data();
    auto entry = [m](int row, int column) { return static_cast<float>(Handedness::MirrorMatrixEntry(m, row, column)); };
    const Vec3 columns[3] = {{entry(0, 0), entry(1, 0), entry(2, 0)},
                             {entry(0, 1), entry(1, 1), entry(2, 1)},
                             {entry(0, 2), entry(1, 2), entry(2, 2)}};
    node.position = {entry(0, 3), entry(1, 3), entry(2, 3)};
    // Lengths are never negative, so a reflection in the matrix is lost here and has to be put
    // back from the determinant.
    Vec3 scale{columns[0].Magnitude(), columns[1].Magnitude(), columns[2].Magnitude()};
    // The triple product is the determinant. With columns (1,0,0), (0,1,0), (0,0,-1) it is -1, so
    // the scale becomes (-1,1,1); the rotation below is then a half turn about y, and the two
    // together give back the flipped z axis.
    if (Vec3::Dot(Vec3::Cross(columns[0], columns[1]), columns[2]) < 0) scale.x = -scale.x;
    node.scale = scale;
    // Built from the z and y columns alone. The x column has no say in it, which is why x is the
    // axis that can carry the sign.
    node.rotation = Quat::LookRotation(columns[2].Normalized(), columns[1].Normalized());
}

// A usable matrix wins over translation, rotation and scale. One of the wrong length or with
// unusable values is ignored and the separate parts are tried, each on its own, so one bad part
// leaves only that part at the ModelNode default.
ModelNode ConvertNode(const GltfNode& source, size_t index) {
    ModelNode node;
    node.name = source.name.empty() ? "Node " + std::to_string(index) : source.name;
    node.mesh = source.mesh;
    node.hasSkin = source.skin >= 0;
    node.children = source.children;
    if (source.matrix.size() == 16 && AllFinite(source.matrix)) {
        PlaceFromMatrix(source.matrix, node);
        return node;
    }
    const std::span<const double> t = source.translation.Kept();
    const std::span<const double> r = source.rotation.Kept();
    const std::span<const double> s = source.scale.Kept();
    // The count is tested first because the fixed indexes below rely on it.
    if (source.translation.count == 3 && AllFinite(t)) {
        node.position =
            Handedness::MirrorVector(static_cast<float>(t[0]), static_cast<float>(t[1]), static_cast<float>(t[2]));
    }
    if (source.rotation.count == 4 && AllFinite(r)) {
        node.rotation = Handedness::MirrorRotation(static_cast<float>(r[0]), static_cast<float>(r[1]),
                                                   static_cast<float>(r[2]), static_cast<float>(r[3]))
                            .Normalized();
    }
    // Scale is taken over unmirrored: flipping an axis before and after a scale along the axes
    // cancels out.
    if (source.scale.count == 3 && AllFinite(s))
        node.scale = {static_cast<float>(s[0]), static_cast<float>(s[1]), static_cast<float>(s[2])};
    return node;
}

void NoteSkipped(size_t count, const std::string& what, std::vector<std::string>& warnings) {
    if (count > 0) warnings.push_back(std::to_string(count) + " " + what);
}

// A saturating running total of bytes.
class ByteTotal {
public:
    // The builtins store the wrapped result when they overflow, so the total is set to the maximum
    // explicitly. It then stays there, since adding more overflows again and adding zero changes
    // nothing.
    void Add(uint64_t count, uint64_t bytesEach) {
        uint64_t bytes = 0;
        if (__builtin_mul_overflow(count, bytesEach, &bytes) || __builtin_add_overflow(total_, bytes, &total_)) {
            total_ = UINT64_MAX;
        }
    }
    uint64_t Total() const { return total_; }

private:
    uint64_t total_ = 0;
};

// At most what the conversion of every primitive and channel allocates.
uint64_t ConvertedBytesBound(const GltfAsset& model) {
    constexpr uint64_t VERTEX_BYTES = sizeof(Vec3) * 2 + sizeof(Vec2) + sizeof(Color);
    // A strip of 5 points makes 3 triangles, so 9 indices, within the 15 allowed for. Plain
    // triangle lists are counted at the same factor, which overstates them.
    constexpr uint64_t STRIP_EXPANSION = 3;  // a strip or fan of n points makes up to 3n indices
    ByteTotal total;
    for (const GltfMesh& mesh : model.meshes) {
        for (const GltfPrimitive& primitive : mesh.primitives) {
            const int position = primitive.Attribute("POSITION");
            if (position < 0) continue;
            // Only the declared counts are read, no element data, so the bound is cheap even for a
            // model that is about to be refused. An accessor named by several primitives is
            // counted once for each, as each builds its own mesh.
            const uint64_t vertices = model.accessors[static_cast<size_t>(position)].count;
            total.Add(vertices, VERTEX_BYTES);
            // Without indices ConvertMesh numbers the vertices itself, one point for each.
            const uint64_t points =
                primitive.indices >= 0 ? model.accessors[static_cast<size_t>(primitive.indices)].count : vertices;
            total.Add(points, sizeof(uint32_t) * STRIP_EXPANSION);
        }
    }
    for (const GltfAnimation& animation : model.animations) {
        for (const GltfAnimationChannel& channel : animation.channels) {
            const GltfAnimationSampler& sampler = animation.samplers[static_cast<size_t>(channel.sampler)];
            for (const int accessor : {sampler.input, sampler.output}) {
                const GltfAccessor& data = model.accessors[static_cast<size_t>(accessor)];
                // Each element counts as 64 bytes whatever its type, so a sampler with 100 inputs
                // and 100 outputs adds 12,800 bytes for every channel that uses it.
                total.Add(data.count, sizeof(float) * 16);
            }
        }
    }
    return total.Total();
}

// Cancelling takes the same route as a faulty file, an ImportError. It is looked at before each
// mesh and each animation, so work already begun on one is finished first.
void ThrowIfCancelled(const ReadOptions& options) {
    if (options.Cancelled()) throw ImportError("the import was cancelled");
}

}  // namespace

void ConvertLayout(const GltfAsset& model, uint64_t maxConvertedBytes, ModelData& data) {
    if (ConvertedBytesBound(model) > maxConvertedBytes) {
        throw ImportError("its meshes and animations would take more than " + std::to_string(maxConvertedBytes) +
                          " bytes to build");
    }
    // Nodes, like the materials below, keep the model's order, because children, scenes and
    // primitives refer to them by index. That is also why data must start empty.
    data.nodes.reserve(model.nodes.size());
    for (size_t i = 0; i < model.nodes.size(); ++i) data.nodes.push_back(ConvertNode(model.nodes[i], i));
    for (size_t i = 0; i < model.materials.size(); ++i)
        data.materials.push_back(ConvertMaterial(model, static_cast<int>(i)));
    for (const GltfScene& scene : model.scenes) data.scenes.push_back({scene.name, scene.nodes});
    data.defaultScene = model.defaultScene;
    data.textures.resize(model.images.size());
    // The meshes get their final length now because the workers later write to data.meshes[i] at
    // the same time; growing the vector then would move the entries under them.
    data.meshes.resize(model.meshes.size());
}

void ConvertMeshesAndAnimations(const GltfAsset& model, const ReadOptions& options, size_t threads, ModelData& data,
                                ModelStream* stream) {
    const AccessorReader reader(model);
    // One set of counters for each mesh, so that the workers share none and need no lock; they are
    // added up after the loop.
    std::vector<SkippedPrimitives> skippedByMesh(model.meshes.size());
    ParallelFor(model.meshes.size(), threads, [&](size_t i) {
        ThrowIfCancelled(options);
        data.meshes[i] = ConvertMesh(model, reader, static_cast<int>(i), skippedByMesh[i]);
        // Announced only once the slot is filled, since a reader may look at the mesh from then
        // on.
        if (stream) stream->AnnounceMesh(i);
    });
    SkippedPrimitives skipped;
    for (const SkippedPrimitives& mesh : skippedByMesh) {
        skipped.notTriangles += mesh.notTriangles;
        skipped.withoutPositions += mesh.withoutPositions;
        skipped.badIndices += mesh.badIndices;
    }
    NoteSkipped(skipped.notTriangles, "point or line primitives are not drawn", data.warnings);
    NoteSkipped(skipped.withoutPositions, "primitives without usable positions are not drawn", data.warnings);
    NoteSkipped(skipped.badIndices, "primitives with indices that are not unsigned integers are not drawn",
                data.warnings);
    // Has to follow the loop, as it goes through every mesh, and relies on ConvertLayout having
    // filled the materials.
    AddMissingTangents(data);

    // Animations are converted one after another on this thread, so a single counter and push_back
    // are enough and the clips keep the model's order.
    size_t skippedChannels = 0;
    for (size_t i = 0; i < model.animations.size(); ++i) {
        ThrowIfCancelled(options);
        data.animations.push_back(ConvertAnimation(model, reader, static_cast<int>(i), skippedChannels));
    }
    NoteSkipped(skippedChannels, "animation channels are left out (morph weights, or data that does not fit)",
                data.warnings);
}

}  // namespace siteview
