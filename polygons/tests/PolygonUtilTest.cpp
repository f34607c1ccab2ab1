// Help::PolygonUtil and Help::Node: the ear-clipping order, refusals and the
// inclusive containment test.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <random>

#include "engine/log/Log.h"
#include "polygons/Node.h"
#include "polygons/PolygonUtil.h"

namespace Help {
namespace {

using siteview::Vec3;
using Lines = std::vector<std::string>;
using Indices = std::vector<int32_t>;

// Checks ear clipping through exact index lists, refusals and geometric sums, and checks the
// corner tests it rests on. Points become ring nodes, convex corners with nothing inside are
// queued as ears, and each cut emits the ear, its predecessor and its successor before the two
// neighbours are judged again. A plain list version of that loop serves as the reference for the
// production function on random outlines. An empty optional in a case means that the outline is
// refused.
struct TriangulationCase {
    const char* name;
    std::vector<Vec3> points;
    std::optional<Indices> expected;
};

TEST(PolygonTriangulation, CutsEarsInTheFixedOrder) {
    // The square starts with ear 0 between 3 and 1, giving 0, 3, 1, and then cuts ear 1 between 3
    // and 2. The L-shape starts at corner 1 because the triangle at corner 0 has the inner corner
    // (1, 1) on its long side, and a point on an edge counts as inside. Heights play no part, so
    // the square with scattered heights gives the same indices as the flat one.
    const std::vector<TriangulationCase> cases{
        {"square", {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}}, Indices{0, 3, 1, 1, 3, 2}},
        {"reversed square", {{0, 0, 1}, {1, 0, 1}, {1, 0, 0}, {0, 0, 0}}, std::nullopt},
        {"triangle", {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, Indices{0, 2, 1}},
        {"clockwise triangle", {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}}, std::nullopt},
        {"L-shape",
         {{0, 0, 0}, {2, 0, 0}, {2, 0, 1}, {1, 0, 1}, {1, 0, 2}, {0, 0, 2}},
         Indices{1, 0, 2, 2, 0, 3, 4, 3, 5, 5, 3, 0}},
        {"pentagon with a collinear point",
         {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 0, 2}, {0, 0, 2}},
         Indices{0, 4, 1, 3, 2, 4, 4, 2, 1}},
        {"square with scattered heights", {{0, 5, 0}, {1, -3, 0}, {1, 100, 1}, {0, 0.5f, 1}}, Indices{0, 3, 1, 1, 3, 2}},
        {"repeated point", {{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}}, std::nullopt},
        {"all on one line", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, std::nullopt},
        {"NaN corner", {{0, 0, 0}, {1, 0, 0}, {NAN, 0, 1}, {0, 0, 1}}, std::nullopt},
    };
    siteview::LogCapture quiet;
    siteview::LogSinkScope scope(quiet);
    for (const TriangulationCase& c : cases) {
        EXPECT_EQ(PolygonUtil::PolygonTriangulation(c.points), c.expected) << c.name;
    }
}

TEST(PolygonTriangulation, LogsItsStartAndTheIndexCount) {
    siteview::LogCapture log;
    siteview::LogSinkScope scope(log);
    PolygonUtil::PolygonTriangulation(std::vector<Vec3>{{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}});
    EXPECT_EQ(log.Tagged(), (Lines{"I:start analysis polygon triangulation",
                                   "I:end analysis polygon triangulation,tri arr size:6"}));

    log.Clear();
    // A refused winding leaves the start line without an end line. The reversed retry belongs to
    // the polygon component, so none is logged here.
    PolygonUtil::PolygonTriangulation(std::vector<Vec3>{{0, 0, 1}, {1, 0, 1}, {1, 0, 0}, {0, 0, 0}});
    EXPECT_EQ(log.Tagged(), (Lines{"I:start analysis polygon triangulation"}));
}

TEST(PolygonTriangulation, TooFewPointsAreRefused) {
    // The empty list and the pair take the same path: the start is logged before the count is
    // checked.
    for (const std::vector<Vec3>& points : {std::vector<Vec3>{}, std::vector<Vec3>{{0, 0, 0}, {1, 0, 0}}}) {
        siteview::LogCapture log;
        siteview::LogSinkScope scope(log);
        EXPECT_EQ(PolygonUtil::PolygonTriangulation(points), std::nullopt);
        EXPECT_EQ(log.Tagged(),
                  (Lines{"I:start analysis polygon triangulation", "I:param points can't change to a polygon"}));
    }
}

// A many-pointed star: every other corner is reflex, so ears keep appearing
// and disappearing as the ring shrinks.
TEST(PolygonTriangulation, CoversAConcaveStarWithCorrectlyOrientedTriangles) {
    constexpr int TIPS = 40;
    std::vector<Vec3> star;
    for (int i = 0; i < 2 * TIPS; ++i) {
        const double angle = std::numbers::pi * i / TIPS;
        const double radius = i % 2 == 0 ? 10 : 4;
        star.push_back({static_cast<float>(radius * std::cos(angle)), 0, static_cast<float>(radius * std::sin(angle))});
    }
    siteview::LogCapture log;
    siteview::LogSinkScope scope(log);
    const std::optional<Indices> triangles = PolygonUtil::PolygonTriangulation(star);
    ASSERT_TRUE(triangles);
    // A simple outline of n corners splits into n - 2 triangles: 80 corners give 78 triangles and
    // 234 indices.
    ASSERT_EQ(triangles->size(), 3 * (star.size() - 2));
    double area = 0;
    for (size_t t = 0; t < triangles->size(); t += 3) {
        const Vec3& a = star[(*triangles)[t]];
        const Vec3& b = star[(*triangles)[t + 1]];
        const Vec3& c = star[(*triangles)[t + 2]];
        // Predecessor, ear, successor runs counter-clockwise at a convex corner. The output puts
        // the ear first and the predecessor second, which swaps the turn, so every area must be
        // negative.
        const double signedArea = PolygonUtil::FlatCross(b - a, c - a) / 2.0;
        EXPECT_LT(signedArea, 0) << "triangle " << t / 3 << " is not clockwise";
        area -= signedArea;
    }
    double outlineArea = 0;
    // The outline's own area comes from summing cross products around the ring, with the modulo
    // closing it. A lost or doubled triangle would make the two totals differ; the tolerance
    // allows for float coordinates.
    for (size_t i = 0; i < star.size(); ++i) outlineArea += PolygonUtil::FlatCross(star[i], star[(i + 1) % star.size()]) / 2.0;
    EXPECT_NEAR(area, outlineArea, 1e-3);
}

// The triangulation as plainly as it can be written: ordered lists searched
// by identity. The fast ear queue must give exactly the same indices.
std::optional<Indices> PlainListTriangulation(const std::vector<Vec3>& points) {
    if (points.size() <= 2) return std::nullopt;
    std::vector<Node> nodes;
    // All nodes are added before any address is taken, because growing the vector could move them
    // and leave the links dangling.
    for (size_t i = 0; i < points.size(); ++i) nodes.emplace_back(points[i], static_cast<int32_t>(i));
    std::vector<Node*> ring;
    for (size_t i = 0; i < nodes.size(); ++i) {
        // Adding the size before subtracting one keeps the unsigned index from wrapping below
        // zero; node 0 gets the last node as its predecessor.
        nodes[i].prev = &nodes[(i + nodes.size() - 1) % nodes.size()];
        nodes[i].next = &nodes[(i + 1) % nodes.size()];
        ring.push_back(&nodes[i]);
    }
    std::vector<Node*> ears;
    // Ears are queued in ring order, and cutting from the front makes the output order repeatable.
    for (Node* node : ring) {
        if (node->UpdateState()) ears.push_back(node);
    }
    Indices out;
    while (ring.size() > 2) {
        // More than two corners are left but none can be cut, so the whole result is dropped,
        // including triangles already emitted.
        if (ears.empty()) return std::nullopt;
        Node* ear = ears.front();
        Node* before = ear->prev;
        Node* after = ear->next;
        out.insert(out.end(), {ear->Index(), before->Index(), after->Index()});
        ears.erase(ears.begin());
        std::erase(ring, ear);
        before->next = after;
        after->prev = before;
        // Cutting an ear changes the neighbours of just these two nodes. One that stays an ear
        // keeps its place in the queue, a new one joins at the back and a lost one is removed.
        // Handling the predecessor first fixes the order when both are new.
        for (Node* neighbour : {before, after}) {
            const bool listed = std::find(ears.begin(), ears.end(), neighbour) != ears.end();
            if (!neighbour->UpdateState()) {
                std::erase(ears, neighbour);
            } else if (!listed) {
                ears.push_back(neighbour);
            }
        }
    }
    return out;
}

TEST(PolygonTriangulation, MatchesThePlainListFormOnRandomOutlines) {
    // The fixed seed makes a failing round repeatable.
    std::mt19937 random(9);
    std::uniform_real_distribution<float> radius(1, 10);
    std::uniform_int_distribution<int> size(3, 40);
    siteview::LogCapture quiet;
    siteview::LogSinkScope scope(quiet);
    int triangulated = 0;
    for (int round = 0; round < 300; ++round) {
        // Star-shaped around the origin, counter-clockwise; every fourth one clockwise.
        const int count = size(random);
        std::vector<Vec3> outline;
        for (int i = 0; i < count; ++i) {
            const double angle = 2 * std::numbers::pi * i / count;
            const float r = radius(random);
            outline.push_back({static_cast<float>(r * std::cos(angle)), 0, static_cast<float>(r * std::sin(angle))});
        }
        // Rounds 3, 7 and so on are turned clockwise, 75 of the 300, so the two versions must also
        // agree on refusals.
        if (round % 4 == 3) std::reverse(outline.begin(), outline.end());
        const std::optional<Indices> fast = PolygonUtil::PolygonTriangulation(outline);
        ASSERT_EQ(fast, PlainListTriangulation(outline)) << "round " << round;
        triangulated += fast.has_value();
    }
    // Two versions that refused everything would agree as well, so more than half the rounds must
    // produce triangles.
    EXPECT_GT(triangulated, 150);
}

TEST(Node, DinABCCountsEdgesCornersAndTheWholeLineThroughAB) {
    const Vec3 a{0, 0, 0}, b{2, 0, 0}, c{0, 0, 2};
    struct Case {
        Vec3 d;
        bool inside;
    };
    // The points at x = -5 and x = 7 lie beyond both ends of the edge from a to b, yet count as
    // inside because they are on its line. The point raised to height 9 shows that y is ignored.
    const std::vector<Case> cases{
        {{0.5f, 0, 0.5f}, true},  {{1, 0, 0}, true},   {{0, 0, 0}, true},   {{1, 0, 1}, true},
        {{-5, 0, 0}, true},       {{7, 0, 0}, true},   {{2, 0, 2}, false},  {{-1, 0, 1}, false},
        {{0.5f, 9, 0.5f}, true},  {{1, 0, -0.5f}, false},
    };
    for (const Case& c2 : cases) {
        EXPECT_EQ(Node::DinABC(a, b, c, c2.d), c2.inside) << c2.d.x << "," << c2.d.z;
    }
}

TEST(Node, UpdateStateNeedsAStrictlyCounterClockwiseTurnWithNothingInside) {
    // Corner at b with neighbours a and c; an optional fourth node closes the ring.
    auto earAt = [](Vec3 a, Vec3 b, Vec3 c, std::optional<Vec3> other) {
        // The optional fourth node is added before the links are made, since adding it later could
        // move the ring.
        std::vector<Node> ring{{a, 0}, {b, 1}, {c, 2}};
        if (other) ring.emplace_back(*other, 3);
        for (size_t i = 0; i < ring.size(); ++i) {
            ring[i].prev = &ring[(i + ring.size() - 1) % ring.size()];
            ring[i].next = &ring[(i + 1) % ring.size()];
        }
        const bool result = ring[1].UpdateState();
        // The answer is also kept in the node, and the stored state must match what was returned.
        EXPECT_EQ(ring[1].IsSeparable(), result);
        return result;
    };
    // These cases cover a left turn, the same turn mirrored and a straight line, then a fourth
    // point outside the corner's triangle and one inside it.
    EXPECT_TRUE(earAt({0, 0, 1}, {0, 0, 0}, {1, 0, 0}, std::nullopt));
    EXPECT_FALSE(earAt({1, 0, 0}, {0, 0, 0}, {0, 0, 1}, std::nullopt));
    EXPECT_FALSE(earAt({-1, 0, 0}, {0, 0, 0}, {1, 0, 0}, std::nullopt));
    EXPECT_TRUE(earAt({0, 0, 1}, {0, 0, 0}, {1, 0, 0}, Vec3{1, 0, 1}));
    EXPECT_FALSE(earAt({0, 0, 2}, {0, 0, 0}, {2, 0, 0}, Vec3{0.5f, 0, 0.5f}));
}

}  // namespace
}  // namespace Help
