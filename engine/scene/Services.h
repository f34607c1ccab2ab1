// Services: the scene's directory of shared runtime services, by type.
//
// The driver that assembles a scene provides services (the host channel, for
// one) so that components can find them without globals. The directory does
// not own what it lists; each service must outlive the scene or be withdrawn
// first.
#pragma once

#include <typeindex>
#include <unordered_map>

namespace siteview {

class Services {
public:
    template <class T>
    void Provide(T& service) {
        entries_[std::type_index(typeid(T))] = &service;
    }

    template <class T>
    void Withdraw() {
        entries_.erase(std::type_index(typeid(T)));
    }

    // The service of type T, or null when none was provided.
    template <class T>
    T* Find() const {
        auto found = entries_.find(std::type_index(typeid(T)));
        return found == entries_.end() ? nullptr : static_cast<T*>(found->second);
    }

private:
    std::unordered_map<std::type_index, void*> entries_;
};

}  // namespace siteview
