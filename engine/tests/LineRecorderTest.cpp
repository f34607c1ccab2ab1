// LineRecorder: immediate-mode batches, colours and the matrix stack.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/draw/LineMesh.h"
#include "engine/draw/LineRecorder.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/Shader.h"

namespace siteview {
namespace {

// Records lines and meshes through a LineRecorder and checks the batches that reach its
// FrameDrawList. Begin, Vertex and End build a batch with its own vertices, while DrawMesh adds
// one that shares the mesh's vertices; Shared() tells the two apart. Matrix, colour and material
// are recorder state applied to what is recorded next. A recorder can also be given the previous
// frame's batches, and the tests check that nothing stale survives from them.
TEST(LineRecorder, BatchesCarryTheMatrixAtBeginAndPerVertexColours) {
    FrameDrawList list;
    LineRecorder lines(list);
    const Mat4 moved = Mat4::Translate({5, 0, 0});
    lines.PushMatrix();
    lines.MultMatrix(moved);
    lines.Begin();
    lines.SetColor(Color::Red());
    lines.Vertex({0, 0, 0});
    lines.SetColor(Color::Blue());
    lines.Vertex({1, 0, 0});
    lines.Vertex({2, 0, 0});  // odd vertex: dropped
    lines.End();
    lines.PopMatrix();
    lines.Begin();
    // No colour is set for this batch: Blue carries over from the previous one, while PopMatrix
    // has brought the matrix back to identity.
    lines.Vertex({0, 0, 0});
    lines.Vertex({0, 1, 0});
    lines.End();

    ASSERT_EQ(list.lines.size(), 2u);
    EXPECT_EQ(list.lines[0].model, moved);
    ASSERT_EQ(list.lines[0].vertices.size(), 2u);
    EXPECT_EQ(list.lines[0].vertices[0].color, Color::Red());
    EXPECT_EQ(list.lines[0].vertices[1].color, Color::Blue());
    EXPECT_EQ(list.lines[1].model, Mat4::Identity());
    EXPECT_EQ(list.lines[1].vertices[0].color, Color::Blue());
    EXPECT_EQ(list.LineSegmentCount(), 2u);
}

TEST(LineRecorder, LastFramesBatchesAreTakenOverWithWhatThisFrameRecords) {
    // The x value marks the mesh, so a vertex position found in a batch later tells which mesh it
    // came from.
    auto mesh = [](float x) {
        return std::make_shared<const LineMesh>(std::vector<LineVertex>{{{x, 0, 0}, Color::Red()}, {{x, 1, 0}, Color::Red()}});
    };
    const auto a = mesh(1);
    const auto b = mesh(2);
    const auto c = mesh(3);
    auto x = std::make_shared<Material>(Shader::UnlitVertexColor());
    auto y = std::make_shared<Material>(Shader::UnlitVertexColor());
    FrameDrawList last;
    {
        LineRecorder lines(last);
        // Leaves four batches in order: mesh a, recorded vertices, mesh b, mesh c. The next
        // recorder meets them by position.
        lines.SetMaterial(x);
        lines.DrawMesh(a);
        lines.Begin();
        lines.Vertex({0, 0, 0});
        lines.Vertex({0, 0, 5});
        lines.End();
        lines.DrawMesh(b);
        lines.DrawMesh(c);
    }

    FrameDrawList list;
    {
        LineRecorder lines(list, std::move(last.lines));
        lines.SetMaterial(y);
        // Same mesh in the same place as last frame but with another material, so the material
        // must be replaced even though the vertices match.
        lines.DrawMesh(a);
        lines.SetMaterial(nullptr);
        lines.DrawMesh(b);
        lines.MultMatrix(Mat4::Translate({0, 2, 0}));
        // The third place held mesh b last frame. These vertices need storage of their own, with
        // no link left to that mesh.
        lines.Begin();
        lines.Vertex({0, 0, 0});
        lines.Vertex({9, 0, 0});
        lines.End();
    }
    ASSERT_EQ(list.lines.size(), 3u) << "last frame's fourth batch is not carried over";
    EXPECT_EQ(list.lines[0].vertices.Shared(), a);
    EXPECT_EQ(list.lines[0].material, y);
    EXPECT_EQ(list.lines[1].vertices.Shared(), b) << "over last frame's recorded batch";
    EXPECT_EQ(list.lines[1].material, nullptr);
    EXPECT_EQ(list.lines[1].vertices[0].position, Vec3(2, 0, 0));
    EXPECT_EQ(list.lines[2].vertices.Shared(), nullptr) << "over last frame's mesh batch";
    EXPECT_EQ(list.lines[2].vertices[1].position, Vec3(9, 0, 0));
    EXPECT_EQ(list.lines[2].model, Mat4::Translate({0, 2, 0}));
    EXPECT_EQ(list.LineSegmentCount(), 3u);
}

TEST(LineRecorder, AMeshIsHandedOnWholeInRecordingOrder) {
    FrameDrawList list;
    LineRecorder lines(list);
    // An odd last vertex is dropped when the mesh is made.
    const auto mesh = std::make_shared<const LineMesh>(
        std::vector<LineVertex>{{{0, 0, 0}, Color::Red()}, {{1, 0, 0}, Color::Red()}, {{2, 0, 0}, Color::Red()}});
    // Three vertices make one whole pair, so one segment remains.
    EXPECT_EQ(mesh->SegmentCount(), 1u);
    const Mat4 moved = Mat4::Translate({0, 3, 0});
    lines.Begin();
    lines.Vertex({0, 0, 0});
    lines.Vertex({0, 1, 0});
    lines.MultMatrix(moved);
    lines.DrawMesh(mesh);  // ends the open batch first
    // Neither a null mesh nor one whose single vertex was dropped adds a batch.
    lines.DrawMesh(nullptr);
    lines.DrawMesh(std::make_shared<const LineMesh>(std::vector<LineVertex>{{{0, 0, 0}, Color::Red()}}));
    // DrawMesh has already closed the batch, so this adds nothing and the total stays at two.
    lines.End();

    ASSERT_EQ(list.lines.size(), 2u);
    EXPECT_EQ(list.lines[0].vertices.Shared(), nullptr);
    EXPECT_EQ(list.lines[1].vertices.Shared(), mesh);
    EXPECT_EQ(list.lines[1].model, moved);
    EXPECT_EQ(list.lines[1].vertices.size(), 2u);
    EXPECT_EQ(list.LineSegmentCount(), 2u);

    // Writing to a batch that shares a mesh copies the vertices first.
    list.lines[1].vertices.push_back({{5, 5, 5}, Color::Blue()});
    EXPECT_EQ(list.lines[1].vertices.Shared(), nullptr);
    EXPECT_EQ(list.lines[1].vertices.size(), 3u);
    EXPECT_EQ(list.lines[1].vertices[0].color, Color::Red());
    // The mesh keeps its two vertices after the batch grew to three, so other holders of the mesh
    // see no change.
    EXPECT_EQ(mesh->Vertices().size(), 2u);
}

TEST(LineRecorder, CallsOutOfOrderAreIgnored) {
    FrameDrawList list;
    LineRecorder lines(list);
    // With nothing pushed, the pop must leave the identity matrix in place.
    lines.PopMatrix();
    lines.Vertex({1, 1, 1});
    lines.End();
    // A batch opened and closed without vertices is not added to the list.
    lines.Begin();
    lines.End();
    EXPECT_TRUE(list.lines.empty());
    EXPECT_EQ(lines.ModelMatrix(), Mat4::Identity());
}

}  // namespace
}  // namespace siteview
