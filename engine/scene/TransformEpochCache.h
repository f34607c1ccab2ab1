// TransformEpochCache<T>: a value worked out from transforms, kept together
// with the scene's transform epoch (Scene::TransformEpoch) it was worked out
// at. While the epoch stays the same no transform of the scene has changed,
// so the value is still current and reading it touches no transform.
// A copy starts empty: it belongs to another object, with another placement.
#pragma once

#include <cstdint>
#include <utility>

namespace siteview {

template <class T>
class TransformEpochCache {
public:
    TransformEpochCache() = default;
    TransformEpochCache(const TransformEpochCache&) {}
    TransformEpochCache& operator=(const TransformEpochCache&) {
        epoch_ = NONE;
        return *this;
    }

    // The value kept at epoch, or make()'s result, kept from now on.
    template <class Make>
    const T& Get(uint64_t epoch, Make&& make) {
        if (epoch_ != epoch) {
            value_ = std::forward<Make>(make)();
            epoch_ = epoch;
        }
        return value_;
    }

private:
    static constexpr uint64_t NONE = 0;

    T value_{};
    uint64_t epoch_ = NONE;
};

}  // namespace siteview
