// AnimationClip: finding the keys around a time and interpolating between
// them (step, linear and cubic Hermite spline).
#include "importer/AnimationClip.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace siteview {
namespace {

// Samples a channel by finding the two keys around a time and blending their values by the
// channel's interpolation. SampleRaw does this on four-float samples for every path, and the
// public methods cut the result to a vector or normalise it to a rotation. Three-component paths
// leave the fourth float zero, so the same loops serve them all.
constexpr int MAX_COMPONENTS = 4;
using Sample = std::array<float, MAX_COMPONENTS>;

// The component values of key `key`; for splines, `part` 0 is the
// in-tangent, 1 the value, 2 the out-tangent.
Sample KeyValue(const AnimationChannel& channel, size_t key, int part) {
    const size_t components = static_cast<size_t>(channel.ComponentCount());
    const size_t stride = channel.interpolation == AnimationInterpolation::CubicSpline ? 3 : 1;
    const size_t partIndex =
        channel.interpolation == AnimationInterpolation::CubicSpline ? static_cast<size_t>(part) : 0;
    // For a spline each key holds three elements: the value (part 1) of rotation key 2 starts at
    // (2 * 3 + 1) * 4 = 28. Without a spline, part is ignored and the same key starts at 8.
    const size_t first = (key * stride + partIndex) * components;
    Sample sample{};
    for (size_t i = 0; i < components && first + i < channel.values.size(); ++i) sample[i] = channel.values[first + i];
    return sample;
}

float Dot4(const Sample& a, const Sample& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + a[3] * b[3]; }

Sample Slerp(Sample a, const Sample& b, float t) {
    float cosine = Dot4(a, b);
    // A quaternion and its negation are the same rotation, so flipping one end when the cosine is
    // negative takes the shorter arc.
    if (cosine < 0) {
        for (float& value : a) value = -value;
        cosine = -cosine;
    }
    float weightA = 1 - t;
    float weightB = t;
    // For nearly equal rotations the sine approaches zero and the division would lose precision,
    // so the linear weights stay. Their result is slightly shorter than unit length, which
    // SampleRotation corrects.
    if (cosine < 0.9995f) {
        const float angle = std::acos(std::min(cosine, 1.0f));
        const float sine = std::sin(angle);
        weightA = std::sin((1 - t) * angle) / sine;
        weightB = std::sin(t * angle) / sine;
    }
    Sample result{};
    for (int i = 0; i < MAX_COMPONENTS; ++i) result[i] = weightA * a[i] + weightB * b[i];
    return result;
}

// The channel's raw sample at time: for rotations not yet normalised.
Sample SampleRaw(const AnimationChannel& channel, float time) {
    const size_t keyCount = channel.times.size();
    if (keyCount == 0) return {};
    const int valuePart = 1;
    // Written as a negation so that a NaN time also takes the first key instead of reaching the
    // search.
    if (!(time > channel.times.front())) return KeyValue(channel, 0, valuePart);
    if (time >= channel.times.back()) return KeyValue(channel, keyCount - 1, valuePart);

    // times[next - 1] < time < times[next], with next in [1, keyCount).
    const size_t next =
        static_cast<size_t>(std::upper_bound(channel.times.begin(), channel.times.end(), time) - channel.times.begin());
    // A time equal to a key makes that key the previous one, and the last of several equal keys
    // counts: for times 0, 1, 1, 2 at time 1, next is 3 and previous is 2.
    const size_t previous = next - 1;
    if (channel.interpolation == AnimationInterpolation::Step) return KeyValue(channel, previous, valuePart);

    const float span = channel.times[next] - channel.times[previous];
    const float t = span > 0 ? (time - channel.times[previous]) / span : 1.0f;
    const Sample from = KeyValue(channel, previous, valuePart);
    const Sample to = KeyValue(channel, next, valuePart);
    Sample result{};
    if (channel.interpolation == AnimationInterpolation::Linear) {
        if (channel.path == AnimationPath::Rotation) return Slerp(from, to, t);
        for (int i = 0; i < MAX_COMPONENTS; ++i) result[i] = from[i] + (to[i] - from[i]) * t;
        return result;
    }
    // Between two keys the curve leaves by the earlier key's out-tangent and arrives by the later
    // key's in-tangent.
    const Sample outTangent = KeyValue(channel, previous, 2);
    const Sample inTangent = KeyValue(channel, next, 0);
    const float t2 = t * t;
    const float t3 = t2 * t;
    for (int i = 0; i < MAX_COMPONENTS; ++i) {
        // Tangents are per second while t runs from 0 to 1, hence the factor span. At t = 0.5 the
        // values weigh 0.5 each and the tangents 0.125 and -0.125 times span.
        result[i] = (2 * t3 - 3 * t2 + 1) * from[i] + (t3 - 2 * t2 + t) * span * outTangent[i] +
                    (-2 * t3 + 3 * t2) * to[i] + (t3 - t2) * span * inTangent[i];
    }
    return result;
}

}  // namespace

Vec3 AnimationChannel::SampleVec3(float time) const {
    const Sample sample = SampleRaw(*this, time);
    return {sample[0], sample[1], sample[2]};
}

Quat AnimationChannel::SampleRotation(float time) const {
    const Sample sample = SampleRaw(*this, time);
    return Quat(sample[0], sample[1], sample[2], sample[3]).Normalized();
}

float AnimationClip::Duration() const {
    float duration = 0;
    for (const AnimationChannel& channel : channels) {
        // Key times never decrease, so the last one is the channel's greatest. A clip without keys
        // lasts 0.
        if (!channel.times.empty()) duration = std::max(duration, channel.times.back());
    }
    return duration;
}

}  // namespace siteview
