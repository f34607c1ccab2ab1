// Help::Config: the constants of the host payload grammar and the host class
// names. Constants only; the operations on payloads are in Help::Util.
//
// A host class name is PackagePath joined with one of the four class paths,
// e.g. "com.corvellan.scenebridge.GltfPlugin".
#pragma once

#include <string_view>

namespace Help {

struct Config {
    // Separates the fields of a payload; joins fields in outbound payloads.
    static constexpr std::string_view ParamSeparator = "^";
    // Separates the components of a vector, colour or number list.
    static constexpr std::string_view ParamInnerSeparator = "#";
    static constexpr char ParamSeparatorSplit = '^';
    static constexpr char ParamInnerSeparatorSplit = '#';

    // Package prefix of the host classes; it ends in a dot.
    static constexpr std::string_view PackagePath = "com.corvellan.scenebridge.";
    // The grid callbacks class (the name is spelled this way on purpose: it
    // is the name callers use).
    static constexpr std::string_view AndrodGridPluginPath = "GridPlugin";
    static constexpr std::string_view AndroidMarkerPluginPath = "MarkerPlugin";
    static constexpr std::string_view AndroidGltfPluginPath = "GltfPlugin";
    static constexpr std::string_view AndroidCameraPluginPath = "CameraPlugin";
};

}  // namespace Help
