// FileLoader: reads a model and its resources from one local directory.
//
// The loader is rooted at a directory and reads nothing outside it: a name
// with a scheme ("file:", "http:", "C:"), an absolute path, or ".." segments
// that climb above the root are refused, and so is a file that a symbolic
// link inside the root sends elsewhere. Backslashes count as separators.
// Locations are paths relative to the root, with '/' between segments.
#pragma once

#include <filesystem>

#include "importer/Loader.h"

namespace siteview {

class FileLoader : public Loader {
public:
    // An empty root is the working directory.
    explicit FileLoader(std::filesystem::path root);

    const std::filesystem::path& Root() const { return root_; }

    std::string ResolveModel(std::string_view fileName) const override;
    std::string ResolveResource(std::string_view reference, std::string_view modelLocation) const override;
    LoadedBytes Read(const std::string& location, const ReadOptions& options) const override;

private:
    std::filesystem::path root_;
};

}  // namespace siteview
