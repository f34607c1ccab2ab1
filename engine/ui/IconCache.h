// IconCache: decoded icon pictures shared by the markers whose icon files hold
// the same bytes.
//
// Every marker still opens and reads its own file when it is to load its
// icon; only the decode is shared: markers that show the same picture get one
// texture, so the overlay can draw them all in one batch and the picture is
// held in memory once. The cache does not own the textures: it keeps each
// one's file bytes for as long as some marker holds the texture, and forgets
// it after. A picture that does not decode is not cached. The registry owns
// the cache and hands it to its markers; a marker without one decodes alone.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

namespace siteview {

class Texture;

class IconCache {
public:
    // The texture decoded from these bytes, decoded now when no live texture
    // holds them; a picture that does not decode gives a blank texture of
    // width x height, as a failed decode leaves it.
    std::shared_ptr<Texture> Decode(const std::string& bytes, int width, int height);

    // Entries whose texture is still in use.
    size_t Size() const;

private:
    struct Entry {
        std::string bytes;
        std::weak_ptr<Texture> texture;
    };

    void DropUnused();

    std::unordered_multimap<size_t, Entry> entries_;
    size_t insertsSinceSweep_ = 0;
};

}  // namespace siteview
