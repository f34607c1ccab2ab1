// ModelReader: the file, the parse, the buffers and images the model names,
// and the steps around them.
#include "importer/ModelReader.h"

#include <array>
#include <atomic>
#include <climits>
#include <cstdint>
#include <future>
#include <map>
#include <set>
#include <span>

#include "importer/DataUri.h"
#include "importer/DracoPrimitives.h"
#include "importer/GlbContainer.h"
#include "importer/GltfAsset.h"
#include "importer/GltfParser.h"
#include "importer/ImageDownscale.h"
#include "importer/ImportError.h"
#include "importer/MeshoptViews.h"
#include "importer/ModelConverter.h"
#include "importer/ModelStream.h"
#include "importer/ParallelFor.h"
#include "importer/ResourceFetcher.h"
#include "importer/StructureValidator.h"
#include "importer/Uri.h"

namespace siteview {
namespace {

// Built meshes and clips may take this many times the size cap: 16-bit
// indices double, 8-bit ones quadruple, and the rest stays about the same.
constexpr uint64_t CONVERTED_BYTES_PER_READ_BYTE = 4;
constexpr std::array<const char*, 5> SUPPORTED_EXTENSIONS = {"KHR_materials_unlit", "KHR_texture_transform",
                                                             "KHR_mesh_quantization", "EXT_meshopt_compression",
                                                             "KHR_draco_mesh_compression"};

void CheckRequiredExtensions(const GltfAsset& model) {
    std::string missing;
    for (const std::string& name : model.extensionsRequired) {
        if (IsSupportedExtension(name)) continue;
        missing += (missing.empty() ? "" : ", ") + name;
    }
    if (!missing.empty()) throw ImportError("the model requires unsupported extensions: " + missing);
}

// Which buffers a buffer view reads; the rest need not be there.
std::vector<bool> UsedBuffers(const GltfAsset& model) {
    std::vector<bool> used(model.buffers.size(), false);
    for (const GltfBufferView& view : model.bufferViews) {
        if (view.buffer >= 0 && static_cast<size_t>(view.buffer) < used.size()) used[static_cast<size_t>(view.buffer)] = true;
    }
    return used;
}

bool IsWebAddress(std::string_view reference) {
    const std::optional<Uri> uri = Uri::ParseAbsolute(reference);
    return uri && uri->IsWebAddress();
}

// The bytes of a buffer's uri, charged to the budget: a data URI before it
// is decoded, a file once it is read.
LoadedBytes FetchBuffer(std::string_view uri, ResourceFetcher& fetcher, MemoryBudget& budget) {
    if (!IsDataUri(uri)) {
        LoadedBytes bytes = fetcher.Fetch(PercentDecode(uri));
        budget.Charge(bytes.size());
        return bytes;
    }
    const uint64_t bound = DataUriDecodedBound(uri);
    budget.Charge(bound);
    LoadedBytes bytes = fetcher.Fetch(uri);
    budget.Release(bound - std::min<uint64_t>(bound, bytes.size()));
    return bytes;
}

// Gives every buffer its bytes: a .glb's first buffer without a uri borrows
// the BIN chunk, the others are decoded or read through the fetcher, once
// for all buffers that name the same uri. A buffer without a uri otherwise
// holds no data. A web address the loader will not read (a local model never
// goes online) is skipped with a warning when no buffer view needs it.
void ReadBuffers(GltfAsset& model, const GlbChunks* glb, ResourceFetcher& fetcher, MemoryBudget& budget,
                 std::vector<std::string>& warnings) {
    const std::vector<bool> used = UsedBuffers(model);
    std::map<std::string, std::span<const uint8_t>, std::less<>> read;
    for (size_t i = 0; i < model.buffers.size(); ++i) {
        GltfBuffer& buffer = model.buffers[i];
        const std::string owner = "buffer " + std::to_string(i);
        if (!buffer.uri) {
            if (i != 0 || !glb || !glb->hasBin) continue;
            buffer.data = glb->bin;
        } else if (const auto earlier = read.find(*buffer.uri); earlier != read.end()) {
            buffer.data = earlier->second;
        } else {
            const std::string uri = IsDataUri(*buffer.uri) ? std::string() : std::string(*buffer.uri);
            try {
                buffer.storage = FetchBuffer(*buffer.uri, fetcher, budget);
            } catch (const NetworkError&) {
                throw;
            } catch (const MemoryBudgetExceeded&) {
                throw;
            } catch (const ImportError& failure) {
                if (used[i] || !IsWebAddress(*buffer.uri)) throw;
                warnings.push_back(owner + " is not read: " + failure.what());
                continue;
            }
            buffer.data = buffer.storage.Span();
            if (!uri.empty()) read.emplace(uri, buffer.data);
        }
        if (buffer.data.size() < buffer.byteLength) {
            throw ImportError(owner + " holds " + std::to_string(buffer.data.size()) + " bytes, fewer than its byteLength of " +
                              std::to_string(buffer.byteLength));
        }
        buffer.hasData = true;
    }
}

// Lets the parsed JSON's strings go once the buffers and images are read,
// and the uris that viewed them.
void ForgetJsonStrings(GltfAsset& model) {
    for (GltfBuffer& buffer : model.buffers) buffer.uri.reset();
    for (GltfImage& image : model.images) image.uri.reset();
    model.jsonStrings.reset();
}

// The images any material texture shows.
std::set<int> ShownImages(const GltfAsset& model) {
    std::set<int> shown;
    for (const GltfMaterial& material : model.materials) {
        for (const GltfTextureInfo* info : {&material.baseColorTexture, &material.metallicRoughnessTexture,
                                            &material.normalTexture, &material.occlusionTexture,
                                            &material.emissiveTexture}) {
            if (info->index >= 0 && model.textures[static_cast<size_t>(info->index)].source >= 0)
                shown.insert(model.textures[static_cast<size_t>(info->index)].source);
        }
    }
    return shown;
}

// The encoded bytes of the images materials show, by image index: taken from
// their buffer views, or read through the fetcher. Every image file is read,
// shown or not, so that a model whose images are gone fails alike; a failure
// is recorded in the fetcher and leaves the image empty.
struct EncodedImages {
    std::vector<std::pair<int, std::span<const uint8_t>>> images;
    std::vector<LoadedBytes> storage;
};

EncodedImages ReadImages(const GltfAsset& model, ResourceFetcher& fetcher) {
    EncodedImages encoded;
    const std::set<int> shown = ShownImages(model);
    encoded.storage.reserve(shown.size());
    for (size_t index = 0; index < model.images.size(); ++index) {
        const GltfImage& image = model.images[index];
        const bool isShown = shown.count(static_cast<int>(index)) > 0;
        std::span<const uint8_t> bytes;
        if (image.bufferView >= 0) {
            const GltfBufferView& view = model.bufferViews[static_cast<size_t>(image.bufferView)];
            const GltfBuffer& buffer = model.buffers[static_cast<size_t>(view.buffer)];
            if (buffer.hasData) bytes = buffer.data.subspan(view.byteOffset, view.byteLength);
        } else if (image.uri) {
            const std::string decoded = IsDataUri(*image.uri) ? std::string() : PercentDecode(*image.uri);
            const std::string_view reference = IsDataUri(*image.uri) ? *image.uri : std::string_view(decoded);
            LoadedBytes fetched;
            std::string error;
            if (fetcher.TryFetch(reference, fetched, error) && isShown)
                bytes = encoded.storage.emplace_back(std::move(fetched)).Span();
        }
        if (isShown) encoded.images.emplace_back(static_cast<int>(index), bytes);
    }
    return encoded;
}

const char* DecodeFailure(ImageError error) {
    switch (error) {
        case ImageError::UnknownFormat: return "it is neither PNG nor JPEG";
        case ImageError::TooLarge: return "it is larger than the image limits";
        case ImageError::OutOfMemory: return "memory ran out";
        default: return "its data is broken";
    }
}

uint64_t PixelBytes(int width, int height) {
    return static_cast<uint64_t>(width) * static_cast<uint64_t>(height) * 4;
}

// One picture decoded within the budget and scaled to the texture size. The
// size its header declares is charged before decoding; a header the probe
// cannot read is charged once the picture is decoded.
DecodedImage DecodeWithinBudget(std::span<const uint8_t> encoded, const ModelRequest& request, MemoryBudget& budget) {
    const std::optional<ImageSize> declared = ReadImageSize(encoded);
    const bool fitsLimits = declared && declared->width <= request.imageLimits.maxWidth &&
                            declared->height <= request.imageLimits.maxHeight;
    const uint64_t charged = fitsLimits ? PixelBytes(declared->width, declared->height) : 0;
    budget.Charge(charged);
    DecodedImage image = DecodeImage(encoded, request.imageLimits);
    const uint64_t decodedBytes = image.rgba.size();
    if (decodedBytes > charged) {
        budget.Charge(decodedBytes - charged);
    } else {
        budget.Release(charged - decodedBytes);
    }
    image = FitWithin(std::move(image), request.maxTextureSize);
    budget.Release(decodedBytes - std::min<uint64_t>(decodedBytes, image.rgba.size()));
    return image;
}

// The images the materials show, decoded, several at once; and a warning for
// each one that does not decode. Images with the same bytes share one
// texture. Stops early when stop or the request's cancel flag rises.
struct DecodedImages {
    std::vector<std::pair<int, std::shared_ptr<Texture>>> textures;
    std::vector<std::string> warnings;
};

DecodedImages DecodeShownImages(const EncodedImages& images, const ModelRequest& request, MemoryBudget& budget,
                                const std::atomic<bool>& stop, size_t threads) {
    // Each image's distinct picture, the first image showing it in file order.
    std::vector<size_t> pictureOf(images.images.size(), SIZE_MAX);
    std::vector<size_t> firstImageOf;
    std::map<std::string_view, size_t> byContent;
    for (size_t i = 0; i < images.images.size(); ++i) {
        const std::span<const uint8_t> encoded = images.images[i].second;
        if (encoded.empty()) continue;  // not read: the fetch failure is already a warning
        const std::string_view content(reinterpret_cast<const char*>(encoded.data()), encoded.size());
        const auto [entry, added] = byContent.emplace(content, firstImageOf.size());
        if (added) firstImageOf.push_back(i);
        pictureOf[i] = entry->second;
    }

    std::vector<DecodedImage> pictures(firstImageOf.size());
    ParallelFor(firstImageOf.size(), threads, [&](size_t picture) {
        if (stop || request.read.Cancelled()) return;
        pictures[picture] = DecodeWithinBudget(images.images[firstImageOf[picture]].second, request, budget);
    });
    if (stop || request.read.Cancelled()) return {};

    DecodedImages decoded;
    std::vector<std::shared_ptr<Texture>> textures(pictures.size());
    for (size_t picture = 0; picture < pictures.size(); ++picture) {
        DecodedImage& image = pictures[picture];
        if (image.Empty()) {
            decoded.warnings.push_back("image " + std::to_string(images.images[firstImageOf[picture]].first) +
                                       " is left out: " + DecodeFailure(image.error));
            continue;
        }
        textures[picture] = std::make_shared<Texture>(1, 1);
        textures[picture]->SetPixels(image.width, image.height, std::move(image.rgba));
    }
    for (size_t i = 0; i < images.images.size(); ++i) {
        if (pictureOf[i] != SIZE_MAX && textures[pictureOf[i]])
            decoded.textures.emplace_back(images.images[i].first, textures[pictureOf[i]]);
    }
    return decoded;
}

// The bytes the built meshes hold.
uint64_t MeshBytes(const ModelData& data) {
    uint64_t total = 0;
    for (const ModelMesh& mesh : data.meshes) {
        for (const ModelPrimitive& primitive : mesh.primitives) {
            const Mesh& built = *primitive.mesh;
            total += built.Vertices().size() * sizeof(Vec3) + built.Normals().size() * sizeof(Vec3) +
                     built.Tangents().size() * sizeof(Vec4) + built.Uv().size() * sizeof(Vec2) +
                     built.Colors().size() * sizeof(Color) + built.Triangles().size() * sizeof(uint32_t);
        }
    }
    return total;
}

// For each mesh, at most how many primitives its conversion can give.
std::vector<size_t> PrimitiveBounds(const GltfAsset& model) {
    std::vector<size_t> bounds;
    bounds.reserve(model.meshes.size());
    for (const GltfMesh& mesh : model.meshes) bounds.push_back(mesh.primitives.size());
    return bounds;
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

// Tells a stream that the read has ended when it goes out of scope, however
// that happens.
class EndStreamOnExit {
public:
    explicit EndStreamOnExit(ModelStream* stream) : stream_(stream) {}
    ~EndStreamOnExit() {
        if (stream_) stream_->End();
    }
    EndStreamOnExit(const EndStreamOnExit&) = delete;
    EndStreamOnExit& operator=(const EndStreamOnExit&) = delete;

private:
    ModelStream* stream_;
};

}  // namespace

bool IsSupportedExtension(const std::string& name) {
    for (const char* supported : SUPPORTED_EXTENSIONS) {
        if (name == supported) return true;
    }
    return false;
}

std::shared_ptr<ModelData> ReadModel(const ModelRequest& request) {
    const EndStreamOnExit endStream(request.stream.get());
    const std::string location = request.loader->ResolveModel(request.fileName);
    // The file stays until the conversion is done: a .glb's buffer borrows its BIN chunk.
    LoadedBytes file = request.loader->Read(location, request.read);
    ResourceFetcher fetcher(request.loader, location, request.read);
    const size_t threads = request.parallel ? ReaderThreadCount() : 1;
    fetcher.SetDecodeThreads(threads);
    fetcher.Count(file.size());

    std::optional<GlbChunks> glb;
    if (IsGlb(file.Span())) glb = SplitGlb(file.Span());
    const std::span<const uint8_t> json = glb ? glb->json : file.Span();
    const size_t readableAfter = static_cast<size_t>(file.data() + file.size() + file.Padding() - (json.data() + json.size()));
    GltfAsset model = ParseGltfJson(json, readableAfter, request.maxJsonDepth, threads);
    CheckRequiredExtensions(model);
    MemoryBudget budget(request.memoryBudgetBytes);
    std::vector<std::string> warnings;
    ReadBuffers(model, glb ? &*glb : nullptr, fetcher, budget, warnings);
    ValidateStructure(model, {request.maxNodeDepth, request.read.maxBytes});
    DecodeMeshoptViews(model, budget);
    ValidateSparseIndices(model);
    DecodeDracoPrimitives(model, budget);
    const EncodedImages encoded = ReadImages(model, fetcher);
    // An image that is missing is left out, but a network failure may pass: the whole import is retried.
    if (fetcher.FirstNetworkFailure()) std::rethrow_exception(fetcher.FirstNetworkFailure());
    uint64_t maxConvertedBytes = UINT64_MAX;
    if (__builtin_mul_overflow(request.read.maxBytes, CONVERTED_BYTES_PER_READ_BYTE, &maxConvertedBytes)) {
        maxConvertedBytes = UINT64_MAX;
    }
    auto data = std::make_shared<ModelData>();
    ConvertLayout(model, maxConvertedBytes, *data);
    // Freeing the parsed JSON gives its pages back to the system, which stalls
    // the other threads' page faults meanwhile: it is done before the main
    // thread starts building, not while it does.
    ForgetJsonStrings(model);
    if (!glb) file = LoadedBytes();  // only a .glb's chunk is borrowed past the uris
    if (request.stream) request.stream->Publish(data, PrimitiveBounds(model));

    std::atomic<bool> stopDecoding = false;
    std::future<DecodedImages> images;
    // Images decode beside the conversion when there are any and the request may use threads.
    const bool decodeBeside = request.parallel && !encoded.images.empty();
    if (decodeBeside) {
        images = std::async(std::launch::async, [&] {
            return DecodeShownImages(encoded, request, budget, stopDecoding, ReaderThreadCount());
        });
    }
    const RaiseOnExit stopWhenLeaving(stopDecoding);
    ConvertMeshesAndAnimations(model, request.read, threads, *data, request.stream.get());
    budget.Charge(MeshBytes(*data));
    data->warnings.insert(data->warnings.begin(), warnings.begin(), warnings.end());
    for (const std::string& failure : fetcher.Failures())
        data->warnings.push_back("an image could not be read: " + failure);
    DecodedImages decoded =
        decodeBeside ? images.get() : DecodeShownImages(encoded, request, budget, stopDecoding, threads);
    if (request.read.Cancelled()) throw ImportError("the import was cancelled");
    for (auto& [index, texture] : decoded.textures) data->textures[static_cast<size_t>(index)] = std::move(texture);
    data->warnings.insert(data->warnings.end(), decoded.warnings.begin(), decoded.warnings.end());
    data->peakDecodedBytes = budget.Peak();
    return data;
}

}  // namespace siteview
