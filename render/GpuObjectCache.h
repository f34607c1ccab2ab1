// GpuObjectCache: the GPU copies of shared objects, keyed by the object's
// address (and whatever else the key holds, such as a texture's encoding).
//
// An entry's GL objects are made the first time its key is asked for, and
// filled by the caller's upload then and again whenever the object's version
// changes or its owner has expired: an expired owner means a new object now
// lives at the old one's address. The cache holds weak references only, so it
// never keeps an object alive; Collect frees the entries of objects that are
// gone, and destruction frees them all. What making, filling and freeing an
// entry means is the using cache's. Internal to render/; used with its context
// current and destroyed before it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <utility>

namespace siteview {

template <class Object, class Entry, class Key = const Object*, class KeyHash = std::hash<Key>>
class GpuObjectCache {
public:
    using EntryAction = void (*)(Entry&);

    // make creates a new entry's GL objects; free deletes them.
    GpuObjectCache(EntryAction make, EntryAction free) : make_(make), free_(free) {}
    ~GpuObjectCache() {
        for (auto& [key, slot] : slots_) free_(slot.entry);
    }
    GpuObjectCache(const GpuObjectCache&) = delete;
    GpuObjectCache& operator=(const GpuObjectCache&) = delete;

    // The entry for key, made first when new and filled by upload(entry) when
    // new or stale; object is what the key names, at the given version.
    template <class Upload>
    Entry& Get(const Key& key, const std::shared_ptr<const Object>& object, uint64_t version, Upload&& upload) {
        auto [it, inserted] = slots_.try_emplace(key);
        Slot& slot = it->second;
        if (inserted) make_(slot.entry);
        if (slot.owner.expired() || slot.version != version) {
            std::forward<Upload>(upload)(slot.entry);
            ++uploads_;
            slot.owner = object;
            slot.version = version;
        }
        return slot.entry;
    }

    // Frees the entries of objects that no longer exist.
    void Collect() {
        for (auto it = slots_.begin(); it != slots_.end();) {
            if (it->second.owner.expired()) {
                free_(it->second.entry);
                it = slots_.erase(it);
            } else {
                ++it;
            }
        }
    }

    size_t Size() const { return slots_.size(); }
    // Uploads since the last call.
    int TakeUploadCount() { return std::exchange(uploads_, 0); }

private:
    struct Slot {
        Entry entry{};
        uint64_t version = 0;
        std::weak_ptr<const Object> owner;
    };

    EntryAction make_;
    EntryAction free_;
    std::unordered_map<Key, Slot, KeyHash> slots_;
    int uploads_ = 0;
};

}  // namespace siteview
