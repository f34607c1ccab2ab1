// Tests of mesh conversion's one-pass reads: the bounds the conversion works
// out are the box the mesh would compute itself, whether the positions are
// dense, substituted by sparse values or partly missing; and a
// triangle list's largest index is checked over all its points, a trailing
// partial triangle's too.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/graphics/Mesh.h"
#include "importer/ImportError.h"
#include "importer/ModelReader.h"
#include "importer/tests/ImportTestSupport.h"

namespace siteview {
namespace {

using testing::GltfFixture;

// Builds one-primitive models in memory, converts them through the reader and checks the resulting
// mesh. Each test fills a GltfFixture with accessors in a fixed order, positions first and indices
// second, and Read wraps them in a document whose buffer is a data URI. The bounds test runs one
// comparison over several storage layouts, while the index test checks both an accepted and a
// refused list.
class MeshConversionTest : public ::testing::Test {
protected:
    testing::TemporaryFolder folder;

    // The one mesh of a model of one primitive over accessor 0, with
    // accessor 1 as its indices when withIndices.
    std::shared_ptr<ModelData> Read(const GltfFixture& fixture, bool withIndices = false) {
        const std::string indices = withIndices ? ",\"indices\":1" : "";
        const std::string json = fixture.Document(
            "\"meshes\":[{\"primitives\":[{\"attributes\":{\"POSITION\":0}" + indices + "}]}]",
            testing::DataUri("application/octet-stream", fixture.bin));
        return testing::ReadGltfText(folder, json);
    }
};

// Makes the sparse member of an accessor. count is the number of replaced elements, and the index
// view must hold one byte each, as the callers' uint8_t vectors do. The values use the accessor's
// own component type.
std::string Sparse(int indicesView, int valuesView, size_t count) {
    return "\"sparse\":{\"count\":" + std::to_string(count) + ",\"indices\":{\"bufferView\":" +
           std::to_string(indicesView) + ",\"componentType\":5121},\"values\":{\"bufferView\":" +
           std::to_string(valuesView) + "}}";
}

TEST_F(MeshConversionTest, BoundsMatchTheBoxOfTheFinalVertices) {
    constexpr float NAN_VALUE = std::numeric_limits<float>::quiet_NaN();
    constexpr float INF = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        // A plain function pointer, so the lambdas in the table can't capture anything.
        void (*build)(GltfFixture&);
    };
    const Case cases[] = {
        {"dense, with non-finite values",
         [](GltfFixture& f) { f.Data(std::vector<float>{1, 2, 3, NAN_VALUE, -5, 0.5f, -7, INF, 2}, 5126, 3, "VEC3"); }},
        {"a sparse value replacing the farthest point",
         [](GltfFixture& f) {
             // The point at 100 is replaced by (-2, 0.5, 0). Bounds gathered before the
             // substitution would still reach out to 100.
             const int base = f.View(std::vector<float>{100, 100, 100, 0, 0, 0, 1, 1, 1});
             const int indices = f.View(std::vector<uint8_t>{0});
             const int values = f.View(std::vector<float>{-2, 0.5f, 0});
             f.Accessor(base, 5126, 3, "VEC3", Sparse(indices, values, 1));
         }},
        {"sparse values over missing data",
         [](GltfFixture& f) {
             // View -1 leaves the accessor without data, so elements 0 and 1 are zeros, as glTF
             // defines, and only element 2 is given. The box must therefore include the origin as
             // well as the sparse point.
             const int indices = f.View(std::vector<uint8_t>{2});
             const int values = f.View(std::vector<float>{3, 4, 5});
             f.Accessor(-1, 5126, 3, "VEC3", Sparse(indices, values, 1));
         }},
        {"strided normalised shorts",
         [](GltfFixture& f) {
             // Three vertices of x, y, z and one padding short, which makes the stride of 8 bytes.
             // -32768 / 32767 falls just below -1 and is clamped to -1, so bounds taken from
             // unclamped values would differ.
             const std::vector<int16_t> shorts = {32767, 0, -32768, 0, 0, -32767, 1, 0, -5, 16384, 32767, 0};
             const int view = f.View(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(shorts.data()),
                                                              shorts.size() * sizeof(int16_t)),
                                     8);
             f.Accessor(view, 5122, 3, "VEC3", "\"normalized\":true");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GltfFixture fixture;
        c.build(fixture);
        const auto data = Read(fixture);
        const Mesh& converted = *data->meshes.at(0).primitives.at(0).mesh;
        Mesh recomputed;
        recomputed.SetVertices(converted.Vertices());
        // Compared without a tolerance: both boxes must come from the very same floats.
        EXPECT_EQ(converted.GetBounds(), recomputed.GetBounds());
        // Matters for the first case, whose NaN and infinity must not survive into the mesh's
        // vertices.
        for (const Vec3& v : converted.Vertices()) EXPECT_TRUE(v.IsFinite());
    }
}

TEST_F(MeshConversionTest, ChecksTheIndicesOfATrailingPartialTriangleToo) {
    for (const bool outOfRange : {false, true}) {
        SCOPED_TRACE(outOfRange);
        GltfFixture fixture;
        fixture.Data(std::vector<float>{0, 0, 0, 1, 0, 0, 0, 1, 0}, 5126, 3, "VEC3");
        // Four indices make one triangle and one left over. The left-over index is 9 or 1, so only
        // it decides whether the list is valid for 3 vertices.
        fixture.Data(std::vector<uint16_t>{0, 1, 2, static_cast<uint16_t>(outOfRange ? 9 : 1)}, 5123, 1, "SCALAR");
        if (outOfRange) {
            try {
                Read(fixture, true);
                ADD_FAILURE() << "nothing was thrown";
            } catch (const ImportError& failure) {
                EXPECT_STREQ(failure.what(), "mesh 0 primitive 0 has index 9, outside its 3 vertices");
            }
        } else {
            const auto data = Read(fixture, true);
            // The left-over index is dropped, and 0, 1, 2 becomes 0, 2, 1: mirroring x reverses
            // the winding, so two corners are swapped to keep the face pointing the same way.
            EXPECT_EQ(data->meshes.at(0).primitives.at(0).mesh->Triangles(), (std::vector<uint32_t>{0, 2, 1}));
        }
    }
}

}  // namespace
}  // namespace siteview
