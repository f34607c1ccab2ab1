// GltfParser: the JSON of a glTF 2.0 file read into a GltfAsset.
//
// One pass over the parsed JSON fills the asset's arrays; nothing else is
// kept. It checks the JSON itself and the kinds of the properties it reads
// (see GltfProperties): broken JSON or a property of the wrong kind throws
// one ImportError. The uris of buffers and images view the parser's strings,
// which the asset keeps (see GltfAsset::jsonStrings), or, for long ones, the
// JSON text itself. References are not checked here; the structure check
// does that. Buffer bytes are not read here either.
//
// A large document is cut into pieces that parse and are read on several
// threads, or has its long uris lifted out before the parse; the asset and
// the failure reported are those of one pass in order over the whole text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "importer/GltfAsset.h"

namespace siteview {

// json is the text of a .gltf file or of a .glb's JSON chunk, optionally
// after a byte-order mark, to be kept while the asset's uris are in use;
// readableAfter says how many bytes past its end may be read (enough of
// them, and the text is parsed where it lies rather than copied first).
// maxDepth bounds how deeply it may nest; threads is how many threads it
// may use, the calling one included.
GltfAsset ParseGltfJson(std::span<const uint8_t> json, size_t readableAfter, int maxDepth, size_t threads = 1);

}  // namespace siteview
