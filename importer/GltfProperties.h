// GltfProperties: the top-level properties of a glTF 2.0 file's JSON read
// into a GltfAsset, one at a time, from simdjson's parsed document.
//
// It checks the kinds of the properties it reads: a missing required
// property, or a property of the wrong kind where the file's meaning depends
// on it (a count, an offset, a reference), throws one ImportError naming the
// object and the property. Optional properties of the wrong kind that only
// shade the model (a name, a factor) are skipped and keep their defaults.
// Properties it does not know are left alone. The uris of buffers and images
// view the parsed document's strings.
#pragma once

#include <simdjson.h>

#include <cstddef>
#include <string_view>

#include "importer/GltfAsset.h"

namespace siteview {

// One top-level property, whole: a list is sized to its items and read.
void ReadGltfProperty(std::string_view key, simdjson::dom::element value, GltfAsset& asset);

// Whether key names a list of objects (nodes, meshes, ...), which can be
// read a run of items at a time.
bool IsGltfList(std::string_view key);

// Sizes a list before its runs are read; the runs may then be read on
// several threads at once.
void ResizeGltfList(std::string_view key, size_t count, GltfAsset& asset);

// Items firstIndex onwards of the list key, read into its sized array.
void ReadGltfListItems(std::string_view key, simdjson::dom::array items, size_t firstIndex, GltfAsset& asset);

}  // namespace siteview
