// Tests of the JSON reader on large documents: where the cuts fall, that
// reading the pieces on several threads gives the asset, or the failure,
// that one pass in order gives; which long uris are lifted out, and that a
// document read with them lifted reads as it would whole.
#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "importer/GltfParser.h"
#include "importer/ImportError.h"
#include "importer/JsonPieces.h"
#include "importer/JsonUriLift.h"

namespace siteview {
namespace {

// Checks the JSON reader by comparison: the same text is parsed with one thread and with four, and
// the outcomes, written out as text, must be equal whether the parse succeeds or fails.
// LargeDocument and DataUriDocument build the inputs, Outcome runs ParseGltfJson, and Describe
// turns the asset into the compared string. The later tests call the two preparing steps directly:
// LiftLongUris, which swaps long uris for placeholders, and CutJsonObject, which splits the root
// object into pieces.
constexpr int MAX_DEPTH = 64;
constexpr size_t THREADS = 4;
// Extra bytes kept behind each text, outside the length handed to the parser or the cutter.
constexpr size_t PADDING = 64;

// A document of about 2 MB: many small meshes, each on its own node with
// its own views and accessors, so that every large list is cut into runs.
struct LargeDocument {
    // Makes 12000 views and 12000 accessors, two of each per mesh, and 6001 nodes, the last being
    // the parent of all others.
    static constexpr int MESHES = 6000;
    static constexpr int NODE_WITH_EXTRAS = 3000;

    std::string Text() const {
        // The parts are written in a fixed order, and that order decides which failure comes first
        // when a document has two.
        std::ostringstream json;
        json << before << R"({"asset":{"version":"2.0"},"extensionsRequired":["KHR_materials_unlit"],)"
             << R"("buffers":[{"byteLength":72,"uri":"a%20b.bin"},{"byteLength":8,"uri":"data:,x"}],"bufferViews":[)";
        for (int i = 0; i < 2 * MESHES; ++i) {
            // Even views start at byte 0 and odd ones at 36, so each pair covers the 72-byte
            // buffer.
            json << (i ? "," : "") << R"({"buffer":0,"byteOffset":)" << 36 * (i % 2)
                 << R"(,"byteLength":36,"byteStride":12})";
        }
        json << R"(],"accessors":[)";
        // Accessor i uses view i: even ones are float positions, odd ones unsigned indices. The
        // count runs from 3 to 7 with i % 5, so an accessor that ends up in the wrong place is
        // likely to change the described text.
        for (int i = 0; i < 2 * MESHES; ++i) {
            // The broken accessor always writes a leading comma, so badAccessor must be above 0.
            if (i == badAccessor) {
                json << R"(,{"bufferView":0,"componentType":5126,"type":"VEC3"})";
                continue;
            }
            json << (i ? "," : "") << R"({"bufferView":)" << i << R"(,"componentType":)" << (i % 2 ? 5125 : 5126)
                 << R"(,"count":)" << 3 + i % 5 << R"(,"type":")" << (i % 2 ? "SCALAR" : "VEC3") << R"(","max":[1,1,1]})";
        }
        json << R"(],"meshes":[)";
        for (int i = 0; i < MESHES; ++i) {
            // The escaped letter in the name must be decoded by the parser, and the numbers tie
            // mesh i to accessors 2i and 2i + 1.
            json << (i ? "," : "") << R"({"name":"m\u00e9sh )" << i << R"(","primitives":[{"attributes":{"POSITION":)"
                 << 2 * i << R"(},"indices":)" << 2 * i + 1 << R"(,"material":0}]})";
        }
        // The extra property goes in as raw text and must bring its own trailing comma. It stands
        // before the real node list, so a second "nodes" given here is the earlier of the two.
        json << R"(],)" << extraProperty << R"("nodes":[)";
        for (int i = 0; i < MESHES; ++i) {
            json << (i ? "," : "");
            if (i == nodeNotAnObject) {
                // A bare number is valid JSON, so this fails on the meaning of the list and not on
                // its syntax.
                json << "7";
                continue;
            }
            json << R"({"name":"node )" << i << R"(","mesh":)";
            if (i == badNode) {
                json << R"("x")";
            } else {
                json << i;
            }
            if (i == NODE_WITH_EXTRAS && !nodeExtras.empty()) json << R"(,"extras":)" << nodeExtras;
            json << R"(,"translation":[)" << i << R"(,0.5,-2]})";
        }
        // The last node lists all the others as children, and the scene refers to it by the index
        // MESHES.
        json << R"(,{"children":[)";
        for (int i = 0; i < MESHES; ++i) json << (i ? "," : "") << i;
        json << R"(]}],"scenes":[{"nodes":[)" << MESHES << R"(]}],"scene":0,"samplers":[{},{}],)"
             << R"("materials":[{"name":"unlit","pbrMetallicRoughness":{"baseColorFactor":[1,0.5,0.25,1]}}],)"
             << R"("images":[{"uri":"picture.png"}],"textures":[{"source":0}]})" << after;
        return json.str();
    }

    std::string before{};
    std::string after{};
    std::string extraProperty{};
    // A value of -1 matches no loop index, so by default nothing is broken; the same holds for the
    // two below.
    int badAccessor = -1;
    int badNode = -1;
    int nodeNotAnObject = -1;
    std::string nodeExtras{};
};

// levels arrays nested around a number.
std::string Nested(int levels) {
    // Nested(2) gives [[1]].
    return std::string(static_cast<size_t>(levels), '[') + "1" + std::string(static_cast<size_t>(levels), ']');
}

// Everything the parser read, written out.
std::string Describe(const GltfAsset& asset) {
    // The tests see only what is written here: a parsed field left out of this text could differ
    // between the two ways of reading without any test failing. Optional uris that are absent
    // appear as "-".
    std::ostringstream out;
    out << asset.version << " scene " << asset.defaultScene << " samplers " << asset.samplerCount << " cameras "
        << asset.cameraCount << "\n";
    for (const std::string& name : asset.extensionsRequired) out << "requires " << name << "\n";
    for (const GltfBuffer& buffer : asset.buffers) out << "buffer " << buffer.byteLength << " " << buffer.uri.value_or("-") << "\n";
    for (const GltfBufferView& view : asset.bufferViews)
        out << "view " << view.buffer << " " << view.byteOffset << " " << view.byteLength << " " << view.byteStride << "\n";
    for (const GltfAccessor& accessor : asset.accessors)
        out << "accessor " << accessor.bufferView << " " << accessor.componentType << " " << accessor.count << " "
            << accessor.type << "\n";
    for (const GltfMesh& mesh : asset.meshes) {
        out << "mesh " << mesh.name;
        for (const GltfPrimitive& primitive : mesh.primitives) {
            for (const auto& [semantic, accessor] : primitive.attributes) out << " " << semantic << "=" << accessor;
            out << " indices " << primitive.indices << " material " << primitive.material;
        }
        out << "\n";
    }
    for (const GltfNode& node : asset.nodes) {
        out << "node " << node.name << " " << node.mesh << " children " << node.children.size();
        for (const double value : node.translation.Kept()) out << " " << value;
        out << "\n";
    }
    for (const GltfScene& scene : asset.scenes) out << "scene " << scene.nodes.size() << "\n";
    for (const GltfMaterial& material : asset.materials) {
        out << "material " << material.name;
        for (const double value : material.baseColorFactor) out << " " << value;
        out << "\n";
    }
    for (const GltfTexture& texture : asset.textures) out << "texture " << texture.source << "\n";
    for (const GltfImage& image : asset.images) out << "image " << image.uri.value_or("-") << "\n";
    return out.str();
}

// The asset described, or the failure, read on the given threads.
std::string Outcome(const std::string& text, size_t threads) {
    std::vector<uint8_t> bytes(text.begin(), text.end());
    // The padding is zeroed and lies outside the span passed on, which still ends with the text.
    bytes.resize(text.size() + PADDING, 0);
    try {
        return Describe(ParseGltfJson(std::span(bytes.data(), text.size()), PADDING, MAX_DEPTH, threads));
    } catch (const ImportError& failure) {
        // Failures become text as well, so a single comparison covers both the asset and the
        // error. Anything but an ImportError escapes and fails the test.
        return std::string("failed: ") + failure.what();
    }
}

TEST(GltfParserTest, ReadsALargeDocumentOnSeveralThreadsAsInOnePass) {
    const std::string text = LargeDocument{}.Text();
    // If the document shrinks below 2 MiB, the test stops here instead of passing on a text too
    // small for its purpose.
    ASSERT_GT(text.size(), size_t{2} << 20);
    const std::string whole = Outcome(text, 1);
    // rfind with position 0 matches only at the start, so this asks whether the outcome begins
    // with "failed". It is needed because two identical failures would satisfy the next
    // comparison.
    ASSERT_EQ(whole.rfind("failed", 0), std::string::npos) << whole;
    EXPECT_EQ(Outcome(text, THREADS), whole);
    // The last mesh is checked by its indices, 2 * 5999 = 11998 and 11999, with the name's escape
    // decoded to UTF-8.
    EXPECT_NE(whole.find("mesh m\xC3\xA9sh 5999 POSITION=11998 indices 11999 material 0"), std::string::npos);
    EXPECT_NE(whole.find("buffer 72 a%20b.bin"), std::string::npos);
    EXPECT_NE(whole.find("image picture.png"), std::string::npos);
}

TEST(GltfParserTest, FailsOnSeveralThreadsAsInOnePass) {
    // The root object, the nodes list and a node hold a node's extras: three
    // levels more, and the number inside the deepest list is one more.
    const int topLevels = MAX_DEPTH - 1;
    // With those three levels, 61 lists reach exactly 64 and pass, while 62 reach 65 and fail. For
    // the top-level property only the root counts: 1 + 63 passes and 1 + 64 fails.
    const int nodeLevels = MAX_DEPTH - 3;
    struct Case {
        const char* name;
        LargeDocument document;
        const char* failure;  // the start of the failure, or nothing when it reads
    };
    // The pairs of faults fix which one wins. Broken syntax at the very end beats a missing count
    // before it, and accessor 9000 beats node 10 because accessors are read first, whichever
    // thread might notice its fault sooner. A null failure means the document must load.
    const Case cases[] = {
        {"byte-order mark", {.before = "\xEF\xBB\xBF"}, nullptr},
        {"trailing text", {.after = " x"}, "failed: JSON parse error"},
        {"a second root", {.after = "{}"}, "failed: JSON parse error"},
        {"a missing count, then broken JSON", {.after = "]", .badAccessor = 9000}, "failed: JSON parse error"},
        {"a missing count in a late accessor, then a bad early node",
         {.badAccessor = 9000, .badNode = 10},
         "failed: accessor 9000 has no count"},
        {"a bad node", {.badNode = 5000}, "failed: node 5000 has a mesh that is not an index"},
        {"a node that is no object", {.nodeNotAnObject = 5000}, "failed: node 5000 is not a JSON object"},
        {"nodes named twice", {.extraProperty = R"("nodes":[{"name":"early"}],)"}, nullptr},
        {"nodes not a list", {.extraProperty = R"("nodes":5,)"}, "failed: the node list is not a JSON array"},
        {"a broken number", {.extraProperty = R"("extras":01,)"}, "failed: JSON parse error"},
        {"nested as deep as allowed", {.extraProperty = R"("extras":)" + Nested(topLevels) + ","}, nullptr},
        {"nested too deep",
         {.extraProperty = R"("extras":)" + Nested(topLevels + 1) + ","},
         "failed: the JSON is nested deeper than 64 levels"},
        {"a node nested as deep as allowed", {.nodeExtras = Nested(nodeLevels)}, nullptr},
        {"a node nested too deep", {.nodeExtras = Nested(nodeLevels + 1)}, "failed: the JSON is nested deeper than 64 levels"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const std::string text = test.document.Text();
        const std::string whole = Outcome(text, 1);
        // Compares the full outcome, message included, while the check below looks only at how the
        // single-pass result starts.
        EXPECT_EQ(Outcome(text, THREADS), whole);
        if (test.failure) {
            EXPECT_EQ(whole.rfind(test.failure, 0), 0u) << whole.substr(0, 200);
        } else {
            EXPECT_EQ(whole.rfind("failed", 0), std::string::npos) << whole.substr(0, 200);
        }
    }
}

// A document of about 2 MB, nearly all of it a buffer's base64 data URI
// (whose '/' characters may be written escaped, which keeps it in place).
std::string DataUriDocument(bool escapeSlashes, const std::string& after = "", const std::string& accessor = "") {
    // The payload has 524,288 characters and goes into the document twice, as the buffer's uri and
    // as the image's.
    std::string payload;
    for (int i = 0; i < (1 << 19); ++i) payload += "AB/+"[i % 4];
    if (escapeSlashes) {
        std::string escaped;
        // JSON reads \/ as a plain slash, so both forms have the same value, but the backslash
        // keeps the string from being lifted.
        for (const char c : payload) escaped += c == '/' ? std::string("\\/") : std::string(1, c);
        payload = escaped;
    }
    // The image's uri has spaces around its colon, so finding the key must allow for whitespace.
    // An empty accessor argument means the valid default, and after lands behind the root's
    // closing brace.
    return R"({"asset":{"version":"2.0"},"buffers":[{"byteLength":1572864,"uri":"data:application/octet-stream;base64,)" +
           payload + R"("}],"images":[{"uri" : "data:image/png;base64,)" + payload +
           R"("}],"bufferViews":[{"buffer":0,"byteLength":12}],"accessors":[)" +
           (accessor.empty() ? R"({"bufferView":0,"componentType":5126,"count":1,"type":"VEC3"})" : accessor) +
           R"(]})" + after;
}

TEST(GltfParserTest, ReadsLongDataUrisWhereTheyLieAsAWholeParseWould) {
    struct Case {
        const char* name;
        std::string after;
        std::string accessor;
        const char* failure;
    };
    // In the deep case the root, the accessor list and the accessor are three levels, and 62
    // nested lists bring the total to 65, one over the limit.
    const Case cases[] = {
        {"valid", "", "", nullptr},
        {"trailing text", " x", "", "failed: JSON parse error"},
        {"a missing count", "", R"({"bufferView":0,"componentType":5126,"type":"VEC3"})", "failed: accessor 0 has no count"},
        {"nested too deep", "", R"({"count":1,"extras":)" + Nested(MAX_DEPTH - 2) + "}",
         "failed: the JSON is nested deeper than 64 levels"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const std::string lifted = Outcome(DataUriDocument(false, test.after, test.accessor), THREADS);
        // The escaped document takes the path without lifting, so equality shows that lifting
        // changes neither the values nor the failures.
        EXPECT_EQ(lifted, Outcome(DataUriDocument(true, test.after, test.accessor), THREADS));
        if (test.failure) {
            EXPECT_EQ(lifted.rfind(test.failure, 0), 0u) << lifted.substr(0, 200);
        } else {
            EXPECT_NE(lifted.find("buffer 1572864 data:application/octet-stream;base64,AB/+AB/+"), std::string::npos)
                << lifted.substr(0, 200);
            EXPECT_NE(lifted.find("image data:image/png;base64,AB/+"), std::string::npos);
        }
    }
}

// The strings LiftLongUris lifts from text, and the text it leaves, or "none".
std::string Lifts(const std::string& text) {
    // The threshold is 4 characters, so the tests can use short strings: "abc" stays and "ghijk"
    // is lifted.
    const std::optional<LiftedUris> lifted = LiftLongUris(text, 4);
    if (!lifted) return "none";
    std::string out = lifted->text;
    for (const std::string_view string : lifted->strings) out += " | " + std::string(string);
    return out;
}

TEST(JsonUriLiftTest, LiftsLongPlainUrisOnly) {
    EXPECT_EQ(Lifts(R"({"uri":"abcdef","b":[{"uri" :  "ghijk"}]})"),
              R"({"uri":"\u00000","b":[{"uri" :  "\u00001"}]} | abcdef | ghijk)");
    // Only the last uri goes: the others are too short, under another key, written with an escape,
    // or not plain ASCII. Numbering counts lifted strings only, so it gets 0.
    EXPECT_EQ(Lifts(R"({"uri":"abc","name":"abcdef","uri":"ab\/cdef","uri":"abcdé","uri":"lifted"})"),
              R"({"uri":"abc","name":"abcdef","uri":"ab\/cdef","uri":"abcdé","uri":"\u00000"} | lifted)");
    // A quote escaped inside a string neither ends it nor makes a key.
    EXPECT_EQ(Lifts(R"({"name":""uri":"abcdef","uri":"x\","b":"abcdef"})"), "none");
    for (const char* text : {
             R"({"name":"\u0000","uri":"abcdef"})",  // a NUL the placeholders could be mistaken for
             R"({"uri":"abcdef)",                    // unterminated
             R"({"uri":"abc"})",                     // short
             R"(["uri","abcdef"])",                  // no key
         }) {
        SCOPED_TRACE(text);
        // Where nothing can be lifted the result is no value at all, not an unchanged copy of the
        // text.
        EXPECT_EQ(Lifts(text), "none");
    }
}

TEST(JsonUriLiftTest, TellsPlaceholdersFromOtherStrings) {
    const std::optional<LiftedUris> lifted = LiftLongUris(R"({"uri":"first","uri":"second"})", 4);
    ASSERT_TRUE(lifted);
    // Built by count, since a string made from the literal "\0" would be empty.
    const std::string nul(1, '\0');
    EXPECT_EQ(lifted->Lifted(nul + "1"), "second");
    // In turn: no NUL, nothing at all, no number, a number past the two lifted strings, text after
    // the number, and a number too large for 64 bits. None may be taken for a placeholder.
    for (const std::string& other : {std::string("1"), std::string(), nul, nul + "2", nul + "1x", nul + "99999999999999999999999"}) {
        SCOPED_TRACE(other);
        EXPECT_EQ(lifted->Lifted(other), std::nullopt);
    }
}

// Where CutJsonObject cuts a document, one line per piece, or "none".
std::string Cuts(const std::string& text, size_t runBytes = 16) {
    std::string padded = text + std::string(PADDING, ' ');
    // The view ends with the text, and the padding lies behind it. The callback makes "list" the
    // one key whose array is cut into runs; every other value stays whole.
    const auto pieces = CutJsonObject(std::string_view(padded.data(), text.size()), runBytes,
                                      [](std::string_view key) { return key == "list"; });
    // Keeps "none", meaning the text could not be cut, apart from an empty string, meaning it was
    // cut and had no pieces.
    if (!pieces) return "none";
    std::string out;
    for (const JsonPiece& piece : *pieces) {
        out += piece.key + (piece.isRun ? " run " + std::to_string(piece.firstItem) + "+" +
                                              std::to_string(piece.itemCount)
                                        : std::string(" whole")) +
               " " + std::string(piece.text) + "\n";
    }
    return out;
}

TEST(JsonPiecesTest, CutsListsIntoRunsAndTheRestIntoValues) {
    // With runs of 16 bytes, the first item has 7, so the second joins it; with the comma they
    // make 17 and the run ends. The third starts a new run at item 2. The last key is compared and
    // reported decoded, as l1.
    EXPECT_EQ(Cuts(R"({"list":[{"a":1},{"b":[2]},{"c":3}], "o":{"x":[1]},"s":"t","n":12,"l\u0031":[]})"),
              "list run 0+2 {\"a\":1},{\"b\":[2]}\n"
              "list run 2+1 {\"c\":3}\n"
              "o whole {\"x\":[1]}\n"
              "s whole \"t\"\n"
              "n whole 12\n"
              "l1 whole []\n");
    // A limit of 1 MiB is never reached, so the whole list is one run.
    EXPECT_EQ(Cuts(R"({"list":[{"a":1},{"b":2}]})", 1 << 20), "list run 0+2 {\"a\":1},{\"b\":2}\n");
    // An empty list has no items to run over and leaves no piece, yet the cut itself succeeds.
    EXPECT_EQ(Cuts(R"({"list":[]})"), "");
    EXPECT_EQ(Cuts("{}"), "");
}

TEST(JsonPiecesTest, GivesNoPiecesForWhatItCannotCutSoundly) {
    for (const char* text : {
             R"([{"a":1}])",                 // not an object
             R"({"a":1,"a":2})",             // a property named twice
             R"({"a":1} x)",                 // text after the root
             R"({"a":1}})",                  // a stray brace after it
             R"({"a":1 "b":2})",             // a missing comma
             R"({"a" 1})",                   // a missing colon
             R"({"list":[1,{"a":1}]})",      // a list item that is no object
             R"({"list":[{"a":1} {"b":2}]})",  // items without a comma between them
             R"({"list":{"a":1}})",          // a list that is no array
         }) {
        SCOPED_TRACE(text);
        // One fault anywhere withholds all pieces, including those for properties before it that
        // were well formed.
        EXPECT_EQ(Cuts(text), "none");
    }
}

}  // namespace
}  // namespace siteview
