// Fuzz target: the glTF reader on arbitrary bytes, as a .glb and as a .gltf
// whose resources all come from the same memory. Import failures are
// expected; crashes, hangs and undefined behaviour are not.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "importer/ImportError.h"
#include "importer/ModelReader.h"

namespace {

// Serves the fuzz input for every name it is asked for.
class MemoryLoader : public siteview::Loader {
public:
    explicit MemoryLoader(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}

    std::string ResolveModel(std::string_view fileName) const override { return std::string(fileName); }
    std::string ResolveResource(std::string_view reference, std::string_view) const override {
        return std::string(reference);
    }
    siteview::LoadedBytes Read(const std::string&, const siteview::ReadOptions& options) const override {
        if (bytes_.size() > options.maxBytes) throw siteview::ImportError("over the size cap");
        return bytes_;
    }

private:
    std::vector<uint8_t> bytes_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto loader = std::make_shared<MemoryLoader>(std::vector<uint8_t>(data, data + size));
    for (const char* fileName : {"model.glb", "model.gltf"}) {
        siteview::ModelRequest request;
        request.loader = loader;
        request.fileName = fileName;
        request.read.maxBytes = 1 << 20;
        request.parallel = false;
        try {
            siteview::ReadModel(request);
        } catch (const siteview::ImportError&) {
        }
    }
    return 0;
}
