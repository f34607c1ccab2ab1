// MeshoptViews: buffer views compressed with EXT_meshopt_compression,
// decoded into buffers of their own.
//
// Runs after the structure check. Each compressed view decodes (and has its
// filter undone) into a new buffer of exactly the view's byteLength, charged
// to the budget; the view then reads that buffer from offset 0, so every
// accessor the check let through stays inside its data. Compressed bytes that
// lie outside their buffer, a stride or count the mode does not allow, a
// decoded size other than the view's, or data the decoder rejects throw one
// ImportError naming the view.
#pragma once

namespace siteview {

struct GltfAsset;
class MemoryBudget;

void DecodeMeshoptViews(GltfAsset& model, MemoryBudget& budget);

}  // namespace siteview
