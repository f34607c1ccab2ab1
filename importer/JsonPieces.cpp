// JsonPieces: the root object walked with simdjson's on-demand iterator,
// which finds where each value begins and ends without building anything.
#include "importer/JsonPieces.h"

#include <simdjson.h>

#include <set>

namespace siteview {
namespace {

namespace ondemand = simdjson::ondemand;

// The text of one value, consumed.
std::optional<std::string_view> ValueText(ondemand::value& value) {
    ondemand::json_type type;
    if (value.type().get(type) != simdjson::SUCCESS) return std::nullopt;
    std::string_view text;
    if (type == ondemand::json_type::array) {
        ondemand::array items;
        // raw_json() walks to the matching bracket, which also moves the shared iterator past the
        // value, so the loop over the root goes on at the next property.
        if (value.get_array().get(items) != simdjson::SUCCESS || items.raw_json().get(text) != simdjson::SUCCESS)
            return std::nullopt;
    } else if (type == ondemand::json_type::object) {
        ondemand::object fields;
        if (value.get_object().get(fields) != simdjson::SUCCESS || fields.raw_json().get(text) != simdjson::SUCCESS)
            return std::nullopt;
    } else {
        // A scalar's text is taken as it stands, without checking it, and may end in whitespace.
        text = value.raw_json_token();
    }
    return text;
}

// Cuts an array of objects into runs of about runBytes; false when it is
// not one.
bool CutIntoRuns(const std::string& key, ondemand::value& value, size_t runBytes, std::vector<JsonPiece>& pieces) {
    ondemand::array items;
    if (value.get_array().get(items) != simdjson::SUCCESS) return false;
    JsonPiece run{key, {}, true, 0, 0};
    size_t index = 0;
    for (auto item : items) {
        ondemand::object fields;
        std::string_view text;
        // One item that is not an object fails the whole cut; runs already added are dropped with
        // the caller's vector.
        if (item.get_object().get(fields) != simdjson::SUCCESS || fields.raw_json().get(text) != simdjson::SUCCESS)
            return false;
        if (run.itemCount == 0) {
            run.firstItem = index;
            run.text = text;
        } else {
            // The run is stretched from its first item's first byte to this item's last, taking in
            // the commas between. This works because every view points into the same text.
            run.text = std::string_view(run.text.data(), static_cast<size_t>(text.data() + text.size() - run.text.data()));
        }
        ++run.itemCount;
        ++index;
        // A run closes once it reaches runBytes, so it may overshoot. With runBytes 10, the items
        // {"a":1},{"a":2},{"a":3} give a run of two (15 bytes) and then one of the third item,
        // with firstItem 2.
        if (run.text.size() >= runBytes) {
            pieces.push_back(run);
            run.itemCount = 0;
        }
    }
    // The last run may be shorter than runBytes. An empty array adds no piece at all, yet counts
    // as cut.
    if (run.itemCount > 0) pieces.push_back(run);
    return true;
}

}  // namespace

std::optional<std::vector<JsonPiece>> CutJsonObject(std::string_view text, size_t runBytes,
                                                    const std::function<bool(std::string_view key)>& cutIntoRuns) {
    ondemand::parser parser;
    ondemand::document document;
    // The view only declares the padding, it does not add it: simdjson reads in blocks and may
    // touch those bytes past the end.
    const simdjson::padded_string_view padded(text.data(), text.size(), text.size() + simdjson::SIMDJSON_PADDING);
    if (parser.iterate(padded).get(document) != simdjson::SUCCESS) return std::nullopt;
    ondemand::object root;
    if (document.get_object().get(root) != simdjson::SUCCESS) return std::nullopt;

    std::vector<JsonPiece> pieces;
    std::set<std::string, std::less<>> seen;
    for (auto result : root) {
        ondemand::field field;
        std::string_view name;
        if (std::move(result).get(field) != simdjson::SUCCESS || field.unescaped_key().get(name) != simdjson::SUCCESS)
            return std::nullopt;
        std::string key(name);
        if (!seen.insert(key).second) return std::nullopt;
        ondemand::value& value = field.value();
        if (cutIntoRuns(key)) {
            if (!CutIntoRuns(key, value, runBytes, pieces)) return std::nullopt;
            continue;
        }
        const std::optional<std::string_view> valueText = ValueText(value);
        if (!valueText) return std::nullopt;
        // The key is the piece's own copy, but the text still points into the caller's buffer,
        // which must outlive the pieces.
        pieces.push_back({std::move(key), *valueText, false, 0, 0});
    }
    // Anything after the root object's closing brace is a fault the whole parse reports.
    if (document.current_location().error() != simdjson::OUT_OF_BOUNDS) return std::nullopt;
    return pieces;
}

}  // namespace siteview
