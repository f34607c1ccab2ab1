// AccessorLayout: how the elements of a glTF accessor lie in memory — the
// size of one component, how many rows and columns an element has, and the
// padding that aligns each matrix column to 4 bytes.
//
// Used by the structure check (to know how far an accessor reaches) and by
// the reader (to find each component); it knows the glTF type and component
// codes and nothing of the parser.
#pragma once

#include <cstddef>
#include <optional>

namespace siteview {

namespace GltfCode {
constexpr int BYTE = 5120;
constexpr int UNSIGNED_BYTE = 5121;
constexpr int SHORT = 5122;
constexpr int UNSIGNED_SHORT = 5123;
constexpr int UNSIGNED_INT = 5125;
constexpr int FLOAT = 5126;

// The parser's codes for the accessor types.
constexpr int TYPE_VEC2 = 2;
constexpr int TYPE_VEC3 = 3;
constexpr int TYPE_VEC4 = 4;
constexpr int TYPE_MAT2 = 32 + 2;
constexpr int TYPE_MAT3 = 32 + 3;
constexpr int TYPE_MAT4 = 32 + 4;
constexpr int TYPE_SCALAR = 64 + 1;
}  // namespace GltfCode

struct AccessorLayout {
    size_t componentBytes = 0;
    size_t rows = 0;     // components per column
    size_t columns = 0;  // 1 except for matrices
    size_t columnStride = 0;

    size_t ComponentCount() const { return rows * columns; }
    // The distance between tightly packed elements.
    size_t ElementBytes() const { return columnStride * columns; }
    // The bytes one element's components span: the last column needs no padding.
    size_t SpanBytes() const { return columnStride * (columns - 1) + rows * componentBytes; }
    // Byte offset of component `index` (column-major) inside an element.
    size_t ComponentOffset(size_t index) const { return index / rows * columnStride + index % rows * componentBytes; }

    // None for a type or component code glTF does not allow.
    static std::optional<AccessorLayout> Of(int type, int componentType);
};

inline std::optional<AccessorLayout> AccessorLayout::Of(int type, int componentType) {
    size_t componentBytes = 0;
    switch (componentType) {
        case GltfCode::BYTE:
        case GltfCode::UNSIGNED_BYTE: componentBytes = 1; break;
        case GltfCode::SHORT:
        case GltfCode::UNSIGNED_SHORT: componentBytes = 2; break;
        case GltfCode::UNSIGNED_INT:
        case GltfCode::FLOAT: componentBytes = 4; break;
        default: return std::nullopt;
    }
    size_t rows = 0;
    size_t columns = 1;
    switch (type) {
        case GltfCode::TYPE_SCALAR: rows = 1; break;
        case GltfCode::TYPE_VEC2: rows = 2; break;
        case GltfCode::TYPE_VEC3: rows = 3; break;
        case GltfCode::TYPE_VEC4: rows = 4; break;
        case GltfCode::TYPE_MAT2: rows = columns = 2; break;
        case GltfCode::TYPE_MAT3: rows = columns = 3; break;
        case GltfCode::TYPE_MAT4: rows = columns = 4; break;
        default: return std::nullopt;
    }
    const size_t columnBytes = rows * componentBytes;
    const size_t columnStride = columns > 1 ? (columnBytes + 3) / 4 * 4 : columnBytes;
    return AccessorLayout{componentBytes, rows, columns, columnStride};
}

}  // namespace siteview
