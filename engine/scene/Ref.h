// Ref<T>: a non-owning handle on a scene object or a component.
//
// The scene owns every object; a Ref reads as empty once its object has been
// freed at a destruction point (an object marked for destruction still reads
// as present until then, see SceneObject::IsDestroyed). Refs are meant for the
// main thread, where nothing is freed while a frame step runs.
#pragma once

#include <memory>

namespace siteview {

template <class T>
class Ref {
public:
    Ref() = default;
    explicit Ref(std::weak_ptr<T> target) : target_(std::move(target)), raw_(target_.lock().get()) {}

    // Converts a Ref of a derived type.
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& other) : target_(other.Weak()), raw_(other.Get()) {}

    // The object, or null once it has been freed. Frames ask this of many
    // handles, so it reads the target's count rather than locking it: on the
    // main thread nothing is freed between the test and the use.
    T* Get() const { return target_.expired() ? nullptr : raw_; }
    T* operator->() const { return Get(); }
    explicit operator bool() const { return !target_.expired(); }
    void Reset() {
        target_.reset();
        raw_ = nullptr;
    }

    bool operator==(const Ref& other) const { return Get() == other.Get(); }

    const std::weak_ptr<T>& Weak() const { return target_; }

private:
    std::weak_ptr<T> target_;
    T* raw_ = nullptr;
};

}  // namespace siteview
