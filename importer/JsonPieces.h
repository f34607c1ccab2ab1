// JsonPieces: a large JSON object cut into pieces that parse on their own,
// so that several threads can parse and read one document at once.
//
// Each property of the root object is one piece, its value's text; an array
// property the caller names is cut into runs of its items instead, each run
// about runBytes of text. Only the root object's layout is checked here (keys,
// colons, commas, nothing after it); every value is checked when its piece
// is parsed. A document this cannot cut soundly (not an object, a property
// named twice, any fault it meets) gives no pieces: the caller parses it
// whole, and that parse's verdict is the one that counts.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace siteview {

struct JsonPiece {
    std::string key;        // the property's name, unescaped
    std::string_view text;  // the value's JSON, or a run's items and the commas between them
    bool isRun = false;
    size_t firstItem = 0;  // of a run: its first item's index in the array
    size_t itemCount = 0;  // of a run: how many items it holds
};

// text must have simdjson's padding readable past its end.
std::optional<std::vector<JsonPiece>> CutJsonObject(std::string_view text, size_t runBytes,
                                                    const std::function<bool(std::string_view key)>& cutIntoRuns);

}  // namespace siteview
