// JsonNesting: how deeply a JSON text nests its arrays and objects, found by
// one scan that never recurses.
//
// The parser behind the importer recurses once per level of nesting, so a
// file of a million '[' would exhaust the stack; the importer measures the
// depth first and refuses anything deeper than its bound. The scan knows
// strings and escapes, nothing more: it does not check the JSON otherwise.
#pragma once

#include <cstdint>
#include <span>

namespace siteview {

// The greatest nesting depth in text: 0 for a bare value, 1 for "[1]".
int JsonNestingDepth(std::span<const uint8_t> text);

}  // namespace siteview
