// GpuObjectCache without GL: when entries are made, filled and freed, with
// stand-ins for the GL calls that record what they were asked to do.
#include "render/GpuObjectCache.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace siteview {
namespace {

struct Object {};

struct FakeEntry {
    int name = 0;
    int filledWith = 0;
};

std::vector<std::string> calls;
int nextName = 0;

void Make(FakeEntry& entry) {
    entry.name = ++nextName;
    calls.push_back("make " + std::to_string(entry.name));
}

void Free(FakeEntry& entry) { calls.push_back("free " + std::to_string(entry.name)); }

using Cache = GpuObjectCache<Object, FakeEntry>;

class GpuObjectCacheTest : public testing::Test {
protected:
    void SetUp() override {
        calls.clear();
        nextName = 0;
    }

    // Fills the entry with the version it was uploaded at.
    static FakeEntry& Get(Cache& cache, const Object* key, const std::shared_ptr<const Object>& object,
                          uint64_t version) {
        return cache.Get(key, object, version, [version](FakeEntry& entry) {
            entry.filledWith = static_cast<int>(version);
        });
    }
};

TEST_F(GpuObjectCacheTest, UploadsWhenNewOrWhenTheVersionChanges) {
    Cache cache(Make, Free);
    const auto object = std::make_shared<const Object>();
    EXPECT_EQ(Get(cache, object.get(), object, 3).filledWith, 3);
    Get(cache, object.get(), object, 3);
    EXPECT_EQ(cache.TakeUploadCount(), 1);
    EXPECT_EQ(Get(cache, object.get(), object, 4).filledWith, 4);
    EXPECT_EQ(cache.TakeUploadCount(), 1);
    EXPECT_EQ(cache.TakeUploadCount(), 0);
    EXPECT_EQ(calls, std::vector<std::string>{"make 1"});
}

// The address of an object that is gone can be handed to a new one with the
// same version: it must not be taken for the old one.
TEST_F(GpuObjectCacheTest, ANewObjectUnderAGoneObjectsKeyIsUploadedIntoTheSameEntry) {
    Cache cache(Make, Free);
    const auto key = std::make_shared<const Object>();
    auto first = std::make_shared<const Object>();
    Get(cache, key.get(), first, 1);
    first.reset();
    const auto second = std::make_shared<const Object>();
    EXPECT_EQ(Get(cache, key.get(), second, 1).name, 1);
    EXPECT_EQ(cache.TakeUploadCount(), 2);
    EXPECT_EQ(cache.Size(), 1u);
}

TEST_F(GpuObjectCacheTest, CollectFreesTheEntriesOfGoneObjectsAndDestructionTheRest) {
    const auto kept = std::make_shared<const Object>();
    {
        Cache cache(Make, Free);
        auto gone = std::make_shared<const Object>();
        Get(cache, kept.get(), kept, 0);
        Get(cache, gone.get(), gone, 0);
        cache.Collect();
        EXPECT_EQ(cache.Size(), 2u);
        gone.reset();
        cache.Collect();
        EXPECT_EQ(cache.Size(), 1u);
        EXPECT_EQ(calls.back(), "free 2");
    }
    EXPECT_EQ(calls, (std::vector<std::string>{"make 1", "make 2", "free 2", "free 1"}));
}

}  // namespace
}  // namespace siteview
