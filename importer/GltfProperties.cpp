// GltfProperties: simdjson's document walked once, object by object, each
// property read by its key.
#include "importer/GltfProperties.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <stdexcept>
#include <string>
#include <string_view>

#include "importer/AccessorLayout.h"
#include "importer/ImportError.h"

namespace siteview {
namespace {

using simdjson::dom::array;
using simdjson::dom::element;
using simdjson::dom::element_type;
using simdjson::dom::object;

// UINT64_MAX has no exact double and would round up to this value, so AsUnsigned compares against
// this power of two with a strict less-than.
constexpr double TWO_TO_THE_64 = 18446744073709551616.0;

// Since it throws and cannot return, callers go on to dereference their optional straight after
// calling it. The parts join into a line such as "buffer 3 has a byteLength that is not a
// non-negative integer".
[[noreturn]] void Malformed(const std::string& owner, std::string_view key, const char* what) {
    throw ImportError(owner + " has a " + std::string(key) + " that is not " + what);
}

// The readers call this after their loop over the fields, because JSON keys may come in any order
// and absence is known only once all were seen.
[[noreturn]] void Missing(const std::string& owner, const char* key) {
    throw ImportError(owner + " has no " + std::string(key));
}

// A whole number however it is written (5, 5.0, 5e0), or none.
std::optional<uint64_t> AsUnsigned(element value) {
    // simdjson reports an integer as INT64 when it fits a signed 64-bit value and as UINT64 only
    // above that, so an ordinary 5 takes the INT64 branch. The switch has already settled the
    // type, which is what value_unsafe relies on.
    switch (value.type()) {
        case element_type::UINT64: return value.get_uint64().value_unsafe();
        case element_type::INT64: {
            const int64_t number = value.get_int64().value_unsafe();
            if (number < 0) return std::nullopt;
            return static_cast<uint64_t>(number);
        }
        case element_type::DOUBLE: {
            const double number = value.get_double().value_unsafe();
            // Written as a negated range so that NaN, which fails both comparisons, is refused
            // too. The range test has to come before the cast, since casting a double outside the
            // target's range is undefined. 5.0 passes; 5.5 fails because its floor is 5.
            if (!(number >= 0 && number < TWO_TO_THE_64) || std::floor(number) != number) return std::nullopt;
            return static_cast<uint64_t>(number);
        }
        default: return std::nullopt;
    }
}

std::optional<int> AsInt(element value) {
    switch (value.type()) {
        case element_type::UINT64: {
            const uint64_t number = value.get_uint64().value_unsafe();
            if (number > INT_MAX) return std::nullopt;
            return static_cast<int>(number);
        }
        case element_type::INT64: {
            const int64_t number = value.get_int64().value_unsafe();
            if (number < INT_MIN || number > INT_MAX) return std::nullopt;
            return static_cast<int>(number);
        }
        case element_type::DOUBLE: {
            const double number = value.get_double().value_unsafe();
            // Both limits of int are exact as doubles, so the comparison can include them, unlike
            // the upper bound in AsUnsigned.
            if (!(number >= INT_MIN && number <= INT_MAX) || std::floor(number) != number) return std::nullopt;
            return static_cast<int>(number);
        }
        default: return std::nullopt;
    }
}

// simdjson's get_double also converts integers, so 1 and 1.0 read alike; a string such as "1"
// gives none.
std::optional<double> AsNumber(element value) {
    double number = 0;
    if (value.get_double().get(number) != simdjson::SUCCESS) return std::nullopt;
    return number;
}

// The strict reader for lengths, offsets, strides and counts: a negative, fractional or
// non-numeric value ends the import with an error instead of leaving a default.
uint64_t Unsigned(element value, const std::string& owner, std::string_view key) {
    const std::optional<uint64_t> number = AsUnsigned(value);
    if (!number) Malformed(owner, key, "a non-negative integer");
    return *number;
}

// Only the kind is checked. A negative number or one past the end of the list it refers to passes
// through, so callers must not use the result as a subscript before the references have been
// checked.
int Index(element value, const std::string& owner, std::string_view key) {
    const std::optional<int> number = AsInt(value);
    if (!number) Malformed(owner, key, "an index");
    return *number;
}

// A single bad item fails the whole list, and the error names the property rather than the item's
// position. An empty array is accepted and gives an empty list.
std::vector<int> Indices(element value, const std::string& owner, std::string_view key) {
    array items;
    if (value.get_array().get(items) != simdjson::SUCCESS) Malformed(owner, key, "an array of indices");
    std::vector<int> indices;
    indices.reserve(items.size());
    for (const element item : items) indices.push_back(Index(item, owner, key));
    return indices;
}

// Here owner is the full name of the value itself, since the message reads "mesh 2 is not a JSON
// object". Callers reading a nested object therefore extend the name first.
object Object(element value, const std::string& owner) {
    object fields;
    if (value.get_object().get(fields) != simdjson::SUCCESS) throw ImportError(owner + " is not a JSON object");
    return fields;
}


// Optional properties that only shade the model keep their default when
// they are of the wrong kind.
void ReadString(element value, std::string& out) {
    // The text is copied into out, so names and modes read this way do not depend on the parser's
    // memory, unlike the uris.
    std::string_view text;
    if (value.get_string().get(text) == simdjson::SUCCESS) out = text;
}

void ReadNumber(element value, double& out) {
    if (const std::optional<double> number = AsNumber(value)) out = *number;
}

// Takes the JSON literals true and false only; 0, 1 or "true" leave out as it was.
void ReadBool(element value, bool& out) {
    bool flag = false;
    if (value.get_bool().get(flag) == simdjson::SUCCESS) out = flag;
}

// An array of numbers; left empty when any item is not a number.
void ReadNumbers(element value, std::vector<double>& out) {
    array items;
    if (value.get_array().get(items) != simdjson::SUCCESS) return;
    // Collected apart and moved over at the end, so a list that goes wrong half-way, such as [1,
    // 2, "x"], leaves out untouched instead of holding the first two numbers.
    std::vector<double> numbers;
    numbers.reserve(items.size());
    for (const element item : items) {
        const std::optional<double> number = AsNumber(item);
        if (!number) return;
        numbers.push_back(*number);
    }
    out = std::move(numbers);
}

// The same into a short list, which keeps its length but at most its
// first few numbers.
void ReadNumbers(element value, GltfShortNumbers& out) {
    array items;
    if (value.get_array().get(items) != simdjson::SUCCESS) return;
    GltfShortNumbers numbers;
    for (const element item : items) {
        const std::optional<double> number = AsNumber(item);
        if (!number) return;
        // The count goes on past CAPACITY while the extra values are dropped, so a list of the
        // wrong length can still be told from a right one. Code that walks values must therefore
        // bound itself by CAPACITY as well as by count.
        if (numbers.count < GltfShortNumbers::CAPACITY) numbers.values[numbers.count] = *number;
        ++numbers.count;
    }
    out = numbers;
}

// A finite float of moderate size, as the texture transform takes it.
bool ReadFiniteFloat(element value, float& out) {
    // The limit of 1e30 lies well inside a float's range of about 3.4e38, so the cast below cannot
    // overflow to infinity. On false, out is unchanged.
    const std::optional<double> number = AsNumber(value);
    if (!number || !std::isfinite(*number) || std::fabs(*number) > 1e30) return false;
    out = static_cast<float>(*number);
    return true;
}

// All or nothing: a list that is not exactly two usable numbers leaves both components at their
// defaults, so an offset never mixes a value read with a default one.
void ReadFiniteVec2(element value, Vec2& out) {
    array items;
    if (value.get_array().get(items) != simdjson::SUCCESS || items.size() != 2) return;
    Vec2 read;
    // The size test above guarantees that items 0 and 1 exist, which at() followed by value_unsafe
    // needs.
    if (!ReadFiniteFloat(items.at(0).value_unsafe(), read.x) || !ReadFiniteFloat(items.at(1).value_unsafe(), read.y))
        return;
    out = read;
}

// Nothing in here throws. A transform that is not an object gives the default one, and a bad field
// costs only that field.
GltfTextureTransform ReadTextureTransform(element value) {
    GltfTextureTransform transform;
    object fields;
    if (value.get_object().get(fields) != simdjson::SUCCESS) return transform;
    for (const auto field : fields) {
        if (field.key == "offset") {
            ReadFiniteVec2(field.value, transform.offset);
        } else if (field.key == "scale") {
            ReadFiniteVec2(field.value, transform.scale);
        } else if (field.key == "rotation") {
            ReadFiniteFloat(field.value, transform.rotation);
        } else if (field.key == "texCoord") {
            float texCoord = 0;
            // Read as a float and then cut to an integer, so 1.0 and 1.5 both give 1. A negative
            // value, or one of 64 or more, keeps the default; the bounds also keep the cast within
            // int.
            if (ReadFiniteFloat(field.value, texCoord) && texCoord >= 0 && texCoord < 64)
                transform.texCoord = static_cast<int>(texCoord);
        }
    }
    return transform;
}

// A texture reference; scale or strength (normal and occlusion textures) go
// to extra.
GltfTextureInfo ReadTextureInfo(element value, const std::string& owner, std::string_view key,
                                double* extra = nullptr) {
    // Strict and lenient reading mix here: a reference that is not an object, or an index that is
    // not an integer, throws, while a bad texCoord, scale, strength or transform keeps its
    // default. A missing index is not reported; info.index then stays at its initial value.
    GltfTextureInfo info;
    const object fields = Object(value, owner + " " + std::string(key));
    for (const auto field : fields) {
        if (field.key == "index") {
            info.index = Index(field.value, owner, key);
        } else if (field.key == "texCoord") {
            if (const std::optional<int> texCoord = AsInt(field.value)) info.texCoord = *texCoord;
        } else if ((field.key == "scale" || field.key == "strength") && extra) {
            // With extra null, as for base colour, metallic-roughness and emissive textures, these
            // two keys are passed over. Otherwise the number lands in the material's own field,
            // not in the returned info.
            ReadNumber(field.value, *extra);
        } else if (field.key == "extensions") {
            object extensions;
            if (field.value.get_object().get(extensions) != simdjson::SUCCESS) continue;
            element transform;
            // Looking up an absent key yields an error code rather than an exception, so a texture
            // without this extension simply keeps the default transform.
            if (extensions["KHR_texture_transform"].get(transform) == simdjson::SUCCESS)
                info.transform = ReadTextureTransform(transform);
        }
    }
    return info;
}

// The match is exact and case-sensitive. Any other name gives 0 without an error, so ReadAccessor
// passes an unknown type on as 0 and the code that uses accessor.type has to deal with it.
int AccessorTypeCode(std::string_view type) {
    if (type == "SCALAR") return GltfCode::TYPE_SCALAR;
    if (type == "VEC2") return GltfCode::TYPE_VEC2;
    if (type == "VEC3") return GltfCode::TYPE_VEC3;
    if (type == "VEC4") return GltfCode::TYPE_VEC4;
    if (type == "MAT2") return GltfCode::TYPE_MAT2;
    if (type == "MAT3") return GltfCode::TYPE_MAT3;
    if (type == "MAT4") return GltfCode::TYPE_MAT4;
    return 0;
}

// byteLength is required but uri is not: in a .glb file the first buffer may have none, its bytes
// being in the binary chunk.
GltfBuffer ReadBuffer(object fields, const std::string& owner) {
    GltfBuffer buffer;
    bool haveLength = false;
    for (const auto field : fields) {
        if (field.key == "byteLength") {
            buffer.byteLength = Unsigned(field.value, owner, field.key);
            haveLength = true;
        } else if (field.key == "uri") {
            std::string_view uri;
            if (field.value.get_string().get(uri) != simdjson::SUCCESS) Malformed(owner, field.key, "a string");
            // Stored as a view, without copying what may be megabytes of base64. ParseLifted may
            // later point it at the document text instead.
            buffer.uri = uri;
        }
    }
    if (!haveLength) Missing(owner, "byteLength");
    return buffer;
}

// The strict counterpart of ReadString: the wrong kind throws instead of keeping a default. The
// result is a copy.
std::string RequiredString(element value, const std::string& owner, std::string_view key) {
    std::string_view text;
    if (value.get_string().get(text) != simdjson::SUCCESS) Malformed(owner, key, "a string");
    return std::string(text);
}

// Reads the compression record of a buffer view, which has a buffer, range and stride of its own
// beside the view's. byteOffset and filter may be left out; the other five properties must be
// there.
GltfMeshoptCompression ReadMeshopt(element value, const std::string& owner) {
    GltfMeshoptCompression meshopt;
    bool haveBuffer = false;
    bool haveLength = false;
    bool haveStride = false;
    bool haveCount = false;
    for (const auto field : Object(value, owner)) {
        if (field.key == "buffer") {
            meshopt.buffer = Index(field.value, owner, field.key);
            haveBuffer = true;
        } else if (field.key == "byteOffset") {
            meshopt.byteOffset = Unsigned(field.value, owner, field.key);
        } else if (field.key == "byteLength") {
            meshopt.byteLength = Unsigned(field.value, owner, field.key);
            haveLength = true;
        } else if (field.key == "byteStride") {
            // The 4 to 252 limit that ReadBufferView puts on a view's own stride is not applied to
            // this one.
            meshopt.byteStride = Unsigned(field.value, owner, field.key);
            haveStride = true;
        } else if (field.key == "count") {
            meshopt.count = Unsigned(field.value, owner, field.key);
            haveCount = true;
        } else if (field.key == "mode") {
            meshopt.mode = RequiredString(field.value, owner, field.key);
        } else if (field.key == "filter") {
            meshopt.filter = RequiredString(field.value, owner, field.key);
        }
    }
    if (!haveBuffer) Missing(owner, "buffer");
    if (!haveLength) Missing(owner, "byteLength");
    if (!haveStride) Missing(owner, "byteStride");
    if (!haveCount) Missing(owner, "count");
    // Judged by the text rather than by a flag, so a mode written as an empty string is reported
    // as missing too.
    if (meshopt.mode.empty()) Missing(owner, "mode");
    return meshopt;
}

GltfBufferView ReadBufferView(object fields, const std::string& owner) {
    GltfBufferView view;
    bool haveBuffer = false;
    bool haveLength = false;
    for (const auto field : fields) {
        if (field.key == "buffer") {
            view.buffer = Index(field.value, owner, field.key);
            haveBuffer = true;
        } else if (field.key == "byteOffset") {
            view.byteOffset = Unsigned(field.value, owner, field.key);
        } else if (field.key == "byteLength") {
            view.byteLength = Unsigned(field.value, owner, field.key);
            haveLength = true;
        } else if (field.key == "byteStride") {
            view.byteStride = Unsigned(field.value, owner, field.key);
            // Tested only when the property is present, so leaving it out keeps the default,
            // whereas writing 0 is an error. 4 and 252 themselves are allowed.
            if (view.byteStride < 4 || view.byteStride > 252) {
                throw ImportError(owner + " has a byteStride of " + std::to_string(view.byteStride) +
                                  ", outside 4 to 252");
            }
        } else if (field.key == "extensions") {
            object extensions;
            element meshopt;
            // The && matters: extensions is filled only once the first get succeeds. An extensions
            // value that is not an object is ignored, but once the compression entry is found, its
            // faults throw.
            if (field.value.get_object().get(extensions) == simdjson::SUCCESS &&
                extensions["EXT_meshopt_compression"].get(meshopt) == simdjson::SUCCESS) {
                // The longer owner tells the two levels apart: "buffer view 2
                // (EXT_meshopt_compression) has no count" is about the extension, not the view.
                view.meshopt =
                    std::make_unique<GltfMeshoptCompression>(ReadMeshopt(meshopt, owner + " (EXT_meshopt_compression)"));
            }
        }
    }
    if (!haveBuffer) Missing(owner, "buffer");
    if (!haveLength) Missing(owner, "byteLength");
    return view;
}

// Reads the replacement values of an accessor from two nested objects, indices and values. Each
// part has its own name for errors and its own flags, so a bufferView found in one does not hide
// that the other lacks it.
GltfSparse ReadSparse(element value, const std::string& owner) {
    GltfSparse sparse;
    const std::string sparseOwner = owner + " (sparse)";
    bool haveCount = false;
    bool haveIndices = false;
    bool haveValues = false;
    for (const auto field : Object(value, sparseOwner)) {
        if (field.key == "count") {
            sparse.count = Unsigned(field.value, sparseOwner, field.key);
            haveCount = true;
        } else if (field.key == "indices") {
            const std::string part = owner + " (sparse indices)";
            bool haveView = false;
            bool haveType = false;
            for (const auto item : Object(field.value, part)) {
                if (item.key == "bufferView") {
                    sparse.indicesView = Index(item.value, part, item.key);
                    haveView = true;
                } else if (item.key == "byteOffset") {
                    sparse.indicesOffset = Unsigned(item.value, part, item.key);
                } else if (item.key == "componentType") {
                    // Kept as the number in the file; whether it is a component type allowed for
                    // indices is not checked here.
                    sparse.indicesComponentType = Index(item.value, part, item.key);
                    haveType = true;
                }
            }
            if (!haveView) Missing(part, "bufferView");
            if (!haveType) Missing(part, "componentType");
            haveIndices = true;
        } else if (field.key == "values") {
            const std::string part = owner + " (sparse values)";
            bool haveView = false;
            for (const auto item : Object(field.value, part)) {
                if (item.key == "bufferView") {
                    sparse.valuesView = Index(item.value, part, item.key);
                    haveView = true;
                } else if (item.key == "byteOffset") {
                    sparse.valuesOffset = Unsigned(item.value, part, item.key);
                }
            }
            if (!haveView) Missing(part, "bufferView");
            haveValues = true;
        }
    }
    if (!haveCount) Missing(sparseOwner, "count");
    if (!haveIndices) Missing(sparseOwner, "indices");
    if (!haveValues) Missing(sparseOwner, "values");
    return sparse;
}

// bufferView may be left out, as glTF lets an accessor start from zeros and have sparse values
// laid over it. Type, componentType and count must be present, as without them the size of the
// data is unknown.
GltfAccessor ReadAccessor(object fields, const std::string& owner) {
    GltfAccessor accessor;
    bool haveComponentType = false;
    bool haveCount = false;
    bool haveType = false;
    for (const auto field : fields) {
        if (field.key == "bufferView") {
            accessor.bufferView = Index(field.value, owner, field.key);
        } else if (field.key == "byteOffset") {
            accessor.byteOffset = Unsigned(field.value, owner, field.key);
        } else if (field.key == "componentType") {
            accessor.componentType = Index(field.value, owner, field.key);
            haveComponentType = true;
        } else if (field.key == "normalized") {
            ReadBool(field.value, accessor.normalized);
        } else if (field.key == "count") {
            accessor.count = Unsigned(field.value, owner, field.key);
            haveCount = true;
        } else if (field.key == "type") {
            std::string_view type;
            if (field.value.get_string().get(type) != simdjson::SUCCESS) Malformed(owner, field.key, "a string");
            accessor.type = AccessorTypeCode(type);
            // Set even when AccessorTypeCode gave 0: the flag says that the property was present,
            // not that its name was known.
            haveType = true;
        } else if (field.key == "sparse") {
            accessor.sparse = ReadSparse(field.value, owner);
        }
    }
    if (!haveComponentType) Missing(owner, "componentType");
    if (!haveCount) Missing(owner, "count");
    if (!haveType) Missing(owner, "type");
    return accessor;
}

// Semantics and their accessors; none when the value is not an object. An
// error names owner() followed by `part`.
template <typename Owner>
GltfAttributes ReadAttributes(element value, const Owner& owner, const char* part) {
    // Takes owner as a function so that the name is put together only when an error needs it. A
    // value that is not an object gives an empty list, but an entry inside it that is not an
    // integer throws.
    GltfAttributes attributes;
    object fields;
    if (value.get_object().get(fields) != simdjson::SUCCESS) return attributes;
    attributes.reserve(fields.size());
    for (const auto field : fields) {
        const std::optional<int> accessor = AsInt(field.value);
        if (!accessor) Malformed(owner() + part, field.key, "an index");
        // Entries keep the file's order, and a semantic written twice gives two entries; nothing
        // is merged here.
        attributes.emplace_back(std::string(field.key), *accessor);
    }
    return attributes;
}

// The primitive's name is built only for an error, since most never have one.
GltfPrimitive ReadPrimitive(object fields, const std::string& meshOwner, size_t index) {
    // Captures by reference, which holds because it is called only while this function, and so
    // meshOwner and index, are alive.
    const auto owner = [&] { return meshOwner + " primitive " + std::to_string(index); };
    // Does what Index does, but Index wants a finished owner string, which would mean building one
    // for each primitive even when nothing is wrong.
    const auto readIndex = [&](element value, std::string_view key) {
        const std::optional<int> number = AsInt(value);
        if (!number) Malformed(owner(), key, "an index");
        return *number;
    };
    GltfPrimitive primitive;
    for (const auto field : fields) {
        if (field.key == "attributes") {
            // The name and the part join into messages such as "mesh 4 primitive 2 attributes has
            // a POSITION that is not an index".
            primitive.attributes = ReadAttributes(field.value, owner, " attributes");
        } else if (field.key == "indices") {
            primitive.indices = readIndex(field.value, field.key);
        } else if (field.key == "material") {
            primitive.material = readIndex(field.value, field.key);
        } else if (field.key == "mode") {
            primitive.mode = readIndex(field.value, field.key);
        } else if (field.key == "extensions") {
            object extensions;
            element draco;
            if (field.value.get_object().get(extensions) == simdjson::SUCCESS &&
                extensions["KHR_draco_mesh_compression"].get(draco) == simdjson::SUCCESS) {
                // Built at once, unlike the primitive's name, as Object and Index below take a
                // string; only primitives with this extension pay for it.
                const std::string dracoOwner = owner() + " (KHR_draco_mesh_compression)";
                GltfDracoCompression compression;
                bool haveView = false;
                bool haveDracoAttributes = false;
                for (const auto item : Object(draco, dracoOwner)) {
                    if (item.key == "bufferView") {
                        compression.bufferView = Index(item.value, dracoOwner, item.key);
                        haveView = true;
                    } else if (item.key == "attributes") {
                        // ReadAttributes calls its owner, so the ready string is wrapped in a
                        // function.
                        compression.attributes =
                            ReadAttributes(item.value, [&] { return dracoOwner; }, " attributes");
                        haveDracoAttributes = true;
                    }
                }
                if (!haveView) Missing(dracoOwner, "bufferView");
                if (!haveDracoAttributes) Missing(dracoOwner, "attributes");
                // Set beside the plain attributes and indices, not in their place, so both
                // descriptions of the primitive remain available.
                primitive.draco = std::move(compression);
            }
        } else if (field.key == "targets") {
            array targets;
            if (field.value.get_array().get(targets) != simdjson::SUCCESS) continue;
            // A target that is not an object still adds an entry, an empty one, so the targets
            // after it keep their positions.
            for (const element target : targets) primitive.targets.push_back(ReadAttributes(target, owner, " target"));
        }
    }
    return primitive;
}

// A mesh whose primitives are missing or not a list has none, and a
// primitive that is not an object, or has no attributes, has nothing to
// draw: the conversion leaves such primitives out with a warning. Morph
// targets that are not a list are none either.
GltfMesh ReadMesh(object fields, const std::string& owner) {
    GltfMesh mesh;
    for (const auto field : fields) {
        if (field.key == "name") {
            ReadString(field.value, mesh.name);
        } else if (field.key == "primitives") {
            array primitives;
            if (field.value.get_array().get(primitives) != simdjson::SUCCESS) continue;
            mesh.primitives.reserve(primitives.size());
            for (const element primitive : primitives) {
                object primitiveFields;
                if (primitive.get_object().get(primitiveFields) != simdjson::SUCCESS) {
                    // The empty primitive holds the place of the broken one. If the second of
                    // three is broken, the third still has index 2, and the errors and later
                    // references to it agree with the file.
                    mesh.primitives.emplace_back();
                    continue;
                }
                // The size before the push is the index of this primitive, so the name counts from
                // 0.
                mesh.primitives.push_back(ReadPrimitive(primitiveFields, owner, mesh.primitives.size()));
            }
        }
    }
    return mesh;
}

// References to other objects are strict, while name and transform are lenient: a translation
// holding a string keeps its default. Matrix and the separate translation, rotation and scale are
// all stored when given; choosing between them is left to the code that uses the node.
GltfNode ReadNode(object fields, const std::string& owner) {
    GltfNode node;
    for (const auto field : fields) {
        const std::string_view key = field.key;
        if (key == "name") {
            ReadString(field.value, node.name);
        } else if (key == "mesh") {
            node.mesh = Index(field.value, owner, key);
        } else if (key == "skin") {
            node.skin = Index(field.value, owner, key);
        } else if (key == "camera") {
            node.camera = Index(field.value, owner, key);
        } else if (key == "children") {
            node.children = Indices(field.value, owner, key);
        } else if (key == "matrix") {
            ReadNumbers(field.value, node.matrix);
        } else if (key == "translation") {
            ReadNumbers(field.value, node.translation);
        } else if (key == "rotation") {
            ReadNumbers(field.value, node.rotation);
        } else if (key == "scale") {
            ReadNumbers(field.value, node.scale);
        }
    }
    return node;
}

GltfScene ReadScene(object fields, const std::string& owner) {
    GltfScene scene;
    for (const auto field : fields) {
        if (field.key == "name") {
            ReadString(field.value, scene.name);
        } else if (field.key == "nodes") {
            // A scene without nodes is accepted and stays empty, but a nodes value that is not a
            // list of integers throws.
            scene.nodes = Indices(field.value, owner, field.key);
        }
    }
    return scene;
}

void ReadMaterialExtensions(element value, GltfMaterial& material) {
    object extensions;
    if (value.get_object().get(extensions) != simdjson::SUCCESS) return;
    for (const auto extension : extensions) {
        if (extension.key == "KHR_materials_unlit") {
            // The presence of the key is enough, whatever its value, as the extension is defined
            // as an empty object.
            material.unlit = true;
        } else if (extension.key == "KHR_materials_emissive_strength") {
            object fields;
            element strength;
            if (extension.value.get_object().get(fields) == simdjson::SUCCESS &&
                fields["emissiveStrength"].get(strength) == simdjson::SUCCESS) {
                ReadNumber(strength, material.emissiveStrength);
            }
        }
    }
}

// Factors, modes and flags fall back to their defaults when of the wrong kind, but
// pbrMetallicRoughness and the texture references must be objects, or the import fails.
GltfMaterial ReadMaterial(object fields, const std::string& owner) {
    GltfMaterial material;
    for (const auto field : fields) {
        const std::string_view key = field.key;
        if (key == "name") {
            ReadString(field.value, material.name);
        } else if (key == "pbrMetallicRoughness") {
            const std::string pbrOwner = owner + " pbrMetallicRoughness";
            for (const auto pbr : Object(field.value, pbrOwner)) {
                if (pbr.key == "baseColorFactor") {
                    ReadNumbers(pbr.value, material.baseColorFactor);
                } else if (pbr.key == "baseColorTexture") {
                    // Passes the material's name rather than pbrOwner, as ReadTextureInfo adds the
                    // key itself: "material 3 baseColorTexture is not a JSON object".
                    material.baseColorTexture = ReadTextureInfo(pbr.value, owner, pbr.key);
                } else if (pbr.key == "metallicFactor") {
                    ReadNumber(pbr.value, material.metallicFactor);
                } else if (pbr.key == "roughnessFactor") {
                    ReadNumber(pbr.value, material.roughnessFactor);
                } else if (pbr.key == "metallicRoughnessTexture") {
                    material.metallicRoughnessTexture = ReadTextureInfo(pbr.value, owner, pbr.key);
                }
            }
        } else if (key == "normalTexture") {
            // The texture's scale goes straight to the material's normalScale, which keeps its
            // default when the texture gives none; occlusion strength below works the same way.
            material.normalTexture = ReadTextureInfo(field.value, owner, key, &material.normalScale);
        } else if (key == "occlusionTexture") {
            material.occlusionTexture = ReadTextureInfo(field.value, owner, key, &material.occlusionStrength);
        } else if (key == "emissiveTexture") {
            material.emissiveTexture = ReadTextureInfo(field.value, owner, key);
        } else if (key == "emissiveFactor") {
            ReadNumbers(field.value, material.emissiveFactor);
        } else if (key == "alphaMode") {
            // Any string is accepted here; it is not compared with the modes glTF defines.
            ReadString(field.value, material.alphaMode);
        } else if (key == "alphaCutoff") {
            ReadNumber(field.value, material.alphaCutoff);
        } else if (key == "doubleSided") {
            ReadBool(field.value, material.doubleSided);
        } else if (key == "extensions") {
            ReadMaterialExtensions(field.value, material);
        }
    }
    return material;
}

// Both references are optional. A texture with neither is no error here and keeps the defaults of
// GltfTexture.
GltfTexture ReadTexture(object fields, const std::string& owner) {
    GltfTexture texture;
    for (const auto field : fields) {
        if (field.key == "source") {
            texture.source = Index(field.value, owner, field.key);
        } else if (field.key == "sampler") {
            texture.sampler = Index(field.value, owner, field.key);
        }
    }
    return texture;
}

// An image may name a uri, a buffer view, both or neither; which of them counts is not decided
// here. The uri is a view, as in ReadBuffer.
GltfImage ReadImage(object fields, const std::string& owner) {
    GltfImage image;
    for (const auto field : fields) {
        if (field.key == "uri") {
            std::string_view uri;
            if (field.value.get_string().get(uri) != simdjson::SUCCESS) Malformed(owner, field.key, "a string");
            image.uri = uri;
        } else if (field.key == "bufferView") {
            image.bufferView = Index(field.value, owner, field.key);
        }
    }
    return image;
}

GltfSkin ReadSkin(object fields, const std::string& owner) {
    GltfSkin skin;
    bool haveJoints = false;
    for (const auto field : fields) {
        if (field.key == "joints") {
            skin.joints = Indices(field.value, owner, field.key);
            haveJoints = true;
        } else if (field.key == "inverseBindMatrices") {
            skin.inverseBindMatrices = Index(field.value, owner, field.key);
        } else if (field.key == "skeleton") {
            skin.skeleton = Index(field.value, owner, field.key);
        }
    }
    // Only the absence of the list is an error; an empty joints array passes.
    if (!haveJoints) Missing(owner, "joints");
    return skin;
}

GltfAnimationChannel ReadChannel(object fields, const std::string& owner) {
    GltfAnimationChannel channel;
    bool haveSampler = false;
    bool havePath = false;
    for (const auto field : fields) {
        if (field.key == "sampler") {
            channel.sampler = Index(field.value, owner, field.key);
            haveSampler = true;
        } else if (field.key == "target") {
            for (const auto target : Object(field.value, owner + " target")) {
                if (target.key == "node") {
                    // The key is spelled out as "target node" so that the message says where the
                    // bad index stands: "animation 0 channel 2 has a target node that is not an
                    // index".
                    channel.targetNode = Index(target.value, owner, "target node");
                } else if (target.key == "path") {
                    std::string_view path;
                    if (target.value.get_string().get(path) != simdjson::SUCCESS)
                        Malformed(owner, "target path", "a string");
                    channel.targetPath = path;
                    havePath = true;
                }
            }
        }
    }
    if (!haveSampler) Missing(owner, "sampler");
    // A channel with no target at all ends here too, with the same message. A missing node is let
    // through, since glTF makes it optional.
    if (!havePath) Missing(owner, "target path");
    return channel;
}

GltfAnimationSampler ReadAnimationSampler(object fields, const std::string& owner) {
    GltfAnimationSampler sampler;
    bool haveInput = false;
    bool haveOutput = false;
    for (const auto field : fields) {
        if (field.key == "input") {
            sampler.input = Index(field.value, owner, field.key);
            haveInput = true;
        } else if (field.key == "output") {
            sampler.output = Index(field.value, owner, field.key);
            haveOutput = true;
        } else if (field.key == "interpolation") {
            // Optional, so a wrong kind keeps the default, and the name itself is not checked.
            ReadString(field.value, sampler.interpolation);
        }
    }
    if (!haveInput) Missing(owner, "input");
    if (!haveOutput) Missing(owner, "output");
    return sampler;
}

GltfAnimation ReadAnimation(object fields, const std::string& owner) {
    GltfAnimation animation;
    for (const auto field : fields) {
        if (field.key == "name") {
            ReadString(field.value, animation.name);
        } else if (field.key == "channels" || field.key == "samplers") {
            // Channels and samplers are numbered and checked alike, so one branch serves both and
            // this flag picks the reader and the word in the name, as in "animation 1 sampler 0".
            const bool channels = field.key == "channels";
            array items;
            // Stricter than the primitives of a mesh: a value that is not a list stops the import
            // instead of counting as empty.
            if (field.value.get_array().get(items) != simdjson::SUCCESS) Malformed(owner, field.key, "an array");
            size_t index = 0;
            for (const element item : items) {
                const std::string itemOwner = owner + (channels ? " channel " : " sampler ") + std::to_string(index++);
                if (channels) {
                    animation.channels.push_back(ReadChannel(Object(item, itemOwner), itemOwner));
                } else {
                    animation.samplers.push_back(ReadAnimationSampler(Object(item, itemOwner), itemOwner));
                }
            }
        }
    }
    return animation;
}

// Items of a top-level list, each a JSON object, read into out; the first
// of them is named item firstName.
template <typename T, typename Read>
void ReadItems(array items, const char* kind, size_t firstName, T* out, Read read) {
    // One name, rewritten for each item, so that naming them allocates once.
    std::string owner;
    // Used only for naming; the place an item is written to comes from out, and the two differ
    // when a list is named twice.
    size_t index = firstName;
    for (const element item : items) {
        // assign reuses the string's memory, so the reader must copy the name if it wants to keep
        // it beyond its call.
        owner.assign(kind).append(" ").append(std::to_string(index));
        *out++ = read(Object(item, owner), owner);
        ++index;
    }
}

// A top-level list: its key, what its items are called, and where and how
// they are read.
struct ListProperty {
    std::string_view key;
    const char* kind;
    // Plain function pointers, so the table can hold lists of different item types; List fills
    // them with lambdas that capture nothing.
    size_t (*size)(const GltfAsset& asset);
    void (*resize)(GltfAsset& asset, size_t count);
    // Reads items into the sized array from position at on, naming the first firstName.
    void (*readItems)(array items, const char* kind, size_t firstName, size_t at, GltfAsset& asset);
};

// Makes one table row from a member pointer to the asset's array and the function that reads one
// item. Both are template arguments, which lets the lambdas use them without capturing anything.
template <auto LIST, auto READ>
ListProperty List(std::string_view key, const char* kind) {
    return {key, kind, [](const GltfAsset& asset) { return (asset.*LIST).size(); },
            [](GltfAsset& asset, size_t count) { (asset.*LIST).resize(count); },
            [](array items, const char* itemKind, size_t firstName, size_t at, GltfAsset& asset) {
                // The first test keeps the subtraction from wrapping below zero. With a size of 10
                // and at 8, two items fit and three throw. This signals a caller that did not size
                // the list first, not a fault in the model, hence no ImportError.
                if (at > (asset.*LIST).size() || items.size() > (asset.*LIST).size() - at)
                    throw std::out_of_range("a run of items past the end of its list");
                // Writes only into slots from at on and does not resize, so threads can fill
                // separate runs of one list at the same time, as ParseInPieces does. Resizing the
                // list meanwhile would leave their pointers dangling.
                ReadItems(items, itemKind, firstName, (asset.*LIST).data() + at, READ);
            }};
}

// A new top-level list needs a row here and nothing more to be found, sized and read, whole or in
// runs. Samplers and cameras are not in the table because only their number is kept.
const std::array<ListProperty, 11> LISTS = {
    List<&GltfAsset::buffers, ReadBuffer>("buffers", "buffer"),
    List<&GltfAsset::bufferViews, ReadBufferView>("bufferViews", "buffer view"),
    List<&GltfAsset::accessors, ReadAccessor>("accessors", "accessor"),
    List<&GltfAsset::meshes, ReadMesh>("meshes", "mesh"),
    List<&GltfAsset::nodes, ReadNode>("nodes", "node"),
    List<&GltfAsset::scenes, ReadScene>("scenes", "scene"),
    List<&GltfAsset::materials, ReadMaterial>("materials", "material"),
    List<&GltfAsset::textures, ReadTexture>("textures", "texture"),
    List<&GltfAsset::images, ReadImage>("images", "image"),
    List<&GltfAsset::skins, ReadSkin>("skins", "skin"),
    List<&GltfAsset::animations, ReadAnimation>("animations", "animation"),
};

const ListProperty* FindList(std::string_view key) {
    for (const ListProperty& list : LISTS) {
        if (list.key == key) return &list;
    }
    return nullptr;
}

// For callers that must pass a key IsGltfList accepts; any other key is a mistake in the program
// and throws logic_error, not ImportError.
const ListProperty& KnownList(std::string_view key) {
    const ListProperty* list = FindList(key);
    if (!list) throw std::logic_error("not a top-level list: " + std::string(key));
    return *list;
}

// The length of a list whose items only other objects refer to by index;
// none when it is not a list.
size_t CountItems(element value) {
    array items;
    return value.get_array().get(items) == simdjson::SUCCESS ? items.size() : 0;
}

}  // namespace

bool IsGltfList(std::string_view key) {
    return FindList(key) != nullptr;
}

// Has to run before ReadGltfListItems, which does not grow the list. ParseInPieces calls it for
// each list before it starts its threads.
void ResizeGltfList(std::string_view key, size_t count, GltfAsset& asset) {
    KnownList(key).resize(asset, count);
}

void ReadGltfListItems(std::string_view key, array items, size_t firstIndex, GltfAsset& asset) {
    const ListProperty& list = KnownList(key);
    // The same number serves as name and as position: a run of nodes that starts at 200 fills
    // nodes[200] onwards and calls its first item "node 200", so an error reads as it would from
    // the whole list.
    list.readItems(items, list.kind, firstIndex, firstIndex, asset);
}

// Reads one top-level property in full; keys not handled here are ignored. Different keys write to
// different members of the asset, which is what lets ParseInPieces read several properties at
// once.
void ReadGltfProperty(std::string_view key, element value, GltfAsset& asset) {
    if (const ListProperty* list = FindList(key)) {
        array items;
        if (value.get_array().get(items) != simdjson::SUCCESS)
            throw ImportError(std::string("the ") + list->kind + " list is not a JSON array");
        // A list named twice is read twice, its items after the first's,
        // each time named from 0.
        const size_t at = list->size(asset);
        // With 3 buffers present and 2 more read, the list grows to 5 and the new ones fill
        // positions 3 and 4, though errors call them buffer 0 and buffer 1.
        list->resize(asset, at + items.size());
        list->readItems(items, list->kind, 0, at, asset);
    } else if (key == "asset") {
        for (const auto item : Object(value, "the asset property")) {
            // An asset value that is not an object throws, while a version that is not a string
            // leaves asset.version as it was.
            if (item.key == "version") ReadString(item.value, asset.version);
        }
    } else if (key == "extensionsRequired") {
        array names;
        if (value.get_array().get(names) != simdjson::SUCCESS)
            throw ImportError("the extensionsRequired list is not a JSON array");
        for (const element name : names) {
            std::string_view text;
            // Strict, as skipping an unreadable entry would hide that the model requires
            // something.
            if (name.get_string().get(text) != simdjson::SUCCESS)
                throw ImportError("the extensionsRequired list holds something other than names");
            asset.extensionsRequired.emplace_back(text);
        }
    } else if (key == "scene") {
        // Any integer is stored, whether or not such a scene exists, as the scenes may come later
        // in the document.
        asset.defaultScene = Index(value, "the glTF JSON", key);
    } else if (key == "samplers") {
        // Assigned rather than added, so if the key comes twice the last list counts, unlike the
        // lists in the table.
        asset.samplerCount = CountItems(value);
    } else if (key == "cameras") {
        asset.cameraCount = CountItems(value);
    }
}

}  // namespace siteview
