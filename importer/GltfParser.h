// GltfParser: the JSON of a glTF 2.0 file read into a GltfAsset.
//
// One pass over the parsed JSON fills the asset's arrays; nothing else is
// kept. It checks the JSON itself and the kinds of the properties it reads:
// broken JSON, a missing required property, or a property of the wrong kind
// where the file's meaning depends on it (a count, an offset, a reference)
// throws one ImportError naming the object and the property. Optional
// properties of the wrong kind that only shade the model (a name, a factor)
// are skipped and keep their defaults. The uris of buffers and images view
// the parser's strings, which the asset keeps (see GltfAsset::jsonStrings). References are not checked here; the
// structure check does that. Buffer bytes are not read here either.
#pragma once

#include <cstdint>
#include <span>

#include "importer/GltfAsset.h"

namespace siteview {

// json is the text of a .gltf file or of a .glb's JSON chunk, optionally
// after a byte-order mark; readableAfter says how many bytes past its end may
// be read (enough of them, and the text is parsed where it lies rather than
// copied first). maxDepth bounds how deeply it may nest.
GltfAsset ParseGltfJson(std::span<const uint8_t> json, size_t readableAfter, int maxDepth);

}  // namespace siteview
