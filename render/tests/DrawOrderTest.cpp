// Mesh draw order: opaque by queue in recorded order, transparent by queue
// and back to front.
#include "render/DrawOrder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/graphics/Mesh.h"

namespace siteview {
namespace {

class DrawOrderTest : public testing::Test {
protected:
    // A unit mesh centred on (0, 0, 2) in its own space, so the bounds' centre counts, not the origin.
    DrawOrderTest() {
        mesh_->SetVertices({{-0.5f, 0, 1.5f}, {0.5f, 0, 2.5f}, {0, 1, 2}});
        mesh_->SetTriangles({0, 1, 2});
    }

    // A draw whose bounds' centre lies at z + 2 in front of the camera at the origin.
    void Add(int queue, float z) {
        list_.meshes.push_back({mesh_, nullptr, Mat4::Translate({0, 0, z}), queue});
    }

    std::shared_ptr<Mesh> mesh_ = std::make_shared<Mesh>();
    FrameDrawList list_;
};

TEST_F(DrawOrderTest, OpaqueByQueueKeepingRecordedOrder) {
    Add(2000, 5);
    Add(1000, 1);
    Add(2000, 50);
    Add(2500, 9);  // the last opaque queue
    Add(1000, 2);
    EXPECT_EQ(MeshDrawOrder(list_), (std::vector<size_t>{1, 4, 0, 2, 3}));
}

TEST_F(DrawOrderTest, TransparentAfterOpaqueBackToFrontWithinQueue) {
    Add(3000, 1);
    Add(3000, 20);
    Add(2000, 3);
    Add(2501, 0);
    Add(3000, 5);
    EXPECT_EQ(MeshDrawOrder(list_), (std::vector<size_t>{2, 3, 1, 4, 0}));
}

TEST_F(DrawOrderTest, DistanceIsToTheBoundsCentre) {
    // The camera sits at z = 3: the first draw's centre (z = 2) is 1 away, the second's (z = 6) 3 away.
    list_.cameraPosition = {0, 0, 3};
    Add(3000, 0);
    Add(3000, 4);
    EXPECT_EQ(MeshDrawOrder(list_), (std::vector<size_t>{1, 0}));
    list_.cameraPosition = {0, 0, 5};
    EXPECT_EQ(MeshDrawOrder(list_), (std::vector<size_t>{0, 1}));
}

TEST_F(DrawOrderTest, SkipsMissingMeshesAndSurvivesNaN) {
    Add(3000, std::numeric_limits<float>::quiet_NaN());
    list_.meshes.push_back({nullptr, nullptr, Mat4::Identity(), 2000});
    Add(3000, 10);
    EXPECT_EQ(MeshDrawOrder(list_), (std::vector<size_t>{2, 0}));
}

}  // namespace
}  // namespace siteview
