// IconCache: look-up by the bytes' hash, then by the bytes themselves.
#include "engine/ui/IconCache.h"

#include <functional>
#include <span>
#include <string_view>

#include "engine/graphics/Texture.h"

namespace siteview {
namespace {

// Expired entries are swept after this many inserts, so the table stays in
// proportion to the pictures in use.
constexpr size_t SWEEP_INTERVAL = 64;

}  // namespace

std::shared_ptr<Texture> IconCache::Decode(const std::string& bytes, int width, int height) {
    const size_t hash = std::hash<std::string_view>{}(bytes);
    auto [first, last] = entries_.equal_range(hash);
    for (auto entry = first; entry != last; ++entry) {
        if (entry->second.bytes != bytes) continue;
        if (std::shared_ptr<Texture> shared = entry->second.texture.lock()) return shared;
    }
    auto texture = std::make_shared<Texture>(width, height);
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    if (!texture->LoadImage(std::span<const uint8_t>(data, bytes.size()))) return texture;
    if (++insertsSinceSweep_ >= SWEEP_INTERVAL) DropUnused();
    entries_.emplace(hash, Entry{bytes, texture});
    return texture;
}

size_t IconCache::Size() const {
    size_t live = 0;
    for (const auto& [hash, entry] : entries_) {
        if (!entry.texture.expired()) ++live;
    }
    return live;
}

void IconCache::DropUnused() {
    insertsSinceSweep_ = 0;
    std::erase_if(entries_, [](const auto& item) { return item.second.texture.expired(); });
}

}  // namespace siteview
