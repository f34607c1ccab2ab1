// Kept world placements: after any change to the hierarchy, every transform
// reads exactly (to the bit) what a walk up its parent chain computes, and so
// does every mesh drawn in the next frame.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/camera/Camera.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/Mesh.h"
#include "engine/graphics/MeshHolder.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/Shader.h"
#include "engine/tests/SceneTestSupport.h"

namespace siteview::testing {
namespace {

// The world values recomputed from the local ones along the parent chain.
struct Walked {
    Mat4 matrix;
    Vec3 position;
    Quat rotation;
    // The product of the local scales up the chain, component by component and without regard to
    // rotation. It is kept apart from the matrix because it is what LossyScale() is compared with.
    Vec3 scale;
};

// Recurses to the root first and composes on the way back down, so each parent's value stands on
// the left of its child's. It reads local values only and so leaves the kept world values alone.
// Checks against it are exact, and float products depend on grouping, so regrouping these products
// could change the last bits and fail the tests.
Walked WalkUp(const SceneObject& object) {
    const Transform& t = object.transform;
    if (!object.Parent()) return {t.LocalMatrix(), t.LocalPosition(), t.LocalRotation(), t.LocalScale()};
    const Walked above = WalkUp(*object.Parent());
    return {above.matrix * t.LocalMatrix(), above.matrix.MultiplyPoint3x4(t.LocalPosition()),
            above.rotation * t.LocalRotation(), Vec3::Scale(above.scale, t.LocalScale())};
}

// root > middle > (leaf, hidden > deep), and a second root "other", each
// drawing a one-triangle mesh; every transform has been read once and every
// mesh drawn once, so all placements are kept before the change.
struct Tree : SceneFixture {
    // The initializers run in declaration order after the base has built the scene. An object must
    // therefore be declared below the parent it names.
    SceneObject& root = scene.CreateObject("root");
    SceneObject& middle = scene.CreateObject("middle", &root);
    SceneObject& leaf = scene.CreateObject("leaf", &middle);
    SceneObject& hidden = scene.CreateObject("hidden", &middle);
    SceneObject& deep = scene.CreateObject("deep", &hidden);
    SceneObject& other = scene.CreateObject("other");

    // Handles, since a change may free objects.
    std::vector<Ref<SceneObject>> refs;

    Tree() {
        for (SceneObject* object : {&root, &middle, &leaf, &hidden, &deep, &other}) refs.push_back(object->SelfRef());
        // All() lists the objects in the order of refs, so root gets step 1 and other gets step 6.
        // Root, for instance, stands at (1, 2, -1), turned by (10, 25, 5) and scaled by (1.1, 1,
        // 1.9). No two objects share a local placement, so a value taken from the wrong object
        // shows up.
        float step = 1;
        for (SceneObject* object : All()) {
            object->transform.SetLocalPosition({step, 2 * step, -step});
            object->transform.SetLocalEulerAngles({10 * step, 25 * step, 5 * step});
            object->transform.SetLocalScale({1 + step / 10, 1, 2 - step / 10});
            step += 1;
        }
        // Comes after the placements are set and before they are read, so the world values of
        // hidden and deep are kept while both are out of view.
        hidden.SetActive(false);
        ReadAll();
        // One mesh and one material serve all six renderers, so the draws differ in their model
        // matrix alone.
        auto mesh = std::make_shared<Mesh>();
        mesh->SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
        mesh->SetTriangles({0, 1, 2});
        auto material = std::make_shared<Material>(Shader::UnlitVertexColor());
        for (SceneObject* object : All()) {
            object->AddComponent<MeshHolder>().mesh = mesh;
            object->AddComponent<MeshRenderer>().sharedMaterials = {material};
        }
        // ExpectDrawnCurrent() takes the first draw list with at(0), which throws when the frame
        // has none, so the scene needs a camera.
        scene.CreateObject("camera").AddComponent<Camera>();
        Frames(1);
    }

    // The objects not yet freed.
    std::vector<SceneObject*> All() {
        std::vector<SceneObject*> live;
        // A handle whose object has been freed gives null and is left out, while the plain
        // references above would dangle. The others keep their order.
        for (const Ref<SceneObject>& ref : refs) {
            if (SceneObject* object = ref.Get()) live.push_back(object);
        }
        return live;
    }

    // The results are dropped on purpose: the read itself is what makes each transform keep its
    // world matrix.
    void ReadAll() {
        for (SceneObject* object : All()) object->transform.LocalToWorldMatrix();
    }

    // Each world getter is checked by itself, since one may be current while another is stale. The
    // checks don't stop at a failure, so one run names every object that is wrong.
    void ExpectCurrent(const std::string& change) {
        for (SceneObject* object : All()) {
            const Walked walked = WalkUp(*object);
            const Transform& t = object->transform;
            EXPECT_EQ(t.LocalToWorldMatrix(), walked.matrix) << change << ": " << object->Name();
            EXPECT_EQ(t.Position(), walked.position) << change << ": " << object->Name();
            EXPECT_EQ(t.Rotation(), walked.rotation) << change << ": " << object->Name();
            EXPECT_EQ(t.LossyScale(), walked.scale) << change << ": " << object->Name();
        }
    }

    // The next frame draws each shown object's mesh where its parent chain puts it.
    void ExpectDrawnCurrent(const std::string& change) {
        Frames(1);
        std::vector<Mat4> expected;
        // Computed after the frame has run, so objects freed in it are gone. Draws and renderers
        // are matched by index, which relies on the frame drawing in the order ActiveComponents()
        // returns.
        for (const MeshRenderer* renderer : scene.ActiveComponents<MeshRenderer>()) {
            expected.push_back(WalkUp(renderer->Object()).matrix);
        }
        const std::vector<MeshDraw>& drawn = scene.LastFrame().at(0).meshes;
        // Must be fatal because the loop indexes expected by the draw's position. It returns from
        // this method only, so the caller still goes on to ExpectCurrent().
        ASSERT_EQ(drawn.size(), expected.size()) << change;
        for (size_t i = 0; i < drawn.size(); ++i) EXPECT_EQ(drawn[i].model, expected[i]) << change << ": " << i;
    }
};

// A named edit of a fresh Tree. The name goes into each failure message, which is how a failing
// case in the table is found.
struct Change {
    std::string name;
    std::function<void(Tree&)> apply;
};

TEST(TransformCache, EveryChangeReachesTheWholeSubtree) {
    const std::vector<Change> changes = {
        {"root moved while a descendant is hidden", [](Tree& t) { t.root.transform.SetPosition({5, -3, 8}); }},
        {"middle turned", [](Tree& t) { t.middle.transform.SetEulerAngles({0, 45, 30}); }},
        {"root rescaled", [](Tree& t) { t.root.transform.SetLocalScale({3, 0.5f, 1}); }},
        {"hidden moved, then shown", [](Tree& t) {
             t.hidden.transform.SetLocalPosition({-1, 0, 4});
             t.hidden.SetActive(true);
         }},
        {"root moved twice, middle read in between", [](Tree& t) {
             // Reading middle between the moves leaves its subtree partly current and partly
             // stale. The second move has to reach both kinds, so everything ends up following (2,
             // 2, 2).
             t.root.transform.SetLocalPosition({1, 1, 1});
             t.middle.transform.Position();
             t.root.transform.SetLocalPosition({2, 2, 2});
         }},
        {"hidden moved under other, keeping its place", [](Tree& t) { t.hidden.SetParent(&t.other); }},
        {"hidden moved under other, keeping its local placement",
         [](Tree& t) { t.hidden.SetParent(&t.other, false); }},
        {"middle moved to the root, then root moved", [](Tree& t) {
             // Passing false keeps middle's local values, so its world placement changes at once.
             // After that it has no parent, and root's move must leave it where it is.
             t.middle.SetParent(nullptr, false);
             t.root.transform.SetPosition({9, 9, 9});
         }},
        {"other moved under deep, then deep's parent moved", [](Tree& t) {
             // Makes the chain root > middle > hidden > deep > other. ReadAll() then keeps the
             // placements along it, so turning hidden has to reach other two levels further down.
             t.other.SetParent(&t.deep, false);
             t.ReadAll();
             t.hidden.transform.SetLocalEulerAngles({90, 0, 0});
         }},
        {"leaf copied from other", [](Tree& t) { t.leaf.transform.CopyLocalFrom(t.other.transform); }},
        {"middle moved and hidden destroyed before the frame frees it", [](Tree& t) {
             t.middle.transform.SetLocalPosition({0, 7, 0});
             // The object stays in the hierarchy until the frame frees it, after which t.hidden
             // must not be used. All() then finds its handle empty.
             t.scene.Destroy(t.hidden);
             t.Frames(1);
         }},
        {"destroyed leaf moved after its parent, then the frame runs", [](Tree& t) {
             // Between Destroy() and the frame leaf can still be moved, here while its parent's
             // placement has already changed. The frame then has to free it without disturbing the
             // rest.
             t.scene.Destroy(t.leaf);
             t.middle.transform.SetLocalPosition({0, -7, 0});
             t.leaf.transform.SetLocalPosition({1, 2, 3});
             t.Frames(1);
         }},
    };
    for (const Change& change : changes) {
        // A new tree for each change, so that no case starts from what an earlier one left behind.
        Tree tree;
        change.apply(tree);
        // The frame goes first: ExpectCurrent() reads every world value, which could bring a stale
        // placement up to date before the drawing had to cope with it.
        tree.ExpectDrawnCurrent(change.name);
        tree.ExpectCurrent(change.name);
    }
}

TEST(TransformCache, ClonesReadTheirOwnPlacement) {
    Tree tree;
    SceneObject& copy = tree.scene.Instantiate(tree.middle, &tree.other);
    // Moved after the copy is made, so a world value carried over from the original or kept since
    // the copying would now be wrong.
    tree.other.transform.SetLocalPosition({4, 0, 0});
    SceneObject& copiedLeaf = *copy.FindChild("leaf");
    EXPECT_EQ(copiedLeaf.transform.Position(), WalkUp(copiedLeaf).position);
    EXPECT_EQ(tree.leaf.transform.Position(), WalkUp(tree.leaf).position);
    // Both leaves have the same local position under different parents, so equal world positions
    // would mean that the copy still reads the original's.
    EXPECT_NE(copiedLeaf.transform.Position(), tree.leaf.transform.Position());
    tree.ExpectDrawnCurrent("copied");
}

}  // namespace
}  // namespace siteview::testing
