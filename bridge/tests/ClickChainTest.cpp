// The click chain: registries asked in order until one takes the click, and
// registries nobody listens to declining without a hit test.
#include <gtest/gtest.h>

#include <functional>

#include "bridge/ClickChain.h"
#include "engine/scene/Scene.h"
#include "engine/time/VirtualClock.h"

namespace siteview {
namespace {

// A registry whose hit test covers the screen's left half.
class HalfScreenRegistry : public Cloneable<HalfScreenRegistry, IInteraction> {
public:
    // While this is empty nobody listens, and ConsumeClick declines at once.
    std::function<void(const Vec3&)> onClick;
    // Counts the offers that got past the listener check, so 0 means no hit test ran, not that the
    // registry was never asked.
    int hitTests = 0;

    bool ConsumeClick(const Vec3& screenPosition) override {
        // This has to come before the increment, or the tests could not tell a decline without a
        // hit test from a miss.
        if (!onClick) return false;
        ++hitTests;
        if (screenPosition.x >= 640) return false;
        onClick(screenPosition);
        return true;
    }
};

struct ChainFixture {
    VirtualClock clock;
    Scene scene{clock};
    std::vector<std::string> clicks;
    // Add uses scene while the members are still being initialised, so scene must stay declared
    // above the three registries.
    HalfScreenRegistry& markers = Add("markers");
    HalfScreenRegistry& grid = Add("grid");
    HalfScreenRegistry& models = Add("models");
    ClickChain chain;

    ChainFixture() {
        // The order of these calls is the order in which the tests expect clicks to be offered.
        chain.Add(markers);
        chain.Add(grid);
        chain.Add(models);
    }

    HalfScreenRegistry& Add(const std::string& name) {
        auto& registry = scene.CreateObject(name).AddComponent<HalfScreenRegistry>();
        // The name is captured by copy because the parameter is gone when a click arrives; the
        // captured this ties the handler to the fixture's lifetime.
        registry.onClick = [this, name](const Vec3&) { clicks.push_back(name); };
        return registry;
    }
};

TEST(ClickChain, TheFirstRegistryThatTakesTheClickEndsTheOffer) {
    ChainFixture f;
    EXPECT_TRUE(f.chain.Offer({100, 100, 0}));
    EXPECT_EQ(f.clicks, (std::vector<std::string>{"markers"}));
    EXPECT_EQ(f.grid.hitTests, 0);
    EXPECT_EQ(f.models.hitTests, 0);
}

TEST(ClickChain, ARegistryNobodyListensToDeclinesWithoutAHitTest) {
    ChainFixture f;
    f.markers.onClick = nullptr;
    f.grid.onClick = nullptr;
    EXPECT_TRUE(f.chain.Offer({100, 100, 0}));
    EXPECT_EQ(f.clicks, (std::vector<std::string>{"models"}));
    EXPECT_EQ(f.markers.hitTests, 0);
    EXPECT_EQ(f.grid.hitTests, 0);
}

TEST(ClickChain, AClickNobodyTakesIsDroppedAfterAskingEveryone) {
    ChainFixture f;
    // An x of 900 is past the 640 limit, so each registry runs its hit test and declines.
    EXPECT_FALSE(f.chain.Offer({900, 100, 0}));
    EXPECT_TRUE(f.clicks.empty());
    EXPECT_EQ(f.models.hitTests, 1);
}

TEST(ClickChain, DestroyedRegistriesAreSkippedAndAnEmptyChainDoesNothing) {
    ChainFixture f;
    // The chain still holds the registration of markers, so the click at x 100 must pass on to
    // grid.
    f.scene.Destroy(f.markers.Object());
    EXPECT_TRUE(f.chain.Offer({100, 100, 0}));
    EXPECT_EQ(f.clicks, (std::vector<std::string>{"grid"}));

    ClickChain empty;
    EXPECT_FALSE(empty.Offer({100, 100, 0}));
}

}  // namespace
}  // namespace siteview
