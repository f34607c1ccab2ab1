// Help::PolygonUtil: ear clipping on a ring of nodes.
//
// The cost is one ear test per corner at the start and two per cut, each
// walking the remaining ring, so O(n^2) in all. The ear list is an intrusive
// queue over the node positions so that membership tests, removals from the
// middle and appends are constant time while keeping the first-found order.
#include "polygons/PolygonUtil.h"

#include <string>

#include "engine/log/Log.h"
#include "polygons/Node.h"

namespace Help {
namespace {

// The current ear candidates in the order they were found, by node position.
class EarList {
public:
    explicit EarList(size_t capacity) : links_(capacity) {}

    bool Empty() const { return head_ == NONE; }
    size_t Front() const { return head_; }
    bool Contains(size_t node) const { return links_[node].member; }

    void Append(size_t node) {
        Link& link = links_[node];
        link = {tail_, NONE, true};
        if (tail_ == NONE) {
            head_ = node;
        } else {
            links_[tail_].next = node;
        }
        tail_ = node;
    }

    void Remove(size_t node) {
        Link& link = links_[node];
        if (!link.member) return;
        if (link.prev == NONE) {
            head_ = link.next;
        } else {
            links_[link.prev].next = link.next;
        }
        if (link.next == NONE) {
            tail_ = link.prev;
        } else {
            links_[link.next].prev = link.prev;
        }
        link = {};
    }

private:
    static constexpr size_t NONE = static_cast<size_t>(-1);

    struct Link {
        size_t prev = NONE;
        size_t next = NONE;
        bool member = false;
    };

    std::vector<Link> links_;
    size_t head_ = NONE;
    size_t tail_ = NONE;
};

}  // namespace

std::optional<std::vector<int32_t>> PolygonUtil::PolygonTriangulation(std::span<const siteview::Vec3> points) {
    siteview::Log::Info("start analysis polygon triangulation");
    if (points.size() <= 2) {
        siteview::Log::Info("param points can't change to a polygon");
        return std::nullopt;
    }

    const size_t count = points.size();
    std::vector<Node> ring;
    ring.reserve(count);
    for (size_t i = 0; i < count; ++i) ring.emplace_back(points[i], static_cast<int32_t>(i));
    for (size_t i = 0; i < count; ++i) {
        ring[i].prev = &ring[i == 0 ? count - 1 : i - 1];
        ring[i].next = &ring[i + 1 == count ? 0 : i + 1];
    }
    auto positionOf = [&ring](const Node* node) { return static_cast<size_t>(node - ring.data()); };

    EarList ears(count);
    for (size_t i = 0; i < count; ++i) {
        if (ring[i].UpdateState()) ears.Append(i);
    }

    std::vector<int32_t> triangles;
    triangles.reserve(3 * (count - 2));
    for (size_t remaining = count; remaining > 2; --remaining) {
        if (ears.Empty()) return std::nullopt;
        Node& ear = ring[ears.Front()];
        Node* before = ear.prev;
        Node* after = ear.next;
        triangles.push_back(ear.Index());
        triangles.push_back(before->Index());
        triangles.push_back(after->Index());

        ears.Remove(positionOf(&ear));
        before->next = after;
        after->prev = before;
        for (Node* neighbour : {before, after}) {
            const size_t position = positionOf(neighbour);
            if (!neighbour->UpdateState()) {
                ears.Remove(position);
            } else if (!ears.Contains(position)) {
                ears.Append(position);
            }
        }
    }

    siteview::Log::Info("end analysis polygon triangulation,tri arr size:" + std::to_string(triangles.size()));
    return triangles;
}

}  // namespace Help
