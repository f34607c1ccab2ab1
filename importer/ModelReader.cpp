// ModelReader: the parser behind its file callbacks, and the steps around it.
#include "importer/ModelReader.h"

#include <tiny_gltf.h>

#include <array>
#include <atomic>
#include <climits>
#include <cstdint>
#include <future>
#include <set>
#include <span>

#include "importer/GlbContainer.h"
#include "importer/ImportError.h"
#include "importer/JsonNesting.h"
#include "importer/ModelConverter.h"
#include "importer/ResourceFetcher.h"
#include "importer/StructureValidator.h"

namespace siteview {
namespace {

constexpr size_t MAX_MESSAGE_CHARACTERS = 300;
// Built meshes and clips may take this many times the size cap: 16-bit
// indices double, 8-bit ones quadruple, and the rest stays about the same.
constexpr uint64_t CONVERTED_BYTES_PER_READ_BYTE = 4;
constexpr std::array<const char*, 3> SUPPORTED_EXTENSIONS = {"KHR_materials_unlit", "KHR_texture_transform",
                                                             "KHR_mesh_quantization"};

// The first line of a parser message, shortened: some quote a whole data URI.
std::string FirstLine(const std::string& text) {
    std::string line = text.substr(0, text.find('\n'));
    while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) line.pop_back();
    if (line.size() > MAX_MESSAGE_CHARACTERS) line = line.substr(0, MAX_MESSAGE_CHARACTERS) + "...";
    return line.empty() ? "the glTF data could not be parsed" : line;
}

// The parser's file callbacks: every file goes through the fetcher, which
// resolves it against the model through the loader. Existence is decided by
// the read itself, so the parser tries only the first place it looks.
bool AnyFileExists(const std::string&, void*) { return true; }
std::string PathAsGiven(const std::string& path, void*) { return path; }
bool WriteNothing(std::string*, const std::string&, const std::vector<unsigned char>&, void*) { return false; }

bool ReadThroughFetcher(std::vector<unsigned char>* out, std::string* error, const std::string& path, void* user) {
    std::string message;
    if (static_cast<ResourceFetcher*>(user)->TryFetch(path, *out, message)) return true;
    if (error) *error = message;
    return false;
}

// Keeps an image's encoded bytes for the importer's own decoder. Bytes of an
// image in a buffer view are not touched here: the parser has not checked that
// view yet, so they are taken from it after the structure check.
bool KeepEncodedImage(tinygltf::Image* image, const int, std::string*, std::string*, int, int,
                      const unsigned char* bytes, int size, void*) {
    if (image->bufferView < 0 && bytes && size > 0) image->image.assign(bytes, bytes + size);
    return true;
}

std::unique_ptr<tinygltf::Model> Parse(std::span<const uint8_t> file, ResourceFetcher& fetcher,
                                       const ModelRequest& request) {
    std::vector<uint8_t> repacked;
    std::span<const uint8_t> json = file;
    const bool binary = IsGlb(file);
    if (binary) {
        const GlbChunks chunks = SplitGlb(file);
        json = chunks.json;
        if (!chunks.simpleLayout) {
            repacked = RepackGlb(chunks);
            file = repacked;
        }
    }
    if (JsonNestingDepth(json) > request.maxJsonDepth) {
        throw ImportError("the JSON is nested deeper than " + std::to_string(request.maxJsonDepth) + " levels");
    }
    if (file.size() > UINT_MAX) throw ImportError("the file is too large to parse");

    tinygltf::TinyGLTF parser;
    parser.SetImageLoader(&KeepEncodedImage, nullptr);
    parser.SetFsCallbacks({&AnyFileExists, &PathAsGiven, &ReadThroughFetcher, &WriteNothing, &fetcher});
    auto model = std::make_unique<tinygltf::Model>();
    std::string error;
    std::string warning;
    bool parsed = false;
    try {
        const auto size = static_cast<unsigned int>(file.size());
        parsed = binary ? parser.LoadBinaryFromMemory(model.get(), &error, &warning, file.data(), size, "")
                        : parser.LoadASCIIFromString(model.get(), &error, &warning,
                                                     reinterpret_cast<const char*>(file.data()), size, "");
    } catch (const std::exception& failure) {
        throw ImportError(FirstLine(failure.what()));
    }
    if (fetcher.FirstNetworkFailure()) std::rethrow_exception(fetcher.FirstNetworkFailure());
    if (!parsed) {
        if (fetcher.FirstFailure() && error.find("File read error") != std::string::npos) {
            std::rethrow_exception(fetcher.FirstFailure());
        }
        throw ImportError(FirstLine(error));
    }
    return model;
}

void CheckRequiredExtensions(const tinygltf::Model& model) {
    std::string missing;
    for (const std::string& name : model.extensionsRequired) {
        if (IsSupportedExtension(name)) continue;
        missing += (missing.empty() ? "" : ", ") + name;
    }
    if (!missing.empty()) throw ImportError("the model requires unsupported extensions: " + missing);
}

std::span<const uint8_t> EncodedImage(const tinygltf::Model& model, size_t index) {
    const tinygltf::Image& image = model.images[index];
    if (image.bufferView < 0) return image.image;
    const tinygltf::BufferView& view = model.bufferViews[static_cast<size_t>(image.bufferView)];
    return std::span<const uint8_t>(model.buffers[static_cast<size_t>(view.buffer)].data)
        .subspan(view.byteOffset, view.byteLength);
}

const char* DecodeFailure(ImageError error) {
    switch (error) {
        case ImageError::UnknownFormat: return "it is neither PNG nor JPEG";
        case ImageError::TooLarge: return "it is larger than the image limits";
        case ImageError::OutOfMemory: return "memory ran out";
        default: return "its data is broken";
    }
}

// The images the materials show, decoded; and a warning for each one that
// does not decode. Stops early when stop or the request's cancel flag rises.
struct DecodedImages {
    std::vector<std::pair<int, std::shared_ptr<Texture>>> textures;
    std::vector<std::string> warnings;
};

DecodedImages DecodeShownImages(const tinygltf::Model& model, const ModelRequest& request,
                                const std::atomic<bool>& stop) {
    std::set<int> shown;
    for (const tinygltf::Material& material : model.materials) {
        for (const int texture : {material.pbrMetallicRoughness.baseColorTexture.index,
                                  material.pbrMetallicRoughness.metallicRoughnessTexture.index,
                                  material.normalTexture.index, material.occlusionTexture.index,
                                  material.emissiveTexture.index}) {
            if (texture >= 0 && model.textures[static_cast<size_t>(texture)].source >= 0) {
                shown.insert(model.textures[static_cast<size_t>(texture)].source);
            }
        }
    }
    DecodedImages decoded;
    for (const int index : shown) {
        if (stop || request.read.Cancelled()) break;
        const std::span<const uint8_t> encoded = EncodedImage(model, static_cast<size_t>(index));
        if (encoded.empty()) continue;  // not read: the fetch failure is already a warning
        DecodedImage image = DecodeImage(encoded, request.imageLimits);
        if (image.Empty()) {
            decoded.warnings.push_back("image " + std::to_string(index) +
                                       " is left out: " + DecodeFailure(image.error));
            continue;
        }
        auto texture = std::make_shared<Texture>(1, 1);
        texture->SetPixels(image.width, image.height, std::move(image.rgba));
        decoded.textures.emplace_back(index, std::move(texture));
    }
    return decoded;
}

// Raises a flag when it goes out of scope, however that happens.
class RaiseOnExit {
public:
    explicit RaiseOnExit(std::atomic<bool>& flag) : flag_(flag) {}
    ~RaiseOnExit() { flag_ = true; }
    RaiseOnExit(const RaiseOnExit&) = delete;
    RaiseOnExit& operator=(const RaiseOnExit&) = delete;

private:
    std::atomic<bool>& flag_;
};

}  // namespace

bool IsSupportedExtension(const std::string& name) {
    for (const char* supported : SUPPORTED_EXTENSIONS) {
        if (name == supported) return true;
    }
    return false;
}

std::shared_ptr<ModelData> ReadModel(const ModelRequest& request) {
    const std::string location = request.loader->ResolveModel(request.fileName);
    std::vector<uint8_t> file = request.loader->Read(location, request.read);
    ResourceFetcher fetcher(request.loader, location, request.read);
    fetcher.Count(file.size());

    const std::unique_ptr<tinygltf::Model> model = Parse(file, fetcher, request);
    std::vector<uint8_t>().swap(file);  // the parser holds copies of all it needs
    CheckRequiredExtensions(*model);
    ValidateStructure(*model, {request.maxNodeDepth, request.read.maxBytes});

    // Images decode beside the conversion when the request may use threads.
    std::atomic<bool> stopDecoding = false;
    std::future<DecodedImages> images;
    if (request.parallel) {
        images = std::async(std::launch::async, [&] { return DecodeShownImages(*model, request, stopDecoding); });
    }
    const RaiseOnExit stopWhenLeaving(stopDecoding);
    uint64_t maxConvertedBytes = UINT64_MAX;
    if (__builtin_mul_overflow(request.read.maxBytes, CONVERTED_BYTES_PER_READ_BYTE, &maxConvertedBytes)) {
        maxConvertedBytes = UINT64_MAX;
    }
    auto data = std::make_shared<ModelData>(ConvertModel(*model, request.read, maxConvertedBytes));
    for (const std::string& failure : fetcher.Failures())
        data->warnings.push_back("an image could not be read: " + failure);
    DecodedImages decoded = request.parallel ? images.get() : DecodeShownImages(*model, request, stopDecoding);
    if (request.read.Cancelled()) throw ImportError("the import was cancelled");
    for (auto& [index, texture] : decoded.textures) data->textures[static_cast<size_t>(index)] = std::move(texture);
    data->warnings.insert(data->warnings.end(), decoded.warnings.begin(), decoded.warnings.end());
    return data;
}

}  // namespace siteview
