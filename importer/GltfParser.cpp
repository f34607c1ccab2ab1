// GltfParser: a small document parsed whole; a large one cut into pieces
// parsed and read on several threads when it is mostly structure, its long
// uris lifted out when it is mostly strings, or parsed whole when neither
// works out.
#include "importer/GltfParser.h"

#include <simdjson.h>

#include <algorithm>
#include <cstring>
#include <exception>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "importer/GltfProperties.h"
#include "importer/ImportError.h"
#include "importer/JsonPieces.h"
#include "importer/JsonUriLift.h"
#include "importer/ParallelFor.h"

namespace siteview {
namespace {

using simdjson::dom::array;
using simdjson::dom::element;
using simdjson::dom::object;

constexpr std::string_view BYTE_ORDER_MARK = "\xEF\xBB\xBF";
// Below this a document parses faster whole than cut or lifted.
constexpr size_t CUT_FROM_BYTES = size_t{1} << 20;
// Uri strings this long are read where they lie rather than parsed.
constexpr size_t LIFT_FROM_BYTES = size_t{64} << 10;
// About the text of one piece: a few pieces a thread, each parsed in a
// fraction of a millisecond.
constexpr size_t RUN_BYTES = size_t{256} << 10;

// Whether most of the text is JSON structure rather than long strings (a
// data URI's base64): only structure is worth cutting, as the cutting pass
// reads long strings slower than the whole parse does. Judged from a few
// evenly spread samples.
bool MostlyStructure(std::string_view text) {
    constexpr size_t SAMPLES = 32;
    constexpr size_t SAMPLE_BYTES = 1024;
    constexpr size_t STRUCTURED_SAMPLE = 16;  // punctuation bytes in a sample of structure
    if (text.size() < SAMPLE_BYTES) return false;
    size_t structured = 0;
    for (size_t sample = 0; sample < SAMPLES; ++sample) {
        const size_t start = (text.size() - SAMPLE_BYTES) / (SAMPLES - 1) * sample;
        const std::string_view window = text.substr(start, SAMPLE_BYTES);
        const auto punctuation = std::count_if(window.begin(), window.end(), [](char c) {
            return c == '{' || c == '}' || c == '[' || c == ']' || c == ',' || c == ':';
        });
        if (static_cast<size_t>(punctuation) >= STRUCTURED_SAMPLE) ++structured;
    }
    return structured * 2 >= SAMPLES;
}

std::string ParseFailure(simdjson::error_code error, int maxDepth) {
    if (error == simdjson::DEPTH_ERROR)
        return "the JSON is nested deeper than " + std::to_string(maxDepth) + " levels";
    return std::string("JSON parse error: ") + simdjson::error_message(error);
}

GltfAsset ParseWhole(std::string_view text, size_t readableAfter, int maxDepth) {
    auto parser = std::make_shared<simdjson::dom::parser>();
    // simdjson counts the value inside the deepest array or object as a level of its own.
    if (const auto error = parser->allocate(text.size(), static_cast<size_t>(std::max(maxDepth, 0)) + 1); error) {
        throw ImportError(ParseFailure(error, maxDepth));
    }
    element root;
    const bool copyFirst = readableAfter < simdjson::SIMDJSON_PADDING;
    if (const auto error = parser->parse(text.data(), text.size(), copyFirst).get(root); error) {
        throw ImportError(ParseFailure(error, maxDepth));
    }
    object fields;
    if (root.get_object().get(fields) != simdjson::SUCCESS) throw ImportError("the glTF JSON is not a JSON object");

    GltfAsset asset;
    asset.jsonStrings = parser;
    for (const auto field : fields) ReadGltfProperty(field.key, field.value, asset);
    return asset;
}

// The parsed pieces of one document, which the asset's strings view.
struct ParsedPieces {
    std::vector<std::unique_ptr<simdjson::dom::parser>> parsers;
};

// One piece parsed on its own, one level shallower than within the whole
// document: a run is parsed as an array of its items. False on any fault.
bool ParsePiece(const JsonPiece& piece, int maxDepth, simdjson::dom::parser& parser, element& root) {
    if (parser.allocate(piece.text.size() + 2, static_cast<size_t>(maxDepth)) != simdjson::SUCCESS) return false;
    if (!piece.isRun) return parser.parse(piece.text.data(), piece.text.size(), false).get(root) == simdjson::SUCCESS;
    const size_t length = piece.text.size() + 2;
    const auto bracketed = std::make_unique_for_overwrite<char[]>(length + simdjson::SIMDJSON_PADDING);
    bracketed[0] = '[';
    std::memcpy(&bracketed[1], piece.text.data(), piece.text.size());
    bracketed[length - 1] = ']';
    std::memset(&bracketed[length], 0, simdjson::SIMDJSON_PADDING);
    array items;
    return parser.parse(bracketed.get(), length, false).get(root) == simdjson::SUCCESS &&
           root.get_array().get(items) == simdjson::SUCCESS && items.size() == piece.itemCount;
}

// The document read piece by piece on several threads: the same asset, and
// the same first failure, as reading it whole. None when it cannot be cut
// or a piece does not parse; the whole parse then tells why.
std::optional<GltfAsset> ParseInPieces(std::string_view text, int maxDepth, size_t threads) {
    const std::optional<std::vector<JsonPiece>> cut = CutJsonObject(text, RUN_BYTES, IsGltfList);
    if (!cut) return std::nullopt;
    const std::vector<JsonPiece>& pieces = *cut;

    GltfAsset asset;
    std::map<std::string_view, size_t> listSizes;
    for (const JsonPiece& piece : pieces) {
        if (piece.isRun) listSizes[piece.key] = piece.firstItem + piece.itemCount;
    }
    for (const auto& [key, size] : listSizes) ResizeGltfList(key, size, asset);

    auto parsed = std::make_shared<ParsedPieces>();
    parsed->parsers.resize(pieces.size());
    std::vector<char> unparsed(pieces.size(), 0);
    std::vector<std::exception_ptr> failures(pieces.size());
    ParallelFor(pieces.size(), threads, [&](size_t index) {
        const JsonPiece& piece = pieces[index];
        auto parser = std::make_unique<simdjson::dom::parser>();
        element root;
        if (!ParsePiece(piece, maxDepth, *parser, root)) {
            unparsed[index] = 1;
            return;
        }
        try {
            if (piece.isRun) {
                ReadGltfListItems(piece.key, root.get_array().value_unsafe(), piece.firstItem, asset);
            } else {
                ReadGltfProperty(piece.key, root, asset);
            }
        } catch (const ImportError&) {
            failures[index] = std::current_exception();
        }
        parsed->parsers[index] = std::move(parser);
    });
    if (std::find(unparsed.begin(), unparsed.end(), 1) != unparsed.end()) return std::nullopt;
    for (const std::exception_ptr& failure : failures) {
        if (failure) std::rethrow_exception(failure);
    }
    asset.jsonStrings = std::move(parsed);
    return asset;
}

// The document parsed with its long uris lifted out (see JsonUriLift), and
// those uris then viewing the text itself. None when there are none, or on
// any failure: the whole parse then words it.
std::optional<GltfAsset> ParseLifted(std::string_view text, int maxDepth) {
    const std::optional<LiftedUris> lifted = LiftLongUris(text, LIFT_FROM_BYTES);
    if (!lifted) return std::nullopt;
    GltfAsset asset;
    try {
        asset = ParseWhole(lifted->text, 0, maxDepth);
    } catch (const ImportError&) {
        return std::nullopt;
    }
    auto restore = [&](std::optional<std::string_view>& uri) {
        if (!uri) return;
        if (const std::optional<std::string_view> original = lifted->Lifted(*uri)) uri = original;
    };
    for (GltfBuffer& buffer : asset.buffers) restore(buffer.uri);
    for (GltfImage& image : asset.images) restore(image.uri);
    return asset;
}

}  // namespace

GltfAsset ParseGltfJson(std::span<const uint8_t> json, size_t readableAfter, int maxDepth, size_t threads) {
    std::string_view text(reinterpret_cast<const char*>(json.data()), json.size());
    if (text.starts_with(BYTE_ORDER_MARK)) text.remove_prefix(BYTE_ORDER_MARK.size());
    if (text.size() >= CUT_FROM_BYTES) {
        if (!MostlyStructure(text)) {
            if (std::optional<GltfAsset> asset = ParseLifted(text, maxDepth)) return std::move(*asset);
        } else if (threads > 1 && maxDepth >= 1 && readableAfter >= simdjson::SIMDJSON_PADDING) {
            if (std::optional<GltfAsset> asset = ParseInPieces(text, maxDepth, threads)) return std::move(*asset);
        }
    }
    return ParseWhole(text, readableAfter, maxDepth);
}

}  // namespace siteview
