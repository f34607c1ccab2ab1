// TemporaryFolder: a fresh directory under the system's temporary folder for
// one test, removed with everything in it when the test ends. The name never
// repeats, across threads and processes alike, whatever the address layout
// (emulators and `setarch -R` turn its randomisation off).
#pragma once

#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <span>
#include <string>

namespace siteview::testing {

class TemporaryFolder {
public:
    TemporaryFolder() {
        std::random_device random;
        const std::filesystem::path root = std::filesystem::temp_directory_path();
        // create_directory is false when the name is taken: then another.
        do {
            path_ = root / ("siteview-test-" + std::to_string(::getpid()) + "-" + std::to_string(random()) + "-" +
                            std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
        } while (!std::filesystem::create_directory(path_));
    }
    ~TemporaryFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }

    // Writes the file (making its folders) and returns its full path.
    std::string Write(const std::string& name, std::span<const uint8_t> bytes) const {
        const std::filesystem::path file = path_ / name;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return file.string();
    }
    std::string Write(const std::string& name, const std::string& text) const {
        return Write(name, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
    }

private:
    std::filesystem::path path_;
};

}  // namespace siteview::testing
